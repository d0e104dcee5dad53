/*
 * Builds four detail forms for a supplier in code: bank accounts, warehouse, occurrence and
 * account per entry category. The first three bind their controls to data sources of the open
 * supplier form, so that form must exist before they are constructed. The fourth has its own query
 * with cached updates, is loaded through PreparaDetalhe and writes its row in GravaDados. A lookup
 * button stores the chosen code in the field and then runs the edit's exit handler, so a picked
 * code and a typed one fill the dependent fields by the same path.
 */
#include "registry/roles/U_Entidade2_Fornecedor_Editores.h"

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/registers/U_Unidade_Medida.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

// The constructors below do not set these pointers. The destroy handlers reset them, and only if
// they still point to the form being destroyed.
TF_Entidade2_Fornecedor_ContasBancarias* F_Entidade2_Fornecedor_ContasBancarias = nullptr;
TF_Entidade2_FornecedorArmazemDetalhe* F_Entidade2_FornecedorArmazemDetalhe = nullptr;
TF_Entidade2_Fornecedor_Ocorrencia* F_Entidade2_Fornecedor_Ocorrencia = nullptr;
TF_Entidade2_Fornecedor_Conta_Categoria* F_Entidade2_Fornecedor_Conta_Categoria = nullptr;

using namespace registry::fornecedor;

namespace {

// Field values can be written only in edit or insert state, so the handlers test this before they
// touch a row. The pointer is dereferenced at once, which is why callers with a MainTable check it
// for null first.
bool Editando(const db::TQuery* q) { return q->State() == db::dsEdit || q->State() == db::dsInsert; }

// Throws instead of returning null. The constructors call it before they create a control, so a
// detail form opened without the supplier form fails at once with a readable message.
TF_Entidade2_Fornecedor& Fornecedor() {
  if (F_Entidade2_Fornecedor == nullptr) throw rtl::Exception("O cadastro de fornecedores não está aberto.");
  return *F_Entidade2_Fornecedor;
}

// Places a label with its data-bound edit below it. The top argument is the label's: with top 4
// the label takes 4 to 17 and the edit starts at 20. The label's component name comes from the
// edit's name, so that name must be unique in the form.
ui::TDBEdit* Campo(ui::TForm* f, ui::TWinControl* pai, const char* nome, db::TDataSource* fonte, const char* campo,
                   const char* caption, int left, int top, int width) {
  framework::Rotulo(f, pai, std::string("Label_") + nome, caption)->SetBounds(left, top, width, 13);
  ui::TDBEdit* e = framework::EditCampo(f, pai, nome, fonte, campo);
  e->SetBounds(left, top + 16, width, 21);
  return e;
}

// Puts a lookup button to the right of an edit. The position is read from the edit, so the edit
// must have its final bounds first: for left 8, width 80 and top 20 the button lands at left 90,
// top 19. The caller still has to set OnClick.
ui::TSpeedButton* Lupa(ui::TForm* f, ui::TWinControl* pai, const char* nome, ui::TDBEdit* edit) {
  ui::TSpeedButton* b = framework::Botao(f, pai, nome, "...");
  b->SetBounds(edit->Left() + edit->Width() + 2, edit->Top() - 1, 23, 22);
  edit->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    // F3 in the edit does the same as a click. Testing Enabled here means that disabling the
    // button also switches off the key.
    if (Key == ui::VK_F3 && b->Enabled()) b->Click();
  };
  return b;
}

// The pairs give the caption shown and the value stored in the field, in the same order, so an
// item's index is its place in the list. setarMascara relies on that order. There are as many
// columns as items, which keeps the choices on one row.
ui::TDBRadioGroup* Radio(ui::TForm* f, ui::TWinControl* pai, const char* nome, const char* caption,
                         db::TDataSource* fonte, const char* campo,
                         std::vector<std::pair<const char*, const char*>> itens, int left, int top) {
  auto* r = ui::New<ui::TDBRadioGroup>(f, nome, pai);
  r->SetCaption(caption);
  for (const auto& [item, valor] : itens) {
    r->Items().Add(item);
    r->Values().Add(valor);
  }
  r->SetColumns(static_cast<int>(itens.size()));
  r->SetDataSource(fonte);
  r->SetDataField(campo);
  r->SetBounds(left, top, 260, 40);
  return r;
}

}  // namespace

// ---- Bank accounts -----------------------------------------------------------------------------

