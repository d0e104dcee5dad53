/*
 * Runs the commercial information page, where a client gets a client type, an attendance type and
 * the attributes that depend on them. Each line has an edit, whose exit checks the code and fills
 * in its text, and a button, whose search list writes the chosen code and then runs that same
 * exit. Choosing an attendance type copies its item's size, staff, level and tray values into the
 * row, and the two types together decide the sales channel. The state is the client row itself
 * plus the two last-checked codes on the form. A final check compares the row with the registered
 * items.
 */
#include "registry/client/U_Entidade2_Cliente_Segmentacao.h"

#include <memory>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

using namespace registry::cliente;

namespace {

const char* const kSemTipoAtendimento = "É Necessário Informar o Tipo de Atendimento!";

// Finds a form component by name; null when there is none or it has another type.
template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<T*>(f.FindComponent(nome));
}
db::TField* Campo(TF_Entidade2_Cliente& f, const char* nome) { return f.qryCliente->FieldByName(nome); }
// Starts an edit only when none is running, so exits and buttons can call it freely.
void Edita(TF_Entidade2_Cliente& f) {
  if (!f.Editando()) f.qryCliente->Edit();
}
// Callers treat 0 as no attendance type chosen.
double TipoAtendimento(TF_Entidade2_Cliente& f) { return Numero(Campo(f, "ID_TIPO_ATENDIMENTO")->Value()); }

// A numeric parameter; an empty value is bound as a typed null.
void Liga(db::TQuery& q, const char* nome, const rtl::Variant& valor) {
  db::TParam* p = q.ParamByName(nome);
  if (valor.IsNull() || valor.IsEmpty() || rtl::Trim(rtl::VarToStr(valor)).empty()) {
    // The type is given before the value is cleared, so the server receives a numeric null, and
    // the bound mark makes the null count as a supplied value. Blank text takes this path too.
    p->SetDataType(db::TFieldType::ftFloat);
    p->Clear();
    p->SetBound(true);
  } else {
    p->SetAsFloat(Numero(valor));
  }
}

// A plain member of the family: its code, text, catalogue and search list.
struct TAtributo {
  // Component names. SaiAtributo and Busca find the edit by name to focus it, so they must match
  // what Linha creates; CriaPagina passes the same constants.
  const char* edit;
  const char* botao;
  // The client row's field for the code; the next member is the field that shows its description.
  const char* campo;
  const char* texto;
  const char* tabela;
  // The key column of the catalogue. Descricao uses the same name in TIPO_ATENDIMENTO_ITEM when
  // doTipo is set, so both tables must call it alike.
  const char* chave;
  // With doTipo set, this text must contain :ID_TIPO_ATENDIMENTO, which PesquisaDoTipo binds.
  const char* sql;
  const char* naoCadastrado;
  bool precisaTipo;   // needs an attendance type
  bool doTipo;        // search list and check restricted to the type's items
  bool limpaCodigo;   // a code of 0 is cleared (the sales public keeps its own)
  bool editaAntes;    // the exit puts the row in edit (not the level's)
  bool focaAntes;     // the button focuses before it edits (the size's)
};

// The values are positional, and the five flags at the end follow the order of the struct. The
// size is free of the attendance type.
const TAtributo kTamanho = {
    "edtTamanho", "btnTamanho", "ID_CLIENTE_TAMANHO", "DESCRICAO_CLIENTE_TAMANHO", "QUELM_FIN.CLIENTE_TAMANHO",
    "ID_CLIENTE_TAMANHO",
    "SELECT T.ID_CLIENTE_TAMANHO \"Código\" ,          T.DESCRICAO \"Descrição\"             FROM "
    "QUELM_FIN.CLIENTE_TAMANHO T        order by T.ID_CLIENTE_TAMANHO           ",
    "Tamanho Cliente não Cadastrado!", false, false, true, true, true};
