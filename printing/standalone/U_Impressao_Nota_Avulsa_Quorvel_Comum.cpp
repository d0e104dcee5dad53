/*
 * Prints the selected standalone invoices of the Quorvel variants and marks as printed those that
 * were not yet so. ConsultasDe turns a variant into the switches and tags from which the Texto
 * functions build their SQL. The run reads the invoices through one main query, and for its
 * current row a TNotaAvulsa opens the detail queries and counts the item lines against the
 * variant's limit. An invoice within the limit is laid out and its mark is queued, and the marks
 * run only once the report is closed. The main query's cursor is shared state: it must stay on an
 * invoice until that invoice's page is done.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quorvel_Comum.h"

#include <exception>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace standalone::quorvel {

// Told at both refusals of the run, the one before the report opens and the one between two
// invoices.
const char* const kItensDemais = "A nota possui mais itens que o permitido!";

// Quorvel and Quantidade keep the defaults of TConsultas. There is no default case, so a variant
// added to the enum without a case here also runs with them.
TConsultas ConsultasDe(TVariante variante) {
  TConsultas c;
  switch (variante) {
    case TVariante::Quorvel: break;
    case TVariante::Castrelo: c.SubstituicaoIcms = "IMPOSTO_ICMS_SUBSTITUICAO"; break;
    case TVariante::Bruvena:
      // The tag brings its own leading space because it is glued straight onto SELECT, UPDATE and
      // the like; an empty tag then leaves the statement well formed.
      c.Etiqueta = " /*PRG#7919*/";
      c.EtiquetaBloco = "  /*PRG#7919*/";
      break;
    case TVariante::Ulmacenta:
      // Without these three switches the texts leave out the time and ICMS substitution columns,
      // take the unit from the item alone, and Prepara does not open the summary and
      // classification queries.
      c.HoraESubstituicao = false;
      c.UnidadeDoProduto = false;
      c.ResumoEClassificacao = false;
      break;
    case TVariante::Quantidade: break;
  }
  return c;
}

