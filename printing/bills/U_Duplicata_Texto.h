// The duplicatas printed as a text file: one block of 36 lines per title,
// each opening with condensed print (ESC SI), the file ending with a line
// that turns it off (ESC DC2), sent as it is to the duplicata printer of the
// host's form. The three layouts share the rows, the block writer and the
// delivery; they differ in their field table column and their selection.
#pragma once

#include <string>
#include <vector>

class TF_Nota_Faturada;
namespace kit {
class TArquivoImpressora;
}
namespace prn {
class TRDprint;
}

namespace bills {

enum class TVarianteTexto { Saltrevo, Mervaso, Ostravene, Quantidade };

inline constexpr int kLinhasBloco = 36;

// One duplicata as read from the host's duplicata query.
struct TDuplicataTexto {
  double Titulo = 0;  // SEQUENCIAL_TITULO_RECEBER; 0: an installment of an invoice without titles
  double SequencialNota = 0;
  double Nota = 0;
  double Valor = 0;
  double Percentual = 0;  // of an installment: its share of the payment term (0: none given)
  std::string Emissao, Vencimento, NumeroTitulo, RazaoSocial, Endereco, Bairro, Descricao, Uf, Cep, Cgc,
      InscricaoEstadual;
  // The amount in words, a to z upper-cased: characters 1-90, 91-180, 181-270.
  std::string Extenso1, Extenso2, Extenso3;
};

// The rows of an open query, each amount rounded once to the cent (its
// figure and its words are of that one value); rows without a title key are
// installments.
std::vector<TDuplicataTexto> LeDuplicatas(TF_Nota_Faturada& form);
// An invoice without titles: its total split over its installment rows as
// the payment term splits it, each its percentage of the total rounded once
// to the cent, the last taking what the others leave, so that they add up to
// the total. Rows that give no percentage share the total equally.
void RepartePorParcelas(std::vector<TDuplicataTexto>& duplicatas);
// The amount in words cut into the three printed pieces.
void PartesExtenso(const std::string& texto, TDuplicataTexto& d);
// The 36 lines of a duplicata's block (the first one empty: it carries
// only the ESC SI the writer puts in front).
std::vector<std::string> LinhasBloco(const TDuplicataTexto& d, TVarianteTexto variante);
// The file's bytes: the blocks in order and the closing line.
void EscreveArquivo(kit::TArquivoImpressora& arquivo, const std::vector<TDuplicataTexto>& duplicatas,
                    TVarianteTexto variante);

// Sends the file's bytes to the output the report component is set to (its
// port, the spooler or, with the preview on, a file of the preview folder).
// True when they went to a printer; an output failure raises prn::EPrinter.
bool ImpressaoArquivoTexto(const kit::TArquivoImpressora& arquivo, prn::TRDprint& impressora);

// A whole run: select, write, deliver, and only then mark the titles
// printed (when the layout marks them).
void ImprimeDuplicatasTexto(TF_Nota_Faturada** Form, TVarianteTexto variante);

// AlinhaEsquerda: the text followed by blanks up to the width, cut to it.
std::string AlinhaEsquerda(const std::string& Texto, int Largura);

}  // namespace bills

void impressao_duplicata_saltrevo(TF_Nota_Faturada** Form);
void impressao_duplicata_mervaso(TF_Nota_Faturada** Form);
void impressao_duplicata_ostravene(TF_Nota_Faturada** Form);
