// Client of the PamCard freight-card service: the operations ("contexts"),
// the service's field vocabulary, one request per call (getPamCard) and the
// parsed reply (TReturnPamCard).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/net/wstransacional.h"
#include "platform/rtl/classes.h"

enum TContext {
  cFinCard,
  cFindFavored,
  cFindRNTRC,
  cFindFleet,
  cInsertCardFreight,
  cInsertFreightContract,
  cCancelTrip,
  cCloseFreightContract,
};

// The request fields, each naming one key of the service. fCartaoNum and
// fCartaoNumero give the same key; the last two are item templates ("%s"
// takes the item number).
enum TFields {
  fContratanteDocNum,  // 0
  fUnidadeDocTipo,
  fUnidadeDocNum,
  fCartaoNum,
  fFavorecidoDocNum,
  fFavorecidoDocTipo,
  fFavorecido2DocNum,
  fFavorecido2DocTipo,
  fObterCartao,
  fObterConta,
  fFavorecidoDocQtde,  // 10
  fFavorecidoDoc1Tipo,
  fFavorecidoDoc1Num,
  fFavorecidoDoc2Tipo,
  fFavorecidoDoc2Num,
  fVeiculoQtde,
  fVeiculo1Placa,
  fVeiculo2Placa,
  fVeiculo3Placa,
  fVeiculo4Placa,
  fCartaoNumero,  // 20
  fCartaoNumControle,
  fCartaoPortadorDocTipo,
  fCartaoPortadorDocNum,
  fCartaoPortadorRg,
  fCartaoPortadorUfrg,
  fCartaoPortadorRgEmissorId,
  fCartaoPortadorRgEmissaoData,
  fCartaoPortadorRntrc,
  fCartaoPortadorNome,
  fCartaoPortadorDataNasc,  // 30
  fCartaoPortadorNacionalidadeId,
  fCartaoPortadorNaturalidadeIbge,
  fCartaoPortadorSexo,
  fCartaoPortadorEndLogradouro,
  fCartaoPortadorEndNum,
  fCartaoPortadorEndCocomplemento,
  fCartaoPortadorEndBairro,
  fCartaoPortadorEndCidade,
  fCartaoPortadorEndUf,
  fCartaoPortadorEndPais,  // 40
  fCartaoPortadorEndCep,
  fCartaoPortadorEndPropTipoId,
  fCartaoPortadorEndResideDesde,
  fCartaoPortadorTelFoneDdd,
  fCartaoPortadorTelFoneNum,
  fCartaoPortadorCelOperadoraId,
  fCartaoPortadorCelDdd,
  fCartaoPortadorCelNumero,
  fCartaoPortadorEmail,
  fCartaoEmpresaNome,  // 50
  fCartaoEmpresaCnpj,
  fCartaoEmpresaRntrc,
  fFavorecidoQtde,
  fFavorecido1Tipo,
  fFavorecido1Nome,
  fFavorecido1DataNasc,
  fFavorecido1EndLogradouro,
  fFavorecido1EndNum,
  fFavorecido1EndBairro,
  fFavorecido1EndComplemento,  // 60
  fFavorecido1EndCep,
  fFavorecido1TelDdd,
  fFavorecido1TelNum,
  fFavorecido1MeioPagamento,
  fFavorecido1CartaoNum,
  fFavorecido1EmpresaNome,
  fFavorecido1EmpresaCnpj,
  fFavorecido1EmpresaRntrc,
  fFavorecido1Doc1Tipo,
  fFavorecido1DocQtde,  // 70
  fFavorecido1Doc1Num,
  fContratoNum,
  fIdCliente,
  fDataPartida,
  fDataTermino,
  fVeiculo1Rntrc,
  fVeiculo2Rntrc,
  fVeiculo3Rntrc,
  fVeiculo4Rntrc,
  fDistanciaKm,  // 80
  fCargaTipo,
  fCargaNatureza,
  fCargaPeso,
  fCargaPerfilId,
  fDocQtde,
  fDoc1Tipo,
  fDoc1Num,
  fDoc1Serie,
  fDoc1Quantidade,
  fDoc1Especie,  // 90
  fDoc1Cubagem,
  fDoc1Natureza,
  fDoc1Peso,
  fDoc1MercadoriaValor,
  fDoc1PessoaFiscalQtde,
  fDoc1PessoaFiscal1Tipo,
  fDoc1PessoaFiscal1DocTipo,
  fDoc1PessoaFiscal1DocNum,
  fDoc1PessoaFiscal1Nome,
  fDoc1PessoaFiscal1EndLogradouro,  // 100
  fDoc1PessoaFiscal1EndNum,
  fDoc1PessoaFiscal1EndComplemento,
  fDoc1PessoaFiscal1EndBairro,
  fDoc1PessoaFiscal1EndCidadeIbge,
  fDoc1PessoaFiscal1EndCep,
  fDoc2Tipo,
  fDoc2Num,
  fDoc2Serie,
  fDoc2Quantidade,
  fDoc2Especie,  // 110
  fDoc2Cubagem,
  fDoc2Natureza,
  fDoc2Peso,
  fDoc2MercadoriaValor,
  fDoc2PessoaFiscalQtde,
  fDoc2PessoaFiscal1Tipo,
  fDoc2PessoaFiscal1DocTipo,
  fDoc2PessoaFiscal1DocNum,
  fDoc2PessoaFiscal1Nome,
  fDoc2PessoaFiscal1EndLogradouro,  // 120
  fDoc2PessoaFiscal1EndNum,
  fDoc2PessoaFiscal1EndComplemento,
  fDoc2PessoaFiscal1EndBairro,
  fDoc2PessoaFiscal1EndCidadeIbge,
  fDoc2PessoaFiscal1EndCep,
  fDoc2PessoaFiscal2Tipo,
  fDoc2PessoaFiscal2DocTipo,
  fDoc2PessoaFiscal2DocNum,
  fDoc2PessoaFiscal2Nome,
  fDoc2PessoaFiscal2EndLogradouro,  // 130
  fDoc2PessoaFiscal2EndNum,
  fDoc2PessoaFiscal2EndComplemento,
  fDoc2PessoaFiscal2EndBairro,
  fDoc2PessoaFiscal2EndCidadeIbge,
  fDoc2PessoaFiscal2EndCep,
  fDoc3Tipo,
  fDoc3Num,
  fDoc3Serie,
  fDoc3Quantidade,
  fDoc3Especie,  // 140
  fDoc3Cubagem,
  fDoc3Natureza,
  fDoc3Peso,
  fDoc3MercadoriaValor,
  fDoc3PessoaFiscalQtde,
  fDoc3PessoaFiscal1Tipo,
  fDoc3PessoaFiscal1DocTipo,
  fDoc3PessoaFiscal1DocNum,
  fDoc3PessoaFiscal1Nome,
  fDoc3PessoaFiscal1EndLogradouro,  // 150
  fDoc3PessoaFiscal1EndNum,
  fDoc3PessoaFiscal1EndComplemento,
  fDoc3PessoaFiscal1EndBairro,
  fDoc3PessoaFiscal1EndCidadeIbge,
  fDoc3PessoaFiscal1EndCep,
  fDoc3PessoaFiscal2Tipo,
  fDoc3PessoaFiscal2DocTipo,
  fDoc3PessoaFiscal2DocNum,
  fDoc3PessoaFiscal2Nome,
  fDoc3PessoaFiscal2EndLogradouro,  // 160
  fDoc3PessoaFiscal2EndNum,
  fDoc3PessoaFiscal2EndComplemento,
  fDoc3PessoaFiscal2EndBairro,
  fDoc3PessoaFiscal2EndCidadeIbge,
  fDoc3PessoaFiscal2EndCep,
  fDoc4Tipo,
  fDoc4Num,
  fDoc4Serie,
  fDoc4Quantidade,
  fDoc4Especie,  // 170
  fDoc4Cubagem,
  fDoc4Natureza,
  fDoc4Peso,
  fDoc4MercadoriaValor,
  fDoc4PessoaFiscalQtde,
  fDoc4PessoaFiscal1Tipo,
  fDoc4PessoaFiscal1DocTipo,
  fDoc4PessoaFiscal1DocNum,
  fDoc4PessoaFiscal1Nome,
  fDoc4PessoaFiscal1EndLogradouro,  // 180
  fDoc4PessoaFiscal1EndNum,
  fDoc4PessoaFiscal1EndComplemento,
  fDoc4PessoaFiscal1EndBairro,
  fDoc4PessoaFiscal1EndCidadeIbge,
  fDoc4PessoaFiscal1EndCep,
  fDoc4PessoaFiscal2Tipo,
  fDoc4PessoaFiscal2DocTipo,
  fDoc4PessoaFiscal2DocNum,
  fDoc4PessoaFiscal2Nome,
  fDoc4PessoaFiscal2EndLogradouro,  // 190
  fDoc4PessoaFiscal2EndNum,
  fDoc4PessoaFiscal2EndComplemento,
  fDoc4PessoaFiscal2EndBairro,
  fDoc4PessoaFiscal2EndCidadeIbge,
  fDoc4PessoaFiscal2EndCep,
  fRotaId,
  fRotaNome,
  fOrigemCidadeIbge,
  fOrigemCidadeLatitude,
  fOrigemCidadeLongitude,  // 200
  fOrigemCidadeCep,
  fDestinoCidadeIbge,
  fDestinoCidadeLatitude,
  fDestinoCidadeLongitude,
  fDestinoCidadeCep,
  fPontoQtde,
  fPonto1PaisNome,
  fObterUf,
  fVeiculoCategoria,
  fPedagioCartaoNum,  // 210
  fPedagioIdaVolta,
  fPedagioObterPraca,
  fPedagioRoteirizar,
  fPedagioSolucaoId,
  fPostoQtde,
  fPosto1DocNum,
  fFreteValorBruto,
  fFreteItemQtde,
  fFreteItem1Tipo,
  fFreteItem1TarifaQuantidade,  // 220
  fFreteItem1Valor,
  fParcelaQtde,
  fParcela1Data,
  fParcela1EfetivacaoTipo,
  fParcela1FavorecidoId,
  fParcela1NumCliente,
  fParcela1StatusId,
  fParcela1Tipo,
  fParcela1Valor,
  fCargaValorUnitario,  // 230
  fDiferencaFreteCredito,
  fDiferencaFreteDebito,
  fDiferencaFreteTarifaMotorista,
  fComprovacaoObservacao,
  fFreteItem2Tipo,
  fFreteItem2TarifaQuantidade,
  fFreteItem2Valor,
  fDoc1PessoaFiscal2Tipo,
  fDoc1PessoaFiscal2DocTipo,
  fDoc1PessoaFiscal2DocNum,  // 240
  fDoc1PessoaFiscal2Nome,
  fDoc1PessoaFiscal2EndLogradouro,
  fDoc1PessoaFiscal2EndNum,
  fDoc1PessoaFiscal2EndComplemento,
  fDoc1PessoaFiscal2EndBairro,
  fDoc1PessoaFiscal2EndCidadeIbge,
  fDoc1PessoaFiscal2EndCep,
  fParcela1Subtipo,
  fParcela2Data,
  fParcela2EfetivacaoTipo,  // 250
  fParcela2FavorecidoId,
  fParcela2NumCliente,
  fParcela2StatusId,
  fParcela2Tipo,
  fParcela2Valor,
  fParcela2Subtipo,
  fPedagioTagEmissorId,
  fVeiculoAltoDesempenhoIndicador,
  fCargaDestinacaoComercialIndicador,
  fRetornoFreteIndicador,  // 260
  fRetornoCep,
  fRetornoDistanciaKm,
  fCiotEmissorClienteDocTipo,
  fCiotEmissorClienteDocNum,
  fCiotEmissorClienteNome,
  fCiotEmissorClienteRntrc,
  fContratacaoTipo,
  fPedagioRoteirizarTipo,
  fId,
  fAnttCiotNum,  // 270
  fAnttCancelamentoMotivo,
  fFreteItemTipo,
  fFreteItemValor,
};
inline constexpr int kQuantidadeCampos = fFreteItemValor + 1;

