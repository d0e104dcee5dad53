// What every certificate and guide layout prints with: the context of one
// call (the host form reached through the host's reference, the report, the
// current line, the page totals and the first row's values), item lines,
// page frames written as tables of fields and positions, the product check
// and the error box.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;
namespace db {
class TQuery;
}

// The helpers, tables and internals of the certificate and guide layouts.
namespace sanitario {

using TFormCertificado = TF_Rel_Nota_Avulsa_Certificado_Inspecao;

// Columns of an item line: description, weight (",0.000" right-aligned to
// its width), quantity (",0.00" right-aligned to its width), package; and,
// when set, the product's SIF code before them, the description cut to a
// length, and the format of the weight, quantity and package (the
// description is always in Comprimir17).
struct TColunasItem {
  int Descricao = 0;
  int Peso = 0;
  int Quantidade = 0;
  int Volume = 0;
  int LarguraPeso = 15;
  int LarguraQuantidade = 10;
  int CodigoSif = 0;         // CODIGO_PRODUTO_SIF; 0: not printed
  int TamanhoDescricao = 0;  // 0: the whole description
  prn::TFormatos FormatosValores = prn::Comprimir17;
};

class TCertificado {
 public:
  // The host's reference to its form variable: every access goes through it.
  // The start of every certificate and guide: an empty Q_Relatorio shows the
  // error box "Não há produtos para imprimir!" and ends in the silent abort,
  // before anything is printed or written.
  explicit TCertificado(TFormCertificado** form);
  // A form given directly (the page frames of the form's unit).
  explicit TCertificado(TFormCertificado& form);
  TCertificado(const TCertificado&) = delete;
  TCertificado& operator=(const TCertificado&) = delete;

  TFormCertificado& Form() const { return **form_; }
  prn::TRDprint& Report() const;
  db::TQuery& Relatorio() const;  // Q_Relatorio

  // A column of the current Q_Relatorio row: as text ("" for Null), as a
  // number (Null is 0). A column the query lacks raises "field not found".
  std::string Texto(std::string_view coluna) const;
  double Numero(std::string_view coluna) const;

  void Imprime(int linha, int coluna, const std::string& texto, prn::TFormatos formatos = prn::Comprimir17) const;
  // The report's next page; the page totals start again at 0 (the form's
  // too, when GravaCamposForm: a page without rows shows zero totals).
  void NovaPagina();

  // Moves to the first row and keeps its consignee, destination, sender and
  // shipper.
  void Primeiro();
  bool Fim() const;
  // The item line of the current row at Linha; adds its weight and quantity
  // to the page totals.
  void ImprimeItem(const TColunasItem& colunas);
  // After an item: the next row, UltimaLinhaItem := Linha, Linha + 1, the
  // form's shared fields (when GravaCamposForm) and VerificaConsignatarioDestino.
  void Proximo();

  int Linha = 0;
  int UltimaLinhaItem = 0;
  double TotalPeso = 0.0;
  double TotalQuantidade = 0.0;
  // First-row values; a layout may replace them by its own rule.
  std::string Consignatario;
  std::string Destino;
  std::string Remetente;
  std::string Embarcador;
  // Printed by the frame in place of NOTAS when set.
  std::optional<std::string> Notas;
  // The column of the frame tables (the page form or plant of the layout).
  std::size_t Variante = 0;
  template <class V>
    requires std::is_enum_v<V>
  void SetVariante(V v) {
    Variante = static_cast<std::size_t>(v);
  }
  // Write ConsignatarioAnterior, DestinoAnterior, TotalQuantidade and
  // TotalPeso into the form after every row.
  bool GravaCamposForm = false;

  // Why the frame is being printed (set by the walks): a page the rows
  // filled, a page closed before the separator line or before an
  // observation line (Fatia: that line, from 0), a change of invoice
  // number, or the last page.
  enum class TQuebra { Itens, Separador, Observacao, Nota, Final };
  TQuebra Quebra = TQuebra::Final;
  int Fatia = 0;

