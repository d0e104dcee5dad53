/*
 * Builds and runs the modal form that edits an entity's row in QUELM_FIN.REPRESENTANTE. The
 * constructor creates the queries, the controls and their handlers; a TPapel object holds the main
 * query, its data source and its update statements, and does the opening and saving. Exit handlers
 * and lookups fill in descriptions while the user types, and the BeforePost handler is where the
 * rules are enforced. Two things steer much of this: whether the entity is active, and whether the
 * agent type allows a team commission. Closing the form applies further checks and can be refused.
 */
#include "registry/roles/U_Entidade2_Representante.h"

#include <memory>
#include <utility>
#include <vector>

#include "framework/C_Bases.h"
#include "framework/C_PesquisaGlobal2.h"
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
#include "registry/roles/U_Entidade2_Representante_Editores.h"

// Points to the open form, or to nothing. The editors reach the form's data sources through it, so
// it has to be set before they are created and cleared when the form goes.
TF_Entidade2_Representante* F_Entidade2_Representante = nullptr;

// All the listed entity columns except ID_ENTIDADE are the ones the constructor's PreencheColunas
// copies in; a column added here needs a matching line there. The closing text states the rule
// that GravaDados applies to the code.
const TEspecPapel kEspecRepresentante = {
    "TF_DetailGrid2", "QUELM_FIN.REPRESENTANTE", "qryRepresentante", "id_entidade", "Representante",
    "/* PRG #4379 */", TRegistroPapel::Sempre,
    {"ID_ENTIDADE", "TIPO_PESSOA", "CGC_CPF", "INSCRICAO_ESTADUAL_RG", "RAZAO_SOCIAL", "NOME_FANTASIA", "CEP",
     "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "CAIXA_POSTAL", "E_MAIL", "FONE", "FAX", "FONE_CELULAR"},
    "CODIGO_REPRESENTANTE := CODIGO_ENTIDADE when no representative has that code"};

namespace {

using framework::ConsultaCurta;

// The entity data that TPapel is given and PreencheColunas reads. It is at file level, so it
// outlives a form and is shared by successive ones.
TEntidade EntidadeRepresentante;

// Constructing this object at start-up registers the function that opens the form for
// ctRepresentante. The unique_ptr keeps the form alive during ShowModal and destroys it on return,
// also when an exception leaves the call.
const TRegistraFormularioPapel registro(ctRepresentante, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Representante> f(ui::Create<TF_Entidade2_Representante>(ui::Application));
  F_Entidade2_Representante = f.get();
  f->ShowModal();
});

// The 49 stored columns, in the order of the insert and update statements.
const char* const kColunas[] = {
    "ID_ENTIDADE", "CODIGO_REPRESENTANTE", "RAZAO_SOCIAL", "NOME_FANTASIA", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE",
    "CEP", "UF", "E_MAIL", "FONE", "FAX", "CAIXA_POSTAL", "CGC_CPF", "INSCRICAO_ESTADUAL_RG", "FONE_CELULAR",
    "TIPO_PESSOA", "COMISSAO", "COMISSAO_AVISTA", "COMISSAO_OUTROS", "PERCENTUAL_FATURAMENTO",
    "PERCENTUAL_RECEBIMENTO", "CODIGO_FUNCIONARIO", "TIPO_AGENTE", "ID_TIPO_COMISSAO", "ID_TIPO_FECHAMENTO_COMISSAO",
    "RECEBE_COMISSAO_EQUIPE", "ID_TIPO_COMISSAO_EQUIPE", "BASE_COMISSAO_SUPERVISOR", "BLOQUEIO_AUTOMATICO",
    "VERIFICA_LIMITE_CREDITO", "DATA_ALTERACAO_TIPO_COMISSAO", "USUARIO_ALTERA_TIPO_COMISSAO", "VENDA_PADRAO",
    "VENDA_BALCAO", "VENDA_TELEFONE", "VENDA_VISITA", "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO",
    "DESCONTO_ESPECIAL", "PERCENTUAL_LIMITE_PEDIDO", "CODIGO_CONTA_CONTABIL", "CODIGO_OBJETO_CUSTO", "SENHA_POCKET",
    "ABATIMENTO_AUTOMATICO_TIT", "ACESSAR_COBRANCA", "PARTICIPA_CAMPANHA_VENDA", "CODIGO_GERENTE"};
// The insert and update statements are generated from this list, so a column lost here would
// silently stop being saved. The count also catches a forgotten comma, which would join two names
// into one. Adding a column means changing this number and the SELECT of the constructor.
static_assert(std::size(kColunas) == 49);

// Text made only of blanks counts as empty, just like a null.
bool Vazio(const db::TField* f) { return f->IsNull() || rtl::Trim(f->AsString()).empty(); }
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

// Setting the focus on a control that is hidden or disabled raises in this kind of library. The
// test lets a handler ask for the focus without knowing which tab is open.
void Foca(ui::TWinControl* c) {
  if (c != nullptr && c->CanFocus()) c->SetFocus();
}

ui::TTabSheet* Pagina(rtl::TComponent* dono, ui::TPageControl* pc, const char* nome, const char* caption) {
  auto* t = ui::New<ui::TTabSheet>(dono, nome);
  t->SetPageControl(pc);
  t->SetCaption(caption);
  return t;
}

// Returns the control it has placed, so that creating, placing and storing it fit in one
// expression.
template <class T>
T* Em(T* c, int left, int top, int width, int height = 21) {
  c->SetBounds(left, top, width, height);
  return c;
}

}  // namespace

