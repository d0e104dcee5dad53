/*
 * Turns a list of field and value pairs into one request to the PamCard web service, and the
 * service's reply into a TReturnPamCard. The two tables at the top translate the header's enums
 * into the service's own names purely by position, so tables and enums must change together.
 * getPamCard takes the operation name from contextTitle and the pairs from CamposEnviados, which
 * drops empty values and numbers the freight items; it then copies the reply pairs in order and
 * reads the result code from the first one. TTComunicacaoPamCard keeps nothing between calls: the
 * outcome lives only in the returned object.
 */
#include "registry/roles/U_ComunicacaoPamCard.h"

#include <array>

#include "platform/rtl/sysutils.h"
#include "registry/roles/WS_PamCard.h"

namespace {

// Indexed by TContext, so the strings follow the order of that enum: cCancelTrip is 6 and gives
// "CancelTrip". The size is written by hand. A new operation needs the enumerator, the string and
// a larger size together; a size raised without its string leaves a null pointer in the last
// place.
constexpr std::array<const char*, 8> kContextos = {
    "FindCard",          "FindFavored",           "FindRNTRC",  "FindFleet",
    "InsertCardFreight", "InsertFreightContract", "CancelTrip", "CloseFreightContract",
};

// Indexed by TFields, one key per enumerator in the same order: fVeiculoQtde is 15 and gives
// "viagem.veiculo.qtde". The size follows the enum, so a field inserted only there still compiles,
// but every key after it is off by one and the last slot holds a null pointer. A string added only
// here is one too many and does not compile. kQuantidadeCampos counts up to fFreteItemValor, which
// therefore has to stay the last enumerator. The numbers at the line ends match those in the
// header and help to check the alignment.
constexpr std::array<const char*, kQuantidadeCampos> kChaves = {
    "viagem.contratante.documento.numero",  // 0
    "viagem.unidade.documento.tipo",
    "viagem.unidade.documento.numero",
    "viagem.cartao.numero",
    "viagem.favorecido.documento.numero",
    "viagem.favorecido.documento.tipo",
    "viagem.favorecido2.documento.numero",
    "viagem.favorecido2.documento.tipo",
    "viagem.obter.cartao",
    "viagem.obter.conta",
    "viagem.favorecido.documento.qtde",  // 10
    "viagem.favorecido.documento1.tipo",
    "viagem.favorecido.documento1.numero",
    "viagem.favorecido.documento2.tipo",
    "viagem.favorecido.documento2.numero",
    "viagem.veiculo.qtde",
    "viagem.veiculo1.placa",
    "viagem.veiculo2.placa",
    "viagem.veiculo3.placa",
    "viagem.veiculo4.placa",
    "viagem.cartao.numero",  // 20
    "viagem.cartao.numero.controle",
    "viagem.cartao.portador.documento.tipo",
    "viagem.cartao.portador.documento.numero",
    "viagem.cartao.portador.rg",
    "viagem.cartao.portador.uf.rg",
    "viagem.cartao.portador.rg.emissor.id",
    "viagem.cartao.portador.rg.emissao.data",
    "viagem.cartao.portador.rntrc",
    "viagem.cartao.portador.nome",
    "viagem.cartao.portador.data.nascimento",  // 30
    "viagem.cartao.portador.nacionalidade.id",
    "viagem.cartao.portador.naturalidade.ibge",
    "viagem.cartao.portador.sexo",
    "viagem.cartao.portador.endereco.logradouro",
    "viagem.cartao.portador.endereco.numero",
    "viagem.cartao.portador.endereco.complemento",
    "viagem.cartao.portador.endereco.bairro",
    "viagem.cartao.portador.endereco.cidade",
    "viagem.cartao.portador.endereco.uf",
    "viagem.cartao.portador.endereco.pais",  // 40
    "viagem.cartao.portador.endereco.cep",
    "viagem.cartao.portador.endereco.propriedade.tipo.id",
    "viagem.cartao.portador.endereco.reside.desde",
    "viagem.cartao.portador.telefone.ddd",
    "viagem.cartao.portador.telefone.numero",
    "viagem.cartao.portador.celular.operadora.id",
    "viagem.cartao.portador.celular.ddd",
    "viagem.cartao.portador.celular.numero",
    "viagem.cartao.portador.email",
    "viagem.cartao.empresa.nome",  // 50
    "viagem.cartao.empresa.cnpj",
    "viagem.cartao.empresa.rntrc",
    "viagem.favorecido.qtde",
    "viagem.favorecido1.tipo",
    "viagem.favorecido1.nome",
    "viagem.favorecido1.data.nascimento",
    "viagem.favorecido1.endereco.logradouro",
    "viagem.favorecido1.endereco.numero",
    "viagem.favorecido1.endereco.bairro",
    "viagem.favorecido1.endereco.complemento",  // 60
    "viagem.favorecido1.endereco.cep",
    "viagem.favorecido1.telefone.ddd",
    "viagem.favorecido1.telefone.numero",
    "viagem.favorecido1.meio.pagamento",
    "viagem.favorecido1.cartao.numero",
    "viagem.favorecido1.empresa.nome",
    "viagem.favorecido1.empresa.cnpj",
    "viagem.favorecido1.empresa.rntrc",
    "viagem.favorecido1.documento1.tipo",
    "viagem.favorecido1.documento.qtde",  // 70
    "viagem.favorecido1.documento1.numero",
    "viagem.contrato.numero",
    "viagem.id.cliente",
    "viagem.data.partida",
    "viagem.data.termino",
    "viagem.veiculo1.rntrc",
    "viagem.veiculo2.rntrc",
    "viagem.veiculo3.rntrc",
    "viagem.veiculo4.rntrc",
    "viagem.distancia.km",  // 80
    "viagem.carga.tipo",
    "viagem.carga.natureza",
    "viagem.carga.peso",
    "viagem.carga.perfil.id",
    "viagem.documento.qtde",
    "viagem.documento1.tipo",
    "viagem.documento1.numero",
    "viagem.documento1.serie",
    "viagem.documento1.quantidade",
    "viagem.documento1.especie",  // 90
    "viagem.documento1.cubagem",
    "viagem.documento1.natureza",
    "viagem.documento1.peso",
    "viagem.documento1.mercadoria.valor",
    "viagem.documento1.pessoafiscal.qtde",
    "viagem.documento1.pessoafiscal1.tipo",
    "viagem.documento1.pessoafiscal1.documento.tipo",
    "viagem.documento1.pessoafiscal1.documento.numero",
    "viagem.documento1.pessoafiscal1.nome",
    "viagem.documento1.pessoafiscal1.endereco.logradouro",  // 100
    "viagem.documento1.pessoafiscal1.endereco.numero",
    "viagem.documento1.pessoafiscal1.endereco.complemento",
    "viagem.documento1.pessoafiscal1.endereco.bairro",
    "viagem.documento1.pessoafiscal1.endereco.cidade.ibge",
    "viagem.documento1.pessoafiscal1.endereco.cep",
    "viagem.documento2.tipo",
    "viagem.documento2.numero",
    "viagem.documento2.serie",
    "viagem.documento2.quantidade",
    "viagem.documento2.especie",  // 110
    "viagem.documento2.cubagem",
    "viagem.documento2.natureza",
    "viagem.documento2.peso",
    "viagem.documento2.mercadoria.valor",
    "viagem.documento2.pessoafiscal.qtde",
    "viagem.documento2.pessoafiscal1.tipo",
    "viagem.documento2.pessoafiscal1.documento.tipo",
    "viagem.documento2.pessoafiscal1.documento.numero",
    "viagem.documento2.pessoafiscal1.nome",
    "viagem.documento2.pessoafiscal1.endereco.logradouro",  // 120
    "viagem.documento2.pessoafiscal1.endereco.numero",
    "viagem.documento2.pessoafiscal1.endereco.complemento",
    "viagem.documento2.pessoafiscal1.endereco.bairro",
    "viagem.documento2.pessoafiscal1.endereco.cidade.ibge",
    "viagem.documento2.pessoafiscal1.endereco.cep",
    "viagem.documento2.pessoafiscal2.tipo",
    "viagem.documento2.pessoafiscal2.documento.tipo",
    "viagem.documento2.pessoafiscal2.documento.numero",
    "viagem.documento2.pessoafiscal2.nome",
    "viagem.documento2.pessoafiscal2.endereco.logradouro",  // 130
    "viagem.documento2.pessoafiscal2.endereco.numero",
    "viagem.documento2.pessoafiscal2.endereco.complemento",
    "viagem.documento2.pessoafiscal2.endereco.bairro",
    "viagem.documento2.pessoafiscal2.endereco.cidade.ibge",
    "viagem.documento2.pessoafiscal2.endereco.cep",
    "viagem.documento3.tipo",
    "viagem.documento3.numero",
    "viagem.documento3.serie",
    "viagem.documento3.quantidade",
    "viagem.documento3.especie",  // 140
    "viagem.documento3.cubagem",
    "viagem.documento3.natureza",
    "viagem.documento3.peso",
    "viagem.documento3.mercadoria.valor",
    "viagem.documento3.pessoafiscal.qtde",
    "viagem.documento3.pessoafiscal1.tipo",
    "viagem.documento3.pessoafiscal1.documento.tipo",
    "viagem.documento3.pessoafiscal1.documento.numero",
    "viagem.documento3.pessoafiscal1.nome",
    "viagem.documento3.pessoafiscal1.endereco.logradouro",  // 150
    "viagem.documento3.pessoafiscal1.endereco.numero",
    "viagem.documento3.pessoafiscal1.endereco.complemento",
    "viagem.documento3.pessoafiscal1.endereco.bairro",
    "viagem.documento3.pessoafiscal1.endereco.cidade.ibge",
    "viagem.documento3.pessoafiscal1.endereco.cep",
    "viagem.documento3.pessoafiscal2.tipo",
    "viagem.documento3.pessoafiscal2.documento.tipo",
    "viagem.documento3.pessoafiscal2.documento.numero",
    "viagem.documento3.pessoafiscal2.nome",
    "viagem.documento3.pessoafiscal2.endereco.logradouro",  // 160
    "viagem.documento3.pessoafiscal2.endereco.numero",
    "viagem.documento3.pessoafiscal2.endereco.complemento",
    "viagem.documento3.pessoafiscal2.endereco.bairro",
    "viagem.documento3.pessoafiscal2.endereco.cidade.ibge",
    "viagem.documento3.pessoafiscal2.endereco.cep",
    "viagem.documento4.tipo",
    "viagem.documento4.numero",
    "viagem.documento4.serie",
    "viagem.documento4.quantidade",
    "viagem.documento4.especie",  // 170
    "viagem.documento4.cubagem",
    "viagem.documento4.natureza",
    "viagem.documento4.peso",
    "viagem.documento4.mercadoria.valor",
    "viagem.documento4.pessoafiscal.qtde",
    "viagem.documento4.pessoafiscal1.tipo",
    "viagem.documento4.pessoafiscal1.documento.tipo",
    "viagem.documento4.pessoafiscal1.documento.numero",
    "viagem.documento4.pessoafiscal1.nome",
    "viagem.documento4.pessoafiscal1.endereco.logradouro",  // 180
    "viagem.documento4.pessoafiscal1.endereco.numero",
    "viagem.documento4.pessoafiscal1.endereco.complemento",
    "viagem.documento4.pessoafiscal1.endereco.bairro",
    "viagem.documento4.pessoafiscal1.endereco.cidade.ibge",
    "viagem.documento4.pessoafiscal1.endereco.cep",
    "viagem.documento4.pessoafiscal2.tipo",
    "viagem.documento4.pessoafiscal2.documento.tipo",
    "viagem.documento4.pessoafiscal2.documento.numero",
    "viagem.documento4.pessoafiscal2.nome",
    "viagem.documento4.pessoafiscal2.endereco.logradouro",  // 190
    "viagem.documento4.pessoafiscal2.endereco.numero",
    "viagem.documento4.pessoafiscal2.endereco.complemento",
    "viagem.documento4.pessoafiscal2.endereco.bairro",
    "viagem.documento4.pessoafiscal2.endereco.cidade.ibge",
    "viagem.documento4.pessoafiscal2.endereco.cep",
    "viagem.rota.id",
    "viagem.rota.nome",
    "viagem.origem.cidade.ibge",
    "viagem.origem.cidade.latitude",
    "viagem.origem.cidade.longitude",  // 200
    "viagem.origem.cidade.cep",
    "viagem.destino.cidade.ibge",
    "viagem.destino.cidade.latitude",
    "viagem.destino.cidade.longitude",
    "viagem.destino.cidade.cep",
    "viagem.ponto.qtde",
    "viagem.ponto1.pais.nome",
    "viagem.obter.uf",
    "viagem.veiculo.categoria",
    "viagem.pedagio.cartao.numero",  // 210
    "viagem.pedagio.idavolta",
    "viagem.pedagio.obter.praca",
    "viagem.pedagio.roteirizar",
    "viagem.pedagio.solucao.id",
    "viagem.posto.qtde",
    "viagem.posto1.documento.numero",
    "viagem.frete.valor.bruto",
    "viagem.frete.item.qtde",
    "viagem.frete.item1.tipo",
    "viagem.frete.item1.tarifa.quantidade",  // 220
    "viagem.frete.item1.valor",
    "viagem.parcela.qtde",
    "viagem.parcela1.data",
    "viagem.parcela1.efetivacao.tipo",
    "viagem.parcela1.favorecido.id",
    "viagem.parcela1.numero.cliente",
    "viagem.parcela1.status.id",
    "viagem.parcela1.tipo",
    "viagem.parcela1.valor",
    "viagem.carga.valorunitario",  // 230
    "viagem.diferencafrete.credito",
    "viagem.diferencafrete.debito",
    "viagem.diferencafrete.tarifamotorista",
    "viagem.comprovacao.observacao",
    "viagem.frete.item2.tipo",
    "viagem.frete.item2.tarifa.quantidade",
    "viagem.frete.item2.valor",
    "viagem.documento1.pessoafiscal2.tipo",
    "viagem.documento1.pessoafiscal2.documento.tipo",
    "viagem.documento1.pessoafiscal2.documento.numero",  // 240
    "viagem.documento1.pessoafiscal2.nome",
    "viagem.documento1.pessoafiscal2.endereco.logradouro",
    "viagem.documento1.pessoafiscal2.endereco.numero",
    "viagem.documento1.pessoafiscal2.endereco.complemento",
    "viagem.documento1.pessoafiscal2.endereco.bairro",
    "viagem.documento1.pessoafiscal2.endereco.cidade.ibge",
    "viagem.documento1.pessoafiscal2.endereco.cep",
    "viagem.parcela1.subtipo",
    "viagem.parcela2.data",
    "viagem.parcela2.efetivacao.tipo",  // 250
    "viagem.parcela2.favorecido.id",
    "viagem.parcela2.numero.cliente",
    "viagem.parcela2.status.id",
    "viagem.parcela2.tipo",
    "viagem.parcela2.valor",
    "viagem.parcela2.subtipo",
    "viagem.pedagio.tag.emissor.id",
    "viagem.veiculo.altodesempenho.indicador",
    "viagem.carga.destinacaocomercial.indicador",
    "viagem.retorno.frete.indicador",  // 260
    "viagem.retorno.cep",
    "viagem.retorno.distancia.km",
    "viagem.ciot.emissor.cliente.documento.tipo",
    "viagem.ciot.emissor.cliente.documento.numero",
    "viagem.ciot.emissor.cliente.nome",
    "viagem.ciot.emissor.cliente.rntrc",
    "viagem.contratacao.tipo",
    "viagem.pedagio.roteirizar.tipo",
    "viagem.id",
    "viagem.antt.ciot.numero",  // 270
    "viagem.antt.cancelamento.motivo",
    "viagem.frete.item%s.tipo",
    "viagem.frete.item%s.valor",
};

// Builds the key of one numbered item from a template: "viagem.frete.item%s.tipo" with item 2
// becomes "viagem.frete.item2.tipo". The table entry itself is not touched, because the work is
// done on a copy.
std::string ComItem(const char* modelo, int item) {
  std::string chave = modelo;
  // Only the first "%s" is replaced, and the 2 is the length of that marker. A key without the
  // marker comes back unchanged.
  if (const size_t p = chave.find("%s"); p != std::string::npos) chave.replace(p, 2, std::to_string(item));
  return chave;
}

}  // namespace