// The main query, one row per selected invoice of origin 'M'. Its column names are a contract with
// the code that reads the row by name, such as Prepara and the run, so an alias can't be renamed
// here alone.
std::vector<std::string> TextoNotas(const TConsultas& c) {
  // With a rural property on the invoice the client's address is the property's.
  const std::string comPropriedade = "DECODE(PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL, NULL, ";
  // Each use of this opening takes two more arguments and the closing parenthesis: first the value
  // for an invoice without a property, then the one with it. For the city that gives
  // ENTIDADE.CIDADE without a property and C.DESCRICAO with one.
  std::vector<std::string> l = {
      "SELECT" + c.Etiqueta + " NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_PEDIDO,",
      "       NOTA_SAIDA.CODIGO_FORNECEDOR, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE, NOTA_SAIDA.DATA_SAIDA,",
      "       NOTA_SAIDA.DATA_EMISSAO,"};
  if (c.HoraESubstituicao) l.push_back("       TO_CHAR(SYSDATE,'HH24:MI:SS') HORA_SAIDA,");
  // The foreign state 'EX' blanks the client's tax number and phone, and also the registration,
  // CEP and UF taken from the entity. BAIRRO_CLIENTE is null once a property is present.
  // TIPO_FRETE becomes '1' for 'C' and '2' for whatever else, null included.
  const std::vector<std::string> resto = {
      "       NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO,",
      "       NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS,",
      "       NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES,",
      "       NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, NOTA_SAIDA.PRORROGACAO_VENCIMENTO,",
      "       NOTA_SAIDA.DESCONTO_VALOR, NOTA_SAIDA.SEQUENCIAL_ROMANEIO,",
      "       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE,",
      "       NOTA_SAIDA.SEQUENCIAL_LANCAMENTO, NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO,",
      "       NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.PLACA_VEICULO,",
      "       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, E.SIF,",
      "       ENTIDADE.CODIGO_ENTIDADE || ' - ' || ENTIDADE.NOME NOME_CLIENTE,",
      "       CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA,",
      "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, CLIENTE.E_MAIL,",
      "       CLIENTE.FAX FAX_CLIENTE, CLIENTE.CEP_COBRANCA, CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL,",
      "       CLIENTE.ENDERECO_COBRANCA || ' ' || CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA,",
      "       CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA,",
      "       CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ,",
      "       CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, CLIENTE.PONTO_REFERENCIA,",
      "       " + comPropriedade + "ENTIDADE.ENDERECO || ' ' || ENTIDADE.NUMERO,",
      "              PROPRIEDADE_RURAL.ENDERECO || ' ' || PROPRIEDADE_RURAL.NUMERO) ENDERECO_CLIENTE,",
      "       " + comPropriedade + "ENTIDADE.BAIRRO, NULL) BAIRRO_CLIENTE,",
      "       DECODE(CONFIG_QUELM.CALCULO_FATURAMENTO, 'METODO_C',",
      "              DECODE(CLIENTE.UF, 'EX', NULL, TRANSLATE(ENTIDADE.CPF_CNPJ,'0123456789.-/','0123456789')),",
      "              DECODE(CLIENTE.UF, 'EX', NULL, CLIENTE.CGC)) CGC_CLIENTE,",
      "       " + comPropriedade + "DECODE(CLIENTE.UF, 'EX', NULL, ENTIDADE.RG_INSCRICAO),",
      "              PROPRIEDADE_RURAL.INSCRICAO_PRODUTOR) INSCRICAO_ESTADUAL_CLIENTE,",
      "       DECODE(CLIENTE.UF, 'EX', NULL, ENTIDADE.FONE) FONE_CLIENTE,",
      "       " + comPropriedade + "ENTIDADE.CIDADE, C.DESCRICAO) CIDADE_CLIENTE,",
      "       " + comPropriedade + "DECODE(CLIENTE.UF, 'EX', NULL, ENTIDADE.CEP), PROPRIEDADE_RURAL.CEP) CEP_CLIENTE,",
      "       " + comPropriedade + "DECODE(CLIENTE.UF, 'EX', NULL, ENTIDADE.UF), C.UF) UF_CLIENTE,",
      "       TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE,",
      "       TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA,",
      "       DECODE(TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, NULL, 'O PROPRIO', TRANSPORTADORA.RAZAO_SOCIAL)"
      " RAZAO_SOCIAL_TRANSPORTADORA,",
      "       TRANSPORTADORA.ENDERECO || ' ' || TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA,",
      "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA,",
      "       TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA,",
      "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP,",
      "       TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA,",
      "       NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA,",
      "       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA,",
      "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO,",
      "       QUELM_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO,",
      "       QUELM_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS,",
      "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS,",
      "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS,"};
  l.insert(l.end(), resto.begin(), resto.end());
  // The same switch that added HORA_SAIDA above. The alias of the value column comes from the
  // variant, so Castrelo's row has it as IMPOSTO_ICMS_SUBSTITUICAO.
  if (c.HoraESubstituicao) {
    l.push_back("       QUELM_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO,");
    l.push_back("       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) " + c.SubstituicaoIcms + ",");
  }
  // VALOR_TOTAL_IPI falls back on the invoice's own VALOR_IPI when the function gives 0. The
  // property, its CEP and its city are chained by outer joins; dropping one (+) would lose the
  // invoices without a property. CONFIG_QUELM has no join condition, so it must hold exactly one
  // row: a second would repeat each invoice, and none would return no invoice.
  const std::vector<std::string> fim = {
      "       DECODE(QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 0, NOTA_SAIDA.VALOR_IPI,",
      "              QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA)) VALOR_TOTAL_IPI",
      "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_VEN.TRANSPORTADORA, QUELM_VEN.CATEGORIA_PEDIDO,",
      "       QUELM.CONFIG_QUELM, QUELM_VEN.ENTIDADE, QUELM_FIN.TIPO_CLIENTE, QUELM_PEC.PROPRIEDADE_RURAL,",
      "       QUELM_FIN.CEP CEP, QUELM_FIN.CIDADE C, QUELM_FIS.EMPRESA E",
      " WHERE CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
      "   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA",
      "   AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+)",
      "   AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO",
      "   AND NOTA_SAIDA.ID_PROPRIEDADE_RURAL = PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL (+)",
      "   AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE",
      "   AND PROPRIEDADE_RURAL.CEP = CEP.CEP (+)",
      "   AND CEP.CODIGO_CIDADE = C.ID_CIDADE (+)",
      "   AND NOTA_SAIDA.CODIGO_EMPRESA = E.CODIGO_EMPRESA",
      "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)",
      "   AND NOTA_SAIDA.ORIGEM = 'M'",
      // Numbered forms go out in the order of their numbers.
      " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA"};
  l.insert(l.end(), fim.begin(), fim.end());
  return l;
}

