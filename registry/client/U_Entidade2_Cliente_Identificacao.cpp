// The identification page and the billing address: their controls, the
// region, situation, sector, registration-type and route lookups, the
// region right, the billing postal-code search and the coordinate filters.
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/U_Entidade2_Detalhe.h"

using namespace registry::cliente;

namespace {

// The shared search form (one of its own while none is).
rtl::Variant Pesquisa5(rtl::TComponent* dono, const std::string& sql, int resultado, int coluna, int operador) {
  // Owns the form only when it was created here, and destroys it on return, after Open has
  // delivered the choice. A shared form is used but not freed.
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal5>(dono));
    pesquisa = propria.get();
  }
  // The result column counts from one: with a description first and a code second, 2 returns the
  // code.
  return pesquisa->Open(sql, resultado, coluna, operador, pgWordSearch, "");
}

// The word-search form on `sql` (with :wordsearch).
rtl::Variant PalavraChave(rtl::TComponent* dono, const std::string& sql, int resultado) {
  std::unique_ptr<TF_PesquisaGlobal> propria;
  TF_PesquisaGlobal* pesquisa = F_PesquisaGlobal;
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal>(dono));
    pesquisa = propria.get();
  }
  // A shared form can still hold the previous search, so its query is closed before the statement
  // is replaced. The result column and the word-search flag stay on that form afterwards, which is
  // why both are set on each call.
  pesquisa->Query->Close();
  pesquisa->Query->SetSQL({sql});
  pesquisa->ResultField = resultado;
  pesquisa->WordSearch = true;
  return pesquisa->Open();
}

bool F3(ui::Word key) { return key == ui::VK_F3; }

}  // namespace

// ---- Controls -----------------------------------------------------------------------------------------

