// The body walks as later layouts use them: which page breaks call the frame,
// and why.
#include "printing/sanitary/U_Certificado_Corpo.h"

#include "certificado_test.h"

using namespace sanitario;

namespace {

using Q = TCertificado::TQuebra;

// One call of the frame: the number of pages open at that moment, the reason and the slice. The
// defaulted comparison lets whole vectors be matched in one EXPECT_EQ.
struct Chamada {
  int pagina;
  Q quebra;
  int fatia;
  bool operator==(const Chamada&) const = default;
};

class CorpoTest : public CertificadoTest {
 protected:
  // Each call replaces the certificate in c_, so the returned reference holds only until the next
  // Prepara.
  TCertificado& Prepara(int linhas, const std::string& obs) {
    host->Linhas(linhas);
    host->Prepara();
    host->form->Memo1->SetText(obs);
    c_.emplace(&host->formVar);
    c_->Primeiro();
    return *c_;
  }
  TMoldura Registra() {
    return [this](TCertificado& c) {
      chamadas.push_back({static_cast<int>(host->Pages().size()), c.Quebra, c.Fatia});
    };
  }
  std::optional<TCertificado> c_;
  std::vector<Chamada> chamadas;
};

TEST_F(CorpoTest, SlicesWalk) {
  const struct {
    int linhas;
    std::string obs;
    std::vector<Chamada> esperado;
  } casos[] = {
      {12, "", {{1, Q::Final, 0}}},
      {12, "X", {{1, Q::Separador, 0}, {2, Q::Final, 0}}},
      {10, TextoDe(400), {{1, Q::Observacao, 1}, {2, Q::Final, 1}}},
      {25, "", {{1, Q::Itens, 0}, {2, Q::Itens, 0}, {3, Q::Final, 0}}},
  };
  for (const auto& caso : casos) {
    Novo();
    chamadas.clear();
    TCorpoFatias corpo;
    corpo.Primeira = 11;
    corpo.Linhas = 12;
    corpo.Item = {9, 76, 97, 110};
    corpo.Moldura = Registra();
    ImprimeCorpoFatias(Prepara(caso.linhas, caso.obs), corpo);
    // A fatal check, because the loop below indexes caso.esperado by the size of chamadas.
    ASSERT_EQ(chamadas.size(), caso.esperado.size()) << caso.linhas;
    for (size_t i = 0; i < chamadas.size(); ++i) EXPECT_EQ(chamadas[i], caso.esperado[i]) << caso.linhas << " " << i;
  }
}

TEST_F(CorpoTest, OtherWalks) {
  {
    TCorpoReservado corpo;
    corpo.Primeira = 16;
    corpo.Linhas = 18;
    corpo.Item = {8, 80, 103, 122};
    corpo.Moldura = Registra();
    ImprimeCorpoReservado(Prepara(20, TextoDe(150)), corpo);
    EXPECT_EQ(chamadas, (std::vector<Chamada>{{1, Q::Itens, 0}, {2, Q::Final, 0}}));
  }
  {
    Novo();
    chamadas.clear();
    TCorpoObservacaoCompleta corpo;
    corpo.Primeira = 12;
    corpo.Linhas = 12;
    corpo.Item = {4, 76, 96, 113};
    corpo.Moldura = Registra();
    ImprimeCorpoObservacaoCompleta(Prepara(12, "OBSERVACAO"), corpo);
    // A full page of rows followed by a memo breaks with Observacao here, where the slices walk
    // gives Separador.
    EXPECT_EQ(chamadas, (std::vector<Chamada>{{1, Q::Observacao, 0}, {2, Q::Final, 0}}));
  }
  {
    Novo();
    chamadas.clear();
    host->Linhas(2);
    // Two rows fit on one page of twelve lines, so the page turn expected below comes from the
    // change of invoice number.
    host->session.Linhas[1].Notas = "1002";
    TCorpoBloco corpo;
    corpo.Primeira = 11;
    corpo.Linhas = 12;
    corpo.Item = {9, 76, 97, 110};
    corpo.QuebraPorNota = true;
    corpo.Moldura = Registra();
    host->Prepara();
    TCertificado c(&host->formVar);
    c.Primeiro();
    ImprimeCorpoBloco(c, corpo);
    EXPECT_EQ(chamadas, (std::vector<Chamada>{{1, Q::Nota, 0}, {2, Q::Final, 0}}));
    EXPECT_FALSE(c.Notas.has_value());
  }
}

}  // namespace
