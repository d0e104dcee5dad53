#include "tests/host/notas_fixture.h"

#include <cmath>
#include <cstdio>

#include "platform/db/session.h"

namespace notas_teste {

namespace {

using Colunas = std::vector<std::pair<std::string, std::string>>;

const char* const kEmissao = "TO_DATE('05/03/2024', 'DD/MM/YYYY')";

std::string Data(int diasDepois) { return std::string(kEmissao) + " + " + std::to_string(diasDepois); }

// Inserts a row only when the condition finds none.
std::string SeNaoHa(const std::string& tabela, const Colunas& c, const std::string& condicao) {
  std::string nomes, valores;
  for (const auto& [n, v] : c) {
    nomes += (nomes.empty() ? "" : ", ") + n;
    valores += (valores.empty() ? "" : ", ") + v;
  }
  return "INSERT INTO " + tabela + " (" + nomes + ") SELECT " + valores + " FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM " +
         tabela + " WHERE " + condicao + ")";
}

double Arredonda(double v) { return std::round(v * 100.0) / 100.0; }

}  // namespace

std::string Literal(const std::string& texto) {
  std::string s = "'";
  for (char c : texto) s += c == '\'' ? std::string("''") : std::string(1, c);
  return s + "'";
}

std::string Numero(double valor) {
  char b[64];
  std::snprintf(b, sizeof b, "%.10g", valor);
  return b;
}

std::string TConstrutorNotas::Texto(int n) {
  std::string s;
  for (int i = 1; static_cast<int>(s.size()) < n; ++i) {
    char b[32];
    std::snprintf(b, sizeof b, "OBSERVACAO %04d ", i);
    s += b;
  }
  s.resize(static_cast<size_t>(n > 0 ? n : 0));
  return s;
}

TConstrutorNotas::TConstrutorNotas(double base, double ultimoNumero)
    : base_(base), proxima_(base + 100), ultimoNumero_(ultimoNumero) {}

void TConstrutorNotas::Insere(const std::string& tabela, const Colunas& c) {
  std::string nomes, valores;
  for (const auto& [n, v] : c) {
    nomes += (nomes.empty() ? "" : ", ") + n;
    valores += (valores.empty() ? "" : ", ") + v;
  }
  comandos_.push_back("INSERT INTO " + tabela + " (" + nomes + ") VALUES (" + valores + ")");
}

// The rows every document stands on: configuration, companies and their
// sequences and parameters, states, natures, charge and title kinds, banks,
// the order category and payment term, the ICMS group with its rules, the
// tax classification, a representative, a carrier and twenty products.
void TConstrutorNotas::Base() {
  if (temBase_) return;
  temBase_ = true;
  const double b = base_;
  comandos_.push_back(SeNaoHa("QUELM.CONFIG_QUELM", {{"CALCULO_FATURAMENTO", "'METODO_A'"},
                                                     {"IMPRESSAO_VENCIMENTO_FAT", "'V'"},
                                                     {"CONTROLA_FORMULARIO", "0"},
                                                     {"CODIGO_COOPERATIVA", "0"}},
                              "1 = 1"));
  for (int e = 1; e <= 9; ++e) {
    const std::string n = std::to_string(e);
    comandos_.push_back(SeNaoHa("QUELM_FIS.EMPRESA",
                                {{"CODIGO_EMPRESA", n},
                                 {"RAZAO_SOCIAL", Literal("EMPRESA " + n + " ALIMENTOS LTDA")},
                                 {"CGC", Literal("10.000.00" + n + "/0001-00")},
                                 {"CIDADE", "'BAURU'"},
                                 {"UF", "'SP'"}},
                                "CODIGO_EMPRESA = " + n));
    comandos_.push_back(SeNaoHa("QUELM_MAT.NOTA_SAIDA_SEQUENCIA",
                                {{"CODIGO_EMPRESA", n}, {"SEQUENCIA_NOTA", Numero(ultimoNumero_)}},
                                "CODIGO_EMPRESA = " + n));
    comandos_.push_back(SeNaoHa("QUELM_VEN.PARAMETROS",
                                {{"CODIGO_EMPRESA", n},
                                 {"SERIE", "'1'"},
                                 {"IMPRIME_FRETE_NOTA", "1"},
                                 {"PERCENTUAL_BASE", "100"},
                                 {"IMPRIME_TIPO_NOTA", "0"},
                                 {"IMPRIME_IPI_NOTA", "0"}},
                                "CODIGO_EMPRESA = " + n));
  }
  const std::pair<const char*, int> estados[] = {{"SP", 1}, {"MG", 2}, {"RJ", 2}, {"EX", 9}};
  for (const auto& [uf, regiao] : estados)
    comandos_.push_back(SeNaoHa("QUELM_MAT.ESTADO",
                                {{"UF", Literal(uf)}, {"NOME", Literal(uf)}, {"CODIGO_REGIAO_UF", std::to_string(regiao)}},
                                std::string("UF = '") + uf + "'"));
  comandos_.push_back(SeNaoHa("QUELM_MAT.NATUREZA_OPERACAO",
                              {{"CODIGO_NATUREZA_OPERACAO", "'5101'"}, {"NOME", "'VENDA DE PRODUCAO DO ESTABELECIMENTO'"}},
                              "CODIGO_NATUREZA_OPERACAO = '5101'"));
  comandos_.push_back(SeNaoHa("QUELM_MAT.NATUREZA_OPERACAO",
                              {{"CODIGO_NATUREZA_OPERACAO", "'1202'"}, {"NOME", "'DEVOLUCAO DE VENDA'"}},
                              "CODIGO_NATUREZA_OPERACAO = '1202'"));
  comandos_.push_back(
      SeNaoHa("QUELM_FIN.BANCO", {{"CODIGO_BANCO", "237"}, {"NOME", "'BANCO BRADESCO S.A.'"}}, "CODIGO_BANCO = 237"));
  Insere("QUELM_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", Numero(b + 1)},
                                        {"DESCRICAO", "'CARTEIRA'"},
                                        {"TIPO", "'CA'"},
                                        {"IMPRESSAO_VENCIMENTO_FAT", "'V'"}});
  Insere("QUELM_FIN.ESPECIE_COBRANCA", {{"ID_ESPECIE_COBRANCA", Numero(b + 2)},
                                        {"DESCRICAO", "'COBRANCA BANCARIA'"},
                                        {"TIPO", "'CO'"},
                                        {"CODIGO_BANCO", "237"},
                                        {"PERCENTUAL_MORA", "3"},
                                        {"VALOR_MINIMO_BOLETO", "10"},
                                        {"TAXA_ADICIONAL", "2.5"}});
  Insere("QUELM_FIN.ESPECIE_TITULO",
         {{"SEQUENCIAL_ESPECIE_TITULO", Numero(b + 3)}, {"DESCRICAO", "'DUPLICATA MERCANTIL'"}, {"SIGLA", "'DM'"}});
  Insere("QUELM_VEN.CATEGORIA_PEDIDO", {{"SEQUENCIAL_CATEGORIA_PEDIDO", Numero(b + 4)},
                                        {"DESCRICAO", "'VENDA MERCADO INTERNO'"},
                                        {"SERIE", "'1'"},
                                        {"ESPECIE", "'NF'"},
                                        {"VALIDA_SUFRAMA", "0"},
                                        {"ATIVA", "1"}});
  Insere("QUELM_VEN.CONDICAO_PAGAMENTO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", Numero(b + 5)},
                                          {"CODIGO_CONDICAO_PAGAMENTO", Numero(b + 5)},
                                          {"DESCRICAO", "'28/56 DIAS'"}});
  for (int p = 1; p <= 2; ++p)
    Insere("QUELM_VEN.PARCELA_CONDICAO", {{"SEQUENCIAL_CONDICAO_PAGAMENTO", Numero(b + 5)},
                                          {"NUMERO_PARCELA", std::to_string(p)},
                                          {"QUANTIDADE_DIAS", std::to_string(28 * p)},
                                          {"PERCENTUAL", "50"}});
  Insere("QUELM_VEN.GRUPO_ICMS", {{"SEQUENCIAL_GRUPO_ICMS", Numero(b + 6)}, {"DESCRICAO", "'CARNES BOVINAS'"}});
  const std::pair<int, const char*> regras[] = {{1, "12"}, {2, "7"}, {9, "0"}};
  for (const auto& [regiao, aliquota] : regras)
    Insere("QUELM_VEN.ITEM_GRUPO_ICMS",
           {{"SEQUENCIAL_GRUPO_ICMS", Numero(b + 6)},
            {"SEQUENCIAL_CATEGORIA_PEDIDO", Numero(b + 4)},
            {"DESTINO", std::to_string(regiao)},
            {"CODIGO_SITUACAO_TRIBUTARIA", regiao == 9 ? "'041'" : "'000'"},
            {"ALIQUOTA", aliquota},
            {"REDUCAO", "0"},
            {"OBSERVACAO", regiao == 9 ? "'EXPORTACAO: NAO INCIDENCIA DO ICMS'"
                                       : Literal(std::string("ICMS ") + aliquota + "% CONFORME RICMS")}});
  Insere("QUELM_FIS.CLASSIFICACAO_FISCAL",
         {{"ID_CLASSIFICACAO_FISCAL", Numero(b + 7)}, {"CODIGO_CLASSIFICACAO", "'A'"}, {"CODIGO_NCM", "'02023000'"}});
  Insere("QUELM_FIN.REPRESENTANTE", {{"CODIGO_REPRESENTANTE", Numero(b + 8)},
                                     {"RAZAO_SOCIAL", "'REPRESENTACOES PAULISTAS LTDA'"},
                                     {"TIPO_COMISSAO", "1"}});
  Insere("QUELM_VEN.TRANSPORTADORA", {{"SEQUENCIAL_TRANSPORTADORA", Numero(b + 9)},
                                      {"RAZAO_SOCIAL", "'TRANSPORTES RODOFRIO LTDA'"},
                                      {"ENDERECO", "'RODOVIA SP-300'"},
                                      {"NUMERO", "'KM 12'"},
                                      {"BAIRRO", "'DISTRITO INDUSTRIAL'"},
                                      {"CIDADE", "'BAURU'"},
                                      {"CEP", "'17034-000'"},
                                      {"UF", "'SP'"},
                                      {"CGC", "'04.221.873/0001-50'"},
                                      {"INSCRICAO_ESTADUAL", "'209.118.447.110'"},
                                      {"PLACA_VEICULO", "'BRA2E19'"}});
  for (int i = 0; i < 20; ++i) {
    const double seq = b + 10 + i;
    Insere("QUELM_VEN.PRODUTO", {{"SEQUENCIAL_PRODUTO", Numero(seq)},
                                 {"CODIGO_PRODUTO", Numero(seq)},
                                 {"COMESTIVEL", "1"},
                                 {"DESCRICAO", Literal("CORTE BOVINO " + std::to_string(i + 1))},
                                 {"DESCRICAO_FATURAMENTO", Literal("CORTE BOVINO CONGELADO " + std::to_string(i + 1))},
                                 {"DESCRICAO_EXPORTACAO", Literal("FROZEN BEEF CUT " + std::to_string(i + 1))},
                                 {"CODIGO_UNIDADE_MEDIDA", "'KG'"},
                                 {"CODIGO_UNIDADE_PESO", "'KG'"},
                                 {"SEQUENCIAL_GRUPO_ICMS", Numero(b + 6)},
                                 {"ID_CLASSIFICACAO_FISCAL", Numero(b + 7)},
                                 {"CLASSIFICACAO_FISCAL", "'0202.30.00'"},
                                 {"EMBALAGEM", "'CAIXA'"},
                                 {"ALIQUOTA_IPI", "0"}});
  }
}