void TF_Entidade2_Cliente::CriaIdentificacao() {
  // The local helpers fix the parent, the data source and the height of each kind of control, so
  // the lines below give just name, field and position. A label sits 16 pixels above its editor,
  // as with 52 and 68.
  ui::TWinControl* p = tsDadosPessoais;
  auto rotulo = [this, p](const char* nome, const char* caption, int left, int top) {
    auto* l = framework::Rotulo(this, p, nome, caption);
    l->SetBounds(left, top, 120, 13);
    return l;
  };
  auto edit = [this, p](const char* nome, const char* campo, int left, int top, int width) {
    auto* e = framework::EditCampo(this, p, nome, dsCliente, campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  // These read-only texts show the description fields. The leave handlers write those fields after
  // a code changes, so the text follows without further code.
  auto texto = [this, p](const char* nome, const char* campo, int left, int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, p);
    t->SetDataSource(dsCliente);
    t->SetDataField(campo);
    t->SetBounds(left, top, 260, 17);
    return t;
  };
  auto botao = [this, p](const char* nome, int left, int top, const char* hint = "") {
    auto* b = framework::Botao(this, p, nome, "...", hint);
    b->SetBounds(left, top, 23, 22);
    return b;
  };
  Label5 = rotulo("Label5", "CNPJ", 8, 8);
  DBEdit5 = edit("DBEdit5", "CGC", 8, 24, 140);
  // Created disabled, like the state registration next to it, so both values are displayed here
  // but not typed.
  DBEdit5->SetEnabled(false);
  rotulo("Label6", "Inscrição Estadual", 160, 8);
  DBEdit6 = edit("DBEdit6", "INSCRICAO_ESTADUAL", 160, 24, 140);
  DBEdit6->SetEnabled(false);
  rotulo("Label7", "CNPJ Matriz", 312, 8);
  dbeCNPJMatriz = edit("dbeCNPJMatriz", "CGC_MATRIZ", 312, 24, 140);
  rotulo("Label8", "Suframa", 464, 8);
  dbeSuframa = edit("dbeSuframa", "SUFRAMA", 464, 24, 100);
  rotulo("Label9", "Validade Suframa", 576, 8);
  cxDBDateEdit1 = ui::New<ui::TDBDateEdit>(this, "cxDBDateEdit1", p);
  cxDBDateEdit1->SetDataSource(dsCliente);
  cxDBDateEdit1->SetDataField("DATA_VALIDADE_SUFRAMA");
  cxDBDateEdit1->SetBounds(576, 24, 100, 21);

  rotulo("Label10", "Região Venda", 8, 52);
  dbeRegiaoVenda = edit("dbeRegiaoVenda", "SEQUENCIAL_REGIAO_VENDA", 8, 68, 60);
  // The pattern for each coded field below: leaving the editor refreshes its description, F3 opens
  // the search, and the button beside it runs the same search.
  dbeRegiaoVenda->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::dbeRegiaoVendaExit);
  dbeRegiaoVenda->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::dbeRegiaoVendaKeyDown);
  sbPesquisaRegiao = botao("sbPesquisaRegiao", 70, 67);
  sbPesquisaRegiao->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::sbPesquisaRegiaoClick);
  sbCadastroRegiao = botao("sbCadastroRegiao", 94, 67, "Cadastrar Região Venda");
  // Hidden from the start. VerificaPermissaoRegiaoVenda changes only whether it is enabled, which
  // does not make it visible.
  sbCadastroRegiao->SetVisible(false);
  DBText2 = texto("DBText2", "DESCRICAO_REGIAO", 122, 71);

  Label13 = rotulo("Label13", "Situação", 400, 52);
  DBESITUACAO = edit("DBESITUACAO", "CODIGO_SITUACAO", 400, 68, 60);
  DBESITUACAO->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::DBESITUACAOExit);
  DBESITUACAO->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::DBESITUACAOKeyDown);
  sbPesquisaSituacao = botao("sbPesquisaSituacao", 462, 67);
  sbPesquisaSituacao->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::sbPesquisaSituacaoClick);
  SpeedButton18 = botao("SpeedButton18", 486, 67, "Cadastrar Situação Cliente");
  // Also hidden; HabilitaSituacaoCliente enables or disables it without showing it.
  SpeedButton18->SetVisible(false);
  DBText4 = texto("DBText4", "DESCRICAO_SITUACAO", 514, 71);

  rotulo("Label11", "Setor Entrega", 8, 96);
  DBEdit19 = edit("DBEdit19", "CODIGO_SETOR_ENTREGA", 8, 112, 60);
  DBEdit19->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::DBEdit19Exit);
  DBEdit19->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::DBEdit19KeyDown);
  b_Setor = botao("b_Setor", 70, 111);
  b_Setor->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::b_SetorClick);
  DBText6 = texto("DBText6", "DESCRICAO_SETOR_ENTREGA", 98, 115);
  rotulo("Label12", "Sequência Entrega", 400, 96);
  DBESEQUENCIAENTREGA = edit("DBESEQUENCIAENTREGA", "SEQUENCIA_ENTREGA", 400, 112, 60);
  DBCkbOrgaoPublico = framework::CaixaCampo(this, p, "DBCkbOrgaoPublico", "Órgão Público", dsCliente, "ORGAO_PUBLICO");
  DBCkbOrgaoPublico->SetBounds(480, 114, 120, 17);

  rotulo("Label14", "Rota", 8, 140);
  // The route editor holds the id of a city and region pair, not of a city. The text beside it is
  // composed by edtRotaExit.
  edtRota = edit("edtRota", "ID_CIDADE_REGIAO", 8, 156, 60);
  edtRota->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::edtRotaExit);
  edtRota->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::edtRotaKeyDown);
  btnRota = botao("btnRota", 70, 155);
  btnRota->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::btnRotaClick);
  txtRota = texto("txtRota", "DESCRICAO_CIDADE_REGIAO", 98, 159);

  // The lower panel: contact, registration type, municipal registration, EAN.
  PNL_LimiteCredHidden = ui::New<ui::TPanel>(this, "PNL_LimiteCredHidden", p);
  // Controls in the panel are placed relative to it: an editor at top 24 appears at 216 + 24 = 240
  // on the page.
  PNL_LimiteCredHidden->SetBounds(0, 216, 880, 120);
  ui::TWinControl* b = PNL_LimiteCredHidden;
  // The helpers above captured the page as parent, so the panel needs its own pair.
  auto editB = [this, b](const char* nome, const char* campo, int left, int top, int width) {
    auto* e = framework::EditCampo(this, b, nome, dsCliente, campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto rotuloB = [this, b](const char* nome, const char* caption, int left, int top) {
    auto* l = framework::Rotulo(this, b, nome, caption);
    l->SetBounds(left, top, 120, 13);
    return l;
  };
  rotuloB("Label15", "Contato", 8, 8);
  dbeContato = editB("dbeContato", "CONTATO", 8, 24, 250);
  rotuloB("Label16", "Cargo", 270, 8);
  dbeCargoContato = editB("dbeCargoContato", "CARGO_CONTATO", 270, 24, 200);
  rotuloB("Label17", "Tipo Cadastro", 8, 52);
  DBEdit20 = editB("DBEdit20", "CODIGO_TIPO_CADASTRO", 8, 68, 60);
  DBEdit20->OnExit = ui::Bind(this, &TF_Entidade2_Cliente::DBEdit20Exit);
  DBEdit20->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente::DBEdit20KeyDown);
  b_tipo_cadastro = framework::Botao(this, b, "b_tipo_cadastro", "...");
  b_tipo_cadastro->SetBounds(70, 67, 23, 22);
  b_tipo_cadastro->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::b_tipo_cadastroClick);
  DBText7 = ui::New<ui::TDBText>(this, "DBText7", b);
  DBText7->SetDataSource(dsCliente);
  DBText7->SetDataField("DESCRICAO_TIPO_CADASTRO");
  DBText7->SetBounds(98, 71, 260, 17);
  Label40 = rotuloB("Label40", "Inscrição Municipal", 400, 52);
  DBEdit21 = editB("DBEdit21", "INSCRICAO_MUNICIPAL", 400, 68, 140);
  rotuloB("Label41", "Código EAN", 560, 52);
  DBEdit22 = editB("DBEdit22", "CODIGO_EAN", 560, 68, 140);
  SpeedButton20 = framework::Botao(this, b, "SpeedButton20", "&Anexar Arquivo");
  SpeedButton20->SetBounds(720, 66, 120, 24);
  // The attachment button goes through a hook that may be unset; see the handler.
  SpeedButton20->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::SpeedButton20Click);
}

