// TF_Rel_Nota_Avulsa_Certificado_Inspecao: the host's form of sanitary
// certificates and transit guides ("Parâmetros de Impressão do Certificado /
// Guia"). The certificate and guide layouts read its datasets, edits and
// fields and print into its RDprint1, which the host opens and closes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host/U_Print_Form.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"

namespace db {
class TQuery;
}
namespace prn {
class TRDprint;
}
class TF_Nota_Avulsa;

// The host's company data of the certificate: the current row of Q_Dados
// gives NOME_EMPRESA and CIDADE; parameter CODIGO_EMPRESA.
class TDadosEmpresaCertificado : public rtl::TComponent {
 public:
  explicit TDadosEmpresaCertificado(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TDadosEmpresaCertificado)
  db::TQuery* Q_Dados;
};

class TF_Rel_Nota_Avulsa_Certificado_Inspecao : public TF_Print_Form {
 public:
  explicit TF_Rel_Nota_Avulsa_Certificado_Inspecao(rtl::TComponent* AOwner);
  RTL_CLASSNAME(TF_Rel_Nota_Avulsa_Certificado_Inspecao)

  // The rows to print, one per product group of the invoices, those of the
  // lowest invoice number first; parameters NOTA_SAIDA, NOTA_SAIDA_2, ...
  // (the invoices' SEQUENCIAL_NOTA_SAIDA).
  db::TQuery* Q_Relatorio;
  ui::TEdit* edSerie;   // certificate series
  ui::TEdit* edGrau1;   // temperature value
  ui::TEdit* edGrau2;   // temperature unit
  ui::TNumEdit* edVias; // copies
  ui::TMemo* Memo1;     // observations
  // IMPRIME_DADOS_CERTIFICADO of the company; parameter CODIGO_EMPRESA.
  db::TQuery* Q_Verifica_Imprime_Dados;
  prn::TRDprint* RDprint1;
  ui::TEdit* edMeioTransporte;
  ui::TEdit* edPlaca;
  ui::TEdit* edNumeroLacre;
  ui::TcxTimeEdit* AdrockDateTimeEdit3;  // seal time; 0 means none
  ui::TEdit* EdtSif;                     // plant registration typed by the user
  ui::TEdit* edtEstabelecimentoOrigem;
  // Document kind: "Guia Trânsito" (0) or "Certificado Sanitário" (1).
  ui::TcxRadioGroup* rgTipoDocumento;
  // The company's defaults (SERIE, GRAUS, VIAS, INFORMAR_NUMERO_SIF);
  // parameter CODIGO_EMPRESA.
  db::TQuery* Q_Parametro_Impressao;
  // Q_Relatorio with the column CODIGO_PRODUTO_SIF.
  db::TQuery* Q_RelatorioMelkir;

  // Fields the layouts and the page frames share.
  int DeslocamentoColuna = 0;
  double TotalQuantidade = 0.0;
  double TotalPeso = 0.0;
  double QuantidadeCertificado = 0.0;
  double PesoCertificado = 0.0;
  std::string ConsignatarioAnterior;
  std::string ConsignatarioAtual;
  std::string DestinoAnterior;
  std::string DestinoAtual;
  bool ConsignatarioDestinoDiferem = false;
  bool ConsignatarioDestinoVerificado = false;
  std::int32_t ModeloGuiaAlternativo = 0;

  // Host objects the layouts read that the export does not pass: the
  // standalone-invoice form the certificate is printed from (its current
  // Q_Nota_Saida row is the invoice) and the company data.
  TF_Nota_Avulsa* NotaAvulsa = nullptr;
  TDadosEmpresaCertificado* DadosEmpresaCertificado;

  // Prints the chosen document (the host's; B_Imprime runs it too).
  rtl::TNotifyEvent B_VisualizaClick;

  // Fills the form for the standalone invoice of that number, as the host
  // does before a print call: opens the invoice on `notaAvulsa` (and links
  // it as NotaAvulsa), the company defaults into the edits, Q_Relatorio,
  // Q_RelatorioMelkir, Q_Verifica_Imprime_Dados and the company data, and
  // the certificate totals. False when there is no such invoice.
  bool Carrega(TF_Nota_Avulsa& notaAvulsa, double notaSaida);
  // The same for one certificate of several invoices (NOTA_SAIDA): the grid
  // of `notaAvulsa` holds them all, the first current, whose company's
  // defaults and data the form takes. False when any is missing.
  bool Carrega(TF_Nota_Avulsa& notaAvulsa, const std::vector<double>& notas);
  // Q_Relatorio takes the Q_RelatorioMelkir text (with CODIGO_PRODUTO_SIF),
  // keeps its parameters and is reopened.
  void UsaRelatorioMelkir();
};