// ---- TReturnPamCard -----------------------------------------------------------------

std::string TReturnPamCard::toString() const {
  // Each pair is preceded by the CR, so a text that is not empty starts with one and does not end
  // with one: pairs a/1 and b/2 give CR "a - 1" CR "b - 2". TextoEnvio does the opposite and puts
  // the CR after each element.
  std::string texto;
  for (const TRecResposta& r : FArrayReturn) texto += "\r" + r.codigo + " - " + r.valor;
  return texto;
}

// Gives back a key and not the status text: the reply held in FArrayReturn is not looked at, so
// the caller still has to find the pair whose codigo equals this key. An empty result means that
// the operation has no such key here.
std::string TReturnPamCard::status(TContext context) const {
  return context == cFinCard ? "viagem.cartao.status.descricao" : "";
}

// Converts between the two ways of writing a number, in either direction: "1.234,56" becomes
// "1,234.56", and a second call restores the first text. Other characters pass through, and
// nothing checks that the text is a number.
std::string TReturnPamCard::TrocaVirgPPto(const std::string& Valor) const {
  std::string texto = Valor;
  for (char& c : texto) {
    // Each character is tested once and changed at most once. Replacing all commas first and all
    // points afterwards would turn the new points back into commas, and "1.234,56" would end as
    // "1,234,56".
    if (c == ',')
      c = '.';
    else if (c == '.')
      c = ',';
  }
  return texto;
}

