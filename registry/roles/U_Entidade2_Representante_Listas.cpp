// The agent form's lists: commission payment criteria, the client
// portfolio, the sales lists of "Preferências", the team and the
// substitutes.
#include <tuple>
#include <vector>

#include "framework/C_Bases.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Representante.h"
#include "registry/roles/U_Entidade2_Representante_Editores.h"

namespace {

using framework::ConsultaCurta;
namespace representante = registry::representante;

// In the BeforePost handlers this comes just before rtl::Abort. The abort ends the post without
// any text of its own, so this message is the only reason the user gets for the refused row.
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }

// Only Yes counts as consent. Any other way of leaving the dialog gives false, and the callers
// then leave the list as it is.
bool Pergunta(const std::string& texto) {
  return ui::MessageDlg(texto, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

// Finds the database that a TGravacaoEditor must open its transaction on, so that the transaction
// covers the same connection the query writes through. A query whose database can't be resolved
// raises here through DatabaseError, before the pointer is dereferenced.
db::TDatabase& Banco(db::TQuery* q) {
  db::TDatabase* b = q->Database();
  if (b == nullptr) db::DatabaseError("Unknown database '" + q->DatabaseName() + "'", q);
  return *b;
}

// A list query of the form: cached updates, its update object on `tabela`
// by the old `chave` (insert: the key and `colunas`; modify: `colunas`).
db::TQuery* Lista(rtl::TComponent* dono, const char* nome, const rtl::TStringList& sql, const std::string& tabela,
                  const std::string& chave, const std::vector<std::string>& colunas) {
  db::TQuery* q = framework::Consulta(dono, nome, sql);
  // Three text fragments grow together, one column at a time. With the key ID_AGENTE_VENDEDOR and
  // the columns CODIGO_REPRESENTANTE and CODIGO_VENDEDOR, nomes ends as "ID_AGENTE_VENDEDOR,
  // CODIGO_REPRESENTANTE, CODIGO_VENDEDOR", valores as the same names with a colon before each,
  // and atribuicoes as "CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE, CODIGO_VENDEDOR =
  // :CODIGO_VENDEDOR".
  std::string nomes = chave, valores = ":" + chave, atribuicoes;
  for (const std::string& c : colunas) {
    nomes += ", " + c;
    valores += ", :" + c;
    // The key is left out of the SET part, so a modify never renumbers a row. The list of columns
    // must not be empty, or the UPDATE would have nothing after SET. Each name serves both as
    // database column and as field name, so a column read under an alias needs its own statements,
    // as Q_Numeracao_Pedidos has.
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
  }
  // The OLD_ prefix asks the update object for the value the field had when the row was read. The
  // statement therefore finds the stored row even if the key field was changed in memory.
  const std::string onde = " WHERE " + chave + " = :OLD_" + chave;
  // With cached updates, Post and Delete change only the rows in memory. The database is written
  // by ApplyUpdates, and the cache is then emptied by CommitUpdates or thrown away by
  // CancelUpdates. The saving code below depends on this order.
  q->SetCachedUpdates(true);
  q->SetUpdateObject(framework::Atualizacao(
      dono, std::string("Upd_") + nome, {"UPDATE /* PRG #4379 */ " + tabela + " SET " + atribuicoes, onde},
      {"INSERT /* PRG #4379 */ INTO " + tabela + " (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE /* PRG #4379 */ FROM " + tabela, onde}));
  return q;
}

// The lists whose rows are linked to the agent in one go ("Adicionar Todas").
// Regions are linked only under a sector: the list shows them by sector, so
// a region without one could be neither seen nor deleted.
struct TTodas {
  // Shown by AdicionaTodas before the statement runs; any answer but Yes leaves the list as it
  // was.
  const char* confirmacao;
  const char* insere;  // :CODIGO_REPRESENTANTE bound
};
// The position in this array is the list's number: 0 order categories, 1 lines, 2 price tables, 3
// payment terms, 4 sales regions, 5 charge types, 6 quotas. The tab and button arrays in
// CriaListas and the query array in AdicionaTodas use the same order, so they must be changed
// together. The NOT EXISTS clause of each statement skips what the agent already has: with 10
// lines of which 4 are linked, 6 rows are inserted, and running it again inserts none.
const TTodas kTodas[] = {
    {"Confirma a inclusão de todas as categorias?",
     "INSERT INTO QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE (ID_CATEGORIA_PEDIDO_REPRESENT, CODIGO_REPRESENTANTE, "
     "SEQUENCIAL_CATEGORIA_PEDIDO) SELECT QUELM_VEN.SQ_CATEGORIA_PEDIDO_REPRESENT.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.SEQUENCIAL_CATEGORIA_PEDIDO FROM QUELM_VEN.CATEGORIA_PEDIDO M WHERE NOT EXISTS (SELECT 1 FROM "
     "QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE L WHERE L.SEQUENCIAL_CATEGORIA_PEDIDO = M.SEQUENCIAL_CATEGORIA_PEDIDO "
     "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
    {"Confirma a inclusão de todas as linhas?",
     "INSERT INTO QUELM_VEN.LINHA_REPRESENTANTE (SEQUENCIAL_LINHA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
     "SEQUENCIAL_LINHA, DESCONTO, ACRESCIMO) SELECT QUELM_VEN.SQ_LINHA_REPRESENTANTE.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.SEQUENCIAL_LINHA, 0, 0 FROM QUELM_VEN.LINHA M WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.LINHA_REPRESENTANTE L "
     "WHERE L.SEQUENCIAL_LINHA = M.SEQUENCIAL_LINHA AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
    {"Confirma a inclusão de todas as tabelas de preço?",
     "INSERT INTO QUELM_VEN.TABELA_PRECO_REPRESENTANTE (ID_TABELA_PRECO_REPRESENTANTE, CODIGO_REPRESENTANTE, "
     "SEQUENCIAL_TABELA_PRECO) SELECT QUELM_VEN.SQ_TABELA_PRECO_REPRESENTANTE.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.SEQUENCIAL_TABELA_PRECO FROM QUELM_VEN.TABELA_PRECO M WHERE NOT EXISTS (SELECT 1 FROM "
     "QUELM_VEN.TABELA_PRECO_REPRESENTANTE L WHERE L.SEQUENCIAL_TABELA_PRECO = M.SEQUENCIAL_TABELA_PRECO AND "
     "L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
    {"Confirma a inclusão de todas as condições de pagamento?",
     "INSERT INTO QUELM_VEN.CONDICAO_PAGAMENTO_REPRES (ID_CONDICAO_PAGAMENTO_REPRES, CODIGO_REPRESENTANTE, "
     "SEQUENCIAL_CONDICAO_PAGAMENTO) SELECT QUELM_VEN.SQ_CONDICAO_PAGAMENTO_REPRES.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.SEQUENCIAL_CONDICAO_PAGAMENTO FROM QUELM_VEN.CONDICAO_PAGAMENTO M WHERE NOT EXISTS (SELECT 1 FROM "
     "QUELM_VEN.CONDICAO_PAGAMENTO_REPRES L WHERE L.SEQUENCIAL_CONDICAO_PAGAMENTO = M.SEQUENCIAL_CONDICAO_PAGAMENTO "
     "AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
    {"Confirma a inclusão de todas as regiões de venda?",
     "INSERT INTO QUELM_VEN.V_REGIAO_REPRESENTANTE (SEQUENCIAL_REGIAO_REPRESENTANT, CODIGO_REPRESENTANTE, "
     "SEQUENCIAL_REGIAO_VENDA) SELECT QUELM_FIN.SQ_REGIAO_REPRESENTANTE.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_VENDA M WHERE NOT EXISTS (SELECT 1 FROM "
     "QUELM_FIN.REGIAO_REPRESENTANTE L WHERE L.SEQUENCIAL_REGIAO_VENDA = M.SEQUENCIAL_REGIAO_VENDA AND "
     "L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE) AND EXISTS (SELECT 1 FROM QUELM_FIN.SETOR_VENDA S WHERE "
     "S.SEQUENCIAL_SETOR_VENDA = M.SEQUENCIAL_SETOR_VENDA)"},
    {"Confirma a inclusão de todas as espécies de pagamento?",
     "INSERT INTO QUELM_FIN.ESPECIE_COBRANCA_REPRES (ID_ESPECIE_COBRANCA_REPRES, CODIGO_REPRESENTANTE, "
     "ID_ESPECIE_COBRANCA, PEDIDO_MINIMO) SELECT QUELM_FIN.SQ_ESPECIE_COBRANCA_REPRES.NEXTVAL, :CODIGO_REPRESENTANTE, "
     "M.ID_ESPECIE_COBRANCA, 1 FROM QUELM_FIN.ESPECIE_COBRANCA M WHERE NOT EXISTS (SELECT 1 FROM "
     "QUELM_FIN.ESPECIE_COBRANCA_REPRES L WHERE L.ID_ESPECIE_COBRANCA = M.ID_ESPECIE_COBRANCA AND "
     "L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
    {"Confirma a inclusão de todas as cotas?",
     "INSERT INTO QUELM_VEN.COTA_VENDA_REPRESENTANTE (ID_COTA_VENDA_REPRESENTANTE, CODIGO_REPRESENTANTE, "
     "ID_COTA_VENDA) SELECT QUELM_VEN.SQ_COTA_VENDA_REPRESENTANTE.NEXTVAL, :CODIGO_REPRESENTANTE, M.ID_COTA_VENDA "
     "FROM QUELM_VEN.COTA_VENDA M WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.COTA_VENDA_REPRESENTANTE L WHERE "
     "L.ID_COTA_VENDA = M.ID_COTA_VENDA AND L.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE)"},
};

// The client portfolio's view of the active links. A link with a null agent
// belongs to no agent: an agent without a row (code 0) lists nothing.
const char* const kClientes[] = {
    "SELECT /* PRG #4379 */ 0 SELECAO, CR.ID_CLIENTE_REPRESENTANTE, CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE,",
    "       CI.DESCRICAO DESCRICAO_CIDADE, C.CGC, C.RAZAO_SOCIAL, C.NOME_FANTAZIA, C.FONE, C.E_MAIL, C.ENDERECO,",
    "       C.BAIRRO, C.CEP, CR.DATA_EXCLUSAO, CR.USUARIO_EXCLUSAO, CR.ATUALIZADO",
    "  FROM QUELM_FIN.CIDADE CI, QUELM_FIN.CLIENTE_REPRESENTANTE CR, QUELM_FIN.CLIENTE C",
    " WHERE C.CODIGO_CLIENTE = CR.CODIGO_CLIENTE", "   AND C.CODIGO_CIDADE = CI.ID_CIDADE (+)",
    "   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE", "   AND CR.DATA_EXCLUSAO %s",
    "/*CONTINUACAO DA CLAUSULA WHERE*/", "/* Clausula ORDER BY */", " ORDER BY DESCRICAO_CIDADE, C.RAZAO_SOCIAL"};

// Builds the portfolio query for one of its two states. The state is an IS NULL or IS NOT NULL
// test, which can't be passed as a parameter, so it is put into the text. With excluidos false,
// "AND CR.DATA_EXCLUSAO %s" becomes "AND CR.DATA_EXCLUSAO IS NULL".
rtl::TStringList TextoClientes(bool excluidos) {
  rtl::TStringList l;
  // Each line is copied on purpose: the replacement works on the copy, and the template keeps its
  // "%s" for the next call.
  for (std::string linha : kClientes) {
    const size_t p = linha.find("%s");
    if (p != std::string::npos) linha.replace(p, 2, excluidos ? "IS NOT NULL" : "IS NULL");
    l.Add(linha);
  }
  return l;
}

// Runs a list again for the given agent. The query is closed first so that the new parameter value
// is used and the rows, with their joined descriptions, are read afresh. The parameter's name can
// be given because two lists spell it differently: Q_Suplente has :REPRESENTANTE and
// Q_Especie_Pagamento has :Codigo_Representante.
void Reabre(db::TQuery* q, double codigo, const char* parametro = "CODIGO_REPRESENTANTE") {
  q->Close();
  q->ParamByName(parametro)->SetAsFloat(codigo);
  q->Open();
}

}  // namespace

// Builds the lists once, and must run before AbreListas or a click handler uses them. It creates
// queries, data sources, grids and buttons, but opens no query. The containers PageControl2,
// TbsCliente, Preferencias, TabSheet3 and TabSheet4, and the controls DBGrid14 and DBText7, must
// already exist, since they are only used here. Most lists follow one pattern: the query, its
// AfterInsert handler for key and agent, the buttons, then the grid.
void TF_Entidade2_Representante::CriaListas() {
  auto fonte = [this](const char* nome, db::TDataSet* d) { return framework::Fonte(this, nome, d); };
  // A read-only list grid with its columns; a title click sorts the list.
  auto lista = [this](ui::TDBGrid*& g, ui::TWinControl* pai, const char* nome, db::TDataSource* ds,
                      const std::vector<framework::TColunaGrade>& colunas) {
    g = framework::Grade(this, pai, nome, ds, colunas);
    g->SetBounds(0, 32, 760, 230);
    // The title handler runs long after this lambda has returned, so it must not refer to a local
    // variable. Since g is a reference to a field of the form, its address stays good for as long
    // as the form lives. Passing a local grid pointer to this lambda would leave the handler with
    // a dangling address.
    ui::TDBGrid** alvo = &g;
    g->OnTitleClick = [alvo](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(*alvo, c); };
  };
  auto botao = [this](ui::TWinControl* pai, const char* nome, const char* caption, int left) {
    auto* b = framework::Botao(this, pai, nome, caption);
    b->SetBounds(left, 4, 110, 24);
    return b;
  };
  auto pagina = [this](const char* nome, const char* caption) {
    auto* t = ui::New<ui::TTabSheet>(this, nome);
    t->SetPageControl(PageControl2);
    t->SetCaption(caption);
    return t;
  };
  // Gives a new row the two values the user never types: its key from the named sequence and the
  // agent it belongs to. The handler keeps the two text pointers, not copies of the text, so the
  // arguments must be string literals. Q_Categoria_Pedido and Q_Linha have their own handlers
  // because they also set defaults, and Q_Tabela_Preco has one that sets the key alone.
  auto aposInsercao = [this](db::TQuery* q, const char* chave, const char* sequencia) {
    q->AfterInsert = [this, chave, sequencia](db::TDataSet* d) {
      d->FieldByName(chave)->SetAsFloat(ProximoSequencial(sequencia));
      d->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
    };
  };

  // ---- Commission payment criteria
  Q_PagamentoComissao = Lista(
      this, "Q_PagamentoComissao",
      {"SELECT /* PRG #4379 */ C.*, ET.CODIGO_ESPECIE, ET.DESCRICAO, E.CODIGO_ENTIDADE, E.NOME,",
       "       EM.RAZAO_SOCIAL EMPRESA,",
       "       SUM(C.PERCENTUAL_PAGAMENTO) OVER (PARTITION BY C.CODIGO_REPRESENTANTE, C.CODIGO_EMPRESA) PERCENTUAL_TOTAL",
       "  FROM QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO C, QUELM_FIN.ESPECIE_TITULO ET, QUELM_FIN.REPRESENTANTE R,",
       "       QUELM_VEN.ENTIDADE E, QUELM_FIS.EMPRESA EM",
       " WHERE ET.SEQUENCIAL_ESPECIE_TITULO = C.SEQUENCIAL_ESPECIE_TITULO",
       "   AND R.CODIGO_REPRESENTANTE = C.CODIGO_REPRESENTANTE", "   AND E.ID_ENTIDADE = C.ID_ENTIDADE",
       "   AND EM.CODIGO_EMPRESA = C.CODIGO_EMPRESA", "   AND C.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       " ORDER BY C.CODIGO_EMPRESA, E.NOME"},
      "QUELM_FIN.CRITERIO_PAGAMENTO_COMISSAO", "ID_CRITERIO_PAGAMENTO_COMISSAO",
      {"CODIGO_REPRESENTANTE", "SEQUENCIAL_ESPECIE_TITULO", "PERCENTUAL_PAGAMENTO", "ID_ENTIDADE", "CODIGO_EMPRESA"});
  DS_PagamentoComissao = fonte("DS_PagamentoComissao", Q_PagamentoComissao);
  DBGrid14->SetDataSource(DS_PagamentoComissao);
  DBText7->SetDataSource(DS_PagamentoComissao);
  Q_PagamentoComissao->AfterInsert = ui::Bind(this, &TF_Entidade2_Representante::Q_PagamentoComissaoAfterInsert);
  Q_PagamentoComissao->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::Q_PagamentoComissaoBeforePost);
  // The format is set after every open, because the field objects are looked up on the open query
  // and a reopened one may have new ones. A field that isn't numeric is passed over by the cast.
  Q_PagamentoComissao->AfterOpen = [](db::TDataSet* d) {
    for (const char* c : {"PERCENTUAL_PAGAMENTO", "PERCENTUAL_TOTAL"})
      if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName(c))) f->DisplayFormat = ",#,##,0.00";
  };

  // ---- Client portfolio
  Q_Cliente_Representante = Lista(this, "Q_Cliente_Representante", TextoClientes(false),
                                  "QUELM_FIN.CLIENTE_REPRESENTANTE", "ID_CLIENTE_REPRESENTANTE",
                                  {"DATA_EXCLUSAO", "USUARIO_EXCLUSAO"});
  // This query keeps the active-links text whichever radio button is chosen, because AbreClientes
  // changes the SQL of Q_Cliente_Representante only.
  Q_Ativo = framework::Consulta(this, "Q_Ativo", TextoClientes(false));
  DS_Cliente_Representante = fonte("DS_Cliente_Representante", Q_Cliente_Representante);
  aposInsercao(Q_Cliente_Representante, "ID_CLIENTE_REPRESENTANTE", "quelm_fin.sq_cliente_representante");
  b_add_cliente = botao(TbsCliente, "b_add_cliente", "Adiciona", 8);
  b_del_cliente = botao(TbsCliente, "b_del_cliente", "Exclui", 122);
  b_Ativa = botao(TbsCliente, "b_Ativa", "Ativa", 236);
  // The form starts on the active links: the query above was built with TextoClientes(false) and
  // RadioButton1 is checked below. Reactivating makes sense only for excluded links, so the button
  // stays off until RadioButton2Click turns it on.
  b_Ativa->SetEnabled(false);
  RadioButton1 = framework::Radio(this, TbsCliente, "RadioButton1", "Ativo");
  RadioButton1->SetBounds(360, 8, 70, 17);
  RadioButton1->SetChecked(true);
  RadioButton2 = framework::Radio(this, TbsCliente, "RadioButton2", "Excluído");
  RadioButton2->SetBounds(440, 8, 80, 17);
  b_SelecionarTodos = botao(TbsCliente, "b_SelecionarTodos", "", 540);
  b_SelecionarTodos->SetHint("Selecionar Todos");
  b_DesmarcarTodos = botao(TbsCliente, "b_DesmarcarTodos", "", 570);
  b_DesmarcarTodos->SetHint("Desmarcar Todos");
  btnInverterTodosImportar = botao(TbsCliente, "btnInverterTodosImportar", "", 600);
  btnInverterTodosImportar->SetHint("Inverter Seleção");
  // These buttons sit only 30 pixels apart (540, 570, 600), but botao makes every button 110 wide.
  // Cut to 26 they stand side by side with a gap of 4 instead of covering each other. They have no
  // caption, so the hint is their only text.
  for (ui::TSpeedButton* b : {b_SelecionarTodos, b_DesmarcarTodos, btnInverterTodosImportar}) {
    b->SetWidth(26);
    b->SetShowHint(true);
  }
  b_SelecionarTodos->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_SelecionarTodosClick);
  b_DesmarcarTodos->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_DesmarcarTodosClick);
  btnInverterTodosImportar->OnClick = ui::Bind(this, &TF_Entidade2_Representante::btnInverterTodosImportarClick);
  auto* legenda = ui::New<ui::TGroupBox>(this, "GroupBox1", TbsCliente);
  legenda->SetCaption("Legenda");
  legenda->SetBounds(640, 0, 120, 30);
  auto* vermelho = ui::New<ui::TPanel>(this, "Shape1", legenda);
  vermelho->SetBounds(8, 14, 10, 10);
  vermelho->SetColor(ui::clRed);
  framework::Rotulo(this, legenda, "Label5", "Não Atualizado")->SetBounds(22, 13, 90, 13);
  cxGrid1Cliente = ui::New<ui::TcxGrid>(this, "cxGrid1Cliente", TbsCliente);
  cxGrid1Cliente->SetBounds(0, 32, 760, 440);
  DBGrid3 = ui::New<ui::TcxGridDBTableView>(this, "DBGrid3");
  DBGrid3->DataController().SetDataSource(DS_Cliente_Representante);
  DBGrid3->OptionsView.GroupByBox = false;
  DBGrid3->OnCustomDrawCell = ui::Bind(this, &TF_Entidade2_Representante::DBGrid3CustomDrawCell);
  cxGrid1Cliente->AddView(DBGrid3);
  // Columns are read-only unless the caller opens them again, as is done for the tick column
  // alone. The component's name is built from the field name, so a field can be added only once to
  // this grid.
  auto coluna = [this](const char* campo, const char* caption) {
    ui::TcxCustomGridColumn* c = ui::New<ui::TcxGridDBColumn>(this, std::string("DBGrid3") + campo);
    c->DataBinding().FieldName = campo;
    c->SetCaption(caption);
    c->Options.Editing = false;
    DBGrid3->AddColumn(c);
    return c;
  };
  DBGrid3SELECAO = coluna("SELECAO", "");
  // The tick lives in SELECAO, which the query returns as a constant 0, so every reload starts
  // with nothing ticked. SELECAO is not among the columns given to the update object, so a tick is
  // a cached edit in memory that never reaches a database column itself.
  DBGrid3SELECAO->SetCheckBox(1, 0);
  DBGrid3SELECAO->Options.Editing = true;
  DBGrid3CODIGO_CLIENTE = coluna("CODIGO_CLIENTE", "Código");
  // The caption here is only the starting one; LegendaDocumento replaces it according to the legal
  // form and the company's settings.
  DBGrid3CGC = coluna("CGC", "CNPJ");
  coluna("DESCRICAO_CIDADE", "Cidade");
  coluna("NOME_FANTAZIA", "Fantasia");
  coluna("FONE", "Telefone");
  coluna("E_MAIL", "E-Mail");
  coluna("ENDERECO", "Endereço");
  coluna("BAIRRO", "Bairro");
  coluna("CEP", "CEP");
  coluna("ATUALIZADO", "ATUALIZADO")->SetVisible(false);
  b_add_cliente->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_add_clienteClick);
  b_del_cliente->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_del_clienteClick);
  b_Ativa->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_AtivaClick);
  RadioButton1->OnClick = ui::Bind(this, &TF_Entidade2_Representante::RadioButton1Click);
  RadioButton2->OnClick = ui::Bind(this, &TF_Entidade2_Representante::RadioButton2Click);

  // ---- Sales lists
  b_adiciona_pedidos = botao(Preferencias, "b_adiciona_pedidos", "Adiciona", 640);
  b_adiciona_pedidos->SetTop(146);
  Q_Numeracao_Pedidos = Lista(
      this, "Q_Numeracao_Pedidos",
      {"SELECT /* PRG #4379 */ ID_PEDIDO_CONTROLE_NUMERO, CODIGO_REPRESENTANTE, SEQUENCIAL_GRUPO Lote, VALOR_LIMITE,",
       "       ULTIMO_PEDIDO FROM QUELM_VEN.PEDIDO_CONTROLE_NUMERO WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
      "QUELM_VEN.PEDIDO_CONTROLE_NUMERO", "ID_PEDIDO_CONTROLE_NUMERO",
      {"CODIGO_REPRESENTANTE", "VALOR_LIMITE", "ULTIMO_PEDIDO"});
  // The block number is read as Lote and written back from it.
  if (auto* u = dynamic_cast<db::TUpdateSQL*>(Q_Numeracao_Pedidos->UpdateObject())) {
    // Lista wrote its statements with one name for column and field, but here the column is
    // SEQUENCIAL_GRUPO and the field is LOTE. Modify and insert are therefore replaced, while the
    // delete that Lista made still fits because it uses only the key. The agent's code is not in
    // the modify, so a numbering row can't move to another agent.
    u->SetSQL(db::ukModify, {"UPDATE /* PRG #4379 */ QUELM_VEN.PEDIDO_CONTROLE_NUMERO SET SEQUENCIAL_GRUPO = :LOTE, "
                             "VALOR_LIMITE = :VALOR_LIMITE, ULTIMO_PEDIDO = :ULTIMO_PEDIDO",
                             " WHERE ID_PEDIDO_CONTROLE_NUMERO = :OLD_ID_PEDIDO_CONTROLE_NUMERO"});
    u->SetSQL(db::ukInsert, {"INSERT /* PRG #4379 */ INTO QUELM_VEN.PEDIDO_CONTROLE_NUMERO (ID_PEDIDO_CONTROLE_NUMERO, "
                             "CODIGO_REPRESENTANTE, SEQUENCIAL_GRUPO, VALOR_LIMITE, ULTIMO_PEDIDO)",
                             "VALUES (:ID_PEDIDO_CONTROLE_NUMERO, :CODIGO_REPRESENTANTE, :LOTE, :VALOR_LIMITE, "
                             ":ULTIMO_PEDIDO)"});
  }
  aposInsercao(Q_Numeracao_Pedidos, "ID_PEDIDO_CONTROLE_NUMERO", "Quelm_Ven.Sq_Pedido_Controle_numero");
  // Posting this row stores it at once through the AfterPost handler. The list has no editor form,
  // because its three fields are edited directly in the group box below.
  Q_Numeracao_Pedidos->AfterPost = ui::Bind(this, &TF_Entidade2_Representante::Q_Numeracao_PedidosAfterPost);
  Q_Numeracao_Pedidos->AfterOpen = [](db::TDataSet* d) {
    // The part after the semicolon is the format for negative numbers: 1234.5 is shown with a
    // thousands separator and two decimals, and -5 as minus 5 with two decimals.
    if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName("VALOR_LIMITE"))) f->DisplayFormat = ",0.00;-,0.00";
  };
  {
    db::TDataSource* ds = fonte("DS_Numeracao_Pedidos", Q_Numeracao_Pedidos);
    auto* grupo = ui::New<ui::TGroupBox>(this, "GroupBox10", Preferencias);
    grupo->SetCaption("Numeração dos Pedidos");
    grupo->SetBounds(8, 120, 400, 46);
    // Label and field pairs are laid out 120 pixels apart, at 8, 128 and 248. Each field starts 52
    // after its label and is 60 wide, so the first ends at 120 and the last at 360, inside the 400
    // wide group. The tuples carry the addresses of the form's pointers, so the loop fills
    // DBEdit2, DBEdit3 and DBEdit4 themselves.
    int left = 8;
    for (auto [e, nome, rotulo, campo] :
         {std::tuple{&DBEdit2, "DBEdit2", "Lote", "LOTE"}, std::tuple{&DBEdit3, "DBEdit3", "Limite", "VALOR_LIMITE"},
          std::tuple{&DBEdit4, "DBEdit4", "Último Pedido", "ULTIMO_PEDIDO"}}) {
      framework::Rotulo(this, grupo, std::string("lbl") + nome, rotulo)->SetBounds(left, 20, 50, 13);
      *e = framework::EditCampo(this, grupo, nome, ds, campo);
      (*e)->SetBounds(left + 52, 16, 60, 21);
      left += 120;
    }
  }
  b_exclui_pedidos = botao(Preferencias, "b_exclui_pedidos", "Exclui", 640);
  b_exclui_pedidos->SetTop(120);
  b_adiciona_pedidos->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_pedidosClick);
  b_exclui_pedidos->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_pedidosClick);

  CategoriaPedido = pagina("CategoriaPedido", "Categoria Pedido");
  Q_Categoria_Pedido = Lista(
      this, "Q_Categoria_Pedido",
      {"SELECT /* PRG #4379 */ CR.ID_CATEGORIA_PEDIDO_REPRESENT, CR.CODIGO_REPRESENTANTE,",
       "       CR.SEQUENCIAL_CATEGORIA_PEDIDO, CR.\"DEFAULT\", DECODE(CR.\"DEFAULT\", 0, '', 1, 'Sim') DESCRICAO_DEFAULT,",
       "       CP.DESCRICAO",
       "  FROM QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE CR, QUELM_VEN.CATEGORIA_PEDIDO CP",
       " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = CR.SEQUENCIAL_CATEGORIA_PEDIDO",
       "   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
      "QUELM_VEN.CATEGORIA_PEDIDO_REPRESENTANTE", "ID_CATEGORIA_PEDIDO_REPRESENT",
      {"CODIGO_REPRESENTANTE", "SEQUENCIAL_CATEGORIA_PEDIDO", "\"DEFAULT\""});
  // DEFAULT is a reserved word in Oracle, so the column is written in double quotes both in the
  // query and in the list handed to Lista. As a field it is looked up without them.
  DS_Categoria_Pedido = fonte("DS_Categoria_Pedido", Q_Categoria_Pedido);
  Q_Categoria_Pedido->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_CATEGORIA_PEDIDO_REPRESENT")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_CATEGORIA_PEDIDO_REPRESENT"));
    d->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
    // A new category link starts as not the default one. Without this the column would be stored
    // as null unless the user ticked it.
    d->FieldByName("DEFAULT")->SetAsInteger(0);
  };
  Q_Categoria_Pedido->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::Q_Categoria_PedidoBeforePost);
  b_adiciona_cat_pedido = botao(CategoriaPedido, "b_adiciona_cat_pedido", "Adiciona", 8);
  b_adiciona_cat_pedido->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_cat_pedidoClick);
  b_modifica_cat_pedido = botao(CategoriaPedido, "b_modifica_cat_pedido", "Modifica", 122);
  b_exclui_cat_pedido = botao(CategoriaPedido, "b_exclui_cat_pedido", "Exclui", 236);
  b_modifica_cat_pedido->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_cat_pedidoClick);
  b_exclui_cat_pedido->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_cat_pedidoClick);
  lista(DBGrid6, CategoriaPedido, "DBGrid6", DS_Categoria_Pedido,
        {{"SEQUENCIAL_CATEGORIA_PEDIDO", "Código"}, {"DESCRICAO", "Nome"}, {"DESCRICAO_DEFAULT", "Padrão"}});
  // A double click doesn't go through the button, so the button being disabled doesn't stop it.
  // That is why b_modifica_cat_pedidoClick checks Enabled itself, and why the other click handlers
  // that can be reached this way must keep that check.
  DBGrid6->OnDblClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_cat_pedidoClick);

  auto* linhas = pagina("Linhas", "Linhas");
  Q_Linha = Lista(
      this, "Q_Linha",
      {"SELECT /* PRG #4379 */ NVL(MAX(VL.VALOR), 0) VALOR, LR.SEQUENCIAL_LINHA_REPRESENTANTE,",
       "       LR.CODIGO_REPRESENTANTE, LR.SEQUENCIAL_LINHA, LR.DESCONTO, LR.ACRESCIMO,",
       "       DECODE(LR.PRINCIPAL, 1, 'Sim', 'Não') Agente_Principal, LR.PRINCIPAL, L.CODIGO_LINHA,",
       "       L.SIGLA, L.DESCRICAO DESCRICAO_LINHA",
       "  FROM QUELM_VEN.LINHA_REPRESENTANTE LR, QUELM_FIN.REPRESENTANTE R, QUELM_VEN.LINHA L,",
       "       QUELM_VEN.VERBA_LINHA VL", " WHERE LR.CODIGO_REPRESENTANTE = R.CODIGO_REPRESENTANTE",
       "   AND L.SEQUENCIAL_LINHA = LR.SEQUENCIAL_LINHA", "   AND VL.CODIGO_REPRESENTANTE (+) = :CODIGO_REPRESENTANTE",
       "   AND VL.SEQUENCIAL_LINHA (+) = LR.SEQUENCIAL_LINHA", "   AND LR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       " GROUP BY LR.SEQUENCIAL_LINHA_REPRESENTANTE, LR.CODIGO_REPRESENTANTE, LR.SEQUENCIAL_LINHA, LR.DESCONTO,",
       "          LR.ACRESCIMO, LR.PRINCIPAL, L.CODIGO_LINHA, L.SIGLA, L.DESCRICAO", " ORDER BY L.DESCRICAO"},
      "QUELM_VEN.LINHA_REPRESENTANTE", "SEQUENCIAL_LINHA_REPRESENTANTE",
      {"CODIGO_REPRESENTANTE", "SEQUENCIAL_LINHA", "DESCONTO", "ACRESCIMO", "PRINCIPAL"});
  // The allowance table is joined with (+) and reduced by NVL and MAX: a line without an allowance
  // still appears, with 0, and a line with several shows the largest. The GROUP BY keeps one row
  // for each link, which the update object needs to match a grid row to a stored one.
  DS_Linha = fonte("DS_Linha", Q_Linha);
  Q_Linha->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("SEQUENCIAL_LINHA_REPRESENTANTE")->SetAsFloat(ProximoSequencial("quelm_ven.sq_linha_representante"));
    d->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
    // Starts the flag and both percentages at 0 instead of null. Q_LinhaBeforePost may still clear
    // PRINCIPAL again when the editor's box is not ticked.
    for (const char* c : {"PRINCIPAL", "DESCONTO", "ACRESCIMO"}) d->FieldByName(c)->SetAsInteger(0);
  };
  Q_Linha->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::Q_LinhaBeforePost);
  b_adiciona_linha = botao(linhas, "b_adiciona_linha", "Adiciona", 8);
  b_modifica_linha = botao(linhas, "b_modifica_linha", "&Modifica", 122);
  b_adiciona_linha->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_linhaClick);
  b_modifica_linha->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_linhaClick);
  b_exclui_linha = botao(linhas, "b_exclui_linha", "Exclui", 236);
  b_exclui_linha->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_linhaClick);
  lista(DBGrid7, linhas, "DBGrid7", DS_Linha,
        {{"AGENTE_PRINCIPAL", "Principal"},
         {"CODIGO_LINHA", "Código"},
         {"DESCRICAO_LINHA", "Descrição"},
         {"ACRESCIMO", "Acréscimo"},
         {"DESCONTO", "Desconto"},
         {"VALOR", "Verba Atual"}});
  // Column 0 is the "Principal" column, first in the list given just above. Moving it in that list
  // would centre another column.
  DBGrid7->Columns()[0]->SetAlignment(ui::TAlignment::taCenter);
  DBGrid7->OnDblClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_linhaClick);
  Q_Linha->AfterOpen = [](db::TDataSet* d) {
    for (const char* c : {"VALOR", "DESCONTO", "ACRESCIMO"})
      if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName(c))) f->DisplayFormat = ",0.00;-,0.00";
  };

  auto* tabelas = pagina("TabelasPreco", "Tabelas de Preço");
  Q_Tabela_Preco = Lista(this, "Q_Tabela_Preco",
                         {"SELECT /* PRG #4379 */ TP.NUMERO_TABELA, TP.DESCRICAO, TP.TIPO_PRECO,",
                          "       R.ID_TABELA_PRECO_REPRESENTANTE, TP.SEQUENCIAL_TABELA_PRECO, R.CODIGO_REPRESENTANTE",
                          "  FROM QUELM_VEN.TABELA_PRECO TP, QUELM_VEN.TABELA_PRECO_REPRESENTANTE R",
                          " WHERE TP.SEQUENCIAL_TABELA_PRECO = R.SEQUENCIAL_TABELA_PRECO",
                          "   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
                         "QUELM_VEN.TABELA_PRECO_REPRESENTANTE", "ID_TABELA_PRECO_REPRESENTANTE",
                         {"CODIGO_REPRESENTANTE", "SEQUENCIAL_TABELA_PRECO"});
  // Only the key is set here. The agent's code for a new price table link is filled in by the
  // callback in b_adiciona_tab_precoClick.
  Q_Tabela_Preco->AfterInsert = [](db::TDataSet* d) {
    d->FieldByName("ID_TABELA_PRECO_REPRESENTANTE")
        ->SetAsFloat(ProximoSequencial("quelm_ven.sq_Tabela_preco_representante"));
  };
  b_adiciona_tab_preco = botao(tabelas, "b_adiciona_tab_preco", "Adiciona", 8);
  b_exclui_tab_preco = botao(tabelas, "b_exclui_tab_preco", "Exclui", 122);
  b_adiciona_tab_preco->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_tab_precoClick);
  b_exclui_tab_preco->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_tab_precoClick);
  lista(DBGrid9, tabelas, "DBGrid9", fonte("DS_Tabela_Preco", Q_Tabela_Preco),
        {{"NUMERO_TABELA", "Número"}, {"DESCRICAO", "Descrição"}, {"TIPO_PRECO", "Preço"}});

  auto* condicoes = pagina("CondicoesPagamento", "Condições de Pagamento");
  Q_Condicao_Pagamento = Lista(
      this, "Q_Condicao_Pagamento",
      {"SELECT /* PRG #4379 */ COUNT(*) Qtd_Parcelas, CR.ID_CONDICAO_PAGAMENTO_REPRES, C.CODIGO_CONDICAO_PAGAMENTO,",
       "       C.DESCRICAO, CR.SEQUENCIAL_CONDICAO_PAGAMENTO, CR.CODIGO_REPRESENTANTE",
       "  FROM QUELM_VEN.CONDICAO_PAGAMENTO_REPRES CR, QUELM_VEN.CONDICAO_PAGAMENTO C, QUELM_VEN.PARCELA_CONDICAO PC",
       " WHERE C.SEQUENCIAL_CONDICAO_PAGAMENTO = CR.SEQUENCIAL_CONDICAO_PAGAMENTO",
       "   AND PC.SEQUENCIAL_CONDICAO_PAGAMENTO (+) = C.SEQUENCIAL_CONDICAO_PAGAMENTO",
       "   AND CR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       " GROUP BY CR.ID_CONDICAO_PAGAMENTO_REPRES, C.CODIGO_CONDICAO_PAGAMENTO, C.DESCRICAO,",
       "          CR.SEQUENCIAL_CONDICAO_PAGAMENTO, CR.CODIGO_REPRESENTANTE"},
      "QUELM_VEN.CONDICAO_PAGAMENTO_REPRES", "ID_CONDICAO_PAGAMENTO_REPRES",
      {"SEQUENCIAL_CONDICAO_PAGAMENTO", "CODIGO_REPRESENTANTE"});
  // The installment table is joined with (+) in the query above, so a payment term without
  // installments still stays in the agent's list instead of dropping out of it.
  aposInsercao(Q_Condicao_Pagamento, "ID_CONDICAO_PAGAMENTO_REPRES", "Quelm_Ven.SQ_CONDICAO_PAGAMENTO_REPRES");
  b_adiciona_cond_pgto = botao(condicoes, "b_adiciona_cond_pgto", "Adiciona", 8);
  b_exclui_cond_pgto = botao(condicoes, "b_exclui_cond_pgto", "Exclui", 122);
  b_adiciona_cond_pgto->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_cond_pgtoClick);
  b_exclui_cond_pgto->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_cond_pgtoClick);
  lista(DBGrid10, condicoes, "DBGrid10", fonte("DS_Condicao_Pagamento", Q_Condicao_Pagamento),
        {{"CODIGO_CONDICAO_PAGAMENTO", "Código"}, {"DESCRICAO", "Descrição"}, {"QTD_PARCELAS", "Qtde. Parcelas"}});

  auto* regioes = pagina("RegioesVenda", "Regiões de Venda");
  Q_Setor = framework::Consulta(
      this, "Q_Setor",
      {"SELECT /* PRG #4379 */ DISTINCT SV.NOME NOME_SETOR, SV.SEQUENCIAL_SETOR_VENDA",
       "  FROM QUELM_FIN.REGIAO_REPRESENTANTE RR, QUELM_FIN.REGIAO_VENDA RV, QUELM_FIN.SETOR_VENDA SV",
       " WHERE RR.SEQUENCIAL_REGIAO_REPRESENTANT > 0", "   AND RR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
       "   AND RV.SEQUENCIAL_REGIAO_VENDA = RR.SEQUENCIAL_REGIAO_VENDA",
       "   AND SV.SEQUENCIAL_SETOR_VENDA = RV.SEQUENCIAL_SETOR_VENDA"});
  Q_Regiao_Venda = Lista(this, "Q_Regiao_Venda",
                         {"SELECT /* PRG #4379 */ * FROM QUELM_VEN.V_REGIAO_REPRESENTANTE",
                          " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE",
                          "   AND SEQUENCIAL_SETOR_VENDA = :SEQUENCIAL_SETOR_VENDA"},
                         "quelm_ven.v_regiao_representante", "SEQUENCIAL_REGIAO_REPRESENTANT",
                         {"SEQUENCIAL_REGIAO_VENDA", "CODIGO_REPRESENTANTE"});
  DS_Regiao_Venda = fonte("DS_Regiao_Venda", Q_Regiao_Venda);
  // Q_Setor drives the region list: each move to another sector closes and reopens the regions for
  // that sector. The sectors themselves come from the agent's regions through DISTINCT, so an
  // agent with two regions in sector 3 and one in sector 5 sees sectors 3 and 5 once each. The
  // event doesn't run for an empty sector list, which AbreListas handles separately.
  Q_Setor->AfterScroll = [this](db::TDataSet* d) {
    Q_Regiao_Venda->Close();
    Q_Regiao_Venda->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
    Q_Regiao_Venda->ParamByName("SEQUENCIAL_SETOR_VENDA")->SetValue(d->FieldByName("SEQUENCIAL_SETOR_VENDA")->Value());
    Q_Regiao_Venda->Open();
  };
  aposInsercao(Q_Regiao_Venda, "SEQUENCIAL_REGIAO_REPRESENTANT", "Quelm_Fin.SQ_REGIAO_REPRESENTANTE");
  Q_Regiao_Venda->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::Q_Regiao_VendaBeforePost);
  b_adiciona_reg_venda = botao(regioes, "b_adiciona_reg_venda", "Adiciona", 8);
  b_exclui_reg_venda = botao(regioes, "b_exclui_reg_venda", "Exclui", 122);
  b_adiciona_reg_venda->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_reg_vendaClick);
  b_exclui_reg_venda->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_reg_vendaClick);
  // The agent's sectors beside the regions of the current one.
  auto grupo = [this, regioes](const char* nome, const char* caption, int left) {
    auto* g = ui::New<ui::TGroupBox>(this, nome, regioes);
    g->SetCaption(caption);
    g->SetBounds(left, 32, 375, 230);
    return g;
  };
  DBGrid12 = framework::Grade(this, grupo("gbSetores", "Setores", 0), "DBGrid12", fonte("DS_Setor", Q_Setor),
                              {{"SEQUENCIAL_SETOR_VENDA", "Setor"}, {"NOME_SETOR", "Descrição"}});
  DBGrid11 = framework::Grade(this, grupo("gbRegioes", "Regiões", 385), "DBGrid11", DS_Regiao_Venda,
                              {{"SEQUENCIAL_REGIAO_VENDA", "Região"}, {"NOME_REGIAO", "Descrição"}});
  for (ui::TDBGrid* g : {DBGrid12, DBGrid11}) g->SetBounds(4, 16, 367, 210);

  auto* especies = pagina("EspeciePagamento", "Espécie Pagamento");
  Q_Especie_Pagamento = Lista(
      this, "Q_Especie_Pagamento",
      {"SELECT /* PRG #4379 */ CR.ID_ESPECIE_COBRANCA_REPRES, CR.CODIGO_REPRESENTANTE, CR.ID_ESPECIE_COBRANCA,",
       "       CR.PEDIDO_MINIMO, C.DESCRICAO,",
       "       DECODE(C.TIPO, 'CO', 'COBRANÇA', 'CA', 'CARTEIRA', 'CH', 'CHEQUE PRÉ', 'A VISTA') TIPO",
       "  FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES CR, QUELM_FIN.ESPECIE_COBRANCA C",
       " WHERE C.ID_ESPECIE_COBRANCA = CR.ID_ESPECIE_COBRANCA",
       "   AND CR.CODIGO_REPRESENTANTE = :Codigo_Representante"},
      "QUELM_FIN.ESPECIE_COBRANCA_REPRES", "ID_ESPECIE_COBRANCA_REPRES",
      {"CODIGO_REPRESENTANTE", "ID_ESPECIE_COBRANCA", "PEDIDO_MINIMO"});
  // The DECODE in this query names three types, CO, CA and CH; any other value, null included, is
  // shown as "A VISTA". Only the displayed text is affected, since TIPO is not among the columns
  // written back.
  DS_Especie_Pagamento = fonte("DS_Especie_Pagamento", Q_Especie_Pagamento);
  aposInsercao(Q_Especie_Pagamento, "ID_ESPECIE_COBRANCA_REPRES", "Quelm_fin.SQ_Especie_Cobranca_Repres");
  Q_Especie_Pagamento->BeforePost = ui::Bind(this, &TF_Entidade2_Representante::Q_Especie_PagamentoBeforePost);
  b_adiciona_esp_pgto = botao(especies, "b_adiciona_esp_pgto", "Adiciona", 8);
  b_adiciona_esp_pgto->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_adiciona_esp_pgtoClick);
  b_modifica_esp_pgto = botao(especies, "b_modifica_esp_pgto", "Modifica", 122);
  b_exclui_esp_pgto = botao(especies, "b_exclui_esp_pgto", "Exclui", 236);
  b_modifica_esp_pgto->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_esp_pgtoClick);
  b_exclui_esp_pgto->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_exclui_esp_pgtoClick);
  lista(DBGrid13, especies, "DBGrid13", DS_Especie_Pagamento,
        {{"ID_ESPECIE_COBRANCA", "Código"},
         {"DESCRICAO", "Descrição"},
         {"TIPO", "Tipo"},
         {"PEDIDO_MINIMO", "Pedido Mínimo"}});
  DBGrid13->OnDblClick = ui::Bind(this, &TF_Entidade2_Representante::b_modifica_esp_pgtoClick);
  Q_Especie_Pagamento->AfterOpen = [](db::TDataSet* d) {
    if (auto* f = dynamic_cast<db::TNumericField*>(d->FieldByName("PEDIDO_MINIMO"))) f->DisplayFormat = ",0.00;-,0.00";
  };

  tsCotas = pagina("Cotas", "Cotas");
  Q_Cota = Lista(this, "Q_Cota",
                 {"SELECT /* PRG #4379 */ R.ID_COTA_VENDA_REPRESENTANTE, R.CODIGO_REPRESENTANTE, R.ID_COTA_VENDA,",
                  "       C.CODIGO_COTA, C.ESPECIE, C.DESCRICAO,",
                  "       DECODE(C.ESPECIE, 'QT', 'Quantidade Vendida', 'Valor Vendido') DESCRICAO_ESPECIE,",
                  "       DECODE(C.VOLUME_GERAL, 0, 'Não', 'Sim') DESCRICAO_VOLUME_GERAL",
                  "  FROM QUELM_VEN.COTA_VENDA C, QUELM_VEN.COTA_VENDA_REPRESENTANTE R",
                  " WHERE C.ID_COTA_VENDA = R.ID_COTA_VENDA", "   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"},
                 "QUELM_VEN.COTA_VENDA_REPRESENTANTE", "ID_COTA_VENDA_REPRESENTANTE",
                 {"ID_COTA_VENDA", "CODIGO_REPRESENTANTE"});
  aposInsercao(Q_Cota, "ID_COTA_VENDA_REPRESENTANTE", "Quelm_ven.SQ_COTA_VENDA_REPRESENTANTE");
  b_AddCota = botao(tsCotas, "b_AddCota", "Adiciona", 8);
  b_ExCota = botao(tsCotas, "b_ExCota", "Exclui", 122);
  b_AddCota->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_AddCotaClick);
  b_ExCota->OnClick = ui::Bind(this, &TF_Entidade2_Representante::b_ExCotaClick);
  lista(DBGrid4, tsCotas, "DBGrid4", fonte("DS_Cota", Q_Cota),
        {{"CODIGO_COTA", "Código"},
         {"DESCRICAO", "Descrição"},
         {"DESCRICAO_ESPECIE", "Espécie"},
         {"DESCRICAO_VOLUME_GERAL", "Volume Geral de Vendas"}});
  popCota = ui::New<ui::TPopupMenu>(this, "popCota");
  // The menu items call the buttons' Click instead of the handlers' work, so the same Enabled
  // check and saving steps apply whether the user takes the button, the menu or the shortcut.
  framework::Item(this, popCota, "AdicionaCota1", "Adiciona", "Ins", [this](rtl::TObject*) { b_AddCota->Click(); });
  framework::Item(this, popCota, "ExcluiCota1", "Exclui", "Ctrl+Del", [this](rtl::TObject*) { b_ExCota->Click(); });
  DBGrid4->SetPopupMenu(popCota);

  // The order must match kTodas, because the loop below gives the button on page i the statement
  // i. Swapping two pages here would make a button fill another page's list.
  ui::TTabSheet* paginasTodas[] = {CategoriaPedido, linhas, tabelas, condicoes, regioes, especies, tsCotas};
  const char* nomesTodas[] = {"b_AdicionarTodasCatPedido", "b_AdicionarTodasLinhas", "b_AdicionarTodasTabelas",
                              "AdicinarTodasCondicoes",    "b_AdicinarTodasRegioes", "b_AdicinarTodasEspecies",
                              "b_AdicinarTodasCotas"};
  for (int i = 0; i < 7; ++i) {
    AdicionarTodas[i] = botao(paginasTodas[i], nomesTodas[i], "Adicionar Todas", 640);
    // The index is captured by value. The handler runs after the loop has ended, when a reference
    // to i would no longer be valid.
    AdicionarTodas[i]->OnClick = [this, i](rtl::TObject*) { AdicionaTodas(i); };
  }

  // ---- Team and substitutes
  Q_AgenteVendedor = Lista(
      this, "Q_AgenteVendedor",
      {"SELECT * FROM (SELECT /* PRG #4379 */ A.ID_AGENTE_VENDEDOR, A.CODIGO_REPRESENTANTE, A.CODIGO_VENDEDOR,",
       "       R.NOME_FANTASIA \"NOME VENDEDOR\", R.CODIGO_GERENTE",
       "  FROM QUELM_FIN.AGENTE_VENDEDOR A, QUELM_FIN.REPRESENTANTE R",
       " WHERE A.CODIGO_VENDEDOR = R.CODIGO_REPRESENTANTE AND A.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE) V"},
      "QUELM_FIN.AGENTE_VENDEDOR", "ID_AGENTE_VENDEDOR", {"CODIGO_REPRESENTANTE", "CODIGO_VENDEDOR"});
  // The sellers are themselves rows of REPRESENTANTE: CODIGO_VENDEDOR holds another agent's code,
  // and the name shown is read from that agent's row.
  aposInsercao(Q_AgenteVendedor, "ID_AGENTE_VENDEDOR", "QUELM_FIN.SQ_AGENTE_VENDEDOR");
  SpeedButton1 = botao(TabSheet3, "SpeedButton1", "Adiciona", 420);
  SpeedButton2 = botao(TabSheet3, "SpeedButton2", "Exclui", 534);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Representante::SpeedButton1Click);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Representante::SpeedButton2Click);
  lista(DBGrid8, TabSheet3, "DBGrid8", fonte("DS_AgenteVendedor", Q_AgenteVendedor),
        {{"CODIGO_VENDEDOR", "Código"}, {"NOME VENDEDOR", "Vendedor"}});
  Q_Suplente = Lista(this, "Q_Suplente",
                     {"SELECT /* PRG #4379 */ S.ID_SUPLENTE, S.CODIGO_SUPLENTE, S.CODIGO_REPRESENTANTE,",
                      "       TRUNC(DATA_INICIAL) DATA_INICIAL, TRUNC(DATA_FINAL) DATA_FINAL, R.RAZAO_SOCIAL, R.FONE,",
                      "       R.FONE_CELULAR, R.E_MAIL",
                      "  FROM QUELM_FIN.SUPLENTE S, QUELM_FIN.REPRESENTANTE R",
                      " WHERE S.CODIGO_SUPLENTE = R.CODIGO_REPRESENTANTE", "   AND S.CODIGO_REPRESENTANTE = :REPRESENTANTE"},
                     "QUELM_FIN.SUPLENTE", "ID_SUPLENTE",
                     {"CODIGO_REPRESENTANTE", "DATA_INICIAL", "DATA_FINAL", "CODIGO_SUPLENTE"});
  // The dates are read through TRUNC, so the fields carry whole days without a time of day, and an
  // edited row is stored that way too.
  DS_Suplente = fonte("DS_Suplente", Q_Suplente);
  aposInsercao(Q_Suplente, "ID_SUPLENTE", "Quelm_Fin.SQ_Suplente");
  SpeedButton12 = botao(TabSheet4, "SpeedButton12", "Adiciona", 8);
  SpeedButton7 = botao(TabSheet4, "SpeedButton7", "Modifica", 122);
  SpeedButton10 = botao(TabSheet4, "SpeedButton10", "Exclui", 236);
  SpeedButton12->OnClick = ui::Bind(this, &TF_Entidade2_Representante::SpeedButton12Click);
  SpeedButton7->OnClick = ui::Bind(this, &TF_Entidade2_Representante::SpeedButton7Click);
  SpeedButton10->OnClick = ui::Bind(this, &TF_Entidade2_Representante::SpeedButton10Click);
  // This grid is built directly, not through the lista helper, so a click on its titles has no
  // sorting handler.
  DBGrid1 = framework::Grade(this, TabSheet4, "DBGrid1", DS_Suplente,
                             {{"CODIGO_SUPLENTE", "Código"},
                              {"RAZAO_SOCIAL", "Suplente"},
                              {"DATA_INICIAL", "Data Inicial"},
                              {"DATA_FINAL", "Data Final"},
                              {"FONE", "Telefone"},
                              {"FONE_CELULAR", "Celular"},
                              {"E_MAIL", "E-Mail"}});
  DBGrid1->SetBounds(0, 32, 760, 230);
}