TF_Entidade2_Fornecedor_ContasBancarias::TF_Entidade2_Fornecedor_ContasBancarias(rtl::TComponent* AOwner)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Fornecedor_ContasBancarias");
  SetCaption("Contas Bancárias");
  SetBounds(0, 0, 520, 360);
  db::TDataSource* fonte = Fornecedor().DsContaCorrenteEntidade;
  // One row with one column: the parameter decides whether the company or the personal document
  // mask comes back. setarMascara fills it and opens the query.
  Q_Aux = framework::Consulta(
      this, "Q_Aux",
      {"SELECT CASE WHEN :TIPO_ENTIDADE = 'J' THEN MASCARA_CNPJ ELSE MASCARA_CPF END MASCARA FROM QUELM.CONFIG_QUELM"});
  chkTerceiro =
      framework::CaixaCampo(this, this, "chkTerceiro", "Terceiro(Favorecido)", fonte, "BENEFICIARIO_TERCEIRO");
  chkTerceiro->SetBounds(8, 36, 200, 17);
  chkTerceiro->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor_ContasBancarias::chkTerceiroClick);
  pnlFavorecido = ui::New<ui::TPanel>(this, "pnlFavorecido", this);
  pnlFavorecido->SetBounds(0, 56, 520, 130);
  edtFavorecido = Campo(this, pnlFavorecido, "edtFavorecido", fonte, "CODIGO_FORNECEDOR", "Favorecido", 8, 4, 80);
  edtFavorecido->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_ContasBancarias::edtFavorecidoExit);
  btnFavorecido = Lupa(this, pnlFavorecido, "btnFavorecido", edtFavorecido);
  // The search offers active suppliers only, the same condition edtFavorecidoExit applies to a
  // typed code.
  btnFavorecido->OnClick = [this](rtl::TObject*) {
    if (edtFavorecido->CanFocus()) edtFavorecido->SetFocus();
    if (F_PesquisaGlobal5 == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT F.CODIGO_FORNECEDOR \"Código\", F.RAZAO_SOCIAL \"Razão Social\" FROM QUELM_MAT.FORNECEDOR F"
        " WHERE F.SITUACAO = 'A' ORDER BY F.CODIGO_FORNECEDOR",
        1, 2, 1, pgWordSearch, "");
    if (!framework::Escolhido(v)) return;
    MainTable->FieldByName("CODIGO_FORNECEDOR")->SetValue(v);
    // Setting the field from code does not fire the edit's exit event, so the handler is called
    // directly to copy the supplier's name, document and bank data.
    edtFavorecidoExit(nullptr);
  };
  DBEdit6 = Campo(this, pnlFavorecido, "DBEdit6", fonte, "NOME", "Razão", 120, 4, 380);
  rdgTipo = Radio(this, pnlFavorecido, "rdgTipo", "Tipo Favorecido", fonte, "TIPO_PESSOA_FAVORECIDO",
                  {{"Pessoa Jurídica", "J"}, {"Pessoa Física", "F"}}, 8, 48);
  // The document's label and mask depend on the person type, so they are renewed when the choice
  // changes.
  rdgTipo->OnClick = [this](rtl::TObject*) { setarMascara(); };
  // Created apart from its edit, without Campo, because setarMascara changes its caption between
  // CNPJ and CPF.
  Label9 = framework::Rotulo(this, pnlFavorecido, "Label9", "CNPJ");
  Label9->SetBounds(280, 48, 60, 13);
  edtCnpjCpf = framework::EditCampo(this, pnlFavorecido, "edtCnpjCpf", fonte, "CNPJ_CPF_FAVORECIDO");
  edtCnpjCpf->SetBounds(280, 64, 160, 21);
  auto* conta = ui::New<ui::TPanel>(this, "Panel1", this);
  conta->SetBounds(0, 190, 520, 160);
  DBEdit1 = Campo(this, conta, "DBEdit1", fonte, "CODIGO_BANCO", "Banco", 8, 4, 60);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_ContasBancarias::DBEdit1Exit);
  b_pesquisaBanco = Lupa(this, conta, "b_pesquisaBanco", DBEdit1);
  b_pesquisaBanco->OnClick = [this](rtl::TObject*) {
    if (DBEdit1->CanFocus()) DBEdit1->SetFocus();
    if (F_PesquisaGlobal5 == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal5->Open(
        "SELECT B.CODIGO_BANCO \"Código\", B.NOME \"Descrição\" FROM QUELM_FIN.BANCO B ORDER BY B.CODIGO_BANCO", 1, 2,
        1, pgWordSearch, "");
    if (!framework::Escolhido(v)) return;
    MainTable->FieldByName("CODIGO_BANCO")->SetValue(v);
    // Fetches the bank's name for the code just chosen, as leaving the edit would do.
    DBEdit1Exit(nullptr);
  };
  auto* nomeBanco = ui::New<ui::TDBText>(this, "DBText_NomeBanco", conta);
  nomeBanco->SetDataSource(fonte);
  nomeBanco->SetDataField("NOME_BANCO");
  nomeBanco->SetBounds(100, 22, 300, 17);
  DBEdit2 = Campo(this, conta, "DBEdit2", fonte, "AGENCIA", "Agência", 8, 48, 70);
  DBEdit3 = Campo(this, conta, "DBEdit3", fonte, "DIGITO_AGENCIA", "Dígito", 84, 48, 40);
  DBEdit4 = Campo(this, conta, "DBEdit4", fonte, "CONTA", "Conta", 130, 48, 110);
  DBEdit5 = Campo(this, conta, "DBEdit5", fonte, "DIGITO_CONTA", "Dígito", 246, 48, 40);
  rdgTipoFavorecido = Radio(this, conta, "rdgTipoFavorecido", "Tipo", fonte, "TIPO_CONTA",
                            {{"Conta Corrente", "1"}, {"Conta Poupança", "2"}}, 8, 92);
  rdgAtiva = Radio(this, conta, "rdgAtiva", "Ativa", fonte, "ATIVA", {{"Sim", "1"}, {"Não", "0"}}, 276, 92);
  // Keeps the handler already installed and runs it first. The mask and the enabled controls
  // otherwise change only on clicks, so they must be matched to the current row here. In edit or
  // insert state with the box unticked, this call also clears the favoured supplier's fields.
  rtl::TNotifyEvent baseShow = OnShow;
  OnShow = [this, baseShow](rtl::TObject* s) {
    if (baseShow) baseShow(s);
    setarMascara();
    chkTerceiroClick(nullptr);
  };
  // The comparison keeps a pointer that already refers to another instance from being wiped when
  // this one is destroyed.
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_ContasBancarias == this) F_Entidade2_Fornecedor_ContasBancarias = nullptr;
  };
}

// Index 0 means a company: the label becomes CNPJ and the query gets "J". Index 1 gives CPF and
// "F". With no item selected the index is negative and the label and mask stay as they are.
void TF_Entidade2_Fornecedor_ContasBancarias::setarMascara() {
  const int i = rdgTipo->ItemIndex();
  if (i < 0 || MainTable == nullptr) return;
  Label9->SetCaption(i == 0 ? "CNPJ" : "CPF");
  // The query may still be open with the mask of the previous type. It has to be closed and opened
  // again for the new parameter to take effect.
  Q_Aux->Close();
  Q_Aux->ParamByName("TIPO_ENTIDADE")->SetAsString(i == 0 ? "J" : "F");
  Q_Aux->Open();
  MainTable->FieldByName("CNPJ_CPF_FAVORECIDO")->EditMask = Q_Aux->FieldByName("MASCARA")->AsString();
}

// Switches between two ways to fill the favoured party. Ticked, the supplier code is open and
// name, document and person type are locked, because they are copied from that supplier. Unticked,
// the code and its button are locked and those three are typed by hand.
void TF_Entidade2_Fornecedor_ContasBancarias::chkTerceiroClick(rtl::TObject*) {
  const bool terceiro = chkTerceiro->Checked();
  // Drops the link to the supplier but leaves the name, document and person type, which then
  // become editable. Outside edit or insert state the fields are not touched and only the controls
  // change.
  if (!terceiro && MainTable != nullptr && Editando(MainTable))
    for (const char* c : {"ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO", "CODIGO_FORNECEDOR"})
      MainTable->FieldByName(c)->Clear();
  DBEdit6->SetReadOnly(terceiro);
  edtCnpjCpf->SetReadOnly(terceiro);
  DBEdit6->SetColor(terceiro ? ui::clBtnFace : ui::clWindow);
  edtCnpjCpf->SetColor(terceiro ? ui::clBtnFace : ui::clWindow);
  rdgTipo->SetEnabled(!terceiro);
  edtFavorecido->SetEnabled(terceiro);
  btnFavorecido->SetEnabled(terceiro);
}

