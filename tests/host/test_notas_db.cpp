// The host's invoice, boleto and return forms on the host schema, with the
// documents of the fixture builder: every query of the forms opens with the
// columns the layouts read; the invoices to print follow the selection list;
// the client columns follow the client's kind; the item rows come by kind;
// the marking block numbers, renumbers and stores the number without ever
// lowering it; the selection lists are each session's own.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "host/U_Devolucao_Nota_Saida.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Nota_Faturada.h"
#include "host/U_Nota_Faturada_Detalhe_Impressao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "tests/host/notas_fixture.h"
#include "tests/support/test_hostdb.h"

namespace {

using notas_teste::TCliente;
using notas_teste::TConstrutorNotas;
using notas_teste::TNota;
using notas_teste::TOrigem;

// Runs the queries of the host's forms against a real schema, on a fresh database for every test.
// The document tests describe invoices to the builder, which hands back their keys at once;
// Executa then writes the rows through the session, and only after that can a query find them.
// Seleciona fills the selection lists that some queries read in place of parameters, Abre binds
// and opens a query, and Um reads a stored value back. The forms are never handed the session:
// SetUp ties it to the database name before a test creates one.
class NotasDb : public ::testing::Test {
 protected:
  void SetUp() override {
    database_.SetDatabaseName("Data_Base");
    database_.SetHandle(sessao_.get());
  }
  // Replaces the list under the key: the old numbers are deleted first, so a second call does not
  // add to the first. An empty vector leaves the key with no rows. The numbers go into the SQL as
  // text, through Numero.
  void Seleciona(int chave, const std::vector<double>& chaves) {
    sessao_->Execute("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = " + std::to_string(chave), {});
    for (double c : chaves)
      sessao_->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (" + std::to_string(chave) + ", " +
                           notas_teste::Numero(c) + ")",
                       {});
  }
  // Gives the first column of the first row as text. No row gives an empty string, so a check
  // against a non-empty value also proves that the row exists.
  std::string Um(const std::string& sql) {
    const auto r = sessao_->Execute(sql, {});
    return r.rows.empty() || r.rows[0].empty() ? std::string() : rtl::VarToStr(r.rows[0][0]);
  }
  // Closes first, so that a query already open runs again with the new values. Binds floats only;
  // a text parameter must be set by the caller beforehand, and parameters not named here are left
  // as they were.
  static void Abre(db::TQuery* q, const std::vector<std::pair<std::string, double>>& binds) {
    q->Close();
    for (const auto& [n, v] : binds) q->ParamByName(n)->SetAsFloat(v);
    q->Open();
  }

