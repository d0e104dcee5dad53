#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena.h"

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/textos.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Ludovena_Familia.h"
#include "printing/standalone/U_Impressao_Nota_Avulsa_Quadro.h"

namespace standalone::ludovena {

namespace {

using quadro::TNotaAvulsa;
using V = TVariante;
using kit::Fora;
constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr auto JD = kit::TAlinhamento::JustificaDireita;

const char* const kMoeda = "###,###,##0.00";

const TNotaAvulsa& N(const kit::TDocumento& d) { return d.Como<TNotaAvulsa>(); }

// The rural property chosen in the host form, as the address columns of the
// main query give it: bound values, never part of the statement's text.
struct TPropriedade {
  bool Achada = false;
  std::vector<std::pair<std::string, rtl::Variant>> Valores;
  bool TemCnpj = false;
};

TPropriedade Propriedade(TF_Nota_Avulsa& form, db::TDatabase& banco) {
  TPropriedade p;
  const std::vector<quadro::TLinhaConsulta> r = quadro::Consulta(
      banco,
      {"select p.endereco, nvl(p.bairro,'.') bairro, NVL(p.inscricao_estadual,p.inscricao_produtor) "
       "inscricao_produtor, ",
       "nvl(p.cidade,'.') cidade, p.cep, nvl(p.uf,'.') uf, p.cnpj ", "from quelm_coop.propriedade_rural p",
       " where p.id_propriedade_rural  = :propriedade"},
      {{"propriedade", form.IdPropriedadeRural}});
  if (r.empty()) return p;
  p.Achada = true;
  for (const char* c : {"endereco", "bairro", "inscricao_produtor", "cidade", "cep", "uf", "cnpj"})
    p.Valores.emplace_back(std::string("propriedade_") + c, rtl::VarToStr(quadro::Campo(r[0], c)));
  p.TemCnpj = !rtl::VarToStr(quadro::Campo(r[0], "cnpj")).empty();
  return p;
}

std::vector<std::string> ConsultaPrincipal(V v, const TPropriedade& p) {
  const bool novo = v == V::LudovenaNovo;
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
  if (p.Achada) {
    l.insert(l.end(), {"       CAST(:propriedade_endereco AS VARCHAR(200)) ENDERECO_CLIENTE,",
                       "       CAST(:propriedade_bairro AS VARCHAR(200)) BAIRRO_CLIENTE,",
                       "       CAST(:propriedade_inscricao_produtor AS VARCHAR(100)) INSCRICAO_ESTADUAL_CLIENTE,",
                       "       CAST(:propriedade_cidade AS VARCHAR(200)) CIDADE_CLIENTE,",
                       "       CAST(:propriedade_cep AS VARCHAR(9)) CEP_CLIENTE,",
                       "       CAST(:propriedade_uf AS VARCHAR(2)) UF_CLIENTE,"});
  } else {
    l.insert(l.end(), {"       CLIENTE.ENDERECO||' '||CLIENTE.NUMERO ENDERECO_CLIENTE, ",
                       "       CLIENTE.BAIRRO BAIRRO_CLIENTE, ",
                       "       DECODE(CLIENTE.UF,'EX','',CLIENTE.INSCRICAO_ESTADUAL) INSCRICAO_ESTADUAL_CLIENTE, ",
                       "       CLIENTE.CIDADE CIDADE_CLIENTE, ", "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CEP) CEP_CLIENTE, ",
                       "       DECODE(CLIENTE.UF,'EX','',CLIENTE.UF) UF_CLIENTE, "});
  }
  l.push_back(p.TemCnpj ? "       DECODE(CLIENTE.UF,'EX','',CAST(:propriedade_cnpj AS VARCHAR(18))) CGC_CLIENTE, "
                        : "       DECODE(CLIENTE.UF,'EX','',CLIENTE.CGC) CGC_CLIENTE, ");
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
            "       QUELM_FIS.BASE_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS, ",
            "       QUELM_FIS.VALOR_ICMS(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS, "});
  const std::vector<std::string> substituicao = {
      "       QUELM_FIS.BASE_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) BASE_ICMS_SUBSTITUICAO, ",
      "       QUELM_FIS.VALOR_ICMS_SUBSTITUICAO(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) IMPOSTO_ICMS_SUBSTITUICAO, "};
  if (!novo) l.insert(l.end(), substituicao.begin(), substituicao.end());
  l.push_back("       QUELM_FIS.VALOR_IPI(NOTA_SAIDA.SEQUENCIAL_NOTA_SAIDA) VALOR_TOTAL_IPI, ");
  if (novo) l.insert(l.end(), substituicao.begin(), substituicao.end());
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

// ---- Header and client block ------------------------------------------------------

rtl::Variant Numero(const kit::TDocumento& d) { return kit::SeisDigitos(N(d).NumeroNota); }
rtl::Variant Cliente(const kit::TDocumento& d) {
  return N(d).Texto("CODIGO_CLIENTE") + "- " + N(d).Texto("RAZAO_SOCIAL_CLIENTE");
}
// The postal code as read on the first page, NNNNN-NNN on a continued one.
rtl::Variant Cep(const kit::TDocumento& d) {
  const std::string cep = N(d).Texto("CEP_CLIENTE");
  if (N(d).Pagina == 1) return cep;
  return rtl::Copy(cep, 1, 5) + "-" + rtl::Copy(cep, 6, 3);
}
rtl::Variant Titulo(const kit::TDocumento& d) {
  if (N(d).Pagina != 1) return rtl::Unassigned;
  const rtl::Variant t = N(d).Extra("TITULO");
  return t.IsNull() ? rtl::Unassigned : t;
}

const kit::TCelulas<V> kCabecalho[] = {
    //                                                          Ludovena     LudovenaNovo
    {kit::Calculado(Numero), {}, {{3, 130}, {3, 130}}},
    {kit::Fixo("X"), {}, {{3, 104}, {3, 104}}},
    {kit::Coluna("DESCRICAO_NATUREZA_OPERACAO"), kit::Fatia(1, 25), {{8, 24}, {8, 24}}},
    {kit::Coluna("CODIGO_NATUREZA_OPERACAO"), {}, {{8, 50}, {8, 50}}},
    {kit::Calculado(Cliente), {}, {{11, 24}, {11, 24}}},
    {kit::Coluna("CGC_CLIENTE"), {}, {{11, 101}, {11, 101}}},
    {kit::Coluna("DATA_EMISSAO"), {}, {{11, 126}, {11, 126}}},
    {kit::Coluna("ENDERECO_CLIENTE"), {}, {{13, 24}, {13, 24}}},
    {kit::Coluna("BAIRRO_CLIENTE"), {}, {{13, 81}, {13, 81}}},
    {kit::Calculado(Cep), {}, {{13, 109}, {13, 109}}},
    {kit::Coluna("DATA_SAIDA"), kit::Fatia(1, 10), {{13, 126}, {13, 126}}},
    {kit::Coluna("CIDADE_CLIENTE"), {}, {{15, 24}, {15, 24}}},
    {kit::Coluna("FONE_CLIENTE"), {}, {{15, 75}, {15, 75}}},
    {kit::Coluna("UF_CLIENTE"), {}, {{15, 92}, {15, 92}}},
    {kit::Coluna("INSCRICAO_ESTADUAL_CLIENTE"), {}, {{15, 102}, {15, 102}}},
    {kit::Coluna("DATA_SAIDA"), kit::Fatia(11, 30), {{15, 126}, {15, 126}}},
    {kit::Calculado(Titulo), {}, {{16, 45}, {16, 45}}},
};

// The earliest receivable title, as the first page shows it under the client.
void PreparaTitulo(TNotaAvulsa& n) {
  const std::vector<quadro::TLinhaConsulta> t = quadro::Consulta(
      n.Banco,
      {" SELECT  T.SEQUENCIAL_TITULO_RECEBER,  T.NUMERO_TITULO,   T.DATA_VENCIMENTO,  T.VALOR,   "
       "R.SEQUENCIAL_NOTA_SAIDA",
       "   FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_FIN.TITULO_RECEBER T ",
       "  WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER ",
       "    AND R.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA ", " ORDER BY T.DATA_VENCIMENTO  "},
      {{"SEQUENCIAL_NOTA_SAIDA", n.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  if (t.empty()) {
    n.Extras.emplace_back("TITULO", rtl::Null);
    return;
  }
  const std::string numero = rtl::VarToStr(quadro::Campo(t[0], "NUMERO_TITULO"));
  const std::size_t traco = numero.find('-');
  const std::string parte = traco == std::string::npos ? numero : numero.substr(traco + 1);
  const rtl::Variant vencimento = quadro::Campo(t[0], "DATA_VENCIMENTO");
  n.Extras.emplace_back("TITULO", "Titulo : " + rtl::FloatToStr(n.NumeroNota) + "-" + parte + "  VENC : " +
                                      rtl::VarToStr(vencimento) + " Valor : " +
                                      rtl::FloatToStr(rtl::VarToFloatDef(quadro::Campo(t[0], "VALOR"), 0)));
}

// ---- Items ------------------------------------------------------------------------

// A rate as a whole number and "%", right-justified; a null rate is the
// percent sign alone.
rtl::Variant Taxa(const kit::TDocumento& d, const char* coluna, int largura) {
  const db::TField* f = d.Dados->FieldByName(coluna);
  const std::string t = f->IsNull() ? rtl::FormatFloat("###%", 0) : rtl::FormatFloat("0%", f->AsFloat());
  return JustificaDireita(t, largura);
}
rtl::Variant Icms5(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_ICMS", 5); }
rtl::Variant Icms3(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_ICMS", 3); }
rtl::Variant Ipi3(const kit::TDocumento& d) { return Taxa(d, "ALIQUOTA_IPI", 3); }

const kit::TCelulas<V> kItem[] = {
    //                                                                            Ludovena   LudovenaNovo
    {kit::Coluna("CODIGO_PRODUTO"), kit::Alinhado(JD, 7), {{0, 24}, {0, 24}}},
    {kit::Coluna("CODIGO_SITUACAO_TRIBUTARIA"), {}, {{0, 89}, {0, 80}}},
    {kit::Coluna("CODIGO_UNIDADE_MEDIDA"), {}, {{0, 93}, {0, 88}}},
    {kit::Coluna("QUANTIDADE"), kit::Numero(",0.00", 10, JD), {{0, 95}, {0, 88}}},
    {kit::Coluna("VALOR_UNITARIO"), kit::Numero("#,##0.00####", 12, JD), {{0, 105}, {0, 96}}},
    {kit::Coluna("VALOR_TOTAL_PRODUTO"), kit::Numero(kMoeda, 11, JD), {{0, 120}, {0, 111}}},
    {kit::Calculado(Icms5), {}, {{0, 133}, Fora}},
    {kit::Calculado(Icms3), {}, {Fora, {0, 123}}},
    {kit::Calculado(Ipi3), {}, {Fora, {0, 127}}},
    {kit::Coluna("VALOR_IPI"), kit::Numero("###,##0.00", 9, JD), {Fora, {0, 129}}},
};

std::vector<std::string> ConsultaItens(V v) {
  const bool novo = v == V::LudovenaNovo;
  std::vector<std::string> l = {
      " SELECT * FROM ( ",
      " SELECT NULL OBSERVACAO, I.SEQUENCIAL_ITEM_NOTA_SERVICO ID_ITEM_SAIDA_PRODUTO, ",
      "        I.CODIGO_SITUACAO_TRIBUTARIA, I.CODIGO_UNIDADE_MEDIDA, I.QUANTIDADE, I.VALOR_UNITARIO, ",
      std::string("        I.DESCRICAO NOME_PRODUTO, I.ICMS ALIQUOTA_ICMS, ") +
          (novo ? "I.IPI ALIQUOTA_IPI, I.IPI_VALOR VALOR_IPI, " : "") +
          "I.VALOR_TOTAL VALOR_TOTAL_PRODUTO, ",
      "        I.CODIGO_PRODUTO ",
      "   FROM QUELM_MAT.ITEM_NOTA_SERVICO I ",
      "  WHERE I.SEQUENCIAL_NOTA_SAIDA = :sequencial_nota ",
      " UNION ALL ",
      // The distinct observations are read apart, so that the other columns
      // take the types of the item part.
      "SELECT V.OBSERVACAO, 0 ID_ITEM_SAIDA_PRODUTO, ",
      "        NULL CODIGO_SITUACAO_TRIBUTARIA, NULL CODIGO_UNIDADE_MEDIDA, 0 QUANTIDADE, 0 VALOR_UNITARIO, ",
      std::string("        NULL NOME_PRODUTO, 0 ALIQUOTA_ICMS, ") + (novo ? "0 ALIQUOTA_IPI, 0 VALOR_IPI, " : "") +
          "0 VALOR_TOTAL_PRODUTO, ",
      "        NULL CODIGO_PRODUTO ",
      "   FROM (SELECT DISTINCT(ITEM_GRUPO_ICMS.OBSERVACAO) OBSERVACAO "};
  for (const std::string& f : quadro::FonteObservacoesIcms("ITEM_GRUPO_ICMS.DESTINO || NULL            "))
    l.push_back(f);
  l.push_back("        ) V ");
  // The items in their order, then the observations.
  l.insert(l.end(), {" ) ITENS ", " ORDER BY CASE WHEN OBSERVACAO IS NULL THEN 0 ELSE 1 END, ID_ITEM_SAIDA_PRODUTO, "
                                  "OBSERVACAO "});
  return l;
}

void Linha(TNotaAvulsa& nota, std::vector<kit::TLinhaCorpo>& linhas, std::string texto, prn::TFormatos formatos,
           int salto = 0) {
  const kit::TDocumento* d = &nota;
  kit::TLinhaCorpo l;
  l.Salto = salto;
  l.Imprime = [d, texto = std::move(texto), formatos](int linha) { d->Imprime(linha, 24, texto, formatos); };
  linhas.push_back(std::move(l));
}

std::vector<kit::TLinhaCorpo> Itens(TNotaAvulsa& nota) {
  const V v = static_cast<V>(nota.Variante);
  std::unique_ptr<db::TQuery> itens =
      quadro::AbreConsulta(nota, ConsultaItens(v), {{"sequencial_nota", nota.Valor("SEQUENCIAL_NOTA_SAIDA")}});
  std::vector<kit::TLinhaCorpo> linhas;
  nota.Dados = itens.get();
  for (; !itens->Eof(); itens->Next()) {
    if (itens->FieldByName("OBSERVACAO")->IsNull()) {
      quadro::TItem item;
      item.Celulas = quadro::Textos(nota, kItem);
      item.Valor = itens->FieldByName("VALOR_TOTAL_PRODUTO")->AsFloat();
      item.Fatias = kit::Fatias(quadro::Descricao(itens->FieldByName("NOME_PRODUTO")->AsString()), 40, 5);
      item.ColunaDescricao = 33;
      quadro::AcrescentaLinhas(nota, item, linhas);
      continue;
    }
    // An ICMS-group observation: a blank row, then one line of 55 or two
    // (55 and up to 100 more).
    const std::string o = itens->FieldByName("OBSERVACAO")->AsString();
    if (o.size() > 55) {
      Linha(nota, linhas, rtl::Copy(o, 1, 55), C17, 1);
      Linha(nota, linhas, rtl::Copy(o, 56, 100), C17);
    } else {
      Linha(nota, linhas, o, C17, 1);
    }
  }
  nota.Dados = &nota.Nota;
  itens->Close();
  return linhas;
}

// ---- Fills, totals, carrier and stub ----------------------------------------------

std::string PostoFiscal() {
  const std::string codigo = rtl::VarToStr(PegaConfig("codigo_posto_fiscal"));
  return codigo.empty() ? std::string() : "CODIGO DO POSTO FISCAL: " + codigo;
}

kit::TContinuacao Continuacao() {
  kit::TContinuacao c;
  c.ATransportar = {"A TRANSPORTAR....    ", 32, "##,###,##0.00"};
  c.DeTransporte = {"DE TRANSPORTE .....  ", 32, "###,###,##0.00"};
  c.Condicao = kit::TCondicaoTransporte::TotalNaoZero;
  c.QuebraCheia = kit::TQuebraCheia::AposUltima;
  c.PrimeiraLinha = 19, c.Linhas = 14, c.PrimeiraLinhaSeguinte = 18, c.LinhasSeguinte = 14;
  c.AfastamentoTransportar = 1;
  for (int col : {24, 52, 72, 94, 115}) c.Preenchimentos.push_back({41, col, "******"});
  for (int col : {24, 52, 94, 115}) c.Preenchimentos.push_back({43, col, "******"});
  c.Preenchimentos.insert(c.Preenchimentos.end(), {{46, 24, std::string(16, '*')},
                                                   {46, 95, "***"},
                                                   {46, 114, std::string(8, '*')},
                                                   {48, 24, std::string(16, '*')},
                                                   {48, 81, std::string(7, '*')},
                                                   {48, 114, std::string(9, '*')},
                                                   {50, 30, "***"},
                                                   {50, 46, std::string(5, '*')},
                                                   {50, 64, "DIVERSAS"}});
  for (int col : {83, 102, 119}) c.Preenchimentos.push_back({50, col, std::string(7, '*')});
  return c;
}

rtl::Variant Posto(const kit::TDocumento&) {
  const std::string t = PostoFiscal();
  return t.empty() ? rtl::Unassigned : rtl::Variant(t);
}

// Printed on every page: the fiscal post and the stub's number.
const kit::TCelulas<V> kRodape[] = {
    {kit::Calculado(Posto), {}, {{53, 78}, {53, 78}}},
    {kit::Calculado(Numero), {}, {{64, 124}, {64, 124}}},
};

const kit::TCelulas<V> kTotais[] = {
    {kit::Coluna("BASE_ICMS"), kit::Numero(kMoeda, 15, JD), {{41, 24}, {41, 24}}},
    {kit::Coluna("IMPOSTO_ICMS"), kit::Numero(kMoeda, 15, JD), {{41, 41}, {41, 41}}},
    {kit::Coluna("BASE_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda, 15, JD), {{41, 72}, {41, 72}}},
    {kit::Coluna("IMPOSTO_ICMS_SUBSTITUICAO"), kit::Numero(kMoeda, 15, JD), {{41, 102}, {41, 102}}},
    {kit::Coluna("TOTAL_PRODUTOS"), kit::Numero(kMoeda, 21, JD), {{41, 105}, {41, 105}}},
    {kit::Coluna("FRETE"), kit::Numero(kMoeda, 15, JD), {{43, 24}, {43, 24}}},
    {kit::Fixo("0,00"), {}, {{43, 52}, {43, 52}}},
    {kit::Coluna("VALOR_IPI"), kit::Numero(kMoeda, 12, JD), {{43, 94}, {43, 94}}},
    {kit::Coluna("VALOR_TOTAL"), kit::Numero(kMoeda, 21, JD), {{43, 105}, {43, 105}}},
    {kit::Coluna("RAZAO_SOCIAL_TRANSPORTADORA"), {}, {{46, 24}, {46, 24}}},
    {kit::Coluna("TIPO_FRETE"), {}, {{46, 91}, {46, 91}}},
    {kit::Coluna("PLACA_VEICULO"), {}, {{46, 95}, {46, 95}}},
    {kit::Coluna("UF_TRANSPORTADORA"), {}, {{46, 109}, {46, 109}}},
    {kit::Coluna("CGC_TRANSPORTADORA"), {}, {{46, 114}, {46, 114}}},
    {kit::Coluna("ENDERECO_TRANSPORTADORA"), {}, {{48, 24}, {48, 24}}},
    {kit::Coluna("CIDADE_TRANSPORTADORA"), {}, {{48, 81}, {48, 81}}},
    {kit::Coluna("INSCRICAO_ESTADUAL_TRANSP"), {}, {{48, 114}, {48, 114}}},
    {kit::Coluna("QUANTIDADE_VOLUMES"), {}, {{50, 30}, {50, 30}}},
    {kit::Coluna("ESPECIE_VOLUMES"), {}, {{50, 46}, {50, 46}}},
    {kit::Fixo("DIVERSAS"), {}, {{50, 64}, {50, 64}}},
    {kit::Coluna("PESO_BRUTO"), kit::Numero("#,##0.000", 9, JD), {{50, 102}, {50, 102}}},
    {kit::Coluna("PESO_LIQUIDO"), kit::Numero("#,##0.000", 9, JD), {{50, 119}, {50, 119}}},
};

void Fecho(TNotaAvulsa& n, int /*linhaAposItens*/) {
  const std::vector<std::string> corpo = kit::Fatias(JuntaLinhas(n.Texto("OBSERVACOES_CORPO")), 80, 4);
  for (std::size_t i = 0; i < corpo.size(); ++i) n.Imprime(35 + static_cast<int>(i), 33, corpo[i]);
  kit::ImprimeCelulas(n, kTotais);
  kit::ImprimeCelulas(n, kRodape);
}

}  // namespace

void Imprime(TF_Nota_Avulsa& form, prn::TRDprint& rd, TVariante v) {
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  const TPropriedade propriedade = Propriedade(form, banco);
  quadro::TLayout layout;
  layout.Variante = kit::Variante(v);
  layout.Linhas = 68;
  layout.Colunas = 137;
  layout.Lpp = prn::TTamanhoQteLPP::Oito;
  layout.Fonte = prn::S17cpp;
  layout.Portao = false;
  layout.Consulta = ConsultaPrincipal(v, propriedade);
  for (const auto& [nome, valor] : propriedade.Valores)
    if (nome != "propriedade_cnpj" || propriedade.TemCnpj) layout.Parametros.emplace_back(nome, valor);
  layout.Numeracao = quadro::TNumeracao::SequenciaSeisDigitos;
  layout.GravaNumero = true;
  layout.MarcaSemNumeracao = false;
  layout.ColunasMarca = [](const TNotaAvulsa& n) {
    return std::vector<std::pair<std::string, rtl::Variant>>{{"uf", n.Texto("UF_CLIENTE")}};
  };
  layout.Prepara = PreparaTitulo;
  layout.Cabecalho = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, kCabecalho); };
  layout.Itens = Itens;
  layout.Continuacao = Continuacao();
  layout.Deixa = [](TNotaAvulsa& n) { kit::ImprimeCelulas(n, kRodape); };
  layout.Fecho = Fecho;
  quadro::Imprime(form, rd, layout);
}

}  // namespace standalone::ludovena

void impressao_nota_avulsa_ludovena(TF_Nota_Avulsa* Form, prn::TRDprint* RDprint) {
  standalone::ludovena::Imprime(*Form, *RDprint, standalone::ludovena::TVariante::Ludovena);
}