// Tied to the attendance type: EXISTS keeps only the codes found in some item of that type, and
// the exit applies the same limit to a typed code.
const TAtributo kMetragem = {
    "edtMetragem", "btnMetragem", "ID_CLIENTE_METRAGEM", "DESCRICAO_CLIENTE_METRAGEM", "QUELM_FIN.CLIENTE_METRAGEM",
    "ID_CLIENTE_METRAGEM",
    "SELECT M.ID_CLIENTE_METRAGEM \"Código\", M.DESCRICAO \"Descrição\" FROM QUELM_FIN.CLIENTE_METRAGEM M WHERE "
    "EXISTS (SELECT 1 FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T WHERE T.ID_CLIENTE_METRAGEM = M.ID_CLIENTE_METRAGEM "
    "AND T.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO) ORDER BY M.ID_CLIENTE_METRAGEM",
    "Metragem Cliente não Cadastrada para este Tipo de Atendimento!", true, true, true, true, false};
const TAtributo kFuncionarios = {
    "edtFuncionarios", "btnFuncionarios", "ID_CLIENTE_FUNCIONARIOS", "DESCRICAO_CLIENTE_FUNCIONARIO",
    "QUELM_FIN.CLIENTE_FUNCIONARIOS", "ID_CLIENTE_FUNCIONARIOS",
    "SELECT F.ID_CLIENTE_FUNCIONARIOS \"Código\", F.DESCRICAO \"Descrição\" FROM QUELM_FIN.CLIENTE_FUNCIONARIOS F "
    "WHERE EXISTS (SELECT 1 FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T WHERE T.ID_CLIENTE_FUNCIONARIOS = "
    "F.ID_CLIENTE_FUNCIONARIOS AND T.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO) ORDER BY F.ID_CLIENTE_FUNCIONARIOS",
    "Funcionário Cliente não Cadastrado!", true, true, true, true, false};
// The only attribute here that keeps a code of 0: its exit clears the text and leaves the code in
// the row.
const TAtributo kPublico = {
    "edtPublico", "btnPublico", "ID_PUBLICO_VENDAS", "DESCRICAO_PUBLICO_VENDAS", "QUELM_VEN.PUBLICO_VENDAS",
    "ID_PUBLICO_VENDAS",
    "SELECT P.ID_PUBLICO_VENDAS \"Código\",                P.DESCRICAO  \"Descrição\"                FROM "
    "QUELM_VEN.PUBLICO_VENDAS P             ORDER BY P.ID_PUBLICO_VENDAS                ",
    "Publico Vendas não Cadastrado!", false, false, false, true, false};
// Needs an attendance type, yet its list and check cover the whole catalogue. Its exit does not
// start an edit, so tabbing through the field leaves a browsed row untouched.
const TAtributo kNivel = {
    "edtNivel", "btnNivel", "ID_CLIENTE_NIVEIS", "NIVEL", "QUELM_FIN.CLIENTE_NIVEIS", "ID_CLIENTE_NIVEIS",
    "SELECT C.ID_CLIENTE_NIVEIS \"Código\",                C.DESCRICAO  \"Descrição\"                   FROM "
    "QUELM_FIN.CLIENTE_NIVEIS C            ORDER BY C.ID_CLIENTE_NIVEIS               ",
    "Níveis Cliente não Cadastrado!", true, false, true, false, false};

const char* const kSqlTipoCliente =
    "SELECT TC.CODIGO_TIPO_CLIENTE \"Código\" ,         TC.DESCRICAO \"Descrição\"             FROM "
    "QUELM_FIN.TIPO_CLIENTE TC           order by tc.codigo_tipo_cliente          ";
const char* const kSqlTipoAtendimento =
    "SELECT C.ID_TIPO_ATENDIMENTO \"Código\",                C.DESCRICAO  \"Descrição\"                  FROM "
    "QUELM_VEN.TIPO_ATENDIMENTO C             ORDER BY C.ID_TIPO_ATENDIMENTO                ";

// The search list restricted to the record's attendance type: the type is
// bound before the list wraps the text (the same name keeps its value).
rtl::Variant PesquisaDoTipo(TF_Entidade2_Cliente& f, const char* sql) {
  // Uses the shared search form when there is one. Otherwise it creates one for this call, and the
  // unique_ptr frees it on return; the raw pointer never owns it.
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal5>(&f));
    pesquisa = propria.get();
  }
  pesquisa->Query->Close();
  rtl::TStringList linhas;
  linhas.Add(sql);
  pesquisa->Query->SetSQL(linhas);
  // Has to follow SetSQL, because the parameter comes from the statement's text.
  Liga(*pesquisa->Query, "ID_TIPO_ATENDIMENTO", Campo(f, "ID_TIPO_ATENDIMENTO")->Value());
  return pesquisa->Open(sql, 1, 2, 3, pgWordSearch, "");
}