// Loads the lists for the agent now in qryRepresentante. The order matters in two places: Q_Setor
// must be reopened before its emptiness is tested, and Q_Numeracao_Pedidos before its Add button
// is set. The queries Q_Bloqueio and Q_Tipo_Comissao are filled here too, though CriaListas
// doesn't build them.
void TF_Entidade2_Representante::AbreListas() {
  const double codigo = CodigoRepresentante();
  AbreClientes();
  Reabre(Q_Bloqueio, codigo);
  for (db::TQuery* q : {Q_Linha, Q_Tabela_Preco, Q_Categoria_Pedido, Q_Condicao_Pagamento, Q_Setor,
                        Q_Numeracao_Pedidos, Q_AgenteVendedor})
    Reabre(q, codigo);
  Reabre(Q_Especie_Pagamento, codigo, "Codigo_Representante");
  // With no sector there is no scroll event to reload the regions, and the region list would keep
  // the rows of the agent shown before. It is opened here for the new agent with sector 0.
  if (Q_Setor->IsEmpty()) {
    Q_Regiao_Venda->Close();
    Q_Regiao_Venda->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(codigo);
    Q_Regiao_Venda->ParamByName("SEQUENCIAL_SETOR_VENDA")->SetAsFloat(0);
    Q_Regiao_Venda->Open();
  }
  Reabre(Q_Suplente, codigo, "REPRESENTANTE");
  Reabre(Q_Cota, codigo);
  // This query depends on the commission type stored in the agent's row, not on the agent's code,
  // so Reabre can't be used for it.
  Q_Tipo_Comissao->Close();
  Q_Tipo_Comissao->ParamByName("ID_Tipo_Comissao")->SetValue(qryRepresentante->FieldByName("ID_TIPO_COMISSAO")->Value());
  Q_Tipo_Comissao->Open();
  // An agent has one numbering row at most, so Add is offered only while there is none.
  b_adiciona_pedidos->SetEnabled(Q_Numeracao_Pedidos->IsEmpty());
  Reabre(Q_PagamentoComissao, codigo);
}