// Turns the supplier code into the rest of the row. A blank code clears the link, an unknown or
// inactive one clears the link and the bank data and stops with a warning, and a valid one
// overwrites name, document, person type and bank data with the supplier's.
void TF_Entidade2_Fornecedor_ContasBancarias::edtFavorecidoExit(rtl::TObject*) {
  if (MainTable == nullptr || !Editando(MainTable)) return;
  db::TField* codigo = MainTable->FieldByName("CODIGO_FORNECEDOR");
  // A code of 0 counts as none, the same as null. The bank data already typed is kept in this
  // case.
  if (codigo->IsNull() || codigo->AsFloat() == 0) {
    for (const char* c : {"CODIGO_FORNECEDOR", "ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO"})
      MainTable->FieldByName(c)->Clear();
    return;
  }
  std::unique_ptr<db::TParams> r =
      PegaRegistro("QUELM_MAT.FORNECEDOR",
                   "ID_ENTIDADE, RAZAO_SOCIAL, CGC, TIPO_PESSOA, CODIGO_BANCO, CODIGO_AGENCIA, DIGITO_AGENCIA, "
                   "CONTA_CORRENTE_FORNECEDOR, DIGITO_CONTA_CORRENTE",
                   "CODIGO_FORNECEDOR", "SITUACAO = 'A'", codigo->Value());
  if (r == nullptr) {
    for (const char* c : {"CODIGO_FORNECEDOR", "ID_ENTIDADE_FAVORECIDO", "RAZAO_FAVORECIDO", "TIPO_PESSOA_FAVORECIDO",
                          "CODIGO_BANCO", "AGENCIA", "CONTA", "DIGITO_AGENCIA", "DIGITO_CONTA"})
      MainTable->FieldByName(c)->Clear();
    ui::MessageDlg("Favorecido inválido, ou não ativo no Sistema!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Raises a silent exception after the message, so nothing below runs with a null record.
    rtl::Abort();
  }
  // Reads a column of the supplier's record as text. The names on the right of the copies below
  // are the supplier's columns and differ from those of the account row, for example
  // CODIGO_AGENCIA goes to AGENCIA.
  auto valor = [&](const char* p) { return r->ParamByName(p)->AsString(); };
  MainTable->FieldByName("ID_ENTIDADE_FAVORECIDO")->SetValue(r->ParamByName("ID_ENTIDADE")->Value());
  MainTable->FieldByName("RAZAO_FAVORECIDO")->SetAsString(valor("RAZAO_SOCIAL"));
  MainTable->FieldByName("NOME")->SetAsString(valor("RAZAO_SOCIAL"));
  MainTable->FieldByName("CNPJ_CPF_FAVORECIDO")->SetAsString(valor("CGC"));
  MainTable->FieldByName("TIPO_PESSOA_FAVORECIDO")->SetAsString(valor("TIPO_PESSOA"));
  MainTable->FieldByName("CODIGO_BANCO")->SetAsString(valor("CODIGO_BANCO"));
  MainTable->FieldByName("AGENCIA")->SetAsString(valor("CODIGO_AGENCIA"));
  MainTable->FieldByName("CONTA")->SetAsString(valor("CONTA_CORRENTE_FORNECEDOR"));
  MainTable->FieldByName("DIGITO_AGENCIA")->SetAsString(valor("DIGITO_AGENCIA"));
  MainTable->FieldByName("DIGITO_CONTA")->SetAsString(valor("DIGITO_CONTA_CORRENTE"));
  // The bank code was just written by code, so its exit event does not fire. This call brings the
  // bank's name in line with it.
  DBEdit1Exit(nullptr);
}

// Shows the bank's name beside its code. It needs a row in edit or insert state with a bank code,
// because it writes the name into a field of that row.
void TF_Entidade2_Fornecedor_ContasBancarias::DBEdit1Exit(rtl::TObject*) {
  if (MainTable == nullptr || !Editando(MainTable) || MainTable->FieldByName("CODIGO_BANCO")->IsNull()) return;
  const rtl::Variant nome =
      PegaCampo("quelm_fin.banco", "nome", "codigo_banco", "", MainTable->FieldByName("CODIGO_BANCO")->Value());
  if (framework::Escolhido(nome)) MainTable->FieldByName("NOME_BANCO")->SetValue(nome);
}

// ---- Warehouse ---------------------------------------------------------------------------------

TF_Entidade2_FornecedorArmazemDetalhe::TF_Entidade2_FornecedorArmazemDetalhe(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_FornecedorArmazemDetalhe");
  SetCaption("Armazém Detalhe");
  SetBounds(0, 0, 520, 460);
  db::TDataSource* fonte = Fornecedor().dsArmazem;
  dbdtCODIGO_FORNECEDOR =
      Campo(this, this, "dbdtCODIGO_FORNECEDOR", fonte, "CODIGO_FORNECEDOR", "Código Fornecedor", 8, 36, 80);
  // The supplier is shown but cannot be changed here: both the edit and the button beside it are
  // disabled.
  dbdtCODIGO_FORNECEDOR->SetEnabled(false);
  framework::Botao(this, this, "bFornecedor", "...")->SetEnabled(false);
  auto* razao = ui::New<ui::TDBText>(this, "DBText_RazaoSocial", this);
  razao->SetDataSource(fonte);
  razao->SetDataField("RAZAO_SOCIAL");
  razao->SetBounds(120, 54, 380, 17);
  // Returns the edit it was given, so it can wrap Campo inside the assignments below.
  auto maiusculas = [](ui::TDBEdit* e) {
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    return e;
  };
  dbdtNOME = maiusculas(Campo(this, this, "dbdtNOME", fonte, "NOME", "Nome Armazém", 8, 80, 300));
  dbdtENDERECO = maiusculas(Campo(this, this, "dbdtENDERECO", fonte, "ENDERECO", "Endereço", 8, 124, 300));
  dbdtBairro = maiusculas(Campo(this, this, "dbdtBairro", fonte, "BAIRRO", "Bairro", 320, 124, 180));
  dbdtCEP = Campo(this, this, "dbdtCEP", fonte, "CEP", "CEP", 8, 168, 90);
  dbdtCEP->OnExit = ui::Bind(this, &TF_Entidade2_FornecedorArmazemDetalhe::dbdtCEPExit);
  bCEP = Lupa(this, this, "bCEP", dbdtCEP);
  bCEP->OnClick = [this](rtl::TObject*) {
    if (dbdtCEP->CanFocus()) dbdtCEP->SetFocus();
    if (F_PesquisaGlobal2 == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\", C.UF \"Estado\""
        " FROM QUELM_FIN.CEP CEP, QUELM_FIN.CIDADE C WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
        1, 3, 1, pgWordSearch);
    if (!framework::Escolhido(v)) return;
    MainTable->FieldByName("CEP")->SetAsString(rtl::VarToStr(v));
    // Runs the same lookup as leaving the edit, so the chosen CEP also brings its street, city and
    // state.
    dbdtCEPExit(nullptr);
  };
  bCadRegiao = framework::Botao(this, this, "bCadRegiao", "+", "Cadastrar Cep");
  // Placed just after the lookup button: the edit ends at 98, Lupa puts its button from 100 to 123
  // with top 183, and this one starts at 128 on the same line. Moving the edit means moving these
  // numbers too.
  bCadRegiao->SetBounds(128, 183, 23, 22);
  bCadRegiao->OnClick = ui::Bind(this, &TF_Entidade2_FornecedorArmazemDetalhe::bCadRegiaoClick);
  // City and state are display only. Their values come from the CEP lookup in dbdtCEPExit.
  for (const auto& [nome, campo, left] : std::vector<std::tuple<const char*, const char*, int>>{
           {"DBText_Cidade", "CIDADE", 160}, {"DBText_UF", "ESTADO", 400}}) {
    auto* t = ui::New<ui::TDBText>(this, nome, this);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    t->SetBounds(left, 186, 200, 17);
  }
  dbdtFone = Campo(this, this, "dbdtFone", fonte, "FONE", "Fone", 8, 212, 120);
  dbdtUnidade = maiusculas(Campo(this, this, "dbdtUnidade", fonte, "UNIDADE_MEDIDA", "Unidade Medida", 8, 256, 80));
  dbdtUnidade->OnExit = ui::Bind(this, &TF_Entidade2_FornecedorArmazemDetalhe::dbdtUnidadeExit);
  bUnidade = Lupa(this, this, "bUnidade", dbdtUnidade);
  bUnidade->OnClick = [this](rtl::TObject*) {
    if (dbdtUnidade->CanFocus()) dbdtUnidade->SetFocus();
    if (F_PesquisaGlobal == nullptr) return;
    // The search form is shared and keeps what its last user set, so the SQL, result column and
    // search mode are all assigned before it is opened. The query is closed first because its SQL
    // is about to be replaced.
    F_PesquisaGlobal->Query->Close();
    F_PesquisaGlobal->Query->SetSQL(
        {"SELECT Descricao \"Descrição\", Codigo_Unidade_Medida \"Código\" FROM QUELM_Mat.Unidade_Medida"});
    // Columns count from 1: the description is first and the code, which goes into UNIDADE_MEDIDA,
    // is second. Reordering the SELECT would store the description instead.
    F_PesquisaGlobal->ResultField = 2;
    F_PesquisaGlobal->WordSearch = false;
    const rtl::Variant v = F_PesquisaGlobal->Open();
    if (!framework::Escolhido(v)) return;
    MainTable->FieldByName("UNIDADE_MEDIDA")->SetAsString(rtl::VarToStr(v));
    dbdtUnidadeExit(nullptr);
  };
  bCadUnidade = framework::Botao(this, this, "bCadUnidade", "+");
  // Follows the lookup button, which runs from 90 to 113 with top 271 for an edit at left 8, width
  // 80 and top 272.
  bCadUnidade->SetBounds(116, 271, 23, 22);
  bCadUnidade->OnClick = ui::Bind(this, &TF_Entidade2_FornecedorArmazemDetalhe::bCadUnidadeClick);
  framework::Rotulo(this, this, "Label_Capacidade", "Capacidade de Armazenamento")->SetBounds(160, 256, 200, 13);
  dbdtCapacidade = framework::EditCampo(this, this, "dbdtCapacidade", fonte, "CAPACIDADE_ARMAZENAMENTO");
  dbdtCapacidade->SetBounds(160, 272, 120, 21);
  framework::Rotulo(this, this, "Label_Observacao", "Observação")->SetBounds(8, 300, 100, 13);
  dbmmOBSERVACAO = ui::New<ui::TDBMemo>(this, "dbmmOBSERVACAO", this);
  dbmmOBSERVACAO->SetDataSource(fonte);
  dbmmOBSERVACAO->SetDataField("OBSERVACAO");
  dbmmOBSERVACAO->SetMaxLength(1000);
  dbmmOBSERVACAO->SetBounds(8, 316, 490, 100);
  // The supplier code above is disabled, so the name is the first edit the user can type in.
  FirstTabField = dbdtNOME;
  rtl::TNotifyEvent baseShow = OnShow;
  // RAZAO_SOCIAL is looked up from the row's supplier code, so that code must already be in the
  // row. It is skipped outside edit or insert state because it writes a field.
  OnShow = [this, baseShow](rtl::TObject* s) {
    if (baseShow) baseShow(s);
    if (MainTable != nullptr && Editando(MainTable))
      MainTable->FieldByName("RAZAO_SOCIAL")
          ->SetAsString(rtl::VarToStr(PegaCampo("quelm_mat.fornecedor", "razao_social", "codigo_fornecedor", "",
                                                MainTable->FieldByName("CODIGO_FORNECEDOR")->Value())));
  };
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_FornecedorArmazemDetalhe == this) F_Entidade2_FornecedorArmazemDetalhe = nullptr;
  };
}

