/*
 * Builds the client form's address page: billing postal code lookup, main address and delivery
 * places. The delivery places are a cached data set whose SELECT, INSERT and UPDATE come from one
 * column list. Leaving the billing postal code fills the billing address, either from the local
 * tables or through F_CEP, as a configuration value decides; the search button and the page's
 * entry run the same routine. The delivery buttons open a separate editor on the shared data set,
 * and adding or changing a place first saves a client row that is still being edited.
 */
#include "registry/client/U_Entidade2_Cliente_Enderecos.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Local_Entrega.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// The data source is looked up as "ds" plus this name, and the editor calls below spell out
// "dsqryLocalEntrega", so a rename has to cover both.
const char* const kLista = "qryLocalEntrega";
// Each name serves as column and as parameter, so it must match the table exactly. The key is left
// out because an update must not change it.
const char* const kColunas[] = {"CODIGO_CLIENTE", "CODIGO_LOCAL",     "CODIGO_CIDADE",      "UF",
                                "ENDERECO",       "NUMERO",           "BAIRRO",             "CIDADE",
                                "CEP",            "TELEFONE",         "CNPJ_COBRANCA",      "INSCRICAO_ESTADUAL",
                                "NUMERO_MATRICULA", "ITINERARIO",     "RAZAO_SOCIAL",       "LATITUDE",
                                "LONGITUDE",      "PONTO_REFERENCIA"};

void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // The new place's key is the one its new-row event drew.
  std::string nomes = "SEQUENCIAL_LOCAL_ENTREGA", valores = ":SEQUENCIAL_LOCAL_ENTREGA", atribuicoes;
  // After the first two columns, nomes is "SEQUENCIAL_LOCAL_ENTREGA, CODIGO_CLIENTE, CODIGO_LOCAL"
  // and atribuicoes is "CODIGO_CLIENTE = :CODIGO_CLIENTE, CODIGO_LOCAL = :CODIGO_LOCAL". The key
  // goes into the insert lists but not into the assignments.
  for (const char* c : kColunas) {
    nomes += std::string(", ") + c;
    valores += std::string(", :") + c;
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + std::string(c) + " = :" + c;
  }
  // Changes stay in memory until they are applied, and then go through the three statements below.
  // The OLD_ parameters carry the key as it was fetched.
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_LocalEntrega",
      {"UPDATE /*PRG#4366*/ QUELM_FIN.LOCAL_ENTREGA SET " + atribuicoes,
       " WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA"},
      {"INSERT /*PRG#4366*/ INTO QUELM_FIN.LOCAL_ENTREGA (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE /*PRG#4366*/ FROM QUELM_FIN.LOCAL_ENTREGA",
       " WHERE SEQUENCIAL_LOCAL_ENTREGA = :OLD_SEQUENCIAL_LOCAL_ENTREGA"}));
  q.AfterOpen = [](db::TDataSet* ds) {
    // Five digits, a hyphen and three digits are required, and the 1 keeps the hyphen in the
    // stored text, as in "01310-100". The state's mask turns letters into capitals.
    ds->FieldByName("CEP")->EditMask = "00000\\-000;1;_";
    ds->FieldByName("UF")->EditMask = ">ll";
  };
  q.AfterInsert = [&f](db::TDataSet* ds) {
    // The number is drawn when the row is started, not when it is stored, so an abandoned row
    // leaves a gap in the sequence.
    const double chave = ProximoSequencial("QUELM_FIN.SQ_LOCAL_ENTREGA");
    ds->FieldByName("SEQUENCIAL_LOCAL_ENTREGA")->SetAsFloat(chave);
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    // The place's code starts out as the key in text form: key 512 gives "512".
    ds->FieldByName("CODIGO_LOCAL")->SetAsString(Inteiro(chave));
  };
}

// Selects the same columns the update statements name, so each of their parameters has a field to
// take its value from.
std::vector<std::string> Sql() {
  std::string colunas = "SEQUENCIAL_LOCAL_ENTREGA";
  for (const char* c : kColunas) colunas += std::string(", ") + c;
  return {"SELECT /*PRG#4366*/ " + colunas, "  FROM QUELM_FIN.LOCAL_ENTREGA", " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE"};
}