// ---- Commission payment criteria -----------------------------------------------------

void TF_Entidade2_Representante::b_AddPagamentoComissaoClick(rtl::TObject* Sender) {
  // The Enabled test applies only to a speed button. Another sender, such as a grid, fails the
  // cast and goes on.
  if (auto* b = dynamic_cast<ui::TSpeedButton*>(Sender); b != nullptr && !b->Enabled()) return;
  // Pending changes of the agent are stored before the criteria editor opens, because the criteria
  // refer to the agent's row. The row is then put back into edit, so the user can go on editing
  // the agent afterwards.
  if (Editando()) {
    GravaDados();
    qryRepresentante->Edit();
  }
  F_CriterioPagamentoComissao = ui::Create<TF_CriterioPagamentoComissao>(ui::Application);
  try {
    if (Sender == b_AddPagamentoComissao)
      F_CriterioPagamentoComissao->NovoRegistro(Q_PagamentoComissao);
    else if (Sender == b_DelPagamentoComissao)
      F_CriterioPagamentoComissao->ExcluiRegistro(Q_PagamentoComissao, true, 0);
    else if (!Q_PagamentoComissao->IsEmpty())
      F_CriterioPagamentoComissao->AlteraRegistro(Q_PagamentoComissao);
  } catch (...) {
    // On failure the editor is freed and its global pointer cleared just as on success, so nothing
    // keeps pointing at a destroyed form. The list is read again to drop what the failed action
    // left in memory, and the original exception goes on to the caller.
    rtl::FreeAndNil(F_CriterioPagamentoComissao);
    Reabre(Q_PagamentoComissao, CodigoRepresentante());
    throw;
  }
  rtl::FreeAndNil(F_CriterioPagamentoComissao);
  // PERCENTUAL_TOTAL is worked out by the database when the query runs. Only this reopen brings it
  // up to date for ConfereCriterios after a change.
  Reabre(Q_PagamentoComissao, CodigoRepresentante());
}

