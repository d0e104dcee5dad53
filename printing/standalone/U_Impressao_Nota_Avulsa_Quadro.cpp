/*
 * Prints the selected standalone invoices through a layout, which supplies the query, the
 * numbering mode and the callbacks that draw header, body and closing. Imprime drives the run: it
 * checks the number sequences, passes the print dialog, opens the main query, then numbers, draws
 * and queues a mark for the invoices in turn. TNotaAvulsa holds references, not data, so its
 * readers follow the cursor of the main query. The selection must already be stored in
 * QUELM.CLAUSULA_IN under key 0 when the queries open. The remaining functions build SQL text and
 * body lines for the layouts, and TMarcacoes carries the numbers and marks until the report is
 * closed.
 */
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

#include <memory>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"

namespace standalone::quadro {

namespace {

// EmpresasSemSequencia and ConsultaPrincipal share this text so that the sequence check and the
// printed report look at the same selection. ConsultaCliente spells out the same subquery, so a
// change of key must be made there too.
const char* const kSelecao = "(SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)";

// Builds one select-list line that calls a database function on the invoice key. The alias brings
// its own ending: "BASE_ICMS, " continues the list, while the last column is passed with a plain
// space.
std::string Funcao(const std::string& nome, const std::string& alias) {
  return "       " + nome + "(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) " + alias;
}

// Binds values by name and must run before the query is opened. A null or unassigned value is
// bound as 0, so a condition on it compares with 0 and not with NULL.
void Liga(db::TQuery& q, const std::vector<std::pair<std::string, rtl::Variant>>& parametros) {
  for (const auto& [nome, valor] : parametros) {
    db::TParam* p = q.ParamByName(nome);
    // Text is tested first, so an empty string is still bound as a string and does not become 0.
    if (valor.Type() == rtl::VarType::String)
      p->SetAsString(valor.AsString());
    else if (valor.IsNull() || valor.IsEmpty())
      p->SetAsFloat(0);
    else
      p->SetAsFloat(valor.AsFloat());
  }
}

// Returns a query that is filled but not yet bound or opened, so that Liga can set the parameters
// in between. The caller holds it through the unique_ptr even when a component is given as owner.
std::unique_ptr<db::TQuery> Query(rtl::TComponent* owner, db::TDatabase& banco,
                                  const std::vector<std::string>& linhas) {
  auto q = std::make_unique<db::TQuery>(owner);
  q->SetDatabaseName(banco.DatabaseName());
  // Adding the lines inside one update makes the list report a single change rather than one for
  // each line.
  q->SQL().BeginUpdate();
  for (const std::string& l : linhas) q->SQL().Add(l);
  q->SQL().EndUpdate();
  return q;
}

// The company of each invoice to be numbered that has no sequence row.
std::vector<double> EmpresasSemSequencia(db::TDatabase& banco) {
  std::vector<double> out;
  // NVL turns a null status into a blank, because NULL <> 'I' is not true in SQL and would drop
  // the unprinted invoices that have no status. The order by company makes the first entry, which
  // Imprime names in its message, the lowest code.
  for (const rtl::Variant& v : kit::Valores(
           banco, {"SELECT DISTINCT NS.CODIGO_EMPRESA ", "  FROM QUELM_MAT.NOTA_SAIDA NS ",
                   " WHERE NS.SEQUENCIAL_NOTA_SAIDA IN " + std::string(kSelecao), "   AND NS.ORIGEM = 'M' ",
                   "   AND NVL(NS.SITUACAO, ' ') <> 'I' ",
                   "   AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.NOTA_SAIDA_SEQUENCIA S ",
                   "                    WHERE S.CODIGO_EMPRESA = NS.CODIGO_EMPRESA) ", " ORDER BY NS.CODIGO_EMPRESA "}))
    out.push_back(v.AsFloat());
  return out;
}

// Form control is on when the setting holds 0. A missing setting answers false, and the fallback
// of 1 does the same for a value that does not convert to a number.
bool ControlaFormulario() {
  const rtl::Variant v = PegaConfig("controla_formulario");
  return !(v.IsNull() || v.IsEmpty()) && rtl::VarToFloatDef(v, 1) == 0;
}

// The number the invoice prints with (block Numbering). A preview only
// reads the next number; a print draws it under the company's lock in the
// report's unit of work, where an invoice printed meanwhile keeps its own.
// An invoice printed with its own number (`propria`: and marked with it as
// the company's last) takes it in the unit as a drawn one: a failed delivery
// gives it back, an interrupted one keeps it with its record.
kit::TNumero Numero(const TLayout& layout, TNotaAvulsa& nota, bool controla, bool preview, bool propria,
                    kit::TMarcacoes& marcacoes) {
  const double numero = nota.Valor("NOTA_SAIDA");
  // Status "I" means the invoice already carries its final number. The result passes this on as
  // Impressa, and Imprime then adds no mark for it.
  const bool impressa = kit::MesmoCodigo(nota.Texto("SITUACAO"), "I");
  const double empresa = nota.Valor("CODIGO_EMPRESA");
  kit::TDocumentoNumerado documento;
  documento.Valor = nota.Valor("SEQUENCIAL_NOTA_SAIDA");
  // This case comes before the next one, which would also match a layout with its own numbers and
  // would return the number without entering it in the unit of work.
  if (propria && !impressa && !preview) return marcacoes.NumeraDado(empresa, numero, documento, {}, true);
  // The number is returned as stored when nothing has to be drawn. With control on, invoice 1520
  // in status "I" gives {1520, true}; with control off and another status it gives {1520, false},
  // which Imprime may still mark.
  if (layout.Numeracao == TNumeracao::Propria || !controla || impressa) return {numero, impressa};
  kit::TSequencia sequencia;
  sequencia.SeisDigitos = layout.Numeracao == TNumeracao::SequenciaSeisDigitos;
  // The preview answers false for Impressa, since an invoice that was already printed has left
  // through the case above.
  if (preview) return {kit::NumeroDaPrevia(nota.Banco, empresa, documento, sequencia), false};
  return marcacoes.Numera(empresa, documento, sequencia);
}

// "J": NN.NNN.NNN/NNNN-NN; any other kind: NNN.NNN.NNN-NN.
std::string Documento(const TNotaAvulsa& nota) {
  const std::string tipo = nota.Texto("TIPO_PESSOA");
  return kit::DocumentoPessoa(kit::MesmoCodigo(tipo, "J") ? "J" : "F", nota.Texto("CGC_CLIENTE"));
}

}  // namespace

// ---- Queries -------------------------------------------------------------------------

std::vector<std::string> ConsultaPrincipal(const TConsulta& c) {
  // This flag adds the freight rate, the rural property key and the ICMS substitution columns. It
  // also renames the state registration from INSCRICAO_ESTADUAL_CLIENTE to INSCRICAO_CLIENTE, so a
  // layout must read the name that goes with its flag.
  const bool m = c.ColunasMervaso;
  // An open DECODE that each use completes with two values and a closing parenthesis: the first
  // value serves invoices without a rural property, the second those with one.
  const std::string semPropriedade = "DECODE(NOTA_SAIDA.ID_PROPRIEDADE_RURAL, NULL, ";
  std::vector<std::string> l;
  // The optional text stands directly after SELECT and gets a space of its own, so that it does
  // not run into the first column.
  l.push_back("SELECT " + (c.Marca.empty() ? std::string() : c.Marca + " ") + "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, ");
  l.push_back("       NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_FORNECEDOR, ");
  l.push_back("       NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE, NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, ");
  l.push_back(
      "       NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, ");
  l.push_back(std::string("       NOTA_SAIDA.FRETE, ") + (m ? "NOTA_SAIDA.ALIQUOTA_FRETE, " : "") +
              "NOTA_SAIDA.DESPESAS_ACESSORIAS, NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS, ");
  l.push_back(
      "       NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, NOTA_SAIDA.QUANTIDADE_VOLUMES, ");
  l.push_back(std::string("       NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, ") +
              (m ? "NOTA_SAIDA.ID_PROPRIEDADE_RURAL, " : "") + "NOTA_SAIDA.PRORROGACAO_VENCIMENTO, ");
  l.push_back("       NOTA_SAIDA.DESCONTO_VALOR, NOTA_SAIDA.SEQUENCIAL_ROMANEIO, ");
  // Freight type 'C' prints as 1; any other value, a null included, prints as 2.
  l.push_back("       DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ");
  l.push_back("       NOTA_SAIDA.SEQUENCIAL_LANCAMENTO, NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, ");
  l.push_back("       NOTA_SAIDA.CODIGO_EMPRESA, ");
  // Without the flag the name carries its code in front: entity 45 called SILVA reads "45 -
  // SILVA".
  l.push_back(c.NomeSemCodigo ? "       ENTIDADE.NOME NOME_CLIENTE, "
                              : "       ENTIDADE.CODIGO_ENTIDADE||' - '||ENTIDADE.NOME NOME_CLIENTE, ");
  l.push_back("       CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ");
  l.push_back("       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, ");
  // The first of three address forms. An invoice with a rural property shows the property's
  // address, preceded by its name and a hyphen when NomePropriedade is set; without a property it
  // shows the entity's street and number.
  if (c.PropriedadeAgricola) {
    l.push_back(
        "       " + semPropriedade + "ENTIDADE.ENDERECO||' '||ENTIDADE.NUMERO, " +
        (c.NomePropriedade ? "PROPRIEDADE_RURAL.NOME||'-'||PROPRIEDADE_RURAL.ENDERECO" : "PROPRIEDADE_RURAL.ENDERECO") +
        ") ENDERECO_CLIENTE, ");
    // The district is left null when there is a property, so that the entity's district is not
    // printed beside the property's address.
    l.push_back("       " + semPropriedade + "ENTIDADE.BAIRRO, NULL) BAIRRO_CLIENTE, ");
  } else if (c.EnderecoPropriedade) {
    // Here NVL decides by the content of the column and not by the property key: a property
    // without a description falls back to the entity's street and number, and the district falls
    // back separately.
    l.push_back(
        "       NVL(PROPRIEDADE_RURAL.DESCRICAO, ENTIDADE.ENDERECO ||' '|| ENTIDADE.NUMERO ) ENDERECO_CLIENTE, ");
    l.push_back("       NVL(PROPRIEDADE_RURAL.BAIRRO, ENTIDADE.BAIRRO) BAIRRO_CLIENTE, ");
  } else {
    // The default form joins the property's street and number. The district is again null for an
    // invoice with a property.
    l.push_back("       " + semPropriedade +
                "ENTIDADE.ENDERECO||' '||ENTIDADE.NUMERO, PROPRIEDADE_RURAL.ENDERECO||' '||PROPRIEDADE_RURAL.NUMERO) "
                "ENDERECO_CLIENTE, ");
    l.push_back("       " + semPropriedade + "ENTIDADE.BAIRRO, NULL) BAIRRO_CLIENTE, ");
  }
  // Under 'METODO_C' the document comes from the entity and TRANSLATE drops the dot, hyphen and
  // slash, which have no counterpart in its second list: '12.345.678/0001-90' becomes
  // '12345678000190'. Other methods take the client's column as stored. State 'EX' gives null on
  // both sides.
  l.push_back("       DECODE(CONFIG_QUELM.CALCULO_FATURAMENTO, 'METODO_C', ");
  l.push_back(
      "              DECODE(ENTIDADE.UF, 'EX', NULL, TRANSLATE(ENTIDADE.CPF_CNPJ, '0123456789.-/', '0123456789')), ");
  l.push_back("              DECODE(CLIENTE.UF, 'EX', NULL, CLIENTE.CGC)) CGC_CLIENTE, ");
  // The registration column must fit the table joined further down: PropriedadeAgricola reads
  // INSCRICAO_ESTADUAL from the QUELM_AGR table, the other case INSCRICAO_PRODUTOR from the
  // QUELM_PEC one.
  l.push_back("       " + semPropriedade +
              "DECODE(ENTIDADE.UF, 'EX', NULL, ENTIDADE.RG_INSCRICAO), PROPRIEDADE_RURAL." +
              (c.PropriedadeAgricola ? "INSCRICAO_ESTADUAL) " : "INSCRICAO_PRODUTOR) ") +
              (m ? "INSCRICAO_CLIENTE, " : "INSCRICAO_ESTADUAL_CLIENTE, "));
  l.push_back("       CLIENTE.E_MAIL, DECODE(ENTIDADE.UF, 'EX', NULL, ENTIDADE.FONE) FONE_CLIENTE, ");
  l.push_back("       CLIENTE.FAX FAX_CLIENTE, CLIENTE.CEP_COBRANCA, ");
  // For a property the city comes from C, which is reached through the property's postcode. It is
  // null when that postcode has no match.
  l.push_back("       " + semPropriedade + "ENTIDADE.CIDADE, C.DESCRICAO) CIDADE_CLIENTE, ");
  l.push_back("       CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ");
  l.push_back("       CLIENTE.ENDERECO_COBRANCA||' '||CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, ");
  l.push_back("       CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, ");
  l.push_back("       " + semPropriedade +
              "DECODE(ENTIDADE.UF, 'EX', NULL, ENTIDADE.CEP), PROPRIEDADE_RURAL.CEP) CEP_CLIENTE, ");
  l.push_back("       CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, CLIENTE.FAX_COBRANCA, ");
  l.push_back("       CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, ");
  l.push_back("       " + semPropriedade + "DECODE(ENTIDADE.UF, 'EX', NULL, ENTIDADE.UF), C.UF) UF_CLIENTE, ");
  l.push_back("       CLIENTE.CGC_MATRIZ, CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, ");
  l.push_back(std::string("       CLIENTE.PONTO_REFERENCIA, ") +
              (c.RegimeRicms ? "CLIENTE.REGIME_RICMS_DECRETO_49113, " : ""));
  l.push_back("       TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, ");
  if (c.TipoPessoaTransportadora) l.push_back("       ENTIDADE_TRANSPORTADORA.TIPO_ENTIDADE TIPO_PESSOA_TRANSP, ");
  l.push_back("       TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ");
  // The test is on the invoice's carrier key, so 'O PROPRIO' appears when no carrier was entered,
  // not when a carrier lacks a name.
  l.push_back(
      "       DECODE(NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA, NULL, 'O PROPRIO', TRANSPORTADORA.RAZAO_SOCIAL) "
      "RAZAO_SOCIAL_TRANSPORTADORA, ");
  l.push_back("       TRANSPORTADORA.ENDERECO||' '||TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ");
  l.push_back("       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ");
  l.push_back("       TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ");
  l.push_back(
      "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ");
  l.push_back("       TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ");
  // OBSERVACOES_CORPO is already selected above under its own name; here it is offered again as
  // OBSERVACAO_NOTA.
  l.push_back("       NOTA_SAIDA.PLACA_VEICULO, NOTA_SAIDA.OBSERVACOES_CORPO OBSERVACAO_NOTA, ");
  l.push_back("       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA, ");
  if (c.VendaOrgaoPublico) l.push_back("       CATEGORIA_PEDIDO.VENDA_ORGAO_PUBLICO, ");
  // CP and EC exist only when the same flag adds their tables and joins below. The three places
  // have to change together.
  if (c.Pagamento)
    l.push_back("       CP.DESCRICAO DESCRICAO_PAGAMENTO, EC.DESCRICAO DESCRICAO_ESPECIE_COBRANCA, ");
  l.push_back(Funcao("QUELM_VEN.CODIGO_NATUREZA", "CODIGO_NATUREZA_OPERACAO, "));
  l.push_back(Funcao("QUELM_VEN.DESCRICAO_NATUREZA", "DESCRICAO_NATUREZA_OPERACAO, "));
  l.push_back(Funcao("QUELM_FIS.ALIQUOTA_ICMS", "ALIQUOTA_ICMS, "));
  l.push_back(Funcao("QUELM_FIS.BASE_ICMS", "BASE_ICMS, "));
  l.push_back(Funcao("QUELM_FIS.VALOR_ICMS", "IMPOSTO_ICMS, "));
  // Sums the service tax over the items, the rate being a percentage: totals of 200 at 5 and 100
  // at 2 give 10 + 2 = 12. Items with a null rate add nothing, and an invoice without items yields
  // null.
  if (c.ValorIss)
    l.push_back(
        "       (SELECT SUM(VALOR_TOTAL * (ISS/100)) FROM QUELM_MAT.ITEM_NOTA_SERVICO WHERE SEQUENCIAL_NOTA_SAIDA = "
        "NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_ISS, ");
  // A calculated IPI of 0 is replaced by the value stored on the invoice. A null result does not
  // match the 0 and stays null.
  l.push_back("       DECODE(QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA), 0, NOTA_SAIDA.VALOR_IPI, ");
  // The comma depends on whether the substitution columns follow; without them this is the last
  // column before FROM.
  l.push_back(std::string("              QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA)) VALOR_TOTAL_IPI") +
              (m ? ", " : " "));
  if (m) {
    l.push_back(Funcao("QUELM_FIS.BASE_ICMS_SUBSTITUICAO", "BASE_ICMS_SUBSTITUICAO, "));
    l.push_back(Funcao("QUELM_FIS.VALOR_ICMS_SUBSTITUICAO", "IMPOSTO_ICMS_SUBSTITUICAO "));
  }
  l.push_back("  FROM QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_VEN.TRANSPORTADORA, QUELM_VEN.CATEGORIA_PEDIDO, ");
  // Both schemas supply the property table under the same name, so the rest of the statement can
  // refer to PROPRIEDADE_RURAL whichever is chosen.
  l.push_back(std::string("       QUELM.CONFIG_QUELM, QUELM_VEN.ENTIDADE, QUELM_FIN.TIPO_CLIENTE, ") +
              (c.PropriedadeAgricola ? "QUELM_AGR" : "QUELM_PEC") + ".PROPRIEDADE_RURAL, ");
  l.push_back(std::string("       QUELM_FIN.CEP CEP, QUELM_FIN.CIDADE C") +
              (c.TipoPessoaTransportadora ? ", QUELM_VEN.ENTIDADE ENTIDADE_TRANSPORTADORA " : " ") +
              (c.Pagamento ? ", QUELM_VEN.CONDICAO_PAGAMENTO CP, QUELM_FIN.ESPECIE_COBRANCA EC " : ""));
  // Client and category are inner joins: an invoice without a match in either is absent from the
  // result and so from the report. The (+) joins keep the invoice and leave the other table's
  // columns null.
  l.push_back(" WHERE CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ");
  l.push_back("   AND TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA ");
  l.push_back("   AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) ");
  l.push_back("   AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ");
  l.push_back("   AND NOTA_SAIDA.ID_PROPRIEDADE_RURAL = PROPRIEDADE_RURAL.ID_PROPRIEDADE_RURAL (+) ");
  // The first two forms keep an invoice whose client has no entity row, with the entity columns
  // null. The default form drops it.
  l.push_back(m                       ? " AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE(+)"
              : c.PropriedadeAgricola ? "   AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE (+) "
                                      : "   AND CLIENTE.ID_ENTIDADE = ENTIDADE.ID_ENTIDADE ");
  // Two outer joins in a row, property to postcode and postcode to city, keep invoices with no
  // property or with an unknown postcode.
  l.push_back("   AND PROPRIEDADE_RURAL.CEP = CEP.CEP (+) ");
  l.push_back("   AND CEP.CODIGO_CIDADE = C.ID_CIDADE (+) ");
  if (c.TipoPessoaTransportadora)
    l.push_back("   AND TRANSPORTADORA.ID_ENTIDADE = ENTIDADE_TRANSPORTADORA.ID_ENTIDADE (+) ");
  l.push_back("   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN " + std::string(kSelecao));
  // The same origin condition stands in EmpresasSemSequencia. The two should stay equal, or the
  // sequence check would cover other invoices than this query returns.
  l.push_back("   AND NOTA_SAIDA.ORIGEM = 'M' ");
  if (c.Pagamento) {
    // Outer joins, so an invoice without a payment condition or collection kind is still printed,
    // with those descriptions null.
    l.push_back("   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO (+) = NOTA_SAIDA.SEQUENCIAL_CONDICAO_PAGAMENTO ");
    l.push_back("   AND EC.ID_ESPECIE_COBRANCA (+) = NOTA_SAIDA.ID_ESPECIE_COBRANCA ");
  }
  // The run's invoices in the order of their keys, whatever order the table
  // keeps its rows in: a reprint comes out as the first print did.
  l.push_back(" ORDER BY NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ");
  return l;
}

// A variant of the main query that takes the customer's data from CLIENTE alone, with no entity or
// property table. It uses the column names of ConsultaPrincipal for what both select, apart from
// the flagged renames there, so the readers by name work on either.
std::vector<std::string> ConsultaCliente(const TConsultaCliente& c) {
  // The flag moves the two substitution columns behind the IPI total. Names and values are the
  // same in both positions.
  const bool novo = c.SubstituicaoAposIpi;
  std::vector<std::string> l = {
      "SELECT NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA, NOTA_SAIDA.CODIGO_EMPRESA, NOTA_SAIDA.NOTA_SAIDA, ",
      "       NOTA_SAIDA.SEQUENCIAL_PEDIDO, NOTA_SAIDA.CODIGO_FORNECEDOR, NOTA_SAIDA.ESPECIE, NOTA_SAIDA.SERIE, ",
      "       NOTA_SAIDA.DATA_SAIDA, NOTA_SAIDA.DATA_EMISSAO, NOTA_SAIDA.TOTAL_PRODUTOS, NOTA_SAIDA.VALOR_TOTAL, ",
      "       NOTA_SAIDA.OBSERVACOES, NOTA_SAIDA.DESCONTO, NOTA_SAIDA.FRETE, NOTA_SAIDA.DESPESAS_ACESSORIAS, ",
      "       NOTA_SAIDA.OBSERVACOES_LIVROS_FISCAIS, NOTA_SAIDA.OBSERVACOES_CORPO, NOTA_SAIDA.OBSERVACOES_ADICIONAIS, ",
      "       NOTA_SAIDA.QUANTIDADE_VOLUMES, NOTA_SAIDA.ESPECIE_VOLUMES, NOTA_SAIDA.MARCA, NOTA_SAIDA.SITUACAO, ",
      "       NOTA_SAIDA.PRORROGACAO_VENCIMENTO, NOTA_SAIDA.DESCONTO_VALOR, NOTA_SAIDA.SEQUENCIAL_ROMANEIO, ",
      "       NOTA_SAIDA.VALOR_IPI, DECODE(NOTA_SAIDA.TIPO_FRETE, 'C','1','2') TIPO_FRETE, ",
      "       NOTA_SAIDA.SEQUENCIAL_LANCAMENTO, NOTA_SAIDA.PESO_BRUTO, NOTA_SAIDA.PESO_LIQUIDO, ",
      "       CLIENTE.CODIGO_CLIENTE, CLIENTE.SEQUENCIAL_MODELO_ROTULO, CLIENTE.SEQUENCIAL_REGIAO_VENDA, ",
      "       CLIENTE.RAZAO_SOCIAL RAZAO_SOCIAL_CLIENTE, CLIENTE.NOME_FANTAZIA, "};
  // The property's data comes in as parameters, which the layout must supply in Parametros. The
  // query is opened once for the run, so the same property address applies to all its invoices.
  // The casts give the bound values a text type and a width.
  if (c.Propriedade) {
    l.insert(l.end(), {"       CAST(:propriedade_endereco AS VARCHAR(200)) ENDERECO_CLIENTE,",
                       "       CAST(:propriedade_bairro AS VARCHAR(200)) BAIRRO_CLIENTE,",
                       "       CAST(:propriedade_inscricao_produtor AS VARCHAR(100)) INSCRICAO_ESTADUAL_CLIENTE,",
                       "       CAST(:propriedade_cidade AS VARCHAR(200)) CIDADE_CLIENTE,",
                       "       CAST(:propriedade_cep AS VARCHAR(9)) CEP_CLIENTE,",
                       "       CAST(:propriedade_uf AS VARCHAR(2)) UF_CLIENTE,"});
  } else {
    // For clients in state 'EX' the registration, postcode and state come out empty, while street,
    // district and city are kept.
    l.insert(l.end(), {"       CLIENTE.ENDERECO||' '||CLIENTE.NUMERO ENDERECO_CLIENTE, ",
                       "       CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                       "       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                       "       CLIENTE.CIDADE CIDADE_CLIENTE, ", "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
                       "       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, "});
  }
  // This flag is independent of the one for the address, so :propriedade_cnpj has to be bound
  // whenever it is set. State 'EX' blanks the number in both forms.
  l.push_back(c.CnpjPropriedade ? "       DECODE(CLIENTE.UF,'EX','',CAST(:propriedade_cnpj AS VARCHAR(18))) CGC_CLIENTE, "
                        : "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) CGC_CLIENTE, ");
  // Without a carrier the name is empty here, where ConsultaPrincipal gives 'O PROPRIO'.
  l.insert(l.end(),
           {"       CLIENTE.E_MAIL, DECODE(CLIENTE.UF,'EX','',CLIENTE.FONE) FONE_CLIENTE, CLIENTE.FAX FAX_CLIENTE, ",
            "       CLIENTE.CEP_COBRANCA, CLIENTE.CIDADE_COBRANCA, CLIENTE.CAIXA_POSTAL, ",
            "       CLIENTE.ENDERECO_COBRANCA||' '||CLIENTE.NUMERO_COBRANCA ENDERECO_COBRANCA, ",
            "       CLIENTE.BAIRRO_COBRANCA, CLIENTE.UF_COBRANCA, CLIENTE.E_MAIL_COBRANCA, CLIENTE.FONE_COBRANCA, ",
            "       CLIENTE.FAX_COBRANCA, CLIENTE.CAIXA_POSTAL_COBRANCA, CLIENTE.TIPO_PESSOA, CLIENTE.CGC_MATRIZ, ",
            "       CLIENTE.CODIGO_CONTA_CONTABIL, CLIENTE.SUFRAMA, CLIENTE.LIMITE_CREDITO, CLIENTE.PONTO_REFERENCIA, ",
            "       TIPO_CLIENTE.DESCRICAO RAMO_ATIVIDADE, TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA, ",
            "       DECODE(NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA, NULL, '', TRANSPORTADORA.RAZAO_SOCIAL) "
            "RAZAO_SOCIAL_TRANSPORTADORA, ",
            "       TRANSPORTADORA.ENDERECO||' '||TRANSPORTADORA.NUMERO ENDERECO_TRANSPORTADORA, ",
            "       TRANSPORTADORA.BAIRRO BAIRRO_TRANSPORTADORA, TRANSPORTADORA.CIDADE CIDADE_TRANSPORTADORA, ",
            "       TRANSPORTADORA.CEP CEP_TRANSPORTADORA, TRANSPORTADORA.UF UF_TRANSPORTADORA, ",
            "       TRANSPORTADORA.CGC CGC_TRANSPORTADORA, TRANSPORTADORA.INSCRICAO_ESTADUAL INSCRICAO_ESTADUAL_TRANSP, ",
            "       TRANSPORTADORA.TELEFONE FONE_TRANSPORTADORA, TRANSPORTADORA.FAX FAX_TRANSPORTADORA, ",
            "       NOTA_SAIDA.PLACA_VEICULO, ",
            "       QUELM_VEN.CODIGO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) CODIGO_NATUREZA_OPERACAO, ",
            "       QUELM_VEN.DESCRICAO_NATUREZA(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) DESCRICAO_NATUREZA_OPERACAO, ",
            "       QUELM_FIS.ALIQUOTA_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) ALIQUOTA_ICMS, ",
            "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ",
            "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, "});
  const std::vector<std::string> substituicao = {
      "       QUELM_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO, ",
      "       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO, "};
  if (!novo) l.insert(l.end(), substituicao.begin(), substituicao.end());
  l.push_back("       QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI, ");
  if (novo) l.insert(l.end(), substituicao.begin(), substituicao.end());
  // The report follows the invoice number here, not the key as in ConsultaPrincipal. The key
  // settles the order among invoices that hold the same number, such as several not yet numbered.
  l.insert(l.end(), {"       CATEGORIA_PEDIDO.DESCRICAO DESCRICAO_CATEGORIA ",
                     "  FROM QUELM_MAT.NOTA_SAIDA, QUELM_FIN.CLIENTE, QUELM_VEN.TRANSPORTADORA, ",
                     "       QUELM_VEN.CATEGORIA_PEDIDO, QUELM_FIN.TIPO_CLIENTE ",
                     " WHERE TRANSPORTADORA.SEQUENCIAL_TRANSPORTADORA (+) = NOTA_SAIDA.SEQUENCIAL_TRANSPORTADORA ",
                     "   AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
                     "   AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = CATEGORIA_PEDIDO.SEQUENCIAL_CATEGORIA_PEDIDO ",
                     "   AND CLIENTE.SEQUENCIAL_TIPO_CLIENTE = TIPO_CLIENTE.SEQUENCIAL_TIPO_CLIENTE (+) ",
                     "   AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0) ",
                     " ORDER BY NOTA_SAIDA.NOTA_SAIDA, NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA "});
  return l;
}

// Builds the items query of one invoice, whose key the caller binds as :SEQ_NOTA. The flags decide
// which columns are listed and whether the product and its fiscal classification are joined.
std::vector<std::string> ConsultaItens(const TConsultaItens& c) {
  // With the product table joined, CODIGO_PRODUTO exists on both sides and would be ambiguous
  // without the prefix.
  const std::string ns = c.Produto ? "NS." : "";
  std::vector<std::string> l;
  l.push_back(" SELECT " + c.Marca);
  // The format reserves a sign position and seven digits, so the text is right-aligned in eight
  // characters: 123 comes out with five blanks in front. A code of more than seven digits comes
  // back as number signs.
  l.push_back(c.CodigoTexto ? "        TO_CHAR(" + ns + "CODIGO_PRODUTO, '9999999') CODIGO_PRODUTO, "
                            : "        " + ns + "CODIGO_PRODUTO, ");
  l.push_back("        " + ns + "DESCRICAO, ");
  // Items with unit '0' show a quantity and unit price of 0 but keep their total, so a line worth
  // 80 still counts 80. The comparison is with the text '0', not with an empty unit.
  l.push_back("        DECODE(" + ns + "CODIGO_UNIDADE_MEDIDA, '0', 0, " + ns + "QUANTIDADE) QUANTIDADE, ");
  l.push_back("        " + ns + "PESO, ");
  l.push_back("        DECODE(" + ns + "CODIGO_UNIDADE_MEDIDA, '0', 0, " + ns + "VALOR_UNITARIO) VALOR_UNITARIO, ");
  l.push_back("        " + ns + "VALOR_TOTAL, " + ns + "INSS, " + ns + "IRRF, " + ns + "IPI, ");
  if (c.IpiValorETipo) l.push_back("        " + ns + "IPI_VALOR, ");
  // The comma is written if one of the flags adds a column after this line; otherwise the list
  // ends here.
  l.push_back("        " + ns + "ICMS, " + ns + "CODIGO_SITUACAO_TRIBUTARIA, " + ns + "CODIGO_UNIDADE_MEDIDA" +
              (c.IpiValorETipo || c.Produto || c.IpiValorNoFim ? ", " : " "));
  if (c.IpiValorETipo) l.push_back("        NS.TIPO" + std::string(c.Produto ? ", " : " "));
  if (c.Produto) {
    l.push_back("        CF.CODIGO_CLASSIFICACAO CODIGO_CLASSIFICACAO, ");
    l.push_back(std::string("        P.CLASSIFICACAO_FISCAL") + (c.AliquotaIpi ? ", " : " "));
    // The rate and value of the IPI are repeated under these aliases for layouts that read them by
    // those names.
    if (c.AliquotaIpi) l.push_back("        NS.IPI ALIQUOTA_IPI, NS.IPI_VALOR VALOR_IPI ");
    l.push_back("   FROM QUELM_MAT.ITEM_NOTA_SERVICO NS, QUELM_VEN.PRODUTO P, QUELM_FIS.CLASSIFICACAO_FISCAL CF ");
    // The outer joins keep items whose code is not in the product table and products without a
    // classification; the classification columns are then null.
    l.push_back("  WHERE P.CODIGO_PRODUTO (+) = NS.CODIGO_PRODUTO ");
    l.push_back("    AND CF.ID_CLASSIFICACAO_FISCAL (+) = P.ID_CLASSIFICACAO_FISCAL ");
    l.push_back("    AND NS.SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA ");
    // Ordering by the item key gives a reprint the same sequence of items.
    l.push_back("  ORDER BY NS.SEQUENCIAL_ITEM_NOTA_SERVICO ");
  } else {
    if (c.IpiValorNoFim) l.push_back("        IPI_VALOR ");
    l.push_back(" FROM QUELM_MAT.ITEM_NOTA_SERVICO");
    l.push_back("WHERE SEQUENCIAL_NOTA_SAIDA = :SEQ_NOTA");
    l.push_back("ORDER BY SEQUENCIAL_ITEM_NOTA_SERVICO");
  }
  return l;
}

// ---- The invoice ---------------------------------------------------------------------

TNotaAvulsa::TNotaAvulsa(prn::TRDprint& report, std::size_t variante, TF_Nota_Avulsa& form, db::TDatabase& banco,
                         db::TQuery& nota)
    : kit::TDocumento(report, variante), Form(form), Banco(banco), Nota(nota) {
  // Dados starts on the main query. ItensObservacoes points it at its own items query while it
  // collects cells and sets it back afterwards.
  Dados = &nota;
}

// Texto, Valor and Nulo read the current row of the main query whatever Dados points to, so
// invoice data stays available while items are being read.
std::string TNotaAvulsa::Texto(const std::string& coluna) const { return Nota.FieldByName(coluna)->AsString(); }
// A null column counts as 0. Where the difference matters the caller has to ask Nulo first.
double TNotaAvulsa::Valor(const std::string& coluna) const {
  const db::TField* f = Nota.FieldByName(coluna);
  return f->IsNull() ? 0.0 : f->AsFloat();
}
bool TNotaAvulsa::Nulo(const std::string& coluna) const { return Nota.FieldByName(coluna)->IsNull(); }

// Looks up a value kept with the invoice. The name must match exactly, the first entry wins when a
// name occurs twice, and an unknown name gives Null rather than an error.
rtl::Variant TNotaAvulsa::Extra(const std::string& nome) const {
  for (const auto& [n, v] : Extras)
    if (n == nome) return v;
  return rtl::Null;
}

// Slicing is done on what this returns, so the widths passed to kit::Fatias count characters after
// both conversions.
std::string Descricao(const std::string& texto) { return JuntaLinhas(TrocaCaracteresEspeciais(texto)); }

// Turns one item into body lines, one for each slice of its description. The cells and the value
// go on the first line alone, so the item is counted once: three slices of an item worth 90 carry
// 90, 0 and 0.
void AcrescentaLinhas(const kit::TDocumento& doc, const TItem& item, std::vector<kit::TLinhaCorpo>& linhas) {
  // The closures keep this pointer, so the document must outlive the lines appended here.
  const kit::TDocumento* d = &doc;
  // An item without any slice still takes one line, otherwise its cells and value would be lost.
  const std::size_t fatias = std::max<std::size_t>(item.Fatias.size(), 1);
  for (std::size_t i = 0; i < fatias; ++i) {
    kit::TLinhaCorpo l;
    std::vector<TTextoLinha> textos;
    if (i == 0) textos = item.Celulas;
    if (i < item.Fatias.size()) textos.push_back({item.ColunaDescricao, item.Fatias[i], item.FormatosDescricao});
    // The texts are copied into the closure because printing happens later, when the item no
    // longer exists and the query has moved on.
    l.Imprime = [d, textos](int linha) {
      for (const TTextoLinha& t : textos) d->Imprime(linha, t.Coluna, t.Texto, t.Formatos);
    };
    l.Valor = i == 0 ? item.Valor : 0.0;
    linhas.push_back(std::move(l));
  }
}

// Reads the whole result into memory and closes the query before returning. MarcaNotaAvulsa relies
// on this to update titles while it loops over the rows that it read.
std::vector<TLinhaConsulta> Consulta(db::TDatabase& banco, const std::vector<std::string>& linhas,
                                     const std::vector<std::pair<std::string, rtl::Variant>>& parametros) {
  std::unique_ptr<db::TQuery> q = Query(nullptr, banco, linhas);
  Liga(*q, parametros);
  q->Open();
  std::vector<TLinhaConsulta> out;
  for (; !q->Eof(); q->Next()) {
    TLinhaConsulta linha;
    // Names are stored in upper case, which is the form Campo searches for.
    for (int i = 0; i < q->FieldCount(); ++i)
      linha.emplace_back(rtl::UpperCase(q->Fields(i)->FieldName()), q->Fields(i)->Value());
    out.push_back(std::move(linha));
  }
  q->Close();
  return out;
}

// A column that is not in the row gives Null, just as a null value does, so a misspelt name raises
// no error here.
rtl::Variant Campo(const TLinhaConsulta& linha, const std::string& nome) {
  const std::string n = rtl::UpperCase(nome);
  for (const auto& [c, v] : linha)
    if (c == n) return v;
  return rtl::Null;
}

// Returns the query already open, for callers that walk the rows themselves. The form is its owner
// component, but the unique_ptr frees it when the caller lets go.
std::unique_ptr<db::TQuery> AbreConsulta(TNotaAvulsa& nota, const std::vector<std::string>& linhas,
                                         const std::vector<std::pair<std::string, rtl::Variant>>& parametros) {
  std::unique_ptr<db::TQuery> q = Query(&nota.Form, nota.Banco, linhas);
  Liga(*q, parametros);
  q->Open();
  return q;
}

// Supplies the FROM and WHERE part for the ICMS observations of an invoice; the caller writes the
// SELECT in front and binds :sequencial_nota. The argument is inserted as SQL text and compared
// with the region of the client's state, so it must be a column or expression, not a value to
// bind.
std::vector<std::string> FonteObservacoesIcms(const std::string& destino) {
  // A matching rule is returned for each item it applies to, so two items under one rule repeat
  // its observation; ConsultaItensObservacoes removes the repeats with DISTINCT. RTRIM makes an
  // observation of blanks null, and the last condition then leaves it out.
  return {"    FROM QUELM_VEN.ITEM_GRUPO_ICMS, QUELM_VEN.GRUPO_ICMS, QUELM_MAT.ESTADO, QUELM_MAT.NOTA_SAIDA, ",
          "         QUELM_MAT.ITEM_NOTA_SERVICO, QUELM_FIN.CLIENTE, QUELM_VEN.PRODUTO ",
          "   WHERE ESTADO.UF = CLIENTE.UF ",
          "     AND GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = PRODUTO.SEQUENCIAL_GRUPO_ICMS ",
          "     AND ITEM_GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS = GRUPO_ICMS.SEQUENCIAL_GRUPO_ICMS ",
          "     AND NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
          "     AND CLIENTE.CODIGO_CLIENTE = NOTA_SAIDA.CODIGO_CLIENTE ",
          "     AND NOTA_SAIDA.SEQUENCIAL_CATEGORIA_PEDIDO = ITEM_GRUPO_ICMS.SEQUENCIAL_CATEGORIA_PEDIDO ",
          "     AND ITEM_NOTA_SERVICO.SEQUENCIAL_NOTA_SAIDA = NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA ",
          "     AND PRODUTO.CODIGO_PRODUTO = ITEM_NOTA_SERVICO.CODIGO_PRODUTO ",
          "     AND " + destino + " = ESTADO.CODIGO_REGIAO_UF ",
          "     AND ITEM_GRUPO_ICMS.CODIGO_SITUACAO_TRIBUTARIA = ITEM_NOTA_SERVICO.CODIGO_SITUACAO_TRIBUTARIA ",
          "     AND RTRIM(ITEM_GRUPO_ICMS.OBSERVACAO) IS NOT NULL "};
}

// Reads the items and their ICMS observations as one list. A null OBSERVACAO marks an item row,
// which is how ItensObservacoes tells them apart. Both halves of the union need the same columns
// in the same order, so each flag acts on both.
std::vector<std::string> ConsultaItensObservacoes(const TItensObservacoes& c) {
  // The union is wrapped in an outer SELECT because the final ORDER BY sorts by a CASE expression,
  // which a union does not accept directly.
  std::vector<std::string> l = {
      " SELECT * FROM ( ",
      " SELECT NULL OBSERVACAO, I.SEQUENCIAL_ITEM_NOTA_SERVICO ID_ITEM_SAIDA_PRODUTO, ",
      "        I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO, ",
      std::string("        I.DESCRICAO NOME_PRODUTO, I.ICMS ALIQUOTA_ICMS, ") +
          (c.Ipi ? "I.IPI ALIQUOTA_IPI, I.IPI_VALOR VALOR_IPI, " : "") + "I.VALOR_TOTAL VALOR_TOTAL_PRODUTO, ",
      std::string("        ") + (c.Classificacao ? "C.CODIGO_CLASSIFICACAO, " : "") + "I.CODIGO_PRODUTO ",
      c.Classificacao ? "   FROM QUELM_MAT.ITEM_NOTA_SERVICO I, QUELM_VEN.PRODUTO P, QUELM_FIS.CLASSIFICACAO_FISCAL C "
                      : "   FROM QUELM_MAT.ITEM_NOTA_SERVICO I ",
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota "};
  // The outer joins keep items that have no product or classification.
  if (c.Classificacao)
    l.insert(l.end(), {"    AND I.CODIGO_PRODUTO = P.CODIGO_PRODUTO (+) ",
                       "    AND P.ID_CLASSIFICACAO_FISCAL = C.ID_CLASSIFICACAO_FISCAL (+) "});
  // The distinct observations are read apart, so that the other columns
  // take the types of the item part.
  l.insert(l.end(),
           {" UNION ALL ", "SELECT V.OBSERVACAO, 0 ID_ITEM_SAIDA_PRODUTO, ",
            "        NULL CODIGO_SITUACAO_TRIBUTARIA, NULL CODIGO_UNIDADE_MEDIDA, 0 QUANTIDADE, 0 VALOR_UNITARIO, ",
            std::string("        NULL NOME_PRODUTO, 0 ALIQUOTA_ICMS, ") + (c.Ipi ? "0 ALIQUOTA_IPI, 0 VALOR_IPI, " : "") +
                "0 VALOR_TOTAL_PRODUTO, ",
            std::string("        ") + (c.Classificacao ? "NULL CODIGO_CLASSIFICACAO, " : "") + "NULL CODIGO_PRODUTO ",
            "   FROM (SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO "});
  for (const std::string& f : FonteObservacoesIcms()) l.push_back(f);
  // The items in their order, then the observations.
  l.insert(l.end(), {"        ) V ", " ) ITENS ",
                     " ORDER BY CASE WHEN OBSERVACAO IS NULL THEN 0 ELSE 1 END, ID_ITEM_SAIDA_PRODUTO, OBSERVACAO "});
  return l;
}

// Collects the body lines of an invoice: items with sliced descriptions first, then the
// observations. The callback takes no row; it must read the cells through nota.Dados, which stands
// on the current item when it is called.
std::vector<kit::TLinhaCorpo> ItensObservacoes(TNotaAvulsa& nota, const TItensObservacoes& c,
                                               const std::function<std::vector<TTextoLinha>()>& celulas) {
  std::unique_ptr<db::TQuery> itens =
      AbreConsulta(nota, ConsultaItensObservacoes(c), {{"sequencial_nota", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::vector<kit::TLinhaCorpo> linhas;
  const kit::TDocumento* d = &nota;
  // The text and column are moved or copied into the closure, since the row is gone by the time
  // the line is printed.
  auto observacao = [&](std::string texto, int salto) {
    kit::TLinhaCorpo l;
    l.Salto = salto;
    l.Imprime = [d, texto = std::move(texto), coluna = c.ColunaObservacao](int linha) {
      d->Imprime(linha, coluna, texto, prn::Comprimir17);
    };
    linhas.push_back(std::move(l));
  };
  // Must come before the loop, or the callback would read the invoice row in place of the item
  // row.
  nota.Dados = itens.get();
  for (; !itens->Eof(); itens->Next()) {
    if (itens->FieldByName("OBSERVACAO")->IsNull()) {
      TItem item;
      // The cells are taken here while the cursor is on the item; AcrescentaLinhas stores their
      // texts for printing later.
      item.Celulas = celulas();
      item.Valor = itens->FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat();
      item.Fatias = kit::Fatias(Descricao(itens->FieldByName("NOME_PRODUTO")->AsString()), c.LarguraDescricao,
                                c.FatiasDescricao);
      item.ColunaDescricao = c.ColunaDescricao;
      AcrescentaLinhas(nota, item, linhas);
      continue;
    }
    const std::string o = itens->FieldByName("OBSERVACAO")->AsString();
    // An observation fills at most two lines, of 55 and 100 characters. One of 120 characters
    // prints 55 and then 65; text beyond position 155 is not printed. The second line has a Salto
    // of 0 and so differs from the first.
    observacao(rtl::Copy(o, 1, 55), 1);
    if (rtl::Length(o) > 55) observacao(rtl::Copy(o, 56, 100), 0);
  }
  // Dados has to return to the main query before the local items query is destroyed, since Fecho
  // and the next header still use the document.
  nota.Dados = &nota.Nota;
  itens->Close();
  return linhas;
}

int ImprimeFatias(const kit::TDocumento& doc, const std::vector<std::string>& fatias, int linha, int coluna,
                  prn::TFormatos formatos) {
  for (const std::string& f : fatias) {
    if (f.empty()) continue;
    doc.Imprime(linha, coluna, f, formatos);
    ++linha;
  }
  return linha;
}

// ---- The run -------------------------------------------------------------------------

bool MarcaNotaAvulsa(db::TDatabase& banco, double sequencialNotaSaida, double empresa, double nota, bool gravaNumero,
                     const std::vector<std::pair<std::string, rtl::Variant>>& extras, bool soSituacao,
                     bool gravaSequencia) {
  // The number is stored if gravaNumero asks for it, and the layout's extra columns are written in
  // the same update as the status.
  kit::TParametros colunas;
  if (gravaNumero) colunas.emplace_back("nota_saida", nota);
  for (const auto& c : extras) colunas.push_back(c);
  // If the status was not marked, the receivable titles and the company's sequence are left as
  // they are.
  if (!kit::MarcaSituacao(banco, "quelm_mat.nota_saida", "sequencial_nota_saida", sequencialNotaSaida, colunas))
    return false;
  if (soSituacao) return true;
  // The receivable titles tied to the invoice are renumbered to match it. NumeroTitulo builds the
  // new number from the title's present one and the invoice number.
  for (const TLinhaConsulta& t :
       Consulta(banco,
                {"SELECT R.SEQUENCIAL_TITULO_RECEBER, T.NUMERO_TITULO ",
                 "  FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T ",
                 " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ",
                 "   AND R.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota_saida "},
                {{"sequencial_nota_saida", sequencialNotaSaida}}))
    kit::Executa(banco,
                 {"UPDATE QUELM_FIN.TITULO_RECEBER ", "   SET NUMERO_TITULO = :numero_titulo ",
                  " WHERE SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber "},
                 {{"numero_titulo", kit::NumeroTitulo(Campo(t, "NUMERO_TITULO").AsString(), nota)},
                  {"sequencial_titulo_receber", Campo(t, "SEQUENCIAL_TITULO_RECEBER")}});
  // Stored last, after the invoice and its titles have been updated.
  if (gravaSequencia) kit::GravaSequencia(banco, empresa, nota);
  return true;
}

// Runs one report from start to finish. Errors and cancellations before the printer is opened
// leave directly; from there on they pass through marcacoes.Falhou, which drops the report.
void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, const TLayout& layout) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // Checked before anything else, because the run manages its own unit of work on this connection.
  kit::VerificaSemTransacao(banco);
  // NumeraSempre turns numbering on whatever the setting says, but a layout that prints its own
  // numbers is never controlled.
  const bool controla = layout.Numeracao != TNumeracao::Propria && (layout.NumeraSempre || ControlaFormulario());
  if (controla) {
    const std::vector<double> sem = EmpresasSemSequencia(banco);
    // A missing sequence stops the run before a dialog opens or a number is drawn. The message
    // names the first company found, so a second one appears on the next attempt.
    if (!sem.empty()) {
      ui::MessageDlg(kit::SemSequencia(sem.front()), ui::TMsgDlgType::mtError, ui::mbOK);
      rtl::Abort();
    }
  }
  const bool portao = layout.Portao;
  // In this order a cancelled dialog ends the run before the main query has been created.
  if (portao && layout.PortaoAntes && !form.PrintDialog1->Execute()) return;
  // The main query belongs to the form; it is freed when the run ends.
  std::unique_ptr<db::TQuery> notas;
  // One routine serves both orders of dialog and query, so the parameters are bound before opening
  // in either case.
  auto abre = [&] {
    notas = Query(&form, banco, layout.Consulta);
    Liga(*notas, layout.Parametros);
    notas->Open();
    notas->First();
  };
  if (!layout.PortaoAntes) {
    abre();
    // Cancelling here leaves with the query open; the unique_ptr frees it on return.
    if (portao && !form.PrintDialog1->Execute()) return;
  }
  // The page settings are optional. One that is not given keeps the value the printer object
  // already has, and those given must be in place before rd.Abrir.
  if (layout.Linhas) rd.TamanhoQteLinhas = *layout.Linhas;
  if (layout.Colunas) rd.TamanhoQteColunas = *layout.Colunas;
  if (layout.Lpp) rd.TamanhoQteLPP = *layout.Lpp;
  if (layout.Fonte) rd.FonteTamanhoPadrao = *layout.Fonte;
  // A layout that always previews prints from its preview: only a preview
  // the host asked for is a preview that numbers and marks nothing.
  const bool previewDoHost = rd.OpcoesPreview.Preview;
  if (layout.LigaPreview) rd.OpcoesPreview.Preview = true;
  rd.Abrir();
  // Declared outside the try block, so that both the failure path and the final Fecha can reach
  // it.
  kit::TMarcacoes marcacoes(banco);
  try {
    // A cancelled setup raises an abort, which the catch below treats like any other failure of
    // the run.
    if (layout.Setup && !rd.Setup()) rtl::Abort();
    // With the dialog first, the query opens inside the try block, so an error in it also drops
    // the report that was opened.
    if (layout.PortaoAntes) abre();
    // Read after Setup so that a change made there counts. A layout that switches the preview on
    // itself goes by what the host had asked for.
    const bool preview = layout.LigaPreview ? previewDoHost : rd.OpcoesPreview.Preview;
    std::vector<double> numeros, empresas;
    // A first pass over the invoices gathers all their numbers for marcacoes, and the companies of
    // those not yet printed, before any page is drawn. A company occurs once for each such
    // invoice.
    for (notas->First(); !notas->Eof(); notas->Next()) {
      numeros.push_back(notas->FieldByName("NOTA_SAIDA")->AsFloat());
      if (!kit::MesmoCodigo(notas->FieldByName("SITUACAO")->AsString(), "I"))
        empresas.push_back(notas->FieldByName("CODIGO_EMPRESA")->AsFloat());
    }
    notas->First();
    marcacoes.Documentos("nota", "notas", numeros);
    // An invoice marked with its own number moves the company's last one.
    const bool propria = !controla && layout.GravaSequencia && !layout.MarcaSoSituacao &&
                         (layout.MarcaSemNumeracao || layout.Numeracao == TNumeracao::Propria);
    // Every company the report numbers for is locked first, in one order.
    if ((controla || propria) && !preview) marcacoes.Bloqueia(empresas);
    bool primeira = true;
    for (; !notas->Eof(); notas->Next()) {
      // The break comes before each invoice but the first, so the report does not end with a blank
      // page.
      if (!primeira) rd.NovaPagina();
      primeira = false;
      // A new object for each invoice keeps extras, page number and bodies from carrying over to
      // the next one.
      TNotaAvulsa nota(rd, layout.Variante, form, banco, *notas);
      const kit::TNumero numero = Numero(layout, nota, controla, preview, propria, marcacoes);
      // Number, Numerada and the customer's document are set before Prepara and the first header,
      // which may print them.
      nota.NumeroNota = numero.Nota;
      nota.Numerada = layout.Numeracao != TNumeracao::Propria && controla && !numero.Impressa;
      nota.DocumentoCliente = Documento(nota);
      if (layout.Prepara) layout.Prepara(nota);
      layout.Cabecalho(nota);
      kit::TPaginasCorpo paginas;
      // This header serves the continuation pages and updates Pagina first; the first page's
      // header was printed just above.
      paginas.Cabecalho = [&](int pagina) {
        nota.Pagina = pagina;
        layout.Cabecalho(nota);
      };
      // Called when the body goes on to another page, so that the layout can finish the page it
      // leaves.
      paginas.Continua = [&](int, int) {
        if (layout.Deixa) layout.Deixa(nota);
      };
      // A layout describes its body in one of three ways, tried in this order: it draws it whole,
      // gives several areas, or gives a list of items. Itens must be set when the other two are
      // not.
      if (layout.Corpo) {
        nota.Corpos = {layout.Corpo(nota)};
      } else if (layout.Areas) {
        nota.Corpos = kit::ImprimeCorpos(rd, layout.Areas(nota), paginas);
      } else {
        const std::vector<kit::TLinhaCorpo> linhas = layout.Itens(nota);
        nota.Corpos = {kit::ImprimeCorpo(rd, layout.Continuacao, linhas, paginas)};
      }
      // The closing starts from the line where the first body ended, even when there are several
      // areas. Corpos therefore needs at least one entry here.
      layout.Fecho(nota, nota.Corpos.front().Linha);
      // An invoice is marked when the run controls numbers, when it prints its own number, or when
      // the layout asks for marks without numbering.
      const bool marca = controla || layout.MarcaSemNumeracao || layout.Numeracao == TNumeracao::Propria;
      marcacoes.Leva(nota.Valor("SEQUENCIAL_NOTA_SAIDA"), nota.NumeroNota, numero.Impressa || !marca);
      if (marca && !numero.Impressa) {
        const double sequencial = nota.Valor("SEQUENCIAL_NOTA_SAIDA");
        const double empresa = nota.Valor("CODIGO_EMPRESA");
        // Plain copies are taken because the mark runs later, when the invoice object is gone and
        // the cursor has moved on. This name hides the outer numero, whose Impressa was tested
        // just before.
        const double numero = nota.NumeroNota;
        const bool grava = layout.GravaNumero;
        const bool soSituacao = layout.MarcaSoSituacao;
        const bool sequencia = layout.GravaSequencia;
        const rtl::TStoredReads guardado;  // what the mark stores as the database holds it
        const std::vector<std::pair<std::string, rtl::Variant>> colunas =
            layout.ColunasMarca ? layout.ColunasMarca(nota) : std::vector<std::pair<std::string, rtl::Variant>>{};
        // The mark is only queued here. The closure captures by value and receives the database
        // when it is run.
        marcacoes.Adiciona(
            [=](db::TDatabase& b) { MarcaNotaAvulsa(b, sequencial, empresa, numero, grava, colunas, soSituacao, sequencia);
        });
      }
    }
    // Frees the main query before the marks and the delivery are handled by marcacoes.
    notas.reset();
  } catch (...) {
    // The report of a run that failed is dropped: nothing of it is printed
    // and nothing numbered or marked. The run's own error is the one that goes on.
    marcacoes.Falhou(rd);
  }
  // The second argument is true when the layout, not the host, switched the preview on; such a run
  // still counts as a print.
  marcacoes.Fecha(rd, layout.LigaPreview && !previewDoHost);
}

}  // namespace standalone::quadro
