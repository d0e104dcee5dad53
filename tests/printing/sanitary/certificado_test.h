// Helpers of the certificate layout tests: a fixed clock, the error box
// captured, placements looked up by line and column, and no refused
// placement left unnoticed.
#pragma once

#include <algorithm>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/print/rdprint.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/testdriver.h"
#include "printing/sanitary/U_Certificado_Comum.h"
#include "tests/host/certificado_fixture.h"
#include "tests/support/paginas.h"

namespace prn {
inline void PrintTo(const TPlacement& p, std::ostream* os) {
  *os << "{" << p.Linha << ", " << p.Coluna << ", \"" << p.Texto << "\", " << p.Formatos << "}";
}
}  // namespace prn

constexpr prn::TFormatos C17 = prn::Comprimir17;
constexpr prn::TFormatos N10 = prn::Normal10;

class CertificadoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rtl::SetClock([] { return rtl::TDateTime(rtl::EncodeDate(2025, 7, 9) + rtl::EncodeTime(10, 30, 0, 0)); });
    ui::Application->SetDialogDriver(&dialogos);
  }
  void TearDown() override {
    VerificaRecusas();
    rtl::SetClock(nullptr);
    ui::Application->SetDialogDriver(nullptr);
  }

  const prn::TPage& Pagina(int n) const { return host->Pages().at(n - 1); }
  // A fresh host (one "Data_Base" at a time).
  void Novo() {
    VerificaRecusas();
    host.reset();
    host.emplace();
  }
  // A refused placement is a text the form does not show: the test fails on
  // any.
  void VerificaRecusas() {
    if (!host || !host->form) return;
    std::string lista;
    for (const prn::TRefusal& r : host->form->RDprint1->Refusals())
      lista += "  page " + std::to_string(r.Pagina) + ", " + std::to_string(r.Linha) + ", " +
               std::to_string(r.Coluna) + " \"" + r.Texto + "\": " + r.Mensagem + "\n";
    EXPECT_TRUE(lista.empty()) << "refused placements:\n" << lista;
  }

  std::optional<certtest::CertificadoHost> host{std::in_place};
  ui::TScriptedDialogDriver dialogos;
};

// The placements of a line, in call order.
inline std::vector<prn::TPlacement> NaLinha(const prn::TPage& page, int linha) {
  std::vector<prn::TPlacement> out;
  for (const auto& p : page)
    if (p.Linha == linha) out.push_back(p);
  return out;
}

using paginas::Em;
using paginas::TextoEm;

// A text of n characters whose slices differ: "0123456789ABC..." repeated.
inline std::string TextoDe(int n) {
  static const std::string alfabeto = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  std::string s;
  for (int i = 0; i < n; ++i) s += alfabeto[i % alfabeto.size()];
  return s;
}

inline std::string Direita(const std::string& s, int largura) {
  const int n = rtl::Length(s);
  return std::string(n < largura ? largura - n : 0, ' ') + s;
}

// The item line of fixture row `i` (1-based, as CertificadoHost::Linhas makes
// them) at the given columns.
inline std::vector<prn::TPlacement> Item(int linha, int i, const sanitario::TColunasItem& c) {
  return {{linha, c.Descricao, rtl::Format("ITEM %.2d", {i}), C17},
          {linha, c.Peso, Direita("1.0" + rtl::Format("%.2d", {i}) + ",000", c.LarguraPeso), C17},
          {linha, c.Quantidade, Direita(rtl::IntToStr(i) + ",00", c.LarguraQuantidade), C17},
          {linha, c.Volume, "CX", C17}};
}