// The order matters: the role object comes first because the controls bind to its data source, and
// the queries come before the grids that show them. CriaListas closes the constructor, when the
// pages and controls made here already exist.
TF_Entidade2_Representante::TF_Entidade2_Representante(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Representante");
  SetCaption("Agente");
  SetBounds(0, 0, 780, 620);
  papel_ = std::make_unique<TPapel>(
      *this, kEspecRepresentante, EntidadeRepresentante,
      std::vector<std::string>{
          "SELECT /* PRG #4379 */ R.ID_ENTIDADE, R.CODIGO_REPRESENTANTE, R.RAZAO_SOCIAL, R.NOME_FANTASIA, R.ENDERECO,",
          "       R.NUMERO, R.BAIRRO, R.CIDADE, R.CEP, R.UF, R.E_MAIL, R.FONE, R.FAX, R.CAIXA_POSTAL, R.CGC_CPF,",
          "       R.INSCRICAO_ESTADUAL_RG, R.FONE_CELULAR, R.TIPO_PESSOA, R.COMISSAO, R.COMISSAO_AVISTA,",
          "       R.COMISSAO_OUTROS, R.PERCENTUAL_FATURAMENTO, R.PERCENTUAL_RECEBIMENTO, R.CODIGO_FUNCIONARIO,",
          "       R.TIPO_AGENTE, R.ID_TIPO_COMISSAO, R.ID_TIPO_FECHAMENTO_COMISSAO, R.RECEBE_COMISSAO_EQUIPE,",
          "       R.ID_TIPO_COMISSAO_EQUIPE, R.BASE_COMISSAO_SUPERVISOR,",
          "       R.BLOQUEIO_AUTOMATICO, R.VERIFICA_LIMITE_CREDITO, R.DATA_ALTERACAO_TIPO_COMISSAO,",
          "       R.USUARIO_ALTERA_TIPO_COMISSAO, R.VENDA_PADRAO, R.VENDA_BALCAO, R.VENDA_TELEFONE, R.VENDA_VISITA,",
          "       R.DESCONTO_PROMOCIONAL, R.DESCONTO_CONCEDIDO, R.DESCONTO_ESPECIAL, R.PERCENTUAL_LIMITE_PEDIDO,",
          "       R.CODIGO_CONTA_CONTABIL, R.CODIGO_OBJETO_CUSTO, R.SENHA_POCKET, R.ABATIMENTO_AUTOMATICO_TIT,",
          "       R.ACESSAR_COBRANCA, R.PARTICIPA_CAMPANHA_VENDA, R.CODIGO_GERENTE,",
          "       TC.DESCRICAO DESCRICAO_TIPO_COMISSAO, TCS.DESCRICAO DESCRICAO_TIPO_COMISSAO_EQUIPE, TCS.COMPOSICAO,",
          "       TF.DESCRICAO DESC_TIPO_FECHAMENTO_COMISSAO, CO.CONTA NUMERO_CONTA, CO.DESCRICAO DESCRICAO_CONTA,",
          "       OBJ.DESCRICAO DESCRICAO_OBJ_CUSTO",
          "  FROM QUELM_FIN.REPRESENTANTE R, QUELM_FIN.TIPO_COMISSAO TC, QUELM_FIN.TIPO_COMISSAO TCS,",
          "       QUELM_FIN.TIPO_FECHAMENTO_COMISSAO TF, QUELM_FIS.CONTA_CONTABIL CO, QUELM_GER.OBJETO_CUSTO OBJ",
          " WHERE R.ID_ENTIDADE = :id_entidade",
          "   AND TC.ID_TIPO_COMISSAO (+) = R.ID_TIPO_COMISSAO",
          "   AND TCS.ID_TIPO_COMISSAO (+) = R.ID_TIPO_COMISSAO_EQUIPE",
          "   AND TF.ID_TIPO_FECHAMENTO_COMISSAO (+) = R.ID_TIPO_FECHAMENTO_COMISSAO",
          "   AND CO.CODIGO_CONTA_CONTABIL (+) = R.CODIGO_CONTA_CONTABIL",
          "   AND OBJ.CODIGO_OBJETO_CUSTO (+) = R.CODIGO_OBJETO_CUSTO"});
  // Both are only shortcuts to objects of papel_, kept under the names used by the rest of the
  // form.
  qryRepresentante = papel_->Consulta;
  dsRepresentante = papel_->Fonte;
  std::string nomes, valores, atribuicoes;
  // After the first two columns nomes is "ID_ENTIDADE, CODIGO_REPRESENTANTE", valores is
  // ":ID_ENTIDADE, :CODIGO_REPRESENTANTE" and atribuicoes is "ID_ENTIDADE = :ID_ENTIDADE,
  // CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE". The joined descriptions of the SELECT are not
  // in kColunas, so handlers may write them into the row for display without their reaching the
  // table.
  for (const std::string c : kColunas) {
    nomes += (nomes.empty() ? "" : ", ") + c;
    valores += (valores.empty() ? ":" : ", :") + c;
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
  }
  papel_->Atualizacao->SetSQL(db::ukInsert, {"INSERT /* PRG #4379 */ INTO QUELM_FIN.REPRESENTANTE (" + nomes + ")",
                                             "VALUES (" + valores + ")"});
  // The OLD_ prefix asks for the value the row had when it was read, so the statement finds the
  // stored row even though ID_ENTIDADE is itself among the assigned columns.
  papel_->Atualizacao->SetSQL(db::ukModify, {"UPDATE /* PRG #4379 */ QUELM_FIN.REPRESENTANTE SET " + atribuicoes,
                                             " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  papel_->Atualizacao->SetSQL(db::ukDelete, {"DELETE /* PRG #4379 */ FROM QUELM_FIN.REPRESENTANTE",
                                             " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  qryRepresentante->OnNewRecord = ui::Bind(this, &TF_Entidade2_Representante::qryRepresentanteNewRecord);
  qryRepresentante->AfterInsert = ui::Bind(this, &TF_Entidade2_Representante::qryRepresentanteAfterInsert);
  qryRepresentante->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::qryRepresentanteBeforePost);
  qryRepresentante->AfterOpen = [this](db::TDataSet* d) {
    // The cast gives null for a field that is not numeric, in which case no format is set.
    if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName("PERCENTUAL_LIMITE_PEDIDO")))
      f->DisplayFormat = "##0.00";
  };
  // The data source holds a single handler for this event. dsRepresentanteDataChange therefore
  // passes the event on to papel_ before doing its own work; without that call the role object
  // would not hear of changes.
  dsRepresentante->OnDataChange = ui::Bind(this, &TF_Entidade2_Representante::dsRepresentanteDataChange);
  papel_->PreencheColunas = [this] {
    db::TDataSet* r = qryRepresentante;
    const TEntidade& e = EntidadeRepresentante;
    r->FieldByName("TIPO_PESSOA")->SetAsString(e.TipoPessoa);
    r->FieldByName("CGC_CPF")->SetAsString(e.CGC);
    r->FieldByName("INSCRICAO_ESTADUAL_RG")->SetAsString(e.IE);
    r->FieldByName("RAZAO_SOCIAL")->SetAsString(e.Nome);
    r->FieldByName("NOME_FANTASIA")->SetAsString(e.Fantasia);
    r->FieldByName("CEP")->SetAsString(e.CEP);
    r->FieldByName("ENDERECO")->SetAsString(e.Endereco);
    r->FieldByName("NUMERO")->SetAsString(e.Numero);
    r->FieldByName("BAIRRO")->SetAsString(e.Bairro);
    r->FieldByName("CIDADE")->SetAsString(e.Cidade);
    r->FieldByName("UF")->SetAsString(e.UF);
    r->FieldByName("CAIXA_POSTAL")->SetAsString(e.CaixaPostal);
    r->FieldByName("E_MAIL")->SetAsString(e.EMail);
    r->FieldByName("FONE")->SetAsString(e.Fone);
    r->FieldByName("FAX")->SetAsString(e.FAX);
    r->FieldByName("FONE_CELULAR")->SetAsString(e.Celular);
  };
  papel_->Destroi = [this] {
    // The comparison keeps a form being destroyed from clearing the pointer of another one that
    // has taken its place. The editors are released in either case.
    if (F_Entidade2_Representante == this) F_Entidade2_Representante = nullptr;
    LiberaEditoresRepresentante();
  };
  OnCreate = ui::Bind(this, &TF_Entidade2_Representante::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2_Representante::FormShow);
  OnClose = ui::Bind(this, &TF_Entidade2_Representante::FormClose);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Representante::B_GravaClick);

  Q_Tipo_Comissao = framework::Consulta(
      this, "Q_Tipo_Comissao",
      {"SELECT * FROM QUELM_FIN.TIPO_COMISSAO WHERE ID_TIPO_COMISSAO = :ID_Tipo_Comissao"});
  DS_Tipo_Comissao = framework::Fonte(this, "DS_Tipo_Comissao", Q_Tipo_Comissao);
  Q_Tipo_Comissao_Variavel = framework::Consulta(
      this, "Q_Tipo_Comissao_Variavel",
      {"SELECT * FROM QUELM_FIN.TIPO_COMISSAO_VARIAVEL WHERE ID_TIPO_COMISSAO = :ID_Tipo_Comissao"});
  // Reading a commission type also brings its variable criteria: when Q_Tipo_Comissao lands on its
  // row, the detail query is closed, given the new key and opened again. It must be closed first,
  // as a new parameter does not change rows already fetched.
  Q_Tipo_Comissao->AfterScroll = [this](db::TDataSet* d) {
    Q_Tipo_Comissao_Variavel->Close();
    Q_Tipo_Comissao_Variavel->ParamByName("ID_Tipo_Comissao")->SetValue(d->FieldByName("ID_TIPO_COMISSAO")->Value());
    Q_Tipo_Comissao_Variavel->Open();
  };
  // DECODE shows "Bloqueado" for type 'B' and "Desbloqueado" for anything else, a null included.
  Q_Bloqueio = framework::Consulta(
      this, "Q_Bloqueio",
      {"SELECT ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, DECODE(TIPO, 'B', 'Bloqueado', 'Desbloqueado') TIPO, USUARIO",
       "  FROM QUELM_FIN.HIST_BLOQUEIO_REPRESENTANTE WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       " ORDER BY DATA"});
  // Two switches of the current company, both read by FormClose: whether an agent must have a
  // sales region, and whether it must have a grouping.
  Q_Valida_Agente = framework::Consulta(
      this, "Q_Valida_Agente",
      {"SELECT REGIAO_VENDA_AGENTE, AGRUPAMENTO_AGENTE FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :EMPRESA"});
  Q_Agrupamento_Agente = framework::Consulta(
      this, "Q_Agrupamento_Agente",
      {"SELECT CODIGO_REPRESENTANTE, TIPO_AGRUPAMENTO FROM QUELM_VEN.AGRUPAMENTO_AGENTE",
       " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  // Sound form of the grouping block: no COMMIT of its own; the caller runs
  // it in a savepoint of the open transaction.
  Q_AtualizaAgrupamento = framework::Consulta(
      this, "Q_AtualizaAgrupamento",
      {"BEGIN", "  UPDATE QUELM_VEN.AGRUPAMENTO_AGENTE SET TIPO_AGRUPAMENTO = :TIPO_AGRUPAMENTO",
       "   WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE;", "  IF SQL%NOTFOUND THEN",
       "    INSERT INTO QUELM_VEN.AGRUPAMENTO_AGENTE (ID_AGRUPAMENTO_AGENTE, CODIGO_REPRESENTANTE, TIPO_AGRUPAMENTO)",
       "    VALUES (QUELM_VEN.SQ_AGRUPAMENTO_AGENTE.NEXTVAL, :CODIGO_REPRESENTANTE, :TIPO_AGRUPAMENTO);", "  END IF;",
       "END;"});

  // ---- Controls
  pnlCabecalho = ui::New<ui::TPanel>(this, "pnlCabecalho", this);
  pnlCabecalho->SetBounds(0, 30, 780, 30);
  // The heading shows the entity from the detail form's data source and not the agent's row, so it
  // is filled even before that row exists. Without a detail form the source is null and the two
  // texts stay blank.
  db::TDataSource* entidade = F_Entidade2_Detalhe != nullptr ? F_Entidade2_Detalhe->dsEntidade : nullptr;
  Em(framework::Rotulo(this, pnlCabecalho, "lblAgente", "Agente"), 8, 8, 60, 13);
  auto* codigo = Em(ui::New<ui::TDBText>(this, "dbtCodigoEntidade", pnlCabecalho), 70, 8, 60, 17);
  codigo->SetDataSource(entidade);
  codigo->SetDataField("CODIGO_ENTIDADE");
  auto* nome = Em(ui::New<ui::TDBText>(this, "dbtNomeEntidade", pnlCabecalho), 134, 8, 600, 17);
  nome->SetDataSource(entidade);
  nome->SetDataField("NOME");

  PageControl1 = Em(ui::New<ui::TPageControl>(this, "PageControl1", this), 0, 62, 780, 520);
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Representante::PageControl1Change);
  // Entering the page control runs the commission type's exit handler, which loads the
  // description, figures and variable criteria of a type already in the row. That handler does
  // nothing unless the row is being edited.
  PageControl1->OnEnter = ui::Bind(this, &TF_Entidade2_Representante::DBEdit1Exit);
  auto edit = [this](ui::TWinControl* pai, const char* nomeEdit, const char* campo, int left, int top, int width) {
    return Em(framework::EditCampo(this, pai, nomeEdit, dsRepresentante, campo), left, top, width);
  };
  auto texto = [this](ui::TWinControl* pai, const char* nomeTexto, const char* campo, int left, int top) {
    auto* t = Em(ui::New<ui::TDBText>(this, nomeTexto, pai), left, top, 260, 17);
    t->SetDataSource(dsRepresentante);
    t->SetDataField(campo);
    return t;
  };
  auto botao = [this](ui::TWinControl* pai, const char* nomeBotao, int left, int top) {
    return Em(framework::Botao(this, pai, nomeBotao, "..."), left, top, 23, 22);
  };
  auto caixa = [this](ui::TWinControl* pai, const char* nomeCaixa, const char* caption, const char* campo, int left,
                      int top) {
    return Em(framework::CaixaCampo(this, pai, nomeCaixa, caption, dsRepresentante, campo), left, top, 240, 17);
  };
  auto radio = [this](ui::TWinControl* pai, const char* nomeRadio, const char* caption, const char* campo,
                      std::initializer_list<std::pair<const char*, const char*>> itens) {
    auto* r = ui::New<ui::TDBRadioGroup>(this, nomeRadio, pai);
    r->SetCaption(caption);
    // Captions and stored codes go in pairs, because the group matches them by position: choosing
    // "Gerente", the first caption, writes "G", the first value. Both lists are complete before
    // the group is bound to its field.
    for (const auto& [item, valor] : itens) {
      r->Items().Add(item);
      r->Values().Add(valor);
    }
    r->SetDataSource(dsRepresentante);
    r->SetDataField(campo);
    return r;
  };
  // F3 in an edit clicks its lookup button.
  auto f3 = [](ui::TDBEdit* e, ui::TSpeedButton* b) {
    // The button pointer is captured by value because this handler outlives the constructor's
    // locals. Testing Enabled keeps F3 from opening a lookup whose button is switched off, as in
    // an inactive entity's form.
    e->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && b->Enabled()) b->Click();
    };
  };
  // A lookup of the commission fields: the chosen code into `campo` (the
  // row put into edit), then the edit's exit handler.
  auto pesquisa = [this](ui::TDBEdit* e, const std::string& sql, int coluna, const char* campo, bool foca) {
    if (foca) Foca(e);
    if (F_PesquisaGlobal2 == nullptr) return;
    const rtl::Variant v = F_PesquisaGlobal2->Open(sql, 1, coluna, 1, pgWordSearch);
    // A null or empty answer ends the lookup here, before the row is put into edit, so it leaves
    // the row unchanged.
    if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
    if (!Editando()) qryRepresentante->Edit();
    qryRepresentante->FieldByName(campo)->SetAsFloat(v.AsFloat());
    // Writing the field from code does not make the user leave the edit, so its exit handler is
    // called by hand. That is what checks the chosen code where such a check exists, and fills in
    // the description beside it.
    if (e->OnExit) e->OnExit(e);
  };

  tsComissoes = Pagina(this, PageControl1, "tsComissoes", "Comissões");
  dbrgTipoAgente = Em(radio(tsComissoes, "dbrgTipoAgente", "Tipo do Agente", "TIPO_AGENTE",
                            {{"Gerente", "G"}, {"Supervisor", "S"}, {"Vendedor", "V"}, {"Representante", "R"},
                             {"Filial", "D"}, {"Suplente", "P"}, {"Promotor", "T"}, {"Demonstrador", "M"},
                             {"Operador de Telemarketing", "O"}, {"Atendente", "A"}}),
                      8, 8, 200, 190);
  Em(framework::Rotulo(this, tsComissoes, "lblTipoComissao", "Tipo Comissão"), 220, 8, 100, 13);
  DBEdit1 = edit(tsComissoes, "DBEdit1", "ID_TIPO_COMISSAO", 220, 24, 60);
  SpeedButton3 = botao(tsComissoes, "SpeedButton3", 282, 23);
  DBText1 = texto(tsComissoes, "DBText1", "DESCRICAO_TIPO_COMISSAO", 310, 26);
  Em(framework::Rotulo(this, tsComissoes, "lblTipoFechamento", "Tipo Fechamento Comissão"), 220, 52, 160, 13);
  DBEdit5 = edit(tsComissoes, "DBEdit5", "ID_TIPO_FECHAMENTO_COMISSAO", 220, 68, 60);
  SpeedButton4 = botao(tsComissoes, "SpeedButton4", 282, 67);
  DBText6 = texto(tsComissoes, "DBText6", "DESC_TIPO_FECHAMENTO_COMISSAO", 310, 70);
  gbComissaoEquipe = Em(ui::New<ui::TGroupBox>(this, "gbComissaoEquipe", tsComissoes), 220, 96, 540, 104);
  // Hidden until FormShow or a change of agent type finds "G" or "S". The visibility is more than
  // looks: the BeforePost handler reads it to decide whether a team commission is allowed or gets
  // wiped.
  gbComissaoEquipe->SetVisible(false);
  adrRecebe_comissao_equipe = caixa(gbComissaoEquipe, "adrRecebe_comissao_equipe", "Recebe Comissão por Equipe",
                                    "RECEBE_COMISSAO_EQUIPE", 8, 16);
  Em(framework::Rotulo(this, gbComissaoEquipe, "lblTipoComissaoEquipe", "Tipo Comissão"), 8, 38, 100, 13);
  DBEdit7 = edit(gbComissaoEquipe, "DBEdit7", "ID_TIPO_COMISSAO_EQUIPE", 8, 54, 60);
  btnTipoComissaoEquipe = botao(gbComissaoEquipe, "btnTipoComissaoEquipe", 70, 53);
  DBText10 = texto(gbComissaoEquipe, "DBText10", "DESCRICAO_TIPO_COMISSAO_EQUIPE", 98, 56);
  Pn_BaseCalculo = Em(ui::New<ui::TPanel>(this, "Pn_BaseCalculo", gbComissaoEquipe), 300, 10, 230, 88);
  DBRG_BaseCalculo = Em(radio(Pn_BaseCalculo, "DBRG_BaseCalculo", "Base para o Cálculo", "BASE_COMISSAO_SUPERVISOR",
                              {{"Valor Comissão Equipe", "C"}, {"Valor Liquidação Equipe", "L"}}),
                        2, 2, 224, 80);
  // The commission type's own figures, as "##0.00", shown again whenever
  // the type is opened.
  auto figuras = std::make_shared<std::vector<std::pair<ui::TLabel*, std::string>>>();
  auto figura = [this, figuras](ui::TGroupBox* grupo, const char* nomeTexto, const char* rotulo, const char* campo,
                                int top) {
    Em(framework::Rotulo(this, grupo, std::string("lbl") + nomeTexto, rotulo), 8, top, 80, 13);
    // Each label is remembered with the column it shows. The list is held by a shared pointer
    // because the AfterOpen handler below goes on using it after the constructor has returned.
    figuras->emplace_back(Em(framework::Rotulo(this, grupo, nomeTexto, ""), 90, top, 60, 13), campo);
    Em(framework::Rotulo(this, grupo, std::string("lblPerc") + nomeTexto, "%"), 152, top, 12, 13);
  };
  gbComposicao = Em(ui::New<ui::TGroupBox>(this, "gbComposicao", tsComissoes), 600, 8, 170, 56);
  gbComposicao->SetCaption("Composição");
  figura(gbComposicao, "DBText2", "Fixa", "COMISSAO_FIXA", 18);
  figura(gbComposicao, "DBText3", "Variável", "COMISSAO_VARIAVEL", 36);
  gbFormaPagamento = Em(ui::New<ui::TGroupBox>(this, "gbFormaPagamento", tsComissoes), 600, 66, 170, 56);
  gbFormaPagamento->SetCaption("Forma de Pagamento");
  figura(gbFormaPagamento, "DBText4", "Faturamento", "FATURAMENTO", 18);
  figura(gbFormaPagamento, "DBText5", "Liquidação", "LIQUIDACAO", 36);
  Q_Tipo_Comissao->AfterOpen = [figuras](db::TDataSet* d) {
    for (const auto& [rotulo, campo] : *figuras) {
      // A missing column, an empty result or a null gives an empty caption, so figures of the type
      // shown before do not linger.
      db::TField* f = d->FindField(campo);
      rotulo->SetCaption(f == nullptr || d->IsEmpty() || f->IsNull() ? std::string()
                                                                     : rtl::FormatFloat("##0.00", f->AsFloat()));
    }
  };
  PageControl3 = Em(ui::New<ui::TPageControl>(this, "PageControl3", tsComissoes), 0, 206, 770, 280);
  auto* variavel = Pagina(this, PageControl3, "TabSheet2", "Critério para Comissão Variável");
  DBGrid2 = Em(framework::Grade(this, variavel, "DBGrid2",
                                framework::Fonte(this, "DS_Tipo_Comissao_Variavel", Q_Tipo_Comissao_Variavel),
                                {{"TIPO", "Tipo"},
                                 {"DESCRICAO", "Descrição"},
                                 {"FAIXA_INICIAL", "De %"},
                                 {"FAIXA_FINAL", "Até %"},
                                 {"PREMIO", "Prêmio %"}}),
               0, 0, 760, 250);
  TabSheet5 = Pagina(this, PageControl3, "TabSheet5", "Critério para Pagamento Comissão");
  b_AddPagamentoComissao = Em(framework::Botao(this, TabSheet5, "b_AddPagamentoComissao", "Adiciona"), 8, 4, 80, 24);
  b_DelPagamentoComissao = Em(framework::Botao(this, TabSheet5, "b_DelPagamentoComissao", "Exclui"), 92, 4, 80, 24);
  b_ModPagamentoComissao = Em(framework::Botao(this, TabSheet5, "b_ModPagamentoComissao", "Modifica"), 176, 4, 80, 24);
  Em(framework::Rotulo(this, TabSheet5, "lblPercentualTotal", "Percentual Total"), 280, 9, 90, 13);
  DBText7 = Em(ui::New<ui::TDBText>(this, "DBText7", TabSheet5), 372, 9, 60, 17);
  DBText7->SetDataField("PERCENTUAL_TOTAL");
  // Their data source comes with the criteria's list.
  DBGrid14 = Em(framework::Grade(this, TabSheet5, "DBGrid14", nullptr,
                                 {{"CODIGO_EMPRESA", "Empresa"},
                                  {"CODIGO_ESPECIE", "Código Espécie"},
                                  {"PERCENTUAL_PAGAMENTO", "% Pagamento"},
                                  {"CODIGO_ENTIDADE", "Código Entidade"},
                                  {"NOME", "Razão Social"}}),
                0, 32, 760, 210);
  // The three buttons and the grid's double click share one handler, so Sender is what tells them
  // apart inside it.
  for (ui::TSpeedButton* b : {b_AddPagamentoComissao, b_DelPagamentoComissao, b_ModPagamentoComissao})
    b->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_AddPagamentoComissaoClick);
  DBGrid14->OnDblClick = ui::Bind(this, &TF_Entidade2_Representante::b_AddPagamentoComissaoClick);

  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Representante::DBEdit1Exit);
  DBEdit5->OnExit = ui::Bind(this, &TF_Entidade2_Representante::DBEdit5Exit);
  DBEdit7->OnExit = ui::Bind(this, &TF_Entidade2_Representante::DBEdit7Exit);
  adrRecebe_comissao_equipe->OnClick = ui::Bind(this, &TF_Entidade2_Representante::adrRecebe_comissao_equipeClick);
  f3(DBEdit1, SpeedButton3);
  f3(DBEdit5, SpeedButton4);
  f3(DBEdit7, btnTipoComissaoEquipe);
  SpeedButton3->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(DBEdit1,
             "SELECT /* PRG #4379 */ ID_Tipo_Comissao \"Código\", Descricao \"Descrição\" FROM QUELM_FIN.TIPO_COMISSAO",
             2, "ID_TIPO_COMISSAO", true);
  };
  SpeedButton4->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(DBEdit5,
             "SELECT /* PRG #4379 */ ID_TIPO_FECHAMENTO_COMISSAO \"Código\", DESCRICAO \"Descrição\" "
             "FROM QUELM_FIN.TIPO_FECHAMENTO_COMISSAO",
             2, "ID_TIPO_FECHAMENTO_COMISSAO", false);
  };
  // The method column shows 'S' as "Padrão", the only composition the BeforePost handler accepts
  // for a team type. The list still offers the others, so a wrong choice is refused at the post
  // and not here.
  btnTipoComissaoEquipe->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(DBEdit7,
             "SELECT /* PRG #4379 */ ID_Tipo_Comissao \"Código\", Descricao \"Descrição\", DECODE(COMPOSICAO, 'S', "
             "'Padrão', 'O', 'Sobre Preço', 'R', 'Repasse', 'Margem') \"Método Apuração\" FROM QUELM_FIN.TIPO_COMISSAO",
             2, "ID_TIPO_COMISSAO_EQUIPE", true);
  };

  TbsCliente = Pagina(this, PageControl1, "TbsCliente", "Clientes");
  TbsHistoricoBloqueio = Pagina(this, PageControl1, "TbsHistoricoBloqueio", "Histórico Bloqueio");
  db::TDataSource* bloqueios = framework::Fonte(this, "DS_Bloqueio", Q_Bloqueio);
  // The history is for reading only: without AutoEdit, typing in the grid does not put the query
  // into edit.
  bloqueios->AutoEdit = false;
  DBGrid5 = Em(framework::Grade(this, TbsHistoricoBloqueio, "DBGrid5", bloqueios,
                                {{"DATA", "Data"}, {"MOTIVO", "Motivo"}, {"TIPO", "Tipo"}, {"USUARIO", "Usuário"}}),
               0, 0, 770, 480);

  Preferencias = Pagina(this, PageControl1, "Preferencias", "Preferências");
  dbcBloqueioAutomatico = caixa(Preferencias, "dbcBloqueioAutomatico", "Bloqueio automático para os Clientes",
                                "BLOQUEIO_AUTOMATICO", 8, 8);
  dbcVerificaLimiteCredito =
      caixa(Preferencias, "dbcVerificaLimiteCredito", "Verifica Limite de Crédito", "VERIFICA_LIMITE_CREDITO", 8, 28);
  DBRadioGroup1 = Em(radio(Preferencias, "DBRadioGroup1", "Atendimento", "VENDA_PADRAO",
                           {{"Balcão", "BA"}, {"Telefone", "TE"}, {"Visita", "VI"}}),
                     260, 4, 120, 80);
  caixa(Preferencias, "dbcVendaBalcao", "Balcão", "VENDA_BALCAO", 390, 20)->SetWidth(80);
  caixa(Preferencias, "dbcVendaTelefone", "Telefone", "VENDA_TELEFONE", 390, 40)->SetWidth(80);
  caixa(Preferencias, "dbcVendaVisita", "Visita", "VENDA_VISITA", 390, 60)->SetWidth(80);
  caixa(Preferencias, "dbcPromocional", "Promocional", "DESCONTO_PROMOCIONAL", 480, 20)->SetWidth(120);
  caixa(Preferencias, "dbcAbatimento", "Abatimento Automático", "ABATIMENTO_AUTOMATICO_TIT", 8, 48);
  caixa(Preferencias, "dbcCampanha", "Participa Campanha Venda", "PARTICIPA_CAMPANHA_VENDA", 8, 68);
  GroupBox3 = Em(ui::New<ui::TGroupBox>(this, "GroupBox3", Preferencias), 8, 90, 325, 48);
  GroupBox3->SetCaption("Contabilidade");
  Em(framework::Rotulo(this, GroupBox3, "lblConta", "Conta Contábil"), 8, 20, 90, 13);
  DBEdit19 = edit(GroupBox3, "DBEdit19", "NUMERO_CONTA", 100, 16, 100);
  b_conta = botao(GroupBox3, "b_conta", 202, 15);
  texto(GroupBox3, "DBText8", "DESCRICAO_CONTA", 228, 18)->SetWidth(90);
  GroupBox11 = Em(ui::New<ui::TGroupBox>(this, "GroupBox11", Preferencias), 340, 90, 200, 48);
  GroupBox11->SetCaption("Acréscimo Máx. Pedido");
  Em(framework::Rotulo(this, GroupBox11, "lblMaxItem", "% Máx. Item"), 8, 20, 70, 13);
  DBEdit6 = edit(GroupBox11, "DBEdit6", "PERCENTUAL_LIMITE_PEDIDO", 80, 16, 80);
  Em(framework::Rotulo(this, Preferencias, "lblObjCusto", "Obj."), 8, 146, 40, 13);
  dbObjCusto = edit(Preferencias, "dbObjCusto", "CODIGO_OBJETO_CUSTO", 50, 142, 70);
  b_objCusto = botao(Preferencias, "b_objCusto", 122, 141);
  texto(Preferencias, "DBText9", "DESCRICAO_OBJ_CUSTO", 150, 144);
  Em(framework::Rotulo(this, Preferencias, "lblSenhaPocket", "Senha Pocket"), 420, 146, 80, 13);
  dbeSenhaPocket = edit(Preferencias, "dbeSenhaPocket", "SENHA_POCKET", 500, 142, 100);
  dbeSenhaPocket->SetPasswordChar('*');
  dbrgCobranca = Em(radio(Preferencias, "dbrgCobranca", "Cobrança", "ACESSAR_COBRANCA",
                          {{"Permitir", "1"}, {"Não permitir", "0"}}),
                    610, 90, 150, 70);
  // This group is not bound to a field. Its item index is itself the stored TIPO_AGRUPAMENTO, 0
  // for "Atacado" and 1 for "Varejo", so changing the order of the items would change the meaning
  // of rows already stored.
  rgTipoAgente = Em(ui::New<ui::TRadioGroup>(this, "rgTipoAgente", Preferencias), 550, 4, 200, 70);
  rgTipoAgente->SetCaption("Tipo de Agente");
  rgTipoAgente->Items().Add("Atacado");
  rgTipoAgente->Items().Add("Varejo");
  rgTipoAgente->OnClick = ui::Bind(this, &TF_Entidade2_Representante::rgTipoAgenteClick);
  DBEdit19->OnExit = ui::Bind(this, &TF_Entidade2_Representante::DBEdit19Exit);
  dbObjCusto->OnExit = ui::Bind(this, &TF_Entidade2_Representante::dbObjCustoExit);
  f3(DBEdit19, b_conta);
  f3(DBEdit6, b_conta);
  f3(dbeSenhaPocket, b_conta);
  f3(dbObjCusto, b_objCusto);
  // Offers only active accounts without children, the same two conditions the BeforePost handler
  // applies to a typed number. After the choice, DBEdit19's exit handler fetches the description.
  b_conta->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(DBEdit19,
             "SELECT /* PRG #4379 */ DISTINCT conta \"Conta\", classificacao \"Classificação\", Descricao "
             "\"Descrição\" FROM QUELM_FIS.CONTA_CONTABIL WHERE "
             "quelm_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) = 0 AND ativa = 1 ORDER BY "
             "classificacao",
             3, "NUMERO_CONTA", true);
  };
  b_objCusto->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(dbObjCusto,
             "SELECT /* PRG #4379 */ codigo_objeto_custo \"Código\", Descricao \"Descrição\" FROM "
             "QUELM_GER.OBJETO_CUSTO ORDER BY codigo_objeto_custo",
             3, "CODIGO_OBJETO_CUSTO", true);
  };
  PageControl2 = Em(ui::New<ui::TPageControl>(this, "PageControl2", Preferencias), 0, 170, 770, 320);

  TabSheet3 = Pagina(this, PageControl1, "TabSheet3", "Equipe Vendas");
  Em(framework::Rotulo(this, TabSheet3, "lblCodigoGerente", "Gerente"), 8, 8, 60, 13);
  dbdtCODIGO_GERENTE = edit(TabSheet3, "dbdtCODIGO_GERENTE", "CODIGO_GERENTE", 70, 4, 70);
  B_gerente = botao(TabSheet3, "B_gerente", 142, 3);
  lblGerente = Em(framework::Rotulo(this, TabSheet3, "lblGerente", ""), 170, 8, 400, 13);
  dbdtCODIGO_GERENTE->OnExit = ui::Bind(this, &TF_Entidade2_Representante::dbdtCODIGO_GERENTEExit);
  f3(dbdtCODIGO_GERENTE, B_gerente);
  // The list is limited to agents of type "S" or "G", matching the check of the manager at the
  // post and the name lookup in dbdtCODIGO_GERENTEExit.
  B_gerente->OnClick = [this, pesquisa](rtl::TObject*) {
    pesquisa(dbdtCODIGO_GERENTE,
             "SELECT /* PRG #4379 */ codigo_representante \"Código\", razao_social \"Razão Social\", Nome_Fantasia "
             "\"Nome Fantasia\" FROM QUELM_FIN.REPRESENTANTE WHERE tipo_agente IN ('S','G') ORDER BY razao_social",
             2, "CODIGO_GERENTE", true);
  };
  TabSheet4 = Pagina(this, PageControl1, "TabSheet4", "Suplente");

  CriaListas();
}

