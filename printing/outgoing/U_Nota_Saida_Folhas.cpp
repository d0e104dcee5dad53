// The frame of the sheet layouts: gate, port, series, one report per
// invoice, the mark once the report was delivered.
#include <string>

#include "framework/U_Rotinas.h"
#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/compose.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/selecao.h"
#include "printing/kit/textos.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"
#include "printing/outgoing/U_Nota_Saida_Folhas_Interno.h"

namespace saida::folhas {

const char* const kSemPorta = "Não há cadastro de porta para impressão para o tipo de faturamento.";

std::string SemSerie(double empresa) {
  return "É necessário informar a Série no Cadastro de Parâmetros de Vendas, na aba Faturamento, para a empresa " +
         rtl::FloatToStr(empresa) + ".";
}

int TipoFaturamento(const std::string& especie, const std::string& categoria) {
  if (kit::MesmoCodigo(especie, "NS") && kit::MesmoCodigo(categoria, "99")) return 4;
  if (kit::MesmoCodigo(especie, "NA") && kit::MesmoCodigo(categoria, "150")) return 5;
  return 3;
}

TNotaFolhas::TNotaFolhas(TF_Nota_Faturada** form, TVariante variante)
    : kit::TDocumento(*(*form)->RDprint, kit::Variante(variante)), form_(form) {
  Dados = (*form)->Q_Imprime_Nota;
}

db::TDatabase& TNotaFolhas::Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
db::TQuery& TNotaFolhas::Nota() const { return *Form().Q_Imprime_Nota; }
db::TQuery& TNotaFolhas::Itens() const { return *Form().Q_Item_Nota; }
std::string TNotaFolhas::Texto(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsString(); }
double TNotaFolhas::Numero(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsFloat(); }
bool TNotaFolhas::Nulo(const std::string& coluna) const { return Nota().FieldByName(coluna)->IsNull(); }
bool TNotaFolhas::Exterior() const { return rtl::Trim(Texto("UF_CLIENTE")).empty(); }

namespace {

// How each form is reached and driven.
struct TForma {
  int Linhas;
  int Colunas;
  prn::TFonteTamanhoPadrao Fonte;
  bool Gerenciador;    // through the spooler (else to the port)
  bool Dialogo;        // PrintDialog1 before anything
  bool Porta;          // the port of the invoice's billing type
  bool Setup;          // the printer setup for each invoice
  bool Preview;        // the report is always shown in the preview first
  bool SerieDaEmpresa; // the company's series is required; else it counts only under numbering control
};
constexpr TForma kFormas[] = {
    {66, 166, prn::S20cpp, false, false, true, false, false, true},  // Pendax
    {66, 166, prn::S20cpp, true, true, false, false, false, true},   // Pendax Quimica
    {66, 166, prn::S20cpp, true, false, true, true, false, true},    // PendaxGi
    {66, 160, prn::S20cpp, true, true, false, false, false, false},  // Marvique
    {72, 83, prn::S10cpp, true, false, true, true, true, false},     // Varnholt
};

// The series the printed mark writes, as the database holds it; nothing
// when the company has none on a form that requires it (the message, the
// silent abort).
std::string Serie(TNotaFolhas& n, const TForma& f) {
  const rtl::TStoredReads guardado;
  const double empresa = n.Numero("CODIGO_EMPRESA");
  auto q = std::make_unique<db::TQuery>(nullptr);
  q->SetDatabaseName("Data_Base");
  q->SQL().Add("SELECT controla_numeracao_nota, serie FROM quelm_ven.parametros WHERE codigo_empresa = :empresa");
  q->ParamByName("empresa")->SetAsFloat(empresa);
  q->Open();
  const bool ha = !q->Eof();
  const rtl::Variant serie = ha ? q->FieldByName("SERIE")->Value() : rtl::Null;
  const bool controla = ha && q->FieldByName("CONTROLA_NUMERACAO_NOTA")->AsFloat() != 0;
  if (f.SerieDaEmpresa) {
    if (serie.IsNull() || serie.IsEmpty() || rtl::Trim(serie.AsString()).empty()) {
      ui::MessageDlg(SemSerie(empresa), ui::TMsgDlgType::mtWarning, ui::mbOK);
      rtl::Abort();
    }
    return serie.AsString();
  }
  return controla && !serie.IsNull() && !serie.IsEmpty() ? serie.AsString() : std::string("1");
}

// The port of the invoice's billing type; none: the message, the silent abort.
void Porta(TNotaFolhas& n) {
  const int tipo = TipoFaturamento(n.Texto("ESPECIE"), n.Texto("CATEGORIA_PEDIDO_NOTA"));
  const rtl::Variant porta = kit::Valor(n.Banco(),
                                        {" SELECT porta_impressora FROM QUELM_VEN.TIPO_FATURAMENTO ",
                                         "  WHERE id_tipo_faturamento = :tipo_faturamento "},
                                        {{"tipo_faturamento", static_cast<double>(tipo)}});
  if (porta.IsNull() || porta.IsEmpty()) {
    ui::MessageDlg(kSemPorta, ui::TMsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
  }
  n.Report().PortaComunicacao = porta.AsString();
}

// The invoice's own sales parameters (the seal line, the freight box and the
// summary read them).
void Parametros(TNotaFolhas& n) {
  db::TQuery& q = *n.Form().Q_Parametros;
  q.Close();
  q.ParamByName("CODIGO_EMPRESA")->SetAsFloat(n.Numero("CODIGO_EMPRESA"));
  q.Open();
}

kit::TMarcacoes::TMarca Marca(const TNotaFolhas& n, const std::string& serie) {
  const double nota = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  const double pedido = n.Numero("SEQUENCIAL_PEDIDO");
  return [nota, pedido, serie](db::TDatabase& banco) {
    if (kit::MarcaSituacao(banco, "quelm_mat.nota_saida", "sequencial_nota_saida", nota, {{"serie", serie}}))
      kit::DataImpressaoPedido(banco, pedido);
  };
}

void Imprime(TF_Nota_Faturada** Form, const TForma& f, TVariante variante, kit::TMarcacoes& marcacoes) {
  TNotaFolhas n(Form, variante);
  prn::TRDprint& rd = n.Report();
  if (f.Porta) Porta(n);
  const std::string serie = Serie(n, f);
  Parametros(n);
  rd.Abrir();
  if (f.Setup && !rd.Setup()) rtl::Abort();
  marcacoes.Documentos("nota", "notas", {n.Numero("NOTA_SAIDA")});
  try {
    n.NumeroNota = n.Numero("NOTA_SAIDA");
    (*Form)->NumeroNotaImpressao = n.NumeroNota;
    ImprimeNota(n);
    marcacoes.Leva(n.Numero("SEQUENCIAL_NOTA_SAIDA"), n.NumeroNota, kit::MesmoCodigo(n.Texto("SITUACAO"), "I"));
    marcacoes.Adiciona(Marca(n, serie));
  } catch (...) {
    // the report of an invoice that failed goes nowhere
    marcacoes.Falhou(rd);
  }
  marcacoes.Fecha(rd, f.Preview);
}

}  // namespace

void ImprimeNotasFolhas(TF_Nota_Faturada** Form, TVariante variante) {
  const TForma& f = kFormas[kit::Variante(variante)];
  if (f.Dialogo && !(*Form)->PrintDialog1->Execute()) return;
  prn::TRDprint& rd = *(*Form)->RDprint;
  rd.TamanhoQteLinhas = f.Linhas;
  rd.TamanhoQteColunas = f.Colunas;
  rd.TamanhoQteLPP = prn::Seis;
  rd.FonteTamanhoPadrao = f.Fonte;
  rd.UsaGerenciadorImpr = f.Gerenciador;
  if (f.Preview) rd.OpcoesPreview.Preview = true;

  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  // The selection, the port, series and parameters of each invoice run
  // outside its unit: a lock held too long or a lost connection there is
  // told in the registry's words, as within it.
  kit::ForaDaUnidade(
      [&] {
        kit::SelecaoClausulaIn(q, (*Form)->SQLImprimeNota);
        if (q.Eof()) {
          q.Close();
          return;
        }
        db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
        kit::VerificaSemTransacao(banco);
        kit::TMarcacoes marcacoes(banco);
        for (; !q.Eof(); q.Next()) Imprime(Form, f, variante, marcacoes);
        q.Close();
      },
      kNotasDaSelecao);
}

}  // namespace saida::folhas