void TF_Entidade2_Representante::Q_PagamentoComissaoAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_CRITERIO_PAGAMENTO_COMISSAO")
      ->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CRITERIO_PAGAMENTO_COMISSAO"));
  DataSet->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
}

// Accepts a criterion only if its entity exists as a supplier. The abort stops the post, so the
// row stays in the editor for correction. An empty entity is looked up as 0.
void TF_Entidade2_Representante::Q_PagamentoComissaoBeforePost(db::TDataSet* DataSet) {
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT /* PRG #4379 */ F.ID_ENTIDADE FROM QUELM_MAT.FORNECEDOR F", " WHERE F.ID_ENTIDADE = :ID_ENTIDADE"});
  q->ParamByName("ID_ENTIDADE")->SetAsFloat(DataSet->FieldByName("ID_ENTIDADE")->AsFloat());
  q->Open();
  if (q->IsEmpty()) {
    Informa("Entidade não cadastrada como Fornecedor!");
    rtl::Abort();
  }
}

// Checks that the criteria add up to 100% for each company. Each row already carries the total of
// its own company, so no grouping is needed: 60 and 40 for one company both show 100 and pass,
// while a single 70 for a second company shows 70 and fails. The test is exact, so three criteria
// of 33.33 give 99.99 and are refused. An agent without criteria passes, and so does a list that
// is not open.
bool TF_Entidade2_Representante::ConfereCriterios() {
  if (!Q_PagamentoComissao->Active() || Q_PagamentoComissao->IsEmpty()) return true;
  // The walk moves the list's cursor and stops on the first row that fails, so after a refusal the
  // grid stands on a row of the company at fault.
  for (Q_PagamentoComissao->First(); !Q_PagamentoComissao->Eof(); Q_PagamentoComissao->Next()) {
    const double total = Q_PagamentoComissao->FieldByName("PERCENTUAL_TOTAL")->AsFloat();
    if (total > 100) {
      Informa("O Percentual Pagamento não pode ser maior que 100%");
      return false;
    }
    if (total < 100) {
      Informa("O Percentual Pagamento não pode ser menor que 100%");
      return false;
    }
  }
  return true;
}

