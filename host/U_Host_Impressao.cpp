#include "host/U_Host_Impressao.h"

#include <filesystem>
#include <memory>
#include <ostream>

#include "host/U_Host_Biblioteca.h"
#include "host/U_Nota_Avulsa.h"
#include "host/U_Rel_Nota_Avulsa_Certificado_Inspecao.h"
#include "platform/print/rdprint.h"
#include "platform/ui/forms.h"
#include "platform/ui/user.h"

namespace fs = std::filesystem;

namespace {

const char* NomeTipo(TTipoExportacao t) {
  switch (t) {
    case TTipoExportacao::Certificado: return "sanitary certificates";
    case TTipoExportacao::Guia: return "transit guides";
    case TTipoExportacao::Duplicata: return "duplicatas";
    case TTipoExportacao::NotaSaida: return "outgoing invoices";
    case TTipoExportacao::Boleto: return "boletos";
    case TTipoExportacao::NotaAvulsa: return "standalone invoices";
    case TTipoExportacao::NotaServico: return "standalone service invoices";
    case TTipoExportacao::Devolucao: return "return invoices";
  }
  return "documents";
}

double ChaveNumerica(const std::string& chave) {
  double valor = 0;
  if (!rtl::TryStrToFloat(chave, valor) || valor != static_cast<double>(static_cast<long long>(valor)))
    throw EUsoHost("'" + chave + "' is not a document key (a whole number)");
  return valor;
}

// The report's output settings for the request.
void ConfiguraSaida(prn::TRDprint& rd, const TPedidoImpressao& p) {
  if (!p.PastaPreview.empty()) {
    std::error_code erro;
    fs::create_directories(p.PastaPreview, erro);
    if (!fs::is_directory(p.PastaPreview))
      throw rtl::Exception("cannot make the preview folder " + p.PastaPreview +
                           (erro ? ": " + erro.message() : std::string()));
    rd.OpcoesPreview.Preview = true;
    rd.PreviewFolder = p.PastaPreview;
    // The preview is the output: nothing goes to a printer from it.
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return false; };
  } else if (!p.Porta.empty()) {
    rd.UsaGerenciadorImpr = false;
    rd.PortaComunicacao = p.Porta;
    rd.OpcoesPreview.Preview = false;
    // A layout that turns the preview on still gets its stream to the port.
    rd.Dialogs.Preview = [](prn::TRDprint&, const prn::TPreviewFiles&) { return true; };
  }
}

// Moves a preview file to "<folder>/<export><extension>".
std::string Renomeia(const std::string& arquivo, const std::string& pasta, const std::string& nome) {
  if (arquivo.empty() || pasta.empty()) return arquivo;
  const fs::path destino = fs::path(pasta) / nome;
  std::error_code erro;
  fs::rename(arquivo, destino, erro);
  return erro ? arquivo : destino.string();
}

void Relata(const prn::TReport& r, const TPedidoImpressao& p, std::ostream& saida) {
  const int total = static_cast<int>(r.Pages.size());
  for (int i = 0; i < total; ++i) {
    saida << "---- " << p.Exportacao << ": page " << i + 1 << " of " << total << " ----\n";
    for (const std::string& linha : prn::PageText(r.Pages[static_cast<size_t>(i)], r.Setup)) saida << linha << '\n';
  }
  saida << "----\n";
  if (r.Previewed) {
    const std::string& pasta = p.PastaPreview;
    saida << "preview: " << total << (total == 1 ? " page" : " pages") << "\n";
    saida << "  PDF:  " << fs::absolute(Renomeia(r.PdfFile, pasta, p.Exportacao + ".pdf")).string() << "\n";
    saida << "  text: " << fs::absolute(Renomeia(r.TextFile, pasta, p.Exportacao + ".txt")).string() << "\n";
  }
  if (r.Printed) {
    saida << "printed: " << total << (total == 1 ? " page" : " pages") << " as ESC/P to "
          << (p.Porta.empty() ? "the printer spooler" : p.Porta) << "\n";
  }
}

