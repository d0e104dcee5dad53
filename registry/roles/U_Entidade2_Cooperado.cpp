/*
 * Builds and runs the modal form that edits one cooperative-member row through a query, a data
 * source and update statements held by a TPapel. A static registration ties the form to
 * ctCooperado; its callback creates the form, publishes it in the global pointer and shows it. The
 * constructor composes the SQL first and then the controls, because the controls bind to the data
 * source that TPapel supplies. The query also carries joined columns from the bank and account
 * tables, which the exit handlers refresh for display. Before a post, the typed account number is
 * turned into the account key that is stored.
 */
#include "registry/roles/U_Entidade2_Cooperado.h"

#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2.h"
#include "registry/U_Entidade2_Detalhe.h"

// Set by the registration callback just before the form is shown, and reset by the Destroi hook in
// the constructor.
TF_Entidade2_Cooperado* F_Entidade2_Cooperado = nullptr;

namespace {

// The module's entity record.
TEntidade EntidadeCooperado;

// Runs at static initialisation and only stores the callback. EntidadeCooperado is defined above
// it in the same file, so it is constructed first. Inside the callback the unique_ptr owns the
// form, which is destroyed when ShowModal returns; nothing may keep a pointer to the form or its
// controls after that.
const TRegistraFormularioPapel registro(ctCooperado, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Cooperado> f(ui::Create<TF_Entidade2_Cooperado>(ui::Application));
  F_Entidade2_Cooperado = f.get();
  f->ShowModal();
});

// Columns emptied when the payment form needs no bank. All four belong to COOPERADO itself, so
// clearing them reaches the stored row on post.
const char* const kColunasBanco[] = {"CODIGO_BANCO", "AGENCIA", "CONTA_CORRENTE", "CODIGO_AGENCIA"};

}  // namespace