// The page object created in Controles is not lost: its constructor makes the form its owner, and
// AoEntrar finds it again by the name "PaginaEnderecos".
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{.nome = "enderecos",
                       .pagina = TPaginaCliente::Enderecos,
                       .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaEnderecos(f); },
                       .Conjuntos = {{.nome = kLista,
                                      .sql = Sql(),
                                      .parametro = "CODIGO_CLIENTE",
                                      .passo = 3,
                                      .prepara = Prepara,
                                      .fechaAoFechar = true}},
                       // A new client's billing address is checked when the page is shown.
                       .AoEntrar =
                           [](TF_Entidade2_Cliente& f) {
                             if (f.qryCliente->State() == db::dsInsert)
                               if (auto* p = dynamic_cast<TPaginaEnderecos*>(f.FindComponent("PaginaEnderecos")))
                                 p->dbeCEPExit(f.dbeCEP);
                           },
                       .Atalhos = {{"DBGrid3",
                                    "SpeedButton4",
                                    {{"MenuItem4", "Adiciona", "SpeedButton2", "Insert"},
                                     {"Modifica2", "Modifica", "SpeedButton4", "Enter"},
                                     {"MenuItem5", "Exclui", "SpeedButton5", "Ctrl+Del"}}}}};
});

}  // namespace

// The controls belong to the form, not to this object, so that the form can find them by name. The
// event handlers are bound to this object, which the form owns as well.
TPaginaEnderecos::TPaginaEnderecos(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaEnderecos");
  ui::TWinControl* pagina = f.tsEnderecoCobranca;
  sbPesquisaCEP = BotaoPesquisa(&f, pagina, "sbPesquisaCEP", 90, 0);
  sbPesquisaCEP->SetTop(23);
  sbPesquisaCEP->SetLeft(114);
  f.dbeCEP->OnExit = ui::Bind(this, &TPaginaEnderecos::dbeCEPExit);
  sbPesquisaCEP->OnClick = ui::Bind(this, &TPaginaEnderecos::sbPesquisaCEPClick);
  // The main address, repeated from the entity.
  GroupBox5 = ui::New<ui::TGroupBox>(&f, "GroupBox5", pagina);
  GroupBox5->SetCaption("Principal");
  GroupBox5->SetBounds(8, 150, 860, 120);
  struct TCampo {
    const char* nome;
    const char* campo;
    const char* caption;
    int modo;  // 0 disabled, 1 read-only, 2 editable
  };
  const TCampo campos[] = {{"dbeEnderecoPrincipal", "ENDERECO", "Endereço", 0},
                           {"dbeNumeroPrincipal", "NUMERO", "Número", 0},
                           {"dbeBairroPrincipal", "BAIRRO", "Bairro", 0},
                           {"dbeCidadePrincipal", "CIDADE", "Cidade", 0},
                           {"dbeUFPrincipal", "UF", "UF", 0},
                           {"dbeCEPPrincipal", "CEP", "CEP", 0},
                           {"dbeEmailPrincipal", "E_MAIL", "E-mail", 1},
                           {"dbeFonePrincipal", "FONE", "Fone", 1},
                           {"dbeFaxPrincipal", "FAX", "Fax", 1},
                           {"dbeCaixaPostalPrincipal", "CAIXA_POSTAL", "Caixa Postal", 1},
                           {"dbePontoReferencia", "PONTO_REFERENCIA", "Ponto de Referência", 2}};
  int i = 0;
  for (const TCampo& c : campos) {
    // Six fields to a row, 140 apart, with rows 44 apart. The eighth field, "dbeFonePrincipal"
    // with i = 7, lands at 8 + 1 * 140 = 148 and 32 + 1 * 44 = 76.
    ui::TDBEdit* e = EditRotulado(&f, GroupBox5, f.dsCliente, c.nome, c.caption, c.campo, 8 + (i % 6) * 140,
                                  32 + (i / 6) * 44, 130);
    if (c.modo == 0) e->SetEnabled(false);
    if (c.modo == 1) e->SetReadOnly(true);
    ++i;
  }
  // The delivery places.
  GroupBox2 = ui::New<ui::TGroupBox>(&f, "GroupBox2", pagina);
  GroupBox2->SetCaption("Local de Entrega");
  GroupBox2->SetBounds(8, 276, 860, 300);
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  DBGrid3 = framework::Grade(&f, GroupBox2, "DBGrid3", fonte,
                             {{"CODIGO_LOCAL", "Código"},
                              {"RAZAO_SOCIAL", "Razão Social"},
                              {"ENDERECO", "Endereço"},
                              {"NUMERO", "Número"},
                              {"BAIRRO", "Bairro"},
                              {"CIDADE", "Cidade"},
                              {"UF", "UF"},
                              {"CEP", "CEP"}});
  DBGrid3->SetBounds(8, 16, 740, 220);
  const auto b = Botoes(&f, GroupBox2, {{"SpeedButton2", "&Adiciona"}, {"SpeedButton4", "&Modifica"},
                                        {"SpeedButton5", "&Exclui"}},
                        756, 16);
  // Stacks the buttons beside the grid, with tops at 16, 44 and 72.
  for (int k = 0; k < 3; ++k) b[k]->SetBounds(756, 16 + 28 * k, 94, 24);
  // The order follows the list given to Botoes: add, modify, delete.
  SpeedButton2 = b[0];
  SpeedButton4 = b[1];
  SpeedButton5 = b[2];
  SpeedButton2->OnClick = ui::Bind(this, &TPaginaEnderecos::sbInsLocalEntregaClick);
  SpeedButton4->OnClick = ui::Bind(this, &TPaginaEnderecos::sbEditLocalEntregaClick);
  SpeedButton5->OnClick = ui::Bind(this, &TPaginaEnderecos::sbDelLocalEntregaClick);
  auto* horario = ui::New<ui::TGroupBox>(&f, "GroupBox6", GroupBox2);
  horario->SetCaption("Horário de Entrega");
  horario->SetBounds(8, 240, 300, 50);
  DBEdit24 = framework::EditCampo(&f, horario, "DBEdit24", f.dsCliente, "HORARIO_ENTREGA");
  DBEdit24->SetBounds(8, 20, 280, 21);
}

