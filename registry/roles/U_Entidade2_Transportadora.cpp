/*
 * Runs the modal form for the carrier row of the current entity: a registered handler checks the
 * current company, creates the form and shows it. The constructor builds the query, its write
 * statements and the tabs; FormCreate opens the data and FormShow copies it into the unbound
 * checkboxes. Clicks and exits then keep fields, descriptions and enabled controls in step, and
 * two flags mute the checkbox handlers while values are loaded. Saving stores the pending MDF-e
 * series first and then the row, where BeforePost validates it and turns typed codes into stored
 * keys.
 */
#include "registry/roles/U_Entidade2_Transportadora.h"

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Transportadora_Listas.h"

// Points at the open form and does not own it. The registered handler below sets it, and the
// Destroi hook installed in the constructor resets it.
TF_Entidade2_Transportadora* F_Entidade2_Transportadora = nullptr;

// Several values here must agree with code further down: Id_Entidade is the parameter of the
// constructor's select, and the key rule SEQUENCIAL_TRANSPORTADORA := CODIGO_ENTIDADE is the same
// assignment QryTransportadoraAfterInsert makes on a new row. Change them together.
const TEspecPapel kEspecTransportadora = {
    "TF_DetailGrid2", "QUELM_VEN.TRANSPORTADORA", "QryTransportadora", "Id_Entidade", "Transportadora",
    "/*PRG # 6003*/", TRegistroPapel::NaInclusao, {"ID_ENTIDADE"},
    "SEQUENCIAL_TRANSPORTADORA := CODIGO_ENTIDADE"};

namespace {

using framework::Consulta;
using framework::ConsultaCurta;

// The module's entity record.
TEntidade EntidadeTransportadora;

// CGC of the current company; Null when the company has no row.
rtl::Variant CnpjEmpresaAtual() {
  std::unique_ptr<db::TQuery> q =
      ConsultaCurta({"SELECT CGC FROM QUELM_FIS.EMPRESA WHERE CODIGO_EMPRESA = QUELM.PKG_QUELM.GET_EMPRESA"});
  q->Open();
  // Null, not an exception, reports a missing company, because the two callers react differently:
  // the registered handler warns and does not open the form, while FormCreate throws.
  return q->IsEmpty() ? rtl::Variant(rtl::Null) : q->FieldByName("CGC")->Value();
}

// The form is not opened without a current company: its card calls and
// sub-lists need it.
const TRegistraFormularioPapel registro(ctTransportadora, [](TF_Entidade2_Detalhe&) {
  // Tested before the form is constructed, so the user gets a plain warning instead of the
  // exception FormCreate raises for the same condition.
  if (rtl::VarIsNull(CnpjEmpresaAtual())) {
    ui::MessageDlg("A empresa atual não está cadastrada. Selecione uma empresa para abrir a transportadora.",
                   ui::TMsgDlgType::mtWarning, ui::mbOK);
    return;
  }
  // The unique_ptr owns the form for the length of this handler. ShowModal returns when the form
  // is closed, and the form is destroyed as the handler ends, so no pointer to it or to its
  // controls may be kept beyond this point.
  std::unique_ptr<TF_Entidade2_Transportadora> f(ui::Create<TF_Entidade2_Transportadora>(ui::Application));
  F_Entidade2_Transportadora = f.get();
  f->ShowModal();
});

// The columns the carrier's insert and update statements write, in order.
const char* const kColunas[] = {
    "SEQUENCIAL_TRANSPORTADORA", "RAZAO_SOCIAL", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "CEP", "UF", "CGC",
    "INSCRICAO_ESTADUAL", "TELEFONE", "FAX", "PLACA_VEICULO", "UF_PLACA", "ID_ENTIDADE", "CAPACIDADE_CARGA",
    "CODIGO_CONTA_CONTABIL", "CAPACIDADE_M3", "ID_CALCULO_FRETE_COMPRA", "GERA_CTRC", "ESPECIE", "SERIE",
    "SEQUENCIAL_CATEGORIA_ENTRADA", "NATUREZA_OPERACAO_DE", "NATUREZA_OPERACAO_FE", "ACEITA_OBS_SUBCONTRATO",
    "DESCONTAR_TAXA_MONITORAMENTO", "TAXA_MONITORAMENTO", "FORMA_DESCONTO", "TIPO_COMESTIVEL", "TIPO_NAO_COMESTIVEL",
    "GERAR_CONHECIMENTO_TRANSPORTE", "SERIE_TRANSPORTE", "SITUACAO_TRIBUTARIA_PIS_COFINS", "ALIQUOTA_PIS",
    "ALIQUOTA_COFINS", "SUBCONTRATADO", "TIPO_SUBCONTRATACAO", "ESPECIE_TITULO_PAGAR", "CODIGO_EMPENHO_PAGAR",
    "EMPRESA_LOCAL_PAGAR", "RNTRC", "ID_ENTIDADE_GERENTE", "MDFE_GERAR", "ENVIAR_EMAIL_TRANSPORTADORA", "ID_AUTO_TEXTO",
    "MDFE_SERIE", "TIPO_EMITENTE", "SEQUENCIAL_CATEGORIA_PEDIDO", "GERA_MDFE_AUTOMATICO",
    "SERIE_TRANSPORTE_FORA_ESTADO", "UTILIZA_SERIE_TRAN_FORA_ESTADO", "UTILIZA_SISTEMA_MONITORAMENTO",
    "TIPO_TRANSPORTADOR", "CODIGO_BANCO", "NUMERO_CARTAO", "NUMERO_CONTROLE", "TIPO_CARTAO", "PORTADOR_NOME",
    "PORTADOR_RG", "PORTADOR_CPF", "OPERADORA_CELULAR", "TIPO_PROPRIEDADE", "RESIDE_DESDE",
    "PORTADOR_DATA_NASCIMENTO", "STATUS"};

// The payable commitments (leaf accounts of receivable or investment groups).
const char* const kEmpenhos =
    "SELECT /*PRG # 6003*/ E.CODIGO_EMPENHO \"Código\", E.DESCRICAO \"Descrição\""
    "  FROM QUELM_GER.EMPENHO E, QUELM_GER.GRUPO_EMPENHO G, QUELM_FIS.CONTA_CONTABIL CC"
    " WHERE G.CODIGO_GRUPO_EMPENHO = E.CODIGO_GRUPO_EMPENHO AND E.CODIGO_EMPENHO = CC.CONTA"
    "   AND G.TIPO IN ('R', 'I') AND E.ATIVO = 1 AND E.TIPO_EMPENHO_FINANCEIRO = 1"
    "   AND QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CC.CODIGO_CONTA_CONTABIL) = 0";

// Text made of blanks counts as missing, so a field holding "  " is treated like a null one.
bool Vazio(const db::TField* f) { return f->IsNull() || rtl::Trim(f->AsString()).empty(); }
// For codes where zero means not informed. The blank test comes first, so AsFloat is not asked to
// convert an empty text: null, "  " and 0 give true, 12 gives false.
bool NuloOuZero(const db::TField* f) { return Vazio(f) || f->AsFloat() == 0; }

void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }

// Accepts null and does nothing when the control cannot take the focus, for example while it is
// disabled. SetFocus on such a control would raise an error on top of the message just shown.
void Foca(ui::TWinControl* c) {
  if (c != nullptr && !c->Focused() && c->CanFocus()) c->SetFocus();
}

}  // namespace