void TF_Entidade2_Cliente::CriaEnderecoCobranca() {
  ui::TWinControl* p = tsEnderecoCobranca;
  auto edit = [this, p](const char* nome, const char* campo, const char* caption, int left, int top, int width) {
    // The label takes its name from the editor, such as lbldbeCEP, and its place from the editor's
    // top: 24 puts it at 8.
    framework::Rotulo(this, p, std::string("lbl") + nome, caption)->SetBounds(left, top - 16, width, 13);
    auto* e = framework::EditCampo(this, p, nome, dsCliente, campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  dbeCEP = edit("dbeCEP", "CEP_COBRANCA", "CEP", 8, 24, 80);
  // This search button is kept as a member because both the F3 key and the click handler test
  // whether it is enabled.
  btnPesquisaCEPCobranca = framework::Botao(this, p, "btnPesquisaCEPCobranca", "...");
  btnPesquisaCEPCobranca->SetBounds(90, 23, 23, 22);
  btnPesquisaCEPCobranca->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::btnPesquisaCEPCobrancaClick);
  dbeCEP->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (F3(Key) && btnPesquisaCEPCobranca->Enabled()) btnPesquisaCEPCobranca->Click();
  };
  // Street and district change between open and locked at run time, through
  // HabilitaEnderecoCobranca and after a successful postal-code search.
  dbeEndereco = edit("dbeEndereco", "ENDERECO_COBRANCA", "Endereço", 120, 24, 300);
  DBENUMERO = edit("DBENUMERO", "NUMERO_COBRANCA", "Número", 430, 24, 60);
  dbeBairro = edit("dbeBairro", "BAIRRO_COBRANCA", "Bairro", 500, 24, 160);
  dbeCidade = edit("dbeCidade", "CIDADE_COBRANCA", "Cidade", 8, 68, 200);
  dbeUF = edit("dbeUF", "UF_COBRANCA", "UF", 216, 68, 30);
  // The client's own coordinates are edited on this page too, next to those of the billing
  // address.
  dbeLatitude = edit("dbeLatitude", "LATITUDE", "Latitude", 8, 112, 100);
  dbeLongitude = edit("dbeLongitude", "LONGITUDE", "Longitude", 116, 112, 100);
  dbeLatitudeCobranca = edit("dbeLatitudeCobranca", "LATITUDE_COBRANCA", "Latitude Cobrança", 224, 112, 100);
  dbeLongitudeCobranca = edit("dbeLongitudeCobranca", "LONGITUDE_COBRANCA", "Longitude Cobrança", 332, 112, 100);
  // All four coordinate editors filter their keys by the same rule, each against its own text.
  dbeLatitude->OnKeyPress = ui::Bind(this, &TF_Entidade2_Cliente::dbeLatitudeKeyPress);
  dbeLongitude->OnKeyPress = ui::Bind(this, &TF_Entidade2_Cliente::dbeLongitudeKeyPress);
  dbeLatitudeCobranca->OnKeyPress = ui::Bind(this, &TF_Entidade2_Cliente::dbeLatitudeCobrancaKeyPress);
  dbeLongitudeCobranca->OnKeyPress = ui::Bind(this, &TF_Entidade2_Cliente::dbeLongitudeCobrancaKeyPress);
}