// The order matters: papel_ must exist before QryCooperado and DsqryCooperado are taken from it,
// and both must be set before the helper lambdas further down bind controls to them.
TF_Entidade2_Cooperado::TF_Entidade2_Cooperado(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cooperado");
  SetCaption("Detalhes Cooperado");
  SetBounds(0, 0, 620, 550);
  // The (+) outer joins keep the member row even when it has no carrier, bank or account; the
  // joined columns are then null. An inner join would make such a member look as if it had no row,
  // and the form would treat it as new.
  papel_ = std::make_unique<TPapel>(
      *this, kEspecCooperado, EntidadeCooperado,
      std::vector<std::string>{"SELECT /*PRG # 4369*/ C.*, T.RAZAO_SOCIAL, B.NOME NOME_BANCO,",
                               "       CC.CONTA NUMERO_CONTA, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL",
                               "  FROM QUELM_COOP.COOPERADO C, QUELM_VEN.TRANSPORTADORA T, QUELM_FIN.BANCO B,",
                               "       QUELM_FIS.CONTA_CONTABIL CC",
                               " WHERE C.ID_ENTIDADE = :Id_Entidade",
                               "   AND T.SEQUENCIAL_TRANSPORTADORA (+) = C.SEQUENCIAL_TRANSPORTADORA",
                               "   AND B.CODIGO_BANCO (+) = C.CODIGO_BANCO",
                               "   AND CC.CODIGO_CONTA_CONTABIL (+) = C.CODIGO_CONTA_CONTABIL"});
  QryCooperado = papel_->Consulta;
  DsqryCooperado = papel_->Fonte;
  // Columns written back to COOPERADO. The joined ones (RAZAO_SOCIAL, NOME_BANCO, NUMERO_CONTA,
  // DESCRICAO_CONTA_CONTABIL) are left out because they belong to other tables. A new stored
  // column has to be added here, or edits to it are never saved.
  static const char* const kColunas[] = {
      "ID_COOPERADO", "CODIGO_COOPERADO", "DATA_ADMISSAO", "DATA_DESLIGAMENTO", "ID_ENTIDADE",
      "SEQUENCIAL_TRANSPORTADORA", "TIPO_CARRETO", "CODIGO_ANTIGO", "FORNECEDOR_NAO_COOPERADO", "FORMA_PAGAMENTO",
      "CODIGO_BANCO", "AGENCIA", "CODIGO_AGENCIA", "CONTA_CORRENTE", "CODIGO_CONTA_CONTABIL", "FAVORECIDO",
      "NUMERO_MATRICULA", "NUMERO_LIVRO", "NUMERO_FOLHA", "VALOR_COTA_CAPITAL_SOCIAL", "OBSERVACAO", "TIPO_PESSOA"};
  // One pass builds three lists. After the first two columns nomes is "ID_COOPERADO,
  // CODIGO_COOPERADO", valores is ":ID_COOPERADO, :CODIGO_COOPERADO" and atribuicoes is
  // "CODIGO_COOPERADO = :CODIGO_COOPERADO".
  std::string nomes, valores, atribuicoes;
  for (const std::string c : kColunas) {
    nomes += (nomes.empty() ? "" : ", ") + c;
    valores += (valores.empty() ? ":" : ", :") + c;
    // The key is kept out of the SET list, so an update never rewrites it.
    if (c != "ID_COOPERADO") atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
  }
  papel_->Atualizacao->SetSQL(db::ukInsert, {"INSERT INTO QUELM_COOP.COOPERADO (" + nomes + ")",
                                             "VALUES (" + valores + ")"});
  // The OLD_ parameter carries the key as it was read, so the statement finds the row whatever the
  // current field holds.
  papel_->Atualizacao->SetSQL(db::ukModify, {"UPDATE QUELM_COOP.COOPERADO SET " + atribuicoes,
                                             " WHERE ID_COOPERADO = :OLD_ID_COOPERADO"});
  papel_->Atualizacao->SetSQL(db::ukDelete,
                              {"DELETE FROM QUELM_COOP.COOPERADO WHERE ID_COOPERADO = :OLD_ID_COOPERADO"});
  QryCooperado->AfterInsert = ui::Bind(this, &TF_Entidade2_Cooperado::QryCooperadoAfterInsert);
  QryCooperado->BeforePost = ui::Bind(this, &TF_Entidade2_Cooperado::QryCooperadoBeforePost);
  // Applies the payment form rule to the row being displayed, so the bank controls match it before
  // the user touches the radio group. The handler ignores its sender, hence the nullptr.
  papel_->PreparaExibicao = [this] { AdrockDBRadioGroup1Click(nullptr); };
  // The comparison keeps a form that is going away from clearing the pointer of another instance
  // that has since taken its place.
  papel_->Destroi = [this] {
    if (F_Entidade2_Cooperado == this) F_Entidade2_Cooperado = nullptr;
  };

  // ---- Header (read only): the entity of the detail form and its documents
  // as the registry list shows them.
  pnlCabecalho = ui::New<ui::TPanel>(this, "pnlCabecalho", this);
  pnlCabecalho->SetBounds(0, 30, 620, 64);
  auto* lblCooperado = ui::New<ui::TLabel>(this, "lblCooperado", pnlCabecalho);
  lblCooperado->SetCaption("Cooperado");
  lblCooperado->SetBounds(8, 8, 70, 13);
  // Without a detail form the header texts get a null source and stay unbound; the constructor
  // still completes.
  db::TDataSource* entidade = F_Entidade2_Detalhe != nullptr ? F_Entidade2_Detalhe->dsEntidade : nullptr;
  dbtCodigoEntidade = ui::New<ui::TDBText>(this, "dbtCodigoEntidade", pnlCabecalho);
  dbtCodigoEntidade->SetDataSource(entidade);
  dbtCodigoEntidade->SetDataField("CODIGO_ENTIDADE");
  dbtCodigoEntidade->SetBounds(80, 8, 60, 17);
  dbtNomeEntidade = ui::New<ui::TDBText>(this, "dbtNomeEntidade", pnlCabecalho);
  dbtNomeEntidade->SetDataSource(entidade);
  dbtNomeEntidade->SetDataField("NOME");
  dbtNomeEntidade->SetBounds(144, 8, 460, 17);
  db::TDataSource* lista = F_Entidade2 != nullptr ? F_Entidade2->dsEntidades : nullptr;
  // Adds a caption and, 84 pixels to its right, a disabled edit: left 8 puts the edit at 92, left
  // 260 puts it at 344. The edit is bound to the data source of the entity list, not to the member
  // row, so it has to stay disabled to keep this form from changing that list.
  auto documento = [&](const char* rotuloNome, const char* caption, const char* nome, const char* campo, int left) {
    auto* l = ui::New<ui::TLabel>(this, rotuloNome, pnlCabecalho);
    l->SetCaption(caption);
    l->SetBounds(left, 32, 80, 13);
    auto* e = ui::New<ui::TDBEdit>(this, nome, pnlCabecalho);
    e->SetDataSource(lista);
    e->SetDataField(campo);
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    e->SetEnabled(false);
    e->SetBounds(left + 84, 28, 150, 21);
    return e;
  };
  dbeCPF = documento("lblCPF", "CPF", "dbeCPF", "CPF_CNPJ", 8);
  dbeInscricaoEstadual = documento("lblInscricaoEstadual", "Insc. Estadual", "dbeInscricaoEstadual", "RG_INSCRICAO", 260);
  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 96, 620, 420);
  tsDadosPessoais = ui::New<ui::TTabSheet>(this, "tsDadosPessoais");
  tsDadosPessoais->SetPageControl(PageControl1);
  tsDadosPessoais->SetCaption("Dados Pessoais");

  auto rotulo = [this](const char* nome, const char* caption, int left, int top) {
    auto* l = ui::New<ui::TLabel>(this, nome, tsDadosPessoais);
    l->SetCaption(caption);
    l->SetBounds(left, top, 120, 13);
    return l;
  };
  // This helper and the two after it read DsqryCooperado when they are called, so they bind to the
  // member row only because the pointer was set earlier.
  auto edit = [this](const char* nome, const char* campo, int left, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, tsDadosPessoais);
    e->SetDataSource(DsqryCooperado);
    e->SetDataField(campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto data = [this](const char* nome, const char* campo, int left, int top) {
    auto* e = ui::New<ui::TDBDateEdit>(this, nome, tsDadosPessoais);
    e->SetDataSource(DsqryCooperado);
    e->SetDataField(campo);
    e->SetBounds(left, top, 100, 21);
    return e;
  };
  auto texto = [this](const char* nome, const char* campo, int left, int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, tsDadosPessoais);
    t->SetDataSource(DsqryCooperado);
    t->SetDataField(campo);
    t->SetBounds(left, top, 250, 17);
    return t;
  };
  auto botao = [this](const char* nome, int left, int top) {
    auto* b = ui::New<ui::TSpeedButton>(this, nome, tsDadosPessoais);
    b->SetCaption("...");
    b->SetBounds(left, top, 23, 22);
    return b;
  };
  rotulo("Label1", "Data Admissão", 8, 40);
  dbeDataAdmissao = data("dbeDataAdmissao", "DATA_ADMISSAO", 8, 56);
  rotulo("Label2", "Data Desligamento", 120, 40);
  dbeDataDesligamento = data("dbeDataDesligamento", "DATA_DESLIGAMENTO", 120, 56);
  rotulo("Label3", "Código Antigo", 232, 40);
  dbeCodigoAntigo = edit("dbeCodigoAntigo", "CODIGO_ANTIGO", 232, 56, 100);
  dbeCodigoAntigo->SetCharCase(ui::TEditCharCase::ecUpperCase);
  dbcFornecedorNaoCooperado = ui::New<ui::TDBCheckBox>(this, "dbcFornecedorNaoCooperado", tsDadosPessoais);
  dbcFornecedorNaoCooperado->SetCaption("Fornecedor não Cooperado");
  dbcFornecedorNaoCooperado->SetDataSource(DsqryCooperado);
  dbcFornecedorNaoCooperado->SetDataField("FORNECEDOR_NAO_COOPERADO");
  // A checked box stores 1 and an unchecked one 0, the same 0 that QryCooperadoAfterInsert gives a
  // new row.
  dbcFornecedorNaoCooperado->SetValueChecked("1");
  dbcFornecedorNaoCooperado->SetValueUnchecked("0");
  dbcFornecedorNaoCooperado->SetBounds(344, 58, 180, 17);

  AdrockDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup1", tsDadosPessoais);
  // Items and Values pair up by position: deposit is B, cheque C, cash D and NPR N.
  // AdrockDBRadioGroup1Click tests positions 0 and 3, so reordering or inserting an entry means
  // changing that test too.
  for (const char* item : {"Depósito Bancário", "Cheque", "Dinheiro", "NPR"}) AdrockDBRadioGroup1->Items().Add(item);
  for (const char* valor : {"B", "C", "D", "N"}) AdrockDBRadioGroup1->Values().Add(valor);
  AdrockDBRadioGroup1->SetColumns(4);
  AdrockDBRadioGroup1->SetDataSource(DsqryCooperado);
  AdrockDBRadioGroup1->SetDataField("FORMA_PAGAMENTO");
  AdrockDBRadioGroup1->SetBounds(8, 84, 520, 40);
  AdrockDBRadioGroup1->OnClick = ui::Bind(this, &TF_Entidade2_Cooperado::AdrockDBRadioGroup1Click);
  // The rule also runs when focus leaves the group. It depends only on the current choice and the
  // edit state, so a repeated run gives the same result.
  AdrockDBRadioGroup1->OnExit = ui::Bind(this, &TF_Entidade2_Cooperado::AdrockDBRadioGroup1Click);

  lblBanco = rotulo("lblBanco", "Banco", 8, 132);
  dbeBanco = edit("dbeBanco", "CODIGO_BANCO", 8, 148, 60);
  b_banco = botao("b_banco", 70, 147);
  // Starts hidden; the payment form rule shows it together with the other bank controls.
  b_banco->SetVisible(false);
  dbtNomeBanco = texto("dbtNomeBanco", "NOME_BANCO", 98, 150);
  lblAgencia = rotulo("lblAgencia", "Agência", 360, 132);
  dbeAgencia = edit("dbeAgencia", "AGENCIA", 360, 148, 70);
  lblCodigoAgencia = rotulo("lblCodigoAgencia", "Código", 436, 132);
  dbeCodigoAgencia = edit("dbeCodigoAgencia", "CODIGO_AGENCIA", 436, 148, 40);
  lblContaCorrente = rotulo("lblContaCorrente", "Conta Corrente", 482, 132);
  dbeContaCorrente = edit("dbeContaCorrente", "CONTA_CORRENTE", 482, 148, 110);
  dbeBanco->OnExit = ui::Bind(this, &TF_Entidade2_Cooperado::dbeBancoExit);
  b_banco->OnClick = ui::Bind(this, &TF_Entidade2_Cooperado::b_bancoClick);
  // F3 goes through the button's own Click, so it does nothing while the button is disabled.
  dbeBanco->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3 && b_banco->Enabled()) b_banco->Click();
  };

  rotulo("Label4", "Conta Contábil", 8, 176);
  // Edits the joined account number, which no update statement writes. What gets stored is
  // CODIGO_CONTA_CONTABIL, derived from this number in QryCooperadoBeforePost.
  dbeConta = edit("dbeConta", "NUMERO_CONTA", 8, 192, 100);
  b_conta = botao("b_conta", 110, 191);
  dbtDescricaoConta = texto("dbtDescricaoConta", "DESCRICAO_CONTA_CONTABIL", 138, 194);
  dbeConta->OnExit = ui::Bind(this, &TF_Entidade2_Cooperado::dbeContaExit);
  b_conta->OnClick = ui::Bind(this, &TF_Entidade2_Cooperado::b_contaClick);
  dbeConta->OnKeyDown = [this](rtl::TObject* Sender, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) b_contaClick(Sender);
  };
  rotulo("Label5", "Favorecido", 8, 220);
  dbeFavorecido = edit("dbeFavorecido", "FAVORECIDO", 8, 236, 300);
  rotulo("Label6", "Matrícula", 8, 264);
  dbeMatricula = edit("dbeMatricula", "NUMERO_MATRICULA", 8, 280, 90);
  rotulo("Label7", "Livro", 104, 264);
  dbeLivro = edit("dbeLivro", "NUMERO_LIVRO", 104, 280, 70);
  rotulo("Label8", "Número Folha", 180, 264);
  dbeFolha = edit("dbeFolha", "NUMERO_FOLHA", 180, 280, 70);
  rotulo("Label9", "Cota Capital Social", 256, 264);
  dbeCotaCapital = ui::New<ui::TcxDBCurrencyEdit>(this, "dbeCotaCapital", tsDadosPessoais);
  dbeCotaCapital->SetDataSource(DsqryCooperado);
  dbeCotaCapital->SetDataField("VALOR_COTA_CAPITAL_SOCIAL");
  dbeCotaCapital->SetBounds(256, 280, 120, 21);
  rotulo("Label10", "Observação", 8, 308);
  dbmObservacao = ui::New<ui::TDBMemo>(this, "dbmObservacao", tsDadosPessoais);
  dbmObservacao->SetDataSource(DsqryCooperado);
  dbmObservacao->SetDataField("OBSERVACAO");
  dbmObservacao->SetBounds(8, 324, 300, 60);
  dbrgTipoPessoa = ui::New<ui::TDBRadioGroup>(this, "dbrgTipoPessoa", tsDadosPessoais);
  dbrgTipoPessoa->SetCaption("Tipo Pessoa");
  for (const char* item :
       {"Pessoa Jurídica Agropecuária", "Pessoa Jurídica Cooperativa", "Pessoa Física", "Pessoa Jurídica em Geral"})
    dbrgTipoPessoa->Items().Add(item);
  // Paired by position with the captions above: A, C, F, J. A new row starts as F or J; A and C
  // come only from the user's choice here.
  for (const char* valor : {"A", "C", "F", "J"}) dbrgTipoPessoa->Values().Add(valor);
  dbrgTipoPessoa->SetColumns(2);
  dbrgTipoPessoa->SetDataSource(DsqryCooperado);
  dbrgTipoPessoa->SetDataField("TIPO_PESSOA");
  dbrgTipoPessoa->SetBounds(320, 308, 290, 76);
}