// Positions count from 1, so Valor(1) is the text from which getPamCard reads FCodigoResultado.
// TemPar also refuses 0, which keeps n - 1 from wrapping round to a huge index.
std::string TReturnPamCard::Valor(size_t n) const { return TemPar(n) ? FArrayReturn[n - 1].valor : std::string(); }

// ---- TTComunicacaoPamCard -------------------------------------------------------------

std::string TTComunicacaoPamCard::contextTitle(TContext context) const { return kContextos.at(context); }

// The two freight item templates come back with "%s" still in them; CamposEnviados is where the
// number is put in. A value outside the table makes at() throw std::out_of_range instead of
// reading past the end.
std::string TTComunicacaoPamCard::fieldsTitle(TFields field) const { return kChaves.at(field); }

// Tells which fields an operation takes, without their values. Only cFinCard has a list; for the
// other operations the result is empty, and getPamCard does not consult this method, so it sends
// whatever pairs it is given.
AFields TTComunicacaoPamCard::getFields(TContext context) const {
  if (context == cFinCard) return {fContratanteDocNum, fUnidadeDocTipo, fUnidadeDocNum, fCartaoNum};
  return {};
}

// Walks the pairs in the caller's order, which matters for the freight items. The pairs type 1,
// value 100, type 2, value 50 are sent as item1.tipo, item1.valor, item2.tipo and item2.valor. A
// filled fFreteItemValor therefore needs its own filled fFreteItemTipo ahead of it, since it takes
// whatever number the counter has reached.
net::responseTO TTComunicacaoPamCard::CamposEnviados(const ARFields& keys) const {
  net::responseTO campos;
  // Starts at 0 and is raised before use, so the first item sent is number 1. Being local, the
  // count starts afresh for each request.
  int item = 0;
  for (const RFields& k : keys) {
    // This test comes before the counter, so a type left empty uses up no number and the items
    // sent stay consecutive.
    if (k.value.empty()) continue;
    // Only the type raises the counter; the value that follows reuses it, which is what joins the
    // two under one item number.
    if (k.field == fFreteItemTipo) ++item;
    // The fixed fields such as fFreteItem1Tipo are not templates and neither read nor raise the
    // counter. A list that mixes them with the templates would send "viagem.frete.item1.tipo"
    // twice.
    const bool modelo = k.field == fFreteItemTipo || k.field == fFreteItemValor;
    campos.push_back({modelo ? ComItem(kChaves.at(k.field), item) : fieldsTitle(k.field), k.value});
  }
  return campos;
}