// ---- Region, situation, sector ---------------------------------------------------------------------------

void TF_Entidade2_Cliente::HabilitaSituacaoCliente(double IdEntidade) {
  // Decides whether the situation may be changed. A row comes back only if the entity has a
  // relationship whose type code is 1 and is also registered as a client; the EXISTS adds that
  // second condition without multiplying rows.
  auto q = framework::ConsultaCurta(
      {"SELECT /*PRG#4358*/ R.ID_RELACIONAMENTO_ENTIDADE",
       "  FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE R, QUELM_VEN.TIPO_ENTIDADE T",
       " WHERE T.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE", "   AND T.CODIGO_TIPO_ENTIDADE = 1",
       "   AND R.ID_ENTIDADE = :ID_ENTIDADE",
       "   AND EXISTS (SELECT 1 FROM QUELM_FIN.CLIENTE C WHERE C.ID_ENTIDADE = R.ID_ENTIDADE)"});
  q->ParamByName("ID_ENTIDADE")->SetAsFloat(IdEntidade);
  q->Open();
  // A match locks the editor and its buttons; no match opens them. The caller must pass the entity
  // of the client on screen, since nothing is read from the dataset here.
  if (!q->IsEmpty()) {
    for (ui::TControl* c : std::initializer_list<ui::TControl*>{DBESITUACAO, sbPesquisaSituacao, SpeedButton18})
      c->SetEnabled(false);
    // The colour is set along with the state so that a locked editor also looks locked.
    DBESITUACAO->SetColor(ui::clBtnFace);
  } else {
    // The caption and the description are enabled here as well, although the branch above leaves
    // them as they are.
    for (ui::TControl* c :
         std::initializer_list<ui::TControl*>{Label13, DBESITUACAO, sbPesquisaSituacao, SpeedButton18, DBText4})
      c->SetEnabled(true);
    DBESITUACAO->SetColor(ui::clWindow);
  }
}

bool TF_Entidade2_Cliente::VerificaPermissaoRegiaoVenda() {
  // Finds the right in the employee record of the current user, comparing names without regard to
  // case.
  auto q = framework::ConsultaCurta({" SELECT /*PRG#4358*/ alterar_regiao_venda \"ALTERA_REGIAO\"",
                                     "   FROM quelm_rh.funcionario", "  WHERE UPPER(username) = UPPER(:username)"});
  q->ParamByName("username")->SetAsString(UsuarioAtual());
  q->Open();
  // The region may be changed if the flag is 1 or the client is still being inserted. A user with
  // no employee record can therefore set the region of a new client but not alter that of an
  // existing one.
  const bool altera =
      (!q->IsEmpty() && Numero(q->FieldByName("ALTERA_REGIAO")->Value()) == 1) || qryCliente->State() == db::dsInsert;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{dbeRegiaoVenda, sbPesquisaRegiao, sbCadastroRegiao})
    c->SetEnabled(altera);
  // Returned as well as applied, so a caller can act on the right without querying again.
  return altera;
}