// Builds the whole form in code. papel_ has to come first, because the query and data source that
// the helper lambdas bind to are taken from it. The event handlers are attached here, but no data
// is read until FormCreate runs.
TF_Entidade2_Transportadora::TF_Entidade2_Transportadora(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Transportadora");
  SetCaption("Detalhes Transportadora");
  SetBounds(0, 0, 760, 600);
  // The lookup tables are joined with (+) so that a carrier with empty codes still returns its
  // row; this includes the OPERACAO = 'S' condition, which without its (+) would drop carriers
  // that have no PIS/COFINS code. That condition also picks the outgoing row when a code is
  // registered for both operations. The joined names and codes serve the screen: they are absent
  // from kColunas and so are not written back.
  papel_ = std::make_unique<TPapel>(
      *this, kEspecTransportadora, EntidadeTransportadora,
      std::vector<std::string>{
          "SELECT /*PRG # 6003*/ T.*, CF.DESCRICAO DESCRICAO_CALCULO_FRETE, CFC.DESCRICAO DESCRICAO_CALCULO_FRETE_COMPRA,",
          "       CC.CONTA NUMERO_CONTA, CC.DESCRICAO DESCRICAO_CONTA_CONTABIL, CNE.DESCRICAO DESCRICAO_CATEGORIA,",
          "       NDE.NOME NOME_NATUREZA_DE, NFE.NOME NOME_NATUREZA_FE, SPC.DESCRICAO DESC_SITUACAO_PIS_COFIS,",
          "       EMP.RAZAO_SOCIAL DESCRICAO_LOCAL_PAGAR, ET.CODIGO_ESPECIE, ET.DESCRICAO DESCRICAO_ESPECIE_TITULO,",
          "       EMPE.DESCRICAO DESCRICAO_EMPENHO, G.CODIGO_ENTIDADE CODIGO_GERENTE, G.NOME NOME_GERENTE,",
          "       CP.DESCRICAO DESCRICAO_CATEGORIA_PEDIDO, AT.NOME DESCRICAO_AUTO_TEXTO, B.NOME DESCRICAO_BANCO",
          "  FROM QUELM_VEN.TRANSPORTADORA T, QUELM_VEN.CALCULO_FRETE CF, QUELM_VEN.CALCULO_FRETE CFC,",
          "       QUELM_FIS.CONTA_CONTABIL CC, QUELM_MAT.CATEGORIA_NOTA_ENTRADA CNE, QUELM_MAT.NATUREZA_OPERACAO NDE,",
          "       QUELM_MAT.NATUREZA_OPERACAO NFE, QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS SPC, QUELM_FIS.EMPRESA EMP,",
          "       QUELM_FIN.ESPECIE_TITULO ET, QUELM_GER.EMPENHO EMPE, QUELM_VEN.ENTIDADE G,",
          "       QUELM_VEN.CATEGORIA_PEDIDO CP, QUELM.AUTO_TEXTO AT, QUELM_FIN.BANCO B",
          " WHERE T.ID_ENTIDADE = :Id_Entidade",
          "   AND CF.ID_CALCULO_FRETE (+) = T.ID_CALCULO_FRETE",
          "   AND CFC.ID_CALCULO_FRETE (+) = T.ID_CALCULO_FRETE_COMPRA",
          "   AND CC.CODIGO_CONTA_CONTABIL (+) = T.CODIGO_CONTA_CONTABIL",
          "   AND CNE.SEQUENCIAL_CATEGORIA_ENTRADA (+) = T.SEQUENCIAL_CATEGORIA_ENTRADA",
          "   AND NDE.CODIGO_NATUREZA_OPERACAO (+) = T.NATUREZA_OPERACAO_DE",
          "   AND NFE.CODIGO_NATUREZA_OPERACAO (+) = T.NATUREZA_OPERACAO_FE",
          "   AND SPC.CODIGO_SITUACAO_PIS_COFINS (+) = T.SITUACAO_TRIBUTARIA_PIS_COFINS",
          "   AND SPC.OPERACAO (+) = 'S'",
          "   AND EMP.CODIGO_EMPRESA (+) = T.EMPRESA_LOCAL_PAGAR",
          "   AND ET.SEQUENCIAL_ESPECIE_TITULO (+) = T.ESPECIE_TITULO_PAGAR",
          "   AND EMPE.CODIGO_EMPENHO (+) = T.CODIGO_EMPENHO_PAGAR",
          "   AND G.ID_ENTIDADE (+) = T.ID_ENTIDADE_GERENTE",
          "   AND CP.SEQUENCIAL_CATEGORIA_PEDIDO (+) = T.SEQUENCIAL_CATEGORIA_PEDIDO",
          "   AND AT.ID_AUTO_TEXTO (+) = T.ID_AUTO_TEXTO",
          "   AND B.CODIGO_BANCO (+) = T.CODIGO_BANCO"});
  // Shortcuts to objects held by papel_. The rest of the form works through these two pointers, so
  // they are valid as long as papel_ is.
  QryTransportadora = papel_->Consulta;
  DsqryTransportadora = papel_->Fonte;
  std::string nomes, valores, atribuicoes;
  // One pass builds the three SQL fragments from the same list, so insert and update cannot drift
  // apart. For RNTRC it adds "RNTRC" to the names, ":RNTRC" to the values and "RNTRC = :RNTRC" to
  // the assignments; the separator is skipped for the first column. A column added to kColunas is
  // therefore written by both statements and must exist in the query.
  for (const std::string c : kColunas) {
    // Zero is the "Nenhum" entry of qryTipoEmitente and exists for the list alone; the table
    // receives NULL in its place. Values 1 and 2 are stored as they are.
    const std::string valor = c == "TIPO_EMITENTE" ? "DECODE(:TIPO_EMITENTE, 0, NULL, :TIPO_EMITENTE)" : ":" + c;
    nomes += (nomes.empty() ? "" : ", ") + c;
    valores += (valores.empty() ? "" : ", ") + valor;
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = " + valor;
  }
  papel_->Atualizacao->SetSQL(db::ukInsert, {"INSERT /*PRG # 6003*/ INTO QUELM_VEN.TRANSPORTADORA (" + nomes + ")",
                                             "VALUES (" + valores + ")"});
  // The row is located by the key as it was read (OLD_ prefix), so the statement still finds it if
  // the key field was changed during the edit.
  papel_->Atualizacao->SetSQL(db::ukModify, {"UPDATE /*PRG # 6003*/ QUELM_VEN.TRANSPORTADORA SET " + atribuicoes,
                                             " WHERE SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA"});
  papel_->Atualizacao->SetSQL(db::ukDelete, {"DELETE /*PRG # 6003*/ FROM QUELM_VEN.TRANSPORTADORA",
                                             " WHERE SEQUENCIAL_TRANSPORTADORA = :OLD_SEQUENCIAL_TRANSPORTADORA"});
  // Attached before papel_->FormCreate opens the query, so the display formats, the card lists and
  // the new-row defaults are already applied on that first open.
  QryTransportadora->AfterOpen = ui::Bind(this, &TF_Entidade2_Transportadora::QryTransportadoraAfterOpen);
  QryTransportadora->AfterInsert = ui::Bind(this, &TF_Entidade2_Transportadora::QryTransportadoraAfterInsert);
  QryTransportadora->AfterEdit = ui::Bind(this, &TF_Entidade2_Transportadora::QryTransportadoraAfterEdit);
  QryTransportadora->BeforePost = ui::Bind(this, &TF_Entidade2_Transportadora::QryTransportadoraBeforePost);
  QryTransportadora->AfterPost = ui::Bind(this, &TF_Entidade2_Transportadora::QryTransportadoraAfterPost);

  // Company-wide defaults and switches for subcontracting. They are read through Config, which
  // copes with the query being closed or empty.
  Q_ConfigQuelm = Consulta(this, "Q_ConfigQuelm",
                           {"SELECT CTE_VALIDA_CAD_SUBCONTRATADO, CTE_CODIGO_EMPENHO_CIOT, CTE_CODIGO_EMPENHO_CF,",
                            "       CTE_ESPECIE_TITULO_CIOT, CTE_EMPRESA_TITULO_CIOT, CTE_ESPECIE_TITULO_CF,",
                            "       CTE_EMPRESA_TITULO_CF", "  FROM QUELM.CONFIG_QUELM"});
  // A fixed list, not a table. The codes carry rules elsewhere: 0 is saved as NULL, 1 makes the
  // RNTRC mandatory for MDF-e issuing, and 2 locks the transporter type at 'NS'.
  qryTipoEmitente = Consulta(this, "qryTipoEmitente",
                             {"SELECT /*PRG # 6003*/ 0 CODIGO, 'Nenhum' DESCRICAO FROM DUAL UNION ALL",
                              "SELECT 1, 'Prestação de Serviço de Transporte' FROM DUAL UNION ALL",
                              "SELECT 2, 'Não Prestação de Serviço de Transporte' FROM DUAL"});
  dsTipoEmitente = framework::Fonte(this, "dsTipoEmitente", qryTipoEmitente);
  // 'NS' is the value given to new rows and the one cbxTipoEmitenteCloseUp returns to, so it must
  // remain in this list for the combo to show it.
  Q_tipoTransportador = Consulta(this, "Q_tipoTransportador",
                                 {"SELECT 'NS' CODIGO, 'Não selecionado' DESCRICAO FROM DUAL UNION ALL",
                                  "SELECT 'ETC', 'ETC' FROM DUAL UNION ALL", "SELECT 'TAC', 'TAC' FROM DUAL UNION ALL",
                                  "SELECT 'CTC', 'CTC' FROM DUAL"});
  DS_tipoTransportador = framework::Fonte(this, "DS_tipoTransportador", Q_tipoTransportador);
  Q_TipoCartao = Consulta(this, "Q_TipoCartao", {"select * from QUELM_FIS.V_TIPO_CARTAO"});
  DS_TipoCartao = framework::Fonte(this, "DS_TipoCartao", Q_TipoCartao);
  Q_Operadora = Consulta(this, "Q_Operadora", {"select * from QUELM_VEN.V_OPERADORA_CELULAR"});
  DS_Operadora = framework::Fonte(this, "DS_Operadora", Q_Operadora);
  Q_TipoPropriedade = Consulta(this, "Q_TipoPropriedade", {"select * from QUELM_FIS.V_TIPO_PROPRIEDADE"});
  DS_TipoPropriedade = framework::Fonte(this, "DS_TipoPropriedade", Q_TipoPropriedade);
  // Finds the employee by the Oracle login of the session. It is reopened each time the form is
  // shown, so a permission changed in the meantime is picked up then.
  Q_PermissaoFuncionario = Consulta(this, "Q_PermissaoFuncionario",
                                    {"SELECT PERMITE_ALTERAR_DADOS_SEGURO FROM QUELM_RH.FUNCIONARIO",
                                     " WHERE USERNAME = TRIM(USER)"});
  // Created without a company number; FormCreate supplies CNPJ_Empresa before the card buttons can
  // be used.
  cartao_ = std::make_unique<TCartaoPamCard>(this);

  // The frame's create and show, with this form's steps around them.
  OnCreate = ui::Bind(this, &TF_Entidade2_Transportadora::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2_Transportadora::FormShow);
  // Takes over the save button so that the MDF-e series pending in their grid are stored before
  // the carrier itself is saved.
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::B_GravaClick);
  OnClose = ui::Bind(this, &TF_Entidade2_Transportadora::FormClose);
  papel_->Destroi = [this] {
    // Reset only while it still points here, so that destroying this form does not wipe the
    // pointer of another instance.
    if (F_Entidade2_Transportadora == this) F_Entidade2_Transportadora = nullptr;
    // The editors are this form's components and go with it.
    F_Entidade2_Transportadora_Seguro = nullptr;
    F_Entidade2_Transportadora_Serie = nullptr;
    F_Entidade2_Transportadora_CND = nullptr;
  };

  // ---- Header
  db::TDataSource* entidade = F_Entidade2_Detalhe != nullptr ? F_Entidade2_Detalhe->dsEntidade : nullptr;
  pnlCabecalho = ui::New<ui::TPanel>(this, "pnlCabecalho", this);
  pnlCabecalho->SetBounds(0, 30, 760, 80);
  auto rotulo = [this](ui::TWinControl* pai, const char* caption, int left, int top) {
    auto* l = ui::New<ui::TLabel>(this, "", pai);
    l->SetCaption(caption);
    l->SetBounds(left, top, 140, 13);
    return l;
  };
  // Binds the edit straight to a field of the carrier query, so typed text lands in the row
  // without further code. The field may be a joined one, such as CODIGO_GERENTE, in which case
  // BeforePost has to translate it into the stored key.
  auto edit = [this](ui::TWinControl* pai, const char* nome, const char* campo, int left, int top, int width) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, pai);
    e->SetDataSource(DsqryTransportadora);
    e->SetDataField(campo);
    e->SetBounds(left, top, width, 21);
    return e;
  };
  auto maiusculo = [&](ui::TWinControl* pai, const char* nome, const char* campo, int left, int top, int width) {
    ui::TDBEdit* e = edit(pai, nome, campo, left, top, width);
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    return e;
  };
  auto texto = [this](ui::TWinControl* pai, const char* nome, db::TDataSource* fonte, const char* campo, int left,
                      int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, pai);
    t->SetDataSource(fonte);
    t->SetDataField(campo);
    t->SetBounds(left, top, 260, 17);
    return t;
  };
  auto botao = [this](ui::TWinControl* pai, const char* nome, int left, int top) {
    auto* b = ui::New<ui::TSpeedButton>(this, nome, pai);
    b->SetCaption("...");
    b->SetBounds(left, top, 23, 22);
    return b;
  };
  // Ticked is stored as 1 and unticked as 0, the same values the rest of the form compares with,
  // as in AsFloat() == 1. A flag column with other values could not use this helper.
  auto caixa = [this](ui::TWinControl* pai, const char* nome, const char* caption, const char* campo, int left,
                      int top) {
    auto* c = ui::New<ui::TDBCheckBox>(this, nome, pai);
    c->SetCaption(caption);
    c->SetDataSource(DsqryTransportadora);
    c->SetDataField(campo);
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    c->SetBounds(left, top, 320, 17);
    return c;
  };
  auto pagina = [this](ui::TPageControl* pc, const char* nome, const char* caption) {
    auto* t = ui::New<ui::TTabSheet>(this, nome);
    t->SetPageControl(pc);
    t->SetCaption(caption);
    return t;
  };
  // F3 in an edit clicks its button (the buttons that act only while enabled
  // check that themselves).
  auto f3 = [](ui::TDBEdit* e, ui::TSpeedButton* b) {
    // The button pointer is captured by value because this handler outlives the constructor. Both
    // controls belong to the form, so the pointer stays good for as long as the edit can receive
    // keys.
    e->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3) b->Click();
    };
  };
  // Sets the list side only. cbxTipoEmitente and dbTpTrnsp are also given a data field, but the
  // three card combos are not: their choice is loaded by QryTransportadoraAfterOpen and written to
  // the row by QryTransportadoraBeforePost.
  auto lookup = [](ui::TDBLookupComboBox* c, db::TDataSource* lista, const char* chave, const char* campo) {
    c->SetListSource(lista);
    c->SetKeyField(chave);
    c->SetListField(campo);
  };

  rotulo(pnlCabecalho, "Transportadora", 8, 8);
  // Code and name come from the detail form's entity, not from the carrier row, so they are
  // available before a carrier exists. The source is null when the detail form is not there.
  dbtCodigoEntidade = texto(pnlCabecalho, "dbtCodigoEntidade", entidade, "CODIGO_ENTIDADE", 100, 8);
  dbtCodigoEntidade->SetWidth(60);
  dbtNomeEntidade = texto(pnlCabecalho, "dbtNomeEntidade", entidade, "NOME", 164, 8);
  rotulo(pnlCabecalho, "Placa Veículo / UF", 8, 32);
  DBEdit11 = maiusculo(pnlCabecalho, "DBEdit11", "PLACA_VEICULO", 8, 48, 90);
  DBEdit8 = maiusculo(pnlCabecalho, "DBEdit8", "UF_PLACA", 102, 48, 30);
  rotulo(pnlCabecalho, "Capacidade Carga", 150, 32);
  DBEdit14 = edit(pnlCabecalho, "DBEdit14", "CAPACIDADE_CARGA", 150, 48, 80);
  rotulo(pnlCabecalho, "Kg", 234, 52);
  DBEdit1 = edit(pnlCabecalho, "DBEdit1", "CAPACIDADE_M3", 256, 48, 60);
  rotulo(pnlCabecalho, "m³", 320, 52);
  rotulo(pnlCabecalho, "Gerente", 350, 32);
  // Shows the manager's entity code, a joined column. The row stores ID_ENTIDADE_GERENTE, which
  // BeforePost looks up from this code.
  edtGerente = edit(pnlCabecalho, "edtGerente", "CODIGO_GERENTE", 350, 48, 70);
  btnGerente = botao(pnlCabecalho, "btnGerente", 422, 47);
  txtNomeGerente = texto(pnlCabecalho, "txtNomeGerente", DsqryTransportadora, "NOME_GERENTE", 450, 50);

  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 112, 760, 460);
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Transportadora::PageControl1Change);

  // ---- "Frete Compra"
  TabSheet1 = pagina(PageControl1, "TabSheet1", "Frete Compra");
  rotulo(TabSheet1, "Método Cálculo", 8, 8);
  DBEdit2 = edit(TabSheet1, "DBEdit2", "ID_CALCULO_FRETE_COMPRA", 8, 24, 60);
  b_calculo_frete1 = botao(TabSheet1, "b_calculo_frete1", 70, 23);
  txtCalculoFreteCompra = texto(TabSheet1, "txtCalculoFreteCompra", DsqryTransportadora,
                                "DESCRICAO_CALCULO_FRETE_COMPRA", 98, 26);
  DBCheckBox1 = caixa(TabSheet1, "DBCheckBox1", "Gerar CTRC no Fechamento do Frete", "GERA_CTRC", 8, 56);
  rotulo(TabSheet1, "Espécie", 8, 80);
  DBEdit3 = maiusculo(TabSheet1, "DBEdit3", "ESPECIE", 8, 96, 60);
  rotulo(TabSheet1, "Série", 80, 80);
  DBEdit4 = maiusculo(TabSheet1, "DBEdit4", "SERIE", 80, 96, 60);
  rotulo(TabSheet1, "Categoria Entrada", 8, 124);
  DBEdit5 = edit(TabSheet1, "DBEdit5", "SEQUENCIAL_CATEGORIA_ENTRADA", 8, 140, 60);
  b_categoria = botao(TabSheet1, "b_categoria", 70, 139);
  txtCategoria = texto(TabSheet1, "txtCategoria", DsqryTransportadora, "DESCRICAO_CATEGORIA", 98, 142);
  rotulo(TabSheet1, "Natureza Dentro Estado", 8, 168);
  DBEdit6 = edit(TabSheet1, "DBEdit6", "NATUREZA_OPERACAO_DE", 8, 184, 60);
  b_natureza_de = botao(TabSheet1, "b_natureza_de", 70, 183);
  txtNaturezaDe = texto(TabSheet1, "txtNaturezaDe", DsqryTransportadora, "NOME_NATUREZA_DE", 98, 186);
  rotulo(TabSheet1, "Natureza Fora Estado", 8, 212);
  DBEdit7 = edit(TabSheet1, "DBEdit7", "NATUREZA_OPERACAO_FE", 8, 228, 60);
  b_natureza_fe = botao(TabSheet1, "b_natureza_fe", 70, 227);
  txtNaturezaFe = texto(TabSheet1, "txtNaturezaFe", DsqryTransportadora, "NOME_NATUREZA_FE", 98, 230);
  DBCheckBox1->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::DBCheckBox1Click);
  f3(DBEdit2, b_calculo_frete1);
  f3(DBEdit5, b_categoria);
  f3(DBEdit6, b_natureza_de);
  f3(DBEdit7, b_natureza_fe);
  // Passes no exit handler and refreshes the description itself. If the search is cancelled while
  // the row is only being browsed, the row is not in edit and the description is left alone. The 2
  // selects the second column of the select, the code.
  b_calculo_frete1->OnClick = [this](rtl::TObject*) {
    PesquisaGlobal(DBEdit2,
                   "SELECT /*PRG # 6003*/ DESCRICAO \"Descrição\", ID_CALCULO_FRETE \"Código\" "
                   "FROM QUELM_VEN.CALCULO_FRETE WHERE " + PesquisaPalavra("DESCRICAO") + " ORDER BY DESCRICAO",
                   2, "ID_CALCULO_FRETE_COMPRA", nullptr);
    if (Editando())
      QryTransportadora->FieldByName("DESCRICAO_CALCULO_FRETE_COMPRA")
          ->SetValue(PegaCampo("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "",
                               QryTransportadora->FieldByName("ID_CALCULO_FRETE_COMPRA")->Value()));
  };
  // Shared by the four exits below. An unknown code gives an empty description and no warning,
  // unlike the payable codes checked by ConfereCodigo. Outside edit it returns at once, so passing
  // through the edits does not change the row. The lambda is copied into each handler, since it
  // would otherwise end with the constructor.
  auto descricao = [this](const char* tabela, const char* coluna, const char* chave, const char* campo,
                          const char* destino) {
    if (!Editando()) return;
    const rtl::Variant v = PegaCampo(tabela, coluna, chave, "", QryTransportadora->FieldByName(campo)->Value());
    QryTransportadora->FieldByName(destino)->SetValue(rtl::VarIsNull(v) ? rtl::Variant("") : v);
  };
  DBEdit2->OnExit = [descricao](rtl::TObject*) {
    descricao("QUELM_VEN.CALCULO_FRETE", "DESCRICAO", "ID_CALCULO_FRETE", "ID_CALCULO_FRETE_COMPRA",
              "DESCRICAO_CALCULO_FRETE_COMPRA");
  };
  DBEdit5->OnExit = [descricao](rtl::TObject*) {
    descricao("QUELM_MAT.CATEGORIA_NOTA_ENTRADA", "DESCRICAO", "SEQUENCIAL_CATEGORIA_ENTRADA",
              "SEQUENCIAL_CATEGORIA_ENTRADA", "DESCRICAO_CATEGORIA");
  };
  DBEdit6->OnExit = [descricao](rtl::TObject*) {
    descricao("QUELM_MAT.NATUREZA_OPERACAO", "NOME", "CODIGO_NATUREZA_OPERACAO", "NATUREZA_OPERACAO_DE",
              "NOME_NATUREZA_DE");
  };
  DBEdit7->OnExit = [descricao](rtl::TObject*) {
    descricao("QUELM_MAT.NATUREZA_OPERACAO", "NOME", "CODIGO_NATUREZA_OPERACAO", "NATUREZA_OPERACAO_FE",
              "NOME_NATUREZA_FE");
  };
  b_categoria->OnClick = [this](rtl::TObject*) {
    PesquisaGlobal(DBEdit5,
                   "SELECT /*PRG # 6003*/ DESCRICAO \"Descrição\", SEQUENCIAL_CATEGORIA_ENTRADA \"Código\" "
                   "FROM QUELM_MAT.CATEGORIA_NOTA_ENTRADA WHERE " + PesquisaPalavra("DESCRICAO") +
                       " ORDER BY DESCRICAO",
                   2, "SEQUENCIAL_CATEGORIA_ENTRADA", nullptr);
    // Runs the exit handler assigned above to load the description of the code just chosen. After
    // a cancelled search it merely reads the same description again, or does nothing if the row is
    // not in edit.
    DBEdit5->OnExit(nullptr);
  };
  // One search for both operation natures; the edit and the column decide which of the two is
  // filled. The edit's exit handler must already be assigned, as it is called at the end.
  auto natureza = [this](ui::TDBEdit* e, const char* coluna) {
    PesquisaGlobal(e,
                   "SELECT /*PRG # 6003*/ NOME \"Descrição\", CODIGO_NATUREZA_OPERACAO \"Código\" "
                   "FROM QUELM_MAT.NATUREZA_OPERACAO WHERE " + PesquisaPalavra("NOME") + " ORDER BY NOME",
                   2, coluna, nullptr);
    e->OnExit(nullptr);
  };
  b_natureza_de->OnClick = [natureza, this](rtl::TObject*) { natureza(DBEdit6, "NATUREZA_OPERACAO_DE"); };
  b_natureza_fe->OnClick = [natureza, this](rtl::TObject*) { natureza(DBEdit7, "NATUREZA_OPERACAO_FE"); };

  // ---- "Frete Venda"
  TabSheet2 = pagina(PageControl1, "TabSheet2", "Frete Venda");
  PageControlFrete = ui::New<ui::TPageControl>(this, "PageControlFrete", TabSheet2);
  PageControlFrete->SetBounds(0, 0, 750, 430);
  TabSheetFrete = pagina(PageControlFrete, "TabSheetFrete", "Frete");
  DBCheckBox2 = caixa(TabSheetFrete, "DBCheckBox2", "Aceita Observação de Subcontrato", "ACEITA_OBS_SUBCONTRATO", 8,
                      200);
  CbDescontarTaxaMonitoramento = caixa(TabSheetFrete, "CbDescontarTaxaMonitoramento",
                                       "Descontar Taxa de Monitoramento", "DESCONTAR_TAXA_MONITORAMENTO", 8, 224);
  rotulo(TabSheetFrete, "Taxa de Monitoramento a Descontar", 8, 248);
  EdTaxaMonitoramento = edit(TabSheetFrete, "EdTaxaMonitoramento", "TAXA_MONITORAMENTO", 8, 264, 100);
  RgFormaDesconto = ui::New<ui::TDBRadioGroup>(this, "RgFormaDesconto", TabSheetFrete);
  RgFormaDesconto->SetCaption("Forma de Desconto");
  // Captions and values are paired by position: "Romaneio" stores R and "Pedido" stores P. New
  // rows start with R.
  RgFormaDesconto->Items().Add("Romaneio");
  RgFormaDesconto->Items().Add("Pedido");
  RgFormaDesconto->Values().Add("R");
  RgFormaDesconto->Values().Add("P");
  RgFormaDesconto->SetColumns(2);
  RgFormaDesconto->SetDataSource(DsqryTransportadora);
  RgFormaDesconto->SetDataField("FORMA_DESCONTO");
  RgFormaDesconto->SetBounds(120, 248, 200, 40);
  rotulo(TabSheetFrete, "Tipos de Produtos", 330, 248);
  CbComestiveis = caixa(TabSheetFrete, "CbComestiveis", "Comestíveis", "TIPO_COMESTIVEL", 330, 264);
  CbNaoComestiveis = caixa(TabSheetFrete, "CbNaoComestiveis", "Não Comestíveis", "TIPO_NAO_COMESTIVEL", 330, 284);
  ckbEnviarEmailTransp = caixa(TabSheetFrete, "ckbEnviarEmailTransp", "Enviar email para Transportadora",
                               "ENVIAR_EMAIL_TRANSPORTADORA", 8, 312);
  edtAutoTextoTransp = edit(TabSheetFrete, "edtAutoTextoTransp", "ID_AUTO_TEXTO", 8, 332, 60);
  btnAutoTextoTransp = botao(TabSheetFrete, "btnAutoTextoTransp", 70, 331);
  // A plain label, not bound to the query. controlaCheckEnvEmail and edtAutoTextoTranspExit are
  // responsible for its caption, so a new path that changes ID_AUTO_TEXTO has to update it too.
  txtAutoTextoTransp = ui::New<ui::TLabel>(this, "txtAutoTextoTransp", TabSheetFrete);
  txtAutoTextoTransp->SetBounds(98, 334, 300, 13);
  CbDescontarTaxaMonitoramento->OnClick =
      ui::Bind(this, &TF_Entidade2_Transportadora::CbDescontarTaxaMonitoramentoClick);
  ckbEnviarEmailTransp->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::ckbEnviarEmailTranspClick);
  edtAutoTextoTransp->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::edtAutoTextoTranspExit);
  f3(edtAutoTextoTransp, btnAutoTextoTransp);
  btnAutoTextoTransp->OnClick = [this](rtl::TObject*) {
    if (!btnAutoTextoTransp->Enabled()) return;
    // The filter on process 3 is repeated in edtAutoTextoTranspExit. If the two differed, a text
    // picked here could be refused by the check that follows the choice.
    Pesquisa5(edtAutoTextoTransp,
              "SELECT /*PRG #4087*/ ID_AUTO_TEXTO \"Código\", NOME \"Descrição\", ASSUNTO \"Assunto\" "
              "FROM QUELM.AUTO_TEXTO WHERE ID_PROCESSO_NOTIFICACAO = 3 ORDER BY ID_AUTO_TEXTO",
              1, 2, 2, "ID_AUTO_TEXTO", &TF_Entidade2_Transportadora::edtAutoTextoTranspExit);
  };

  TabSheetSubContratacao = pagina(PageControlFrete, "TabSheetSubContratacao", "Subcontratação");
  gpbSubcontratado = ui::New<ui::TGroupBox>(this, "gpbSubcontratado", TabSheetSubContratacao);
  gpbSubcontratado->SetBounds(4, 4, 740, 170);
  cbxSubcontratado = caixa(gpbSubcontratado, "cbxSubcontratado", "Subcontratado", "SUBCONTRATADO", 8, 16);
  rdgTipoSubcontrato = ui::New<ui::TDBRadioGroup>(this, "rdgTipoSubcontrato", gpbSubcontratado);
  rdgTipoSubcontrato->SetCaption("Tipo Subcontratação");
  for (const char* item : {"Conta Corrente", "Carta Frete", "CIOT Manual", "CIOT Automático"})
    rdgTipoSubcontrato->Items().Add(item);
  // The position in this list matters as much as the code: 0 is CC, 1 is CF, 2 is CI and 3 is CA.
  // ValidaTipoSubcontratacao, rdgTipoSubcontratoClick and PreencheTituloPagar compare the index,
  // while BeforePost compares the stored code, so reordering or inserting an entry means changing
  // all of them.
  for (const char* valor : {"CC", "CF", "CI", "CA"}) rdgTipoSubcontrato->Values().Add(valor);
  rdgTipoSubcontrato->SetColumns(4);
  rdgTipoSubcontrato->SetDataSource(DsqryTransportadora);
  rdgTipoSubcontrato->SetDataField("TIPO_SUBCONTRATACAO");
  rdgTipoSubcontrato->SetBounds(8, 36, 520, 40);
  rotulo(gpbSubcontratado, "Empresa Local", 8, 84);
  dbeEmpresaLocalPag = edit(gpbSubcontratado, "dbeEmpresaLocalPag", "EMPRESA_LOCAL_PAGAR", 8, 100, 60);
  btnPesquisaEmpresaLocalPag = botao(gpbSubcontratado, "btnPesquisaEmpresaLocalPag", 70, 99);
  txtEmpresaLocalPag = texto(gpbSubcontratado, "txtEmpresaLocalPag", DsqryTransportadora, "DESCRICAO_LOCAL_PAGAR",
                             98, 102);
  rotulo(gpbSubcontratado, "Espécie Título", 250, 84);
  // The user works with CODIGO_ESPECIE, a joined column. The row stores ESPECIE_TITULO_PAGAR,
  // which BeforePost fills with the matching sequential key.
  dbeEspecieTituloPag = edit(gpbSubcontratado, "dbeEspecieTituloPag", "CODIGO_ESPECIE", 250, 100, 60);
  btnPesquisaEspecieTituloPag = botao(gpbSubcontratado, "btnPesquisaEspecieTituloPag", 312, 99);
  txtEspecieTituloPag = texto(gpbSubcontratado, "txtEspecieTituloPag", DsqryTransportadora,
                              "DESCRICAO_ESPECIE_TITULO", 340, 102);
  rotulo(gpbSubcontratado, "Conta Contábil", 8, 128);
  // Holds a commitment code and not a ledger account id, in spite of the label. It is checked
  // against kEmpenhos.
  dbeContaContabilPag = edit(gpbSubcontratado, "dbeContaContabilPag", "CODIGO_EMPENHO_PAGAR", 8, 144, 80);
  btnPesquisaContaContabilPag = botao(gpbSubcontratado, "btnPesquisaContaContabilPag", 90, 143);
  txtContaContabilPag = texto(gpbSubcontratado, "txtContaContabilPag", DsqryTransportadora, "DESCRICAO_EMPENHO",
                              118, 146);
  cbxSubcontratado->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::cbxSubcontratadoClick);
  rdgTipoSubcontrato->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::rdgTipoSubcontratoClick);
  dbeEmpresaLocalPag->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::dbeEmpresaLocalPagExit);
  dbeEspecieTituloPag->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::dbeEspecieTituloPagExit);
  dbeContaContabilPag->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::dbeContaContabilPagExit);
  f3(dbeEmpresaLocalPag, btnPesquisaEmpresaLocalPag);
  f3(dbeEspecieTituloPag, btnPesquisaEspecieTituloPag);
  f3(dbeContaContabilPag, btnPesquisaContaContabilPag);
  btnPesquisaEmpresaLocalPag->OnClick = [this](rtl::TObject*) {
    if (!btnPesquisaEmpresaLocalPag->Enabled()) return;
    Pesquisa5(dbeEmpresaLocalPag,
              "SELECT /*PRG # 6003*/ CODIGO_EMPRESA \"Código\", RAZAO_SOCIAL \"Descrição\" FROM QUELM_FIS.EMPRESA "
              "ORDER BY RAZAO_SOCIAL",
              1, 2, 3, "EMPRESA_LOCAL_PAGAR", &TF_Entidade2_Transportadora::dbeEmpresaLocalPagExit);
  };
  btnPesquisaEspecieTituloPag->OnClick = [this](rtl::TObject*) {
    if (!btnPesquisaEspecieTituloPag->Enabled()) return;
    Pesquisa5(dbeEspecieTituloPag,
              "SELECT /*PRG # 6003*/ CODIGO_ESPECIE \"Código\", DESCRICAO \"Descrição\" FROM QUELM_FIN.ESPECIE_TITULO "
              "ORDER BY DESCRICAO",
              1, 2, 3, "CODIGO_ESPECIE", &TF_Entidade2_Transportadora::dbeEspecieTituloPagExit);
  };
  btnPesquisaContaContabilPag->OnClick = [this](rtl::TObject*) {
    if (!btnPesquisaContaContabilPag->Enabled()) return;
    // kEmpenhos ends inside its WHERE clause, so callers can append either an ORDER BY, as here,
    // or a further AND, as the exit and save checks do. Sharing it means that what can be picked
    // is also what those checks accept.
    Pesquisa5(dbeContaContabilPag, std::string(kEmpenhos) + " ORDER BY E.CODIGO_EMPENHO", 1, 2, 3,
              "CODIGO_EMPENHO_PAGAR", &TF_Entidade2_Transportadora::dbeContaContabilPagExit);
  };

  GroupBoxDadosCartao = ui::New<ui::TGroupBox>(this, "GroupBoxDadosCartao", TabSheetSubContratacao);
  GroupBoxDadosCartao->SetCaption("Cartão");
  GroupBoxDadosCartao->SetBounds(4, 178, 740, 220);
  PageControl2 = ui::New<ui::TPageControl>(this, "PageControl2", GroupBoxDadosCartao);
  PageControl2->SetBounds(4, 16, 730, 198);
  PageControl2->OnChanging = ui::Bind(this, &TF_Entidade2_Transportadora::PageControl2Changing);
  TSCartao = pagina(PageControl2, "TSCartao", "Dados do Cartão");
  rotulo(TSCartao, "Banco", 8, 8);
  dbeBanco = edit(TSCartao, "dbeBanco", "CODIGO_BANCO", 8, 24, 60);
  btnPesquisaBanco = botao(TSCartao, "btnPesquisaBanco", 70, 23);
  txtBanco = texto(TSCartao, "txtBanco", DsqryTransportadora, "DESCRICAO_BANCO", 98, 26);
  rotulo(TSCartao, "Número", 8, 52);
  DBEdit10 = maiusculo(TSCartao, "DBEdit10", "NUMERO_CARTAO", 8, 68, 160);
  rotulo(TSCartao, "Tipo", 176, 52);
  DBLookupComboBox1 = ui::New<ui::TDBLookupComboBox>(this, "DBLookupComboBox1", TSCartao);
  DBLookupComboBox1->SetBounds(176, 68, 160, 21);
  // This list is keyed by "Código", whereas the operator and property lists further down are keyed
  // by "ID".
  lookup(DBLookupComboBox1, DS_TipoCartao, "Código", "Descrição");
  rotulo(TSCartao, "Número Controle", 344, 52);
  DBEdit12 = maiusculo(TSCartao, "DBEdit12", "NUMERO_CONTROLE", 344, 68, 100);
  SpeedButton2 = ui::New<ui::TSpeedButton>(this, "SpeedButton2", TSCartao);
  SpeedButton2->SetCaption("Consultar");
  SpeedButton2->SetBounds(8, 100, 100, 24);
  SpeedButton3 = ui::New<ui::TSpeedButton>(this, "SpeedButton3", TSCartao);
  SpeedButton3->SetCaption("Incluir Cartão");
  SpeedButton3->SetBounds(112, 100, 100, 24);
  rotulo(TSCartao, "Status", 8, 132);
  DBText4 = texto(TSCartao, "DBText4", DsqryTransportadora, "STATUS", 60, 132);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::SpeedButton2Click);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::SpeedButton3Click);
  dbeBanco->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::dbeBancoExit);
  f3(dbeBanco, btnPesquisaBanco);
  btnPesquisaBanco->OnClick = [this](rtl::TObject*) {
    // The final true asks PesquisaGlobal to store the chosen bank code as an integer instead of
    // the raw value. dbeBancoExit then loads the bank's name.
    PesquisaGlobal(dbeBanco,
                   "SELECT /*PRG # 4371*/ NOME \"Nome\", CODIGO_BANCO \"Código\" FROM QUELM_FIN.BANCO "
                   "WHERE " + PesquisaPalavra("NOME") + " ORDER BY NOME",
                   2, "CODIGO_BANCO", &TF_Entidade2_Transportadora::dbeBancoExit, true);
  };
  TSPortador = pagina(PageControl2, "TSPortador", "Portador");
  rotulo(TSPortador, "Portador Nome", 8, 8);
  EDTPortador_Nome = maiusculo(TSPortador, "EDTPortador_Nome", "PORTADOR_NOME", 8, 24, 300);
  rotulo(TSPortador, "Operadora Celular", 316, 8);
  DBLookupComboBox2 = ui::New<ui::TDBLookupComboBox>(this, "DBLookupComboBox2", TSPortador);
  DBLookupComboBox2->SetBounds(316, 24, 160, 21);
  lookup(DBLookupComboBox2, DS_Operadora, "ID", "Descrição");
  rotulo(TSPortador, "Tipo Propriedade", 484, 8);
  DBLookupComboBox3 = ui::New<ui::TDBLookupComboBox>(this, "DBLookupComboBox3", TSPortador);
  DBLookupComboBox3->SetBounds(484, 24, 160, 21);
  lookup(DBLookupComboBox3, DS_TipoPropriedade, "ID", "Descrição");
  rotulo(TSPortador, "Reside desde", 8, 52);
  DBDateEdit1 = ui::New<ui::TDBDateEdit>(this, "DBDateEdit1", TSPortador);
  DBDateEdit1->SetDataSource(DsqryTransportadora);
  DBDateEdit1->SetDataField("RESIDE_DESDE");
  DBDateEdit1->SetBounds(8, 68, 100, 21);
  rotulo(TSPortador, "RG", 116, 52);
  EDTPortador_RG = maiusculo(TSPortador, "EDTPortador_RG", "PORTADOR_RG", 116, 68, 110);
  rotulo(TSPortador, "CPF", 232, 52);
  EDTPortador_CPF = maiusculo(TSPortador, "EDTPortador_CPF", "PORTADOR_CPF", 232, 68, 110);
  rotulo(TSPortador, "Data Nacimento", 350, 52);
  DBDateEdit2 = ui::New<ui::TDBDateEdit>(this, "DBDateEdit2", TSPortador);
  DBDateEdit2->SetDataSource(DsqryTransportadora);
  DBDateEdit2->SetDataField("PORTADOR_DATA_NASCIMENTO");
  DBDateEdit2->SetBounds(350, 68, 100, 21);
  // The card edits re-check the local company when left; F3 opens its lookup.
  for (ui::TDBEdit* e : {DBEdit10, DBEdit12, EDTPortador_Nome, EDTPortador_RG, EDTPortador_CPF}) {
    e->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::dbeEmpresaLocalPagExit);
    f3(e, btnPesquisaEmpresaLocalPag);
  }
  // Choosing in a card list puts the row into edit.
  for (ui::TDBLookupComboBox* c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
    c->OnClick = [this](rtl::TObject*) { CampoEmEdicao(); };

  // ---- "Conhecimento de Transporte"
  tbsConhecimentoTransporte = pagina(PageControl1, "tbsConhecimentoTransporte", "Conhecimento de Transporte");
  // Not bound to a field. FormShow ticks it from GERAR_CONHECIMENTO_TRANSPORTE and the click
  // handler writes the field back; AcionaEventoChkBox keeps the first step from being taken for a
  // user's change. The out-of-state series box works the same way.
  chkGerarConhecimentoTransporte =
      ui::New<ui::TCheckBox>(this, "chkGerarConhecimentoTransporte", tbsConhecimentoTransporte);
  chkGerarConhecimentoTransporte->SetCaption("Gerar Conhecimento de Transporte");
  chkGerarConhecimentoTransporte->SetBounds(8, 8, 260, 17);
  ckbUtilizaSerieForaDoEstado = ui::New<ui::TCheckBox>(this, "ckbUtilizaSerieForaDoEstado", tbsConhecimentoTransporte);
  ckbUtilizaSerieForaDoEstado->SetCaption("Série Específica para CTe's com  início de prestação fora do estado");
  ckbUtilizaSerieForaDoEstado->SetBounds(280, 8, 440, 17);
  pgConhecimentoTransporte = ui::New<ui::TPageControl>(this, "pgConhecimentoTransporte", tbsConhecimentoTransporte);
  pgConhecimentoTransporte->SetBounds(0, 32, 750, 400);
  tbsGeral = pagina(pgConhecimentoTransporte, "tbsGeral", "Geral");
  rotulo(tbsGeral, "Série", 8, 8);
  edtSerie = edit(tbsGeral, "edtSerie", "SERIE_TRANSPORTE", 8, 24, 50);
  rotulo(tbsGeral, "Série Fora do Estado", 80, 8);
  edtSerieForaEstado = edit(tbsGeral, "edtSerieForaEstado", "SERIE_TRANSPORTE_FORA_ESTADO", 80, 24, 50);
  rotulo(tbsGeral, "Situação Tributária", 8, 56);
  edtSituacaoTributariaPisCofins =
      edit(tbsGeral, "edtSituacaoTributariaPisCofins", "SITUACAO_TRIBUTARIA_PIS_COFINS", 8, 72, 50);
  btnPesquisaSituacaoTributariaPisCofins = botao(tbsGeral, "btnPesquisaSituacaoTributariaPisCofins", 60, 71);
  txtSituacaoTributariaPisCofins =
      texto(tbsGeral, "txtSituacaoTributariaPisCofins", DsqryTransportadora, "DESC_SITUACAO_PIS_COFIS", 88, 74);
  rotulo(tbsGeral, "Alíquota PIS", 8, 100);
  edtAliquotaPis = edit(tbsGeral, "edtAliquotaPis", "ALIQUOTA_PIS", 8, 116, 80);
  rotulo(tbsGeral, "Alíquota COFINS", 100, 100);
  edtAliquotaCofins = edit(tbsGeral, "edtAliquotaCofins", "ALIQUOTA_COFINS", 100, 116, 80);
  rotulo(tbsGeral, "RNTRC", 8, 148);
  edtRTNRC = maiusculo(tbsGeral, "edtRTNRC", "RNTRC", 8, 164, 90);
  rotulo(tbsGeral, "Validade", 110, 148);
  txtRntrcValidade = texto(tbsGeral, "txtRntrcValidade", DsqryTransportadora, "RNTRC_DATA_VALIDADE", 110, 166);
  rotulo(tbsGeral, "Situação", 230, 148);
  txtRntrcSituacao = texto(tbsGeral, "txtRntrcSituacao", DsqryTransportadora, "RNTRC_SITUACAO", 230, 166);
  pnlBotoes = ui::New<ui::TPanel>(this, "pnlBotoes", tbsGeral);
  pnlBotoes->SetBounds(8, 200, 200, 30);
  pnlBotoes1 = ui::New<ui::TPanel>(this, "pnlBotoes1", tbsGeral);
  pnlBotoes1->SetBounds(216, 200, 200, 30);
  // Clicking the box and leaving it run the same handler, so that handler has to give the same
  // result when it is repeated without a change of state.
  chkGerarConhecimentoTransporte->OnClick =
      ui::Bind(this, &TF_Entidade2_Transportadora::chkGerarConhecimentoTransporteClick);
  chkGerarConhecimentoTransporte->OnExit =
      ui::Bind(this, &TF_Entidade2_Transportadora::chkGerarConhecimentoTransporteClick);
  ckbUtilizaSerieForaDoEstado->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::ckbUtilizaSerieForaDoEstadoClick);
  ckbUtilizaSerieForaDoEstado->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::ckbUtilizaSerieForaDoEstadoClick);
  edtSituacaoTributariaPisCofins->OnExit =
      ui::Bind(this, &TF_Entidade2_Transportadora::edtSituacaoTributariaPisCofinsExit);
  f3(edtSituacaoTributariaPisCofins, btnPesquisaSituacaoTributariaPisCofins);
  btnPesquisaSituacaoTributariaPisCofins->OnClick = [this](rtl::TObject*) {
    PesquisaGlobal(edtSituacaoTributariaPisCofins,
                   "SELECT CODIGO_SITUACAO_PIS_COFINS \"Código\", DESCRICAO \"Descrição\" "
                   "FROM QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS WHERE OPERACAO = 'S' "
                   "AND " + PesquisaPalavra("DESCRICAO") + " ORDER BY CODIGO_SITUACAO_PIS_COFINS",
                   1, "SITUACAO_TRIBUTARIA_PIS_COFINS", &TF_Entidade2_Transportadora::edtSituacaoTributariaPisCofinsExit);
  };

  // ---- "Manifesto de Documentos Fiscais"
  tbsManifesto = pagina(PageControl1, "tbsManifesto", "Manifesto de Documentos Fiscais");
  // Unbound like the CT-e boxes, but guarded by its own flag, AcionaEventoCbxManifesto. Its field
  // is MDFE_GERAR.
  cbxGerarManifesto = ui::New<ui::TCheckBox>(this, "cbxGerarManifesto", tbsManifesto);
  cbxGerarManifesto->SetCaption("Gerar Manifesto Eletrônico de Documentos Fiscais");
  cbxGerarManifesto->SetBounds(8, 8, 360, 17);
  rotulo(tbsManifesto, "RNTRC", 8, 32);
  // Bound to the same RNTRC field as edtRTNRC on the CT-e tab, so a number typed in one shows in
  // the other. For that reason each tab clears the field only when the other document is switched
  // off as well.
  edtRntrcManifesto = maiusculo(tbsManifesto, "edtRntrcManifesto", "RNTRC", 8, 48, 90);
  rotulo(tbsManifesto, "Categoria", 110, 32);
  edtCategoriaPedido = edit(tbsManifesto, "edtCategoriaPedido", "SEQUENCIAL_CATEGORIA_PEDIDO", 110, 48, 60);
  btnCategoriaPedido = botao(tbsManifesto, "btnCategoriaPedido", 172, 47);
  txtCategoriaPedido =
      texto(tbsManifesto, "txtCategoriaPedido", DsqryTransportadora, "DESCRICAO_CATEGORIA_PEDIDO", 200, 50);
  rotulo(tbsManifesto, "Tipo Emitente", 8, 80);
  cbxTipoEmitente = ui::New<ui::TDBLookupComboBox>(this, "cbxTipoEmitente", tbsManifesto);
  cbxTipoEmitente->SetDataSource(DsqryTransportadora);
  cbxTipoEmitente->SetDataField("TIPO_EMITENTE");
  lookup(cbxTipoEmitente, dsTipoEmitente, "CODIGO", "DESCRICAO");
  cbxTipoEmitente->SetBounds(8, 96, 280, 21);
  cbxMDFeAutomatico = caixa(tbsManifesto, "cbxMDFeAutomatico", "Gerar Automaticamente MDFe no Faturamento",
                            "GERA_MDFE_AUTOMATICO", 300, 98);
  rotulo(tbsManifesto, "Tipo Transportador", 8, 124);
  dbTpTrnsp = ui::New<ui::TDBLookupComboBox>(this, "dbTpTrnsp", tbsManifesto);
  dbTpTrnsp->SetDataSource(DsqryTransportadora);
  dbTpTrnsp->SetDataField("TIPO_TRANSPORTADOR");
  lookup(dbTpTrnsp, DS_tipoTransportador, "CODIGO", "DESCRICAO");
  dbTpTrnsp->SetBounds(8, 140, 200, 21);
  cbxGerarManifesto->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::cbxGerarManifestoClick);
  cbxGerarManifesto->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::cbxGerarManifestoClick);
  // Despite the method's name, it runs on the combo's click event.
  cbxTipoEmitente->OnClick = ui::Bind(this, &TF_Entidade2_Transportadora::cbxTipoEmitenteCloseUp);
  edtCategoriaPedido->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::edtCategoriaPedidoExit);
  f3(edtCategoriaPedido, btnCategoriaPedido);
  btnCategoriaPedido->OnClick = [this](rtl::TObject*) {
    // Offers the categories marked for electronic manifests, the same condition
    // edtCategoriaPedidoExit uses to accept a typed code.
    Pesquisa5(edtCategoriaPedido,
              "SELECT SEQUENCIAL_CATEGORIA_PEDIDO \"Código\", DESCRICAO \"Descrição\" FROM QUELM_VEN.CATEGORIA_PEDIDO "
              "WHERE MANIFESTO_ELETRONICO = 1 ORDER BY SEQUENCIAL_CATEGORIA_PEDIDO",
              1, 2, 3, "SEQUENCIAL_CATEGORIA_PEDIDO", &TF_Entidade2_Transportadora::edtCategoriaPedidoExit);
  };

  // ---- "Monitoramento Viagem"
  TabSheet4 = pagina(PageControl1, "TabSheet4", "Monitoramento Viagem");
  DBCheckBox3 = caixa(TabSheet4, "DBCheckBox3", "Realizar Integração Automática com Sistema de Monitoramento",
                      "UTILIZA_SISTEMA_MONITORAMENTO", 8, 8);

  // Header lookups.
  edtGerente->OnExit = ui::Bind(this, &TF_Entidade2_Transportadora::edtGerenteExit);
  f3(edtGerente, btnGerente);
  btnGerente->OnClick = [this](rtl::TObject*) {
    if (!btnGerente->Enabled()) return;
    // Restricted to natural persons ('F'), as are the exit check and the save. The three filters
    // have to stay equal, or a manager chosen here would be refused later.
    Pesquisa5(edtGerente,
              "SELECT /*PRG# 6003*/ CODIGO_ENTIDADE \"Código\", NOME \"Nome\", CPF_CNPJ \"CPF\" "
              "FROM QUELM_VEN.ENTIDADE WHERE TIPO_ENTIDADE = 'F' ORDER BY NOME",
              1, 2, 3, "CODIGO_GERENTE", &TF_Entidade2_Transportadora::edtGerenteExit);
  };
  CriaSubListas();
}