// Items of unit '0' get quantity and unit price 0 but keep their VALOR_TOTAL. With
// UnidadeDoProduto the product's weight unit wins, and the item's own unit serves when that is
// null. The outer joins keep an item whose product or classification isn't found, and the item key
// fixes the order.
std::vector<std::string> TextoItens(const TConsultas& c) {
  return {"SELECT" + c.Etiqueta + " NS.CODIGO_PRODUTO, NS.DESCRICAO,",
          "       DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.QUANTIDADE) QUANTIDADE, NS.PESO,",
          "       DECODE(NS.CODIGO_UNIDADE_MEDIDA, '0', 0, NS.VALOR_UNITARIO) VALOR_UNITARIO,",
          "       NS.VALOR_TOTAL, NS.INSS, NS.IRRF, NS.IPI, NS.IPI_VALOR, NS.ICMS, NS.CODIGO_SITUACAO_TRIBUTARIA,",
          c.UnidadeDoProduto ? "       NVL(P.CODIGO_UNIDADE_PESO, NS.CODIGO_UNIDADE_MEDIDA) CODIGO_UNIDADE_MEDIDA,"
                             : "       NS.CODIGO_UNIDADE_MEDIDA,",
          "       CF.Codigo_Classificacao, P.Classificacao_Fiscal",
          "  FROM QUELM_MAT.ITEM_NOTA_SERVICO NS, QUELM_VEN.PRODUTO P, QUELM_FIS.CLASSIFICACAO_FISCAL CF",
          " WHERE P.Codigo_Produto (+)         = NS.Codigo_Produto",
          "   AND CF.Id_Classificacao_Fiscal(+) =  P.Id_Classificacao_Fiscal",
          "   AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
          " ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO"};
}

// With IMPRESSAO_VENCIMENTO_FAT 'O' the original due date is the one returned, yet the order still
// follows the current one: a title moved from the 5th to the 20th shows the 5th and sorts as the
// 20th. CONFIG_QUELM is unjoined here too and relies on its single row.
std::vector<std::string> TextoTitulos(const TConsultas& c) {
  return {"SELECT" + c.Etiqueta + " decode(C.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL,",
          "       T.DATA_VENCIMENTO) data_vencimento, T.VALOR, T.NUMERO_TITULO numero_titulo",
          "  FROM QUELM.CONFIG_QUELM C, QUELM_MAT.NOTA_SAIDA N, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R,",
          "       QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.ESPECIE_TITULO ET",
          " WHERE N.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
          "   AND R.SEQUENCIAL_NOTA_SAIDA = N.SEQUENCIAL_NOTA_SAIDA",
          "   AND T.SEQUENCIAL_TITULO_RECEBER = R.SEQUENCIAL_TITULO_RECEBER",
          "   AND ET.SEQUENCIAL_ESPECIE_TITULO = T.SEQUENCIAL_ESPECIE_TITULO",
          " ORDER BY T.DATA_VENCIMENTO, T.NUMERO_TITULO, T.SEQUENCIAL_TITULO_RECEBER"};
}

// Three items of one ICMS group with the same category, destination and tax situation yield one
// observation, through the inner DISTINCT. The outer SELECT sorts the result. RTRIM turns a text
// of blanks into null in Oracle, so blank observations drop out as well.
std::vector<std::string> TextoObservacoes(const TConsultas& c) {
  return {"SELECT" + c.Etiqueta + " V.OBSERVACAO FROM (",
          "SELECT DISTINCT ITEM_GRUPO_ICMS.OBSERVACAO",
          "  FROM QUELM_VEN.ITEM_GRUPO_ICMS, QUELM_VEN.GRUPO_ICMS, QUELM_VEN.PRODUTO, QUELM_MAT.ITEM_NOTA_SERVICO,",
          "       QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_MAT.ESTADO",
          " WHERE ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota",
          "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA",
          "   AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO",
          "   AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS",
          "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS",
          "   AND ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO = NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO",
          "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE",
          "   AND ESTADO.UF = CLIENTE.UF",
          "   AND ITEM_GRUPO_ICMS.DESTINO = ESTADO.CODIGO_REGIAO_UF",
          "   AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA",
          "   AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL) V",
          " ORDER BY V.OBSERVACAO"};
}