void TF_Entidade2_Cliente::sbPesquisaRegiaoClick(rtl::TObject*) {
  Foca(dbeRegiaoVenda);
  // The name is matched by the word-search condition, and the value returned is the code in column
  // 2.
  const rtl::Variant v = PalavraChave(this,
                                      "SELECT /*PRG#4358*/ NOME \"Nome\", SEQUENCIAL_REGIAO_VENDA \"Código\" FROM "
                                      "QUELM_FIN.REGIAO_VENDA WHERE (" + PesquisaPalavra("NOME") + ")",
                                      2);
  if (!framework::Escolhido(v)) return;
  // Starting an edit here also works out the situation lock again for this client's entity. It is
  // skipped when the client is already being edited.
  if (!Editando()) {
    qryCliente->Edit();
    HabilitaSituacaoCliente(Numero(qryCliente->FieldByName("ID_ENTIDADE")->Value()));
  }
  qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA")->SetAsInteger(static_cast<int>(Numero(v)));
  // The leave event does not fire for a value set from code, so the handler is called to fill in
  // the description.
  dbeRegiaoVendaExit(dbeRegiaoVenda);
}

void TF_Entidade2_Cliente::dbeRegiaoVendaExit(rtl::TObject*) {
  db::TField* regiao = qryCliente->FieldByName("SEQUENCIAL_REGIAO_VENDA");
  // Outside edit or insert the description field cannot be written, and a null region has no name
  // to look up.
  if (!Editando() || regiao->IsNull()) return;
  qryCliente->FieldByName("DESCRICAO_REGIAO")
      ->SetValue(PegaCampo("QUELM_FIN.REGIAO_VENDA", "NOME", "SEQUENCIAL_REGIAO_VENDA", "", regiao->Value()));
}

void TF_Entidade2_Cliente::dbeRegiaoVendaKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // The button's enabled state carries the region right, so testing it makes F3 obey the same rule
  // as the mouse.
  if (F3(Key) && sbPesquisaRegiao->Enabled()) sbPesquisaRegiao->Click();
}

void TF_Entidade2_Cliente::sbPesquisaSituacaoClick(rtl::TObject*) {
  Foca(DBESITUACAO);
  const rtl::Variant v = PalavraChave(this,
                                      "SELECT /*PRG#4358*/ DESCRICAO \"Descrição\",        CODIGO_SITUACAO \"Código\" "
                                      "FROM QUELM_FIN.SITUACAO_CLIENTE WHERE (" + PesquisaPalavra("DESCRICAO") + ")",
                                      2);
  // Nothing chosen leaves the client untouched: the dataset enters edit only past this point.
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryCliente->Edit();
  qryCliente->FieldByName("CODIGO_SITUACAO")->SetAsInteger(static_cast<int>(Numero(v)));
  DBESITUACAOExit(DBESITUACAO);
}

void TF_Entidade2_Cliente::DBESITUACAOExit(rtl::TObject*) {
  db::TField* codigo = qryCliente->FieldByName("CODIGO_SITUACAO");
  // Merely passing through the editor while browsing must not write to the dataset.
  if (!Editando() || codigo->IsNull()) return;
  qryCliente->FieldByName("DESCRICAO_SITUACAO")
      ->SetValue(PegaCampo("QUELM_FIN.SITUACAO_CLIENTE", "Descricao", "CODIGO_SITUACAO", "", codigo->Value()));
}

void TF_Entidade2_Cliente::DBESITUACAOKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // The situation lock disables the button, and this test extends it to the key.
  if (F3(Key) && sbPesquisaSituacao->Enabled()) sbPesquisaSituacao->Click();
}

void TF_Entidade2_Cliente::b_SetorClick(rtl::TObject*) {
  Foca(DBEdit19);
  // Returns column 2, the sector code. There is no condition in the statement, so the form is
  // given every sector to search.
  const rtl::Variant v = Pesquisa5(
      this,
      "SELECT /*PRG#4358*/ Descricao \"Descrição\", Codigo_Setor_Entrega \"Código\" FROM QUELM_VEN.Setor_Entrega ", 2,
      1, 1);
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryCliente->Edit();
  // The code is stored as the search returned it, with no conversion to a number; the leave
  // handler likewise tests it as text.
  qryCliente->FieldByName("CODIGO_SETOR_ENTREGA")->SetValue(v);
  DBEdit19Exit(DBEdit19);
}