TF_Entidade2_Representante::~TF_Entidade2_Representante() = default;

// Gives 0 when there is no agent to speak of: the query is closed, or it is empty and not
// inserting. A row being inserted is let through, since it may hold a code although the query
// still counts as empty.
double TF_Entidade2_Representante::CodigoRepresentante() const {
  if (!qryRepresentante->Active() || (qryRepresentante->IsEmpty() && qryRepresentante->State() != db::dsInsert))
    return 0;
  return qryRepresentante->FieldByName("CODIGO_REPRESENTANTE")->AsFloat();
}

// ---- Create, show, close --------------------------------------------------------------

void TF_Entidade2_Representante::FormCreate(rtl::TObject* Sender) {
  // The editors reach this form's data sources through the module variable.
  F_Entidade2_Representante = this;
  PageControl1->SetActivePage(tsComissoes);
  PageControl2->SetActivePage(CategoriaPedido);
  // The row is opened before the editors are created, so they find the data sources of this form
  // with their query already active.
  papel_->FormCreate(Sender);  // B_Novo hidden, the row opened
  CriaEditoresRepresentante(this);
}

// Reads the lists, adapts the tabs to the company, and then shows the stored state. The calls
// after papel_->FormShow refine the enabling done there, so moving them above it would let that
// rule override them.
void TF_Entidade2_Representante::FormShow(rtl::TObject* Sender) {
  AbreListas();
  const std::string ramo = RamoAtividadeEmpresa(EmpresaAtual().AsFloat());
  // Two tabs depend on the company's line of business: the sales team appears only for "AGRI" and
  // the quotas only for "OUTR". For any other value both are hidden.
  TabSheet3->SetTabVisible(ramo == "AGRI");
  tsCotas->SetTabVisible(ramo == "OUTR");
  PageControl2->SetActivePage(CategoriaPedido);
  Q_Agrupamento_Agente->Close();
  Q_Agrupamento_Agente->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  Q_Agrupamento_Agente->Open();
  // With no stored grouping the index falls back to 0, so "Atacado" appears selected although the
  // table holds no row. FormClose therefore asks the table and not this group.
  const int grupo = Q_Agrupamento_Agente->IsEmpty() ? 0 : Q_Agrupamento_Agente->FieldByName("TIPO_AGRUPAMENTO")->AsInteger();
  // Showing the stored grouping writes nothing and leaves the row as read:
  // only the user's choice runs the grouping click.
  mostrandoGrupo_ = true;
  rgTipoAgente->SetItemIndex(grupo);
  mostrandoGrupo_ = false;
  // Starts false on each showing; FormClose waives the sales region requirement when it has become
  // true.
  Excluiu_Regiao_Representante = false;
  // Without a row the two groups show the same defaults a new row receives, "R" from the NewRecord
  // handler and "BA" from the AfterInsert handler.
  if (qryRepresentante->IsEmpty()) {
    dbrgTipoAgente->SetValue("R");
    DBRadioGroup1->SetValue("BA");
  }
  // USER is the database session's user, so the right is that of the person logged on. No row
  // found means the right is missing.
  std::unique_ptr<db::TQuery> percentual = ConsultaCurta(
      {"SELECT VISUALIZA_PERC_LIMITE_PEDIDO FROM QUELM_RH.FUNCIONARIO",
       " WHERE USERNAME = USER AND VISUALIZA_PERC_LIMITE_PEDIDO = 1"});
  percentual->Open();
  // Without the right the accounting group covers the percentage.
  GroupBox3->SetWidth(percentual->IsEmpty() ? 749 : 325);
  // The percentage box starts at 340. With the right, the accounting box ends at 8 + 325 = 333 and
  // leaves it room; without it, the box is widened to end at 757 and the percentage box is hidden.
  GroupBox11->SetVisible(!percentual->IsEmpty());
  dbdtCODIGO_GERENTEExit(nullptr);
  PageControl3->SetActivePage(PageControl3->Pages(0));
  LegendaDocumento();
  // The commission type as first shown, against which the BeforePost handler later decides whether
  // to stamp a change. A null type reads as 0.
  tipoComissaoAnterior = qryRepresentante->FieldByName("ID_TIPO_COMISSAO")->AsFloat();
  papel_->FormShow(Sender);  // the ATIVA rule
  // The current state is part of the condition, so this can only switch the button off. It does
  // not bring back a button that the rule for inactive entities has disabled.
  b_adiciona_pedidos->SetEnabled(b_adiciona_pedidos->Enabled() && Q_Numeracao_Pedidos->IsEmpty());
  // The team-commission controls follow the flag, but never make an
  // inactive entity's form editable.
  if (CampoEntidade("ATIVA").AsFloat() != 0)
    HabilitaComissaoEquipe(qryRepresentante->FieldByName("RECEBE_COMISSAO_EQUIPE")->AsFloat());
  // Remembers the type that dbrgTipoAgenteChange puts back when it refuses a change. The
  // visibility of the team group is derived from the same value, so the two start in agreement.
  tipoAgenteAceito_ = qryRepresentante->FieldByName("TIPO_AGENTE")->AsString();
  gbComissaoEquipe->SetVisible(tipoAgenteAceito_ == "G" || tipoAgenteAceito_ == "S");
}