 private:
  TFormCertificado* own_ = nullptr;
  TFormCertificado** form_;
};

struct TRegistrosPlanta;

// ---- Page frames as tables ------------------------------------------------------
// A frame field: its text (none: not printed in this case) and its position
// in each variant of the frame (line 0: not printed in that variant).
//
// A layout names its variants in an enum that ends with `Quantidade`, and
// its table is TCampos<that enum>: a row with more or fewer positions than
// the enum has variants does not compile.
//
//   enum class TVariante { Comestivel, NaoComestivel, Quantidade };
//   static const TCampos<TVariante> campos[] = {{campo::Notas, {{25, 22}, {25, 22}}}, ...};
//   c.SetVariante(TVariante::NaoComestivel);
//   ImprimeCampos(c, campos);
using TTexto = std::function<std::optional<std::string>(const TCertificado&)>;
struct TPos {
  int Linha = 0;
  int Coluna = 0;
};
// Not printed in that variant.
inline constexpr TPos X{};
template <std::size_t N>
struct TCampo {
  // One position per variant, no more and no fewer.
  template <std::size_t M>
    requires(M == N)
  TCampo(TTexto texto, const TPos (&pos)[M], prn::TFormatos formatos = prn::Comprimir17)
      : Texto(std::move(texto)), Formatos(formatos) {
    for (std::size_t i = 0; i < N; ++i) Pos[i] = pos[i];
  }
  // The position in `variante`; a variant the table has no column for raises.
  const TPos& Posicao(std::size_t variante) const {
    if (variante >= N)
      throw rtl::Exception("variant " + std::to_string(variante) + " of a field table with " + std::to_string(N) +
                           " columns");
    return Pos[variante];
  }
  TTexto Texto;
  TPos Pos[N];
  prn::TFormatos Formatos = prn::Comprimir17;
};

template <class V>
concept VarianteLayout = std::is_enum_v<V> && requires { V::Quantidade; };
template <VarianteLayout V>
inline constexpr std::size_t kVariantes = static_cast<std::size_t>(V::Quantidade);
template <VarianteLayout V>
using TCampos = TCampo<kVariantes<V>>;

// Places the fields of the table in its order, at the positions of the
// context's variant, every column moved by `deslocamento`.
template <std::size_t N, std::size_t M>
void ImprimeCampos(const TCertificado& c, const TCampo<N> (&campos)[M], int deslocamento = 0) {
  for (const TCampo<N>& campo : campos) {
    const TPos& p = campo.Posicao(c.Variante);
    if (p.Linha == 0) continue;
    if (std::optional<std::string> texto = campo.Texto(c)) c.Imprime(p.Linha, p.Coluna + deslocamento, *texto, campo.Formatos);
  }
}

// Field texts shared by the frames.
namespace campo {
using R = std::optional<std::string>;
R Notas(const TCertificado& c);              // the call's replacement, else NOTAS
R Serie(const TCertificado& c);              // edSerie
R PesoPagina(const TCertificado& c);         // page weight total, ",0.000" to 15
R QuantidadePagina(const TCertificado& c);   // page quantity total, ",0.00" to 10
R PesoForm(const TCertificado& c);           // the form's TotalPeso, ",0.000" to 15
R QuantidadeForm(const TCertificado& c);     // the form's TotalQuantidade, ",0.00" to 10
R Temperatura(const TCertificado& c);        // edGrau1, " ", edGrau2
R TemperaturaInformada(const TCertificado& c);  // the same, unless edGrau1 is exactly "0"
R Consignatario(const TCertificado& c);      // the call's consignee
R Remetente(const TCertificado& c);          // the call's sender
R Embarcador(const TCertificado& c);         // the call's shipper
R HoraLacre(const TCertificado& c);          // seal time, short time text, also when 0
R HoraLacreInformada(const TCertificado& c); // the same, only when not 0
R HoraLacreLonga(const TCertificado& c);     // seal time, long time text, also when 0
R HoraLacreLongaInformada(const TCertificado& c);  // the same, only when not 0
R SerieTres(const TCertificado& c);          // edSerie, but "3" for a series typed "1"
R ConsignatarioOuDiversos(const TCertificado& c);  // "DIVERSOS" when they differ, else the call's consignee
R DestinoOuDiversos(const TCertificado& c);  // "DIVERSOS" when they differ, else the row's DESTINO
R SifDigitado(const TCertificado& c);        // "SIF - " and EdtSif, or SIF when EdtSif is blank
R TransporteOuPlaca(const TCertificado& c);  // edMeioTransporte, or "ROD: " and edPlaca when it is empty
R LugarEmbarque(const TCertificado& c);      // PONTO_EMBARQUE right-aligned to 30
// The inspection text: with the company's data MARCA, " - S.I.F " and SIF;
// otherwise ESTABELECIMENTO_ORIGEM, "- S.I.F " and EdtSif.
R Inspecao(const TCertificado& c);
// The road transport: with the company's data "RODOVIARIO", then " - " and
// each of edMeioTransporte and edPlaca that is not blank; otherwise the
// means of transport (when not blank), then " - " and the plate (when not
// blank), "RODOVIARIO" standing first when there was no means.
R Rodoviario(const TCertificado& c);
// MARCA, or the prefix and the plant's registration when MARCA is blank.
TTexto MarcaOuRegistro(std::string TRegistrosPlanta::*registro, std::string prefixo = {});
R NumeroLacre(const TCertificado& c);        // edNumeroLacre
R Vias(const TCertificado& c);               // edVias, "00"
R Dia(const TCertificado& c);                // today, "dd"
R Mes(const TCertificado& c);                // today's month (NomeMes)
R Ano(const TCertificado& c);                // today, "yyyy"
R Ano2(const TCertificado& c);               // today, "yy"
TTexto Fixo(std::string texto);
TTexto Coluna(std::string nome);             // a column of the current row
}  // namespace campo

// ---- Texts --------------------------------------------------------------------------
std::string FormataPeso(double valor, int largura = 15);        // ",0.000", right-aligned
std::string FormataQuantidade(double valor, int largura = 10);  // ",0.00", right-aligned
// An observation slice as printed: trimmed, line breaks made blanks.
std::string FatiaObservacao(std::string_view fatia);
// Memo1's text (lines joined by CR LF) and its number of lines.
std::string TextoMemo(const TFormCertificado& form);
int LinhasMemo(const TFormCertificado& form);
// True when the IMPRIME_DADOS_CERTIFICADO of Q_Verifica_Imprime_Dados is 1.
bool ImprimeDadosEmpresa(const TFormCertificado& form);

// ---- Product check and messages ------------------------------------------------------
// The number (NOTA_SAIDA) of the standalone invoice under the cursor of the
// host's standalone-invoice form.
double NotaSaidaAtual(const TFormCertificado& form);
// The SEQUENCIAL_NOTA_SAIDA of that invoice (its key: invoice numbers repeat
// across companies).
double SequencialNotaAtual(const TFormCertificado& form);
// 1 when any product of the current standalone invoice has COMESTIVEL
// exactly 1, else 0. With no product: the error box "Não há produtos para
// imprimir!" and the silent abort. `primeiraLinha` replaces the statement's
// first line (the program tag of some layouts).
double ComestivelNota(const TFormCertificado& form, std::string_view primeiraLinha = {});
// The error box with an OK button.
void MostraErro(const std::string& texto);

// ---- Installation settings -------------------------------------------------------------
// Plant registration numbers that the frames print in their plant
// registration text ("S.I.F. " and the number in the frames of the form's
// unit, "SIF " and the number in the Altrevo certificate).
struct TRegistrosPlanta {
  std::string Mervaso;
  std::string Melkir;
  std::string Orquenta;
  std::string Quessamar;  // also the firm text "QUESSAMAR - S.I.F.: " and the number
  std::string Altrevo;
  std::string Halvestre;  // printed as it stands, in place of a blank brand
};
TRegistrosPlanta& RegistrosPlanta();

}  // namespace sanitario