void TF_Entidade2_Cliente::DBEdit19Exit(rtl::TObject*) {
  db::TField* codigo = qryCliente->FieldByName("CODIGO_SETOR_ENTREGA");
  // Tests the text rather than null, so an empty code is also skipped and the earlier description
  // stays.
  if (!Editando() || Texto(codigo->Value()).empty()) return;
  qryCliente->FieldByName("DESCRICAO_SETOR_ENTREGA")
      ->SetAsString(
          Texto(PegaCampo("QUELM_VEN.SETOR_ENTREGA", "DESCRICAO", "CODIGO_SETOR_ENTREGA", "", codigo->Value())));
}

void TF_Entidade2_Cliente::DBEdit19KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // Calls the handler directly instead of clicking the button, and that handler does not test the
  // button, so the test belongs here.
  if (F3(Key) && b_Setor->Enabled()) b_SetorClick(b_Setor);
}

// ---- Registration type, route, attachments -------------------------------------------------------------

void TF_Entidade2_Cliente::b_tipo_cadastroClick(rtl::TObject*) {
  Foca(DBEdit20);
  // The session's user is the database's USER: no value of the program
  // goes into the statement the search form wraps.
  const rtl::Variant v = Pesquisa5(this,
                                   "SELECT /*PRG#4358*/ DISTINCT T.DESCRICAO \"Descrição\", T.CODIGO \"Código\""
                                   "  FROM QUELM_FIN.TIPO_CADASTRO T, QUELM_FIN.TIPO_CADASTRO_USUARIO U"
                                   " WHERE U.ID_TIPO_CADASTRO = T.ID_TIPO_CADASTRO AND UPPER(U.USUARIO) = UPPER(USER)"
                                   " ORDER BY T.CODIGO",
                                   2, 1, 1);
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryCliente->Edit();
  qryCliente->FieldByName("CODIGO_TIPO_CADASTRO")->SetValue(v);
  // Fills the description for the chosen code, as a manual exit from the editor would.
  DBEdit20Exit(DBEdit20);
}

void TF_Entidade2_Cliente::DBEdit20Exit(rtl::TObject*) {
  db::TField* codigo = qryCliente->FieldByName("CODIGO_TIPO_CADASTRO");
  if (!Editando() || Texto(codigo->Value()).empty()) return;
  // The lookup is by code alone and does not repeat the user condition of the search, so a typed
  // code is described whichever user it is linked to.
  qryCliente->FieldByName("DESCRICAO_TIPO_CADASTRO")
      ->SetAsString(Texto(PegaCampo("QUELM_FIN.TIPO_CADASTRO", "DESCRICAO", "CODIGO", "", codigo->Value())));
}

void TF_Entidade2_Cliente::DBEdit20KeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (F3(Key)) b_tipo_cadastroClick(b_tipo_cadastro);
}

void TF_Entidade2_Cliente::btnRotaClick(rtl::TObject*) {
  // The test sits in the handler because edtRotaKeyDown calls it directly; a disabled button thus
  // stops the key too.
  if (!btnRota->Enabled()) return;
  Foca(edtRota);
  // Here the code is the first column, so the result column is 1 and not 2 as in the other
  // searches.
  const rtl::Variant v = Pesquisa5(this,
                                   "SELECT CR.ID_CIDADE_REGIAO \"Código\",               C.DESCRICAO \"Cidade\",      "
                                   "                 C.UF \"UF\",                                  CR.KM_ROTA \"Km "
                                   "Rota\"                   FROM QUELM_FIN.CIDADE_REGIAO CR,                 "
                                   "QUELM_FIN.CIDADE C                    WHERE C.ID_CIDADE = CR.ID_CIDADE           ",
                                   1, 2, 3);
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryCliente->Edit();
  qryCliente->FieldByName("ID_CIDADE_REGIAO")->SetValue(v);
  // Brings the focus back to the route after the search form has closed, before its description is
  // refreshed.
  Foca(edtRota);
  edtRotaExit(edtRota);
}