// The billing postal code, while the client row is edited or inserted.
void TPaginaEnderecos::dbeCEPExit(rtl::TObject*) {
  // The routine writes into the client row, which is possible only in an edit state.
  if (!f_.Editando()) return;
  db::TDataSet* c = f_.qryCliente;
  const std::string cep = Texto(c->FieldByName("CEP_COBRANCA")->Value());
  // Any value other than 1 takes the branch on the local tables, which ends in its own return; the
  // F_CEP lookup follows after it.
  if (Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) != 1) {
    // The street is filled in only when the code is accepted and the field is still empty, so a
    // street already entered is kept.
    f_.HabilitaEnderecoCobranca(true);
    if (!rtl::Trim(cep).empty() && f_.ValidaCEPCobranca(cep) &&
        Texto(c->FieldByName("ENDERECO_COBRANCA")->Value()).empty())
      c->FieldByName("ENDERECO_COBRANCA")->SetValue(PegaCampo("QUELM_FIN.CEP", "LOGRADOURO", "CEP", "", cep));
    db::TQuery* cidade = f_.qryCidade;
    if (!cidade->Prepared()) cidade->Prepare();
    // A changed parameter takes effect only on a fresh open, so the query is closed first.
    cidade->Close();
    cidade->ParamByName("CEP")->SetAsString(cep);
    cidade->Open();
    const bool achou = !cidade->IsEmpty();
    // Decides what an unknown postal code does to the city and state: with the value 1 both are
    // blanked, otherwise the previous ones stay. A known code fills both in either case.
    if (Numero(ConfigDetalhe("APROVACAO_LIMITE_CREDITO")) == 1) {
      c->FieldByName("CIDADE_COBRANCA")->SetValue(achou ? cidade->FieldByName("DESCRICAO")->Value() : rtl::Variant(""));
      c->FieldByName("UF_COBRANCA")->SetValue(achou ? cidade->FieldByName("UF")->Value() : rtl::Variant(""));
    } else if (achou) {
      c->FieldByName("CIDADE_COBRANCA")->SetValue(cidade->FieldByName("DESCRICAO")->Value());
      c->FieldByName("UF_COBRANCA")->SetValue(cidade->FieldByName("UF")->Value());
    }
    cidade->Close();
    if (!rtl::Trim(cep).empty()) {
      auto q = framework::ConsultaCurta({"SELECT /*PRG#4358*/ C.ID_CIDADE FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP P",
                                         " WHERE C.CODIGO = P.CODIGO_CIDADE AND P.CEP = :CEP"});
      q->ParamByName("CEP")->SetAsString(cep);
      q->Open();
      // Only a warning: the code stays in the row and the user can move on, whereas the F_CEP
      // branch aborts.
      if (q->IsEmpty()) Aviso("CEP Inválido!!");
    }
    return;
  }
  // Without the lookup form the address stays as typed.
  if (F_CEP == nullptr) return;
  const int r = F_CEP->Consulta(cep);
  // Consulta answers 0 with the address in Dados, -1 for a code it did not find, and something
  // else for a failed call.
  if (r == -1) {
    // For this person type an unknown code is accepted silently and the address is left as it was.
    if (Texto(c->FieldByName("TIPO_PESSOA")->Value()) == "E") return;
    Aviso("CEP não encontrado!");
    Foca(f_.dbeCEP);
    // The silent exception stops the routine before any address field is overwritten.
    rtl::Abort();
  }
  if (r != 0) {
    Erro("Falha na Comunicação!");
    Foca(f_.dbeCEP);
    rtl::Abort();
  }
  const TDadosCEP& d = F_CEP->Dados;
  // Unlike the local branch, this replaces what was there, even with an empty answer.
  c->FieldByName("ENDERECO_COBRANCA")->SetAsString(d.Endereco);
  c->FieldByName("BAIRRO_COBRANCA")->SetAsString(d.Bairro);
  c->FieldByName("CIDADE_COBRANCA")->SetAsString(d.Municipio);
  c->FieldByName("UF_COBRANCA")->SetAsString(d.UF);
  // A field is open for typing only where the lookup gave nothing. With an empty street and the
  // district "Centro", the street is enabled and white while the district is disabled and grey.
  for (auto [e, valor] : {std::pair{f_.dbeEndereco, &d.Endereco}, std::pair{f_.dbeBairro, &d.Bairro}}) {
    e->SetEnabled(valor->empty());
    e->SetColor(valor->empty() ? ui::clWhite : ui::clMenu);
  }
  // The house number is not part of the answer, so the user goes on there.
  Foca(f_.DBENUMERO);
}