double TConstrutorNotas::Cliente(TCliente tipo) {
  Base();
  const double id = Chave();
  const std::string n = Numero(id);
  std::string documento, pessoa, uf = "SP", cidade = "CAMPINAS", cep = "13010-000", ie = "244.112.380.118";
  switch (tipo) {
    case TCliente::Juridica: documento = "12.345.678/0001-95"; pessoa = "J"; break;
    case TCliente::Fisica: documento = "123.456.789-09"; pessoa = "F"; ie = "ISENTO"; break;
    case TCliente::Exterior:
      documento = "RUT 214567890012";
      pessoa = "E";
      uf = "EX";
      cidade = "MONTEVIDEO";
      cep = "";
      ie = "";
      break;
  }
  const std::string nome = tipo == TCliente::Exterior ? "FRIGORIFICO DEL PLATA S.A."
                           : tipo == TCliente::Fisica ? "JOSE CARLOS DA SILVA"
                                                      : "SUPERMERCADOS BOA COLHEITA LTDA";
  Insere("QUELM_VEN.ENTIDADE", {{"ID_ENTIDADE", n},
                                {"CODIGO_ENTIDADE", n},
                                {"NOME", Literal(nome)},
                                {"CPF_CNPJ", Literal(documento)},
                                {"TIPO_ENTIDADE", Literal(pessoa)},
                                {"ENDERECO", "'AVENIDA JOHN BOYD DUNLOP'"},
                                {"NUMERO", "'3900'"},
                                {"BAIRRO", "'JARDIM IPAUSSURAMA'"},
                                {"CIDADE", Literal(cidade)},
                                {"CEP", Literal(cep)},
                                {"UF", Literal(uf)},
                                {"FONE", "'(19) 3226-4400'"},
                                {"RG_INSCRICAO", Literal(ie)}});
  Insere("QUELM_FIN.CLIENTE", {{"CODIGO_CLIENTE", n},
                               {"ID_ENTIDADE", n},
                               {"RAZAO_SOCIAL", Literal(nome)},
                               {"CGC", Literal(documento)},
                               {"TIPO_PESSOA", Literal(pessoa)},
                               {"INSCRICAO_ESTADUAL", Literal(ie)},
                               {"ENDERECO", "'AVENIDA JOHN BOYD DUNLOP'"},
                               {"NUMERO", "'3900'"},
                               {"BAIRRO", "'JARDIM IPAUSSURAMA'"},
                               {"CIDADE", Literal(cidade)},
                               {"CEP", Literal(cep)},
                               {"UF", Literal(uf)},
                               {"FONE", "'(19) 3226-4400'"},
                               {"SEQUENCIAL_SITUACAO_CLIENTE", "1"},
                               {"TIPO_TROCA", "'N'"},
                               {"ID_ESPECIE_COBRANCA", Numero(base_ + 1)}});
  return id;
}

