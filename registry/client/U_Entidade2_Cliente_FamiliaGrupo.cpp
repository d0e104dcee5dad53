/*
 * Builds two pages of the client form, the company network and the family/group links, and handles
 * listing, inserting, editing and deleting those links. A registration object at namespace scope
 * describes the page, its query and its shortcuts, and its Controles callback creates the page
 * object for a given form. The buttons work from the current client or the current row of one
 * shared query; the editor form or a short DELETE does the change, and Reabre then reads the list
 * again. Inserting first saves pending changes of the client through the form's GravaDados, which
 * can refuse.
 */
#include "registry/client/U_Entidade2_Cliente_FamiliaGrupo.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Grupo.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// One name registers the query, finds its data source ("ds" + kLista gives "dsqryGrupoCliente")
// and fetches it through ConjuntoCliente, so these uses must stay in step.
const char* const kLista = "qryGrupoCliente";

// Constructed during static initialisation, so it only describes the page; no control exists until
// Controles is called with a form.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "familia_grupo",
      .pagina = TPaginaCliente::FamiliaGrupo,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaFamiliaGrupo(f); },
      .Conjuntos = {{.nome = kLista,
                     .sql = {"SELECT /*PRG#4358*/ GC.CODIGO_CLIENTE, GC.CODIGO_FAMILIA, GC.CODIGO_GRUPO,",
                             "       F.NOME DESCRICAO_FAMILIA, G.NOME DESCRICAO_GRUPO",
                             "  FROM QUELM_FIN.GRUPO_CLIENTE GC, QUELM_MAT.FAMILIA F, QUELM_MAT.GRUPO G",
                             " WHERE GC.CODIGO_GRUPO = G.CODIGO_GRUPO", "   AND GC.CODIGO_FAMILIA = G.CODIGO_FAMILIA",
                             "   AND GC.CODIGO_FAMILIA = F.CODIGO_FAMILIA",
                             "   AND GC.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
                     .parametro = "CODIGO_CLIENTE",
                     .passo = 3,
                     .fechaAoFechar = true}},
      .Atalhos = {{"dbgGrupoCliente",
                   "sbEditFamiliaGrupo",
                   {{"MenuItem6", "Adiciona", "sbInsFamiliaGrupo", "Insert"},
                    {"MenuItem7", "Modifica", "sbEditFamiliaGrupo", "Enter"},
                    {"MenuItem8", "Exclui", "sbDelFamiliaGrupo", "Ctrl+Del"}}}}};
});

}  // namespace

// The form is passed as the owner, which is why the registration can create the page with a bare
// new and keep no pointer.
TPaginaFamiliaGrupo::TPaginaFamiliaGrupo(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaFamiliaGrupo");
  // The network: the head office and its branches (the form's lists).
  dbtRazaoSocialMatriz = TextoCampo(&f, f.tsRede, "dbtRazaoSocialMatriz", f.dsMatriz, "NOME", 8, 8, 500);
  dbtCGCMatriz = TextoCampo(&f, f.tsRede, "dbtCGCMatriz", f.dsMatriz, "CGC_MATRIZ", 520, 8, 200);
  auto* fonteFilial = framework::Fonte(&f, "dsFilial", f.qryFilial);
  dbgRede = framework::Grade(&f, f.tsRede, "dbgRede", fonteFilial,
                             {{"CPF_CNPJ", "CNPJ"}, {"NOME", "Razão Social"}, {"FANTASIA", "Nome Fantasia"}});
  dbgRede->SetBounds(8, 32, 860, 540);
  // The families and groups.
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  dbgGrupoCliente = framework::Grade(&f, f.tsFamiliaGrupo, "dbgGrupoCliente", fonte,
                                     {{"CODIGO_FAMILIA", "Família"},
                                      {"DESCRICAO_FAMILIA", "Descrição"},
                                      {"CODIGO_GRUPO", "Grupo"},
                                      {"DESCRICAO_GRUPO", "Descrição"}});
  dbgGrupoCliente->SetBounds(8, 40, 860, 530);
  // The buttons come back in the order of this list, and the indexes 0 to 2 below depend on it.
  const auto b = Botoes(
      &f, f.tsFamiliaGrupo,
      {{"sbInsFamiliaGrupo", "&Adiciona"}, {"sbEditFamiliaGrupo", "&Modifica"}, {"sbDelFamiliaGrupo", "&Exclui"}}, 8,
      8);
  sbInsFamiliaGrupo = b[0];
  sbEditFamiliaGrupo = b[1];
  sbDelFamiliaGrupo = b[2];
  sbInsFamiliaGrupo->OnClick = ui::Bind(this, &TPaginaFamiliaGrupo::sbInsFamiliaGrupoClick);
  sbEditFamiliaGrupo->OnClick = ui::Bind(this, &TPaginaFamiliaGrupo::sbEditFamiliaGrupoClick);
  sbDelFamiliaGrupo->OnClick = ui::Bind(this, &TPaginaFamiliaGrupo::sbDelFamiliaGrupoClick);
  // Bound after the buttons are assigned, because the handler dereferences the edit and delete
  // buttons.
  fonte->OnDataChange = ui::Bind(this, &TPaginaFamiliaGrupo::dsGrupoClienteDataChange);
}