// Writes a text field; outside edit (the level's exit does not start one)
// the stored texts stay as they were read.
void Escreve(TF_Entidade2_Cliente& f, const char* campo, const rtl::Variant& valor) {
  if (!f.Editando()) return;
  if (valor.IsNull())
    Campo(f, campo)->Clear();
  else
    Campo(f, campo)->SetValue(valor);
}

// Looks up the text for a code; null tells the caller that the code is not registered or, with
// doTipo, not among the items of the record's attendance type.
rtl::Variant Descricao(TF_Entidade2_Cliente& f, const TAtributo& a, double codigo) {
  if (!a.doTipo) return PegaCampo(a.tabela, "DESCRICAO", a.chave, "", codigo);
  auto q = framework::ConsultaCurta(
      {std::string("SELECT /*PRG#4358*/ DESCRICAO FROM ") + a.tabela + " WHERE " + a.chave + " = :CODIGO",
       std::string("AND (") + a.chave + " IN (SELECT T." + a.chave +
           " FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T WHERE T.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO))"});
  q->ParamByName("CODIGO")->SetAsFloat(codigo);
  Liga(*q, "ID_TIPO_ATENDIMENTO", Campo(f, "ID_TIPO_ATENDIMENTO")->Value());
  q->Open();
  return q->IsEmpty() ? rtl::Null : q->Fields(0)->Value();
}

// The exit of an attribute's edit, also called after a search and after a change of attendance
// type. It reads the code from the row, not the edit, so a code written by other code is handled
// the same way. Code 0 empties the text; any other must pass the checks before its text is
// written.
void SaiAtributo(TF_Entidade2_Cliente& f, const TAtributo& a) {
  if (a.editaAntes) Edita(f);
  const double codigo = Numero(Campo(f, a.campo)->Value());
  if (codigo == 0) {
    Escreve(f, a.texto, rtl::Null);
    if (a.limpaCodigo) Escreve(f, a.campo, rtl::Null);
    return;
  }
  // Asked only for a code other than 0, so an empty field can be left without an attendance type.
  if (a.precisaTipo && TipoAtendimento(f) == 0) {
    Aviso(kSemTipoAtendimento);
    Foca(Em<ui::TWinControl>(f, a.edit));
    // Abort raises a silent exception: the warning was already shown, and whatever called the exit
    // stops here with the focus back on the edit.
    rtl::Abort();
  }
  const rtl::Variant descricao = Descricao(f, a, codigo);
  if (descricao.IsNull()) {
    Aviso(a.naoCadastrado);
    Foca(Em<ui::TWinControl>(f, a.edit));
    rtl::Abort();
  }
  Escreve(f, a.texto, descricao);
}

// The channel of the client type for the attendance type, else the client
// type's own.
void CanalVendas(TF_Entidade2_Cliente& f) {
  // The query prefers the pair's channel. If the client type has channel 3 and its entry for
  // attendance type 5 has channel 8, type 5 gives 8 and type 6 gives 3. A null attendance type
  // joins no entry and also gives 3.
  db::TQuery& q = *f.Conjunto("Q_BuscaCanalVendas");
  q.Close();
  Liga(q, "ID_TIPO_ATENDIMENTO", Campo(f, "ID_TIPO_ATENDIMENTO")->Value());
  Liga(q, "CODIGO_TIPO_CLIENTE", Campo(f, "CODIGO_TIPO_CLIENTE")->Value());
  q.Open();
  const bool achou = !q.IsEmpty();
  // Both fields are set even when nothing was found, so no channel of an earlier pair remains. The
  // row must already be in edit; the callers see to that.
  Campo(f, "ID_CANAL_VENDAS")->SetValue(achou ? q.FieldByName("ID_CANAL_VENDAS")->Value() : rtl::Null);
  Campo(f, "DESCRICAO_CANAL_VENDAS")->SetValue(achou ? q.FieldByName("DESCRICAO_CANAL_VENDAS")->Value() : rtl::Null);
  q.Close();
}