// Fills city, street and state from the CEP table. In edit or insert state ENDERECO is replaced
// whenever this runs, so a house number or other text added there is lost if the user passes
// through the CEP again. BAIRRO is not touched.
void TF_Entidade2_FornecedorArmazemDetalhe::dbdtCEPExit(rtl::TObject*) {
  if (MainTable == nullptr || !Editando(MainTable)) return;
  auto cep = framework::ConsultaCurta(
      {"select cp.cep, cp.logradouro, cp.codigo_cidade, c.descricao, c.uf from quelm_fin.cep cp, quelm_fin.cidade c",
       " where cp.codigo_cidade = c.id_cidade and cp.cep = :cep"});
  cep->ParamByName("cep")->SetAsString(MainTable->FieldByName("CEP")->AsString());
  cep->Open();
  // An unknown CEP gives no message and does not hold the user in the field. The three derived
  // fields are emptied so they cannot describe a previous CEP, and the street can still be typed.
  if (cep->IsEmpty()) {
    for (const char* c : {"CIDADE", "ENDERECO", "ESTADO"}) MainTable->FieldByName(c)->Clear();
    return;
  }
  MainTable->FieldByName("CIDADE")->SetValue(cep->FieldByName("descricao")->Value());
  MainTable->FieldByName("ENDERECO")->SetValue(cep->FieldByName("logradouro")->Value());
  MainTable->FieldByName("ESTADO")->SetValue(cep->FieldByName("uf")->Value());
}

// Looks the code up by itself and writes back the answer, so the field ends with what the unit
// table returned and not with what was typed. A blank code is left alone.
void TF_Entidade2_FornecedorArmazemDetalhe::dbdtUnidadeExit(rtl::TObject*) {
  if (MainTable == nullptr || !Editando(MainTable)) return;
  db::TField* unidade = MainTable->FieldByName("UNIDADE_MEDIDA");
  if (unidade->AsString().empty()) return;
  unidade->SetAsString(rtl::VarToStr(PegaCampo("quelm_mat.unidade_medida", "codigo_unidade_medida",
                                               "codigo_unidade_medida", "", unidade->AsString())));
}

