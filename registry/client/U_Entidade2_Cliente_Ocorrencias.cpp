/*
 * Builds the occurrence and block-history pages of the client form and registers them with it
 * through a static object that carries the queries, the control builder and the shortcuts. Edits
 * of the occurrence list go into the query's cache, and the update object set in Prepara turns
 * them into statements on the table behind the view. The page object wires its buttons to handlers
 * that reach that same list through ConjuntoCliente, so the client form must be open. A delete is
 * written at once with AplicaAgora, while adding and changing go through the detail editor on the
 * same data source.
 */
#include "registry/client/U_Entidade2_Cliente_Ocorrencias.h"

#include <memory>

#include "framework/U_ArquivoGuardado.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Detalhe_Historico_Ocorrencia.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// The form's data source for this list is looked up as "ds" plus this name, that is
// "dsQ_Ocorrencia", so the two names must change together.
const char* const kLista = "Q_Ocorrencia";
// DECODE has no default here, so a code outside the five gives a NULL label.
const char* const kTipo =
    "DECODE(V.TIPO_CONSULTA, 'E', 'Serasa', 'S', 'SCI', 'P', 'SPC', 'O', 'Outras', 'Z', 'Sefaz') DESC_TIPO_CONSULTA";

// Gives the label of a type code, with the same five pairs as kTipo: a type added to one must be
// added to the other, or a row shows a different label after an edit than after a reload. Any
// other code gives nullptr, which the caller has to test.
const char* DescricaoTipo(const std::string& tipo) {
  static const std::pair<const char*, const char*> tipos[] = {
      {"E", "Serasa"}, {"S", "SCI"}, {"P", "SPC"}, {"O", "Outras"}, {"Z", "Sefaz"}};
  for (const auto& [t, d] : tipos)
    if (tipo == t) return d;
  return nullptr;
}

// Makes the list editable although it reads a view: changes wait in the cache until ApplyUpdates,
// and the three statements write to the table. The :OLD_ parameter carries the key as it was
// before the edit. HISTORICO_REDUZIDO and DESC_TIPO_CONSULTA are in none of the statements; they
// exist for the grid only. The UPDATE does not touch ARQUIVO, so changing a row keeps what that
// column holds.
void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Ocorrencia",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.OCORRENCIA_CLIENTE SET CODIGO_CLIENTE = :CODIGO_CLIENTE, DATA = :DATA,",
       "       HISTORICO = :HISTORICO, DATA_AGENDA = :DATA_AGENDA, TIPO_OCORRENCIA = :TIPO_OCORRENCIA,",
       "       TIPO_CONSULTA = :TIPO_CONSULTA, NOME_ARQUIVO = :NOME_ARQUIVO",
       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.OCORRENCIA_CLIENTE (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA,",
       "       HISTORICO, DATA_AGENDA, TIPO_OCORRENCIA, TIPO_CONSULTA, NOME_ARQUIVO, ARQUIVO)",
       "VALUES (:SEQUENCIAL_OCORRENCIA_CLIENTE, :CODIGO_CLIENTE, :DATA, :HISTORICO, :DATA_AGENDA, :TIPO_OCORRENCIA,",
       "       :TIPO_CONSULTA, :NOME_ARQUIVO, '')"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.OCORRENCIA_CLIENTE",
       " WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :OLD_SEQUENCIAL_OCORRENCIA_CLIENTE"}));
  // The key is drawn when the row is inserted, not when it is posted, so the row already has its
  // identity while the editor is open. The lambda holds the form by reference, so the form must
  // outlive the query. A new row starts as type "O", shown as "Outras".
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_OCORRENCIA_CLIENTE"));
    ds->FieldByName("DATA")->SetAsDateTime(DataHoraServidor());
    ds->FieldByName("TIPO_OCORRENCIA")->SetAsString("0");
    ds->FieldByName("TIPO_CONSULTA")->SetAsString("O");
  };
  // The SELECT computes these two columns, so an edited row would keep the old text in the grid
  // until the list is reopened. They are set by hand before the post: TIPO_CONSULTA "S", for
  // example, puts "SCI" in DESC_TIPO_CONSULTA. A code without a label leaves that column alone.
  q.BeforePost = [](db::TDataSet* ds) {
    ds->FieldByName("HISTORICO_REDUZIDO")->SetValue(ds->FieldByName("HISTORICO")->Value());
    if (const char* d = DescricaoTipo(Texto(ds->FieldByName("TIPO_CONSULTA")->Value())))
      ds->FieldByName("DESC_TIPO_CONSULTA")->SetAsString(d);
  };
}

