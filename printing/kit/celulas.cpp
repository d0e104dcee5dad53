/*
 * Turns a cell's source into the text to print and finds the column where that text starts.
 * TextoCelula picks the value by the kind of source; the local helpers then apply mask, slice,
 * alignment and character replacement, in that order. ImprimeCelulas calls VerificaVariante before
 * it indexes a position, and hands the resulting text and column to TDocumento::Imprime.
 */
#include "printing/kit/celulas.h"

#include "framework/U_Rotinas.h"
#include "platform/db/db.h"
#include "platform/rtl/sysutils.h"

namespace kit {

void TDocumento::Imprime(int linha, int coluna, const std::string& texto, prn::TFormatos formatos) const {
  if (formatos == 0)
    report_->Imp(linha, coluna, texto);
  else
    report_->ImpF(linha, coluna, texto, formatos);
}

TFonte Coluna(std::string nome) { return TFonte{TFonte::TTipo::Coluna, std::move(nome), {}}; }
TFonte Fixo(std::string texto) { return TFonte{TFonte::TTipo::Fixo, std::move(texto), {}}; }
TFonte Calculado(TCalculo calculo) { return TFonte{TFonte::TTipo::Calculado, {}, std::move(calculo)}; }

namespace {

double ComoNumero(const rtl::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0.0;
  if (v.Type() == rtl::VarType::String) {
    const std::string t = rtl::Trim(v.AsString());
    return t.empty() ? 0.0 : rtl::StrToFloat(t);
  }
  return v.AsFloat();
}

std::string Mascarado(const rtl::Variant& v, const TFormato& f) {
  if (f.Mascara.empty()) return v.AsString();
  if (f.MascaraData) return (v.IsNull() || v.IsEmpty()) ? std::string() : rtl::FormatDateTime(f.Mascara, v.AsDateTime());
  return rtl::FormatFloat(f.Mascara, ComoNumero(v));
}

std::string Acabado(std::string texto, const TFormato& f) {
  // Positions count from 1 and both ends are included: De 3 and Ate 5 copy 5 - 3 + 1 = 3
  // characters. With Ate alone the slice starts at 1.
  if (f.De > 0 || f.Ate > 0) {
    const int de = f.De > 0 ? f.De : 1;
    texto = f.Ate > 0 ? rtl::Copy(texto, de, f.Ate - de + 1) : rtl::Copy(texto, de);
  }
  switch (f.Alinhamento) {
    case TAlinhamento::Nenhum:
    // AteColuna leaves the text as it is here; ColunaCelula shifts its starting column instead.
    case TAlinhamento::AteColuna: break;
    case TAlinhamento::AlinhaDireita: texto = AlinhaDireitaNota(texto, f.Largura); break;
    case TAlinhamento::JustificaDireita: texto = JustificaDireita(texto, f.Largura); break;
    case TAlinhamento::JustificaEsquerda: texto = JustificaEsquerda(texto, f.Largura); break;
  }
  // Comes last, so De, Ate and Largura count the characters as they were before the replacement.
  if (f.Seguro) texto = TrocaCaracteresEspeciais(texto);
  return texto;
}

}  // namespace

std::string Formata(const rtl::Variant& valor, const TFormato& formato) {
  return Acabado(Mascarado(valor, formato), formato);
}

std::optional<std::string> TextoCelula(const TDocumento& doc, const TFonte& fonte, const TFormato& formato) {
  switch (fonte.Tipo) {
    case TFonte::TTipo::Fixo:
      return Acabado(fonte.Texto, formato);
    case TFonte::TTipo::Coluna: {
      if (doc.Dados == nullptr) throw rtl::Exception("Célula da coluna " + fonte.Texto + " sem dados.");
      db::TField* campo = doc.Dados->FieldByName(fonte.Texto);
      // Without a mask a column prints as its field's text (dates in the short date format).
      if (formato.Mascara.empty()) return Acabado(campo->AsString(), formato);
      return Formata(campo->Value(), formato);
    }
    case TFonte::TTipo::Calculado: {
      const rtl::Variant v = fonte.Calculo(doc);
      // Only Unassigned drops the cell. A Null goes on to Formata, where a number mask prints it
      // as 0 and a date mask as an empty text.
      if (v.IsEmpty()) return std::nullopt;
      return Formata(v, formato);
    }
  }
  return std::nullopt;
}

int ColunaCelula(const TFormato& formato, const TPosicao& posicao, const std::string& texto) {
  if (formato.Alinhamento != TAlinhamento::AteColuna) return posicao.Coluna;
  // With Coluna 40 and a text of 6 characters the start is 40 + 1 - 6 = 35, so the text fills
  // columns 35 to 40.
  return posicao.Coluna + 1 - rtl::Length(texto);
}

void VerificaVariante(const TDocumento& doc, std::size_t variantes) {
  // Variante is a zero-based index into a cell's positions, so a value equal to the count is
  // already out of range.
  if (doc.Variante >= variantes)
    throw rtl::Exception("Variante " + rtl::IntToStr(static_cast<int64_t>(doc.Variante)) + " fora da tabela de " +
                         rtl::IntToStr(static_cast<int64_t>(variantes)) + " colunas.");
}

}  // namespace kit