// ---- Client portfolio ----------------------------------------------------------------

void TF_Entidade2_Representante::AbreClientes() {
  Q_Cliente_Representante->Close();
  Q_Cliente_Representante->SetSQL(TextoClientes(RadioButton2->Checked()));
  Q_Cliente_Representante->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  Q_Cliente_Representante->Open();
}

// Active links can be added or excluded but not reactivated; RadioButton2Click sets the opposite.
// The list is reloaded first in both, since the other handler tests whether it is empty.
void TF_Entidade2_Representante::RadioButton1Click(rtl::TObject*) {
  AbreClientes();
  b_add_cliente->SetEnabled(true);
  b_del_cliente->SetEnabled(true);
  b_Ativa->SetEnabled(false);
}

void TF_Entidade2_Representante::RadioButton2Click(rtl::TObject*) {
  AbreClientes();
  b_add_cliente->SetEnabled(false);
  b_del_cliente->SetEnabled(false);
  // Reactivating is offered only when there is an excluded link to work on, which is known only
  // after AbreClientes has run.
  b_Ativa->SetEnabled(!Q_Cliente_Representante->IsEmpty());
}

// Calls cada once for each row shown in the grid, with the query standing on that row. Ticking,
// excluding and reactivating all go through here, so they cover the same rows: one that the grid
// doesn't show is not visited. The cursor stays on the last row visited.
void TF_Entidade2_Representante::PercorreClientes(const std::function<void()>& cada) {
  db::TQuery* q = Q_Cliente_Representante;
  if (!q->Active()) return;
  q->First();
  // The rows as the grid shows them when the walk starts (each straight to
  // its record, not searched for: a large portfolio stays linear).
  std::vector<int> registros;
  // The record numbers are collected before the first callback. The callbacks edit and post rows,
  // and asking the grid again in between could give other positions if it rearranged itself.
  for (int linha = 0; linha < DBGrid3->RowCount(); ++linha) registros.push_back(DBGrid3->RowRecordIndex(linha));
  // Keeps the grid from following every move of the cursor. It must be paired with EnableControls
  // on each way out, which is why the catch below switches the controls on again before it
  // rethrows; otherwise the grid would stay frozen.
  q->DisableControls();
  try {
    for (const int registro : registros) {
      if (registro < 0 || registro >= q->RecordCount()) continue;
      // The grid counts records from 0 and the dataset from 1: index 0 is record 1, and in a list
      // of 5 rows index 4 is record 5. Indexes outside the list are skipped above.
      q->SetRecNo(registro + 1);
      cada();
    }
  } catch (...) {
    q->EnableControls();
    throw;
  }
  q->EnableControls();
}