// The list leaves out the stored files: "&Abrir Anexo" reads the one it opens.
const TRegistraPaginaCliente registro([] {
  // The page object is created with new and no pointer is kept, because its constructor hands it
  // to the form as owner. Both queries take the client through :CODIGO_CLIENTE. Only the
  // occurrences have a prepara step; the block history gets no update object here. The shortcut
  // entries refer to the grid and buttons by component name, so renaming a control in the
  // constructor means changing them too.
  return TModuloPagina{
      .nome = "ocorrencias",
      .pagina = TPaginaCliente::Ocorrencias,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaOcorrencias(f); },
      .Conjuntos = {{.nome = kLista,
                     .sql = {"SELECT /*PRG#4358*/ V.SEQUENCIAL_OCORRENCIA_CLIENTE, V.CODIGO_CLIENTE, V.DATA,",
                             "       V.DATA_CRIACAO, V.HISTORICO, V.DATA_AGENDA, V.TIPO_OCORRENCIA, V.TIPO_CONSULTA,",
                             "       V.NOME_ARQUIVO, V.USUARIO, SUBSTR(V.HISTORICO, 1, 250) HISTORICO_REDUZIDO,",
                             std::string("       ") + kTipo, "  FROM QUELM_FIN.V_OCORRENCIA_CLIENTE V",
                             " WHERE V.CODIGO_CLIENTE = :CODIGO_CLIENTE", " ORDER BY V.DATA DESC"},
                     .parametro = "CODIGO_CLIENTE",
                     .passo = 3,
                     .prepara = Prepara},
                    {.nome = "Q_Bloqueio",
                     .sql = {"SELECT /*PRG#4358*/ ID_HISTORICO_BLOQUEIO, DATA, MOTIVO,",
                             "       DECODE(TIPO, 'B', 'Bloqueado', 'Desbloqueado') TIPO, USUARIO",
                             "  FROM QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE", " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
                             " ORDER BY DATA"},
                     .parametro = "CODIGO_CLIENTE",
                     .passo = 3}},
      .Atalhos = {{"DBGrid8",
                   "SpeedButton15",
                   {{"Adiciona5", "Adiciona", "SpeedButton14", "Insert"},
                    {"Modifica5", "Modifica", "SpeedButton15", "Enter"},
                    {"Exclui5", "Exclui", "SpeedButton16", "Ctrl+Del"}}}}};
});

}  // namespace

// The form owns the grids and buttons as well as this object, which only keeps pointers to them.
// The data sources are found by name; if one is missing, the cast yields null and the grid is
// built with a null source.
TPaginaOcorrencias::TPaginaOcorrencias(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaOcorrencias");
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  DBGrid8 = framework::Grade(&f, f.TabSheet1, "DBGrid8", fonte,
                             {{"DATA", "Data"},
                              {"DESC_TIPO_CONSULTA", "Tipo Consulta"},
                              {"HISTORICO_REDUZIDO", "Histórico"},
                              {"NOME_ARQUIVO", "Arquivo"}});
  DBGrid8->SetBounds(8, 40, 860, 530);
  // Botoes returns the buttons in the order listed here, and the indexes below depend on it.
  const auto b = Botoes(&f, f.TabSheet1,
                        {{"SpeedButton14", "Adiciona"}, {"SpeedButton15", "Modifica"}, {"SpeedButton16", "Exclui"},
                         {"btnArquivo", "&Abrir Anexo"}},
                        8, 8);
  SpeedButton14 = b[0];
  SpeedButton15 = b[1];
  SpeedButton16 = b[2];
  btnArquivo = b[3];
  // The first three buttons share one handler, which tells them apart by Sender; the fourth,
  // btnArquivo, has its own.
  for (int i = 0; i < 3; ++i) b[i]->OnClick = ui::Bind(this, &TPaginaOcorrencias::SpeedButton14Click);
  btnArquivo->OnClick = ui::Bind(this, &TPaginaOcorrencias::btnArquivoClick);
  DBGrid2 = framework::Grade(&f, f.TsHitorico_Bloqueio, "DBGrid2",
                             dynamic_cast<db::TDataSource*>(f.FindComponent("dsQ_Bloqueio")),
                             {{"DATA", "Data"}, {"TIPO", "Tipo"}, {"MOTIVO", "Motivo"}, {"USUARIO", "Usuário"}});
  DBGrid2->SetBounds(8, 8, 860, 560);
}

