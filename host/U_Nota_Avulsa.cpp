/*
 * Builds the queries and print settings of a form for invoices, and finds invoices by number for
 * its grid. The constructor creates every query with its text; AbreNotas then rewrites the grid's
 * statement for the count of numbers asked, binds them, and opens the company's query from the
 * first row found. Q_NotaSaida instead takes its invoices from the QUELM.CLAUSULA_IN rows with
 * CHAVE 3, so these must be in place before it opens.
 */
#include "host/U_Nota_Avulsa.h"

#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/ui/dialogs.h"

// An empty `sql` leaves the query without text, for a caller that writes the statement itself, as
// the constructor does for Q_Nota_Saida.
db::TQuery* NovaQuery(rtl::TComponent* owner, const char* name, std::initializer_list<std::string> sql) {
  auto* q = new db::TQuery(owner);
  q->SetName(name);
  q->SetDatabaseName("Data_Base");
  q->SQL().BeginUpdate();
  for (const std::string& line : sql) q->SQL().Add(line);
  q->SQL().EndUpdate();
  return q;
}

// The first parameter keeps the bare name and the others are numbered from 2: NOTA_SAIDA with n =
// 3 gives ":NOTA_SAIDA, :NOTA_SAIDA_2, :NOTA_SAIDA_3". With n = 0 the list is empty, which an IN
// clause does not take, so callers must have at least one value.
std::string ListaParametros(const std::string& nome, std::size_t n) {
  std::string lista;
  for (std::size_t i = 1; i <= n; ++i)
    lista += (i == 1 ? ":" + nome : ", :" + nome + "_" + std::to_string(i));
  return lista;
}

// Must name the parameters just as ListaParametros does, and `valores` must have as many entries
// as the statement was written for. Here the index starts at 0, so the second value (i = 1) goes
// to the name ending in _2.
void LigaParametros(db::TQuery& q, const std::string& nome, const std::vector<double>& valores) {
  for (std::size_t i = 0; i < valores.size(); ++i)
    q.ParamByName(i == 0 ? nome : nome + "_" + std::to_string(i + 1))->SetAsFloat(valores[i]);
}

namespace {

// The grid's statement for n invoices. An invoice number is a company's
// own: each company is named, so every number is found through the
// (company, number) key instead of a read of the whole key.
void SelecionaNotas(db::TQuery& q, std::size_t n) {
  rtl::TStringList& sql = q.SQL();
  sql.BeginUpdate();
  sql.Clear();
  sql.Add("SELECT NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA, NS.NUMERO, NS.SERIE,");
  sql.Add("       NS.CODIGO_EMPRESA, NS.CODIGO_CLIENTE, NS.DATA_EMISSAO, NS.SITUACAO");
  sql.Add("  FROM QUELM_MAT.NOTA_SAIDA NS");
  sql.Add(" WHERE NS.CODIGO_EMPRESA IN (SELECT E.CODIGO_EMPRESA FROM QUELM_FIS.EMPRESA E)");
  // Only the count shapes the text; the numbers themselves are bound later by LigaParametros.
  sql.Add("   AND NS.NOTA_SAIDA IN (" + ListaParametros("NOTA_SAIDA", n) + ")");
  sql.Add(" ORDER BY NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA");
  sql.EndUpdate();
}

}  // namespace

