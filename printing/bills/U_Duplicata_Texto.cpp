/*
 * Selects the duplicatas of a load, writes each as a fixed block of text lines and delivers the
 * bytes to a printer or a preview file. ImprimeDuplicatasTexto drives it: a selection fills the
 * form's query, LeDuplicatas copies the rows to memory, RepartePorParcelas settles the installment
 * amounts, and only then are the amounts put in words. LinhasBloco places the values by the
 * kTrechos table, with a column for each layout. Records and status changes come after delivery,
 * so a preview or a printer failure leaves the titles as they were. The invoice keys must already
 * be in QUELM.CLAUSULA_IN under key 0.
 */
#include "printing/bills/U_Duplicata_Texto.h"

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <map>
#include <memory>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/printer_output.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/currency.h"
#include "platform/rtl/extenso.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/bills/U_Duplicata_Pagina.h"
#include "printing/kit/arquivo_texto.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/moeda.h"

namespace bills {

namespace {

constexpr std::size_t kVariantes = static_cast<std::size_t>(TVarianteTexto::Quantidade);

enum class TCampo {
  Emissao,
  Nota,
  Valor,
  NumeroTitulo,
  Vencimento,
  RazaoSocial,
  Endereco,
  EnderecoAlinhado,  // AlinhaEsquerda(TiraBrancos(endereco), 66)
  Bairro,
  DescricaoAparada,   // TiraBrancos(descricao)
  DescricaoAlinhada,  // AlinhaEsquerda(TiraBrancos(descricao), 62)
  Uf,
  DescricaoUf,  // descricao as read, " - ", uf
  Cep,
  Cgc,
  Inscricao,
  Extenso1,
  Extenso2,
  Extenso3,
};

// A piece of a line: the run of blanks in front, then the value. Pieces of
// one line follow each other in the table's order; line 0: not printed.
struct TPosicao {
  // Counted from 1 within the block; LinhasBloco takes one off for its index.
  int Linha = 0;
  int Brancos = 0;
};
// Stands in the table for a field the layout leaves out.
constexpr TPosicao X{};

struct TTrecho {
  TCampo Campo;
  std::array<TPosicao, kVariantes> Posicoes;
};

//                   Saltrevo    Mervaso     Ostravene
const TTrecho kTrechos[] = {
    {TCampo::Emissao, {{{6, 90}, {8, 90}, {7, 98}}}},
    {TCampo::Nota, {{{10, 38}, {11, 38}, {11, 35}}}},
    {TCampo::Valor, {{{10, 17}, {11, 17}, {11, 17}}}},
    {TCampo::NumeroTitulo, {{{10, 17}, {11, 17}, {11, 17}}}},
    {TCampo::Vencimento, {{{10, 9}, {11, 9}, {11, 13}}}},
    {TCampo::RazaoSocial, {{{17, 47}, {16, 47}, {16, 39}}}},
    {TCampo::Endereco, {{{18, 47}, {17, 47}, X}}},
    {TCampo::EnderecoAlinhado, {{X, X, {17, 39}}}},
    {TCampo::Bairro, {{X, X, {17, 10}}}},
    {TCampo::DescricaoAparada, {{{19, 47}, {18, 47}, X}}},
    {TCampo::DescricaoAlinhada, {{X, X, {18, 39}}}},
    {TCampo::Uf, {{{19, 54}, {18, 11}, {18, 3}}}},
    {TCampo::DescricaoUf, {{{20, 47}, {19, 47}, {19, 39}}}},
    {TCampo::Cep, {{{20, 43}, {18, 8}, {18, 8}}}},
    {TCampo::Endereco, {{{21, 47}, X, X}}},
    {TCampo::Cgc, {{{22, 47}, {20, 47}, {20, 39}}}},
    {TCampo::Inscricao, {{{22, 43}, {20, 43}, {20, 44}}}},
    {TCampo::Extenso1, {{{25, 47}, {22, 47}, {22, 39}}}},
    {TCampo::Extenso2, {{{26, 47}, {23, 47}, {23, 39}}}},
    {TCampo::Extenso3, {{{27, 47}, {24, 47}, {24, 39}}}},
};

// Gives a field's printed text, without the blanks in front. The aligned variants have a fixed
// width so that what follows them on the line keeps its column: for Ostravene, 39 blanks, 66 of
// address and 10 blanks put the bairro at column 116.
std::string Valor(const TDuplicataTexto& d, TCampo campo) {
  switch (campo) {
    case TCampo::Emissao: return d.Emissao;
    // Zero-filled to six digits: 123 prints as 000123.
    case TCampo::Nota: return rtl::FormatFloat("000000", d.Nota);
    case TCampo::Valor: return rtl::FormatFloat("###,###,##0.00", d.Valor);
    case TCampo::NumeroTitulo: return d.NumeroTitulo;
    case TCampo::Vencimento: return d.Vencimento;
    case TCampo::RazaoSocial: return d.RazaoSocial;
    case TCampo::Endereco: return d.Endereco;
    case TCampo::EnderecoAlinhado: return AlinhaEsquerda(TiraBrancos(d.Endereco), 66);
    case TCampo::Bairro: return d.Bairro;
    case TCampo::DescricaoAparada: return TiraBrancos(d.Descricao);
    case TCampo::DescricaoAlinhada: return AlinhaEsquerda(TiraBrancos(d.Descricao), 62);
    case TCampo::Uf: return d.Uf;
    case TCampo::DescricaoUf: return d.Descricao + " - " + d.Uf;
    case TCampo::Cep: return d.Cep;
    case TCampo::Cgc: return d.Cgc;
    case TCampo::Inscricao: return d.InscricaoEstadual;
    case TCampo::Extenso1: return d.Extenso1;
    case TCampo::Extenso2: return d.Extenso2;
    case TCampo::Extenso3: return d.Extenso3;
  }
  return {};
}

// A column the open query lacks gives an empty text rather than an error, so one reader can serve
// selections whose columns differ.
std::string Texto(db::TDataSet& q, const char* coluna) {
  db::TField* f = q.FindField(coluna);
  return f == nullptr ? std::string() : f->AsString();
}
// A missing column and a NULL both read as 0; the title key and the percentage rely on it.
double Numero(db::TDataSet& q, const char* coluna) {
  db::TField* f = q.FindField(coluna);
  return f == nullptr || f->IsNull() ? 0.0 : f->AsFloat();
}

// Replaces the duplicata query's text and opens it.
void Seleciona(db::TQuery& q, const std::string& base, const std::string& ordem) {
  // Closed first, so that the new text is run rather than the old result kept.
  q.Close();
  q.SQL().Clear();
  q.SQL().SetText(base);
  // Continues the base text, which must therefore end inside a WHERE clause and call the invoice
  // table nf.
  q.SQL().Add("and nf.sequencial_nota_saida in ( SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0) ");
  q.SQL().Add(ordem);
  q.Open();
}

// The titles of the selected invoices; for an invoice without titles, the
// installments of its order's payment term.
const char* const kSelecaoOstravene[] = {
    "select * ",
    "  from(  ",
    "SELECT /*PRG#4492*/ T.SEQUENCIAL_TITULO_RECEBER, NF.DATA_EMISSAO, T.NUMERO_TITULO,",
    "       DECODE(CQ.IMPRESSAO_VENCIMENTO_FAT, 'O', T.DATA_VENCIMENTO_ORIGINAL, T.DATA_VENCIMENTO)"
    " DATA_VENCIMENTO,",
    "       T.DESCONTO, T.VALOR, TO_CHAR(T.DATA_DESCONTO, 'DD/MM/YYYY') DATA_DESCONTO, NF.SEQUENCIAL_NOTA_SAIDA,",
    "       NF.NOTA_SAIDA, C.RAZAO_SOCIAL, C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CEP, C.CGC,",
    "       C.INSCRICAO_ESTADUAL, NVL(CID.DESCRICAO, C.CIDADE) DESCRICAO, C.BAIRRO, NVL(CID.UF, C.UF) UF,",
    "       'titulo' TIPO, NULL PERCENTUAL, NULL NUMERO_PARCELA",
    "  FROM QUELM_FIN.TITULO_RECEBER T, QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R, QUELM_MAT.NOTA_SAIDA NF,",
    "       QUELM_FIN.CLIENTE C, QUELM_FIN.CIDADE CID, QUELM_FIN.ESPECIE_COBRANCA EC, QUELM.CONFIG_QUELM CQ",
    " WHERE R.SEQUENCIAL_TITULO_RECEBER = T.SEQUENCIAL_TITULO_RECEBER",
    "   AND (R.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA",
    "        OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND R.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO))",
    "   AND C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
    "   AND CID.ID_CIDADE (+) = C.CODIGO_CIDADE",
    "   AND EC.ID_ESPECIE_COBRANCA = T.ID_ESPECIE_COBRANCA",
    "   AND EC.TIPO = 'CA'",
    "UNION ALL",
    "SELECT /*PRG#4492*/ 0 SEQUENCIAL_TITULO_RECEBER, NF.DATA_EMISSAO, TO_CHAR(NF.NOTA_SAIDA) NUMERO_TITULO,",
    "       NF.DATA_EMISSAO + PC.QUANTIDADE_DIAS DATA_VENCIMENTO, NF.DESCONTO, NF.VALOR_TOTAL VALOR,",
    "       '' DATA_DESCONTO, NF.SEQUENCIAL_NOTA_SAIDA, NF.NOTA_SAIDA, C.RAZAO_SOCIAL,",
    "       C.ENDERECO || ' ' || C.NUMERO ENDERECO, C.CEP, C.CGC, C.INSCRICAO_ESTADUAL,",
    "       NVL(CID.DESCRICAO, C.CIDADE) DESCRICAO, C.BAIRRO, C.UF, 'nota_fiscal' TIPO, PC.PERCENTUAL,",
    "       PC.NUMERO_PARCELA",
    "  FROM QUELM_MAT.NOTA_SAIDA NF, QUELM_VEN.PEDIDO P, QUELM_VEN.CONDICAO_PAGAMENTO CP,",
    "       QUELM_VEN.PARCELA_CONDICAO PC, QUELM_FIN.CLIENTE C, QUELM_FIN.CIDADE CID",
    " WHERE P.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO",
    "   AND CP.SEQUENCIAL_CONDICAO_PAGAMENTO = P.SEQUENCIAL_CONDICAO_PAGAMENTO",
    "   AND PC.SEQUENCIAL_CONDICAO_PAGAMENTO = CP.SEQUENCIAL_CONDICAO_PAGAMENTO",
    "   AND C.CODIGO_CLIENTE = NF.CODIGO_CLIENTE",
    "   AND CID.ID_CIDADE (+) = C.CODIGO_CIDADE",
    "   AND NOT EXISTS (SELECT 1 FROM QUELM_FIN.RELACIONAMENTO_TITULO_RECEBER R",
    "                    WHERE R.SEQUENCIAL_NOTA_SAIDA = NF.SEQUENCIAL_NOTA_SAIDA",
    "                       OR (R.SEQUENCIAL_NOTA_SAIDA IS NULL AND R.SEQUENCIAL_PEDIDO = NF.SEQUENCIAL_PEDIDO))",
    ")",
    "where sequencial_nota_saida in ( SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0) ",
    "order by nota_saida, data_vencimento, sequencial_nota_saida, sequencial_titulo_receber, numero_parcela",
};

// The Ostravene text is complete in itself: its key filter and its order sit outside the UNION ALL
// and apply to both halves, so nothing is appended as Seleciona does.
void SelecionaOstravene(db::TQuery& q) {
  q.Close();
  q.SQL().Clear();
  for (const char* linha : kSelecaoOstravene) q.SQL().Add(linha);
  q.Open();
}

// By invoice number and due date; titles due on one day by their keys (the
// installments of the text for invoices without titles that tie are the same
// row in every column).
std::string Ordem(const TF_Nota_Faturada& f) {
  // The text for invoices without titles is recognized by comparing it whole with the form's
  // query; only the other text gets the title key in its order.
  const bool semTitulos = f.SQLDuplicata == f.Q_DuplicataSemTitulo->SQL().Text();
  return std::string("order by nf.nota_saida, data_vencimento, nf.sequencial_nota_saida") +
         (semTitulos ? "" : ", t.sequencial_titulo_receber");
}

// The Saltrevo and Mervaso selection: the host's duplicata text, or, when
// it gives nothing and the load has vedodoru orders, its text for invoices
// without titles (kept in SQLDuplicata, as the host form expects).
void SelecionaComTitulos(TF_Nota_Faturada& f) {
  Seleciona(*f.Q_Impressao_Duplicata, f.SQLDuplicata, Ordem(f));
  if (!f.Q_Impressao_Duplicata->IsEmpty()) return;
  db::TQuery& v = *f.Q_VerificaVedodoru;
  v.Close();
  // The load is that of the current row of Q_Nota_Fiscal, which must be open.
  v.ParamByName("SEQUENCIAL_ROMANEIO")->SetAsFloat(f.Q_Nota_Fiscal->FieldByName("SEQUENCIAL_ROMANEIO")->AsFloat());
  v.Open();
  if (v.FieldByName("QUANTIDADE")->AsFloat() <= 0) return;
  // Set before Ordem is called again, because Ordem looks at this field to choose the order by.
  f.SQLDuplicata = f.Q_DuplicataSemTitulo->SQL().Text();
  Seleciona(*f.Q_Impressao_Duplicata, f.SQLDuplicata, Ordem(f));
}

// The component's own folder wins over the general print settings, and the temporary folder is the
// last resort.
std::string PastaPreview(const prn::TRDprint& rd) {
  if (!rd.PreviewFolder.empty()) return rd.PreviewFolder;
  if (!prn::PrintSettings().PreviewFolder.empty()) return prn::PrintSettings().PreviewFolder;
  return rtl::GetTempDir();
}

}  // namespace

std::string AlinhaEsquerda(const std::string& Texto, int Largura) {
  // A text as long as the width or longer is cut, so the count of blanks below never turns
  // negative.
  const int n = rtl::Length(Texto);
  if (n >= Largura) return rtl::Copy(Texto, 1, Largura);
  return Texto + std::string(static_cast<std::size_t>(Largura - n), ' ');
}

// Only a to z are upper-cased: the accented letters go to the file as they are.
void PartesExtenso(const std::string& texto, TDuplicataTexto& d) {
  // Copy counts from 1. A text of 100 characters gives 90, 10 and an empty third piece; what lies
  // beyond 270 is not printed.
  d.Extenso1 = rtl::UpperCase(rtl::Copy(texto, 1, 90));
  d.Extenso2 = rtl::UpperCase(rtl::Copy(texto, 91, 90));
  d.Extenso3 = rtl::UpperCase(rtl::Copy(texto, 181, 90));
}

std::vector<TDuplicataTexto> LeDuplicatas(TF_Nota_Faturada& form) {
  std::vector<TDuplicataTexto> out;
  db::TQuery& q = *form.Q_Impressao_Duplicata;
  // Expects the query open and reads it from its first row, wherever its cursor stands.
  for (q.First(); !q.Eof(); q.Next()) {
    TDuplicataTexto d;
    // A 0 here, from the query or from a NULL, sends the row to RepartePorParcelas as an
    // installment.
    d.Titulo = Numero(q, "SEQUENCIAL_TITULO_RECEBER");
    d.SequencialNota = Numero(q, "SEQUENCIAL_NOTA_SAIDA");
    d.Nota = Numero(q, "NOTA_SAIDA");
    d.Valor = kit::TValorExato(Numero(q, "VALOR")).Centavos().AsDouble();
    d.Percentual = Numero(q, "PERCENTUAL");
    d.Emissao = Texto(q, "DATA_EMISSAO");
    d.Vencimento = Texto(q, "DATA_VENCIMENTO");
    d.NumeroTitulo = Texto(q, "NUMERO_TITULO");
    d.RazaoSocial = Texto(q, "RAZAO_SOCIAL");
    d.Endereco = Texto(q, "ENDERECO");
    d.Bairro = Texto(q, "BAIRRO");
    d.Descricao = Texto(q, "DESCRICAO");
    d.Uf = Texto(q, "UF");
    d.Cep = Texto(q, "CEP");
    d.Cgc = Texto(q, "CGC");
    d.InscricaoEstadual = Texto(q, "INSCRICAO_ESTADUAL");
    out.push_back(std::move(d));
  }
  return out;
}

void RepartePorParcelas(std::vector<TDuplicataTexto>& duplicatas) {
  // Groups the installments by invoice, in reading order, with pointers into the caller's vector;
  // they stay valid because nothing is added or removed here. Rows with a title key are left
  // alone.
  std::map<double, std::vector<TDuplicataTexto*>> parcelas;
  for (TDuplicataTexto& d : duplicatas)
    if (d.Titulo == 0) parcelas[d.SequencialNota].push_back(&d);
  for (auto& [nota, linhas] : parcelas) {
    // Takes the first row's amount as the invoice total, which the rows of a group are expected to
    // carry, and copies it before that amount is overwritten.
    const kit::TValorExato total(linhas.front()->Valor);
    bool percentuais = true;
    // One row without a percentage switches the whole invoice to equal parts.
    for (const TDuplicataTexto* d : linhas) percentuais = percentuais && d->Percentual > 0;
    const double partes = static_cast<double>(linhas.size());
    rtl::Currency resto = total.Centavos();
    // Computes the parts of all rows but the last. A total of 100.00 in three equal parts gives
    // 33.33 and 33.33 here and leaves 33.34; a single row skips the loop and keeps the total.
    for (std::size_t i = 0; i + 1 < linhas.size(); ++i) {
      // Each part starts from the exact total, not from what is left, so rounding does not carry
      // from one row to the next.
      const rtl::Currency parte = (percentuais ? total * linhas[i]->Percentual / 100 : total / partes).Centavos();
      linhas[i]->Valor = parte.AsDouble();
      resto -= parte;
    }
    // The last row's own percentage is not used in the sum: 30, 30 and 40 percent of 1000.01 give
    // 300.00, 300.00 and 400.01.
    linhas.back()->Valor = resto.AsDouble();
  }
}

// Starts from empty lines and appends each piece to its line in table order. Lines no piece falls
// on stay blank, so every block has the same height.
std::vector<std::string> LinhasBloco(const TDuplicataTexto& d, TVarianteTexto variante) {
  std::vector<std::string> linhas(kLinhasBloco);
  const auto v = static_cast<std::size_t>(variante);
  for (const TTrecho& t : kTrechos) {
    const TPosicao& p = t.Posicoes[v];
    if (p.Linha == 0) continue;
    // A table entry must keep Linha within 1 to kLinhasBloco, as it indexes the block directly.
    std::string& linha = linhas[static_cast<std::size_t>(p.Linha - 1)];
    linha.append(static_cast<std::size_t>(p.Brancos), ' ');
    linha += Valor(d, t.Campo);
  }
  return linhas;
}

void EscreveArquivo(kit::TArquivoImpressora& arquivo, const std::vector<TDuplicataTexto>& duplicatas,
                    TVarianteTexto variante) {
  for (const TDuplicataTexto& d : duplicatas) {
    const std::vector<std::string> linhas = LinhasBloco(d, variante);
    arquivo.Linha(linhas[0], "\x1B\x0F");
    for (std::size_t i = 1; i < linhas.size(); ++i) arquivo.Linha(linhas[i]);
  }
  // Written once after the last block, and also when there is no duplicata at all.
  arquivo.Linha("", "\x1B\x12");
}

bool ImpressaoArquivoTexto(const kit::TArquivoImpressora& arquivo, prn::TRDprint& impressora) {
  // False tells the caller that nothing reached paper, so it neither records nor marks the titles.
  if (impressora.OpcoesPreview.Preview) {
    // A file of its own in the preview folder: a second run does not
    // overwrite a preview still being looked at.
    const std::string caminho =
        prn::SavePreviewFile(PastaPreview(impressora), arquivo.Arquivo() + "-", "", arquivo.Bytes());
    ui::ShowMessage("Visualização das duplicatas: " + caminho);
    return false;
  }
  // An output failure leaves as an exception, so true is returned only after the send has come
  // back.
  prn::SendToPrinter(arquivo.Bytes(), prn::OutputOf(impressora));
  return true;
}

void ImprimeDuplicatasTexto(TF_Nota_Faturada** Form, TVarianteTexto variante) {
  // Form points to the form's pointer, and both must be set.
  TF_Nota_Faturada& f = **Form;
  if (variante == TVarianteTexto::Ostravene)
    SelecionaOstravene(*f.Q_Impressao_Duplicata);
  else
    SelecionaComTitulos(f);
  std::vector<TDuplicataTexto> duplicatas = LeDuplicatas(f);
  // Must come before the words are made, because it changes the amounts they are taken from.
  RepartePorParcelas(duplicatas);
  for (TDuplicataTexto& d : duplicatas) {
    // The form's component turns the amount into words. The form's fields are overwritten for each
    // row and end with the last one's, while each row keeps its own pieces for its block.
    f.Extenso1->SetValue(d.Valor);
    f.ExtensoTexto = f.Extenso1->Text();
    PartesExtenso(f.ExtensoTexto, d);
    f.ExtensoLinha1 = d.Extenso1;
    f.ExtensoLinha2 = d.Extenso2;
    f.ExtensoLinha3 = d.Extenso3;
  }
  kit::TArquivoImpressora arquivo("Dup.txt");
  EscreveArquivo(arquivo, duplicatas, variante);
  try {
    if (!ImpressaoArquivoTexto(arquivo, *f.RDPrintDup)) return;
  } catch (const prn::EPrinter& e) {
    // The type stays EPrinter, so a handler for printer errors still catches it, now with the
    // duplicatas named in the message.
    throw prn::EPrinter("As duplicatas não foram impressas: " + e.Message);
  }
  // Delivered: the titles printed (the host's transaction keeps the change);
  // Ostravene marks nothing, installment rows have no title to mark.
  for (const TDuplicataTexto& d : duplicatas)
    if (d.SequencialNota != 0) kit::RegistraDocumento(d.SequencialNota, d.Nota, true, "duplicata " + d.NumeroTitulo);
  if (variante == TVarianteTexto::Ostravene) return;
  // A title found in two rows is changed once: the second update no longer finds 'G'.
  for (const TDuplicataTexto& d : duplicatas)
    if (d.Titulo != 0) MarcaTitulo(d.Titulo);
}

}  // namespace bills

void impressao_duplicata_saltrevo(TF_Nota_Faturada** Form) {
  bills::ImprimeDuplicatasTexto(Form, bills::TVarianteTexto::Saltrevo);
}
void impressao_duplicata_mervaso(TF_Nota_Faturada** Form) {
  bills::ImprimeDuplicatasTexto(Form, bills::TVarianteTexto::Mervaso);
}
void impressao_duplicata_ostravene(TF_Nota_Faturada** Form) {
  bills::ImprimeDuplicatasTexto(Form, bills::TVarianteTexto::Ostravene);
}