TF_Entidade2_Transportadora::~TF_Entidade2_Transportadora() = default;

// Returns Null when the configuration is not open or has no row, so callers need not check the
// query first. PreencheTituloPagar relies on this and fills in nothing in that case.
rtl::Variant TF_Entidade2_Transportadora::Config(const char* coluna) const {
  if (!Q_ConfigQuelm->Active() || Q_ConfigQuelm->IsEmpty()) return rtl::Null;
  return Q_ConfigQuelm->FieldByName(coluna)->Value();
}

// Call before writing a field outside the data-bound controls. A row already being edited or
// inserted is left in its state; otherwise Edit is called, which also fires
// QryTransportadoraAfterEdit and so switches the checkbox handlers on.
void TF_Entidade2_Transportadora::CampoEmEdicao() {
  if (!Editando()) QryTransportadora->Edit();
}

// Runs the word search and stores the chosen value in coluna. resultado is the column of the
// select to return, counted from 1: with "Descrição", "Código" the code is 2. saida may be null;
// when given, it is called after the value is stored, usually to load the description.
void TF_Entidade2_Transportadora::PesquisaGlobal(ui::TDBEdit* edit, const std::string& sql, int resultado,
                                                 const char* coluna,
                                                 void (TF_Entidade2_Transportadora::*saida)(rtl::TObject*),
                                                 bool inteiro) {
  if (edit->CanFocus()) edit->SetFocus();
  if (F_PesquisaGlobal == nullptr) return;
  F_PesquisaGlobal->Query->SQL().Clear();
  F_PesquisaGlobal->Query->SQL().SetText(sql);
  F_PesquisaGlobal->ResultField = resultado;
  F_PesquisaGlobal->WordSearch = true;
  const rtl::Variant escolhido = F_PesquisaGlobal->Open();
  // Null or Empty means nothing was chosen. Returning before CampoEmEdicao keeps a cancelled
  // search from putting the row into edit.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  CampoEmEdicao();
  db::TField* f = QryTransportadora->FieldByName(coluna);
  // Searches may return numbers as floating point, so 237.0 is stored as the integer 237. Any
  // fraction would be cut off.
  if (inteiro)
    f->SetAsInteger(static_cast<int64_t>(escolhido.AsFloat()));
  else
    f->SetValue(escolhido);
  // Must come after the field is written, because handlers such as dbeBancoExit read the code from
  // the row and not from their argument.
  if (saida != nullptr) (this->*saida)(edit);
}