// DISTINCT works on the observation already cut to 20 characters, so two rows that differ only
// from the 21st character on come out as one. The order names each selected column, which keeps a
// reprint in the same sequence.
std::vector<std::string> TextoResumo(const TConsultas& c) {
  return {"SELECT" + c.Etiqueta + " DISTINCT CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO,",
          "       SUBSTR(OBSERVACOES,1,20) OBSERVACAO",
          "  FROM QUELM_FIS.TRIBUTACAO_SAIDA",
          " WHERE SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA",
          "   AND CODIGO_TIPO_IMPOSTO = 1",
          "   AND CODIGO_TIPO_TRIBUTACAO = 1",
          " ORDER BY CODIGO_NATUREZA_OPERACAO, BASE_CALCULO, ALIQUOTA, IMPOSTO_DEBITADO, OBSERVACAO"};
}

// CLASSIFICACAO_FISCAL here is the classification's codigo_ncm, while TextoItens takes the column
// of that name from the product. Items with no classification together give one row of nulls,
// which Oracle sorts last.
std::vector<std::string> TextoClassificacoes(const TConsultas& c) {
  return {"SELECT" + c.Etiqueta + " DISTINCT CF.Codigo_Classificacao Codigo_Classificacao,",
          "       CF.codigo_ncm Classificacao_Fiscal",
          "  FROM QUELM_FIS.CLASSIFICACAO_FISCAL CF, QUELM_VEN.PRODUTO P, QUELM_MAT.ITEM_NOTA_SERVICO NS",
          " WHERE CF.Id_Classificacao_Fiscal (+) = P.Id_Classificacao_Fiscal",
          "   AND P.Codigo_Produto (+) = NS.Codigo_Produto",
          "   AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA",
          " ORDER BY 1, 2"};
}

// One PL/SQL block, so the mark, the titles and the sequence go in a single call. The first UPDATE
// is also the guard: if the invoice is already 'I' it touches no row and the rest is skipped, so
// running the block twice changes nothing. SITUACAO IS NULL is tested apart because NULL <> 'I' is
// not true in SQL.
std::vector<std::string> TextoMarca(const TConsultas& c) {
  const std::string e = c.Etiqueta;
  // The title number changes only up to its first hyphen: '1234-2' on invoice 5678 has the hyphen
  // at position 5, keeps '-2' and becomes '5678-2'. Without a hyphen the CASE gives null, which
  // Oracle joins as nothing, leaving '5678'.
  return {"BEGIN" + c.EtiquetaBloco,
          "  UPDATE" + e + " QUELM_MAT.NOTA_SAIDA SET SITUACAO = 'I'",
          "   WHERE SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida",
          "     AND (SITUACAO IS NULL OR SITUACAO <> 'I');",
          "  IF SQL%ROWCOUNT > 0 THEN",
          "    UPDATE" + e + " QUELM_FIN.TITULO_RECEBER T",
          "       SET NUMERO_TITULO = TO_CHAR(:nota) || CASE WHEN QUELM.POS(T.NUMERO_TITULO, '-') > 0",
          "             THEN SUBSTR(T.NUMERO_TITULO, QUELM.POS(T.NUMERO_TITULO, '-'), LENGTH(T.NUMERO_TITULO)) END",
          "     WHERE T.SEQUENCIAL_TITULO_RECEBER IN (SELECT R.SEQUENCIAL_TITULO_RECEBER",
          "              FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R",
          "             WHERE R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida);",
          // The row lock of the update orders it with the numbering, which
          // locks the table: the greater number stays.
          "    UPDATE" + e + " QUELM_MAT.NOTA_SAIDA_SEQUENCIA SET SEQUENCIA_NOTA = :nota",
          "     WHERE CODIGO_EMPRESA = :empresa AND (SEQUENCIA_NOTA IS NULL OR SEQUENCIA_NOTA < :nota);",
          "  END IF;",
          "END;"};
}

// Type 'J' takes the 14-digit grouping, so 12345678000199 becomes 12.345.678/0001-99; other types
// take the 11-digit one, so 12345678900 becomes 123.456.789-00.
std::string IdentificacaoCliente(std::string_view tipoPessoa, std::string_view documento) {
  const std::string d = SomenteNumeros(documento);
  // A document with nothing to group is given back as it came, so no bare dots and dashes are
  // printed.
  if (d.empty()) return std::string(documento);
  if (kit::MesmoCodigo(rtl::Trim(tipoPessoa), "J"))
    return rtl::Copy(d, 1, 2) + "." + rtl::Copy(d, 3, 3) + "." + rtl::Copy(d, 6, 3) + "/" + rtl::Copy(d, 9, 4) + "-" +
           rtl::Copy(d, 13, 2);
  return rtl::Copy(d, 1, 3) + "." + rtl::Copy(d, 4, 3) + "." + rtl::Copy(d, 7, 3) + "-" + rtl::Copy(d, 10, 2);
}