double TConstrutorNotas::Propriedade(const std::string& endereco, const std::string& cidade) {
  const double id = Chave();
  Insere("QUELM_COOP.PROPRIEDADE_RURAL", {{"ID_PROPRIEDADE_RURAL", Numero(id)},
                                          {"NOME", "'FAZENDA SANTA RITA'"},
                                          {"ENDERECO", Literal(endereco)},
                                          {"NUMERO", "'S/N'"},
                                          {"CIDADE", Literal(cidade)},
                                          {"CEP", "'16400-000'"},
                                          {"UF", "'SP'"},
                                          {"INSCRICAO_PRODUTOR", "'123.456.789'"}});
  return id;
}

TChavesNota TConstrutorNotas::Nota(const TNota& nota) {
  Base();
  TChavesNota k;
  k.Cliente = Cliente(nota.Cliente);
  k.Sequencial = Chave();
  k.Numero = nota.Numero > 0 ? nota.Numero : k.Sequencial - base_;
  const bool faturada = nota.Origem == TOrigem::Faturada;
  const std::string empresa = std::to_string(nota.Empresa);
  const std::string seq = Numero(k.Sequencial);
  if (faturada) {
    k.Romaneio = nota.Romaneio;
    if (k.Romaneio <= 0) {
      k.Romaneio = Chave();
      Insere("QUELM_VEN.ROMANEIO", {{"SEQUENCIAL_ROMANEIO", Numero(k.Romaneio)},
                                    {"PLACA_VEICULO", "'BRA2E19'"},
                                    {"NUMERO_LACRE", "'445566'"},
                                    {"DISTRIBUIR", "'N'"}});
    }
    k.Pedido = Chave();
    Insere("QUELM_VEN.PEDIDO", {{"SEQUENCIAL_PEDIDO", Numero(k.Pedido)},
                                {"NUMERO_PEDIDO", Numero(k.Pedido - base_)},
                                {"CODIGO_EMPRESA", empresa},
                                {"CODIGO_CLIENTE", Numero(k.Cliente)},
                                {"CODIGO_REPRESENTANTE", Numero(base_ + 8)},
                                {"SEQUENCIAL_CATEGORIA_PEDIDO", Numero(base_ + 4)},
                                {"SEQUENCIAL_CONDICAO_PAGAMENTO", Numero(base_ + 5)},
                                {"SEQUENCIAL_ROMANEIO", Numero(k.Romaneio)},
                                {"ID_ESPECIE_COBRANCA", Numero(base_ + 1)},
                                {"DATA_PEDIDO", Data(-2)},
                                {"ORDEM_CARREGAMENTO", "1"}});
  }
  // Items: quantity i + 1, weight 10.5 (i + 1), unit value 12.34 + i.
  double total = 0.0, peso = 0.0;
  for (int i = 0; i < nota.Itens; ++i) {
    const double q = i + 1, p = 10.5 * (i + 1), vu = 12.34 + i, t = Arredonda(p * vu);
    total += t;
    peso += p;
    const std::string produto = Numero(base_ + 10 + i % 20);
    if (faturada) {
      Insere("QUELM_VEN.ITEM_SAIDA_PRODUTO", {{"SEQUENCIAL_NOTA_SAIDA", seq},
                                              {"SEQUENCIAL_PRODUTO", produto},
                                              {"QUANTIDADE", Numero(q)},
                                              {"PESO", Numero(p)},
                                              {"VALOR_UNITARIO", Numero(vu)},
                                              {"DESCONTO", "0"},
                                              {"CODIGO_UNIDADE_MEDIDA", "'KG'"},
                                              {"ALIQUOTA_IPI", "0"},
                                              {"VALOR_IPI", "0"}});
    } else {
      Insere("QUELM_MAT.ITEM_NOTA_SERVICO", {{"SEQUENCIAL_NOTA_SAIDA", seq},
                                             {"CODIGO_PRODUTO", produto},
                                             {"DESCRICAO", Literal("CORTE BOVINO CONGELADO " + std::to_string(i % 20 + 1))},
                                             {"UNIDADE", "'KG'"},
                                             {"CODIGO_UNIDADE_MEDIDA", "'KG'"},
                                             {"QUANTIDADE", Numero(q)},
                                             {"PESO", Numero(p)},
                                             {"VALOR_UNITARIO", Numero(vu)},
                                             {"VALOR_TOTAL", Numero(t)},
                                             {"CODIGO_SITUACAO_TRIBUTARIA", "'000'"}});
    }
  }
  total = Arredonda(total);
  Colunas n = {{"SEQUENCIAL_NOTA_SAIDA", seq},
               {"NOTA_SAIDA", Numero(k.Numero)},
               {"NUMERO", Numero(k.Numero)},
               {"ORIGEM", faturada ? "'F'" : "'M'"},
               {"CODIGO_EMPRESA", empresa},
               {"CODIGO_CLIENTE", Numero(k.Cliente)},
               {"SEQUENCIAL_CATEGORIA_PEDIDO", Numero(base_ + 4)},
               {"SITUACAO", Literal(nota.Situacao)},
               {"SERIE", "'1'"},
               {"ESPECIE", "'NF'"},
               {"DATA_EMISSAO", kEmissao},
               {"DATA_SAIDA", kEmissao},
               {"TOTAL_PRODUTOS", Numero(total)},
               {"VALOR_TOTAL", Numero(total)},
               {"FRETE", "0"},
               {"DESPESAS_ACESSORIAS", "0"},
               {"DESCONTO", "0"},
               {"VALOR_IPI", "0"},
               {"TIPO_FRETE", "'C'"},
               {"QUANTIDADE_VOLUMES", std::to_string(nota.Itens)},
               {"ESPECIE_VOLUMES", "'CAIXAS'"},
               {"MARCA", "'QUORVEL'"},
               {"PESO_BRUTO", Numero(Arredonda(peso * 1.05))},
               {"PESO_LIQUIDO", Numero(peso)}};
  if (faturada) {
    n.push_back({"SEQUENCIAL_PEDIDO", Numero(k.Pedido)});
    n.push_back({"SEQUENCIAL_ROMANEIO", Numero(k.Romaneio)});
  }
  if (nota.Transportadora) {
    n.push_back({"SEQUENCIAL_TRANSPORTADORA", Numero(base_ + 9)});
    n.push_back({"PLACA_VEICULO", "'BRA2E19'"});
  }
  if (nota.TamanhoObservacaoCorpo > 0) n.push_back({"OBSERVACOES_CORPO", Literal(Texto(nota.TamanhoObservacaoCorpo))});
  if (nota.TamanhoObservacoes > 0) n.push_back({"OBSERVACOES", Literal(Texto(nota.TamanhoObservacoes))});
  if (nota.Propriedade > 0) n.push_back({"ID_PROPRIEDADE_RURAL", Numero(nota.Propriedade)});
  Insere("QUELM_MAT.NOTA_SAIDA", n);
  const double aliquota = nota.Cliente == TCliente::Exterior ? 0 : 12;
  Insere("QUELM_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", seq},
                                        {"CODIGO_TIPO_IMPOSTO", "1"},
                                        {"CODIGO_TIPO_TRIBUTACAO", "1"},
                                        {"CODIGO_NATUREZA_OPERACAO", "5101"},
                                        {"BASE_CALCULO", Numero(aliquota > 0 ? total : 0)},
                                        {"ALIQUOTA", Numero(aliquota)},
                                        {"IMPOSTO_DEBITADO", Numero(Arredonda(total * aliquota / 100))},
                                        {"OBSERVACAO", "'VENDA'"}});
  if (nota.Origem == TOrigem::Servico)
    Insere("QUELM_FIS.TRIBUTACAO_SAIDA", {{"SEQUENCIAL_NOTA_SAIDA", seq},
                                          {"CODIGO_TIPO_IMPOSTO", "11"},
                                          {"CODIGO_TIPO_TRIBUTACAO", "1"},
                                          {"CODIGO_NATUREZA_OPERACAO", "5101"},
                                          {"BASE_CALCULO", Numero(total)},
                                          {"ALIQUOTA", "5"},
                                          {"IMPOSTO_DEBITADO", Numero(Arredonda(total * 0.05))}});
  // Titles: the duplicatas, then the boletos, each "<number>-<n>".
  const int titulos = nota.Titulos + nota.Boletos;
  for (int t = 0; t < titulos; ++t) {
    const double id = Chave();
    const bool boleto = t >= nota.Titulos;
    (boleto ? k.Boletos : k.Titulos).push_back(id);
    Insere("QUELM_FIN.TITULO_RECEBER",
           {{"SEQUENCIAL_TITULO_RECEBER", Numero(id)},
            {"NUMERO_TITULO", Literal(Numero(k.Numero) + "-" + std::to_string(t + 1))},
            {"CODIGO_EMPRESA", empresa},
            {"CODIGO_CLIENTE", Numero(k.Cliente)},
            {"SEQUENCIAL_ESPECIE_TITULO", Numero(base_ + 3)},
            {"ID_ESPECIE_COBRANCA", Numero(base_ + (boleto ? 2 : 1))},
            {"DATA_EMISSAO", kEmissao},
            {"DATA_VENCIMENTO", Data(28 * (t + 1))},
            {"DATA_VENCIMENTO_ORIGINAL", Data(28 * (t + 1))},
            {"VALOR", Numero(Arredonda(total / titulos))},
            {"PERCENTUAL_DESCONTO", "0"},
            {"MORA_DIARIA", Numero(Arredonda(total / titulos * 0.001))},
            {"SITUACAO", "'G'"},
            {"SITUACAO_DUPLICATA", "'G'"}});
    Colunas r = {{"SEQUENCIAL_TITULO_RECEBER", Numero(id)}, {"SEQUENCIAL_NOTA_SAIDA", seq},
                 {"TITULO_ADIANTAMENTO", "0"}};
    if (faturada) r.push_back({"SEQUENCIAL_PEDIDO", Numero(k.Pedido)});
    Insere("QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER", r);
  }
  Insere("QUELM_VEN.CONTA_CORRENTE_ENTIDADE", {{"ID_ENTIDADE", Numero(k.Cliente)},
                                               {"SEQUENCIAL_NOTA_SAIDA", seq},
                                               {"DOCUMENTO", Literal(Numero(k.Numero))},
                                               {"VALOR", Numero(total)}});
  return k;
}