  // The order of these members matters: the session is opened from params_, and database_ holds a
  // bare pointer to it. Being declared later, database_ is destroyed first and never outlives its
  // handle.
  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> sessao_ = db::OpenSession(params_);
  db::TDatabase database_;
  TConstrutorNotas construtor_;
};

// Every query of the billed-invoice form opens on an invoice with every kind
// of row and yields the columns the layouts read.
TEST_F(NotasDb, EveryQueryOfTheBilledInvoiceFormOpensWithItsColumns) {
  // Items, titles and both kinds of observation are all asked for, because nearly every case below
  // expects at least one row from this single invoice.
  TNota n;
  n.Itens = 4;
  n.Titulos = 2;
  n.TamanhoObservacaoCorpo = 300;
  n.TamanhoObservacoes = 40;
  const auto k = construtor_.Nota(n);
  construtor_.Executa(*sessao_);
  // Q_Imprime_Nota gets no parameter below; it takes its invoices from the list under key 0, so
  // the list must be filled before it opens.
  Seleciona(0, {k.Sequencial});
  Seleciona(1, {k.Sequencial});
  std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
  f->AbreCarga(k.Romaneio, 1);
  // Fatal: if the load does not hold the invoice, the checks that follow would say nothing useful.
  ASSERT_TRUE(f->PosicionaNota(k.Sequencial));

  const double s = k.Sequencial;
  struct Caso {
    db::TQuery* q;
    std::vector<std::pair<std::string, double>> binds;
    std::vector<std::string> colunas;
    // With false the query must still open and show its columns, but an empty result is accepted.
    // Empty binds mean that the query opens with whatever parameters it already has.
    bool linhas;  // rows expected
  };
  // Five item queries must offer this same set of columns, so a column added here is demanded of
  // all five.
  const std::vector<std::string> itens = {"TIPO", "CODIGO_PRODUTO", "SEQUENCIAL_PRODUTO", "DESCRICAO",
                                          "PESO_LIQUIDO", "CODIGO_SITUACAO_TRIBUTARIA", "CODIGO_UNIDADE_MEDIDA",
                                          "QUANTIDADE", "VALOR_UNITARIO", "TOTAL_ITEM", "ALIQUOTA_ICMS",
                                          "ALIQUOTA_IPI", "VALOR_IPI", "CODIGO_CLASSIFICACAO", "CODIGO_NCM",
                                          "TIPO_FRETE", "CODIGO_UNIDADE_MEDIDA_FATURAM", "OBSERVACAO_CORPO",
                                          "DESCONTO_SUFRAMA", "CODIGO_NATUREZA_OPERACAO", "QUANTIDADE_REGISTROS",
                                          "TOTAL_PRODUTOS"};
  // Shared by the two item queries whose parameter is SEQ_NOTA instead of SEQUENCIAL_NOTA_SAIDA.
  const std::vector<std::string> itensPedido = {
      "ID_ITEM_SAIDA_PRODUTO", "CODIGO_GRUPO", "CODIGO_PRODUTO", "NOME_PRODUTO", "CLASSIFICACAO_FISCAL",
      "CODIGO_SITUACAO_TRIBUTARIA", "CODIGO_UNIDADE_MEDIDA", "QUANTIDADE", "VALOR_UNITARIO", "PESO_LIQUIDO",
      "VALOR_TOTAL_PRODUTO", "ALIQUOTA_ICMS", "ALIQUOTA_IPI", "VALOR_IPI", "OBSERVACAO", "OBSERVACAO_PRODUTO",
      "NOME_LINHA"};
  const std::vector<std::string> duplicata = {"DATA_EMISSAO", "NOTA_SAIDA", "VALOR", "NUMERO_TITULO",
                                              "DATA_VENCIMENTO", "RAZAO_SOCIAL", "ENDERECO", "DESCRICAO", "UF",
                                              "CEP", "CGC", "INSCRICAO_ESTADUAL", "BAIRRO"};
  // Q_Impressao_Duplicata must also give the title's key; the other two queries checked with the
  // shorter list are not asked for it.
  std::vector<std::string> duplicataComTitulo = duplicata;
  duplicataComTitulo.push_back("SEQUENCIAL_TITULO_RECEBER");
  // Holds pointers to the form's own queries, so the form must outlive the table. Only Q_Frete and
  // Q_VerificaPauta are not required to return rows.
  const Caso casos[] = {
      {f->Q_Nota_Fiscal, {}, {"SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_ROMANEIO", "CODIGO_EMPRESA", "SIF",
                              "RAZAO_SOCIAL_EMPRESA", "TIPO_FRETE"}, true},
      {f->Q_Imprime_Nota, {}, {"NOTA_SAIDA", "SEQUENCIAL_NOTA_SAIDA", "SEQUENCIAL_PEDIDO", "CODIGO_EMPRESA",
                               "SITUACAO", "ESPECIE", "CATEGORIA_PEDIDO_NOTA", "SERIE_CATEGORIA",
                               "ESPECIE_CATEGORIA", "CODIGO_NATUREZA_OPERACAO", "DESCRICAO_NATUREZA_OPERACAO",
                               "NOME_ENTIDADE_CLIENTE", "NOME_CLIENTE", "TIPO_PESSOA", "CGC_CLIENTE",
                               "INSCRICAO_ESTADUAL_CLIENTE", "DATA_EMISSAO", "DATA_SAIDA", "HORA_SAIDA",
                               "ENDERECO_CLIENTE", "BAIRRO_CLIENTE", "CEP_CLIENTE", "CIDADE_CLIENTE",
                               "FONE_CLIENTE", "UF_CLIENTE", "VALIDA_SUFRAMA", "SUFRAMA", "DATA_VALIDADE_SUFRAMA",
                               "SELO_FISCAL", "OBSERVACOES", "OBSERVACOES_CORPO", "FRETE", "BASE_ICMS",
                               "IMPOSTO_ICMS", "TOTAL_PRODUTOS", "DESPESAS_ACESSORIAS", "VALOR_TOTAL_IPI",
                               "VALOR_TOTAL", "BASE_ICMS_SUBSTITUICAO", "IMPOSTO_ICMS_SUBSTITUICAO",
                               "RAZAO_SOCIAL_TRANSPORTADORA", "TIPO_FRETE", "PLACA_VEICULO", "CGC_TRANSPORTADORA",
                               "ENDERECO_TRANSPORTADORA", "CIDADE_TRANSPORTADORA", "UF_TRANSPORTADORA",
                               "INSCRICAO_ESTADUAL_TRANSP", "QUANTIDADE_VOLUMES", "ESPECIE_VOLUMES", "MARCA",
                               "PESO_BRUTO", "PESO_LIQUIDO", "NUMERO_PEDIDO", "ORDEM_CARREGAMENTO",
                               "MENOR_ORDEM_CARREGAMENTO", "VENDA_ORGAO_PUBLICO", "FILIAL_LOCAL_ENTREGA",
                               "SEQUENCIAL_ROMANEIO"}, true},
      {f->Q_Item_Nota, {{"SEQUENCIAL_NOTA_SAIDA", s}}, itens, true},
      {f->Q_Item_Nota_Frig, {{"SEQUENCIAL_NOTA_SAIDA", s}}, itens, true},
      {f->Q_Item_Nota_Varnholt, {{"SEQUENCIAL_NOTA_SAIDA", s}}, itens, true},
      {f->Q_Item_Nota_MetodoC, {{"SEQUENCIAL_NOTA_SAIDA", s}}, itens, true},
      {f->Q_Item_Nota_Geral, {{"SEQUENCIAL_NOTA_SAIDA", s}}, itens, true},
      {f->Q_Item_Nota_Ludovena, {{"SEQ_NOTA", s}}, itensPedido, true},
      {f->Q_Item_Pedido, {{"SEQ_NOTA", s}}, itensPedido, true},
      {f->Q_Fatura, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"NUMERO_TITULO", "DATA_VENCIMENTO", "VALOR"}, true},
      {f->Q_TituloNota, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"NUMERO_TITULO", "VENCIMENTO", "VALOR_PARCELA"}, true},
      {f->Q_Observacao, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"OBSERVACAO"}, true},
      {f->Q_Observacao_MetodoC, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"OBSERVACAO"}, true},
      {f->Q_ObservacaoVedodoru, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"OBSERVACAO"}, true},
      {f->Q_Obs_Caspo, {{"SEQ_NOTA", s}}, {"OBSERVACAO"}, true},
      {f->Q_VerificaVedodoru, {{"SEQUENCIAL_ROMANEIO", k.Romaneio}}, {"QUANTIDADE"}, true},
      {f->Q_ItemPedidoLote, {{"SEQUENCIAL_ROMANEIO", k.Romaneio}}, {"QUANTIDADE"}, true},
      {f->Q_VerificaDistribuicao, {{"SEQUENCIAL_ROMANEIO", k.Romaneio}}, {"QUANTIDADE"}, true},
      {f->Q_Resumo, {{"SEQUENCIAL_NOTA_SAIDA", s}}, {"CODIGO_NATUREZA_OPERACAO", "BASE_CALCULO", "ALIQUOTA",
                                                     "IMPOSTO_DEBITADO", "OBSERVACAO"}, true},
      {f->Q_Parametros, {{"CODIGO_EMPRESA", 1}}, {"IMPRIME_FRETE_NOTA", "UTILIZA_SELO_FISCAL", "PERCENTUAL_BASE",
                                                  "SERIE", "IMPRIME_TIPO_NOTA", "IMPRIME_IPI_NOTA"}, true},
      {f->Q_Frete, {{"sequencial_nota_saida", s}}, {"FRETE", "ALIQUOTA_ICMS", "TIPO_FRETE"}, false},
      {f->Q_VerificaPauta, {{"Sequencial_Produto", 1}, {"Sequencial_Tabela_Preco", 1}}, {"PRECO"}, false},
      {f->Q_VerificaReducao, {{"sequencial_pedido", k.Pedido}, {"sequencial_produto", 800010}},
       {"ALIQUOTA", "REDUCAO"}, true},
      {f->Q_PesquisaEmpresa, {{"codigo_empresa", 1}, {"sequencial_nota_saida", s}}, {"UF_EMPRESA", "UF_NOTA"}, true},
      {f->Q_PesoNota, {{"sequencial_nota_saida", s}}, {"PESO_LIQUIDO"}, true},
      {f->Q_Nota_Farinha, {{"sequencial_nota_saida", s}}, {"VALOR_TOTAL", "PESO_LIQUIDO"}, true},
      {f->Q_Impressao_Duplicata, {}, duplicataComTitulo, true},
      {f->Q_DuplicataSemTitulo, {}, duplicata, true},
      {f->Q_Duplicata_Vedodoru, {}, duplicata, true},
      {f->Q_Impressao_Duplicata_Caspelune, {}, {"SEQUENCIAL_TITULO_RECEBER", "DATA_EMISSAO", "NUMERO_TITULO",
                                                "DATA_VENCIMENTO", "DESCONTO", "VALOR_DUPLICATA", "DATA_DESCONTO",
                                                "MORA_DIARIA", "NOTA_SAIDA", "VALOR_NOTA_SAIDA", "RAZAO_SOCIAL", "CGC",
                                                "INSCRICAO_ESTADUAL", "TIPO_PESSOA", "ENDERECO_COBRANCA",
                                                "PRACA_PAGAMENTO", "UF_COBRANCA", "CEP_COBRANCA"}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.q->Name());
    // The one text parameter in the table. Abre binds only floats, so it is set here and has to
    // survive the Close inside Abre.
    if (c.q == f->Q_Frete) c.q->ParamByName("TIPO_FRETE")->SetAsString("1");
    // A query that cannot open ends the whole test, so the cases after it are not run; the trace
    // names the query.
    ASSERT_NO_THROW(Abre(c.q, c.binds));
    // FindField gives null for a missing column where FieldByName would raise, so one run lists
    // all the missing columns of a query.
    for (const std::string& coluna : c.colunas) EXPECT_NE(c.q->FindField(coluna), nullptr) << coluna;
    if (c.linhas) {
      EXPECT_FALSE(c.q->IsEmpty());
    }
  }
}