namespace {

// Gives back an opened query. It has no owner component, so the returned pointer alone keeps it
// alive and frees it.
std::unique_ptr<db::TQuery> Consulta(db::TDatabase& banco, const std::vector<std::string>& linhas,
                                     const char* parametro, double chave) {
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName(banco.DatabaseName());
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  // The name must match the placeholder in the text exactly as each Texto function spells it:
  // :SEQ_NOTA, :SEQUENCIAL_NOTA_SAIDA or :sequencial_nota. A null name opens the query unbound.
  if (parametro != nullptr) q->ParamByName(parametro)->SetAsFloat(chave);
  q->Open();
  return q;
}

}  // namespace

// The main query is borrowed, not owned: it must outlive this object. Dados points at the live
// query, so cells read whichever row the cursor is on, not a copy of the invoice.
TNotaAvulsa::TNotaAvulsa(prn::TRDprint& report, TVariante variante, db::TQuery& notas)
    : kit::TDocumento(report, kit::Variante(variante)), notas_(&notas) {
  Dados = &notas;
}

TNotaAvulsa::~TNotaAvulsa() = default;

// Reads the current row of the main query, so the cursor must already be on the invoice. It must
// run before LinhasContadas is consulted or the page is printed.
void TNotaAvulsa::Prepara(db::TDatabase& banco, const TConsultas& c) {
  const double chave = notas_->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat();
  Identificacao = IdentificacaoCliente(notas_->FieldByName("TIPO_PESSOA")->AsString(),
                                       notas_->FieldByName("CGC_CLIENTE")->AsString());
  Itens = Consulta(banco, TextoItens(c), "SEQ_NOTA", chave);
  Titulos = Consulta(banco, TextoTitulos(c), "SEQUENCIAL_NOTA_SAIDA", chave);
  Observacoes = Consulta(banco, TextoObservacoes(c), "sequencial_nota", chave);
  // For a variant without this switch Resumo and Classificacoes are not assigned here, so code
  // that reads them has to allow for that.
  if (c.ResumoEClassificacao) {
    Resumo = Consulta(banco, TextoResumo(c), "SEQUENCIAL_NOTA_SAIDA", chave);
    Classificacoes = Consulta(banco, TextoClassificacoes(c), "SEQ_NOTA", chave);
  }
  // Companies 2 and 6 print the producing firm the installation sets.
  Produtor = notas_->FieldByName("RAZAO_SOCIAL_EMPRESA")->AsString();
  const double empresa = notas_->FieldByName("CODIGO_EMPRESA")->AsFloat();
  if (empresa == 2 || empresa == 6) {
    const rtl::Variant nome = kit::Valor(banco,
                                         {"SELECT" + c.Etiqueta + " RAZAO_SOCIAL_PRODUTOR",
                                          "  FROM QUELM_MAT.NOTA_AVULSA_PRODUTOR WHERE CODIGO_EMPRESA = :empresa"},
                                         {{"empresa", empresa}});
    // A missing row, a null or a blank name leaves the company's own RAZAO_SOCIAL in Produtor.
    if (!nome.IsNull() && !nome.IsEmpty() && !rtl::Trim(nome.AsString()).empty()) Produtor = nome.AsString();
  }
  // Built last, since MontaAreaItens receives this object and by now its queries, identification
  // and producer are set.
  area_.clear();
  MontaAreaItens(*this, area_, contadas_, branco_);
}

namespace {

// The printed mark of one invoice, run by the marking step after delivery.
kit::TMarcacoes::TMarca Marca(const TConsultas& c, double chave, double nota, double empresa) {
  // The text and keys are captured by value because the mark runs later, when the cursor has moved
  // on and the invoice object is gone.
  return [linhas = TextoMarca(c), chave, nota, empresa](db::TDatabase& banco) {
    kit::Executa(banco, linhas, {{"sequencial_nota_saida", chave}, {"nota", nota}, {"empresa", empresa}});
  };
}

}  // namespace