void TPaginaFamiliaGrupo::Reabre() {
  // The parameter is read when the query opens, so the list must be closed and opened again to
  // follow the current client or show a changed row.
  db::TQuery& q = ConjuntoCliente(kLista);
  q.Close();
  q.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f_.CodigoCliente());
  q.Open();
}

void TPaginaFamiliaGrupo::dsGrupoClienteDataChange(rtl::TObject*, db::TField*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  // Edit and delete need a current row, so both are off while the list is closed or empty; Active
  // is tested first so that IsEmpty is not asked of a closed query.
  sbEditFamiliaGrupo->SetEnabled(q.Active() && !q.IsEmpty());
  sbDelFamiliaGrupo->SetEnabled(sbEditFamiliaGrupo->Enabled());
}

void TPaginaFamiliaGrupo::sbInsFamiliaGrupoClick(rtl::TObject*) {
  // A new client gets its code only in GravaDados, so pending changes are saved before that code
  // goes to the editor. The row returns to edit mode even when the save is refused, and only then
  // does the handler give up.
  const bool gravou = !f_.Editando() || f_.GravaDados();
  Edita(f_.qryCliente);
  if (!gravou) return;
  std::unique_ptr<TF_Entidade2_Cliente_Grupo> editor(new TF_Entidade2_Cliente_Grupo(&f_));
  F_Entidade2_Cliente_Grupo = editor.get();
  try {
    editor->PreparaDetalhe(static_cast<int>(f_.CodigoCliente()), -1, -1, true);
    editor->ShowModal();
  } catch (...) {
    Reabre();
    throw;
  }
  Reabre();
}

void TPaginaFamiliaGrupo::sbEditFamiliaGrupoClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  // The key is copied out before the editor opens, since Reabre closes the query and its current
  // row is lost.
  const std::vector<rtl::Variant> chave = {q.FieldByName("CODIGO_CLIENTE")->Value(),
                                           q.FieldByName("CODIGO_FAMILIA")->Value(),
                                           q.FieldByName("CODIGO_GRUPO")->Value()};
  std::unique_ptr<TF_Entidade2_Cliente_Grupo> editor(new TF_Entidade2_Cliente_Grupo(&f_));
  F_Entidade2_Cliente_Grupo = editor.get();
  // Used on both the normal and the failing way out, so the list is fresh and the cursor is back
  // on the edited link if its key still exists.
  auto volta = [&] {
    Reabre();
    q.Locate("CODIGO_CLIENTE;CODIGO_FAMILIA;CODIGO_GRUPO", chave);
  };
  try {
    editor->PreparaDetalhe(static_cast<int>(Numero(chave[0])), static_cast<int>(Numero(chave[1])),
                           static_cast<int>(Numero(chave[2])), false);
    editor->ShowModal();
  } catch (...) {
    volta();
    throw;
  }
  volta();
}

void TPaginaFamiliaGrupo::sbDelFamiliaGrupoClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  const std::string pergunta = rtl::Format("Deseja excluir esta linha (família %s e grupo %s)?",
                                           {Texto(q.FieldByName("DESCRICAO_FAMILIA")->Value()),
                                            Texto(q.FieldByName("DESCRICAO_GRUPO")->Value())});
  if (ui::Application->MessageBox(pergunta, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  auto d = framework::ConsultaCurta({"DELETE /*PRG#4358*/ FROM", "  QUELM_FIN.GRUPO_CLIENTE GC",
                                     " WHERE GC.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                                     "   AND GC.CODIGO_FAMILIA = :CODIGO_FAMILIA", "   AND GC.CODIGO_GRUPO = :CODIGO_GRUPO"});
  // Binding the full key limits the delete to the chosen link; other groups of the same family
  // stay.
  for (const char* c : {"CODIGO_CLIENTE", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
    d->ParamByName(c)->SetAsInteger(static_cast<int>(Numero(q.FieldByName(c)->Value())));
  try {
    d->ExecSQL();
  } catch (...) {
    // A failed delete may mean the list is out of date, so it is read again before the error goes
    // on to the caller.
    Reabre();
    throw;
  }
  Reabre();
}
