#include "bridge/U_DeDadosParaJSON.h"

TListaDeDadosParaJSON* CamposTitulo = nullptr;
TListaDeDadosParaJSON* CamposTipoImpressao = nullptr;
TListaDeDadosParaJSON* CamposCedente = nullptr;
TListaDeDadosParaJSON* CamposConta = nullptr;
TListaDeDadosParaJSON* CamposConvenio = nullptr;

namespace {

using T = TJSONTipoCampo;

struct TMapa {
  const char* coluna;
  const char* campo;
  T tipo;
};

// Column of the host's boleto query -> field of the registration request.
const TMapa kTitulo[] = {
    {"NUMERO_TITULO_BANCO", "TituloNossoNumero", T::tpString},
    {"NUMERO_TITULO", "TituloNumeroDocumento", T::tpString},
    {"VALOR", "TituloValor", T::tpMoney},
    {"DATA_EMISSAO", "TituloDataEmissao", T::tpDate},
    {"DATA_VENCIMENTO", "TituloDataVencimento", T::tpDate},
    {"PARCELA", "TituloParcela", T::tpInteger},
    {"ESPECIE_DOCUMENTO", "TituloDocEspecie", T::tpString},
    {"", "TituloAceite", T::tpString},
    {"LOCAL_PAGAMENTO", "TituloLocalPagamento", T::tpString},
    {"VARIACAO_CARTEIRA", "TituloVariacaoCarteira", T::tpString},
    {"CNPJ_CLIENTE", "SacadoCPFCNPJ", T::tpString},
    {"RAZAO_SOCIAL_CLIENTE", "SacadoNome", T::tpString},
    {"ENDERECO_CLIENTE", "SacadoEnderecoLogradouro", T::tpString},
    {"NUMERO_ENDERECO_CLIENTE", "SacadoEnderecoNumero", T::tpString},
    {"COMPLEMENTO_CLIENTE", "SacadoEnderecoComplemento", T::tpString},
    {"BAIRRO_CLIENTE", "SacadoEnderecoBairro", T::tpString},
    {"CEP_CLIENTE", "SacadoEnderecoCEP", T::tpString},
    {"CIDADE_CLIENTE", "SacadoEnderecoCidade", T::tpString},
    {"CODIGO_IBGE_CLIENTE", "SacadoEnderecoCidadeIBGE", T::tpString},
    {"UF_CLIENTE", "SacadoEnderecoUF", T::tpString},
    {"PAIS_CLIENTE", "SacadoEnderecoPais", T::tpString},
    {"EMAIL_CLIENTE", "SacadoEmail", T::tpString},
    {"TELEFONE_CLIENTE", "SacadoTelefone", T::tpString},
    {"CELULAR_CLIENTE", "SacadoCelular", T::tpString},
    {"", "TituloCodigoDesconto", T::tpInteger},
    {"DATA_DESCONTO", "TituloDataDesconto", T::tpDate},
    {"VALOR_DESCONTO", "TituloValorDescontoTaxa", T::tpMoney},
    {"", "TituloCodigoJuros", T::tpInteger},
    {"DATA_JUROS", "TituloDataJuros", T::tpDate},
    {"VALOR_JUROS", "TituloValorJuros", T::tpMoney},
    {"", "TituloCodigoMulta", T::tpInteger},
    {"DATA_MULTA", "TituloDataMulta", T::tpDate},
    {"PERCENTUAL_MULTA", "TituloValorMultaTaxa", T::tpNumeric},
    {"VALOR_ABATIMENTO", "TituloValorAbatimento", T::tpMoney},
    {"VALOR_OUTROS_ACRESCIMOS", "TituloOutrosAcrescimos", T::tpMoney},
    {"", "TituloCodProtesto", T::tpInteger},
    {"DIAS_PROTESTO", "TituloPrazoProtesto", T::tpInteger},
    {"", "TituloCodBaixaDevolucao", T::tpInteger},
    {"DIAS_BAIXA", "TituloPrazoBaixa", T::tpInteger},
    {"MENSAGEM_1", "TituloMensagem01", T::tpString},
    {"MENSAGEM_2", "TituloMensagem02", T::tpString},
    {"MENSAGEM_3", "TituloMensagem03", T::tpString},
    {"INSTRUCAO_1", "TituloInstrucao01", T::tpString},
    {"INSTRUCAO_2", "TituloInstrucao02", T::tpString},
    {"INSTRUCAO_3", "TituloInstrucao03", T::tpString},
    {"INFORMACOES_ADICIONAIS", "TituloInformacoesAdicionais", T::tpString},
    {"NOME_AVALISTA", "TituloSacadorAvalista", T::tpString},
    {"CNPJ_AVALISTA", "TituloSacadorAvalistaCPFCNPJ", T::tpString},
    {"ENDERECO_AVALISTA", "TituloSacadorAvalistaEndereco", T::tpString},
    {"CIDADE_AVALISTA", "TituloSacadorAvalistaCidade", T::tpString},
    {"CEP_AVALISTA", "TituloSacadorAvalistaCEP", T::tpString},
    {"UF_AVALISTA", "TituloSacadorAvalistaUF", T::tpString},
    {"", "TituloEmissaoBoleto", T::tpString},
    {"", "TituloCategoria", T::tpInteger},
    {"", "TituloPostagemBoleto", T::tpBoolean},
    {"", "TituloCodEmissaoBloqueto", T::tpInteger},
    {"", "TituloCodDistribuicaoBloqueto", T::tpInteger},
    {"DATA_HORA_REGISTRO", "TituloDataHoraRegistro", T::tpDateTime},
};

const TMapa kTipoImpressao[] = {
    {"TIPO_IMPRESSAO_PLUGBOLETO", "TipoImpressao", T::tpInteger},
};

// Request fields filled from the company's bank set-up, not from a column.
struct TCampo {
  const char* campo;
  T tipo;
};
const TCampo kCedente[] = {
    {"CedenteRazaoSocial", T::tpString},        {"CedenteNomeFantasia", T::tpString},
    {"CedenteCPFCNPJ", T::tpString},            {"CedenteEnderecoLogradouro", T::tpString},
    {"CedenteEnderecoNumero", T::tpString},     {"CedenteEnderecoComplemento", T::tpString},
    {"CedenteEnderecoBairro", T::tpString},     {"CedenteEnderecoCEP", T::tpString},
    {"CedenteEnderecoCidadeIBGE", T::tpString}, {"CedenteTelefone", T::tpString},
    {"CedenteEmail", T::tpString},
};
const TCampo kConta[] = {
    {"ContaCodigoBanco", T::tpString},       {"ContaAgencia", T::tpString},
    {"ContaAgenciaDV", T::tpString},         {"ContaNumero", T::tpString},
    {"ContaNumeroDV", T::tpString},          {"ContaTipo", T::tpString},
    {"ContaCodigoBeneficiario", T::tpString}, {"ContaCodigoEmpresa", T::tpString},
    {"ContaValidacaoAtiva", T::tpBoolean},   {"ContaImpressaoAtualizada", T::tpBoolean},
};
const TCampo kConvenio[] = {
    {"ConvenioNumero", T::tpString},           {"ConvenioDescricao", T::tpString},
    {"ConvenioCarteira", T::tpString},         {"ConvenioEspecie", T::tpString},
    {"ConvenioPadraoCNAB", T::tpString},       {"ConvenioUtilizaVan", T::tpBoolean},
    {"ConvenioReiniciarDiariamente", T::tpBoolean}, {"ConvenioNumeroRemessa", T::tpInteger},
    {"ConvenioDensidadeRemessa", T::tpString}, {"ConvenioRegistroInstantaneo", T::tpBoolean},
    {"ConvenioApiId", T::tpString},            {"ConvenioApiCodigoEstacao", T::tpString},
    {"ConvenioEstacao", T::tpString},          {"ConvenioVersaoLayout", T::tpString},
    {"ConvenioNossoNumeroBanco", T::tpBoolean},
};

template <size_t N>
TListaDeDadosParaJSON* PorColuna(const TMapa (&mapas)[N]) {
  auto* lista = new TListaDeDadosParaJSON;
  for (const TMapa& m : mapas) lista->Add(m.coluna, new TDeDadosParaJSON(m.coluna, m.campo, m.tipo));
  return lista;
}

template <size_t N>
TListaDeDadosParaJSON* PorCampo(const TCampo (&campos)[N]) {
  auto* lista = new TListaDeDadosParaJSON;
  for (const TCampo& c : campos) lista->Add(c.campo, new TDeDadosParaJSON("", "", c.tipo));
  return lista;
}

void Libera(TListaDeDadosParaJSON*& lista) {
  TListaDeDadosParaJSON* l = lista;
  lista = nullptr;
  delete l;  // the list frees its maps
}

// The unit's initialisation and finalisation.
struct TUnidade {
  TUnidade() { CriaCamposBoleto(); }
  ~TUnidade() { LiberaCamposBoleto(); }
} unidade;

}  // namespace

void CriaCamposBoleto() {
  if (CamposTitulo != nullptr) return;
  CamposTitulo = PorColuna(kTitulo);
  CamposTipoImpressao = PorColuna(kTipoImpressao);
  CamposCedente = PorCampo(kCedente);
  CamposConta = PorCampo(kConta);
  CamposConvenio = PorCampo(kConvenio);
}

void LiberaCamposBoleto() {
  Libera(CamposTitulo);
  Libera(CamposTipoImpressao);
  Libera(CamposCedente);
  Libera(CamposConta);
  Libera(CamposConvenio);
}