void TF_Entidade2_Cliente::edtRotaExit(rtl::TObject*) {
  if (!Editando()) return;
  db::TField* rota = qryCliente->FieldByName("ID_CIDADE_REGIAO");
  db::TField* texto = qryCliente->FieldByName("DESCRICAO_CIDADE_REGIAO");
  // A route that reads as zero counts as no route: its description is cleared and no query is
  // made.
  if (Numero(rota->Value()) == 0) {
    texto->Clear();
    return;
  }
  // Composes the text in the database from city, state and distance: city X, state SP and 120 give
  // "X - SP - Km Rota 120". The join needs both rows, so a route whose city is missing counts as
  // not found.
  auto q =
      framework::ConsultaCurta({"SELECT /*PRG#4358*/ CD.DESCRICAO || ' - ' || CD.UF || ' - ' || 'Km Rota ' || "
                                "CR.KM_ROTA",
                                "  FROM QUELM_FIN.CIDADE_REGIAO CR, QUELM_FIN.CIDADE CD",
                                " WHERE CR.ID_CIDADE_REGIAO = :ROTA AND (CD.ID_CIDADE = CR.ID_CIDADE)"});
  q->ParamByName("ROTA")->SetAsFloat(Numero(rota->Value()));
  q->Open();
  // An unknown route loses its description and the user is warned, but the typed code stays in the
  // field for correction.
  if (q->IsEmpty()) {
    texto->Clear();
    Aviso("ATENÇÃO! Rota não localizado, por favor verifique!");
    return;
  }
  // The select has a single unnamed expression, so it is read by position.
  texto->SetValue(q->Fields(0)->Value());
}

void TF_Entidade2_Cliente::edtRotaKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (F3(Key)) btnRotaClick(btnRota);
}

void TF_Entidade2_Cliente::SpeedButton20Click(rtl::TObject*) {
  // The hook receives this form; while none is installed the button does nothing.
  if (AbreAnexos) AbreAnexos(*this);
}

// ---- Billing address ------------------------------------------------------------------------------------

void TF_Entidade2_Cliente::btnPesquisaCEPCobrancaClick(rtl::TObject*) {
  // Guards direct calls, since Click is not the only way to reach a handler.
  if (!btnPesquisaCEPCobranca->Enabled()) return;
  // Two sources are possible. Unless the setting is 1, the user picks from the local postal-code
  // table; with 1, the F_CEP form does the search and returns a status and the address.
  if (Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) != 1) {
    Foca(dbeCEP);
    const rtl::Variant v = Pesquisa5(this,
                                     "SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO "
                                     "\"Cidade\", C.UF \"Estado\"  FROM QUELM_FIN.CEP, QUELM_FIN.CIDADE C  WHERE "
                                     "CEP.CODIGO_CIDADE = C.ID_CIDADE",
                                     1, 3, 1);
    if (!framework::Escolhido(v)) return;
    if (!Editando()) qryCliente->Edit();
    // This branch writes the postal code only. The street, city and state shown in the search are
    // there to help the choice.
    qryCliente->FieldByName("CEP_COBRANCA")->SetValue(v);
    // Runs the editor's leave handler as if the user had typed the code. The test is needed
    // because CriaEnderecoCobranca does not attach one, and an empty handler must not be called.
    if (dbeCEP->OnExit) dbeCEP->OnExit(dbeCEP);
    return;
  }
  if (F_CEP == nullptr) return;
  const int resultado = F_CEP->Pesquisa();
  // This result returns before the edit starts, so the client stays exactly as it was.
  if (resultado == -2) return;
  // From here on the client is in edit, even if the search turns out to have found nothing or
  // failed.
  if (!Editando()) qryCliente->Edit();
  if (resultado == -1) {
    // The not-found message is withheld for person type E; the address fields are left alone in
    // either case.
    if (Campo("TIPO_PESSOA") != "E") {
      Aviso("CEP não encontrado!");
      Foca(dbeCEP);
    }
    return;
  }
  // Zero is the only success. Any value not handled above is reported as a communication failure,
  // and no field is written.
  if (resultado != 0) {
    Erro("Falha na Comunicação!");
    Foca(dbeCEP);
    return;
  }
  const TDadosCEP& d = F_CEP->Dados;
  // Pairs each billing field with a pointer into the search form's data, so that form must stay
  // alive until the loops end. The house number is not among them, which is why the focus goes
  // there last.
  const std::pair<const char*, const std::string*> campos[] = {{"CEP_COBRANCA", &d.CEP},
                                                               {"ENDERECO_COBRANCA", &d.Endereco},
                                                               {"BAIRRO_COBRANCA", &d.Bairro},
                                                               {"CIDADE_COBRANCA", &d.Municipio},
                                                               {"UF_COBRANCA", &d.UF}};
  for (const auto& [campo, valor] : campos) qryCliente->FieldByName(campo)->SetAsString(*valor);
  // Locks what the search supplied and leaves open what it did not. With an empty street and the
  // district "Centro", the street can be typed and the district cannot.
  for (const auto& [edit, valor] : {std::pair{dbeEndereco, &d.Endereco}, std::pair{dbeBairro, &d.Bairro}}) {
    edit->SetEnabled(valor->empty());
    edit->SetColor(valor->empty() ? ui::clWhite : ui::clMenu);
  }
  Foca(DBENUMERO);
}