// HabilitaComponentes switches the whole form at once, so the finer rules have to be applied again
// after it: the team commission, the client buttons and the numbering button. With an inactive
// entity only the exit button is brought back, so that the form can still be left.
void TF_Entidade2_Representante::PageControl1Change(rtl::TObject*) {
  if (CampoEntidade("ATIVA").AsFloat() != 0) {
    HabilitaComponentes(this, true);
    HabilitaComissaoEquipe(qryRepresentante->FieldByName("RECEBE_COMISSAO_EQUIPE")->AsFloat());
  } else {
    HabilitaComponentes(this, false);
    B_Sair->SetEnabled(true);
  }
  // The chosen client list decides the buttons. With RadioButton1 checked, an active entity gets
  // add and remove; otherwise it gets only b_Ativa.
  const bool ativos = RadioButton1->Checked();
  b_add_cliente->SetEnabled(ativos && CampoEntidade("ATIVA").AsFloat() != 0);
  b_del_cliente->SetEnabled(ativos && CampoEntidade("ATIVA").AsFloat() != 0);
  b_Ativa->SetEnabled(!ativos && CampoEntidade("ATIVA").AsFloat() != 0);
  // One numbering row per agent: "Adiciona" only while there is none.
  b_adiciona_pedidos->SetEnabled(b_adiciona_pedidos->Enabled() && Q_Numeracao_Pedidos->Active() &&
                                 Q_Numeracao_Pedidos->IsEmpty());
}