// Serves add, change and delete. It stops only when all three buttons are disabled, so one enabled
// button is enough to go on.
void TPaginaOcorrencias::SpeedButton14Click(rtl::TObject* Sender) {
  if (!SpeedButton14->Enabled() && !SpeedButton15->Enabled() && !SpeedButton16->Enabled()) return;
  // A client being edited is saved first, but only if its billing postal code and CNPJ pass their
  // checks. When a check fails the save is skipped and the occurrence is still handled. Only the
  // silent abort is caught; any other error leaves the handler.
  if (f_.Editando() && f_.ValidaCEPCobranca(Texto(f_.qryCliente->FieldByName("CEP_COBRANCA")->Value())) &&
      f_.ValidaCNPJMatriz()) {
    try {
      f_.GravaDados();
    } catch (const rtl::EAbort&) {
      // The refusal was shown; the occurrence goes on as before.
    }
  }
  db::TQuery& q = ConjuntoCliente(kLista);
  // The editor lives for this one click and is freed on each way out, early returns included. It
  // works on the list's own data source, so what it changes lands in the same cached query.
  std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia> editor(
      new TF_Entidade2_Cliente_Detalhe_Historico_Ocorrencia(&f_, dynamic_cast<db::TDataSource*>(
                                                                     f_.FindComponent(std::string("ds") + kLista))));
  if (Sender == SpeedButton14) {
    editor->Trava(false);
    editor->NovoRegistro(&q);
  } else if (Sender == SpeedButton15) {
    if (q.IsEmpty()) return;
    // An occurrence of type "Z" (Sefaz) opens locked; the add branch unlocks explicitly.
    editor->Trava(Texto(q.FieldByName("TIPO_CONSULTA")->Value()) == "Z");
    editor->AlteraRegistro(&q);
  } else if (Sender == SpeedButton16) {
    if (q.IsEmpty()) return;
    // Sefaz occurrences are refused before the question is asked, so the user never confirms a
    // delete that cannot happen.
    if (Texto(q.FieldByName("TIPO_CONSULTA")->Value()) == "Z") {
      Erro("Operação não Permitida! Não é possivel excluir uma ocorrência do Tipo Ocorrência Sefaz.");
      return;
    }
    if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
    // With cached updates this only removes the row from the cache; AplicaAgora sends the DELETE.
    // If that fails, the cached change is cancelled and the error goes on to the caller.
    q.Delete();
    AplicaAgora(q);
  }
}

void TPaginaOcorrencias::btnArquivoClick(rtl::TObject*) {
  db::TQuery& lista = ConjuntoCliente(kLista);
  std::string nome, conteudo;
  if (!lista.IsEmpty()) {
    // Reads the row again by its key, because the list does not carry the file contents. The name
    // also comes from this read, so the name and the contents belong to the same stored row.
    auto q = framework::ConsultaCurta({"SELECT NOME_ARQUIVO, ARQUIVO, ARQUIVO_OCORRENCIA FROM QUELM_FIN.OCORRENCIA_CLIENTE ",
                                       "WHERE SEQUENCIAL_OCORRENCIA_CLIENTE = :SEQUENCIAL_OCORRENCIA_CLIENTE"});
    q->ParamByName("SEQUENCIAL_OCORRENCIA_CLIENTE")
        ->SetAsFloat(Numero(lista.FieldByName("SEQUENCIAL_OCORRENCIA_CLIENTE")->Value()));
    q->Open();
    if (!q->IsEmpty()) {
      nome = Texto(q->FieldByName("NOME_ARQUIVO")->Value());
      db::TField* bytes = q->FieldByName("ARQUIVO_OCORRENCIA");
      // ARQUIVO_OCORRENCIA wins when it is filled; ARQUIVO is the fallback when it is NULL.
      conteudo = bytes->IsNull() ? q->FieldByName("ARQUIVO")->AsString() : bytes->AsString();
    }
  }
  // One test covers an empty list, a row no longer in the table and a row without a file name,
  // since nome stays empty in the first two. A name made only of spaces counts as none.
  if (rtl::Trim(nome).empty()) {
    Informa("Não há aquivo em anexo! Verifique.");
    return;
  }
  // Written under its last name component; a program is written, not opened.
  arquivo_guardado::GravaEAbre(nome, conteudo, arquivo_guardado::kTodosMenosProgramas);
}