// Works from the caller's list and not from the result of CamposEnviados, so the text can show
// more elements than were sent. Two freight items both appear here under
// "viagem.frete.item%s.tipo", and only their order tells them apart.
std::string TTComunicacaoPamCard::TextoEnvio(const ARFields& keys) const {
  std::string texto;
  for (const RFields& k : keys) texto += fieldsTitle(k.field) + " = " + k.value + "\r";
  return texto;
}

// One call is one request and one reply, with no retry here. The caller owns the returned object,
// which is never null when the method returns normally.
std::unique_ptr<TReturnPamCard> TTComunicacaoPamCard::getPamCard(TContext context, const ARFields& keys) const {
  net::requestTO request;
  request.context = contextTitle(context);
  request.fields = CamposEnviados(keys);
  // The reply is complete before any result object exists, so an exception raised by execute
  // passes straight to the caller.
  const net::responseTO reply = GetWSTransacional(false, "", nullptr)->execute(request);

  auto retorno = std::make_unique<TReturnPamCard>();
  // Order and duplicates are kept, because Valor and TemPar address the pairs by position and not
  // by key.
  for (const net::fieldTO& f : reply) retorno->FArrayReturn.push_back({f.key, f.value});
  // The result code is found by its place, the first pair, whatever its key says. The test is
  // needed because front() requires at least one element; with an empty reply the code keeps its
  // initial 0, and TemPar(1) being false tells that case from a real 0. If StrToInt raises, the
  // pairs already copied are released together with retorno.
  if (!reply.empty()) retorno->FCodigoResultado = rtl::StrToInt(reply.front().value);
  return retorno;
}