// The counterpart of PesquisaGlobal for the other search dialog, with the same contract: a
// cancelled search changes nothing, and saida runs after the field holds the new code. The handler
// may itself warn or abort if its check refuses that code.
void TF_Entidade2_Transportadora::Pesquisa5(ui::TDBEdit* edit, const std::string& sql, int resultado, int campo,
                                            int operador, const char* coluna,
                                            void (TF_Entidade2_Transportadora::*saida)(rtl::TObject*)) {
  if (edit->CanFocus()) edit->SetFocus();
  if (F_PesquisaGlobal5 == nullptr) return;
  const rtl::Variant escolhido = F_PesquisaGlobal5->Open(sql, resultado, campo, operador, pgWordSearch, "");
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return;
  CampoEmEdicao();
  QryTransportadora->FieldByName(coluna)->SetValue(escolhido);
  if (saida != nullptr) (this->*saida)(edit);
}

// ---- Create and show ----------------------------------------------------------------

void TF_Entidade2_Transportadora::FormCreate(rtl::TObject* Sender) {
  // The lists are opened before the role query, because opening that query sets the key values of
  // the card combos, which draw on these lists. Closing first forces a fresh read if a query was
  // already open.
  for (db::TQuery* q : {Q_ConfigQuelm, Q_Operadora, Q_TipoCartao, Q_TipoPropriedade}) {
    q->Close();
    q->Open();
  }
  // Off while the data loads, so that a checkbox changed by code neither puts the row into edit
  // nor clears fields. FormShow switches both flags on once the boxes reflect the stored values.
  AcionaEventoChkBox = false;
  AcionaEventoCbxManifesto = false;
  papel_->FormCreate(Sender);  // B_Novo hidden, the role query opened
  Novo1->SetVisible(false);
  std::unique_ptr<db::TQuery> mascara =
      ConsultaCurta({"select /*PRG#4370*/ mascara_cnpj, mascara_cpf from quelm.config_quelm"});
  mascara->Open();
  // Without a configuration row the mask is empty and the CPF is typed freely. The field can be
  // reached here because papel_->FormCreate has already opened the role query.
  MASK_CPF = mascara->IsEmpty() ? std::string() : mascara->FieldByName("mascara_cpf")->AsString();
  QryTransportadora->FieldByName("PORTADOR_CPF")->EditMask = MASK_CPF;
  const rtl::Variant cnpj = CnpjEmpresaAtual();
  // Backs up the check made before the form is created. Without a company the card object would
  // have no CNPJ to work with.
  if (rtl::VarIsNull(cnpj)) throw rtl::Exception("A empresa atual não está cadastrada.");
  cartao_->CNPJ_Empresa = rtl::VarToStr(cnpj);
  // The three editors are owned by this form, so their global pointers are usable only while it
  // exists; the Destroi hook sets them back to null.
  F_Entidade2_Transportadora_Seguro = ui::Create<TF_Entidade2_Transportadora_Seguro>(this);
  F_Entidade2_Transportadora_Serie = ui::Create<TF_Entidade2_Transportadora_Serie>(this);
  F_Entidade2_Transportadora_CND = ui::Create<TF_Entidade2_Transportadora_CND>(this);
  PageControl1->SetActivePage(TabSheet1);
  // Called directly to bring the payable edits and the card group in line with the stored type
  // before the form is shown.
  rdgTipoSubcontratoClick(nullptr);
}