// The run goes in a fixed order: count the first invoice, open the report, lay out the pages and
// queue their marks, close the report. An invoice over the limit stops the run there, but those
// laid out before it are still ended and marked in the normal way.
void ImprimeNotasAvulsasQuorvel(TF_Nota_Avulsa* form, prn::TRDprint* report, TVariante variante) {
  (void)form;  // the host form owns nothing the run keeps
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // Comes before the first query, so a refusal here leaves nothing read, printed or marked.
  kit::VerificaSemTransacao(banco);
  const TConsultas consultas = ConsultasDe(variante);
  const int limite = LimiteItens(variante);

  auto notas = std::make_unique<db::TQuery>(nullptr);
  notas->SetDatabaseName(banco.DatabaseName());
  notas->SQL().BeginUpdate();
  for (const std::string& l : TextoNotas(consultas)) notas->SQL().Add(l);
  notas->SQL().EndUpdate();
  notas->Open();
  notas->First();

  // The first invoice is counted before the report opens: refused, it
  // leaves no empty form behind.
  std::unique_ptr<TNotaAvulsa> atual;
  // With an empty selection no invoice object is made, and the loop below then has nothing to
  // print.
  if (!notas->Eof()) {
    atual = std::make_unique<TNotaAvulsa>(*report, variante, *notas);
    atual->Prepara(banco, consultas);
    // The limit itself is still accepted; only a count above it is refused.
    if (atual->LinhasContadas() > limite) {
      ui::MessageDlg(kItensDemais, ui::TMsgDlgType::mtInformation, ui::mbOK);
      // Abort raises the silent exception, so the user sees just the message above and the caller
      // doesn't go on.
      rtl::Abort();
    }
  }

  // The page geometry has to be set before Abrir starts the report.
  Geometria(*report, variante);
  report->Abrir();
  if (!report->Setup()) return;

  kit::TMarcacoes marcacoes(banco, consultas.Etiqueta);
  std::vector<double> numeros;
  // The numbers are gathered in a pass of their own because Documentos gets the whole list before
  // the first page. The pass leaves the cursor at the end, so First must follow: the first
  // invoice's object was prepared before it and reads the live row.
  for (; !notas->Eof(); notas->Next()) numeros.push_back(notas->FieldByName("NOTA_SAIDA")->AsFloat());
  notas->First();
  marcacoes.Documentos("nota", "notas", numeros);
  bool recusada = false;
  try {
    for (bool primeira = true; !notas->Eof(); primeira = false) {
      // The first invoice was prepared and counted above and begins on the page already open.
      if (!primeira) {
        atual = std::make_unique<TNotaAvulsa>(*report, variante, *notas);
        atual->Prepara(banco, consultas);
        if (atual->LinhasContadas() > limite) {
          // Leaves the loop instead of throwing, so that the report is closed normally with the
          // earlier invoices. With the third of five over the limit, two are printed and the last
          // two are not looked at.
          recusada = true;
          break;
        }
        // Turned only after the count, so a refused invoice leaves no empty page.
        report->NovaPagina();
      }
      const double chave = notas->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat();
      const double nota = notas->FieldByName("NOTA_SAIDA")->AsFloat();
      // Read before the mark is queued: an invoice already 'I' is a reprint. It is still reported
      // through Leva but gets no mark, so its titles and the sequence stay as they are.
      const bool impressa = kit::MesmoCodigo(notas->FieldByName("SITUACAO")->AsString(), "I");
      ImprimePagina(*atual);
      marcacoes.Leva(chave, nota, impressa);
      if (!impressa) marcacoes.Adiciona(Marca(consultas, chave, nota, notas->FieldByName("CODIGO_EMPRESA")->AsFloat()));
      // Dropped before Next, since the object reads the shared cursor and would otherwise see the
      // following invoice's row.
      atual.reset();
      notas->Next();
    }
  } catch (...) {
    // The report is ended with the invoices laid out before the failure;
    // the failure is the one to tell, not a failing output after it.
    try {
      marcacoes.Fecha(*report);
    } catch (...) {
    }
    // Rethrows the first failure, whatever came of closing the report.
    throw;
  }
  if (recusada) ui::MessageDlg(kItensDemais, ui::TMsgDlgType::mtInformation, ui::mbOK);
  notas->Close();
  // Closes the report and with it the marking of the invoices queued above.
  marcacoes.Fecha(*report);
  // Only now, with the earlier invoices closed and marked, does the refusal end the run for the
  // caller.
  if (recusada) rtl::Abort();
}

}  // namespace standalone::quorvel