struct RFields {
  TFields field;
  std::string value;
};
using ARFields = std::vector<RFields>;
using AFields = std::vector<TFields>;

struct TRecResposta {
  std::string codigo;
  std::string valor;
  bool operator==(const TRecResposta&) const = default;
};
using TArrayReturn = std::vector<TRecResposta>;

// The reply of one call.
class TReturnPamCard : public rtl::TObject {
 public:
  RTL_CLASSNAME(TReturnPamCard)

  int32_t FCodigoResultado = 0;  // the first reply value; 0: the service accepted the call
  int32_t FCodigoStatus = 0;     // never set
  TArrayReturn FArrayReturn;     // every pair, in reply order

  // CR, "codigo - valor" for every pair: one text (empty for no pairs).
  std::string toString() const;
  // The reply key of the status description ("" but for FindCard).
  std::string status(TContext context) const;
  // "," and "." swapped in one pass.
  std::string TrocaVirgPPto(const std::string& Valor) const;
  // The valor of pair `n` (1-based); empty when the reply is shorter.
  std::string Valor(size_t n) const;
  // Whether the reply has pair `n`.
  bool TemPar(size_t n) const { return n >= 1 && n <= FArrayReturn.size(); }
};

class TTComunicacaoPamCard : public rtl::TObject {
 public:
  RTL_CLASSNAME(TTComunicacaoPamCard)

  std::string contextTitle(TContext context) const;
  std::string fieldsTitle(TFields field) const;
  AFields getFields(TContext context) const;
  // Sends one request and parses the reply. Transport errors, SOAP faults
  // and a first reply value that is not an integer are raised; no reply
  // object is returned then.
  std::unique_ptr<TReturnPamCard> getPamCard(TContext context, const ARFields& keys) const;

  // The fields as sent: empty values left out, item templates numbered by
  // a counter raised at every fFreteItemTipo.
  net::responseTO CamposEnviados(const ARFields& keys) const;
  // The request as the call log keeps it: "key = value" and CR for every
  // element, empty values included, templates as they stand.
  std::string TextoEnvio(const ARFields& keys) const;
};