// Modo 1 ticks, 0 unticks and 2 inverts. With 2, rows holding 1, 0, 1 become 0, 1, 0; any value
// other than 1 counts as not ticked. The posts stay in the update cache.
void TF_Entidade2_Representante::MarcaClientes(int Modo) {
  db::TQuery* q = Q_Cliente_Representante;
  PercorreClientes([&] {
    q->Edit();
    db::TField* s = q->FieldByName("SELECAO");
    s->SetAsInteger(Modo == 2 ? (s->AsInteger() == 1 ? 0 : 1) : Modo);
    q->Post();
  });
}

void TF_Entidade2_Representante::b_SelecionarTodosClick(rtl::TObject*) { MarcaClientes(1); }
void TF_Entidade2_Representante::b_DesmarcarTodosClick(rtl::TObject*) { MarcaClientes(0); }
void TF_Entidade2_Representante::btnInverterTodosImportarClick(rtl::TObject*) { MarcaClientes(2); }

void TF_Entidade2_Representante::DBGrid3CustomDrawCell(ui::TcxCustomGridTableView*, ui::TCanvas& ACanvas,
                                                       ui::TcxGridCellViewInfo&, bool&) {
  if (Q_Cliente_Representante->FieldByName("ATUALIZADO")->AsString() == "1") ACanvas.Font.Color = ui::clRed;
}

// Chooses the caption of the client's document column from the legal form in the detail form: 0
// gives CNPJ, 1 gives CPF, and any other index, such as -1 for no choice, gives "NºDocumento".
// Without a detail form the index is taken as 0 and the caption is CNPJ.
void TF_Entidade2_Representante::LegendaDocumento() {
  TF_Entidade2_Detalhe* detalhe = F_Entidade2_Detalhe;
  const int forma = detalhe != nullptr ? detalhe->dbrgFormaJuridica->ItemIndex() : 0;
  // Gives an empty text when there is no detail form, when the settings query is closed or when
  // the column is null. An empty text makes the code below fall back to CNPJ or CPF.
  auto config = [detalhe](const char* coluna) {
    if (detalhe == nullptr || !detalhe->Q_ConfigQuelm->Active()) return std::string();
    return rtl::VarToStr(detalhe->Q_ConfigQuelm->FieldByName(coluna)->Value());
  };
  // The configured names are used only if the settings are open and the company's country code is
  // not 55. Otherwise they are ignored even when filled in.
  const bool exterior = detalhe != nullptr && detalhe->Q_ConfigQuelm->Active() &&
                        detalhe->Q_ConfigQuelm->FieldByName("CODIGO_PAIS_EMPRESA")->AsFloat() != 55;
  std::string legenda = "NºDocumento";
  if (forma == 0)
    legenda = exterior && !config("NOMENCLATURA_REGISTRO_EXTERIOR").empty() ? config("NOMENCLATURA_REGISTRO_EXTERIOR")
                                                                            : "CNPJ";
  else if (forma == 1)
    legenda =
        exterior && !config("EXTERIOR_NOMENCLATURA_FISICA").empty() ? config("EXTERIOR_NOMENCLATURA_FISICA") : "CPF";
  DBGrid3CGC->SetCaption(legenda);
}

// Excludes the ticked links without deleting them: each row gets an exclusion date and user, which
// moves it from the active view to the excluded one, where b_AtivaClick can bring it back. The
// button, the permission and the confirmation are checked before anything changes.
void TF_Entidade2_Representante::b_del_clienteClick(rtl::TObject*) {
  if (!b_del_cliente->Enabled()) return;
  if (F_Entidade2_Detalhe == nullptr || !F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) return;
  if (!Pergunta("Todos os clientes selecionados serão excluídos. Confirma?")) return;
  db::TQuery* q = Q_Cliente_Representante;
  {
    // All the ticked links excluded together, or none.
    TGravacaoEditor gravacao(Banco(q));
    try {
      PercorreClientes([&] {
        // The walk visits every row shown, and this return passes over those that are not ticked.
        if (q->FieldByName("SELECAO")->AsInteger() != 1) return;
        // Date and user are asked of the database, not of the workstation, so the stored date
        // follows the server's clock and the user is the one of the database session.
        std::unique_ptr<db::TQuery> agora = ConsultaCurta({"Select SYSDATE, USER From Dual"});
        agora->Open();
        q->Edit();
        q->FieldByName("DATA_EXCLUSAO")->SetValue(agora->Fields(0)->Value());
        q->FieldByName("USUARIO_EXCLUSAO")->SetValue(agora->Fields(1)->Value());
        q->Post();
      });
      // The rows posted in the walk are still only in the cache. They are all written here, inside
      // the transaction, and confirmed by the Commit that follows.
      q->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      // An error between Edit and Post leaves a row open for editing. That edit is cancelled
      // first, then the cached changes are dropped. The ticks are cached edits as well, so they go
      // with them.
      if (q->State() == db::dsEdit) q->Cancel();
      q->CancelUpdates();
      throw;
    }
  }
  // The cache is emptied only after the transaction's block has ended, so the rows count as saved
  // only once the database has confirmed them.
  q->CommitUpdates();
  AbreClientes();
}

// Brings the ticked links back by clearing their exclusion date and user. Unlike
// b_del_clienteClick it runs an UPDATE for each link by its key and doesn't touch the cached rows,
// so a failure leaves no cached change of its own to undo.
void TF_Entidade2_Representante::b_AtivaClick(rtl::TObject*) {
  if (!b_Ativa->Enabled()) return;
  if (F_Entidade2_Detalhe == nullptr || !F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) return;
  if (!Pergunta("Todos os clientes selecionados serão ativados novamente. Confirma?")) return;
  db::TQuery* q = Q_Cliente_Representante;
  {
    TGravacaoEditor gravacao(Banco(q));
    PercorreClientes([&] {
      if (q->FieldByName("SELECAO")->AsInteger() != 1) return;
      std::unique_ptr<db::TQuery> u = ConsultaCurta(
          {"UPDATE /* PRG #4379 */ QUELM_FIN.CLIENTE_REPRESENTANTE SET DATA_EXCLUSAO = NULL, USUARIO_EXCLUSAO = NULL",
           " WHERE ID_CLIENTE_REPRESENTANTE = :ID"});
      u->ParamByName("ID")->SetAsFloat(q->FieldByName("ID_CLIENTE_REPRESENTANTE")->AsFloat());
      u->ExecSQL();
    });
    gravacao.Commit();
  }
  AbreClientes();
  // The reactivated links have left this view, so the button goes off again when none remain.
  b_Ativa->SetEnabled(!Q_Cliente_Representante->IsEmpty());
}

void TF_Entidade2_Representante::b_add_clienteClick(rtl::TObject*) {
  if (!b_add_cliente->Enabled()) return;
  if (F_Entidade2_Detalhe == nullptr || !F_Entidade2_Detalhe->Verifica_Permissao_Manutencao_Agente()) return;
  // PreGrava comes first in the handlers that add rows, so that the agent's code is read only
  // after it has run and the new rows are linked to the code then in force.
  PreGrava();
  std::unique_ptr<TF_Entidade2_Representante_Adiciona_Cliente> d(
      ui::Create<TF_Entidade2_Representante_Adiciona_Cliente>(ui::Application));
  // The global pointer refers to the dialog only while it is open. The unique_ptr destroys the
  // dialog at the end of this method, so the pointer is cleared on both ways out; otherwise it
  // would point at freed memory.
  F_Entidade2_Representante_Adiciona_Cliente = d.get();
  try {
    d->ShowModal();
  } catch (...) {
    F_Entidade2_Representante_Adiciona_Cliente = nullptr;
    throw;
  }
  F_Entidade2_Representante_Adiciona_Cliente = nullptr;
  // The list is read again however the dialog was closed, since its outcome is not asked for.
  AbreClientes();
}

// ---- Sales lists ---------------------------------------------------------------------

void TF_Entidade2_Representante::ExcluiAgora(db::TQuery* q, const char* pergunta) {
  if (q->IsEmpty() || !Pergunta(pergunta)) return;
  {
    TGravacaoEditor gravacao(Banco(q));
    try {
      q->Delete();
      q->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      // If the delete can't be stored, dropping the cache puts the row back into the list, so the
      // grid again shows what the database holds.
      q->CancelUpdates();
      throw;
    }
  }
  q->CommitUpdates();
}

// Links the agent to every entry of one kind that it doesn't have yet. The argument is the
// position in kTodas, the same one used for the buttons and for the query array below.
void TF_Entidade2_Representante::AdicionaTodas(int lista) {
  if (!AdicionarTodas[lista]->Enabled()) return;
  if (lista != 0) PreGrava();
  if (!Pergunta(kTodas[lista].confirmacao)) return;
  {
    TGravacaoEditor gravacao(Banco(qryRepresentante));
    std::unique_ptr<db::TQuery> q = ConsultaCurta({kTodas[lista].insere});
    // The statement uses this parameter twice, as the value inserted and inside NOT EXISTS; both
    // must be the same agent.
    q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
    q->ExecSQL();
    gravacao.Commit();
  }
  const double codigo = CodigoRepresentante();
  // Same order as kTodas. For regions the list to reopen is Q_Setor, not Q_Regiao_Venda: the new
  // regions may bring new sectors, and the scroll event of Q_Setor then loads the regions.
  db::TQuery* listas[] = {Q_Categoria_Pedido, Q_Linha, Q_Tabela_Preco, Q_Condicao_Pagamento, Q_Setor,
                          Q_Especie_Pagamento, Q_Cota};
  Reabre(listas[lista], codigo, lista == 5 ? "Codigo_Representante" : "CODIGO_REPRESENTANTE");
  if (lista == 4) Q_Setor->First();
}

// The agent's row held to the end of the save's transaction before a list
// is checked for the row about to be added: a second user adding the same
// row waits here, then sees what the first one stored (or is told the row
// is in use when the first save outlasts the wait).
void TF_Entidade2_Representante::TravaAgente() {
  // The lock belongs to the transaction, not to this query, so it outlives the query object
  // destroyed at the end of the method. For the same reason it protects the check only if the
  // caller has a transaction open that also stores the row.
  std::unique_ptr<db::TQuery> q =
      ConsultaCurta({"SELECT /* PRG #4379 */ CODIGO_REPRESENTANTE FROM QUELM_FIN.REPRESENTANTE",
                     " WHERE CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE FOR UPDATE"});
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  q->Open();
}