// Checks the client type and fills in its description, details and sequence. The last code is kept
// on the form so that leaving the field unchanged runs no query.
void SaiTipoCliente(TF_Entidade2_Cliente& f) {
  Edita(f);
  const double codigo = Numero(Campo(f, "CODIGO_TIPO_CLIENTE")->Value());
  if (codigo == 0) {
    for (const char* c : {"DESCRICAO_TIPO_CLIENTE", "DETALHE_TIPO_CLIENTE", "SEQUENCIAL_TIPO_CLIENTE",
                          "CODIGO_TIPO_CLIENTE", "ID_CANAL_VENDAS", "DESCRICAO_CANAL_VENDAS"})
      Campo(f, c)->Clear();
    // Forgets the last code, so typing the same one again after clearing looks it up afresh.
    f.vCodigoTipoClienteOld = 0;
    return;
  }
  if (codigo == f.vCodigoTipoClienteOld) return;
  // Remembered before the check: leaving again with the same code passes.
  f.vCodigoTipoClienteOld = codigo;
  auto q = framework::ConsultaCurta({"SELECT T.DESCRICAO , T.SEQUENCIAL_TIPO_CLIENTE, T.DETALHES ",
                                     "  FROM QUELM_FIN.TIPO_CLIENTE T                            ",
                                     " WHERE T.CODIGO_TIPO_CLIENTE = :CODIGO_TIPO_CLIENTE        "});
  q->ParamByName("CODIGO_TIPO_CLIENTE")->SetAsFloat(codigo);
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Tipo Cliente não Cadastrado!");
    Foca(Em<ui::TWinControl>(f, "edtTipoCliente"));
    rtl::Abort();
  }
  Campo(f, "DESCRICAO_TIPO_CLIENTE")->SetValue(q->FieldByName("DESCRICAO")->Value());
  Campo(f, "DETALHE_TIPO_CLIENTE")->SetValue(q->FieldByName("DETALHES")->Value());
  Campo(f, "SEQUENCIAL_TIPO_CLIENTE")->SetValue(q->FieldByName("SEQUENCIAL_TIPO_CLIENTE")->Value());
  // The channel is worked out here only when both types are known.
  if (TipoAtendimento(f) != 0) CanalVendas(f);
}

// Checks the attendance type and brings the values of its item into the row. An empty type clears
// what came from it; a new one needs a client type first, as the channel depends on both.
void SaiTipoAtendimento(TF_Entidade2_Cliente& f) {
  Edita(f);
  const double tipo = TipoAtendimento(f);
  if (tipo == 0) {
    for (const char* c : {"DESCRICAO_TIPO_ATENDIMENTO", "ID_CLIENTE_NIVEIS", "ID_CLIENTE_METRAGEM",
                          "ID_CLIENTE_FUNCIONARIOS", "ID_TIPO_ATENDIMENTO"})
      Campo(f, c)->Clear();
    f.vIdTipoAtendimentoOld = 0;
    // With the type now null, this falls back to the client type's own channel.
    CanalVendas(f);
    // The codes were cleared above, so each exit takes its code 0 path: it empties the text and
    // does not ask for an attendance type.
    for (const TAtributo* a : {&kMetragem, &kFuncionarios, &kNivel}) SaiAtributo(f, *a);
    return;
  }
  if (Numero(Campo(f, "CODIGO_TIPO_CLIENTE")->Value()) == 0) {
    Aviso("É Necessário informar o Tipo de Cliente!");
    Foca(Em<ui::TWinControl>(f, "edtTipoCliente"));
    rtl::Abort();
  }
  // An unchanged type stops here, so values the user has since altered are not overwritten by the
  // item's.
  if (tipo == f.vIdTipoAtendimentoOld) return;
  // Remembered before the check: leaving again with the same type passes.
  f.vIdTipoAtendimentoOld = tipo;
  const rtl::Variant descricao =
      PegaCampo("QUELM_VEN.TIPO_ATENDIMENTO", "DESCRICAO", "ID_TIPO_ATENDIMENTO", "", tipo);
  if (descricao.IsNull()) return;
  Campo(f, "DESCRICAO_TIPO_ATENDIMENTO")->SetValue(descricao);
  // A type may have several items; the row takes the values of the first one returned, and the
  // user can then change them within the type's limits.
  auto q = framework::ConsultaCurta({"SELECT T.ID_CLIENTE_METRAGEM  ,", "       T.ID_CLIENTE_FUNCIONARIOS,",
                                     "       T.ID_CLIENTE_NIVEIS,", "       T.BANDEJADO",
                                     "  FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T",
                                     " WHERE T.ID_TIPO_ATENDIMENTO  = :ID_TIPO_ATENDIMENTO"});
  q->ParamByName("ID_TIPO_ATENDIMENTO")->SetAsFloat(tipo);
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Itens do Tipo de Atendimento não Cadastrado!");
    Foca(Em<ui::TWinControl>(f, "edtTipoAtendimento"));
    rtl::Abort();
  }
  // Nulls are copied as well, so values of the previous type do not linger where the new item has
  // none.
  for (const char* c : {"ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS", "BANDEJADO"})
    Campo(f, c)->SetValue(q->FieldByName(c)->Value());
  // Runs after the copy because the exits read the codes from the row to fetch their texts. A
  // failed check aborts here, before the channel is touched.
  for (const TAtributo* a : {&kMetragem, &kFuncionarios, &kNivel}) SaiAtributo(f, *a);
  CanalVendas(f);
}