// Opens or locks street and district together. City and state are disabled whatever the argument,
// so calling this with true does not make them editable.
void TF_Entidade2_Cliente::HabilitaEnderecoCobranca(bool Habilita) {
  for (ui::TDBEdit* e : {dbeEndereco, dbeBairro}) {
    e->SetEnabled(Habilita);
    e->SetColor(Habilita ? ui::clWindow : ui::clMenu);
  }
  dbeCidade->SetEnabled(false);
  dbeUF->SetEnabled(false);
}

namespace registry::cliente {

// Lets through only keys that can build a signed decimal, judged against the whole text as it was
// before the key. With "-23.5" in the editor, 4 is accepted while a second point or minus is
// refused.
void FiltraTeclaCoordenada(const std::string& Texto, rtl::Char& Key) {
  // Char may be signed; the conversion keeps accented characters from comparing as negative
  // numbers.
  const unsigned char k = static_cast<unsigned char>(Key);
  // These control codes must return early, as the rule below would drop them.
  if (k == 3 || k == 22 || k == 24) return;  // Ctrl+C, Ctrl+V, Ctrl+X
  const bool digito = k >= '0' && k <= '9';
  // 8 is Backspace and 13 is Enter: editing and confirming have to work whatever the text holds.
  bool passa = k == 8 || k == 13 || k == 15 || digito || k == '-' || k == '.';
  // The minus is accepted only as the very first character. To change 23.5 into a negative value
  // by typing, the editor has to be emptied first.
  if (k == '-' && !Texto.empty()) passa = false;
  if (k == '.' && Texto.find('.') != std::string::npos) passa = false;
  // A key set to zero is swallowed, so the editor never receives the character.
  if (!passa) Key = 0;
}

}  // namespace registry::cliente

// Key is passed by reference, so the filter's zero reaches the editor through this handler.
void TF_Entidade2_Cliente::dbeLatitudeKeyPress(rtl::TObject*, rtl::Char& Key) {
  FiltraTeclaCoordenada(dbeLatitude->Text(), Key);
}
void TF_Entidade2_Cliente::dbeLongitudeKeyPress(rtl::TObject*, rtl::Char& Key) {
  FiltraTeclaCoordenada(dbeLongitude->Text(), Key);
}
void TF_Entidade2_Cliente::dbeLatitudeCobrancaKeyPress(rtl::TObject*, rtl::Char& Key) {
  FiltraTeclaCoordenada(dbeLatitudeCobranca->Text(), Key);
}
void TF_Entidade2_Cliente::dbeLongitudeCobrancaKeyPress(rtl::TObject*, rtl::Char& Key) {
  FiltraTeclaCoordenada(dbeLongitudeCobranca->Text(), Key);
}