// Fills in what the user can't enter on this form (the keys, the member code and TIPO_CARRETO have
// no control) and gives the editable fields a starting value.
void TF_Entidade2_Cooperado::QryCooperadoAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("TIPO_CARRETO")->SetAsString("C");
  DataSet->FieldByName("FORNECEDOR_NAO_COOPERADO")->SetAsInteger(0);
  DataSet->FieldByName("ID_COOPERADO")->SetAsFloat(ProximoSequencial("QUELM_COOP.SQ_COOPERADO"));
  // Links the row to the entity open in the detail form; the form's query selects by this column,
  // so without it the saved row would not be found again.
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  DataSet->FieldByName("CODIGO_COOPERADO")->SetValue(CampoEntidade("CODIGO_ENTIDADE"));
  // C is the cheque option, at position 1, so a new row starts with the bank controls hidden once
  // the rule has run.
  DataSet->FieldByName("FORMA_PAGAMENTO")->SetAsString("C");
  // Only an entity type of exactly "J" gives J; any other value, null included, gives F.
  DataSet->FieldByName("TIPO_PESSOA")->SetAsString(rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE")) == "J" ? "J" : "F");
}

// Resolves the typed account number to its key and refuses an account that has children. The check
// comes before the assignment, so a refused post leaves the previous key in place.
void TF_Entidade2_Cooperado::QryCooperadoBeforePost(db::TDataSet* DataSet) {
  const std::string digitado = rtl::Trim(DataSet->FieldByName("NUMERO_CONTA")->AsString());
  // A blank number is looked up as account "0". If such an account exists its key is stored; if
  // not, the query is empty and the key is cleared below.
  const std::string numero = digitado.empty() ? "0" : digitado;
  db::TQuery conta;
  conta.SetDatabaseName("Data_Base");
  conta.SetSQL({"SELECT /*PRG # 4369*/ CODIGO_CONTA_CONTABIL,",
                "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
                "  FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :NUMERO_CONTA"});
  conta.ParamByName("NUMERO_CONTA")->SetAsString(numero);
  conta.Open();
  if (!conta.IsEmpty() && conta.FieldByName("POSSUI_FILHOS")->AsFloat() > 0) {
    ui::MessageDlg("A conta contábil não é do último nível !", ui::TMsgDlgType::mtError, ui::mbOK);
    // Abort raises a silent exception: the post stops, the row stays in edit, and the user sees
    // only the message above.
    rtl::Abort();
  }
  if (!conta.IsEmpty())
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta.FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  else
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->Clear();
}