TF_Nota_Avulsa::TF_Nota_Avulsa(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Nota_Avulsa");
  Q_Nota_Saida = NovaQuery(this, "Q_Nota_Saida", {});
  // Starts with the statement for one number, so the query has its text and its NOTA_SAIDA
  // parameter before AbreNotas is first called.
  SelecionaNotas(*Q_Nota_Saida, 1);
  Q_Empresa = NovaQuery(this, "Q_Empresa",
                        {"SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL NOME_EMPRESA,",
                         "       E.CIDADE || ' - ' || E.UF CIDADE", "  FROM QUELM_FIS.EMPRESA E",
                         " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  PrintDialog1 = ui::New<ui::TPrintDialog>(this, "PrintDialog1");
  RDprint = ui::New<prn::TRDprint>(this, "RDprint");
  // A page that holds the layouts that keep the host's page: the Mervaso
  // form prints up to line 69 and column 164.
  RDprint->TamanhoQteLinhas = 69;
  RDprint->TamanhoQteColunas = 164;
  RDprint->TamanhoQteLPP = prn::Seis;
  RDprint->FonteTamanhoPadrao = prn::S17cpp;
  RDprint->UsaGerenciadorImpr = true;
  RDprint->OpcoesPreview.Preview = false;
  RDprint->PortaComunicacao = "LPT1";
  // The outer joins keep an invoice that has no entity or no rural property. DECODE matches NULL
  // with NULL, so without a property the address, city, state and registration come from the
  // client, and with one they come from the property. A client whose UF is 'EX' gets no CNPJ.
  Q_NotaSaida = NovaQuery(
      this, "Q_NotaSaida",
      {"SELECT NS.SEQUENCIAL_NOTA_SAIDA, NS.NOTA_SAIDA, NS.DATA_EMISSAO, NS.OBSERVACOES_CORPO, NS.VALOR_TOTAL,",
       "       QUELM_VEN.CODIGO_NATUREZA(NS.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
       "       QUELM_VEN.DESCRICAO_NATUREZA(NS.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
       "       EN.CODIGO_ENTIDADE || ' - ' || EN.NOME NOME_CLIENTE, EN.TIPO_ENTIDADE TIPO_PESSOA,",
       "       DECODE(C.UF, 'EX', NULL, C.CGC) CNPJ_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.ENDERECO || ' ' || C.NUMERO, PR.ENDERECO || ' ' || PR.NUMERO)"
       " ENDERECO_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.CIDADE, PR.CIDADE) CIDADE_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.UF, PR.UF) UF_CLIENTE,",
       "       DECODE(PR.ID_PROPRIEDADE_RURAL, NULL, C.INSCRICAO_ESTADUAL, PR.INSCRICAO_PRODUTOR)"
       " INSCRICAO_ESTADUAL_CLIENTE",
       "  FROM QUELM_MAT.NOTA_SAIDA NS, QUELM_FIN.CLIENTE C, QUELM_VEN.ENTIDADE EN, QUELM_COOP.PROPRIEDADE_RURAL PR",
       " WHERE C.CODIGO_CLIENTE = NS.CODIGO_CLIENTE",
       "   AND EN.ID_ENTIDADE (+) = C.ID_ENTIDADE",
       "   AND PR.ID_PROPRIEDADE_RURAL (+) = NS.ID_PROPRIEDADE_RURAL",
       "   AND NS.ORIGEM = 'M'",
       "   AND NS.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 3)",
       " ORDER BY NS.NOTA_SAIDA, NS.SEQUENCIAL_NOTA_SAIDA"});
  // Items sold in 'KG' show their weight as the quantity. The product code is padded to six
  // digits: 42 comes out as 000042.
  Q_Itens = NovaQuery(this, "Q_Itens",
                      {"SELECT LPAD(TO_CHAR(I.CODIGO_PRODUTO), 6, '0') CODIGO_PRODUTO,",
                       "       DECODE(I.CODIGO_UNIDADE_MEDIDA, 'KG', I.PESO, I.QUANTIDADE) QUANTIDADE,",
                       "       I.VALOR_UNITARIO, I.VALOR_TOTAL, I.DESCRICAO",
                       "  FROM QUELM_MAT.ITEM_NOTA_SERVICO I",
                       " WHERE I.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
                       " ORDER BY I.SEQUENCIAL_ITEM_NOTA_SERVICO"});
  Q_Tributacao = NovaQuery(this, "Q_Tributacao",
                           {"SELECT T.BASE_CALCULO, T.ALIQUOTA, T.IMPOSTO_DEBITADO",
                            "  FROM QUELM_FIS.TRIBUTACAO_SAIDA T",
                            " WHERE T.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
                            "   AND T.CODIGO_TIPO_IMPOSTO = 11 AND T.CODIGO_TIPO_TRIBUTACAO = 1"});
}

bool TF_Nota_Avulsa::AbreNota(double notaSaida) { return AbreNotas({notaSaida}); }

// All or nothing: true leaves both queries open, false leaves both closed. `faltam`, when given,
// receives the numbers not found, in the order asked; an empty `notas` gives false with nothing in
// it.
bool TF_Nota_Avulsa::AbreNotas(const std::vector<double>& notas, std::vector<double>* faltam) {
  Q_Empresa->Close();
  Q_Nota_Saida->Close();
  if (faltam) faltam->clear();
  if (notas.empty()) return false;
  SelecionaNotas(*Q_Nota_Saida, notas.size());
  LigaParametros(*Q_Nota_Saida, "NOTA_SAIDA", notas);
  Q_Nota_Saida->Open();
  bool todas = true;
  // Each number is sought from the first row again, so the order of `notas` does not matter and a
  // repeated number finds the same row twice. The loop goes on after a miss so that `faltam` gets
  // every missing number: asked for 10, 11 and 12 with only 11 absent, it holds 11 and the result
  // is false.
  for (double nota : notas) {
    bool achou = false;
    for (Q_Nota_Saida->First(); !achou && !Q_Nota_Saida->Eof(); Q_Nota_Saida->Next())
      achou = Q_Nota_Saida->FieldByName("NOTA_SAIDA")->AsFloat() == nota;
    if (!achou && faltam) faltam->push_back(nota);
    todas = todas && achou;
  }
  if (!todas) {
    Q_Nota_Saida->Close();
    return false;
  }
  // The search above left the cursor elsewhere. The company is read from the first row, the lowest
  // invoice number, even when the rows belong to several companies.
  Q_Nota_Saida->First();
  Q_Empresa->ParamByName("CODIGO_EMPRESA")->SetAsFloat(Q_Nota_Saida->FieldByName("CODIGO_EMPRESA")->AsFloat());
  Q_Empresa->Open();
  return true;
}
