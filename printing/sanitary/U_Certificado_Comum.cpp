/*
 * Carries the state of one certificate or guide while it prints, and builds the texts that its
 * items and frame show. A layout constructs the context, calls Primeiro, then repeats ImprimeItem
 * and Proximo until Fim. ImprimeItem adds to the page totals, the frame fields read them, and
 * NovaPagina clears them, so the frame of a page has to be printed before NovaPagina.
 * ComestivelNota stands apart from that walk: it runs its own query on the invoice selected in the
 * host's form.
 */
#include "printing/sanitary/U_Certificado_Comum.h"

#include <memory>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/sanitary/U_Certificado_Inspecao.h"

namespace sanitario {

namespace {
// Shared by the two checks that stop a print: no rows in Q_Relatorio, and no products in
// ComestivelNota.
const char* const kSemProdutos = "Não há produtos para imprimir!";
}  // namespace

// ---- TCertificado ---------------------------------------------------------------------

TCertificado::TCertificado(TFormCertificado** form) : form_(form) {
  // Certificate and guide forms are numbered paper: without rows there is
  // no document to print on one.
  if (Relatorio().IsEmpty()) {
    MostraErro(kSemProdutos);
    // Abort raises an exception that shows nothing itself, so the box has to come first; the
    // constructor does not complete and the layout never gets a context.
    rtl::Abort();
  }
}

// Points form_ at the object's own pointer, so Form() dereferences twice in both cases. A copy
// would keep pointing into the source object, which is why copying is deleted. The rows are not
// checked here.
TCertificado::TCertificado(TFormCertificado& form) : own_(&form), form_(&own_) {}

prn::TRDprint& TCertificado::Report() const { return *Form().RDprint1; }

db::TQuery& TCertificado::Relatorio() const { return *Form().Q_Relatorio; }

std::string TCertificado::Texto(std::string_view coluna) const {
  return Relatorio().FieldByName(coluna)->AsString();
}

double TCertificado::Numero(std::string_view coluna) const {
  return rtl::VarToFloatDef(Relatorio().FieldByName(coluna)->Value(), 0.0);
}

void TCertificado::Imprime(int linha, int coluna, const std::string& texto, prn::TFormatos formatos) const {
  Report().ImpF(linha, coluna, texto, formatos, prn::clNone);
}

// Leaves Linha alone: the walk that closes the page sets it back to the first body line. Items of
// 10 and 5 give a frame total of 15 before this call and 0 after it.
void TCertificado::NovaPagina() {
  Report().NovaPagina();
  TotalPeso = 0.0;
  TotalQuantidade = 0.0;
  if (GravaCamposForm) {
    Form().TotalPeso = 0.0;
    Form().TotalQuantidade = 0.0;
  }
}

// The four values are copied because the cursor moves on while the frames of later pages still
// show the first row's names.
void TCertificado::Primeiro() {
  Relatorio().First();
  Consignatario = Texto("CONSIGNATARIO");
  Destino = Texto("DESTINO");
  Remetente = Texto("REMETENTE");
  Embarcador = Texto("EMBARCADOR");
}

bool TCertificado::Fim() const { return Relatorio().Eof(); }

// Prints on Linha without advancing it; Proximo does that, so the two are called in pairs.
void TCertificado::ImprimeItem(const TColunasItem& colunas) {
  const double peso = Numero("PESO");
  const double quantidade = Numero("QUANTIDADE");
  const prn::TFormatos f = colunas.FormatosValores;
  if (colunas.CodigoSif != 0) Imprime(Linha, colunas.CodigoSif, Texto("CODIGO_PRODUTO_SIF"));
  const std::string descricao = Texto("DESCRICAO");
  Imprime(Linha, colunas.Descricao,
          colunas.TamanhoDescricao > 0 ? rtl::Copy(descricao, 1, colunas.TamanhoDescricao) : descricao);
  Imprime(Linha, colunas.Peso, FormataPeso(peso, colunas.LarguraPeso), f);
  Imprime(Linha, colunas.Quantidade, FormataQuantidade(quantidade, colunas.LarguraQuantidade), f);
  Imprime(Linha, colunas.Volume, Texto("NATUREZA_VOLUME"), f);
  // The totals add the stored values, not the rounded texts: two weights of 1.0004 each print with
  // decimals 000, while their total of 2.0008 prints with decimals 001.
  TotalQuantidade += quantidade;
  TotalPeso += peso;
}

void TCertificado::Proximo() {
  Relatorio().Next();
  UltimaLinhaItem = Linha;
  ++Linha;
  TFormCertificado& f = Form();
  if (GravaCamposForm) {
    // These receive the values kept in the context, from the first row or a layout's replacement,
    // not those of the row just left.
    f.ConsignatarioAnterior = Consignatario;
    f.DestinoAnterior = Destino;
    f.TotalQuantidade = TotalQuantidade;
    f.TotalPeso = TotalPeso;
  }
  // Runs whether or not GravaCamposForm is set, with the cursor already on the next row.
  VerificaConsignatarioDestino(f);
}

// ---- Texts ---------------------------------------------------------------------------------

std::string FormataPeso(double valor, int largura) {
  // 1234.5 becomes seven digits and two separators, 9 characters, so a width of 15 puts 6 blanks
  // before it.
  return JustificaDireita(rtl::FormatFloat(",0.000", valor), largura);
}

std::string FormataQuantidade(double valor, int largura) {
  return JustificaDireita(rtl::FormatFloat(",0.00", valor), largura);
}

// Trimming comes first, so a line break at either end of the slice disappears and only the inner
// ones turn into blanks.
std::string FatiaObservacao(std::string_view fatia) { return TrocaQuebraLinha(rtl::Trim(fatia)); }

std::string TextoMemo(const TFormCertificado& form) { return form.Memo1->Text(); }

// Counts blank lines too, so the result can be 1 or more while the trimmed text is empty.
int LinhasMemo(const TFormCertificado& form) { return form.Memo1->Lines().Count(); }

bool ImprimeDadosEmpresa(const TFormCertificado& form) {
  // A Null setting falls back to 0 and counts as not printing the company's data.
  return rtl::VarToFloatDef(form.Q_Verifica_Imprime_Dados->FieldByName("IMPRIME_DADOS_CERTIFICADO")->Value(), 0.0) ==
         1.0;
}

// ---- Frame fields --------------------------------------------------------------------------

namespace campo {

// The replacement matters when a page closes on a change of invoice, as the cursor then already
// stands on the new invoice's row.
R Notas(const TCertificado& c) { return c.Notas ? *c.Notas : c.Texto("NOTAS"); }
R Serie(const TCertificado& c) { return c.Form().edSerie->Text(); }
R PesoPagina(const TCertificado& c) { return FormataPeso(c.TotalPeso); }
R QuantidadePagina(const TCertificado& c) { return FormataQuantidade(c.TotalQuantidade); }
// Proximo updates the form's total only when GravaCamposForm is set; otherwise this shows whatever
// the form already holds.
R PesoForm(const TCertificado& c) { return FormataPeso(c.Form().TotalPeso); }
R QuantidadeForm(const TCertificado& c) { return FormataQuantidade(c.Form().TotalQuantidade); }

R Temperatura(const TCertificado& c) { return c.Form().edGrau1->Text() + " " + c.Form().edGrau2->Text(); }

R TemperaturaInformada(const TCertificado& c) {
  // Returning no value makes ImprimeCampos skip the field. The test is on the exact text, so "00"
  // or an empty box still prints.
  if (c.Form().edGrau1->Text() == "0") return std::nullopt;
  return Temperatura(c);
}

R Consignatario(const TCertificado& c) { return c.Consignatario; }
R Remetente(const TCertificado& c) { return c.Remetente; }
R Embarcador(const TCertificado& c) { return c.Embarcador; }

R HoraLacre(const TCertificado& c) { return rtl::FormatDateTime("t", c.Form().AdrockDateTimeEdit3->Time()); }

R HoraLacreInformada(const TCertificado& c) {
  // Midnight is stored as 0.0, so a seal time of 00:00 counts as not given.
  if (c.Form().AdrockDateTimeEdit3->Time() == 0.0) return std::nullopt;
  return HoraLacre(c);
}

R HoraLacreLonga(const TCertificado& c) { return rtl::FormatDateTime("tt", c.Form().AdrockDateTimeEdit3->Time()); }

R HoraLacreLongaInformada(const TCertificado& c) {
  if (c.Form().AdrockDateTimeEdit3->Time() == 0.0) return std::nullopt;
  return HoraLacreLonga(c);
}

R SerieTres(const TCertificado& c) {
  const std::string serie = c.Form().edSerie->Text();
  return serie == "1" ? std::string("3") : serie;
}

R ConsignatarioOuDiversos(const TCertificado& c) {
  return c.Form().ConsignatarioDestinoDiferem ? std::string("DIVERSOS") : c.Consignatario;
}

R DestinoOuDiversos(const TCertificado& c) {
  // Reads DESTINO from the current row, so a layout's replacement of the context's Destino does
  // not show here.
  return c.Form().ConsignatarioDestinoDiferem ? std::string("DIVERSOS") : c.Texto("DESTINO");
}

R SifDigitado(const TCertificado& c) {
  const std::string digitado = c.Form().EdtSif->Text();
  // Trim only decides whether something was typed; the typed text itself prints with its blanks.
  return "SIF - " + (rtl::Trim(digitado).empty() ? c.Texto("SIF") : digitado);
}

R TransporteOuPlaca(const TCertificado& c) {
  const std::string meio = c.Form().edMeioTransporte->Text();
  // Only a truly empty box falls back to the plate; one holding blanks is printed as it is, unlike
  // in Rodoviario.
  return meio.empty() ? "ROD: " + c.Form().edPlaca->Text() : meio;
}

R LugarEmbarque(const TCertificado& c) { return JustificaDireita(c.Texto("PONTO_EMBARQUE"), 30); }

R Inspecao(const TCertificado& c) {
  if (ImprimeDadosEmpresa(c.Form())) return c.Texto("MARCA") + " - S.I.F " + c.Texto("SIF");
  return c.Texto("ESTABELECIMENTO_ORIGEM") + "- S.I.F " + c.Form().EdtSif->Text();
}

// With means "NAVIO" and plate "ABC", the company's data gives "RODOVIARIO - NAVIO - ABC", and
// otherwise "NAVIO - ABC". With both blank, the first case gives "RODOVIARIO" and the second an
// empty text.
R Rodoviario(const TCertificado& c) {
  auto preenchido = [](const std::string& t) { return !rtl::Trim(t).empty(); };
  const std::string meio = c.Form().edMeioTransporte->Text();
  const std::string placa = c.Form().edPlaca->Text();
  std::string texto;
  if (ImprimeDadosEmpresa(c.Form())) {
    texto = "RODOVIARIO";
    if (preenchido(meio)) texto += " - " + meio;
    if (preenchido(placa)) texto += " - " + placa;
  } else {
    if (preenchido(meio)) texto = meio;
    if (preenchido(placa)) texto = (texto.empty() ? std::string("RODOVIARIO") : texto) + " - " + placa;
  }
  return texto;
}

TTexto MarcaOuRegistro(std::string TRegistrosPlanta::*registro, std::string prefixo) {
  // The registration is looked up when the field prints, not when the table is built, so a table
  // made before the settings are filled still prints their later values. The prefix goes only
  // before the registration, never before the brand.
  return [registro, prefixo = std::move(prefixo)](const TCertificado& c) -> R {
    const std::string marca = c.Texto("MARCA");
    return rtl::Trim(marca).empty() ? prefixo + RegistrosPlanta().*registro : marca;
  };
}

R NumeroLacre(const TCertificado& c) { return c.Form().edNumeroLacre->Text(); }
R Vias(const TCertificado& c) { return rtl::FormatFloat("00", c.Form().edVias->Value()); }
R Dia(const TCertificado&) { return rtl::FormatDateTime("dd", rtl::Date()); }
R Mes(const TCertificado&) { return NomeMes(DecompoeDataHora(rtl::Date()).Mes); }
R Ano(const TCertificado&) { return rtl::FormatDateTime("yyyy", rtl::Date()); }
R Ano2(const TCertificado&) { return rtl::FormatDateTime("yy", rtl::Date()); }

TTexto Fixo(std::string texto) {
  return [texto = std::move(texto)](const TCertificado&) -> R { return texto; };
}

TTexto Coluna(std::string nome) {
  // Reads the row under the cursor at print time. When a full page closes because another row
  // follows, that is already the first row of the next page.
  return [nome = std::move(nome)](const TCertificado& c) -> R { return c.Texto(nome); };
}

}  // namespace campo

// ---- Product check and messages ------------------------------------------------------------

double NotaSaidaAtual(const TFormCertificado& form) {
  if (form.NotaAvulsa == nullptr)
    throw rtl::Exception("O formulário de notas avulsas não foi informado ao certificado.");
  return form.NotaAvulsa->Q_Nota_Saida->FieldByName("NOTA_SAIDA")->AsFloat();
}

double SequencialNotaAtual(const TFormCertificado& form) {
  // Called only for its check: it raises when the form has no NotaAvulsa, before the next line
  // dereferences it.
  NotaSaidaAtual(form);
  return form.NotaAvulsa->Q_Nota_Saida->FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat();
}

double ComestivelNota(const TFormCertificado& form, std::string_view primeiraLinha) {
  const double sequencial = SequencialNotaAtual(form);
  auto query = std::make_unique<db::TQuery>(nullptr);
  query->SetDatabaseName("Data_Base");
  rtl::TStringList& sql = query->SQL();
  sql.BeginUpdate();
  // A replacement line still has to select a column called COMESTIVEL, since the loop below reads
  // it by that name.
  sql.Add(primeiraLinha.empty() ? std::string("SELECT DISTINCT NVL(PROD.COMESTIVEL,0) COMESTIVEL ")
                                : std::string(primeiraLinha));
  sql.Add("  FROM QUELM_MAT.NOTA_SAIDA NOTA ");
  sql.Add("     , QUELM_MAT.ITEM_NOTA_SERVICO ITEM ");
  sql.Add("     , QUELM_VEN.PRODUTO PROD");
  sql.Add(" WHERE NOTA.SEQUENCIAL_NOTA_SAIDA = ITEM.SEQUENCIAL_NOTA_SAIDA");
  sql.Add("   AND ITEM.CODIGO_PRODUTO        = PROD.CODIGO_PRODUTO ");
  sql.Add("   AND NOTA.SEQUENCIAL_NOTA_SAIDA = :SEQUENCIAL_NOTA_SAIDA");
  sql.EndUpdate();
  query->ParamByName("SEQUENCIAL_NOTA_SAIDA")->SetAsFloat(sequencial);
  query->Open();
  if (query->IsEmpty()) {
    // Frees the query before the box opens, so it is not held while the user reads the message.
    query.reset();
    MostraErro(kSemProdutos);
    rtl::Abort();
  }
  // A partly edible invoice takes the edible layout, whatever the order of
  // the rows.
  for (query->First(); !query->Eof(); query->Next())
    if (rtl::VarToFloatDef(query->FieldByName("COMESTIVEL")->Value(), 0.0) == 1.0) return 1.0;
  // Only a value of exactly 1 counts: rows with 0 and 1 return 1, rows with 0 and 2 return 0.
  return 0.0;
}

void MostraErro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

TRegistrosPlanta& RegistrosPlanta() {
  // Created on the first call and shared from then on, so a number written through the returned
  // reference reaches every later reader.
  static TRegistrosPlanta settings;
  return settings;
}

}  // namespace sanitario