// Puts a service invoice, an invoice with boletos and a return in the same database, so that each
// form has to pick its own document out of the others.
TEST_F(NotasDb, EveryQueryOfTheStandaloneBoletoAndReturnFormsOpensWithItsColumns) {
  TNota servico;
  servico.Origem = TOrigem::Servico;
  const auto s = construtor_.Nota(servico);
  TNota boletos;
  // With no titles asked for, the three boletos are the ones requested on the next line.
  boletos.Titulos = 0;
  boletos.Boletos = 3;
  const auto b = construtor_.Nota(boletos);
  notas_teste::TDevolucao d;
  d.Transportadora = true;
  const auto r = construtor_.Devolucao(d);
  // One run stores all three documents; the keys in s, b and r were handed out before it but point
  // to no rows until now.
  construtor_.Executa(*sessao_);
  // The standalone form reads key 3 and the boleto form key 2, so the two lists do not disturb
  // each other.
  Seleciona(3, {s.Sequencial});
  Seleciona(2, b.Boletos);

  std::unique_ptr<TF_Nota_Avulsa> a(ui::Create<TF_Nota_Avulsa>(nullptr));
  Abre(a->Q_NotaSaida, {});
  // Two invoices were built but one was listed, so a count of 2 would mean that the selection is
  // ignored.
  ASSERT_EQ(a->Q_NotaSaida->RecordCount(), 1);
  for (const char* c : {"SEQUENCIAL_NOTA_SAIDA", "NOTA_SAIDA", "CODIGO_NATUREZA_OPERACAO",
                        "DESCRICAO_NATUREZA_OPERACAO", "DATA_EMISSAO", "NOME_CLIENTE", "TIPO_PESSOA", "CNPJ_CLIENTE",
                        "ENDERECO_CLIENTE", "CIDADE_CLIENTE", "UF_CLIENTE", "INSCRICAO_ESTADUAL_CLIENTE",
                        "OBSERVACOES_CORPO", "VALOR_TOTAL"})
    EXPECT_NE(a->Q_NotaSaida->FindField(c), nullptr) << c;
  Abre(a->Q_Itens, {{"SEQUENCIAL_NOTA_SAIDA", s.Sequencial}});
  // The item count was not set on this invoice, so the 3 rows come from the builder's default.
  EXPECT_EQ(a->Q_Itens->RecordCount(), 3);
  EXPECT_EQ(a->Q_Itens->FieldByName("CODIGO_PRODUTO")->AsString(), "800010");
  EXPECT_DOUBLE_EQ(a->Q_Itens->FieldByName("QUANTIDADE")->AsFloat(), 10.5);  // the weight: sold by the kilogram
  Abre(a->Q_Tributacao, {{"SEQUENCIAL_NOTA_SAIDA", s.Sequencial}});
  ASSERT_EQ(a->Q_Tributacao->RecordCount(), 1);
  EXPECT_DOUBLE_EQ(a->Q_Tributacao->FieldByName("ALIQUOTA")->AsFloat(), 5);

  std::unique_ptr<TF_Nota_Faturada_Detalhe_Impressao> bf(ui::Create<TF_Nota_Faturada_Detalhe_Impressao>(nullptr));
  // The second argument is the first boleto number, which must come back in numero_primeiro_boleto
  // as 500; the 3 rows match the 3 boletos listed under key 2.
  bf->AbreBoletos(0, 500, rtl::EncodeDate(2024, 3, 5));
  EXPECT_EQ(bf->Q_Impressao_Boleto->RecordCount(), 3);
  for (const char* c : {"numero_primeiro_boleto", "sequencial_titulo_receber", "DATA_EMISSAO", "DATA_VENCIMENTO",
                        "NUMERO_TITULO", "VALOR", "VALOR_DESCONTO", "DATA_DESCONTO", "MORA_DIARIA", "MORA", "CNPJ",
                        "RAZAO_SOCIAL", "CNPJ_CLIENTE", "NOME_CGC_CLIENTE", "ENDERECO", "BAIRRO", "CEP", "CIDADE",
                        "UF", "CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "CODIGO_CLIENTE_REPRESENTANTE",
                        "VALOR_MINIMO_BOLETO", "TAXA_ADICIONAL", "observacao_especie"})
    EXPECT_NE(bf->Q_Impressao_Boleto->FindField(c), nullptr) << c;
  EXPECT_DOUBLE_EQ(bf->Q_Impressao_Boleto->FieldByName("numero_primeiro_boleto")->AsFloat(), 500);
  // This query gives the number with its punctuation, while Q_Imprime_Nota gives bare digits in
  // CGC_CLIENTE.
  EXPECT_EQ(bf->Q_Impressao_Boleto->FieldByName("CNPJ_CLIENTE")->AsString(), "12.345.678/0001-95");
  bf->AbreBoletos(1, 500, rtl::EncodeDate(2024, 3, 5));  // another bank
  // The list under key 2 is unchanged and only the first argument differs, so the empty result
  // comes from the bank and not from a lost selection.
  EXPECT_TRUE(bf->Q_Impressao_Boleto->IsEmpty());

  std::unique_ptr<TF_Devolucao_Nota_Saida> dv(ui::Create<TF_Devolucao_Nota_Saida>(nullptr));
  dv->AbreDevolucoes(0);
  ASSERT_TRUE(dv->PosicionaDevolucao(r.Id));
  EXPECT_DOUBLE_EQ(dv->Q_Devolucao->FieldByName("CODIGO_EMPRESA")->AsFloat(), 1);
  // The same return, found under 0, must be absent once the form is opened with 2.
  dv->AbreDevolucoes(2);
  EXPECT_FALSE(dv->PosicionaDevolucao(r.Id));
}