// The button: the row in edit and the edit focused, the attendance type
// when the list needs one, then the list; a choice runs the exit.
void Busca(TF_Entidade2_Cliente& f, const TAtributo& a) {
  auto* e = Em<ui::TWinControl>(f, a.edit);
  if (a.focaAntes) Foca(e);
  Edita(f);
  if (!a.focaAntes) Foca(e);
  if (a.precisaTipo && TipoAtendimento(f) == 0) {
    Aviso(kSemTipoAtendimento);
    rtl::Abort();
  }
  // Lists limited to the attendance type need its value bound first; the others use the plain
  // search.
  const rtl::Variant v = a.doTipo ? PesquisaDoTipo(f, a.sql) : Pesquisa5(&f, a.sql, 1, 2, 3);
  // Leaving the list without a choice keeps the code, though the row stays in edit.
  if (!framework::Escolhido(v)) return;
  Campo(f, a.campo)->SetValue(v);
  // Called directly, since writing the field from code does not fire the edit's OnExit.
  SaiAtributo(f, a);
}

// The same search for the two types, which have exits of their own, passed in as sai. Choosing the
// code already remembered ends early in that exit.
void BuscaTipo(TF_Entidade2_Cliente& f, const char* edit, const char* campo, const char* sql,
               void (*sai)(TF_Entidade2_Cliente&)) {
  Edita(f);
  Foca(Em<ui::TWinControl>(f, edit));
  const rtl::Variant v = Pesquisa5(&f, sql, 1, 2, 3);
  if (!framework::Escolhido(v)) return;
  Campo(f, campo)->SetValue(v);
  sai(f);
}

// A label, the code's edit, its button (F3 clicks it) and the text.
ui::TDBEdit* Linha(TF_Entidade2_Cliente& f, ui::TWinControl* p, int top, const char* rotulo, const char* edit,
                   const char* campo, const char* botao, const char* texto, std::function<void()> clique,
                   std::function<void()> sai) {
  framework::Rotulo(&f, p, std::string("lbl_") + edit, rotulo)->SetBounds(8, top + 3, 110, 13);
  auto* e = framework::EditCampo(&f, p, edit, f.dsCliente, campo);
  e->SetBounds(120, top, 60, 21);
  auto* b = framework::Botao(&f, p, botao, "...");
  b->SetBounds(182, top - 1, 23, 22);
  auto* t = ui::New<ui::TDBText>(&f, std::string("txt_") + edit, p);
  t->SetDataSource(f.dsCliente);
  t->SetDataField(texto);
  t->SetBounds(212, top + 3, 320, 17);
  // The callbacks are copied into the handlers and run long after this function returns, so they
  // may hold references only to things that live as long as the form.
  b->OnClick = [clique](rtl::TObject*) { clique(); };
  e->OnExit = [sai](rtl::TObject*) { sai(); };
  e->OnKeyDown = [b](rtl::TObject*, ui::Word& key, ui::TShiftState) {
    // Going through the button's Click makes the key and the mouse follow one path.
    if (key == ui::VK_F3) b->Click();
  };
  return e;
}