// The layouts that read CODIGO_PRODUTO_SIF: the host gives them the
// Q_RelatorioMelkir text.
bool LeCodigoProdutoSif(const std::string& exportacao) { return exportacao == "ex_impressao_guia_transito_dravo"; }

void ImprimeCertificado(const TExportacao& e, void* funcao, const TPedidoImpressao& p, std::ostream& saida) {
  if (p.Chaves.size() != 1)
    throw EUsoHost(std::string(NomeTipo(e.Tipo)) + " print one standalone invoice: give its number (NOTA_SAIDA)");
  const double nota = ChaveNumerica(p.Chaves[0]);

  std::unique_ptr<TF_Nota_Avulsa> notaAvulsa(ui::Create<TF_Nota_Avulsa>(nullptr));
  std::unique_ptr<TF_Rel_Nota_Avulsa_Certificado_Inspecao> form(
      ui::Create<TF_Rel_Nota_Avulsa_Certificado_Inspecao>(nullptr));
  form->rgTipoDocumento->SetItemIndex(e.Tipo == TTipoExportacao::Guia ? 0 : 1);
  if (!form->Carrega(*notaAvulsa, nota))
    throw rtl::Exception("there is no standalone invoice with NOTA_SAIDA " + p.Chaves[0]);

  if (LeCodigoProdutoSif(e.Nome)) form->UsaRelatorioMelkir();

  // What the user types on the form before printing; the host's own model
  // choice of the guides goes into its field.
  form->Show();
  for (const auto& [nome, texto] : p.Campos) {
    if (nome == "ModeloGuiaAlternativo") {
      int modelo = 0;
      if (!rtl::TryStrToInt(texto, modelo)) throw EUsoHost("ModeloGuiaAlternativo takes a whole number, not '" + texto + "'");
      form->ModeloGuiaAlternativo = modelo;
      continue;
    }
    if (form->FindComponent(nome) == nullptr)
      throw EUsoHost("the form " + form->Name() + " has no field " + nome);
    std::string citado = "\"";
    for (char c : texto) citado += (c == '"' || c == '\\') ? std::string("\\") + c : std::string(1, c);
    citado += "\"";
    if (!ui::user::Perform(*form, "set " + nome + " " + citado))
      throw EUsoHost("the field " + nome + " of " + form->Name() + " takes no text");
  }

  prn::TRDprint& rd = *form->RDprint1;
  ConfiguraSaida(rd, p);
  rd.ClearReports();
  // The host opens the report, calls the export with the address of its form
  // variable, and closes the report.
  TF_Rel_Nota_Avulsa_Certificado_Inspecao* variavel = form.get();
  rd.Abrir();
  ChamaExportacao(e, funcao, &variavel, nullptr);
  rd.Fechar();
  if (!rd.Reports().empty()) Relata(rd.Reports().back(), p, saida);
}

}  // namespace

void ImprimeDocumento(const TBibliotecaHost& biblioteca, const TPedidoImpressao& p, std::ostream& saida) {
  const TExportacao* e = ExportacaoImpressao(p.Exportacao);
  if (e == nullptr) throw EUsoHost("unknown export '" + p.Exportacao + "' (quelm-host --help lists the exports)");
  void* funcao = biblioteca.Procura(e->Nome);
  if (funcao == nullptr) throw EUsoHost("the library " + biblioteca.Arquivo() + " has no export " + e->Nome);
  if (!p.PastaPreview.empty() && !p.Porta.empty()) throw EUsoHost("give --preview or --port, not both");
  switch (e->Tipo) {
    case TTipoExportacao::Certificado:
    case TTipoExportacao::Guia:
      ImprimeCertificado(*e, funcao, p, saida);
      return;
    default:
      throw EUsoHost(std::string("this host does not print ") + NomeTipo(e->Tipo) + " yet");
  }
}