// The client block follows the client's kind and the billing method; an
// invoice without carrier names "O PROPRIO".
TEST_F(NotasDb, TheInvoicesToPrintCarryTheClientByKind) {
  struct Caso {
    TCliente cliente;
    bool transportadora;
    const char* cgc;
    const char* uf;
    const char* pessoa;
  };
  // The foreign client has neither tax number nor state, and both must come back as empty text.
  // Only the first invoice has a carrier, so both outcomes of the carrier name are covered.
  const Caso casos[] = {
      {TCliente::Juridica, true, "12345678000195", "SP", "J"},
      {TCliente::Fisica, false, "12345678909", "SP", "F"},
      {TCliente::Exterior, false, "", "", "E"},
  };
  std::vector<double> chaves;
  // The keys are collected in the order of the cases; the row loop below relies on that order.
  for (const Caso& c : casos) {
    TNota n;
    n.Cliente = c.cliente;
    n.Transportadora = c.transportadora;
    chaves.push_back(construtor_.Nota(n).Sequencial);
  }
  construtor_.Executa(*sessao_);
  for (const char* metodo : {"METODO_A", "METODO_C"}) {
    SCOPED_TRACE(metodo);
    // Changed before the form is created and its query opened, so that the whole pass runs under
    // one billing method. The expected values are the same for both.
    sessao_->Execute(std::string("UPDATE QUELM.CONFIG_QUELM SET CALCULO_FATURAMENTO = '") + metodo + "'", {});
    Seleciona(0, chaves);
    std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
    Abre(f->Q_Imprime_Nota, {});
    // Fatal, because the loop below steps through the rows alongside the three cases and would
    // otherwise read past the end or compare the wrong pair.
    ASSERT_EQ(f->Q_Imprime_Nota->RecordCount(), 3);
    // Nothing looks a row up by key: row one is matched with case one and so on, which holds
    // because the rows come by invoice number and the invoices were built in this order.
    for (const Caso& c : casos) {
      SCOPED_TRACE(c.pessoa);
      EXPECT_EQ(f->Q_Imprime_Nota->FieldByName("TIPO_PESSOA")->AsString(), c.pessoa);
      EXPECT_EQ(f->Q_Imprime_Nota->FieldByName("CGC_CLIENTE")->AsString(), c.cgc);
      EXPECT_EQ(f->Q_Imprime_Nota->FieldByName("UF_CLIENTE")->AsString(), c.uf);
      EXPECT_EQ(f->Q_Imprime_Nota->FieldByName("RAZAO_SOCIAL_TRANSPORTADORA")->AsString(),
                c.transportadora ? "TRANSPORTES RODOFRIO LTDA" : "O PROPRIO");
      f->Q_Imprime_Nota->Next();
    }
  }
  // Only the selected invoices, by number.
  Seleciona(0, {chaves[2], chaves[0]});
  std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
  Abre(f->Q_Imprime_Nota, {});
  ASSERT_EQ(f->Q_Imprime_Nota->RecordCount(), 2);
  // The list was filled with the third invoice before the first, yet the first comes out on top:
  // the order is that of the numbers, not of the insertion.
  EXPECT_DOUBLE_EQ(f->Q_Imprime_Nota->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat(), chaves[0]);
}