void TF_Entidade2_Cooperado::AdrockDBRadioGroup1Click(rtl::TObject*) {
  // ItemIndex is -1 when the field matches no listed value; that counts as a choice without a
  // bank. For example, D gives 2, so the controls are hidden and the columns cleared.
  const int escolha = AdrockDBRadioGroup1->ItemIndex();
  const bool banco = escolha == 0 || escolha == 3;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblBanco, dbeBanco, b_banco, dbtNomeBanco, lblAgencia,
                                                              dbeAgencia, lblCodigoAgencia, dbeCodigoAgencia,
                                                              lblContaCorrente, dbeContaCorrente})
    c->SetVisible(banco);
  // The edit check is needed because fields can't be changed while the row is only being browsed;
  // then the controls are hidden and the data is left alone.
  if (!banco && papel_->Editando())
    for (const char* coluna : kColunasBanco) QryCooperado->FieldByName(coluna)->Clear();
}

void TF_Entidade2_Cooperado::b_bancoClick(rtl::TObject*) {
  // A speed button takes no focus, so focus is moved by hand: the control being edited is left
  // first and its exit handling runs before the search opens.
  if (dbeBanco->CanFocus()) dbeBanco->SetFocus();
  if (F_PesquisaGlobal2 == nullptr) return;
  const rtl::Variant escolhido = F_PesquisaGlobal2->Open(
      "SELECT /*PRG # 4369*/ CODIGO_BANCO \"Código\", NOME \"Nome\" FROM QUELM_FIN.BANCO ORDER BY NOME", 1, 2, 1,
      pgWordSearch);
  // Nothing was picked, so the row is not put into edit and keeps its bank.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  // Has to come before both the assignment and dbeBancoExit, which returns at once unless the row
  // is being edited.
  if (!papel_->Editando()) QryCooperado->Edit();
  QryCooperado->FieldByName("CODIGO_BANCO")->SetValue(escolhido);
  dbeBancoExit(nullptr);
}