// Lays the lines out from top to bottom, with top as the running position. Tops run 8, 34 for the
// detail, 60, 86, 112, 138, 164 for the radio group, 212, 238 for the channel and 264.
void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  ui::TWinControl* p = &pagina;
  int top = 8;
  auto atributo = [&](const char* rotulo, const TAtributo& a) {
    // The handlers hold a pointer to the file-level constant, which outlives this function. The
    // local top must not be captured by them.
    const TAtributo* x = &a;
    Linha(
        f, p, top, rotulo, a.edit, a.campo, a.botao, a.texto, [&f, x] { Busca(f, *x); },
        [&f, x] { SaiAtributo(f, *x); });
    top += 26;
  };
  Linha(
      f, p, top, "Tipo Cliente", "edtTipoCliente", "CODIGO_TIPO_CLIENTE", "btnTipoCliente", "DESCRICAO_TIPO_CLIENTE",
      [&f] { BuscaTipo(f, "edtTipoCliente", "CODIGO_TIPO_CLIENTE", kSqlTipoCliente, SaiTipoCliente); },
      [&f] { SaiTipoCliente(f); });
  top += 26;
  framework::Rotulo(&f, p, "lbl_DetalheTipoCliente", "Detalhe")->SetBounds(8, top + 3, 110, 13);
  auto* detalhe = ui::New<ui::TDBText>(&f, "txt_DetalheTipoCliente", p);
  detalhe->SetDataSource(f.dsCliente);
  detalhe->SetDataField("DETALHE_TIPO_CLIENTE");
  detalhe->SetBounds(120, top + 3, 412, 17);
  top += 26;
  atributo("Tamanho", kTamanho);
  Linha(
      f, p, top, "Tipo Atendimento", "edtTipoAtendimento", "ID_TIPO_ATENDIMENTO", "btnTipoAtendimento",
      "DESCRICAO_TIPO_ATENDIMENTO",
      [&f] { BuscaTipo(f, "edtTipoAtendimento", "ID_TIPO_ATENDIMENTO", kSqlTipoAtendimento, SaiTipoAtendimento); },
      [&f] { SaiTipoAtendimento(f); });
  top += 26;
  atributo("Metragem", kMetragem);
  atributo("Funcionários", kFuncionarios);
  auto* bandejado = ui::New<ui::TDBRadioGroup>(&f, "rdgBandejados", p);
  bandejado->SetCaption("Bandejado");
  bandejado->SetColumns(3);
  // Items and values are paired by position, so both are added in the same turn: choosing "Sim"
  // stores 1.
  for (const auto& [item, valor] : {std::pair{"Não", "0"}, std::pair{"Sim", "1"}, std::pair{"N/A", "2"}}) {
    bandejado->Items().Add(item);
    bandejado->Values().Add(valor);
  }
  bandejado->SetDataSource(f.dsCliente);
  bandejado->SetDataField("BANDEJADO");
  bandejado->SetBounds(8, top, 240, 40);
  // The radio group is 40 high and takes 48 instead of the usual 26.
  top += 48;
  atributo("Publico Vendas", kPublico);
  // The channel follows from the two types: shown, never typed.
  framework::Rotulo(&f, p, "lbl_CanalVendas", "Canal Vendas")->SetBounds(8, top + 3, 110, 13);
  auto* canal = ui::New<ui::TDBText>(&f, "txtCanalVendas", p);
  canal->SetDataSource(f.dsCliente);
  canal->SetDataField("ID_CANAL_VENDAS");
  canal->SetBounds(120, top + 3, 60, 17);
  auto* descricaoCanal = ui::New<ui::TDBText>(&f, "txt_CanalVendas", p);
  descricaoCanal->SetDataSource(f.dsCliente);
  descricaoCanal->SetDataField("DESCRICAO_CANAL_VENDAS");
  descricaoCanal->SetBounds(212, top + 3, 320, 17);
  top += 26;
  atributo("Nível", kNivel);
}

