// TF_Nota_Faturada: the host's billed-invoice form. The outgoing-invoice and
// duplicata layouts get the address of the host's variable that holds it and
// use its queries, reports and private fields by name: the grid of the load's
// invoices (Q_Nota_Fiscal), the invoices to print (Q_Imprime_Nota, rebuilt
// from SQLImprimeNota), the per-invoice queries, the update blocks that number
// and mark an invoice, and the duplicata queries.
#pragma once

#include <cstdio>
#include <string>

#include "platform/ui/forms.h"

namespace db {
class TQuery;
}
namespace prn {
class TRDprint;
}
namespace rtl {
class TExtenso;
}
namespace ui {
class TPrintDialog;
}

class TF_Nota_Faturada : public ui::TForm {
 public:
  explicit TF_Nota_Faturada(rtl::TComponent* AOwner);
  ~TF_Nota_Faturada() override;
  RTL_CLASSNAME(TF_Nota_Faturada)

  // The load's billed invoices (the host's grid); parameter
  // SEQUENCIAL_ROMANEIO. Its current row is the invoice under the cursor.
  db::TQuery* Q_Nota_Fiscal;
  // The invoices to print: SQLImprimeNota, the CHAVE 0 selection, by number.
  db::TQuery* Q_Imprime_Nota;
  // Item lines of one invoice (parameter SEQUENCIAL_NOTA_SAIDA) and the item
  // statements the layouts load into it (only their texts are used).
  db::TQuery* Q_Item_Nota;
  db::TQuery* Q_Item_Nota_Frig;
  db::TQuery* Q_Item_Nota_Varnholt;
  db::TQuery* Q_Item_Nota_MetodoC;
  db::TQuery* Q_Item_Nota_Geral;
  // Item rows by SEQ_NOTA: products, discounts, observations.
  db::TQuery* Q_Item_Nota_Ludovena;
  db::TQuery* Q_Item_Pedido;
  // Installments of one invoice (Sequencial_Nota_Saida).
  db::TQuery* Q_Fatura;
  db::TQuery* Q_TituloNota;
  // ICMS observations of one invoice and the two texts loaded into it.
  db::TQuery* Q_Observacao;
  db::TQuery* Q_Observacao_MetodoC;
  db::TQuery* Q_ObservacaoVedodoru;
  db::TQuery* Q_Obs_Caspo;
  // Counts of the current load (QUANTIDADE), open while the form is.
  db::TQuery* Q_VerificaVedodoru;
  db::TQuery* Q_VerificaCarga;
  db::TQuery* Q_ItemPedidoLote;
  db::TQuery* Q_VerificaDistribuicao;
  db::TQuery* Q_Resumo;
  db::TQuery* Q_Parametros;
  db::TQuery* Q_Frete;
  db::TQuery* Q_VerificaPauta;
  db::TQuery* Q_VerificaReducao;
  db::TQuery* Q_PesquisaEmpresa;
  db::TQuery* Q_PesoNota;
  db::TQuery* Q_Nota_Farinha;
  // Update blocks: renumber the titles; mark printed with the number, series
  // and kind; mark printed with series '1'. Each commits.
  db::TQuery* Q_Atualiza_Titulo;
  db::TQuery* Q_Atualiza_NotaC;
  db::TQuery* Q_Atualiza_Nota;
  // Duplicata rows.
  db::TQuery* Q_Impressao_Duplicata;
  db::TQuery* Q_DuplicataSemTitulo;
  db::TQuery* Q_Impressao_Duplicata_Caspelune;
  db::TQuery* Q_Duplicata_Vedodoru;
  db::TQuery* Q_Titulo_Observacao;

  prn::TRDprint* RDprint;
  prn::TRDprint* RDprint1;
  prn::TRDprint* RDprint2;
  prn::TRDprint* RDprint3;
  prn::TRDprint* RDprint4;
  prn::TRDprint* RDPrintDup;
  ui::TPrintDialog* PrintDialog1;
  rtl::TExtenso* Extenso1;

  // Fields the layouts read and write.
  std::string SQLImprimeNota;   // base SELECT of Q_Imprime_Nota, ending inside its WHERE
  std::string NotasSelecionadas;  // "k1,k2,..." SEQUENCIAL_NOTA_SAIDA keys
  double NumeroNotaImpressao = 0.0;
  double NumeroNotaDefinido = 0.0;  // 0: numbers from the company's sequence
  std::string ExtensoTexto;
  std::string ExtensoLinha1;
  std::string ExtensoLinha2;
  std::string ExtensoLinha3;
  std::string SQLDuplicata;  // base SELECT of the duplicata rows, ending inside its WHERE
  std::FILE* ArquivoDuplicata = nullptr;
  std::string CondicoesEspeciais;
  bool CondicoesEspeciaisInformadas = false;

  // (Largura - length) blanks, then Texto unchanged.
  std::string AlinhaDireitaNota(const std::string& Texto, int Largura) const;

  // What the host does when the user opens a load: the grid and the load
  // counts on it, the parameters of the company.
  void AbreCarga(double sequencialRomaneio, double codigoEmpresa);
  // Moves the grid's cursor to an invoice; false when the load lacks it.
  bool PosicionaNota(double sequencialNotaSaida);
};