// Refreshes the bank name beside the code. NOME_BANCO is a joined column absent from the update
// statements, so this changes only the display.
void TF_Entidade2_Cooperado::dbeBancoExit(rtl::TObject*) {
  if (!papel_->Editando()) return;
  QryCooperado->FieldByName("NOME_BANCO")
      ->SetValue(PegaCampo("QUELM_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                           QryCooperado->FieldByName("CODIGO_BANCO")->Value()));
}

void TF_Entidade2_Cooperado::b_contaClick(rtl::TObject*) {
  if (dbeConta->CanFocus()) dbeConta->SetFocus();
  if (F_PesquisaGlobal2 == nullptr) return;
  // Offers only accounts without children, the same condition QryCooperadoBeforePost enforces for
  // typed numbers. The two must change together, or the list would offer accounts that the post
  // refuses.
  const rtl::Variant escolhido = F_PesquisaGlobal2->Open(
      "SELECT /*PRG # 4369*/ CONTA \"Código\", DESCRICAO \"Descrição\", CLASSIFICACAO \"Classificação\""
      "  FROM QUELM_FIS.CONTA_CONTABIL"
      " WHERE QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) = 0 ORDER BY CONTA",
      1, 2, 1, pgWordSearch);
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  if (!papel_->Editando()) QryCooperado->Edit();
  // Puts the account number, not the key, in the row; the key follows at post time.
  QryCooperado->FieldByName("NUMERO_CONTA")->SetAsString(rtl::VarToStr(escolhido));
  dbeContaExit(nullptr);
}

// Looks the description up by account number, since the key is not resolved until the post. An
// account with children is not refused here but in QryCooperadoBeforePost.
void TF_Entidade2_Cooperado::dbeContaExit(rtl::TObject*) {
  if (!papel_->Editando()) return;
  QryCooperado->FieldByName("DESCRICAO_CONTA_CONTABIL")
      ->SetValue(PegaCampo("QUELM_FIS.CONTA_CONTABIL", "DESCRICAO", "CONTA", "",
                           QryCooperado->FieldByName("NUMERO_CONTA")->Value()));
}
