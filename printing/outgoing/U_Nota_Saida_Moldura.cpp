// The print frame of the outgoing invoices: selection, one report per
// invoice, numbering, marking after delivery, the company hand-over.
#include <memory>
#include <string>
#include <vector>

#include "host/U_Nota_Faturada.h"
#include "platform/db/dbtables.h"
#include "platform/print/rdprint.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "printing/kit/marcacao.h"
#include "printing/kit/numeracao.h"
#include "printing/kit/transacao.h"
#include "printing/outgoing/U_Nota_Saida.h"

namespace saida {

const char* const kMaisItens = "A nota possui mais itens que o permitido!";

TNotaSaida::TNotaSaida(TF_Nota_Faturada** form, TVariante variante)
    : kit::TDocumento(*(*form)->RDprint, kit::Variante(variante)), form_(form) {
  Dados = (*form)->Q_Imprime_Nota;
}

db::TDatabase& TNotaSaida::Banco() const { return *db::DefaultSession().OpenDatabase("Data_Base"); }
db::TQuery& TNotaSaida::Nota() const { return *Form().Q_Imprime_Nota; }
db::TQuery& TNotaSaida::Itens() const { return *Form().Q_Item_Nota; }
rtl::Variant TNotaSaida::Valor(const std::string& coluna) const { return Nota().FieldByName(coluna)->Value(); }
std::string TNotaSaida::Texto(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsString(); }
double TNotaSaida::Numero(const std::string& coluna) const { return Nota().FieldByName(coluna)->AsFloat(); }

void TNotaSaida::Escreve(int linha, int coluna, const std::string& texto, prn::TFormatos formatos) const {
  if (!Contando) Imprime(linha, coluna, texto, formatos);
}

void VerificaSequencias(TF_Nota_Faturada** Form, db::TDatabase& banco) {
  if ((*Form)->NumeroNotaDefinido != 0) return;
  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  for (q.First(); !q.Eof(); q.Next()) {
    if (q.FieldByName("SITUACAO")->AsString() == "I") continue;
    const double empresa = q.FieldByName("CODIGO_EMPRESA")->AsFloat();
    const rtl::Variant linhas =
        kit::Valor(banco, {"select count(*) from quelm_mat.nota_saida_sequencia where codigo_empresa = :empresa "},
                   {{"empresa", empresa}});
    if (rtl::VarToFloatDef(linhas, 0) == 0) {
      ui::MessageDlg(kit::SemSequencia(empresa), ui::TMsgDlgType::mtWarning, ui::mbOK);
      rtl::Abort();
    }
  }
  q.First();
}

namespace {

// SUFRAMA honoured: the category validates it, the client has a number and
// the invoice is not issued after its validity.
bool Suframa(const TNotaSaida& n) {
  if (rtl::VarToFloatDef(n.Valor("VALIDA_SUFRAMA"), 0) == 0) return false;
  const rtl::Variant numero = n.Valor("SUFRAMA");
  if (numero.IsNull() || numero.IsEmpty() || rtl::Trim(numero.AsString()).empty()) return false;
  const rtl::Variant validade = n.Valor("DATA_VALIDADE_SUFRAMA");
  if (validade.IsNull() || validade.IsEmpty()) return false;
  return n.Valor("DATA_EMISSAO").AsDateTime() <= validade.AsDateTime();
}

bool Impressa(const TNotaSaida& n) { return n.Texto("SITUACAO") == "I"; }

// The number the invoice prints with: a printed invoice its own; a preview
// the next one, stored nowhere; else the host's or the company's next,
// drawn and stored on the invoice in one step.
double NumeroDaNota(TNotaSaida& n, bool preview) {
  TF_Nota_Faturada& f = n.Form();
  if (Impressa(n)) return n.Numero("NOTA_SAIDA");
  if (f.NumeroNotaDefinido > 0) return f.NumeroNotaImpressao;
  const double empresa = n.Numero("CODIGO_EMPRESA");
  const double numero =
      preview ? kit::ProximoNumero(n.Banco(), empresa)
              : kit::NumeracaoNotaSaida(n.Banco(), empresa,
                                        kit::TDocumentoNumerado{.Valor = n.Numero("SEQUENCIAL_NOTA_SAIDA")});
  f.NumeroNotaImpressao = numero;
  return numero;
}

kit::TMarcacoes::TMarca Marca(const TNotaSaida& n) {
  kit::TNotaImpressa nota;
  nota.SequencialNotaSaida = n.Numero("SEQUENCIAL_NOTA_SAIDA");
  nota.SequencialPedido = n.Numero("SEQUENCIAL_PEDIDO");
  nota.Empresa = n.Numero("CODIGO_EMPRESA");
  nota.Nota = n.NumeroNota;
  nota.Serie = n.Texto("SERIE_CATEGORIA");
  nota.Especie = n.Texto("ESPECIE_CATEGORIA");
  return [nota](db::TDatabase& banco) {
    if (!kit::MarcaNotaSaida(banco, nota)) return;
    kit::Executa(banco,
                 {"update quelm_ven.conta_corrente_entidade ", "   set documento = to_char(:nota) ",
                  " where sequencial_nota_saida = :sequencial_nota_saida ",
                  "   and (documento is null or documento <> to_char(:nota)) "},
                 {{"nota", nota.Nota}, {"sequencial_nota_saida", nota.SequencialNotaSaida}});
  };
}

// One invoice: counted, opened, numbered, laid out, delivered, marked.
void ImprimeNota(TF_Nota_Faturada** Form, const TLayoutNotaSaida& layout, kit::TMarcacoes& marcacoes) {
  TNotaSaida n(Form, layout.Variante);
  n.Suframa = Suframa(n);
  n.Contando = true;
  if (ImprimeCorpo(n, layout.Corpo) > layout.Corpo.Limite) {
    ui::MessageDlg(kMaisItens, ui::TMsgDlgType::mtInformation, ui::mbOK);
    rtl::Abort();
  }
  n.Contando = false;
  n.Dados = &n.Nota();

  prn::TRDprint& rd = *(*Form)->RDprint;
  rd.Abrir();
  if (!rd.Setup()) rtl::Abort();
  const bool preview = rd.OpcoesPreview.Preview;
  rd.OpcoesPreview.BotaoImprimir = preview ? prn::Inativo : prn::Ativo;
  bool marca = false;
  try {
    n.NumeroNota = NumeroDaNota(n, preview);
    layout.Imprime(n);
    marca = !preview && !Impressa(n);
    if (marca) marcacoes.Adiciona(Marca(n));
  } catch (...) {
    marcacoes.Descarta();
    try {
      rd.Fechar();
    } catch (...) {
      // the layout's own error is the one to tell
    }
    throw;
  }
  if (marcacoes.Fecha(rd) && marca && (*Form)->NumeroNotaDefinido > 0) (*Form)->NumeroNotaImpressao += 1;
}

}  // namespace

void ImprimeNotasSaida(TF_Nota_Faturada** Form, const TLayoutNotaSaida& layout) {
  prn::TRDprint& rd = *(*Form)->RDprint;
  rd.TamanhoQteLinhas = layout.Linhas;
  rd.TamanhoQteColunas = layout.Colunas;
  rd.TamanhoQteLPP = layout.LPP;
  rd.FonteTamanhoPadrao = prn::S20cpp;
  rd.UsaGerenciadorImpr = true;

  db::TQuery& q = *(*Form)->Q_Imprime_Nota;
  kit::SelecaoClausulaIn(q, (*Form)->SQLImprimeNota);
  if (q.Eof()) {
    q.Close();
    return;
  }
  db::TDatabase& banco = *db::DefaultSession().OpenDatabase("Data_Base");
  kit::VerificaSemTransacao(banco);
  VerificaSequencias(Form, banco);
  kit::TMarcacoes marcacoes(banco);
  for (; !(*Form)->Q_Imprime_Nota->Eof(); (*Form)->Q_Imprime_Nota->Next()) ImprimeNota(Form, layout, marcacoes);
  (*Form)->Q_Imprime_Nota->Close();
}

rtl::Variant EmpresaSelecionada(TF_Nota_Faturada** Form) {
  (void)Form;
  return kit::EmpresaDaSelecao(
      *db::DefaultSession().OpenDatabase("Data_Base"),
      {" SELECT /*PRG#6197*/ codigo_empresa", "   FROM quelm_mat.nota_saida",
       "  WHERE sequencial_nota_saida IN (SELECT NUMERO FROM QUELM.CLAUSULA_IN WHERE CHAVE = 0)"});
}

void DespachoPorEmpresa(TF_Nota_Faturada** Form, std::initializer_list<kit::TEntregaEmpresa> tabela) {
  kit::DespachoPorEmpresa(EmpresaSelecionada(Form), tabela);
}

std::string AlinhaDireita(const std::string& Texto, int Largura) {
  const int brancos = Largura - static_cast<int>(rtl::Length(Texto));
  return (brancos > 0 ? std::string(static_cast<std::size_t>(brancos), ' ') : std::string()) + Texto;
}

}  // namespace saida
