#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"

#include <vector>

#include "host/U_Nota_Avulsa.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"

namespace {

ui::TEdit* NovoEdit(ui::TForm* form, const char* name, const char* text, bool upper = false) {
  auto* e = ui::New<ui::TEdit>(form, name, form);
  if (upper) e->SetCharCase(ui::TEditCharCase::ecUpperCase);
  e->SetText(text);
  return e;
}

// The rows of the certificate: the product groups of the printed standalone
// invoices chosen, those of the lowest invoice number first, groups of one
// number by description, kind of package and product; a variant adds
// columns before the last one. An invoice without a number has no rows (its
// NOTAS would read " a "). The items are summed per invoice and group first
// (ITENS), so that the invoice's, client's and company's values are read once
// for each of those sums instead of once per item row: the same groups and
// values.
const char* const kRelatorioInicio[] = {
    "SELECT ITENS.DESCRICAO,",
    "       ITENS.NATUREZA_VOLUME,",
    "       SUM(ITENS.QUANTIDADE) QUANTIDADE,",
    "       SUM(ITENS.PESO) PESO,",
    "       CASE WHEN COUNT(DISTINCT CLI.CODIGO_CLIENTE) = 1 THEN MAX(CLI.RAZAO_SOCIAL) ELSE 'DIVERSOS' END CONSIGNATARIO,",
    "       CASE WHEN COUNT(DISTINCT CLI.CIDADE || ' - ' || CLI.UF) = 1 THEN MAX(CLI.CIDADE || ' - ' || CLI.UF)",
    "            ELSE 'DIVERSOS' END DESTINO,",
    "       CASE WHEN COUNT(DISTINCT CLI.ENDERECO || ', ' || CLI.NUMERO) = 1 THEN MAX(CLI.ENDERECO || ', ' || CLI.NUMERO)",
    "            ELSE 'DIVERSOS' END ENDERECO_DESTINO,",
    "       CASE WHEN MIN(NOTA.NUMERO) = MAX(NOTA.NUMERO) THEN TO_CHAR(MIN(NOTA.NUMERO))",
    "            ELSE TO_CHAR(MIN(NOTA.NUMERO)) || ' a ' || TO_CHAR(MAX(NOTA.NUMERO)) END NOTAS,",
    "       MAX(EMP.CIDADE || ' - ' || EMP.UF) PONTO_EMBARQUE,",
    "       MAX(EMP.CIDADE) CIDADE,",
    "       MAX(EMP.ENDERECO) ENDERECO_ORIGEM,",
    "       MAX(EMP.RAZAO_SOCIAL) REMETENTE,",
    "       MAX(EMP.RAZAO_SOCIAL) EMBARCADOR,",
    "       NVL(MAX(NOTA.MARCA), ' ') MARCA,",
    "       MAX(EMP.ESTABELECIMENTO_ORIGEM) ESTABELECIMENTO_ORIGEM,",
    "       MAX(EMP.SIF) SIF,",
    "       MAX(NOTA.DATA_EMISSAO) DATA_EMISSAO,",
    "       COUNT(*) OVER () QUANTIDADE_TOTAL,",
    "       SUM(SUM(ITENS.PESO)) OVER () PESO_TOTAL,",
    "       ITENS.PRODUTO PRODUTO,"};
const char* const kRelatorioItens[] = {
    "       MAX(NOTA.NOTA_SAIDA) NOTA_SAIDA",
    "  FROM (SELECT ITEM.SEQUENCIAL_NOTA_SAIDA,",
    "               NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO) DESCRICAO,",
    "               CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END",
    "               NATUREZA_VOLUME,",
    "               ITEM.CODIGO_PRODUTO PRODUTO,",
    "               SUM(ITEM.QUANTIDADE) QUANTIDADE,",
    "               SUM(ITEM.PESO) PESO",
    "          FROM QUELM_MAT.ITEM_NOTA_SERVICO ITEM",
    "          LEFT JOIN QUELM_VEN.PRODUTO PROD ON PROD.CODIGO_PRODUTO = ITEM.CODIGO_PRODUTO"};
const char* const kRelatorioOrigem[] = {
    "         GROUP BY ITEM.SEQUENCIAL_NOTA_SAIDA, NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO),",
    "                  CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END,",
    "                  ITEM.CODIGO_PRODUTO) ITENS",
    "  JOIN QUELM_MAT.NOTA_SAIDA NOTA ON NOTA.SEQUENCIAL_NOTA_SAIDA = ITENS.SEQUENCIAL_NOTA_SAIDA",
    "  JOIN QUELM_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = NOTA.CODIGO_CLIENTE",
    "  JOIN QUELM_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = NOTA.CODIGO_EMPRESA"};
const char* const kRelatorioFim[] = {
    " WHERE NOTA.SITUACAO = 'I'",
    "   AND NOTA.NUMERO IS NOT NULL",
    " GROUP BY ITENS.DESCRICAO, ITENS.NATUREZA_VOLUME, ITENS.PRODUTO",
    " ORDER BY MIN(NOTA.NUMERO), DESCRICAO, NATUREZA_VOLUME, PRODUTO"};

// The statement for n invoices: parameters NOTA_SAIDA, NOTA_SAIDA_2, ...
// (their SEQUENCIAL_NOTA_SAIDA).
void MontaRelatorio(db::TQuery& q, const char* extra, std::size_t n) {
  rtl::TStringList& sql = q.SQL();
  sql.BeginUpdate();
  sql.Clear();
  for (const char* line : kRelatorioInicio) sql.Add(line);
  if (extra) sql.Add(extra);
  for (const char* line : kRelatorioItens) sql.Add(line);
  sql.Add("         WHERE ITEM.SEQUENCIAL_NOTA_SAIDA IN (" + ListaParametros("NOTA_SAIDA", n) + ")");
  for (const char* line : kRelatorioOrigem) sql.Add(line);
  for (const char* line : kRelatorioFim) sql.Add(line);
  sql.EndUpdate();
}

const char* const kColunaMelkir = "       ITENS.PRODUTO || '/' || MAX(EMP.SIF) CODIGO_PRODUTO_SIF,";

db::TQuery* NovoRelatorio(rtl::TComponent* owner, const char* name, const char* extra) {
  db::TQuery* q = NovaQuery(owner, name, {});
  MontaRelatorio(*q, extra, 1);
  return q;
}

void ReabreRelatorio(db::TQuery* q, const char* extra, const std::vector<double>& sequenciais) {
  q->Close();
  MontaRelatorio(*q, extra, sequenciais.size());
  LigaParametros(*q, "NOTA_SAIDA", sequenciais);
  q->Open();
}

void Reabre(db::TQuery* q, const char* param, double value) {
  q->Close();
  q->ParamByName(param)->SetAsFloat(value);
  q->Open();
}

}  // namespace