void TF_Entidade2_Representante::FormClose(rtl::TObject*, ui::TCloseAction&) {
  // The order numbering is saved before the checks, so it is already handled when one of them
  // refuses the closing.
  GravaNumeracao();
  // An inactive entity's form is read-only: nothing can be corrected there,
  // so the rules that ask for corrections do not trap it.
  if (CampoEntidade("ATIVA").AsFloat() != 0) {
    // Abort raises a silent exception, which leaves this handler before the main query is closed.
    // The row stays open so that the user can correct it.
    if (!ConfereCriterios()) rtl::Abort();
    // The two company rules apply only where saving is possible; with the button disabled the form
    // closes without them.
    if (B_Grava->Enabled()) {
      Q_Valida_Agente->Close();
      Q_Valida_Agente->ParamByName("EMPRESA")->SetValue(EmpresaAtual());
      Q_Valida_Agente->Open();
      const double codigo = CampoEntidade("CODIGO_ENTIDADE").AsFloat();
      if (Q_Valida_Agente->FieldByName("REGIAO_VENDA_AGENTE")->AsFloat() == 1) {
        Q_Setor->Close();
        Q_Setor->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(codigo);
        Q_Setor->Open();
        // An agent without a sales region is held back only if none was removed during this
        // showing; with the flag set, the empty list is accepted.
        if (Q_Setor->IsEmpty() && !Excluiu_Regiao_Representante) {
          ui::ShowMessage("É necessário o Agente possuir um Setor/Região de Venda!!!");
          rtl::Abort();
        }
      }
      if (Q_Valida_Agente->FieldByName("AGRUPAMENTO_AGENTE")->AsFloat() == 1) {
        // The grouping is read again because rgTipoAgenteClick may have written it since the form
        // was shown.
        Q_Agrupamento_Agente->Close();
        Q_Agrupamento_Agente->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(codigo);
        Q_Agrupamento_Agente->Open();
        if (Q_Agrupamento_Agente->IsEmpty()) {
          ui::ShowMessage("É necessário definir o Tipo do Agente (Atacado ou Varejo)!!!");
          rtl::Abort();
        }
      }
    }
  }
  // Reached only when no check has aborted.
  qryRepresentante->Close();
}