void TF_Entidade2_FornecedorArmazemDetalhe::bCadUnidadeClick(rtl::TObject*) {
  // Focus goes to the unit edit first, so the user is back there to enter the new code when the
  // register closes.
  if (dbdtUnidade->CanFocus()) dbdtUnidade->SetFocus();
  AbreUnidadeMedida(ui::Application);
}

// ShowModal returns only once the form is closed, so the pointer can then destroy it. Nothing is
// read back: a CEP registered there must still be entered in this form.
void TF_Entidade2_FornecedorArmazemDetalhe::bCadRegiaoClick(rtl::TObject*) {
  std::unique_ptr<TF_CEP> cep(ui::Create<TF_CEP>(this));
  cep->ShowModal();
}

// ---- Occurrence --------------------------------------------------------------------------------

TF_Entidade2_Fornecedor_Ocorrencia::TF_Entidade2_Fornecedor_Ocorrencia(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Fornecedor_Ocorrencia");
  SetCaption("Fornecedor Ocorrência");
  SetBounds(0, 0, 520, 360);
  db::TDataSource* fonte = Fornecedor().dsOcorrencia;
  // Five columns, 100 apart and 90 wide, start at 8, 108, 208, 308 and 408. The last ends at 498,
  // inside the width of 520, so a sixth would not fit.
  int left = 8;
  for (const auto& [caption, campo] :
       std::vector<std::pair<const char*, const char*>>{{"Número", "ID_OCORRENCIA_FORNECEDOR"},
                                                        {"Criação", "USUARIO"},
                                                        {"Data", "DATA_CRIACAO"},
                                                        {"Baixado", "USUARIO_LEITURA"},
                                                        {"Data", "DATA_LEITURA"}}) {
    // Component names are built from the field and not from the caption, because two of the
    // captions are both "Data".
    framework::Rotulo(this, this, std::string("Label_") + campo, caption)->SetBounds(left, 36, 90, 13);
    auto* t = ui::New<ui::TDBText>(this, std::string("DBText_") + campo, this);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    t->SetBounds(left, 52, 90, 17);
    left += 100;
  }
  DBMemo1 = ui::New<ui::TDBMemo>(this, "DBMemo1", this);
  DBMemo1->SetDataSource(fonte);
  DBMemo1->SetDataField("HISTORICO");
  DBMemo1->SetBounds(8, 76, 500, 250);
  FirstTabField = DBMemo1;
  rtl::TNotifyEvent baseShow = OnShow;
  OnShow = [this, baseShow](rtl::TObject* s) {
    // Undoes what an earlier showing for a read occurrence may have left. It comes before the base
    // handler, so that one runs with the memo enabled, and the test for a reader comes last so
    // nothing switches the memo on again.
    DBMemo1->SetEnabled(true);
    if (baseShow) baseShow(s);
    // An occurrence set as read can be seen, not changed.
    if (MainTable != nullptr && !MainTable->FieldByName("USUARIO_LEITURA")->AsString().empty())
      DBMemo1->SetEnabled(false);
  };
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_Ocorrencia == this) F_Entidade2_Fornecedor_Ocorrencia = nullptr;
  };
}

// ---- Account per entry category ----------------------------------------------------------------