// Brings the controls into line with the row each time the form is shown. The order matters: the
// unbound boxes are set while their handlers are still off, the flags go on afterwards, and the
// rule for inactive entities comes after the enabling done here, so it is not overridden by it.
void TF_Entidade2_Transportadora::FormShow(rtl::TObject* Sender) {
  // Country 55 gets the mask of three letters, a digit, a letter or digit, and two digits, so both
  // ABC 1234 and ABC 1D23 fit. Other countries get three letters and three digits, such as ABC
  // 123.
  const bool brasil = CampoEntidade("CODIGO_PAIS").AsFloat() == 55;
  QryTransportadora->FieldByName("PLACA_VEICULO")->EditMask = brasil ? "LLL 0A00" : "LLL 000";
  // Taken from the stored flag without going through DBCheckBox1Click, which would query the
  // calculation method again and could untick the box and abort.
  HabilitaCtrc(QryTransportadora->FieldByName("GERA_CTRC")->AsFloat() == 1);
  AbreSubListas();
  Lbl_StatusGrid2->SetCaption("");
  PageControl1->SetActivePage(TabSheet1);
  pgConhecimentoTransporte->SetActivePage(tbsGeral);
  // Applies the enabling alone. The click handler would in addition untick the product types and
  // clear the fee when the deduction is off, and merely showing the form should not do that.
  const bool taxa = QryTransportadora->FieldByName("DESCONTAR_TAXA_MONITORAMENTO")->AsFloat() == 1;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{EdTaxaMonitoramento, RgFormaDesconto, CbComestiveis,
                                                              CbNaoComestiveis})
    c->SetEnabled(taxa);
  cbxSubcontratadoClick(nullptr);
  // Setting a box by code can fire its click handler. The guard flags are still off here, so such
  // a call returns without touching the row.
  chkGerarConhecimentoTransporte->SetChecked(
      QryTransportadora->FieldByName("GERAR_CONHECIMENTO_TRANSPORTE")->AsFloat() == 1);
  ckbUtilizaSerieForaDoEstado->SetChecked(
      QryTransportadora->FieldByName("UTILIZA_SERIE_TRAN_FORA_ESTADO")->AsFloat() == 1);
  cbxGerarManifesto->SetChecked(QryTransportadora->FieldByName("MDFE_GERAR")->AsFloat() == 1);
  AcionaEventoChkBox = true;
  AcionaEventoCbxManifesto = true;
  for (db::TQuery* q : {qryTipoEmitente, Q_tipoTransportador}) {
    q->Close();
    q->Open();
  }
  controlaCheckEnvEmail();
  papel_->FormShow(Sender);  // the ATIVA rule
  // The grids edited in place are read-only with the rest of an inactive entity.
  for (ui::TDBGrid* g : {DBGrid1, DBGrid2, cxGridSerieEmpresa}) g->SetReadOnly(!ListasEditaveis());
  // For an inactive entity the combo is left as the ATIVA rule set it. For an active one it
  // follows the issuer type: type 2 disables it, as in cbxTipoEmitenteCloseUp.
  if (CampoEntidade("ATIVA").AsFloat() != 0)
    dbTpTrnsp->SetEnabled(QryTransportadora->FieldByName("TIPO_EMITENTE")->AsString() != "2");
  Q_PermissaoFuncionario->Close();
  Q_PermissaoFuncionario->Open();
  HabilitaExclusaoSerieEmpresa();
}