// Last check before a line link is posted. It settles which line is meant from the code shown,
// then refuses a line the agent already has. A refusal goes through rtl::Abort, which leaves the
// row in the editor.
void TF_Entidade2_Representante::Q_LinhaBeforePost(db::TDataSet* DataSet) {
  // A box left unticked is stored as null rather than 0. The list shows "Não" for both, since its
  // DECODE tests only for 1.
  if (F_Entidade2_Representante_Detalhe_Linha != nullptr &&
      !F_Entidade2_Representante_Detalhe_Linha->DBCheckBox1->Checked())
    DataSet->FieldByName("PRINCIPAL")->Clear();
  db::TField* linha = DataSet->FieldByName("SEQUENCIAL_LINHA");
  // The line saved is the one whose code the field shows: a code refused,
  // changed or cleared after its field was left names the row's line here,
  // or the row is refused.
  const std::string codigo = rtl::Trim(DataSet->FieldByName("CODIGO_LINHA")->AsString());
  std::unique_ptr<db::TQuery> linhas =
      ConsultaCurta({"SELECT /* PRG #4379 */ L.SEQUENCIAL_LINHA, L.DESCRICAO FROM QUELM_VEN.LINHA L",
                     " WHERE L.CODIGO_LINHA = :CODIGO_LINHA"});
  // The lookup is opened only when there is a code. The test below relies on this: it checks for
  // the empty code first and so never asks an unopened query whether it is empty.
  if (!codigo.empty()) {
    linhas->ParamByName("CODIGO_LINHA")->SetAsString(codigo);
    linhas->Open();
  }
  if (codigo.empty() || linhas->IsEmpty()) {
    Informa("Linha não cadastrada ou já vinculada ao agente!");
    // The editor may not exist when the post comes from elsewhere, and its field may not be able
    // to take the focus at that moment, so both are tested before the focus is moved.
    if (F_Entidade2_Representante_Detalhe_Linha != nullptr &&
        F_Entidade2_Representante_Detalhe_Linha->DBEdit1->CanFocus())
      F_Entidade2_Representante_Detalhe_Linha->DBEdit1->SetFocus();
    rtl::Abort();
  }
  // The row's own line when it has that code (codes are not unique).
  if (linha->IsNull() || !linhas->Locate("SEQUENCIAL_LINHA", linha->Value())) {
    linhas->First();
    linha->SetValue(linhas->FieldByName("SEQUENCIAL_LINHA")->Value());
    DataSet->FieldByName("DESCRICAO_LINHA")->SetValue(linhas->FieldByName("DESCRICAO")->Value());
  }
  // When an existing row keeps its line, the duplicate check must be skipped: it would find this
  // very row and refuse every change of discount or surcharge.
  if (DataSet->State() != db::dsInsert && rtl::VarToStr(linha->OldValue()) == linha->AsString()) return;
  // The lock comes before the search for duplicates. Taken after it, two users could both find
  // nothing and both add the same line.
  TravaAgente();
  std::unique_ptr<db::TQuery> q =
      ConsultaCurta({"SELECT /* PRG #4379 */ LR.SEQUENCIAL_LINHA FROM QUELM_VEN.LINHA_REPRESENTANTE LR",
                     " WHERE LR.SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA", "   AND LR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  q->ParamByName("SEQUENCIAL_LINHA")->SetAsFloat(linha->AsFloat());
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  q->Open();
  if (!q->IsEmpty()) {
    Informa("Linha já cadastrada!");
    rtl::Abort();
  }
}

// Same plan as Q_LinhaBeforePost: the charge type must exist and must not be linked to the agent
// already. It applies to new rows and to rows whose type was changed.
void TF_Entidade2_Representante::Q_Especie_PagamentoBeforePost(db::TDataSet* DataSet) {
  db::TField* especie = DataSet->FieldByName("ID_ESPECIE_COBRANCA");
  // Leaves early when only the minimum order was changed; the search below would otherwise find
  // the row being saved and refuse it.
  if (DataSet->State() != db::dsInsert && rtl::VarToStr(especie->OldValue()) == especie->AsString()) return;
  // A charge type its field refused is refused here too.
  std::unique_ptr<db::TQuery> existe = ConsultaCurta(
      {"Select Descricao from Quelm_fin.Especie_Cobranca where id_especie_cobranca = :id_especie_cobranca"});
  // An empty field is read as 0 here, so it is searched for like any other number and refused if
  // there is no such type.
  existe->ParamByName("id_especie_cobranca")->SetAsFloat(especie->AsFloat());
  existe->Open();
  if (existe->IsEmpty()) {
    Informa("Espécie Cobrança não Cadastrada !");
    if (F_Entidade2_Representante_Detalhe_Especie_Cobranca != nullptr &&
        F_Entidade2_Representante_Detalhe_Especie_Cobranca->DBEdit1->CanFocus())
      F_Entidade2_Representante_Detalhe_Especie_Cobranca->DBEdit1->SetFocus();
    rtl::Abort();
  }
  // Locks the agent only after the cheap check has passed, so a mistyped charge type doesn't make
  // other users wait.
  TravaAgente();
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT /* PRG #4379 */ ECR.ID_ESPECIE_COBRANCA FROM QUELM_FIN.ESPECIE_COBRANCA_REPRES ECR",
       " WHERE ECR.ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA", "   AND ECR.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  q->ParamByName("ID_ESPECIE_COBRANCA")->SetAsFloat(especie->AsFloat());
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  q->Open();
  if (!q->IsEmpty()) {
    Informa("Espécie pagamento já cadastrada!");
    rtl::Abort();
  }
}

void TF_Entidade2_Representante::Q_Regiao_VendaBeforePost(db::TDataSet* DataSet) {
  // Only a region of the sector given is stored: the list shows an agent's
  // regions under their sector, so any other row could be neither seen nor
  // deleted.
  TF_Entidade2_Representante_Detalhe_Regiao* editor = F_Entidade2_Representante_Detalhe_Regiao;
  // Never returns: rtl::Abort leaves the whole handler by an exception. Each check below can
  // therefore rely on the earlier ones having passed, without an else or a return.
  auto recusa = [](const char* texto, ui::TWinControl* campo) {
    Informa(texto);
    if (campo != nullptr && campo->CanFocus()) campo->SetFocus();
    rtl::Abort();
  };
  db::TField* setor = DataSet->FieldByName("SEQUENCIAL_SETOR_VENDA");
  db::TField* regiao = DataSet->FieldByName("SEQUENCIAL_REGIAO_VENDA");
  // Without an open region editor both fields stay null; the checks still apply, only the focus is
  // not moved.
  ui::TWinControl* campoSetor = editor != nullptr ? editor->DBEdit1 : nullptr;
  ui::TWinControl* campoRegiao = editor != nullptr ? editor->DBEdit2 : nullptr;
  if (setor->IsNull()) recusa(representante::kSetorNaoInformado, campoSetor);
  // The sector is checked before the region because the region is then searched within that
  // sector. A region that exists under another sector is refused as not registered.
  if (!representante::NomeSetorVenda(setor->AsFloat())) recusa(representante::kSetorNaoCadastrado, campoSetor);
  if (regiao->IsNull()) recusa(representante::kRegiaoNaoInformada, campoRegiao);
  if (!representante::NomeRegiaoVenda(regiao->AsFloat(), setor->AsFloat()))
    recusa(representante::kRegiaoNaoCadastrada, campoRegiao);
  TravaAgente();
  // The search covers all the agent's regions, whatever the sector. There is no exception for an
  // unchanged row as in the line and charge type handlers, since this form offers only adding and
  // deleting for regions.
  std::unique_ptr<db::TQuery> q = ConsultaCurta(
      {"SELECT /* PRG #4379 */ R.SEQUENCIAL_REGIAO_VENDA FROM QUELM_FIN.REGIAO_REPRESENTANTE R",
       " WHERE R.SEQUENCIAL_REGIAO_VENDA = :SEQUENCIAL_REGIAO_VENDA", "   AND R.CODIGO_REPRESENTANTE = :CODIGO_REPRESENTANTE"});
  q->ParamByName("SEQUENCIAL_REGIAO_VENDA")->SetAsFloat(DataSet->FieldByName("SEQUENCIAL_REGIAO_VENDA")->AsFloat());
  q->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  q->Open();
  if (!q->IsEmpty()) {
    Informa("Região de venda já cadastrada!");
    rtl::Abort();
  }
}

void TF_Entidade2_Representante::Q_Categoria_PedidoBeforePost(db::TDataSet* DataSet) {
  db::TField* categoria = DataSet->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
  // The category has to be active only when it is new in this row. A link to a category that has
  // since been made inactive can still have its default flag changed.
  if (DataSet->State() == db::dsInsert || rtl::VarToStr(categoria->OldValue()) != categoria->AsString()) {
    if (!CategoriaPedidoAtiva(categoria->AsFloat())) {
      if (F_Entidade2_RepresentanteCateg != nullptr && F_Entidade2_RepresentanteCateg->dbSequencialCateg->CanFocus())
        F_Entidade2_RepresentanteCateg->dbSequencialCateg->SetFocus();
      rtl::Abort();
    }
  }
  // The text shown in the grid comes from a DECODE in the query and would stay as it was until the
  // next reopen. It is set here from the flag so that the grid is right straight after the post; a
  // null flag gives an empty text.
  DataSet->FieldByName("DESCRICAO_DEFAULT")->SetAsString(DataSet->FieldByName("DEFAULT")->AsFloat() == 1 ? "Sim" : "");
}

void TF_Entidade2_Representante::b_adiciona_linhaClick(rtl::TObject*) {
  if (!b_adiciona_linha->Enabled()) return;
  PreGrava();
  F_Entidade2_Representante_Detalhe_Linha->NovoRegistro(Q_Linha);
  // Reading the list again fills in the columns that come from the joined tables, such as the
  // allowance, and puts the line into its alphabetical place.
  Reabre(Q_Linha, CodigoRepresentante());
}

void TF_Entidade2_Representante::b_modifica_linhaClick(rtl::TObject*) {
  if (!b_modifica_linha->Enabled() || Q_Linha->IsEmpty()) return;
  PreGrava();
  F_Entidade2_Representante_Detalhe_Linha->AlteraRegistro(Q_Linha);
  Reabre(Q_Linha, CodigoRepresentante());
}

void TF_Entidade2_Representante::b_adiciona_reg_vendaClick(rtl::TObject*) {
  if (!b_adiciona_reg_venda->Enabled()) return;
  PreGrava();
  Q_Regiao_Venda->ParamByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
  F_Entidade2_Representante_Detalhe_Regiao->NovoRegistro(Q_Regiao_Venda);
  // The sectors are reopened rather than the regions, since the new region may belong to a sector
  // that was not listed yet. The scroll event of Q_Setor then loads the regions.
  Reabre(Q_Setor, CodigoRepresentante());
}

void TF_Entidade2_Representante::b_exclui_reg_vendaClick(rtl::TObject*) {
  if (!b_exclui_reg_venda->Enabled() || Q_Regiao_Venda->IsEmpty()) return;
  PreGrava();
  ExcluiAgora(Q_Regiao_Venda);
  Excluiu_Regiao_Representante = true;
}

void TF_Entidade2_Representante::b_adiciona_esp_pgtoClick(rtl::TObject*) {
  if (!b_adiciona_esp_pgto->Enabled()) return;
  PreGrava();
  F_Entidade2_Representante_Detalhe_Especie_Cobranca->NovoRegistro(Q_Especie_Pagamento);
  Reabre(Q_Especie_Pagamento, CodigoRepresentante(), "Codigo_Representante");
}

void TF_Entidade2_Representante::b_adiciona_cat_pedidoClick(rtl::TObject*) {
  if (!b_adiciona_cat_pedido->Enabled()) return;
  if (Editando()) GravaDados();
  F_Entidade2_RepresentanteCateg->NovoRegistro(Q_Categoria_Pedido);
}

void TF_Entidade2_Representante::SpeedButton12Click(rtl::TObject*) {
  if (!SpeedButton12->Enabled()) return;
  // A substitute refers to the agent's row, so an agent that is still being inserted is stored
  // first. The row then goes back into edit so that the user can carry on with it.
  if (qryRepresentante->State() == db::dsInsert) {
    GravaDados();
    qryRepresentante->Edit();
  }
  F_Entidade2_Representante_Detalhe_Suplente->NovoRegistro(Q_Suplente);
}

void TF_Entidade2_Representante::SpeedButton7Click(rtl::TObject*) {
  if (!SpeedButton7->Enabled() || Q_Suplente->IsEmpty()) return;
  F_Entidade2_Representante_Detalhe_Suplente->AlteraRegistro(Q_Suplente);
}

void TF_Entidade2_Representante::SpeedButton10Click(rtl::TObject*) {
  if (!SpeedButton10->Enabled() || Q_Suplente->IsEmpty()) return;
  F_Entidade2_Representante_Detalhe_Suplente->ExcluiRegistro(Q_Suplente);
}

// ---- Order numbering, price tables, payment terms, quotas, sellers -------------------

namespace {

// The agent's code as written into a lookup's text.
std::string Numero(double codigo) { return std::to_string(static_cast<long long>(codigo)); }

}  // namespace

// Lets the user pick an entry in the global search and links it to the agent at once. The argument
// resultado is the position, counted from 1, of the column whose value is handed to liga: the
// price table query has its SEQUENCIAL third and passes 3, the seller query has its code second
// and passes 2. Reordering the columns of a query means changing this number too.
void TF_Entidade2_Representante::AdicionaPorPesquisa(db::TQuery* lista, const std::string& sql, int resultado,
                                                     int pesquisa,
                                                     const std::function<void(const rtl::Variant&)>& liga) {
  if (F_PesquisaGlobal2 == nullptr) return;
  const rtl::Variant v = F_PesquisaGlobal2->Open(sql, resultado, pesquisa, 1, pgWordSearch);
  // Closing the search without a choice ends here, before any row is inserted.
  if (!framework::Escolhido(v)) return;
  {
    TGravacaoEditor gravacao(Banco(lista));
    try {
      // Insert fires the list's AfterInsert handler, which sets the key; liga then adds the chosen
      // entry. Both must happen before Post, and the row reaches the database only with
      // ApplyUpdates.
      lista->Insert();
      liga(v);
      lista->Post();
      lista->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      // An error in liga or in a refused Post leaves the row open, so it is cancelled before the
      // cached changes are dropped. If the error came from ApplyUpdates, the row is already posted
      // and only the cache has to go.
      if (lista->State() == db::dsInsert || lista->State() == db::dsEdit) lista->Cancel();
      lista->CancelUpdates();
      throw;
    }
  }
  lista->CommitUpdates();
  // The inserted row has only its key and link columns; the names and descriptions come from
  // joined tables and appear after this reopen.
  Reabre(lista, CodigoRepresentante());
}

// Finishes a numbering row the user left open in the group box. Post fires
// Q_Numeracao_PedidosAfterPost, which writes it to the database, so one call does both. When
// nothing is being edited it does nothing.
void TF_Entidade2_Representante::GravaNumeracao() {
  if (Q_Numeracao_Pedidos->State() == db::dsEdit || Q_Numeracao_Pedidos->State() == db::dsInsert)
    Q_Numeracao_Pedidos->Post();
}

// Only opens a new row, with key and agent set by AfterInsert, and puts the cursor in the first
// field. The row is stored later, when it is posted.
void TF_Entidade2_Representante::b_adiciona_pedidosClick(rtl::TObject*) {
  if (!b_adiciona_pedidos->Enabled()) return;
  PreGrava();
  Q_Numeracao_Pedidos->Insert();
  if (DBEdit2->CanFocus()) DBEdit2->SetFocus();
}

void TF_Entidade2_Representante::b_exclui_pedidosClick(rtl::TObject*) {
  if (!b_exclui_pedidos->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Numeracao_Pedidos);
  // If the user said No, the row is still there and Add stays off; if it was deleted, Add comes
  // back.
  b_adiciona_pedidos->SetEnabled(Q_Numeracao_Pedidos->IsEmpty());
}

// The numbering row is written as soon as it is posted; one per agent.
void TF_Entidade2_Representante::Q_Numeracao_PedidosAfterPost(db::TDataSet*) {
  {
    TGravacaoEditor gravacao(Banco(Q_Numeracao_Pedidos));
    try {
      Q_Numeracao_Pedidos->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      // The post itself has already succeeded by now, so only the cached change is left to drop
      // when the write fails.
      Q_Numeracao_Pedidos->CancelUpdates();
      throw;
    }
  }
  Q_Numeracao_Pedidos->CommitUpdates();
  // A numbering row exists from here on, so a second one can't be added until it is deleted.
  b_adiciona_pedidos->SetEnabled(false);
}

void TF_Entidade2_Representante::b_adiciona_tab_precoClick(rtl::TObject*) {
  if (!b_adiciona_tab_preco->Enabled()) return;
  PreGrava();
  if (DBGrid9->CanFocus()) DBGrid9->SetFocus();
  // The search offers price tables that are not cancelled and not yet linked to the agent. The
  // agent's code goes into the text itself, and Numero writes it as a whole number: 1234.0 becomes
  // "1234", where converting the double directly would give "1234.000000".
  AdicionaPorPesquisa(
      Q_Tabela_Preco,
      "SELECT /* PRG #4379 */ T.DESCRICAO \"DESCRIÇÃO\", T.NUMERO_TABELA \"NÚMERO TABELA\", "
      "T.SEQUENCIAL_TABELA_PRECO \"SEQUENCIAL\" FROM QUELM_VEN.TABELA_PRECO T WHERE T.CANCELADO <> 1 AND NOT EXISTS "
      "(SELECT 1 FROM QUELM_VEN.TABELA_PRECO_REPRESENTANTE R WHERE R.SEQUENCIAL_TABELA_PRECO = "
      "T.SEQUENCIAL_TABELA_PRECO AND R.CODIGO_REPRESENTANTE = " +
          Numero(CodigoRepresentante()) + ")",
      3, 1, [this](const rtl::Variant& v) {
        Q_Tabela_Preco->FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(v);
        Q_Tabela_Preco->FieldByName("CODIGO_REPRESENTANTE")->SetAsFloat(CodigoRepresentante());
      });
}

void TF_Entidade2_Representante::b_exclui_tab_precoClick(rtl::TObject*) {
  if (!b_exclui_tab_preco->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Tabela_Preco);
}

void TF_Entidade2_Representante::b_adiciona_cond_pgtoClick(rtl::TObject*) {
  if (!b_adiciona_cond_pgto->Enabled()) return;
  PreGrava();
  AdicionaPorPesquisa(
      Q_Condicao_Pagamento,
      "SELECT /* PRG #4379 */ C.CODIGO_CONDICAO_PAGAMENTO \"Código\", C.DESCRICAO \"Descrição\" FROM "
      "QUELM_VEN.CONDICAO_PAGAMENTO C WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.CONDICAO_PAGAMENTO_REPRES R WHERE "
      "R.SEQUENCIAL_CONDICAO_PAGAMENTO = C.SEQUENCIAL_CONDICAO_PAGAMENTO AND R.CODIGO_REPRESENTANTE = " +
          Numero(CodigoRepresentante()) + ")",
      1, 2, [this](const rtl::Variant& v) {
        Q_Condicao_Pagamento->FieldByName("CODIGO_CONDICAO_PAGAMENTO")->SetValue(v);
        // The search returns the code from its first column, but the link stores the sequential
        // number, so the code is translated here before the row is posted.
        std::unique_ptr<db::TQuery> q = ConsultaCurta(
            {"Select SEQUENCIAL_CONDICAO_PAGAMENTO FROM QUELM_VEN.CONDICAO_PAGAMENTO Where Codigo_condicao_Pagamento = "
             ":Codigo_Condicao_Pagamento"});
        q->ParamByName("Codigo_Condicao_Pagamento")->SetAsString(rtl::VarToStr(v));
        q->Open();
        Q_Condicao_Pagamento->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")
            ->SetValue(q->FieldByName("SEQUENCIAL_CONDICAO_PAGAMENTO")->Value());
      });
}

void TF_Entidade2_Representante::b_exclui_cond_pgtoClick(rtl::TObject*) {
  if (!b_exclui_cond_pgto->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Condicao_Pagamento);
}

void TF_Entidade2_Representante::b_AddCotaClick(rtl::TObject*) {
  if (!b_AddCota->Enabled()) return;
  PreGrava();
  // The quota's identifier is the third column of the search, so it can go straight into the link
  // without a second lookup, unlike the payment term.
  AdicionaPorPesquisa(
      Q_Cota,
      "SELECT /* PRG #4379 */ C.CODIGO_COTA \"Código\", C.DESCRICAO \"Descrição\", C.ID_COTA_VENDA \"Sequencial\" "
      "FROM QUELM_VEN.COTA_VENDA C WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.COTA_VENDA_REPRESENTANTE R WHERE "
      "R.ID_COTA_VENDA = C.ID_COTA_VENDA AND R.CODIGO_REPRESENTANTE = " +
          Numero(CodigoRepresentante()) + ")",
      3, 2, [this](const rtl::Variant& v) { Q_Cota->FieldByName("ID_COTA_VENDA")->SetValue(v); });
}

void TF_Entidade2_Representante::b_ExCotaClick(rtl::TObject*) {
  if (!b_ExCota->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Cota);
}

void TF_Entidade2_Representante::SpeedButton1Click(rtl::TObject*) {
  if (!SpeedButton1->Enabled()) return;
  PreGrava();
  // The candidates are the agents not yet in this agent's team, and the second column, their code,
  // becomes CODIGO_VENDEDOR. The agent's own code was already set by the AfterInsert handler of
  // Q_AgenteVendedor.
  AdicionaPorPesquisa(
      Q_AgenteVendedor,
      "SELECT /* PRG #4379 */ R.nome_fantasia \"Fantasia\", R.codigo_representante \"Código\", R.cgc_cpf "
      "\"CPF/CNPJ\" FROM QUELM_FIN.REPRESENTANTE R WHERE NOT EXISTS (SELECT 1 FROM QUELM_FIN.AGENTE_VENDEDOR A WHERE "
      "A.CODIGO_VENDEDOR = R.CODIGO_REPRESENTANTE AND A.CODIGO_REPRESENTANTE = " +
          Numero(CodigoRepresentante()) + ")",
      2, 1, [this](const rtl::Variant& v) { Q_AgenteVendedor->FieldByName("CODIGO_VENDEDOR")->SetValue(v); });
}

void TF_Entidade2_Representante::SpeedButton2Click(rtl::TObject*) {
  if (!SpeedButton2->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_AgenteVendedor, "Deseja excluir este registro?");
}

// ---- Changes and deletes of the editor lists ------------------------------------------

void TF_Entidade2_Representante::b_modifica_cat_pedidoClick(rtl::TObject*) {
  if (!b_modifica_cat_pedido->Enabled() || Q_Categoria_Pedido->IsEmpty()) return;
  if (Editando()) GravaDados();
  F_Entidade2_RepresentanteCateg->AlteraRegistro(Q_Categoria_Pedido);
}

void TF_Entidade2_Representante::b_exclui_cat_pedidoClick(rtl::TObject*) {
  if (!b_exclui_cat_pedido->Enabled()) return;
  // An empty list gets a warning here, whereas ExcluiAgora simply returns. The return keeps the
  // editor from being asked to delete a row that isn't there.
  if (Q_Categoria_Pedido->IsEmpty()) {
    ui::Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.",
                                ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  F_Entidade2_RepresentanteCateg->ExcluiRegistro(Q_Categoria_Pedido, true, 0);
}

void TF_Entidade2_Representante::b_exclui_linhaClick(rtl::TObject*) {
  if (!b_exclui_linha->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Linha);
}

void TF_Entidade2_Representante::b_modifica_esp_pgtoClick(rtl::TObject*) {
  // This handler also serves the double click on DBGrid13, so it must refuse both a disabled
  // button and an empty list by itself.
  if (!b_modifica_esp_pgto->Enabled() || Q_Especie_Pagamento->IsEmpty()) return;
  PreGrava();
  F_Entidade2_Representante_Detalhe_Especie_Cobranca->AlteraRegistro(Q_Especie_Pagamento);
}

void TF_Entidade2_Representante::b_exclui_esp_pgtoClick(rtl::TObject*) {
  if (!b_exclui_esp_pgto->Enabled()) return;
  PreGrava();
  ExcluiAgora(Q_Especie_Pagamento);
}