TF_Entidade2_Fornecedor_Conta_Categoria::TF_Entidade2_Fornecedor_Conta_Categoria(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Fornecedor_Conta_Categoria");
  SetCaption("Conta Categoria");
  SetBounds(0, 0, 480, 260);
  // Loads one row, by supplier and sequence. The outer joins (+) keep a row that has no history or
  // no company. Category and account are inner joins, so a row without either would not be
  // returned.
  qryContaCategoria = framework::Consulta(
      this, "qryContaCategoria",
      {"SELECT /*PRG # 4372*/ CG.*, CN.DESCRICAO DESCRICAO_CATEGORIA_ENTRADA, C.CONTA NUMERO_CONTA,",
       "       C.DESCRICAO DESCRICAO_CONTA, H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO,",
       "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA",
       "  FROM QUELM_MAT.CONTA_CATEGORIA CG, QUELM_MAT.CATEGORIA_NOTA_ENTRADA CN, QUELM_FIS.CONTA_CONTABIL C,",
       "       QUELM_FIS.HISTORICO H, QUELM_FIS.EMPRESA E",
       " WHERE CG.codigo_fornecedor = :codigo_fornecedor AND CG.sequencial_conta_categoria = "
       ":sequencial_conta_categoria",
       "   AND CN.SEQUENCIAL_CATEGORIA_ENTRADA = CG.SEQUENCIAL_CATEGORIA_ENTRADA",
       "   AND C.CODIGO_CONTA_CONTABIL = CG.CODIGO_CONTA_CONTABIL AND H.ID_HISTORICO (+) = CG.ID_HISTORICO",
       "   AND E.CODIGO_EMPRESA (+) = CG.CODIGO_EMPRESA"});
  // Changes stay in memory until GravaDados applies them. The query joins several tables, so the
  // update object supplies the statements to run, and these write columns of CONTA_CATEGORIA only.
  qryContaCategoria->SetCachedUpdates(true);
  // Parameters with the OLD_ prefix take the value the field had when it was read, so the row is
  // found by its stored key.
  usqlContaCategoria = framework::Atualizacao(
      this, "usqlContaCategoria",
      {"UPDATE /*PRG # 4372*/ QUELM_MAT.CONTA_CATEGORIA SET SEQUENCIAL_CATEGORIA_ENTRADA = "
       ":SEQUENCIAL_CATEGORIA_ENTRADA,",
       "       CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL = :CODIGO_CONTA_CONTABIL,",
       "       ID_HISTORICO = :ID_HISTORICO, CODIGO_EMPRESA = :CODIGO_EMPRESA",
       " WHERE SEQUENCIAL_CONTA_CATEGORIA = :OLD_SEQUENCIAL_CONTA_CATEGORIA"},
      {"INSERT /*PRG # 4372*/ INTO QUELM_MAT.CONTA_CATEGORIA (SEQUENCIAL_CONTA_CATEGORIA, "
       "SEQUENCIAL_CATEGORIA_ENTRADA,",
       "       CODIGO_FORNECEDOR, CODIGO_CONTA_CONTABIL, ID_HISTORICO, CODIGO_EMPRESA)",
       "VALUES (:SEQUENCIAL_CONTA_CATEGORIA, :SEQUENCIAL_CATEGORIA_ENTRADA, :CODIGO_FORNECEDOR, "
       ":CODIGO_CONTA_CONTABIL,",
       "        :ID_HISTORICO, :CODIGO_EMPRESA)"},
      {"DELETE /*PRG # 4372*/ FROM QUELM_MAT.CONTA_CATEGORIA WHERE SEQUENCIAL_CONTA_CATEGORIA = "
       ":OLD_SEQUENCIAL_CONTA_CATEGORIA"});
  qryContaCategoria->SetUpdateObject(usqlContaCategoria);
  dsContaCategoria = framework::Fonte(this, "dsContaCategoria", qryContaCategoria);
  qryIDContaCategoria = framework::Consulta(this, "qryIDContaCategoria",
                                            {"SELECT QUELM_MAT.SQ_CONTA_CATEGORIA.NEXTVAL RESULT FROM DUAL"});
  // Takes the key from the sequence and the supplier from fornecedor_, which PreparaDetalhe must
  // have set before it inserts.
  qryContaCategoria->OnNewRecord = [this](db::TDataSet* d) {
    qryIDContaCategoria->Open();
    try {
      d->FieldByName("SEQUENCIAL_CONTA_CATEGORIA")->SetValue(qryIDContaCategoria->FieldByName("RESULT")->Value());
    } catch (...) {
      // The sequence query must be closed on both paths. Left open, it would still hold the old
      // number, and the next new record would receive the same key.
      qryIDContaCategoria->Close();
      throw;
    }
    qryIDContaCategoria->Close();
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(fornecedor_);
  };
  qryContaCategoria->BeforePost = ui::Bind(this, &TF_Entidade2_Fornecedor_Conta_Categoria::qryContaCategoriaBeforePost);
  // The name searched for in the error text marks a repeated pair of category and account and gets
  // its own message. Other errors get the general one. uaAbort then ends the update without a
  // second message, and GravaDados handles the exception that follows.
  qryContaCategoria->OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& a) {
    ui::Application->MessageBox(TextoGravacao(E, E.Message.find("QUELM_MAT.MAT0135_0001") != std::string::npos
                                                     ? "Esta Categoria de Entrada e esta Conta Contábil já estão "
                                                       "cadastradas."
                                                     : "Erro durante a gravação dos dados."),
                                "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
    a = db::uaAbort;
  };
  DBEdit4 = Campo(this, this, "DBEdit4", dsContaCategoria, "CODIGO_EMPRESA", "Empresa", 8, 36, 70);
  dbeCategEntrada = Campo(this, this, "dbeCategEntrada", dsContaCategoria, "SEQUENCIAL_CATEGORIA_ENTRADA",
                          "Categoria Entrada", 8, 80, 70);
  lbCtaEntrada = framework::Rotulo(this, this, "lbCtaEntrada", "");
  lbCtaEntrada->SetBounds(110, 100, 340, 13);
  // The user types the account's number, while the table stores CODIGO_CONTA_CONTABIL.
  // qryContaCategoriaBeforePost finds that key from the number, and does the same for the history
  // code and ID_HISTORICO.
  dbeCtaContabil = Campo(this, this, "dbeCtaContabil", dsContaCategoria, "NUMERO_CONTA", "Conta Contábil", 8, 124, 100);
  dbeCtaContabil->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Conta_Categoria::dbeCtaContabilExit);
  lbCtaContabil = framework::Rotulo(this, this, "lbCtaContabil", "");
  lbCtaContabil->SetBounds(140, 144, 320, 13);
  DBEdit3 = Campo(this, this, "DBEdit3", dsContaCategoria, "CODIGO_HISTORICO", "Histórico", 8, 168, 70);
  // The lookups: a choice puts the row into edit and runs the edit's exit.
  auto escolhe = [this](ui::TDBEdit* edit, const char* campo, const rtl::Variant& v) {
    // A cancelled search leaves before Edit, so the row does not enter edit state and closing the
    // form does not ask whether to save.
    if (!framework::Escolhido(v)) return;
    if (!Editando(qryContaCategoria)) qryContaCategoria->Edit();
    qryContaCategoria->FieldByName(campo)->SetValue(v);
    if (edit->OnExit) edit->OnExit(edit);
  };
  // Runs the shared search form in word mode. The result column counts from 1, and both callers
  // pass 2 because they select the description first and the code second. Without a search form it
  // returns Null, which escolhe passes through its usual test for a choice.
  auto palavras = [](const std::vector<std::string>& sql, int resultado) -> rtl::Variant {
    if (F_PesquisaGlobal == nullptr) return rtl::Null;
    F_PesquisaGlobal->Query->Close();
    rtl::TStringList linhas;
    for (const std::string& l : sql) linhas.Add(l);
    F_PesquisaGlobal->Query->SetSQL(linhas);
    F_PesquisaGlobal->ResultField = resultado;
    F_PesquisaGlobal->WordSearch = true;
    return F_PesquisaGlobal->Open();
  };
  ui::TSpeedButton* b_pesquisaEmpresa = Lupa(this, this, "b_pesquisaEmpresa", DBEdit4);
  // Lists the companies that the user has permission for and that have accounts.
  // qryContaCategoriaBeforePost repeats both conditions for a code typed by hand.
  b_pesquisaEmpresa->OnClick = [this, escolhe](rtl::TObject*) {
    if (DBEdit4->CanFocus()) DBEdit4->SetFocus();
    if (F_PesquisaGlobal5 == nullptr) return;
    escolhe(DBEdit4, "CODIGO_EMPRESA",
            F_PesquisaGlobal5->Open(
                "SELECT /*PRG # 4372*/ e.codigo_empresa \"Código\", e.razao_social \"Razão Social\" FROM "
                "QUELM_FIS.EMPRESA e WHERE quelm.permissao_empresa(e.codigo_empresa) = 1 AND EXISTS (SELECT 1 FROM "
                "QUELM_FIS.CONTA_CONTABIL c WHERE c.codigo_empresa = e.codigo_empresa)",
                1, 2, 3, pgWordSearch, ""));
  };
  // The company's name is a field of the row, so it can be refreshed only in edit or insert state.
  DBEdit4->OnExit = [this](rtl::TObject*) {
    if (rtl::Trim(DBEdit4->Text()).empty() || !Editando(qryContaCategoria)) return;
    qryContaCategoria->FieldByName("RAZAO_SOCIAL_EMPRESA")
        ->SetValue(
            PegaCampo("quelm_fis.empresa", "razao_social", "codigo_empresa", "", TextoParaFloat(DBEdit4->Text(), 0)));
  };
  ui::TSpeedButton* sbPesquisaCategoriaEntrada = Lupa(this, this, "sbPesquisaCategoriaEntrada", dbeCategEntrada);
  // Only active categories are offered, in line with the check made before the row is posted.
  sbPesquisaCategoriaEntrada->OnClick = [this, escolhe, palavras](rtl::TObject*) {
    if (dbeCategEntrada->CanFocus()) dbeCategEntrada->SetFocus();
    escolhe(dbeCategEntrada, "SEQUENCIAL_CATEGORIA_ENTRADA",
            palavras({"SELECT /*PRG # 4372*/ Descricao \"Descrição\", Sequencial_Categoria_Entrada \"Categoria "
                      "Entrada\"",
                      "  FROM QUELM_MAT.Categoria_Nota_Entrada WHERE ativa = 1 AND " + PesquisaPalavra("Descricao")},
                     2));
  };
  ui::TSpeedButton* sbPesquisaContaContabil = Lupa(this, this, "sbPesquisaContaContabil", dbeCtaContabil);
  sbPesquisaContaContabil->OnClick = [this, escolhe](rtl::TObject*) {
    if (dbeCtaContabil->CanFocus()) dbeCtaContabil->SetFocus();
    if (F_PesquisaGlobal5 == nullptr) return;
    // The code comes as a double. Converting it to an integer first gives "3" in the SQL, where a
    // double would give "3.000000".
    const std::string empresa = std::to_string(static_cast<long long>(Empresa()));
    // Offers active accounts without children that are linked to suppliers. For company 3 the list
    // covers company 3 itself and the companies for which FILIAL names 3 as a branch.
    escolhe(dbeCtaContabil, "NUMERO_CONTA",
            F_PesquisaGlobal5->Open(
                "SELECT /*PRG #4372*/ cc.conta \"Conta Contábil\", cc.descricao \"Descrição\", cc.classificacao "
                "\"Classificação\" FROM QUELM_FIS.CONTA_CONTABIL cc WHERE cc.ativa = 1 AND "
                "QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(cc.codigo_conta_contabil) = 0 AND EXISTS (SELECT 1 FROM "
                "QUELM_FIS.CONTA_CONTABIL_FORNECEDOR f WHERE f.codigo_conta_contabil = cc.codigo_conta_contabil) AND "
                "cc.codigo_empresa IN (SELECT " +
                    empresa +
                    " FROM DUAL UNION SELECT fl.codigo_empresa FROM "
                    "QUELM_FIS.FILIAL fl WHERE fl.codigo_empresa_filial = " +
                    empresa + ")",
                1, 2, 3, pgWordSearch, "classificacao"));
  };
  ui::TSpeedButton* b_historico = Lupa(this, this, "b_historico", DBEdit3);
  b_historico->OnClick = [this, escolhe, palavras](rtl::TObject*) {
    if (DBEdit3->CanFocus()) DBEdit3->SetFocus();
    escolhe(DBEdit3, "CODIGO_HISTORICO",
            palavras({"SELECT /*PRG # 4372*/ Descricao \"Descrição\", Codigo_Historico \"Código\"",
                      "  FROM QUELM_FIS.Historico WHERE " + PesquisaPalavra("Descricao")},
                     2));
  };
  DBEdit3->OnExit = [this](rtl::TObject*) {
    if (rtl::Trim(DBEdit3->Text()).empty() || !Editando(qryContaCategoria)) return;
    qryContaCategoria->FieldByName("DESCRICAO_HISTORICO")
        ->SetValue(
            PegaCampo("QUELM_FIS.Historico", "Descricao", "Codigo_Historico", "", TextoParaFloat(DBEdit3->Text(), 0)));
  };
  // The description goes to a label and not to a field, so it is shown in any state of the row.
  // The caption is emptied first, so a blank code leaves no old text.
  dbeCategEntrada->OnExit = [this](rtl::TObject*) {
    lbCtaEntrada->SetCaption("");
    if (!rtl::Trim(dbeCategEntrada->Text()).empty())
      lbCtaEntrada->SetCaption(
          rtl::VarToStr(PegaCampo("QUELM_MAT.Categoria_Nota_Entrada", "Descricao", "Sequencial_Categoria_Entrada", "",
                                  TextoParaFloat(dbeCategEntrada->Text(), 0))));
  };
  // Ties the save button to the row's state, so it is available only while there is something
  // being edited or inserted.
  dsContaCategoria->OnDataChange = [this](rtl::TObject*, db::TField*) {
    B_Grava->SetEnabled(Editando(qryContaCategoria));
  };
  // GravaDados reports failure by exception, so a failed save does not reach the modal result and
  // the form stays open.
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  // A row being edited is saved before a new one starts, and an exception from that save keeps the
  // current row. With nothing in edit the save is skipped. Sequence 0 is passed because the new
  // record gets its own from OnNewRecord.
  B_Novo->OnClick = [this](rtl::TObject*) {
    if (!Editando(qryContaCategoria) || GravaDados()) PreparaDetalhe(fornecedor_, 0, true);
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    // Starts as No, so a form with nothing in edit closes without a question. Yes saves and closes
    // only if that succeeds, No closes and gives up the changes, and Cancel keeps the form open.
    int resposta = ui::IDNO;
    if (Editando(qryContaCategoria))
      resposta =
          ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    bool gravou = true;
    if (resposta == ui::IDYES) gravou = GravaDados();
    CanClose = resposta != ui::IDCANCEL && gravou;
  };
  // Closing the query also drops cached changes that were not applied, which is what discards the
  // row when the user answers No.
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) { qryContaCategoria->Close(); };
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_Conta_Categoria == this) F_Entidade2_Fornecedor_Conta_Categoria = nullptr;
  };
}

