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
// NOTAS would read " a ").
// The items are grouped once (GRUPOS), and the invoices' texts are compared
// once per invoice (NOTA), not on every item row: each text's rank among the
// invoices', with the invoice, is a whole number (K_: rank * 10^12 + LUGAR,
// the invoice's place in SEQUENCIAL_NOTA_SAIDA order) whose lowest and
// highest a group takes, and the text is read from the invoice of the
// highest. A group of one client, company or invoice reads its texts from
// its first invoice. The values are those of counting and taking the
// highest of the texts over the item rows; in a print, a text stored in two
// forms of the same letters is read from the invoice ranked highest.
// NOTA names its columns, not V.*: the print's rewrite tells a number from a
// text only by a column it can see, and would otherwise compose every number
// NOTA gives on every item row. The invoice number's text is made once per
// invoice (NUMERO_TEXTO).
const char* const kRelatorioNotas[] = {
    "WITH NOTA AS (",
    "SELECT V.SEQUENCIAL_NOTA_SAIDA, V.NUMERO, V.NOTA_SAIDA, V.MARCA, V.DATA_EMISSAO, V.CODIGO_EMPRESA,",
    "       V.CODIGO_CLIENTE, V.CONSIGNATARIO, V.DESTINO, V.ENDERECO_DESTINO, V.PONTO_EMBARQUE, V.CIDADE,",
    "       V.ENDERECO_ORIGEM, V.REMETENTE, V.ESTABELECIMENTO_ORIGEM, V.SIF, TO_CHAR(V.NUMERO) NUMERO_TEXTO,",
    "       CASE WHEN V.DESTINO IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.DESTINO) * 1000000000000 + V.LUGAR END K_DESTINO,",
    "       CASE WHEN V.ENDERECO_DESTINO IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.ENDERECO_DESTINO) * 1000000000000 + V.LUGAR END",
    "       K_ENDERECO_DESTINO,",
    "       CASE WHEN V.PONTO_EMBARQUE IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.PONTO_EMBARQUE) * 1000000000000 + V.LUGAR END",
    "       K_PONTO_EMBARQUE,",
    "       CASE WHEN V.CIDADE IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.CIDADE) * 1000000000000 + V.LUGAR END K_CIDADE,",
    "       CASE WHEN V.ENDERECO_ORIGEM IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.ENDERECO_ORIGEM) * 1000000000000 + V.LUGAR END",
    "       K_ENDERECO_ORIGEM,",
    "       CASE WHEN V.REMETENTE IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.REMETENTE) * 1000000000000 + V.LUGAR END K_REMETENTE,",
    "       CASE WHEN V.MARCA IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.MARCA) * 1000000000000 + V.LUGAR END K_MARCA,",
    "       CASE WHEN V.ESTABELECIMENTO_ORIGEM IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.ESTABELECIMENTO_ORIGEM) * 1000000000000",
    "                 + V.LUGAR END K_ESTABELECIMENTO_ORIGEM,",
    "       CASE WHEN V.SIF IS NOT NULL",
    "            THEN DENSE_RANK() OVER (ORDER BY V.SIF) * 1000000000000 + V.LUGAR END K_SIF",
    "  FROM (SELECT N.SEQUENCIAL_NOTA_SAIDA, N.NUMERO, N.NOTA_SAIDA, N.MARCA, N.DATA_EMISSAO,",
    "               N.CODIGO_EMPRESA, CLI.CODIGO_CLIENTE, CLI.RAZAO_SOCIAL CONSIGNATARIO,",
    "               CLI.CIDADE || ' - ' || CLI.UF DESTINO,",
    "               CLI.ENDERECO || ', ' || CLI.NUMERO ENDERECO_DESTINO,",
    "               EMP.CIDADE || ' - ' || EMP.UF PONTO_EMBARQUE,",
    "               EMP.CIDADE, EMP.ENDERECO ENDERECO_ORIGEM, EMP.RAZAO_SOCIAL REMETENTE,",
    "               EMP.ESTABELECIMENTO_ORIGEM, EMP.SIF, ROW_NUMBER() OVER (ORDER BY N.SEQUENCIAL_NOTA_SAIDA) LUGAR",
    "          FROM QUELM_MAT.NOTA_SAIDA N",
    "          JOIN QUELM_FIN.CLIENTE CLI ON CLI.CODIGO_CLIENTE = N.CODIGO_CLIENTE",
    "          JOIN QUELM_FIS.EMPRESA EMP ON EMP.CODIGO_EMPRESA = N.CODIGO_EMPRESA"};