// Products first by code, then the text rows by kind: the seal of the load,
// the body observation in pieces of 130 characters, each only when the text
// reaches it.
TEST_F(NotasDb, TheItemRowsComeByKind) {
  struct Caso {
    int observacao;
    std::vector<int> tipos;
  };
  // The two 1s are the two products and the 3 is the seal row, present even without an
  // observation. Kinds 4, 5 and 6 are the pieces: 130 characters fill one, 131 put a single
  // character in a second, and 400 fill three.
  const Caso casos[] = {
      {0, {1, 1, 3}},
      {130, {1, 1, 3, 4}},
      {131, {1, 1, 3, 4, 5}},
      {400, {1, 1, 3, 4, 5, 6}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.observacao);
    TNota n;
    n.Itens = 2;
    n.TamanhoObservacaoCorpo = c.observacao;
    // Every pass adds another invoice to the same database. The query is bound to the key of the
    // latest one, so rows of earlier passes must not appear.
    const auto k = construtor_.Nota(n);
    construtor_.Executa(*sessao_);
    std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
    Abre(f->Q_Item_Nota_Frig, {{"SEQUENCIAL_NOTA_SAIDA", k.Sequencial}});
    std::vector<int> tipos;
    std::string corpo;
    for (; !f->Q_Item_Nota_Frig->Eof(); f->Q_Item_Nota_Frig->Next()) {
      tipos.push_back(f->Q_Item_Nota_Frig->FieldByName("TIPO")->AsInteger());
      // Joined over all rows, not just the pieces, so a product or seal row carrying observation
      // text would spoil the comparison below.
      corpo += f->Q_Item_Nota_Frig->FieldByName("OBSERVACAO_CORPO")->AsString();
      // Every row repeats the total number of rows, text rows included: with 131 characters each
      // of the five rows says 5.
      EXPECT_EQ(f->Q_Item_Nota_Frig->FieldByName("QUANTIDADE_REGISTROS")->AsInteger(),
                static_cast<int>(c.tipos.size()));
    }
    EXPECT_EQ(tipos, c.tipos);
    // Three pieces of 130 hold at most 390 characters, so of the 400 in the last case the final 10
    // are not returned.
    EXPECT_EQ(corpo, TConstrutorNotas::Texto(std::min(c.observacao, 390)));
  }
}