void TF_Entidade2_Transportadora::QryTransportadoraAfterOpen(db::TDataSet* DataSet) {
  // The cast applies the format to fields that are numeric and skips a column that comes back with
  // another type. Two decimals are shown even for zero.
  for (const char* c : {"TAXA_MONITORAMENTO", "ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
    if (auto* f = dynamic_cast<db::TNumericField*>(DataSet->FieldByName(c))) f->DisplayFormat = "##,###,##0.00";
  // A null column becomes key 0, which stands for nothing chosen. BeforePost uses the same
  // convention and does not write a zero key.
  auto chave = [DataSet](const char* c) { return rtl::Variant(DataSet->FieldByName(c)->AsFloat()); };
  DBLookupComboBox1->SetKeyValue(chave("TIPO_CARTAO"));
  DBLookupComboBox2->SetKeyValue(chave("OPERADORA_CELULAR"));
  DBLookupComboBox3->SetKeyValue(chave("TIPO_PROPRIEDADE"));
}

// Prepares a new carrier from the entity open in the detail form. The carrier's key is the
// entity's code and its address data is a copy taken at this moment; this handler does not follow
// later changes to the entity.
void TF_Entidade2_Transportadora::QryTransportadoraAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  DataSet->FieldByName("SEQUENCIAL_TRANSPORTADORA")->SetValue(CampoEntidade("CODIGO_ENTIDADE"));
  const std::pair<const char*, const char*> copias[] = {
      {"RAZAO_SOCIAL", "NOME"}, {"ENDERECO", "ENDERECO"}, {"NUMERO", "NUMERO"},   {"BAIRRO", "BAIRRO"},
      {"CIDADE", "CIDADE"},     {"CEP", "CEP"},           {"UF", "UF"},           {"CGC", "CPF_CNPJ"},
      {"INSCRICAO_ESTADUAL", "RG_INSCRICAO"},             {"TELEFONE", "FONE"},   {"FAX", "FAX"}};
  // Each pair gives the carrier column and then the entity column it is copied from. Some names
  // differ: CGC receives CPF_CNPJ, INSCRICAO_ESTADUAL receives RG_INSCRICAO and TELEFONE receives
  // FONE.
  for (const auto& [coluna, origem] : copias) DataSet->FieldByName(coluna)->SetValue(CampoEntidade(origem));
  // Explicit zeros make the flags read as unticked instead of null, which a bound checkbox shows
  // as neither of its two values.
  for (const char* c : {"CAPACIDADE_CARGA", "CAPACIDADE_M3", "GERA_CTRC", "DESCONTAR_TAXA_MONITORAMENTO",
                        "TAXA_MONITORAMENTO", "TIPO_COMESTIVEL", "TIPO_NAO_COMESTIVEL", "GERAR_CONHECIMENTO_TRANSPORTE",
                        "SUBCONTRATADO", "MDFE_GERAR", "GERA_MDFE_AUTOMATICO", "ENVIAR_EMAIL_TRANSPORTADORA",
                        "UTILIZA_SERIE_TRAN_FORA_ESTADO", "UTILIZA_SISTEMA_MONITORAMENTO"})
    DataSet->FieldByName(c)->SetAsInteger(0);
  DataSet->FieldByName("ACEITA_OBS_SUBCONTRATO")->SetAsInteger(1);
  DataSet->FieldByName("FORMA_DESCONTO")->SetAsString("R");
  DataSet->FieldByName("TIPO_TRANSPORTADOR")->SetAsString("NS");
}

// Once the row is in edit, the unbound boxes may write to it. Since CampoEmEdicao can be what
// started the edit, this also runs in the middle of other handlers.
void TF_Entidade2_Transportadora::QryTransportadoraAfterEdit(db::TDataSet*) {
  AcionaEventoChkBox = true;
  AcionaEventoCbxManifesto = true;
}

// After a save the box handlers are off again until the next edit begins or the form is shown
// again.
void TF_Entidade2_Transportadora::QryTransportadoraAfterPost(db::TDataSet*) {
  AcionaEventoChkBox = false;
  AcionaEventoCbxManifesto = false;
}

// ---- Save ---------------------------------------------------------------------------

bool TF_Entidade2_Transportadora::GravaDados() { return papel_->GravaDados(); }

void TF_Entidade2_Transportadora::B_GravaClick(rtl::TObject*) {
  // The MDF-e series typed in their grid first: the save's MDF-e check
  // counts the stored rows.
  if (Q_SerieEmpresa->Active()) {
    // ApplyUpdates sends rows that have been posted to the local cache. A series still being typed
    // is posted first, or it would be left out.
    if (Q_SerieEmpresa->State() == db::dsEdit || Q_SerieEmpresa->State() == db::dsInsert) Q_SerieEmpresa->Post();
    {
      // The inner block ends the transaction guard before CommitUpdates is called. If ApplyUpdates
      // throws, neither the commit nor CommitUpdates is reached, so the typed rows remain in the
      // cache and can be saved again.
      TGravacaoEditor gravacao(*Q_SerieEmpresa->Database());
      Q_SerieEmpresa->ApplyUpdates();
      gravacao.Commit();
    }
    Q_SerieEmpresa->CommitUpdates();
  }
  // The modal result closes the form, so it is set only after a successful save. A refused one
  // leaves the form open with the data as typed.
  if (GravaDados()) SetModalResult(ui::mrOk);
}

// Last gate before the row is stored. The numbered checks run in order and the first failure stops
// the save with Abort, which is silent, so a message is shown beforehand. It also resolves codes
// typed by the user into the keys the table stores, which is why it writes fields as well as
// testing them.
void TF_Entidade2_Transportadora::QryTransportadoraBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  // 1. The ledger account, of the last level.
  {
    // A blank account number is looked up as "0". If no account has that number, the result is the
    // same as for an unknown one: the id is cleared below.
    std::string numero = rtl::Trim(campo("NUMERO_CONTA")->AsString());
    if (numero.empty()) numero = "0";
    std::unique_ptr<db::TQuery> conta =
        ConsultaCurta({"SELECT /*PRG # 6003*/ CODIGO_CONTA_CONTABIL,",
                       "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
                       "  FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :NUMERO_CONTA"});
    conta->ParamByName("NUMERO_CONTA")->SetAsString(numero);
    conta->Open();
    // An account with children is refused, since entries belong on the last level. An unknown
    // account is not refused here; it only clears CODIGO_CONTA_CONTABIL.
    if (!conta->IsEmpty() && conta->FieldByName("POSSUI_FILHOS")->AsFloat() > 0) {
      ui::MessageDlg("A conta contábil não é do último nível !", ui::TMsgDlgType::mtError, ui::mbOK);
      rtl::Abort();
    }
    if (conta->IsEmpty())
      campo("CODIGO_CONTA_CONTABIL")->Clear();
    else
      campo("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  }
  // 2. CT-e issuing.
  if (campo("GERAR_CONHECIMENTO_TRANSPORTE")->AsFloat() == 1) {
    // Series 0 is treated as not informed, so a row with CT-e issuing on needs a number other than
    // zero.
    if (NuloOuZero(campo("SERIE_TRANSPORTE"))) {
      Informa("ATENÇÃO: É necessário informar o campo \"Série\" na aba Conhecimento de Transporte!");
      rtl::Abort();
    }
    // The out-of-state series is required only when its own box is ticked; otherwise the field may
    // be empty.
    if (campo("UTILIZA_SERIE_TRAN_FORA_ESTADO")->AsFloat() == 1 && NuloOuZero(campo("SERIE_TRANSPORTE_FORA_ESTADO"))) {
      Informa("ATENÇÃO: É necessário informar o campo \"Série Fora do Estado\" na aba Conhecimento de Transporte!");
      rtl::Abort();
    }
    // Has to come before ValidaSituacaoTributaria, which aborts without any message when the code
    // is blank.
    if (Vazio(campo("SITUACAO_TRIBUTARIA_PIS_COFINS"))) {
      Informa("ATENÇÃO: É necessário informar o campo \"Situação Tributária\" na aba Conhecimento de Transporte!");
      rtl::Abort();
    }
    if (!ValidaSituacaoTributaria()) rtl::Abort();
  }
  // 3. The payable of a subcontract.
  const std::string tipo = campo("TIPO_SUBCONTRATACAO")->AsString();
  // CF, CI and CA produce a payable and need company, title species and commitment, all three
  // existing. CC and an empty type skip these checks.
  if (tipo == "CF" || tipo == "CI" || tipo == "CA") {
    // Does not return: Abort throws. The code after each call depends on that, most visibly where
    // especie is used right after its null test.
    auto recusa = [](const std::string& texto, ui::TDBEdit* e) {
      Aviso(texto);
      Foca(e);
      rtl::Abort();
    };
    if (campo("EMPRESA_LOCAL_PAGAR")->IsNull())
      recusa("ATENÇÃO! É necessário informar a \"Empresa Local\" na aba Frete Venda, por favor verifique.",
             dbeEmpresaLocalPag);
    // Looked up again although the exit handler already did so, because that handler only warns
    // and lets the user move on with an unknown code. The check also refreshes the description
    // shown.
    const rtl::Variant empresa =
        PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", campo("EMPRESA_LOCAL_PAGAR")->Value());
    if (rtl::VarIsNull(empresa)) {
      campo("DESCRICAO_LOCAL_PAGAR")->Clear();
      recusa("ATENÇÃO! Empresa Local não localizado, por favor verifique!", dbeEmpresaLocalPag);
    }
    campo("DESCRICAO_LOCAL_PAGAR")->SetValue(empresa);
    if (campo("CODIGO_ESPECIE")->IsNull())
      recusa("ATENÇÃO! É necessário informar a \"Espécie Título\" na aba Frete Venda, por favor verifique.",
             dbeEspecieTituloPag);
    // The column order fixes the positions used below: item 0 is the description and item 1 the
    // sequential key.
    std::unique_ptr<db::TParams> especie = PegaRegistro("QUELM_FIN.ESPECIE_TITULO",
                                                        "DESCRICAO, SEQUENCIAL_ESPECIE_TITULO", "CODIGO_ESPECIE", "",
                                                        campo("CODIGO_ESPECIE")->Value());
    if (especie == nullptr) {
      campo("DESCRICAO_ESPECIE_TITULO")->Clear();
      recusa("ATENÇÃO! Espécie do Título não localizada, por favor verifique!", dbeEspecieTituloPag);
    }
    campo("DESCRICAO_ESPECIE_TITULO")->SetValue(especie->Items(0)->Value());
    if (campo("CODIGO_EMPENHO_PAGAR")->IsNull())
      recusa("ATENÇÃO! É necessário informar a \"Conta Contábil\" na aba Frete Venda, por favor verifique.",
             dbeContaContabilPag);
    std::unique_ptr<db::TQuery> empenho = ConsultaCurta({std::string(kEmpenhos) + " AND E.CODIGO_EMPENHO = :CodigoEmpenho"});
    empenho->ParamByName("CodigoEmpenho")->SetAsString(campo("CODIGO_EMPENHO_PAGAR")->AsString());
    empenho->Open();
    if (empenho->IsEmpty()) {
      campo("DESCRICAO_EMPENHO")->Clear();
      recusa("ATENÇÃO! Conta Contábil não localizada, por favor verifique!", dbeContaContabilPag);
    }
    campo("DESCRICAO_EMPENHO")->SetValue(empenho->Fields(1)->Value());
    // Replaces the code the user sees with the key the table stores. Without this step a newly
    // chosen species would change on screen but not in the saved row.
    campo("ESPECIE_TITULO_PAGAR")->SetAsString(rtl::VarToStr(especie->Items(1)->Value()));
  } else {
    campo("CODIGO_ESPECIE")->Clear();
  }
  // 4. The manager: a natural-person entity.
  if (!campo("CODIGO_GERENTE")->IsNull()) {
    // Looks up the manager's id with the same natural-person filter as the search button; the id
    // is the value stored, while the code is only shown.
    const rtl::Variant id = PegaCampo("QUELM_VEN.ENTIDADE", "ID_ENTIDADE", "CODIGO_ENTIDADE", "TIPO_ENTIDADE = 'F'",
                                      campo("CODIGO_GERENTE")->Value());
    if (rtl::VarIsNull(id)) {
      // The message and the move of focus apply when the focus is elsewhere. The save is refused
      // in both cases.
      if (!edtGerente->Focused()) {
        Aviso("ATENÇÃO! Gerente não localizado, por favor verifique!");
        Foca(edtGerente);
      }
      rtl::Abort();
    }
    campo("ID_ENTIDADE_GERENTE")->SetValue(id);
  }
  // 5. MDF-e issuing.
  if (campo("MDFE_GERAR")->AsFloat() == 1) {
    // Counts series already in the database, not those in the grid, which is why B_GravaClick
    // applies the grid's pending rows first. One company with an MDF-e series is enough. COUNT
    // returns a row even for zero matches, so no empty test is needed.
    std::unique_ptr<db::TQuery> series =
        ConsultaCurta({"SELECT COUNT(*) QTD FROM QUELM_VEN.TRANSPORTADORA_CTE C, QUELM_VEN.TRANSPORTADORA T,",
                       "       QUELM_FIS.EMPRESA E",
                       " WHERE T.SEQUENCIAL_TRANSPORTADORA = C.SEQUENCIAL_TRANSPORTADORA",
                       "   AND E.CODIGO_EMPRESA = C.CODIGO_EMPRESA",
                       "   AND C.SEQUENCIAL_TRANSPORTADORA = :SEQUENCIAL_TRANSP", "   AND C.SERIE_MDFE IS NOT NULL"});
    series->ParamByName("SEQUENCIAL_TRANSP")->SetValue(campo("SEQUENCIAL_TRANSPORTADORA")->Value());
    series->Open();
    if (series->FieldByName("QTD")->AsInteger() == 0) {
      Aviso("ATENÇÃO! É necessário informar o Número de Série na aba Manifesto de Documentos Fiscais!");
      rtl::Abort();
    }
    // The RNTRC is demanded for issuer type 1 alone. An empty type reads as 0, passes this test
    // and is refused by the next one.
    if (NuloOuZero(campo("RNTRC")) && campo("TIPO_EMITENTE")->AsFloat() == 1) {
      Aviso("ATENÇÃO! É necessário informar o \"RNTRC\" na aba Manifesto de Documentos Fiscais!");
      Foca(edtRntrcManifesto);
      rtl::Abort();
    }
    // Type 0 is the "Nenhum" entry, so picking it counts as leaving the field empty.
    if (NuloOuZero(campo("TIPO_EMITENTE"))) {
      Informa("ATENÇÃO: É necessário informar o campo \"Tipo Emitente\" na aba Manifesto de Documentos Fiscais!");
      Foca(cbxTipoEmitente);
      rtl::Abort();
    }
    if (NuloOuZero(campo("SEQUENCIAL_CATEGORIA_PEDIDO"))) {
      Informa("ATENÇÃO: É necessário informar o campo \"Categoria\" na aba Manifesto de Documentos Fiscais!");
      Foca(edtCategoriaPedido);
      rtl::Abort();
    }
  }
  // 6. The card lists.
  const std::pair<const char*, ui::TDBLookupComboBox*> listas[] = {
      {"TIPO_CARTAO", DBLookupComboBox1}, {"OPERADORA_CELULAR", DBLookupComboBox2}, {"TIPO_PROPRIEDADE", DBLookupComboBox3}};
  // These combos have no data field, so their choice reaches the row here. Null, Empty and 0 mean
  // nothing was chosen and leave the column as it is; cbxSubcontratadoClick relies on this when it
  // resets the combos to 0 after clearing the columns.
  for (const auto& [coluna, lista] : listas) {
    const rtl::Variant& chave = lista->KeyValue();
    if (!rtl::VarIsNull(chave) && !rtl::VarIsEmpty(chave) && chave.AsFloat() != 0) campo(coluna)->SetValue(chave);
  }
  // 7. A subcontract needs its type.
  if (campo("SUBCONTRATADO")->AsFloat() == 1 && rdgTipoSubcontrato->ItemIndex() < 0) {
    // The index is -1 when none of the four types is marked. The tab with the radio group is
    // brought to the front because the save may have been started from another one.
    Informa("ATENÇÃO: É necessário informar o Tipo de Subcontratação.");
    PageControl1->SetActivePage(TabSheet2);
    rtl::Abort();
  }
}

// ---- Purchase freight, monitoring fee, e-mail -----------------------------------------

void TF_Entidade2_Transportadora::HabilitaCtrc(bool sim) {
  // Enabled state and colour change together so that a locked edit looks locked. The values are
  // kept, so switching CTRC off and on again brings them back.
  for (ui::TDBEdit* e : {DBEdit3, DBEdit4, DBEdit5, DBEdit6, DBEdit7}) {
    e->SetEnabled(sim);
    e->SetColor(sim ? ui::clWindow : ui::clBtnFace);
  }
  for (ui::TSpeedButton* b : {b_categoria, b_natureza_de, b_natureza_fe}) b->SetEnabled(sim);
}

// CTRC can be generated only with a calculation method whose commission species is a debit ('D')
// and generates a title. If either condition fails, the box is unticked, the user is sent to the
// method edit and the event is aborted; otherwise the CTRC fields are unlocked.
void TF_Entidade2_Transportadora::DBCheckBox1Click(rtl::TObject*) {
  if (!DBCheckBox1->Checked()) {
    HabilitaCtrc(false);
    return;
  }
  auto recusa = [this](const std::string& texto) {
    Aviso(texto);
    DBCheckBox1->SetChecked(false);
    Foca(DBEdit2);
    rtl::Abort();
  };
  db::TField* metodo = QryTransportadora->FieldByName("ID_CALCULO_FRETE_COMPRA");
  // recusa ends in Abort, so the query below can count on having a method to look for.
  if (Vazio(metodo)) recusa("Defina um método de cálculo!");
  std::unique_ptr<db::TQuery> especie =
      ConsultaCurta({"SELECT /*PRG # 6003*/ E.SEQUENCIAL_ESPECIE_COMISSAO",
                     "  FROM QUELM_FIN.ESPECIE_COMISSAO E, QUELM_VEN.CALCULO_FRETE C",
                     " WHERE E.SEQUENCIAL_ESPECIE_COMISSAO = C.SEQUENCIAL_ESPECIE_COMISSAO",
                     "   AND C.ID_CALCULO_FRETE = :ID_CALCULO_FRETE", "   AND E.OPERACAO = 'D'",
                     "   AND E.GERAR_TITULO = 1"});
  especie->ParamByName("ID_CALCULO_FRETE")->SetValue(metodo->Value());
  especie->Open();
  if (especie->IsEmpty())
    recusa("O método de cálculo tem que estar configurado para espécie de comissão de operação \"Débito\" e "
           "\"Gerar Título\"!");
  HabilitaCtrc(true);
}

// With the deduction off, the product types are unticked and the fee is cleared. The form of
// deduction is locked but keeps its value.
void TF_Entidade2_Transportadora::CbDescontarTaxaMonitoramentoClick(rtl::TObject*) {
  const bool sim = CbDescontarTaxaMonitoramento->Checked();
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{EdTaxaMonitoramento, RgFormaDesconto, CbComestiveis,
                                                              CbNaoComestiveis})
    c->SetEnabled(sim);
  if (sim) return;
  CbComestiveis->SetChecked(false);
  CbNaoComestiveis->SetChecked(false);
  // A field can be cleared only while the row is being edited or inserted, so the test keeps a
  // call in browse state from raising an error.
  if (Editando()) QryTransportadora->FieldByName("TAXA_MONITORAMENTO")->Clear();
}

// Used both when the form is shown and when the box is clicked. When showing, the row may not be
// in edit, and then only the controls change; on a click that unticks the box, the stored text id
// is cleared as well. With the box ticked, the caption comes from the joined name loaded with the
// row.
void TF_Entidade2_Transportadora::controlaCheckEnvEmail() {
  const bool sim = ckbEnviarEmailTransp->Checked();
  edtAutoTextoTransp->SetReadOnly(!sim);
  edtAutoTextoTransp->SetColor(sim ? ui::clWindow : ui::clBtnFace);
  edtAutoTextoTransp->SetTabStop(sim);
  btnAutoTextoTransp->SetEnabled(sim);
  if (!sim) {
    if (Editando()) QryTransportadora->FieldByName("ID_AUTO_TEXTO")->Clear();
    txtAutoTextoTransp->SetCaption("");
  } else {
    txtAutoTextoTransp->SetCaption(QryTransportadora->FieldByName("DESCRICAO_AUTO_TEXTO")->AsString());
  }
}

void TF_Entidade2_Transportadora::ckbEnviarEmailTranspClick(rtl::TObject*) { controlaCheckEnvEmail(); }

// Checks the text in the edit, not the field. A blank is accepted and empties the caption. An
// unknown code, or one from another notification process, warns, returns the focus and aborts
// whatever the exit was part of, a stricter reaction than that of ConfereCodigo.
void TF_Entidade2_Transportadora::edtAutoTextoTranspExit(rtl::TObject*) {
  const std::string codigo = rtl::Trim(edtAutoTextoTransp->Text());
  if (codigo.empty()) {
    txtAutoTextoTransp->SetCaption("");
    return;
  }
  const rtl::Variant nome =
      PegaCampo("QUELM.AUTO_TEXTO", "NOME", "ID_AUTO_TEXTO", "ID_PROCESSO_NOTIFICACAO = 3", rtl::Variant(codigo));
  if (rtl::VarIsNull(nome)) {
    txtAutoTextoTransp->SetCaption("");
    Aviso("ATENÇÃO! Auto Texto não localizado. Por favor verifique.");
    Foca(edtAutoTextoTransp);
    rtl::Abort();
  }
  txtAutoTextoTransp->SetCaption(rtl::VarToStr(nome));
}

// ---- Subcontracting ---------------------------------------------------------------------

void TF_Entidade2_Transportadora::HabilitaPagar(bool sim) {
  // The edits are made read-only instead of disabled, so their codes stay readable, and the tab
  // key skips them. The search buttons are disabled, and since their handlers test Enabled, F3 in
  // a locked edit has no effect either.
  for (ui::TDBEdit* e : {dbeEmpresaLocalPag, dbeEspecieTituloPag, dbeContaContabilPag}) {
    e->SetReadOnly(!sim);
    e->SetTabStop(sim);
    e->SetColor(sim ? ui::clWindow : ui::clBtnFace);
  }
  for (ui::TSpeedButton* b : {btnPesquisaEmpresaLocalPag, btnPesquisaEspecieTituloPag, btnPesquisaContaContabilPag})
    b->SetEnabled(sim);
}

// Unticking removes everything that belongs to a subcontract: payable, card, holder and type.
// Ticking unlocks the type and may suggest one. Fields change only if the row is already in edit,
// so the call from FormShow on a row being browsed adjusts the controls alone.
void TF_Entidade2_Transportadora::cbxSubcontratadoClick(rtl::TObject*) {
  if (cbxSubcontratado->Checked()) {
    rdgTipoSubcontrato->SetEnabled(true);
    // The suggestion matches what ValidaTipoSubcontratacao accepts: Carta Frete for a company
    // ('J'), Conta Corrente for others. It applies when no type is marked and the configuration
    // asks for the check.
    if (Editando() && rdgTipoSubcontrato->ItemIndex() < 0 && Config("CTE_VALIDA_CAD_SUBCONTRATADO").AsFloat() == 1)
      QryTransportadora->FieldByName("TIPO_SUBCONTRATACAO")
          ->SetAsString(rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE")) == "J" ? "CF" : "CC");
  } else {
    rdgTipoSubcontrato->SetEnabled(false);
    if (Editando()) {
      for (const char* c : {"EMPRESA_LOCAL_PAGAR", "CODIGO_ESPECIE", "ESPECIE_TITULO_PAGAR", "CODIGO_EMPENHO_PAGAR",
                            "DESCRICAO_LOCAL_PAGAR", "DESCRICAO_ESPECIE_TITULO", "DESCRICAO_EMPENHO", "CODIGO_BANCO",
                            "NUMERO_CARTAO", "NUMERO_CONTROLE", "STATUS", "PORTADOR_CPF", "PORTADOR_RG",
                            "PORTADOR_NOME", "PORTADOR_DATA_NASCIMENTO", "RESIDE_DESDE", "TIPO_CARTAO",
                            "OPERADORA_CELULAR", "TIPO_PROPRIEDADE", "TIPO_SUBCONTRATACAO"})
        QryTransportadora->FieldByName(c)->Clear();
      // The combos are not bound to the cleared columns and would keep their old keys, which
      // BeforePost would then write back into the row. Key 0 prevents that.
      for (ui::TDBLookupComboBox* c : {DBLookupComboBox1, DBLookupComboBox2, DBLookupComboBox3})
        c->SetKeyValue(rtl::Variant(0));
    }
  }
  // Reapplies the rules that depend on the type, since it may just have been suggested or cleared.
  rdgTipoSubcontratoClick(nullptr);
}

// Decides whether the carrier's kind of person allows the chosen type; without the box ticked or
// the configuration set to 1, any type passes. A company may use index 1 (CF), a natural person 0
// (CC) or 2 (CI). For example, a company choosing 2 gets the radio moved back to 1, a message and
// false.
bool TF_Entidade2_Transportadora::ValidaTipoSubcontratacao(int TipoIndice) {
  if (!cbxSubcontratado->Checked() || Config("CTE_VALIDA_CAD_SUBCONTRATADO").AsFloat() != 1) return true;
  const std::string pessoa = rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE"));
  db::TField* empenho = QryTransportadora->FieldByName("CODIGO_EMPENHO_PAGAR");
  // Offers the configured commitment only when the field is empty or zero, so a code chosen by the
  // user is not replaced. The exit handler then loads the description and warns if the configured
  // code does not exist.
  auto empenhoPadrao = [&](const char* coluna) {
    if (NuloOuZero(empenho)) {
      CampoEmEdicao();
      empenho->SetValue(Config(coluna));
      dbeContaContabilPagExit(nullptr);
    }
  };
  if (pessoa == "J") {
    if (TipoIndice == 1) {
      empenhoPadrao("CTE_CODIGO_EMPENHO_CF");
      return true;
    }
    rdgTipoSubcontrato->SetItemIndex(1);
    Informa("Para Transportadora do tipo Juridica só é permitido selecionar o Tipo Subcontratação - Carta Frete.");
    return false;
  }
  if (pessoa == "F") {
    if (TipoIndice == 0 || TipoIndice == 2) {
      if (TipoIndice == 2) empenhoPadrao("CTE_CODIGO_EMPENHO_CIOT");
      return true;
    }
    // Goes back to the stored type where that is CIOT Manual and to Conta Corrente otherwise. With
    // "CC" stored, a click on CIOT Automático returns the radio to index 0.
    rdgTipoSubcontrato->SetItemIndex(QryTransportadora->FieldByName("TIPO_SUBCONTRATACAO")->AsString() == "CI" ? 2 : 0);
    Informa(
        "Para Transportadora do tipo Fisica só é permitido selecionar os Tipos Subcontratação - Conta Corrente e "
        "CIOT Manual.");
    return false;
  }
  return true;
}

// Applies a change of type to the rest of the tab. A refused type stops here, before any field is
// touched.
void TF_Entidade2_Transportadora::rdgTipoSubcontratoClick(rtl::TObject*) {
  const int indice = rdgTipoSubcontrato->ItemIndex();
  if (!ValidaTipoSubcontratacao(indice)) return;
  // Conta Corrente needs no payable, so the three codes are locked and, during an edit, removed
  // together with their descriptions and the stored species key. The other types unlock them and
  // may receive the configured defaults.
  if (indice == 0) {
    HabilitaPagar(false);
    if (Editando())
      for (const char* c : {"EMPRESA_LOCAL_PAGAR", "CODIGO_ESPECIE", "ESPECIE_TITULO_PAGAR", "CODIGO_EMPENHO_PAGAR",
                            "DESCRICAO_LOCAL_PAGAR", "DESCRICAO_ESPECIE_TITULO", "DESCRICAO_EMPENHO"})
        QryTransportadora->FieldByName(c)->Clear();
  } else {
    HabilitaPagar(true);
    PreencheTituloPagar();
  }
  // Card data belongs to CIOT Automático, index 3, and is hidden for the other types. Hiding the
  // group does not clear its fields.
  GroupBoxDadosCartao->SetVisible(indice == 3);
}

// Fills company and title species from the configuration for Carta Frete (1) and CIOT Manual (2),
// each with its own pair of settings. It is all or nothing: both settings must exist and both
// fields must be blank, so a pair the user has begun to fill in is not mixed with defaults.
void TF_Entidade2_Transportadora::PreencheTituloPagar() {
  const int indice = rdgTipoSubcontrato->ItemIndex();
  const char* empresaCfg = indice == 1 ? "CTE_EMPRESA_TITULO_CF" : "CTE_EMPRESA_TITULO_CIOT";
  const char* especieCfg = indice == 1 ? "CTE_ESPECIE_TITULO_CF" : "CTE_ESPECIE_TITULO_CIOT";
  if (indice != 1 && indice != 2) return;
  const rtl::Variant empresa = Config(empresaCfg), especie = Config(especieCfg);
  if (rtl::VarIsNull(empresa) || rtl::VarIsNull(especie)) return;
  if (!Vazio(QryTransportadora->FieldByName("EMPRESA_LOCAL_PAGAR")) ||
      !Vazio(QryTransportadora->FieldByName("CODIGO_ESPECIE")))
    return;
  CampoEmEdicao();
  QryTransportadora->FieldByName("EMPRESA_LOCAL_PAGAR")->SetValue(empresa);
  dbeEmpresaLocalPagExit(nullptr);
  // The configuration holds the sequential key of the species, while the edit works with its code,
  // so the key is translated first. The exit handler called next then loads the description for
  // that code.
  QryTransportadora->FieldByName("CODIGO_ESPECIE")
      ->SetValue(PegaCampo("QUELM_FIN.ESPECIE_TITULO", "CODIGO_ESPECIE", "SEQUENCIAL_ESPECIE_TITULO", "", especie));
  dbeEspecieTituloPagExit(nullptr);
}

// An exit check of a payable code: the description, or the warning and the
// focus back.
namespace {
// The lookup is passed in as a function that must return Null for an unknown code, which lets each
// field bring its own table and filter. An unknown code stays in the field with its description
// cleared; the user is warned but not stopped, and BeforePost repeats the check where the code is
// mandatory. The row is put into edit even if the code did not change, since the description is
// rewritten.
void ConfereCodigo(TF_Entidade2_Transportadora& f, ui::TDBEdit* edit, const char* coluna, const char* destino,
                   const std::function<rtl::Variant(const rtl::Variant&)>& descricao, const char* aviso) {
  if (!f.QryTransportadora->Active()) return;
  if (!f.Editando()) f.QryTransportadora->Edit();
  db::TField* codigo = f.QryTransportadora->FieldByName(coluna);
  // A blank code is not an error at this stage: the description goes and no message appears.
  if (Vazio(codigo)) {
    f.QryTransportadora->FieldByName(destino)->Clear();
    return;
  }
  const rtl::Variant d = descricao(codigo->Value());
  if (rtl::VarIsNull(d)) {
    f.QryTransportadora->FieldByName(destino)->Clear();
    Aviso(aviso);
    Foca(edit);
    return;
  }
  f.QryTransportadora->FieldByName(destino)->SetValue(d);
}
}  // namespace

// Also the exit handler of the card and holder edits, and called directly by PreencheTituloPagar,
// so it ignores its argument and reads the code from the row.
void TF_Entidade2_Transportadora::dbeEmpresaLocalPagExit(rtl::TObject*) {
  ConfereCodigo(*this, dbeEmpresaLocalPag, "EMPRESA_LOCAL_PAGAR", "DESCRICAO_LOCAL_PAGAR",
                [](const rtl::Variant& v) { return PegaCampo("QUELM_FIS.EMPRESA", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", v); },
                "ATENÇÃO! Empresa Local não localizada, por favor verifique!");
}

void TF_Entidade2_Transportadora::dbeEspecieTituloPagExit(rtl::TObject*) {
  ConfereCodigo(
      *this, dbeEspecieTituloPag, "CODIGO_ESPECIE", "DESCRICAO_ESPECIE_TITULO",
      [](const rtl::Variant& v) { return PegaCampo("QUELM_FIN.ESPECIE_TITULO", "DESCRICAO", "CODIGO_ESPECIE", "", v); },
      "ATENÇÃO! Espécie do Título não localizada, por favor verifique!");
}

void TF_Entidade2_Transportadora::dbeContaContabilPagExit(rtl::TObject*) {
  ConfereCodigo(*this, dbeContaContabilPag, "CODIGO_EMPENHO_PAGAR", "DESCRICAO_EMPENHO",
                [](const rtl::Variant& v) {
                  // Uses the conditions of the search list, so a code that exists but is inactive,
                  // or whose account has children, is reported as not found. An empty result is
                  // turned into Null, the answer ConfereCodigo expects.
                  std::unique_ptr<db::TQuery> q =
                      ConsultaCurta({std::string(kEmpenhos) + " AND E.CODIGO_EMPENHO = :CodigoEmpenho"});
                  q->ParamByName("CodigoEmpenho")->SetAsString(rtl::VarToStr(v));
                  q->Open();
                  return q->IsEmpty() ? rtl::Variant(rtl::Null) : q->Fields(1)->Value();
                },
                "ATENÇÃO! Conta Contábil não localizada, por favor verifique!");
}

// Loads the manager's name for display; the id that is stored is resolved only when the row is
// saved.
void TF_Entidade2_Transportadora::edtGerenteExit(rtl::TObject*) {
  ConfereCodigo(*this, edtGerente, "CODIGO_GERENTE", "NOME_GERENTE",
                [](const rtl::Variant& v) {
                  return PegaCampo("QUELM_VEN.ENTIDADE", "NOME", "CODIGO_ENTIDADE", "TIPO_ENTIDADE = 'F'", v);
                },
                "ATENÇÃO! Gerente não localizado, por favor verifique!");
}

void TF_Entidade2_Transportadora::edtCategoriaPedidoExit(rtl::TObject*) {
  db::TField* destino = QryTransportadora->FieldByName("DESCRICAO_CATEGORIA_PEDIDO");
  const std::string codigo = rtl::Trim(edtCategoriaPedido->Text());
  if (codigo.empty()) {
    // Written only during an edit, so that passing through an empty category does not start one.
    if (Editando()) destino->SetAsString("<Nenhuma>");
    return;
  }
  const rtl::Variant d = PegaCampo("QUELM_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO",
                                   "MANIFESTO_ELETRONICO = 1", rtl::Variant(codigo));
  // Needed before both outcomes, because the description is written whether or not the category
  // was found. An invalid category also returns the focus and aborts, so the user cannot simply
  // move on.
  CampoEmEdicao();
  if (rtl::VarIsNull(d)) {
    Aviso("Categoria inválida ou não cadastrada.");
    destino->SetAsString("<Nenhuma>");
    Foca(edtCategoriaPedido);
    rtl::Abort();
  }
  destino->SetValue(d);
}

// Refreshes the bank's name for a filled code during an edit. An unknown code gives a null name
// and no message.
void TF_Entidade2_Transportadora::dbeBancoExit(rtl::TObject*) {
  if (!Editando() || QryTransportadora->FieldByName("CODIGO_BANCO")->IsNull()) return;
  QryTransportadora->FieldByName("DESCRICAO_BANCO")
      ->SetValue(PegaCampo("QUELM_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                           QryTransportadora->FieldByName("CODIGO_BANCO")->Value()));
}

// Runs before the card tabs switch and leaves the second argument alone, so the switch is not
// prevented. The holder edits are locked first and unlocked only for a company whose row is in
// edit; for anyone else the holder is the entity.
void TF_Entidade2_Transportadora::PageControl2Changing(rtl::TObject*, bool&) {
  for (ui::TDBEdit* e : {EDTPortador_Nome, EDTPortador_RG, EDTPortador_CPF}) e->SetEnabled(false);
  if (!Editando()) return;
  if (rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE")) != "J") {
    // The holder is the entity itself.
    QryTransportadora->FieldByName("PORTADOR_CPF")->SetValue(CampoEntidade("CPF_CNPJ"));
    QryTransportadora->FieldByName("PORTADOR_RG")->SetValue(CampoEntidade("NUMERO_RG"));
    QryTransportadora->FieldByName("PORTADOR_NOME")->SetValue(CampoEntidade("NOME"));
  } else {
    for (ui::TDBEdit* e : {EDTPortador_Nome, EDTPortador_RG, EDTPortador_CPF}) e->SetEnabled(true);
  }
}

// ---- PIS/COFINS, CT-e and MDF-e -----------------------------------------------------------

bool TF_Entidade2_Transportadora::ValidaSituacaoTributaria() {
  // True when the code exists for at least one operation other than 'E'. The same code may have
  // one row per operation: rows E and S are accepted, E alone is refused and both fields are
  // cleared. Used on leaving the edit and again when saving with CT-e issuing on.
  db::TField* codigo = QryTransportadora->FieldByName("SITUACAO_TRIBUTARIA_PIS_COFINS");
  // Stops silently on a blank code, so both callers test for that first and handle it in their own
  // way.
  if (Vazio(codigo)) rtl::Abort();
  std::unique_ptr<db::TQuery> q =
      ConsultaCurta({"SELECT DESCRICAO, OPERACAO FROM QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS",
                     " WHERE CODIGO_SITUACAO_PIS_COFINS = :CODIGO"});
  q->ParamByName("CODIGO")->SetAsString(codigo->AsString());
  q->Open();
  // For an unregistered code the fields are left as they are; the exit handler clears them itself,
  // while the save simply stops.
  if (q->IsEmpty()) {
    Informa("ATENÇÃO: Situação Tributária não cadastrada!");
    return false;
  }
  bool saida = false;
  for (q->First(); !q->Eof(); q->Next())
    if (q->FieldByName("OPERACAO")->AsString() != "E") saida = true;
  if (!saida) {
    Informa("ATENÇÃO: Situação Tributária inválida! Selecione uma Situação Tributária de Saída!");
    codigo->Clear();
    QryTransportadora->FieldByName("DESC_SITUACAO_PIS_COFIS")->Clear();
    return false;
  }
  return true;
}

void TF_Entidade2_Transportadora::edtSituacaoTributariaPisCofinsExit(rtl::TObject*) {
  if (!QryTransportadora->Active()) return;
  CampoEmEdicao();
  db::TField* codigo = QryTransportadora->FieldByName("SITUACAO_TRIBUTARIA_PIS_COFINS");
  db::TField* descricao = QryTransportadora->FieldByName("DESC_SITUACAO_PIS_COFIS");
  if (Vazio(codigo)) {
    // Also turns a code made only of blanks into a true null.
    codigo->Clear();
    descricao->Clear();
    return;
  }
  if (ValidaSituacaoTributaria()) {
    // The code may have a row per operation, so the description is taken from the outgoing one,
    // the same row the main select joins.
    descricao->SetValue(PegaCampo("QUELM_FIS.SITUACAO_TRIBUTARIA_PIS_COFINS", "DESCRICAO",
                                  "CODIGO_SITUACAO_PIS_COFINS", "OPERACAO = 'S'", codigo->Value()));
  } else {
    codigo->Clear();
    descricao->Clear();
    Foca(edtSituacaoTributariaPisCofins);
  }
}

void TF_Entidade2_Transportadora::chkGerarConhecimentoTransporteClick(rtl::TObject*) {
  // Ignored while the form is loading the boxes and after a save, when a change of state is not
  // the user's edit.
  if (!AcionaEventoChkBox) return;
  CampoEmEdicao();
  const bool sim = chkGerarConhecimentoTransporte->Checked();
  db::TDataSet* t = QryTransportadora;
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{
           edtSerie, ckbUtilizaSerieForaDoEstado, edtSituacaoTributariaPisCofins, edtAliquotaPis, edtAliquotaCofins,
           btnPesquisaSituacaoTributariaPisCofins, edtRTNRC, pnlBotoes, pnlBotoes1})
    c->SetEnabled(sim);
  // The entries of the transfer menu are switched one by one, in step with the panels above.
  for (int i = 0; i < popTransferencia_Seguro->Items()->Count(); ++i)
    popTransferencia_Seguro->Items()->Items(i)->SetEnabled(sim);
  for (ui::TDBEdit* e : {edtSerie, edtSituacaoTributariaPisCofins, edtAliquotaPis, edtAliquotaCofins, edtRTNRC})
    e->SetColor(sim ? ui::clWindow : ui::clMenu);
  if (sim) {
    // The loop above enabled the out-of-state box itself; this call sets its series edit according
    // to whether that box is ticked.
    ckbUtilizaSerieForaDoEstadoClick(nullptr);
    t->FieldByName("GERAR_CONHECIMENTO_TRANSPORTE")->SetAsInteger(1);
    // Missing rates start at 0 and rates already stored are kept.
    for (const char* c : {"ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
      if (t->FieldByName(c)->IsNull()) t->FieldByName(c)->SetAsInteger(0);
  } else {
    // Unticked first, so that the handler called next clears the flag and the out-of-state series;
    // only then is the box locked. Calling the handler without unticking would leave both values
    // in the row.
    ckbUtilizaSerieForaDoEstado->SetChecked(false);
    ckbUtilizaSerieForaDoEstadoClick(nullptr);
    ckbUtilizaSerieForaDoEstado->SetEnabled(false);
    t->FieldByName("GERAR_CONHECIMENTO_TRANSPORTE")->SetAsInteger(0);
    for (const char* c : {"SERIE_TRANSPORTE", "SITUACAO_TRIBUTARIA_PIS_COFINS", "DESC_SITUACAO_PIS_COFIS",
                          "ALIQUOTA_PIS", "ALIQUOTA_COFINS"})
      t->FieldByName(c)->Clear();
    // The manifest uses the same RNTRC, so it is cleared only if MDF-e issuing is off too.
    // cbxGerarManifestoClick holds the mirror of this test.
    if (t->FieldByName("MDFE_GERAR")->AsFloat() == 0) t->FieldByName("RNTRC")->Clear();
  }
}

// Copies the box into its field and ties the series edit to it. Unticking clears the series, so a
// row with the flag at 0 does not carry a leftover number.
void TF_Entidade2_Transportadora::ckbUtilizaSerieForaDoEstadoClick(rtl::TObject*) {
  if (!AcionaEventoChkBox) return;
  CampoEmEdicao();
  const bool sim = ckbUtilizaSerieForaDoEstado->Checked();
  edtSerieForaEstado->SetEnabled(sim);
  edtSerieForaEstado->SetColor(sim ? ui::clWindow : ui::clMenu);
  QryTransportadora->FieldByName("UTILIZA_SERIE_TRAN_FORA_ESTADO")->SetAsInteger(sim ? 1 : 0);
  if (!sim) QryTransportadora->FieldByName("SERIE_TRANSPORTE_FORA_ESTADO")->Clear();
}

// Ticking unlocks the manifest fields and reloads the series list; unticking locks them and
// removes the manifest data from the row. Like the CT-e handler, it is also run on exit and on
// entering the tab, so it must give the same result when repeated.
void TF_Entidade2_Transportadora::cbxGerarManifestoClick(rtl::TObject*) {
  if (!AcionaEventoCbxManifesto) return;
  CampoEmEdicao();
  const bool sim = cbxGerarManifesto->Checked();
  db::TDataSet* t = QryTransportadora;
  edtRntrcManifesto->SetReadOnly(!sim);
  edtCategoriaPedido->SetReadOnly(!sim);
  cbxTipoEmitente->SetReadOnly(!sim);
  for (ui::TDBEdit* e : {edtRntrcManifesto, edtCategoriaPedido}) e->SetColor(sim ? ui::clWindow : ui::clMenu);
  cbxTipoEmitente->SetColor(sim ? ui::clWindow : ui::clMenu);
  btnCategoriaPedido->SetEnabled(sim);
  cbxMDFeAutomatico->SetEnabled(sim);
  B_IncluiSerieEmpresa->SetEnabled(sim);
  if (sim) {
    Q_SerieEmpresa->Close();
    // The list is read for the carrier in the row at this moment. The parameter has to be set
    // while the query is closed, and whether a series can be deleted is worked out after the list
    // is loaded.
    Q_SerieEmpresa->ParamByName("SEQUENCIAL_TRANSPORTADORA")->SetValue(t->FieldByName("SEQUENCIAL_TRANSPORTADORA")->Value());
    Q_SerieEmpresa->Open();
    HabilitaExclusaoSerieEmpresa();
  } else {
    B_ExcluiSerieEmpresa->SetEnabled(false);
  }
  if (sim) {
    t->FieldByName("MDFE_GERAR")->SetAsInteger(1);
  } else {
    t->FieldByName("MDFE_GERAR")->SetAsInteger(0);
    t->FieldByName("MDFE_SERIE")->Clear();
    // Zero selects "Nenhum" in the combo and is saved as NULL by the DECODE in the write
    // statements.
    t->FieldByName("TIPO_EMITENTE")->SetAsInteger(0);
    t->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Clear();
    t->FieldByName("DESCRICAO_CATEGORIA_PEDIDO")->Clear();
    if (t->FieldByName("GERAR_CONHECIMENTO_TRANSPORTE")->AsFloat() == 0) t->FieldByName("RNTRC")->Clear();
    t->FieldByName("GERA_MDFE_AUTOMATICO")->SetAsInteger(0);
  }
}

// Issuer type 2 does not go with a transporter type, so the latter is reset to 'NS' and locked.
// Other types unlock it and keep its value.
void TF_Entidade2_Transportadora::cbxTipoEmitenteCloseUp(rtl::TObject*) {
  if (QryTransportadora->FieldByName("TIPO_EMITENTE")->AsString() == "2") {
    CampoEmEdicao();
    QryTransportadora->FieldByName("TIPO_TRANSPORTADOR")->SetAsString("NS");
    dbTpTrnsp->SetEnabled(false);
  } else {
    dbTpTrnsp->SetEnabled(true);
  }
}

// Entering the CT-e or manifest tab runs that tab's checkbox handler, so its controls match the
// box. With the flags on, this puts the row into edit even if nothing is changed afterwards. The
// sales freight tab opens on its first page with the focus in the grid, if the grid can take it.
void TF_Entidade2_Transportadora::PageControl1Change(rtl::TObject*) {
  ui::TTabSheet* p = PageControl1->ActivePage();
  if (p == TabSheet2) {
    PageControlFrete->SetActivePage(TabSheetFrete);
    if (DBGrid2->CanFocus()) DBGrid2->SetFocus();
    DBGrid2->SetSelectedIndex(0);
  }
  else if (p == tbsConhecimentoTransporte)
    chkGerarConhecimentoTransporteClick(nullptr);
  else if (p == tbsManifesto)
    cbxGerarManifestoClick(nullptr);
}

// ---- Freight card ---------------------------------------------------------------------

void TF_Entidade2_Transportadora::SpeedButton2Click(rtl::TObject*) { cartao_->Consultar(*QryTransportadora); }

// Works from the entity's id, whereas the query button hands over the carrier row itself. Both
// depend on the company CNPJ set in FormCreate.
void TF_Entidade2_Transportadora::SpeedButton3Click(rtl::TObject*) {
  cartao_->IncluirCartao(CampoEntidade("ID_ENTIDADE").AsFloat());
}