TDadosEmpresaCertificado::TDadosEmpresaCertificado(rtl::TComponent* AOwner) : rtl::TComponent(AOwner) {
  SetName("DadosEmpresaCertificado");
  Q_Dados = NovaQuery(this, "Q_Dados",
                      {"SELECT E.CODIGO_EMPRESA, E.RAZAO_SOCIAL NOME_EMPRESA,",
                       "       E.CIDADE || ' - ' || E.UF CIDADE", "  FROM QUELM_FIS.EMPRESA E",
                       " WHERE E.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
}

TF_Rel_Nota_Avulsa_Certificado_Inspecao::TF_Rel_Nota_Avulsa_Certificado_Inspecao(rtl::TComponent* AOwner)
    : TF_Print_Form(AOwner) {
  SetName("F_Rel_Nota_Avulsa_Certificado_Inspecao");
  SetCaption("Parâmetros de Impressão do Certificado / Guia");

  Q_Relatorio = NovoRelatorio(this, "Q_Relatorio", nullptr);
  edSerie = NovoEdit(this, "edSerie", "1");
  edGrau1 = NovoEdit(this, "edGrau1", "0");
  edGrau2 = NovoEdit(this, "edGrau2", "GRAUS");
  edVias = ui::New<ui::TNumEdit>(this, "edVias", this);
  edVias->SetDecimals(0);
  Memo1 = ui::New<ui::TMemo>(this, "Memo1", this);
  Memo1->Font().Name = "Courier New";
  Q_Verifica_Imprime_Dados = NovaQuery(this, "Q_Verifica_Imprime_Dados",
                                       {"SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA ",
                                        "FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  RDprint1 = ui::New<prn::TRDprint>(this, "RDprint1");
  // A page that holds every text the certificate and guide layouts place:
  // their farthest, the Orquenta year at column 151 in 10 cpi, ends in
  // column 157 of this 17 cpi page (the Orquenta observation lines, 150
  // characters from column 7, in 156; the other years from column 143 to
  // 150).
  RDprint1->TamanhoQteLinhas = 44;
  RDprint1->TamanhoQteColunas = 157;
  RDprint1->TamanhoQteLPP = prn::Seis;
  RDprint1->FonteTamanhoPadrao = prn::S17cpp;
  RDprint1->UsaGerenciadorImpr = true;
  RDprint1->PortaComunicacao = "LPT1";
  RDprint1->OpcoesPreview.Preview = false;
  edMeioTransporte = NovoEdit(this, "edMeioTransporte", "", true);
  edPlaca = NovoEdit(this, "edPlaca", "", true);
  edNumeroLacre = NovoEdit(this, "edNumeroLacre", "");
  AdrockDateTimeEdit3 = ui::New<ui::TcxTimeEdit>(this, "AdrockDateTimeEdit3", this);
  EdtSif = NovoEdit(this, "EdtSif", "EdtSif");
  edtEstabelecimentoOrigem = NovoEdit(this, "edtEstabelecimentoOrigem", "", true);
  rgTipoDocumento = ui::New<ui::TcxRadioGroup>(this, "rgTipoDocumento", this);
  rgTipoDocumento->AddItem("Guia Trânsito", "0");
  rgTipoDocumento->AddItem("Certificado Sanitário", "1");
  Q_Parametro_Impressao = NovaQuery(this, "Q_Parametro_Impressao",
                                    {"SELECT NVL(SERIE_CERTIFICADO, 1) SERIE, NVL(GRAUS_CERTIFICADO, 0) GRAUS,",
                                     "       NVL(VIAS_CERTIFICADO, 3) VIAS, INFORMAR_NUMERO_SIF",
                                     "  FROM QUELM_VEN.PARAMETROS", " WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
  Q_RelatorioMelkir = NovoRelatorio(this, "Q_RelatorioMelkir", kColunaMelkir);
  DadosEmpresaCertificado = new TDadosEmpresaCertificado(this);
  B_Imprime->OnClick = [this](rtl::TObject* Sender) {
    if (B_VisualizaClick) B_VisualizaClick(Sender);
  };
  B_Visualiza->OnClick = B_Imprime->OnClick;
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::Carrega(TF_Nota_Avulsa& notaAvulsa, double notaSaida) {
  return Carrega(notaAvulsa, std::vector<double>{notaSaida});
}

bool TF_Rel_Nota_Avulsa_Certificado_Inspecao::Carrega(TF_Nota_Avulsa& notaAvulsa, const std::vector<double>& notas) {
  if (!notaAvulsa.AbreNotas(notas)) return false;
  NotaAvulsa = &notaAvulsa;
  db::TQuery& grade = *notaAvulsa.Q_Nota_Saida;
  std::vector<double> sequenciais;
  for (grade.First(); !grade.Eof(); grade.Next())
    sequenciais.push_back(grade.FieldByName("SEQUENCIAL_NOTA_SAIDA")->AsFloat());
  grade.First();
  const double empresa = grade.FieldByName("CODIGO_EMPRESA")->AsFloat();

  Reabre(Q_Parametro_Impressao, "CODIGO_EMPRESA", empresa);
  if (!Q_Parametro_Impressao->IsEmpty()) {
    edSerie->SetText(Q_Parametro_Impressao->FieldByName("SERIE")->AsString());
    edGrau1->SetText(Q_Parametro_Impressao->FieldByName("GRAUS")->AsString());
    edVias->SetValue(Q_Parametro_Impressao->FieldByName("VIAS")->AsFloat());
  } else {
    edSerie->SetText("1");
    edGrau1->SetText("0");
    edVias->SetValue(3);
  }
  EdtSif->SetText("");

  ReabreRelatorio(Q_Relatorio, nullptr, sequenciais);
  ReabreRelatorio(Q_RelatorioMelkir, kColunaMelkir, sequenciais);
  Reabre(Q_Verifica_Imprime_Dados, "CODIGO_EMPRESA", empresa);
  Reabre(DadosEmpresaCertificado->Q_Dados, "CODIGO_EMPRESA", empresa);

  // The certificate's totals, which the host keeps for the Altrevo frame.
  PesoCertificado = 0.0;
  QuantidadeCertificado = 0.0;
  for (Q_Relatorio->First(); !Q_Relatorio->Eof(); Q_Relatorio->Next()) {
    PesoCertificado += rtl::VarToFloatDef(Q_Relatorio->FieldByName("PESO")->Value(), 0.0);
    QuantidadeCertificado += rtl::VarToFloatDef(Q_Relatorio->FieldByName("QUANTIDADE")->Value(), 0.0);
  }
  Q_Relatorio->First();
  return true;
}

void TF_Rel_Nota_Avulsa_Certificado_Inspecao::UsaRelatorioMelkir() {
  const bool aberta = Q_Relatorio->Active();
  Q_Relatorio->Close();
  Q_Relatorio->SQL().Assign(Q_RelatorioMelkir->SQL());
  if (aberta) Q_Relatorio->Open();
}