// ---- Save -----------------------------------------------------------------------------

bool TF_Entidade2_Representante::GravaDados() {
  // The code is given once, to a new row: an existing agent keeps its code,
  // which its lists are keyed by.
  if (qryRepresentante->State() == db::dsInsert || qryRepresentante->IsEmpty()) {
    // The entity's code becomes the agent's code only if no agent holds it yet. For entity code 30
    // the new agent gets 30 when the query finds nothing; otherwise CODIGO_REPRESENTANTE is left
    // as it is.
    std::unique_ptr<db::TQuery> q = ConsultaCurta(
        {"SELECT  1  FROM QUELM_FIN.REPRESENTANTE", " WHERE CODIGO_REPRESENTANTE = :p_codigo_entidade"});
    q->ParamByName("p_codigo_entidade")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
    q->Open();
    // On an empty query Edit starts an insert, so an agent opened without a row gets one here.
    if (!Editando()) qryRepresentante->Edit();
    if (q->IsEmpty())
      qryRepresentante->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
  }
  // A row merely being viewed is put into edit too, so papel_->GravaDados is called with a row
  // under edit even if the user has changed nothing.
  if (!Editando()) qryRepresentante->Edit();
  return papel_->GravaDados();
}

// The numbering is saved first, and the form gets mrOk only when the row was saved too. The modal
// result leads to FormClose, whose checks can still keep the form open after a successful save.
void TF_Entidade2_Representante::B_GravaClick(rtl::TObject*) {
  if (!B_Grava->Enabled()) return;
  GravaNumeracao();
  if (GravaDados()) SetModalResult(ui::mrOk);
}

// Meant for actions that write a record depending on the agent. GravaDados gives a new row its
// code, and the Edit afterwards lets the user carry on as before.
void TF_Entidade2_Representante::PreGrava() {
  if (Editando()) GravaDados();
  qryRepresentante->Edit();
}

// Sets the agent type and zeroes the commission percentages, so sums over a new row do not meet
// nulls. The remaining defaults come from the AfterInsert handler, which runs later in the same
// insert.
void TF_Entidade2_Representante::qryRepresentanteNewRecord(db::TDataSet* DataSet) {
  DataSet->FieldByName("TIPO_AGENTE")->SetAsString("R");
  for (const char* c : {"COMISSAO_AVISTA", "COMISSAO", "COMISSAO_OUTROS", "PERCENTUAL_FATURAMENTO",
                        "PERCENTUAL_RECEBIMENTO"})
    DataSet->FieldByName(c)->SetAsInteger(0);
}