// Both queries are tied to no client key and are opened by the code here, once their parameters
// are bound. ValidaTipoAtendimento is registered as the page's check.
const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "informacoes_comerciais",
      .pagina = TPaginaCliente::InfoComerciais,
      .Controles = CriaPagina,
      .Conjuntos =
          {{.nome = "Q_BuscaCanalVendas",
            .sql = {"SELECT TMP.*", "FROM(", "SELECT NVL(IC.ID_CANAL_VENDAS,TP.ID_CANAL_VENDAS) ID_CANAL_VENDAS ,",
                    "NVL(CVI.DESCRICAO,CVP.DESCRICAO) DESCRICAO_CANAL_VENDAS ,", "TP.CODIGO_TIPO_CLIENTE ,",
                    "IC.ID_TIPO_ATENDIMENTO", "FROM QUELM_FIN.TIPO_CLIENTE TP ,", "QUELM_FIN.TIPO_CLIENTE_CANAL IC ,",
                    "QUELM_VEN.CANAL_VENDAS CVP ,", "QUELM_VEN.CANAL_VENDAS CVI",
                    "WHERE IC.SEQUENCIAL_TIPO_CLIENTE(+)                    = TP.SEQUENCIAL_TIPO_CLIENTE",
                    "AND CVP.ID_CANAL_VENDAS(+)                           = TP.ID_CANAL_VENDAS",
                    "AND CVI.ID_CANAL_VENDAS(+)                           = IC.ID_CANAL_VENDAS",
                    "AND IC.ID_TIPO_ATENDIMENTO(+)                        = :ID_TIPO_ATENDIMENTO",
                    "AND TP.CODIGO_TIPO_CLIENTE                           = :CODIGO_TIPO_CLIENTE", ") TMP",
                    "WHERE    ID_CANAL_VENDAS IS NOT NULL"},
            .chave = TChaveConjunto::Nenhuma,
            .abertura = TAberturaConjunto::Demanda},
           {.nome = "Q_ValidaTipoAtendimento",
            .sql = {"SELECT /*PRG#4358*/ T.ID_TIPO_ATENDIMENTO", "  FROM QUELM_VEN.TIPO_ATENDIMENTO_ITEM T",
                    " WHERE T.ID_TIPO_ATENDIMENTO = :ID_TIPO_ATENDIMENTO", "   AND T.BANDEJADO = :BANDEJADO",
                    "   AND NVL(T.ID_CLIENTE_METRAGEM, 0) = NVL(:ID_CLIENTE_METRAGEM, NVL(T.ID_CLIENTE_METRAGEM, 0))",
                    "   AND NVL(T.ID_CLIENTE_FUNCIONARIOS, 0) = NVL(:ID_CLIENTE_FUNCIONARIOS, "
                    "NVL(T.ID_CLIENTE_FUNCIONARIOS, 0))",
                    "   AND NVL(T.ID_CLIENTE_NIVEIS, 0) = NVL(:ID_CLIENTE_NIVEIS, NVL(T.ID_CLIENTE_NIVEIS, 0))"},
            .chave = TChaveConjunto::Nenhuma,
            .abertura = TAberturaConjunto::Demanda}},
      .Verificacoes = {{TVerificacaoCliente::Segmentacao, ValidaTipoAtendimento}},
  };
});

}  // namespace

namespace registry::cliente {

// True when some item of the attendance type fits the row and a channel is set; otherwise it warns
// and returns false. In the query, an empty size, staff or level accepts any item, while a filled
// one must be equal, a null in the item counting as 0. For an item with size 2 and no staff, an
// empty size passes, size 3 fails and staff 4 fails. Attendance type and tray value are compared
// plainly, so leaving either empty matches nothing.
bool ValidaTipoAtendimento(TF_Entidade2_Cliente& f) {
  db::TQuery& q = *f.Conjunto("Q_ValidaTipoAtendimento");
  q.Close();
  for (const char* c :
       {"ID_TIPO_ATENDIMENTO", "BANDEJADO", "ID_CLIENTE_METRAGEM", "ID_CLIENTE_FUNCIONARIOS", "ID_CLIENTE_NIVEIS"})
    Liga(q, c, Campo(f, c)->Value());
  q.Open();
  const bool confere = !q.IsEmpty();
  // The answer is kept first, so the query is closed on both outcomes.
  q.Close();
  if (!confere) {
    Aviso("Dados da Aba \"Informações Comerciais\" não Conferem!\r\nVerifique o Cadastro de Tipo de Atendimento.");
    return false;
  }
  // The channel cannot be typed on the page, so the message points to the client type's
  // registration, where it comes from.
  if (Numero(Campo(f, "ID_CANAL_VENDAS")->Value()) == 0) {
    Aviso("Canal de Vendas não localizado para o Tipo de Cliente e Tipo de Atendimento, Verifique o Cadastro Tipo "
          "Cliente!");
    return false;
  }
  return true;
}

}  // namespace registry::cliente