const char* const kRelatorioGrupos[] = {
    "           AND N.SITUACAO = 'I'",
    "           AND N.NUMERO IS NOT NULL) V),",
    "GRUPOS AS (",
    "SELECT NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO) DESCRICAO,",
    "       CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END NATUREZA_VOLUME,",
    "       ITEM.CODIGO_PRODUTO PRODUTO,",
    "       SUM(ITEM.QUANTIDADE) QUANTIDADE,",
    "       SUM(ITEM.PESO) PESO,",
    "       MIN(NOTA.SEQUENCIAL_NOTA_SAIDA) PRIMEIRA,",
    "       MAX(NOTA.SEQUENCIAL_NOTA_SAIDA) ULTIMA,",
    "       MIN(NOTA.CODIGO_CLIENTE) PRIMEIRO_CLIENTE,",
    "       MAX(NOTA.CODIGO_CLIENTE) ULTIMO_CLIENTE,",
    "       MIN(NOTA.CODIGO_EMPRESA) PRIMEIRA_EMPRESA,",
    "       MAX(NOTA.CODIGO_EMPRESA) ULTIMA_EMPRESA,",
    "       MIN(NOTA.K_DESTINO) K_PRIMEIRO_DESTINO,",
    "       MAX(NOTA.K_DESTINO) K_DESTINO,",
    "       MIN(NOTA.K_ENDERECO_DESTINO) K_PRIMEIRO_ENDERECO_DESTINO,",
    "       MAX(NOTA.K_ENDERECO_DESTINO) K_ENDERECO_DESTINO,",
    "       MIN(NOTA.NUMERO) PRIMEIRO_NUMERO,",
    "       MAX(NOTA.NUMERO) ULTIMO_NUMERO,",
    "       MAX(NOTA.K_PONTO_EMBARQUE) K_PONTO_EMBARQUE,",
    "       MAX(NOTA.K_CIDADE) K_CIDADE,",
    "       MAX(NOTA.K_ENDERECO_ORIGEM) K_ENDERECO_ORIGEM,",
    "       MAX(NOTA.K_REMETENTE) K_REMETENTE,",
    "       MAX(NOTA.K_MARCA) K_MARCA,",
    "       MAX(NOTA.K_ESTABELECIMENTO_ORIGEM) K_ESTABELECIMENTO_ORIGEM,",
    "       MAX(NOTA.K_SIF) K_SIF,",
    "       MAX(NOTA.DATA_EMISSAO) DATA_EMISSAO,",
    "       MAX(NOTA.NOTA_SAIDA) NOTA_SAIDA,",
    "       COUNT(*) OVER () QUANTIDADE_TOTAL,",
    "       SUM(SUM(ITEM.PESO)) OVER () PESO_TOTAL,",
    "       ROW_NUMBER() OVER (ORDER BY MIN(NOTA.NUMERO), NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO),",
    "                          CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END,",
    "                          ITEM.CODIGO_PRODUTO) ORDEM",
    "  FROM NOTA",
    "  JOIN QUELM_MAT.ITEM_NOTA_SERVICO ITEM ON ITEM.SEQUENCIAL_NOTA_SAIDA = NOTA.SEQUENCIAL_NOTA_SAIDA",
    "  LEFT JOIN QUELM_VEN.PRODUTO PROD ON PROD.CODIGO_PRODUTO = ITEM.CODIGO_PRODUTO",
    " GROUP BY NVL(PROD.DESCRICAO_CERTIFICADO, ITEM.DESCRICAO),",
    "          CASE WHEN PROD.CODIGO_PRODUTO IS NULL THEN ITEM.UNIDADE ELSE PROD.ESPECIE_VOLUME END,",
    "          ITEM.CODIGO_PRODUTO)",
    "SELECT G.DESCRICAO,",
    "       G.NATUREZA_VOLUME,",
    "       G.QUANTIDADE,",
    "       G.PESO,",
    "       CASE WHEN G.PRIMEIRO_CLIENTE = G.ULTIMO_CLIENTE THEN PRIMEIRA.CONSIGNATARIO ELSE 'DIVERSOS' END",
    "       CONSIGNATARIO,",
    "       CASE WHEN G.PRIMEIRO_CLIENTE = G.ULTIMO_CLIENTE THEN PRIMEIRA.DESTINO",
    "            WHEN TRUNC(G.K_PRIMEIRO_DESTINO / 1000000000000) = TRUNC(G.K_DESTINO / 1000000000000)",
    "            THEN (SELECT N.DESTINO FROM NOTA N WHERE N.K_DESTINO = G.K_DESTINO)",
    "            ELSE 'DIVERSOS' END DESTINO,",
    "       CASE WHEN G.PRIMEIRO_CLIENTE = G.ULTIMO_CLIENTE THEN PRIMEIRA.ENDERECO_DESTINO",
    "            WHEN TRUNC(G.K_PRIMEIRO_ENDERECO_DESTINO / 1000000000000)",
    "                 = TRUNC(G.K_ENDERECO_DESTINO / 1000000000000)",
    "            THEN (SELECT N.ENDERECO_DESTINO FROM NOTA N WHERE N.K_ENDERECO_DESTINO = G.K_ENDERECO_DESTINO)",
    "            ELSE 'DIVERSOS' END ENDERECO_DESTINO,",
    "       CASE WHEN G.PRIMEIRO_NUMERO = G.ULTIMO_NUMERO THEN PRIMEIRA.NUMERO_TEXTO",
    "            ELSE TO_CHAR(G.PRIMEIRO_NUMERO) || ' a ' || TO_CHAR(G.ULTIMO_NUMERO) END NOTAS,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.PONTO_EMBARQUE",
    "            ELSE (SELECT N.PONTO_EMBARQUE FROM NOTA N WHERE N.K_PONTO_EMBARQUE = G.K_PONTO_EMBARQUE) END",
    "       PONTO_EMBARQUE,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.CIDADE",
    "            ELSE (SELECT N.CIDADE FROM NOTA N WHERE N.K_CIDADE = G.K_CIDADE) END CIDADE,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.ENDERECO_ORIGEM",
    "            ELSE (SELECT N.ENDERECO_ORIGEM FROM NOTA N WHERE N.K_ENDERECO_ORIGEM = G.K_ENDERECO_ORIGEM) END",
    "       ENDERECO_ORIGEM,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.REMETENTE",
    "            ELSE (SELECT N.REMETENTE FROM NOTA N WHERE N.K_REMETENTE = G.K_REMETENTE) END REMETENTE,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.REMETENTE",
    "            ELSE (SELECT N.REMETENTE FROM NOTA N WHERE N.K_REMETENTE = G.K_REMETENTE) END EMBARCADOR,",
    "       NVL(CASE WHEN G.PRIMEIRA = G.ULTIMA THEN PRIMEIRA.MARCA",
    "                ELSE (SELECT N.MARCA FROM NOTA N WHERE N.K_MARCA = G.K_MARCA) END, ' ') MARCA,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.ESTABELECIMENTO_ORIGEM",
    "            ELSE (SELECT N.ESTABELECIMENTO_ORIGEM FROM NOTA N",
    "                   WHERE N.K_ESTABELECIMENTO_ORIGEM = G.K_ESTABELECIMENTO_ORIGEM) END ESTABELECIMENTO_ORIGEM,",
    "       CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.SIF",
    "            ELSE (SELECT N.SIF FROM NOTA N WHERE N.K_SIF = G.K_SIF) END SIF,",
    "       G.DATA_EMISSAO,",
    "       G.QUANTIDADE_TOTAL,",
    "       G.PESO_TOTAL,",
    "       G.PRODUTO,"};