// The codes are values of the radio groups built in the constructor: "BA" is "Balcão", "C" is
// "Valor Comissão Equipe" and "0" is "Não permitir". TIPO_PESSOA is only a starting value, since
// PreencheColunas writes the entity's own into the same column.
void TF_Entidade2_Representante::qryRepresentanteAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("TIPO_PESSOA")->SetAsString("F");
  DataSet->FieldByName("VENDA_PADRAO")->SetAsString("BA");
  DataSet->FieldByName("BASE_COMISSAO_SUPERVISOR")->SetAsString("C");
  DataSet->FieldByName("PERCENTUAL_LIMITE_PEDIDO")->SetAsInteger(20);
  for (const char* c : {"BLOQUEIO_AUTOMATICO", "VERIFICA_LIMITE_CREDITO"}) DataSet->FieldByName(c)->SetAsInteger(1);
  for (const char* c : {"RECEBE_COMISSAO_EQUIPE", "VENDA_BALCAO", "VENDA_TELEFONE", "VENDA_VISITA",
                        "DESCONTO_PROMOCIONAL", "DESCONTO_CONCEDIDO", "DESCONTO_ESPECIAL", "ABATIMENTO_AUTOMATICO_TIT",
                        "PARTICIPA_CAMPANHA_VENDA"})
    DataSet->FieldByName(c)->SetAsInteger(0);
  DataSet->FieldByName("ACESSAR_COBRANCA")->SetAsString("0");
}

// Reads the group's own visible flag, which dbrgTipoAgenteChange keeps in step with the accepted
// agent type.
bool TF_Entidade2_Representante::ComissaoEquipeVisivel() const { return gbComissaoEquipe->Visible(); }

// Runs before the row is written; a refusal shows its message and aborts, so the post stops and
// the later steps are not reached. The order of steps 1 and 2 matters: step 1 wipes the team type
// when the group is hidden, so step 2 can refuse only while it is visible.
void TF_Entidade2_Representante::qryRepresentanteBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  auto recusa = [](const std::string& texto) {
    Aviso(texto);
    rtl::Abort();
  };
  // 1. The team commission.
  if (ComissaoEquipeVisivel()) {
    // With the flag at 1, a type is required and its composition must be "S". With the flag at 0
    // and type 5 still in the row, this step lets it pass and step 2 refuses it. COMPOSICAO is not
    // a stored column; DBEdit7Exit keeps it in line with the chosen type.
    if (campo("RECEBE_COMISSAO_EQUIPE")->AsFloat() == 1) {
      if (Vazio(campo("ID_TIPO_COMISSAO_EQUIPE")))
        recusa("É necessário informar o Tipo de Comissão referente a Comissão por Equipe!");
      if (campo("COMPOSICAO")->AsString() != "S")
        recusa("O Tipo Comissão por Equipe informado não é do Tipo Método Apuração Padrão! Informe outro Tipo "
               "Comissão que seja do Tipo Método Apuração Padrão.");
    }
  } else {
    // For an agent that is neither manager nor supervisor, leftover team values are reset without
    // a message.
    campo("RECEBE_COMISSAO_EQUIPE")->SetAsInteger(0);
    campo("ID_TIPO_COMISSAO_EQUIPE")->Clear();
  }
  // 2. A team type needs the flag.
  if (!Vazio(campo("ID_TIPO_COMISSAO_EQUIPE")) && campo("RECEBE_COMISSAO_EQUIPE")->AsFloat() != 1)
    recusa("É necessário marcar o parâmetro \"Recebe Comissão por Equipe\" quando o \"Tipo Comissão\" for informado!");
  // 3. The manager: an agent of type "S" or "G".
  if (!campo("CODIGO_GERENTE")->IsNull()) {
    std::unique_ptr<db::TQuery> q =
        ConsultaCurta({"SELECT /* PRG #4379 */ 1 gerente FROM QUELM_FIN.REPRESENTANTE",
                       " WHERE CODIGO_REPRESENTANTE = :p_codigo_gerente AND TIPO_AGENTE IN ('S','G')"});
    // The manager's type is read from the table and not from the list the user chose from, because
    // a code can also be typed directly.
    q->ParamByName("p_codigo_gerente")->SetAsFloat(campo("CODIGO_GERENTE")->AsFloat());
    q->Open();
    if (q->IsEmpty() || q->FieldByName("gerente")->IsNull())
      recusa("ATENÇÃO: O Gerente deve ser um Agente do Tipo \"Supervisor\" ou \"Gerente\"");
  }
  // 4. The accounting account.
  if (campo("NUMERO_CONTA")->IsNull()) {
    // The user edits the account's number, but the row stores its code. Without a number the code
    // is cleared, so the old account does not survive behind an empty field.
    campo("CODIGO_CONTA_CONTABIL")->Clear();
  } else {
    std::unique_ptr<db::TQuery> q = ConsultaCurta(
        {"SELECT codigo_conta_contabil, ativa,",
         "       quelm_fis.pkg_conta_contabil.possui_filhos(codigo_conta_contabil) possui_filhos",
         "  FROM QUELM_FIS.CONTA_CONTABIL WHERE conta = :numero_conta"});
    q->ParamByName("numero_conta")->SetAsString(campo("NUMERO_CONTA")->AsString());
    q->Open();
    // The checks go from existence to activity to level, since the later two read columns of the
    // row found. An account with children only groups others and cannot be used here.
    if (q->IsEmpty()) {
      Erro("Conta Contábil não cadastrada!");
      Foca(DBEdit19);
      rtl::Abort();
    }
    if (q->FieldByName("ativa")->AsFloat() == 0) {
      Erro("Conta Contábil informada está desativada!");
      Foca(DBEdit19);
      rtl::Abort();
    }
    if (q->FieldByName("possui_filhos")->AsFloat() > 0) {
      Erro("A conta contábil não é do último nível !");
      rtl::Abort();
    }
    campo("CODIGO_CONTA_CONTABIL")->SetValue(q->FieldByName("codigo_conta_contabil")->Value());
  }
  // 5. The commission type's change stamp (again on every post while the
  // type differs from the one shown).
  if (campo("ID_TIPO_COMISSAO")->AsFloat() != tipoComissaoAnterior) {
    // With type 3 shown first, a post with type 5 writes the server's time and the current user.
    // If the user then goes back to 3, the next post finds no difference and leaves the earlier
    // stamp in place.
    campo("DATA_ALTERACAO_TIPO_COMISSAO")->SetAsDateTime(DataHoraServidor());
    campo("USUARIO_ALTERA_TIPO_COMISSAO")->SetAsString(UsuarioAtual());
  }
}

void TF_Entidade2_Representante::dsRepresentanteDataChange(rtl::TObject* Sender, db::TField* Field) {
  papel_->DataChange(Sender, Field);
  // A null Field means the whole record changed, as when it is opened, and is not a choice by the
  // user. While voltandoTipo_ is set the type is being put back by dbrgTipoAgenteChange, and
  // reacting to that would start the refusal again.
  if (Field != nullptr && rtl::SameText(Field->FieldName(), "TIPO_AGENTE") && !voltandoTipo_)
    dbrgTipoAgenteChange(nullptr);
}

// ---- Commission fields ---------------------------------------------------------------

void TF_Entidade2_Representante::DBEdit1Exit(rtl::TObject*) {
  // The exit handler also runs when the page control is entered and after a lookup, so it first
  // makes sure there is a row under edit and a type to look up.
  if (!Editando() || qryRepresentante->FieldByName("ID_TIPO_COMISSAO")->IsNull()) return;
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"Select /* PRG #4379 */ Descricao From Quelm_Fin.Tipo_Comissao", "Where ID_Tipo_Comissao = :Codigo"});
  q->ParamByName("Codigo")->SetAsFloat(qryRepresentante->FieldByName("ID_TIPO_COMISSAO")->AsFloat());
  q->Open();
  // An unknown code is reported and the focus returned, but the value stays in the row and the
  // figures of the previous type remain on screen.
  if (q->IsEmpty()) {
    Erro("Tipo de Comissão não Cadastrado !");
    Foca(DBEdit1);
    return;
  }
  // The description comes from a join that was read with the row, so it has to be renewed by hand
  // after a new code. Reopening Q_Tipo_Comissao then renews the figures through AfterOpen and the
  // variable criteria through AfterScroll.
  qryRepresentante->FieldByName("DESCRICAO_TIPO_COMISSAO")->SetValue(q->FieldByName("Descricao")->Value());
  Q_Tipo_Comissao->Close();
  Q_Tipo_Comissao->ParamByName("ID_Tipo_Comissao")->SetValue(qryRepresentante->FieldByName("ID_TIPO_COMISSAO")->Value());
  Q_Tipo_Comissao->Open();
}