// Must be called before the form is used: it sets the supplier, then loads the row with that
// sequence or starts a new one.
void TF_Entidade2_Fornecedor_Conta_Categoria::PreparaDetalhe(int CFornec, int CSequencial, bool Insere) {
  // Set before Insert, because the new record handler copies it into the row.
  fornecedor_ = CFornec;
  qryContaCategoria->Close();
  qryContaCategoria->ParamByName("sequencial_conta_categoria")->SetAsInteger(CSequencial);
  qryContaCategoria->ParamByName("codigo_fornecedor")->SetAsInteger(CFornec);
  qryContaCategoria->Open();
  if (Insere) qryContaCategoria->Insert();
}

// The company that accounts are searched in: the row's own, or the current one if the row has
// none. The lookup, the exit check and the check before posting all use it, so they work from the
// same company.
double TF_Entidade2_Fornecedor_Conta_Categoria::Empresa() const {
  db::TField* e = qryContaCategoria->FieldByName("CODIGO_EMPRESA");
  return e->IsNull() ? EmpresaAtual().AsFloat() : e->AsFloat();
}

// Checks that the account exists for the company and shows its description. It does not store the
// account's key or test whether the account may be used. That is left to
// qryContaCategoriaBeforePost.
void TF_Entidade2_Fornecedor_Conta_Categoria::dbeCtaContabilExit(rtl::TObject*) {
  if (qryContaCategoria->FieldByName("NUMERO_CONTA")->IsNull()) {
    lbCtaContabil->SetCaption("");
    return;
  }
  auto conta = framework::ConsultaCurta(
      {"SELECT CODIGO_CONTA_CONTABIL, DESCRICAO, ATIVA FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :conta",
       std::string("   AND CODIGO_EMPRESA IN ") + kGrupo});
  conta->ParamByName("conta")->SetAsString(rtl::Trim(qryContaCategoria->FieldByName("NUMERO_CONTA")->AsString()));
  // kGrupo adds the company condition to the SQL text, and BindGrupo has to supply its company
  // before the query is opened.
  BindGrupo(*conta, Empresa());
  conta->Open();
  if (conta->IsEmpty()) {
    lbCtaContabil->SetCaption("");
    ui::MessageDlg("Não foi localizado conta contábil para empresa, ou não existe no Bremoult!",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    // Puts the user back in the account edit, then the silent exception stops the exit.
    if (dbeCtaContabil->CanFocus()) dbeCtaContabil->SetFocus();
    rtl::Abort();
  }
  lbCtaContabil->SetCaption(conta->FieldByName("DESCRICAO")->AsString());
}

// Last gate before the row is posted: it finds the keys behind the typed history and account codes
// and checks account, company and category in that order. A failure shows its message, moves focus
// to the edit concerned and raises, so the post is cancelled.
void TF_Entidade2_Fornecedor_Conta_Categoria::qryContaCategoriaBeforePost(db::TDataSet* DataSet) {
  // Does not return to its caller, because Abort raises. The tests below depend on this: they read
  // the account's fields right after the empty check without an else.
  auto erro = [](const std::string& mensagem, ui::TWinControl* foco) {
    ui::MessageDlg(mensagem, ui::TMsgDlgType::mtError, ui::mbOK);
    if (foco->CanFocus()) foco->SetFocus();
    rtl::Abort();
  };
  const std::string historico = rtl::Trim(DataSet->FieldByName("CODIGO_HISTORICO")->AsString());
  // The history is optional, and a blank code stores a null key. It is resolved here and not on
  // leaving the edit, so the key matches the code as it stands when the row is posted.
  DataSet->FieldByName("ID_HISTORICO")
      ->SetValue(historico.empty() ? rtl::Null
                                   : PegaCampo("quelm_fis.historico", "id_historico", "codigo_historico", "",
                                               TextoParaFloat(historico, 0)));
  if (DataSet->FieldByName("NUMERO_CONTA")->IsNull()) erro("A conta contábil deve ser informada!", dbeCtaContabil);
  // Stricter than the query in dbeCtaContabilExit, since the account must also be linked to
  // suppliers. An account whose description appeared on leaving the edit can therefore still be
  // refused here.
  auto conta = framework::ConsultaCurta(
      {"SELECT /*PRG # 4372*/ C.CODIGO_CONTA_CONTABIL, C.ATIVA,",
       "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
       "  FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CONTA = :conta", std::string("   AND C.CODIGO_EMPRESA IN ") + kGrupo,
       "   AND EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL_FORNECEDOR F",
       "                WHERE F.CODIGO_CONTA_CONTABIL = C.CODIGO_CONTA_CONTABIL)"});
  conta->ParamByName("conta")->SetAsString(rtl::Trim(DataSet->FieldByName("NUMERO_CONTA")->AsString()));
  BindGrupo(*conta, Empresa());
  conta->Open();
  if (conta->IsEmpty())
    erro("Conta Contábil não cadastrada para empresa informada, ou esta incorreta!!", dbeCtaContabil);
  if (conta->FieldByName("ATIVA")->AsFloat() == 0) erro("Conta Contábil informada está desativada!!", dbeCtaContabil);
  // An account with children only groups others. The lookup hides these, but a typed number can
  // still name one.
  if (conta->FieldByName("POSSUI_FILHOS")->AsFloat() == 1)
    erro("Conta Contábil informada não é de último nível!!", dbeCtaContabil);
  // This key is what the update and insert statements write. NUMERO_CONTA is only the typed form
  // of it and is not saved.
  DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  // The company may stay blank. The account was then checked against the current company through
  // Empresa.
  if (!DataSet->FieldByName("CODIGO_EMPRESA")->IsNull()) {
    auto empresa = framework::ConsultaCurta(
        {"SELECT /*PRG # 4372*/ E.CODIGO_EMPRESA FROM QUELM_FIS.EMPRESA E WHERE E.CODIGO_EMPRESA = :EMPRESA",
         "   AND QUELM.PERMISSAO_EMPRESA(E.CODIGO_EMPRESA) = 1",
         "   AND EXISTS (SELECT 1 FROM QUELM_FIS.CONTA_CONTABIL C WHERE C.CODIGO_EMPRESA = E.CODIGO_EMPRESA)"});
    empresa->ParamByName("EMPRESA")->SetAsFloat(DataSet->FieldByName("CODIGO_EMPRESA")->AsFloat());
    empresa->Open();
    if (empresa->IsEmpty())
      erro("A Empresa informada não possui plano de contas cadastrado ou o usuário não tem permissão para usá-la!!",
           DBEdit4);
  }
  auto categoria = framework::ConsultaCurta(
      {"SELECT /*PRG # 4372*/ ATIVA FROM QUELM_MAT.CATEGORIA_NOTA_ENTRADA WHERE SEQUENCIAL_CATEGORIA_ENTRADA = "
       ":CATEGORIA"});
  // A blank category reads as 0 here, so it is refused with the same message unless an active
  // category has that number.
  categoria->ParamByName("CATEGORIA")->SetAsFloat(DataSet->FieldByName("SEQUENCIAL_CATEGORIA_ENTRADA")->AsFloat());
  categoria->Open();
  if (categoria->IsEmpty() || categoria->FieldByName("ATIVA")->AsFloat() == 0)
    erro("A categoria informada não está ativa!", dbeCategEntrada);
}

// Applies the cached row inside a transaction and returns true, or throws. ApplyUpdates first
// posts a row still in edit, which runs qryContaCategoriaBeforePost, so validation failures come
// out here too.
bool TF_Entidade2_Fornecedor_Conta_Categoria::GravaDados() {
  db::TDatabase* banco = qryContaCategoria->Database();
  // DatabaseError raises, so the null pointer is not used below.
  if (banco == nullptr) db::DatabaseError("Unknown database 'Data_Base'", qryContaCategoria);
  try {
    TGravacaoEditor gravacao(*banco);
    qryContaCategoria->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    // After a failure the row goes back into edit. The user can correct it, and closing the form
    // still asks about saving. The exception is passed on so callers do not carry on as if the
    // save had worked.
    if (!Editando(qryContaCategoria)) qryContaCategoria->Edit();
    throw;
  }
  // Clears the cache of pending changes, so it must follow the database commit. Done earlier, a
  // failed save would lose the changes that the user still has to correct.
  qryContaCategoria->CommitUpdates();
  // The supplier form may be closed by now, so its pointer is tested before its accounting grid is
  // refreshed.
  if (F_Entidade2_Fornecedor != nullptr) F_Entidade2_Fornecedor->AtualizaGridContabilidade(fornecedor_);
  return true;
}