const char* const kRelatorioFim[] = {
    "       G.NOTA_SAIDA",
    "  FROM GRUPOS G",
    "  JOIN NOTA PRIMEIRA ON PRIMEIRA.SEQUENCIAL_NOTA_SAIDA = G.PRIMEIRA",
    " ORDER BY G.ORDEM"};

// The statement for n invoices: parameters NOTA_SAIDA, NOTA_SAIDA_2, ...
// (their SEQUENCIAL_NOTA_SAIDA).
void MontaRelatorio(db::TQuery& q, const char* extra, std::size_t n) {
  rtl::TStringList& sql = q.SQL();
  sql.BeginUpdate();
  sql.Clear();
  for (const char* line : kRelatorioNotas) sql.Add(line);
  sql.Add("         WHERE N.SEQUENCIAL_NOTA_SAIDA IN (" + ListaParametros("NOTA_SAIDA", n) + ")");
  for (const char* line : kRelatorioGrupos) sql.Add(line);
  if (extra) sql.Add(extra);
  for (const char* line : kRelatorioFim) sql.Add(line);
  sql.EndUpdate();
}

const char* const kColunaMelkir =
    "       G.PRODUTO || '/' || CASE WHEN G.PRIMEIRA_EMPRESA = G.ULTIMA_EMPRESA THEN PRIMEIRA.SIF"
    " ELSE (SELECT N.SIF FROM NOTA N WHERE N.K_SIF = G.K_SIF) END CODIGO_PRODUTO_SIF,";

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