void TF_Entidade2_Representante::DBEdit5Exit(rtl::TObject*) {
  db::TField* id = qryRepresentante->FieldByName("ID_TIPO_FECHAMENTO_COMISSAO");
  if (!Editando() || id->IsNull()) return;
  // VarToStr turns a null answer into empty text, which blanks the description.
  const rtl::Variant d =
      PegaCampo("Quelm_Fin.tipo_fechamento_comissao", "Descricao", "ID_TIPO_FECHAMENTO_COMISSAO", "", id->Value());
  qryRepresentante->FieldByName("DESC_TIPO_FECHAMENTO_COMISSAO")->SetAsString(rtl::VarToStr(d));
}

void TF_Entidade2_Representante::DBEdit7Exit(rtl::TObject*) {
  if (!Editando()) return;
  db::TField* id = qryRepresentante->FieldByName("ID_TIPO_COMISSAO_EQUIPE");
  // Leaving the field empty also removes the old description, so the text does not contradict the
  // missing code.
  if (id->IsNull()) {
    qryRepresentante->FieldByName("DESCRICAO_TIPO_COMISSAO_EQUIPE")->Clear();
    return;
  }
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"Select /* PRG #4379 */ Descricao, Composicao From Quelm_Fin.Tipo_Comissao", "Where ID_Tipo_Comissao = :Codigo"});
  q->ParamByName("Codigo")->SetAsFloat(id->AsFloat());
  q->Open();
  if (q->IsEmpty()) {
    Erro("Tipo de Comissão não Cadastrado !");
    Foca(DBEdit7);
    return;
  }
  qryRepresentante->FieldByName("DESCRICAO_TIPO_COMISSAO_EQUIPE")->SetValue(q->FieldByName("Descricao")->Value());
  // The composition is copied along with the description because the BeforePost handler judges the
  // team type by it; left stale, it would describe the type chosen before.
  qryRepresentante->FieldByName("COMPOSICAO")->SetValue(q->FieldByName("Composicao")->Value());
}

// Only the value 1 enables the team fields. When they are switched off, a type left in the row is
// cleared, because a type without the flag is refused at the post. The clearing needs a row under
// edit, so calling this just to display a row writes nothing.
void TF_Entidade2_Representante::HabilitaComissaoEquipe(double Recebe) {
  const bool sim = Recebe == 1;
  DBEdit7->SetEnabled(sim);
  DBEdit7->SetColor(sim ? ui::clWindow : ui::clMenu);
  btnTipoComissaoEquipe->SetEnabled(sim);
  Pn_BaseCalculo->SetEnabled(sim);
  if (!sim && qryRepresentante->FieldByName("ID_TIPO_COMISSAO_EQUIPE")->AsFloat() != 0 && Editando()) {
    qryRepresentante->FieldByName("ID_TIPO_COMISSAO_EQUIPE")->Clear();
    qryRepresentante->FieldByName("DESCRICAO_TIPO_COMISSAO_EQUIPE")->Clear();
  }
}

// Takes the state from the box itself, so unticking it clears the team type at once if the row is
// being edited.
void TF_Entidade2_Representante::adrRecebe_comissao_equipeClick(rtl::TObject*) {
  HabilitaComissaoEquipe(adrRecebe_comissao_equipe->Checked() ? 1 : 0);
}

// Moving to "G" or "S" is accepted at once and shows the team group. Any other type requires that
// no team commission is left: a "G" agent with the box ticked who is changed to "V" gets a
// warning, and the row and radio group go back to "G". Once nothing stands in the way, the group
// is hidden and "V" becomes the accepted type.
void TF_Entidade2_Representante::dbrgTipoAgenteChange(rtl::TObject*) {
  const std::string tipo = dbrgTipoAgente->Value();
  if (tipo == "G" || tipo == "S") {
    gbComissaoEquipe->SetVisible(true);
    tipoAgenteAceito_ = tipo;
    return;
  }
  if (!qryRepresentante->Active()) return;
  auto volta = [&](const char* texto) {
    Aviso(texto);
    // Writing the old type back fires the data change event again; the flag makes
    // dsRepresentanteDataChange ignore it. It is reset on the exception path as well, since a flag
    // left set would switch off this check for the rest of the form's life.
    voltandoTipo_ = true;
    try {
      if (Editando()) qryRepresentante->FieldByName("TIPO_AGENTE")->SetAsString(tipoAgenteAceito_);
      dbrgTipoAgente->SetValue(tipoAgenteAceito_);
    } catch (...) {
      voltandoTipo_ = false;
      throw;
    }
    voltandoTipo_ = false;
    // Abort leaves dbrgTipoAgenteChange as well, so after the first refusal neither the second
    // test nor the hiding of the group is reached.
    rtl::Abort();
  };
  if (adrRecebe_comissao_equipe->Checked())
    volta("Não é Permitido alterar o Tipo do Agente quando o Parâmetro \"Recebe Comissão por Equipe\" estiver "
          "marcado. !");
  if (qryRepresentante->FieldByName("ID_TIPO_COMISSAO_EQUIPE")->AsFloat() != 0)
    volta("Não é Permitido alterar o Tipo do Agente quando o Parâmetro \"Tipo Comissão\" do grupo \"Recebe "
          "Comissão por Equipe\" for informado. !");
  gbComissaoEquipe->SetVisible(false);
  tipoAgenteAceito_ = tipo;
}

void TF_Entidade2_Representante::rgTipoAgenteClick(rtl::TObject*) {
  if (!qryRepresentante->Active() || mostrandoGrupo_) return;
  const int indice = rgTipoAgente->ItemIndex();
  // Anything but the two items, such as -1 for no selection, is not written.
  if (indice != 0 && indice != 1) return;
  // The agent is saved first because the grouping row is keyed by its code, which a new agent
  // receives only in GravaDados. The code is therefore read after this call.
  PreGrava();
  db::TDatabase* banco = qryRepresentante->Database();
  TGravacaoEditor gravacao(*banco);
  Q_AtualizaAgrupamento->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  Q_AtualizaAgrupamento->ParamByName("TIPO_AGRUPAMENTO")->SetAsInteger(indice);
  // The block updates the agent's grouping and inserts one only if the update found no row, so
  // choosing again replaces the value without adding a second row. An error here leaves before the
  // Commit below.
  Q_AtualizaAgrupamento->ExecSQL();
  gravacao.Commit();
}

void TF_Entidade2_Representante::DBEdit19Exit(rtl::TObject*) {
  if (!Editando()) return;
  // Only active accounts are searched, so a deactivated number gets no description here; the
  // refusal with its message comes at the post.
  const rtl::Variant d = PegaCampo("quelm_fis.conta_contabil", "descricao", "conta", "ativa = 1",
                                   qryRepresentante->FieldByName("NUMERO_CONTA")->Value());
  qryRepresentante->FieldByName("DESCRICAO_CONTA")->SetAsString(rtl::VarToStr(d));
}

void TF_Entidade2_Representante::dbObjCustoExit(rtl::TObject*) {
  if (!Editando()) return;
  // Renews the joined description by hand, as for the account; no message is given here for a code
  // that is not found.
  const rtl::Variant d = PegaCampo("quelm_ger.objeto_custo", "descricao", "codigo_objeto_custo", "",
                                   qryRepresentante->FieldByName("CODIGO_OBJETO_CUSTO")->Value());
  qryRepresentante->FieldByName("DESCRICAO_OBJ_CUSTO")->SetAsString(rtl::VarToStr(d));
}

// Unlike the other exit handlers this one does not require a row under edit, because it writes
// only a label. That is why FormShow can call it to show the stored manager's name.
void TF_Entidade2_Representante::dbdtCODIGO_GERENTEExit(rtl::TObject*) {
  if (!qryRepresentante->Active()) return;
  db::TField* codigo = qryRepresentante->FieldByName("CODIGO_GERENTE");
  if (codigo->IsNull()) {
    lblGerente->SetCaption("");
    return;
  }
  // The type condition is the same as in the BeforePost check, so the label does not present as
  // manager an agent that the post would refuse.
  lblGerente->SetCaption(rtl::VarToStr(PegaCampo("quelm_fin.representante", "razao_social", "codigo_representante",
                                                 "tipo_agente IN ('S','G')", codigo->Value())));
}