// Installments come by their number: "n-10" after "n-9", not after "n-1".
TEST_F(NotasDb, TheInstallmentsComeInTheOrderOfTheirNumber) {
  TNota n;
  // Eleven titles reach two-digit suffixes. Sorted as text, \"-10\" and \"-11\" would come between
  // \"-1\" and \"-2\".
  n.Titulos = 11;
  const auto k = construtor_.Nota(n);
  construtor_.Executa(*sessao_);
  std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
  Abre(f->Q_TituloNota, {{"SEQUENCIAL_NOTA_SAIDA", k.Sequencial}});
  std::vector<std::string> numeros, esperados;
  for (; !f->Q_TituloNota->Eof(); f->Q_TituloNota->Next())
    numeros.push_back(f->Q_TituloNota->FieldByName("NUMERO_TITULO")->AsString());
  for (int t = 1; t <= 11; ++t) esperados.push_back(notas_teste::Numero(k.Numero) + "-" + std::to_string(t));
  EXPECT_EQ(numeros, esperados);
}

// The marking block: the invoice printed with its number, series and kind;
// the titles renumbered keeping their suffix; the company's last number
// stored, never lowered; the current-account document; committed.
TEST_F(NotasDb, TheMarkingBlockNumbersRenumbersAndNeverLowersTheSequence) {
  TNota n;
  n.Titulos = 2;
  const auto k = construtor_.Nota(n);
  construtor_.Executa(*sessao_);
  // Takes the suffix off the second title, so that the block meets both forms: one number with
  // \"-1\" to keep and one with nothing to carry over.
  sessao_->Execute("UPDATE QUELM_FIN.TITULO_RECEBER SET NUMERO_TITULO = '77' WHERE SEQUENCIAL_TITULO_RECEBER = " +
                       notas_teste::Numero(k.Titulos[1]),
                   {});
  std::unique_ptr<TF_Nota_Faturada> f(ui::Create<TF_Nota_Faturada>(nullptr));
  struct Caso {
    double nota;
    const char* sequencia;  // the company's last number afterwards
  };
  // The order of the cases is the point: 1234 raises the company's number, then 1100 falls below
  // it and must leave it at 1234, although the invoice itself is renumbered to 1100.
  for (const Caso& c : {Caso{1234, "1234"}, Caso{1100, "1234"}}) {
    SCOPED_TRACE(c.nota);
    // In the host's open transaction; the block commits it.
    if (!sessao_->InTransaction()) sessao_->StartTransaction();
    // The same query object serves both passes, so it is closed and all its parameters are set
    // again each time.
    db::TQuery* q = f->Q_Atualiza_NotaC;
    q->Close();
    q->ParamByName("nota")->SetAsFloat(c.nota);
    q->ParamByName("empresa")->SetAsFloat(1);
    q->ParamByName("sequencial_pedido")->SetAsFloat(k.Pedido);
    q->ParamByName("sequencial_nota_saida")->SetAsFloat(k.Sequencial);
    q->ParamByName("serie")->SetAsString("2");
    q->ParamByName("especie")->SetAsString("NFE");
    // ExecSQL and not Open, since the block changes data and returns no rows.
    q->ExecSQL();
    sessao_->Rollback();  // what the block committed stays
    const std::string nota = notas_teste::Numero(c.nota);
    // Joins four columns so that one comparison covers them; the first pass must give
    // \"I/2/NFE/1234\".
    EXPECT_EQ(Um("SELECT SITUACAO || '/' || SERIE || '/' || ESPECIE || '/' || NOTA_SAIDA FROM QUELM_MAT.NOTA_SAIDA"
                 " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial)),
              "I/2/NFE/" + nota);
    // The suffix stays while the number before it changes: \"1234-1\" after the first pass,
    // \"1100-1\" after the second.
    EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 notas_teste::Numero(k.Titulos[0])),
              nota + "-1");
    // The title that was set to 77 has no suffix, so it becomes the bare invoice number.
    EXPECT_EQ(Um("SELECT NUMERO_TITULO FROM QUELM_FIN.TITULO_RECEBER WHERE SEQUENCIAL_TITULO_RECEBER = " +
                 notas_teste::Numero(k.Titulos[1])),
              nota);
    EXPECT_EQ(Um("SELECT SEQUENCIA_NOTA FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA WHERE CODIGO_EMPRESA = 1"), c.sequencia);
    EXPECT_EQ(Um("SELECT DOCUMENTO FROM QUELM_VEN.CONTA_CORRENTE_ENTIDADE WHERE SEQUENCIAL_NOTA_SAIDA = " +
                 notas_teste::Numero(k.Sequencial)),
              nota);
    // The date itself is not compared, just that one is stored; an absent order would also give
    // empty text and fail here.
    EXPECT_NE(Um("SELECT DATA_IMPRESSAO_NOTA FROM QUELM_VEN.PEDIDO WHERE SEQUENCIAL_PEDIDO = " +
                 notas_teste::Numero(k.Pedido)),
              "");
  }
}

// What one session lists under a key is its own, before and after a commit.
TEST_F(NotasDb, EachSessionSeesOnlyItsOwnSelection) {
  // Opened with the same parameters, so both sessions work on one database and any separation
  // between them comes from the table.
  auto outra = db::OpenSession(params_);
  sessao_->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 11)", {});
  outra->Execute("INSERT INTO QUELM.CLAUSULA_IN (CHAVE, NUMERO) VALUES (0, 22)", {});
  // Both sessions used key 0. A shared list would sum to 33, and one overwritten by the other
  // session would give 22.
  EXPECT_EQ(Um("SELECT SUM(NUMERO) FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0"), "11");
  outra->Execute("DELETE FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0", {});
  // The other session's delete names nothing but the key, so a count of 0 would show that it
  // reached this session's row.
  EXPECT_EQ(Um("SELECT COUNT(*) FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0"), "1");
}

}  // namespace