void TPaginaEnderecos::sbPesquisaCEPClick(rtl::TObject*) {
  Foca(f_.dbeCEP);
  const rtl::Variant v = Pesquisa5(&f_,
                                   "SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO "
                                   "\"Cidade\", C.UF \"Estado\"  FROM QUELM_FIN.CEP, QUELM_FIN.CIDADE C  WHERE "
                                   "CEP.CODIGO_CIDADE = C.ID_CIDADE",
                                   1, 3, 1);
  // A cancelled search leaves the row unchanged.
  if (!framework::Escolhido(v)) return;
  // The row must be in edit for the assignment, and dbeCEPExit returns at once if it is not.
  Edita(f_.qryCliente);
  f_.qryCliente->FieldByName("CEP_COBRANCA")->SetValue(v);
  // Setting the field from code fires no OnExit, so the address is filled in by a direct call.
  dbeCEPExit(f_.dbeCEP);
}

// Opens the delivery-place editor on a new or the current row. A client row that is being edited
// must be saved first; if GravaDados refuses, the editor does not open.
void TPaginaEnderecos::AbreEditor(bool novo) {
  // The editor opens only on a stored client row.
  if (f_.Editando() && !f_.GravaDados()) return;
  // Created without an owner, so the unique_ptr alone destroys it.
  std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> editor(
      new TF_Entidade2_Cliente_Local_Entrega(nullptr, dynamic_cast<db::TDataSource*>(f_.FindComponent("dsqryLocalEntrega"))));
  // The global pointer is valid only while the editor is in use here.
  F_Entidade2_Cliente_Local_Entrega = editor.get();
  try {
    if (novo)
      editor->NovoRegistro(&ConjuntoCliente(kLista));
    else
      editor->AlteraRegistro(&ConjuntoCliente(kLista));
  } catch (const rtl::Exception&) {
    // Errors inside the editor were shown by its own loop; what escapes
    // the call (a refused right) is dropped as the page always did.
  }
  // Also reached after a dropped rtl::Exception. Without it the global would point at an editor
  // destroyed at the end of this method.
  F_Entidade2_Cliente_Local_Entrega = nullptr;
}

void TPaginaEnderecos::sbInsLocalEntregaClick(rtl::TObject*) {
  // The grid's registered shortcuts name this button too, so its state is checked again here;
  // disabling the button must also stop those.
  if (SpeedButton2->Enabled()) AbreEditor(true);
}

void TPaginaEnderecos::sbEditLocalEntregaClick(rtl::TObject*) {
  // An empty list has no row to change, so nothing happens and no message is shown.
  if (SpeedButton4->Enabled() && !ConjuntoCliente(kLista).IsEmpty()) AbreEditor(false);
}

void TPaginaEnderecos::sbDelLocalEntregaClick(rtl::TObject*) {
  if (!SpeedButton5->Enabled()) return;
  // The editor below works on this same data set, so the row deleted is the one selected in the
  // grid.
  db::TQuery& q = ConjuntoCliente(kLista);
  // Checked before an editor is built, and answered with a message, unlike the modify button.
  if (q.IsEmpty()) {
    ui::Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.",
                                ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  // Built just to run its delete on the current row, and destroyed when the handler returns.
  std::unique_ptr<TF_Entidade2_Cliente_Local_Entrega> editor(
      new TF_Entidade2_Cliente_Local_Entrega(nullptr, dynamic_cast<db::TDataSource*>(f_.FindComponent("dsqryLocalEntrega"))));
  try {
    editor->ExcluiRegistro(&q);
  } catch (const rtl::Exception&) {
    // As above: the delete's own errors were shown.
  }
}
