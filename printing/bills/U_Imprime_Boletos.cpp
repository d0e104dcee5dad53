#include "printing/bills/U_Imprime_Boletos.h"

#include <array>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/db/transaction.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/sysutils.h"
#include "printing/kit/celulas.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/moeda.h"
#include "printing/kit/transacao.h"

namespace {

enum class TVariante { Bradesco, BancoDoBrasil, Real, Credinosp, Mervaso, Quantidade };

// The page geometry a layout sets on the component; 0 lines: left as the
// host set it. Every layout sets its lines per inch, so a Credinosp run
// does not leave eight lines per inch to the next.
struct TGeometria {
  int Linhas = 0;
  int Colunas = 0;
  prn::TTamanhoQteLPP Lpp = prn::Seis;
};
const std::array<TGeometria, kit::kVariantes<TVariante>> kGeometria = {{
    {24, 82, prn::Seis},  // Bradesco
    {24, 82, prn::Seis},  // Banco do Brasil
    {24, 82, prn::Seis},  // Real
    {32, 82, prn::Oito},  // Credinosp
    {0, 0, prn::Seis},    // Mervaso
}};

// One title's boleto: its row (Dados), its number and the cooperative's
// observation lines (empty when none are printed).
class TBoleto : public kit::TDocumento {
 public:
  TBoleto(prn::TRDprint& report, db::TDataSet& row, TVariante v, double numero)
      : kit::TDocumento(report, kit::Variante(v)), Numero(numero) {
    Dados = &row;
  }
  std::string Texto(const char* coluna) const { return Dados->FieldByName(coluna)->AsString(); }
  double Valor(const char* coluna) const { return Dados->FieldByName(coluna)->AsFloat(); }
  double Numero;
  std::string Cooperativa1, Cooperativa2;
};

const TBoleto& B(const kit::TDocumento& d) { return d.Como<TBoleto>(); }
kit::TFonte Calc(std::string (*f)(const TBoleto&)) {
  return kit::Calculado([f](const kit::TDocumento& d) -> rtl::Variant {
    const std::string t = f(B(d));
    return t.empty() ? rtl::Variant() : rtl::Variant(t);
  });
}
// "As Number": with thousands separators, to the cent half away from zero
// on the decimal the dataset gives (VALOR, the title value times its index,
// comes unrounded: 114,99975 is 115,00, and 15,015 is 15,02, not the 15,01
// of its binary value).
std::string Numero(double v) { return rtl::CurrToStrF(kit::TValorExato(v).Centavos(), rtl::ffNumber, 2); }
// "As Currency": the value held as Currency, in the session's currency format.
std::string Moeda(rtl::Currency v) { return rtl::CurrToStrF(v, rtl::ffCurrency, 2); }
std::string Moeda(double v) { return Moeda(rtl::Currency::FromDouble(v)); }
const kit::TFormato kAteColuna = kit::Alinhado(kit::TAlinhamento::AteColuna, 0);

using kit::Fora;
using prn::Comprimir12;
using prn::Comprimir17;
using prn::Comprimir20;
constexpr prn::TFormatos NC12 = prn::Negrito | prn::Comprimir12;

// Columns: Bradesco, Banco do Brasil, Real, Credinosp, Mervaso.
const auto& Celulas() {
  static const kit::TCelulas<TVariante> celulas[] = {
      {kit::Coluna("CIDADE"), {}, {{2, 1}, Fora, {2, 1}, Fora, {2, 2}}},
      {kit::Coluna("DATA_VENCIMENTO"), {}, {{1, 68, NC12}, {2, 67, NC12}, {2, 68, NC12}, {3, 62, NC12}, {2, 62}}},
      {kit::Coluna("DATA_EMISSAO"), {}, {{5, 1}, {5, 2}, {6, 1}, {7, 1}, {6, 2}}},
      {kit::Coluna("NUMERO_TITULO"), {}, {{5, 13}, {5, 14}, {6, 13}, {7, 13}, {6, 14}}},
      {kit::Fixo("DM"), {}, {Fora, {5, 38}, Fora, Fora, Fora}},
      {kit::Fixo("DUPL."), {}, {Fora, Fora, Fora, Fora, {6, 30}}},
      {kit::Fixo("N"), {}, {Fora, {5, 47}, Fora, Fora, {6, 39}}},
      // the processing date
      {kit::Coluna("DATA_EMISSAO"), {}, {{5, 43}, {5, 51}, {6, 47}, {7, 44, Comprimir17}, Fora}},
      {Calc([](const TBoleto& b) { return Numero(b.Valor("VALOR")); }),
       kAteColuna,
       {{6, 77}, {6, 80}, {7, 77}, {9, 69}, {7, 71}}},
      // the boleto number, with no check digit
      {Calc([](const TBoleto& b) { return rtl::FloatToStrF(b.Numero, rtl::ffNumber, 15, 0); }),
       {},
       {{10, 1}, {8, 2}, Fora, Fora, Fora}},
      {Calc([](const TBoleto& b) { return Moeda(b.Valor("VALOR_DESCONTO")); }), {}, {{8, 1}, Fora, Fora, Fora, Fora}},
      {kit::Coluna("DATA_DESCONTO"), {}, {{8, 23}, Fora, Fora, Fora, Fora}},
      {Calc([](const TBoleto& b) { return Moeda(b.Valor("MORA_DIARIA")); }), {}, {{8, 35}, Fora, Fora, Fora, Fora}},
      {Calc([](const TBoleto& b) { return "Permanencia por dia: " + Moeda(b.Valor("MORA_DIARIA")); }),
       {},
       {Fora, {9, 2}, Fora, Fora, Fora}},
      // the late fee rounded once, to the cent, as the currency format rounds it
      {Calc([](const TBoleto& b) {
         return Moeda((kit::TValorExato(b.Valor("VALOR")) * b.Valor("MORA")).CentavosPar());
       }),
       {},
       {Fora, Fora, Fora, Fora, {9, 36}}},
      // instructions
      {Calc([](const TBoleto& b) { return "CNPJ cedente: " + b.Texto("CNPJ"); }), {}, {{11, 1}, Fora, Fora, Fora, Fora}},
      {Calc([](const TBoleto& b) { return "CNPJ cedente : " + b.Texto("CNPJ"); }), {}, {Fora, {11, 2}, Fora, Fora, Fora}},
      {kit::Fixo("Apos o vencimento pagar somente no Banco do Brasil."), {}, {Fora, {10, 2}, Fora, Fora, Fora}},
      {kit::Fixo("PROTESTAR 05 DIAS APÓS O VENCIMENTO"), {}, {{12, 1}, {12, 2}, Fora, Fora, Fora}},
      {Calc([](const TBoleto& b) {
         if (b.Valor("VALOR_MINIMO_BOLETO") <= b.Valor("VALOR")) return std::string();
         return "Taxa Adicional: " + rtl::FormatFloat("###,##0.00", b.Valor("TAXA_ADICIONAL"));
       }),
       {},
       {{13, 1}, Fora, Fora, Fora, Fora}},
      {kit::Coluna("OBSERVACAO_ESPECIE"), {}, {{14, 1}, Fora, Fora, Fora, Fora}},
      {kit::Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA DE 5%"), {}, {Fora, Fora, {9, 1}, Fora, Fora}},
      {kit::Fixo("AO MES"), {}, {Fora, Fora, {10, 1}, Fora, Fora}},
      {kit::Fixo("APOS O VENCIMENTO COBRAR COMISSAO DE PERMANENCIA"), {}, {Fora, Fora, Fora, {12, 1, Comprimir12}, Fora}},
      {kit::Fixo("DE 5% AO MES"), {}, {Fora, Fora, Fora, {13, 1, Comprimir12}, Fora}},
      {kit::Fixo("PROTESTAR APOS 03 DIAS DO VENCIMENTO"), {}, {Fora, Fora, Fora, Fora, {11, 2}}},
      {kit::Fixo("NAO EFETUAR DEPOSITOS"), {}, {Fora, Fora, Fora, Fora, {12, 2}}},
      // the cooperative's observation lines
      {Calc([](const TBoleto& b) { return b.Cooperativa1; }), {}, {Fora, Fora, {12, 1, Comprimir20}, {15, 1, Comprimir20}, Fora}},
      {Calc([](const TBoleto& b) { return b.Cooperativa2; }), {}, {Fora, Fora, {13, 1, Comprimir20}, {16, 1, Comprimir20}, Fora}},
      // the payer
      {Calc([](const TBoleto& b) { return b.Texto("RAZAO_SOCIAL") + " - " + b.Texto("CNPJ_CLIENTE"); }),
       {},
       {{15, 5}, Fora, {15, 5, Comprimir20}, {21, 3, Comprimir20}, Fora}},
      {kit::Coluna("NOME_CGC_CLIENTE"), {}, {Fora, {15, 6}, Fora, Fora, {16, 9}}},
      {Calc([](const TBoleto& b) { return b.Texto("ENDERECO") + " - " + b.Texto("BAIRRO"); }),
       {},
       {{16, 5}, {16, 6}, {16, 5, Comprimir20}, {22, 3, Comprimir20}, {17, 9}}},
      {Calc([](const TBoleto& b) { return b.Texto("CEP") + " - " + b.Texto("CIDADE") + " - " + b.Texto("UF"); }),
       {},
       {{17, 5}, Fora, {17, 5, Comprimir20}, {23, 3, Comprimir20}, Fora}},
      {Calc([](const TBoleto& b) { return b.Texto("CEP") + " - " + b.Texto("CIDADE"); }),
       {},
       {Fora, {17, 6}, Fora, Fora, {18, 9}}},
      {Calc([](const TBoleto& b) { return b.Texto("CODIGO_CLIENTE") + "/" + b.Texto("CODIGO_REPRESENTANTE"); }),
       kAteColuna,
       {{17, 77}, Fora, Fora, Fora, Fora}},
      {kit::Coluna("CODIGO_CLIENTE_REPRESENTANTE"), kAteColuna, {Fora, {17, 80}, Fora, Fora, Fora}},
  };
  return celulas;
}

// The layouts that print the cooperative's observation lines.
bool TemCooperativa(TVariante v) { return v == TVariante::Real || v == TVariante::Credinosp; }

// "Nota Fiscal: " and the title's observations joined by "/": characters
// 1-55 and 56-166; none when the title has no observation.
void LinhasCooperativa(db::TDatabase& banco, TBoleto& b) {
  const std::vector<rtl::Variant> obs =
      kit::Valores(banco,
                   {"Select Observacao2 from Quelm_Fin.Titulo_Receber_Observacao ",
                    " where sequencial_titulo_receber = :seq ", " order by id_titulo_receber_observacao "},
                   {{"seq", rtl::Variant(static_cast<double>(rtl::Trunc(b.Valor("SEQUENCIAL_TITULO_RECEBER"))))}});
  if (obs.empty()) return;
  std::string texto = "Nota Fiscal: ";
  for (std::size_t i = 0; i < obs.size(); ++i) texto += (i ? "/" : "") + obs[i].AsString();
  b.Cooperativa1 = rtl::Copy(texto, 1, 55);
  b.Cooperativa2 = rtl::Copy(texto, 56, 111);
}

// One title of the run: its key and its boleto number.
struct TTitulo {
  double Chave = 0;
  double Numero = 0;
};

// The run's numbers, in the dataset's order: a title that holds a number
// keeps it; the others get Numero, Numero + 1, ..., where Numero is the
// host's first number, raised above every number stored for the banks of
// the run's titles. Read under the caller's lock when it holds one.
std::vector<TTitulo> Numera(db::TDatabase& banco, db::TDataSet& boletos) {
  std::vector<TTitulo> titulos;
  std::vector<bool> numerados;
  std::set<double> bancos;
  double numero = 0;
  for (boletos.First(); !boletos.Eof(); boletos.Next()) {
    if (titulos.empty()) numero = boletos.FieldByName("NUMERO_PRIMEIRO_BOLETO")->AsFloat();
    TTitulo t;
    t.Chave = boletos.FieldByName("SEQUENCIAL_TITULO_RECEBER")->AsFloat();
    const rtl::Variant atual =
        kit::Valor(banco,
                   {"select to_number(quelm.so_numero(t.numero_titulo_banco)) ",
                    "  from quelm_fin.titulo_receber t ", " where t.sequencial_titulo_receber = :titulo "},
                   {{"titulo", t.Chave}});
    const bool numerado = !atual.IsNull() && !atual.IsEmpty();
    if (numerado) t.Numero = atual.AsFloat();
    const rtl::Variant b = kit::Valor(banco,
                                      {"select nvl(ec.codigo_banco, 0) ",
                                       "  from quelm_fin.titulo_receber t, quelm_fin.especie_cobranca ec ",
                                       " where ec.id_especie_cobranca = t.id_especie_cobranca ",
                                       "   and t.sequencial_titulo_receber = :titulo "},
                                      {{"titulo", t.Chave}});
    bancos.insert(b.IsNull() || b.IsEmpty() ? 0.0 : b.AsFloat());
    titulos.push_back(t);
    numerados.push_back(numerado);
  }
  for (double b : bancos) {
    const rtl::Variant maior =
        kit::Valor(banco,
                   {"select max(to_number(quelm.so_numero(t.numero_titulo_banco))) ",
                    "  from quelm_fin.titulo_receber t, quelm_fin.especie_cobranca ec ",
                    " where ec.id_especie_cobranca = t.id_especie_cobranca ",
                    "   and nvl(ec.codigo_banco, 0) = :banco ", "   and t.numero_titulo_banco is not null "},
                   {{"banco", b}});
    if (!maior.IsNull() && !maior.IsEmpty() && maior.AsFloat() >= numero) numero = maior.AsFloat() + 1;
  }
  for (std::size_t i = 0; i < titulos.size(); ++i)
    if (!numerados[i]) titulos[i].Numero = numero++;
  return titulos;
}

void Bloqueia(db::TDatabase& banco) {
  kit::Executa(banco, {"Begin ", "lock table quelm_fin.banco in exclusive mode; ", "End; "});
}

void Grava(db::TDatabase& banco, const TTitulo& t) {
  kit::Executa(banco,
               {"update QUELM_FIN.TITULO_RECEBER",
                "set NUMERO_TITULO_BANCO = :numero_titulo_banco, SITUACAO = 'I'",
                "where SEQUENCIAL_TITULO_RECEBER = :sequencial_titulo_receber"},
               {{"numero_titulo_banco", rtl::FloatToStr(t.Numero)}, {"sequencial_titulo_receber", t.Chave}});
}

void ImprimeBoletos(db::TDataSet** Boletos, prn::TRDprint** Relatorio, TVariante v) {
  db::TDataSet& boletos = **Boletos;
  prn::TRDprint& rd = **Relatorio;
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  // The numbers are the run's own work: committed alone, never with the host's.
  kit::VerificaSemTransacao(banco);
  boletos.Open();
  const TGeometria& g = kGeometria[kit::Variante(v)];
  if (g.Linhas > 0) {
    rd.TamanhoQteLinhas = g.Linhas;
    rd.TamanhoQteColunas = g.Colunas;
    rd.FonteTamanhoPadrao = prn::S12cpp;
  }
  rd.TamanhoQteLPP = g.Lpp;
  rd.Abrir();
  // Asked first: a cancelled dialog prints and stores nothing.
  if (!rd.Setup()) return;
  // A preview shows the numbers the titles would get, draws none and stores
  // nothing; a print draws them under the lock, held until its commit.
  const bool preview = rd.OpcoesPreview.Preview;
  const prn::TBotaoImprimir botao = rd.OpcoesPreview.BotaoImprimir;
  std::optional<db::TTransactionGuard> trabalho;
  if (!preview) {
    trabalho.emplace(banco);
    Bloqueia(banco);
  }
  std::vector<TTitulo> titulos;
  try {
    titulos = Numera(banco, boletos);
    const bool cooperativa = TemCooperativa(v) && rtl::VarToFloatDef(PegaConfig("CODIGO_COOPERATIVA"), 0) > 0;
    std::size_t i = 0;
    for (boletos.First(); !boletos.Eof(); ++i) {
      TBoleto b(rd, boletos, v, titulos[i].Numero);
      if (cooperativa) LinhasCooperativa(banco, b);
      kit::ImprimeCelulas(b, Celulas());
      boletos.Next();
      if (!boletos.Eof()) rd.NovaPagina();
    }
  } catch (...) {
    // A run that fails while laying out prints nothing and leaves no report
    // open on the host's component.
    rd.Descartar();
    throw;
  }
  if (preview) rd.OpcoesPreview.BotaoImprimir = prn::Inativo;
  try {
    rd.Fechar();
  } catch (...) {
    rd.OpcoesPreview.BotaoImprimir = botao;
    throw;
  }
  rd.OpcoesPreview.BotaoImprimir = botao;
  if (!trabalho || !kit::Entregue(rd)) return;
  for (const TTitulo& t : titulos) kit::RegistraDocumento(t.Chave, t.Numero, false);
  for (const TTitulo& t : titulos) Grava(banco, t);
  trabalho->Commit();
  for (const TTitulo& t : titulos) kit::RegistraDocumento(t.Chave, t.Numero, true);
}

}  // namespace

void imprime_boletos_nota_saida_bradesco(db::TDataSet** Boletos, prn::TRDprint** Relatorio) {
  ImprimeBoletos(Boletos, Relatorio, TVariante::Bradesco);
}
void imprime_boletos_nota_saida_banco_do_brasil(db::TDataSet** Boletos, prn::TRDprint** Relatorio) {
  ImprimeBoletos(Boletos, Relatorio, TVariante::BancoDoBrasil);
}
void imprime_boletos_nota_saida_real(db::TDataSet** Boletos, prn::TRDprint** Relatorio) {
  ImprimeBoletos(Boletos, Relatorio, TVariante::Real);
}
void imprime_boletos_nota_saida_credinosp(db::TDataSet** Boletos, prn::TRDprint** Relatorio) {
  ImprimeBoletos(Boletos, Relatorio, TVariante::Credinosp);
}
void impressao_boleto_mervaso(db::TDataSet** Boletos, prn::TRDprint** Relatorio) {
  ImprimeBoletos(Boletos, Relatorio, TVariante::Mervaso);
}