TChavesDevolucao TConstrutorNotas::Devolucao(const TDevolucao& d) {
  TNota saida;
  saida.Empresa = d.Empresa;
  saida.Itens = d.Itens;
  saida.Titulos = 0;
  saida.Transportadora = false;
  saida.Cliente = d.Cliente;
  saida.TamanhoObservacaoCorpo = d.TamanhoObservacaoCorpo;
  saida.Situacao = "I";
  const TChavesNota nota = Nota(saida);
  if (!d.ObservacaoCorpo.empty())
    comandos_.push_back("UPDATE QUELM_MAT.NOTA_SAIDA SET OBSERVACOES_CORPO = " + Literal(d.ObservacaoCorpo) +
                        " WHERE SEQUENCIAL_NOTA_SAIDA = " + Numero(nota.Sequencial));
  TChavesDevolucao k;
  k.NotaSaida = nota.Sequencial;
  k.NotaEntrada = Chave();
  k.Id = Chave();
  const double numero = d.NumeroEntrada > 0 ? d.NumeroEntrada : k.NotaEntrada - base_;
  double total = 0.0, peso = 0.0;
  for (int i = 0; i < d.Itens; ++i) {
    total += Arredonda(10.5 * (i + 1) * (12.34 + i));
    peso += 10.5 * (i + 1);
  }
  total = Arredonda(total);
  Colunas e = {{"SEQUENCIAL_NOTA_ENTRADA", Numero(k.NotaEntrada)},
               {"NOTA_ENTRADA", Numero(numero)},
               {"CODIGO_EMPRESA", std::to_string(d.Empresa)},
               {"CODIGO_CLIENTE", Numero(nota.Cliente)},
               {"ESPECIE", "'NF'"},
               {"SERIE", Literal(d.SerieEntrada)},
               {"DATA_ENTRADA", Data(5)},
               {"DATA_EMISSAO", Data(5)},
               {"TOTAL_PRODUTOS", Numero(total)},
               {"VALOR_TOTAL", Numero(total)},
               {"DESCONTOS", "0"},
               {"FRETE", "0"},
               {"DESPESAS_ACESSORIAS", "0"},
               {"ESPECIE_VOLUMES", "'CAIXAS'"},
               {"SITUACAO", Literal(d.SituacaoEntrada)},
               {"TIPO_FRETE", "'F'"},
               {"PESO_BRUTO", Numero(Arredonda(peso * 1.05))},
               {"PESO_LIQUIDO", Numero(peso)},
               {"CODIGO_NATUREZA_OPERACAO", "'1202'"}};
  if (d.Transportadora) e.push_back({"SEQUENCIAL_TRANSPORTADORA", Numero(base_ + 9)});
  if (!d.Observacoes.empty()) e.push_back({"OBSERVACOES", Literal(d.Observacoes)});
  for (const auto& [tipo, percentual] : d.Descontos)
    Insere("QUELM_MAT.NOTA_SAIDA_DESCONTO", {{"SEQUENCIAL_NOTA_SAIDA", Numero(nota.Sequencial)},
                                             {"TIPO", Literal(tipo)},
                                             {"PERCENTUAL", Numero(percentual)},
                                             {"VALOR", Numero(Arredonda(total * percentual / 100))}});
  Insere("QUELM_MAT.NOTA_ENTRADA", e);
  const double aliquota = d.Cliente == TCliente::Exterior ? 0 : 12;
  Insere("QUELM_MAT.TRIBUTACAO_ENTRADA", {{"SEQUENCIAL_NOTA_ENTRADA", Numero(k.NotaEntrada)},
                                          {"CODIGO_TIPO_IMPOSTO", "1"},
                                          {"CODIGO_NATUREZA_OPERACAO", "'1202'"},
                                          {"BASE_CALCULO", Numero(aliquota > 0 ? total : 0)},
                                          {"ALIQUOTA", Numero(aliquota)},
                                          {"IMPOSTO_DEBITADO", Numero(Arredonda(total * aliquota / 100))}});
  Insere("QUELM_VEN.DEVOLUCAO_CLIENTE", {{"ID_DEVOLUCAO_CLIENTE", Numero(k.Id)},
                                         {"SITUACAO", Literal(d.Situacao)},
                                         {"SEQUENCIAL_NOTA_ENTRADA", Numero(k.NotaEntrada)},
                                         {"CODIGO_CLIENTE", Numero(nota.Cliente)},
                                         {"DATA_DEVOLUCAO", Data(5)},
                                         {"OBSERVACAO", "'MERCADORIA AVARIADA NO TRANSPORTE'"}});
  const double ligacao = Chave();
  Insere("QUELM_VEN.DEVOLUCAO_CLIENTE_NOTA", {{"ID_DEVOLUCAO_CLIENTE_NOTA", Numero(ligacao)},
                                              {"ID_DEVOLUCAO_CLIENTE", Numero(k.Id)},
                                              {"SEQUENCIAL_NOTA_SAIDA", Numero(nota.Sequencial)}});
  for (int i = 0; i < d.Itens; ++i)
    Insere("QUELM_VEN.DEVOLUCAO_CLIENTE_ITEM", {{"ID_DEVOLUCAO_CLIENTE_NOTA", Numero(ligacao)},
                                                {"SEQUENCIAL_PRODUTO", Numero(base_ + 10 + i % 20)},
                                                {"QUANTIDADE", Numero(i + 1)},
                                                {"PESO", Numero(10.5 * (i + 1))},
                                                {"VALOR_UNITARIO", Numero(12.34 + i)}});
  return k;
}

void TConstrutorNotas::Executa(db::Session& sessao) {
  for (; executados_ < comandos_.size(); ++executados_) sessao.Execute(comandos_[executados_], {});
}

}  // namespace notas_teste
