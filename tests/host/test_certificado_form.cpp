// The host's certificate form as designed, and what Carrega binds.
#include <gtest/gtest.h>

#include "platform/ui/user.h"
#include "tests/host/certificado_fixture.h"

namespace {

// Checks a certificate form at three moments: as created, when its two print buttons are clicked,
// and after Carrega loads an invoice. Every test builds its own CertificadoHost, which supplies
// the form, the invoice form handed to Carrega and a session that records the calls made on it.
// The load test reads the bound parameters back from those recorded calls, then tells the same
// session that the invoice does not exist and loads again.
TEST(CertificadoForm, DesignValues) {
  certtest::CertificadoHost host;
  TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host.form;
  EXPECT_EQ(f.Caption(), "Parâmetros de Impressão do Certificado / Guia");
  EXPECT_EQ(f.edSerie->Text(), "1");
  EXPECT_EQ(f.edGrau1->Text(), "0");
  EXPECT_EQ(f.edGrau2->Text(), "GRAUS");
  EXPECT_EQ(f.EdtSif->Text(), "EdtSif");
  EXPECT_EQ(f.edVias->DecimalPlaces(), 0);
  EXPECT_EQ(f.Memo1->Font().Name, "Courier New");
  for (ui::TEdit* e : {f.edMeioTransporte, f.edPlaca, f.edtEstabelecimentoOrigem})
    EXPECT_EQ(e->CharCase(), ui::TEditCharCase::ecUpperCase) << e->Name();
  // Fatal, since the next two checks index the items.
  ASSERT_EQ(f.rgTipoDocumento->Items().size(), 2u);
  EXPECT_EQ(f.rgTipoDocumento->Items()[0].Caption, "Guia Trânsito");
  EXPECT_EQ(f.rgTipoDocumento->Items()[1].Value, rtl::Variant("1"));

  const prn::TRDprint& r = *f.RDprint1;
  EXPECT_EQ(r.TamanhoQteLinhas, 44);
  EXPECT_EQ(r.TamanhoQteColunas, 157);
  EXPECT_EQ(r.TamanhoQteLPP, prn::Seis);
  EXPECT_EQ(r.FonteTamanhoPadrao, prn::S17cpp);
  EXPECT_TRUE(r.UsaGerenciadorImpr);
  EXPECT_EQ(r.PortaComunicacao, "LPT1");
  EXPECT_FALSE(r.OpcoesPreview.Preview);

  EXPECT_EQ(f.Q_Verifica_Imprime_Dados->Text(),
            "SELECT IMPRIME_DADOS_CERTIFICADO, CODIGO_EMPRESA \r\n"
            "FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA\r\n");
  EXPECT_FALSE(f.ConsignatarioDestinoVerificado);
  EXPECT_FALSE(f.ConsignatarioDestinoDiferem);
  EXPECT_EQ(f.NotaAvulsa, nullptr);
}

TEST(CertificadoForm, PrintButtonRunsTheHostsPrint) {
  certtest::CertificadoHost host;
  TF_Rel_Nota_Avulsa_Certificado_Inspecao& f = *host.form;
  int vezes = 0;
  // Replaces the handler behind both buttons: one click on each must give 2, and a button wired
  // elsewhere would leave the count at 1.
  f.B_VisualizaClick = [&](rtl::TObject*) { ++vezes; };
  f.B_Imprime->Click();
  f.B_Visualiza->Click();
  EXPECT_EQ(vezes, 2);
}

TEST(CertificadoForm, LoadBindsTheInvoiceAndItsCompany) {
  certtest::CertificadoHost host;
  host.Linhas(2);
  ASSERT_TRUE(host.form->Carrega(*host.notaAvulsa, 7001));
  // Looks at the last call whose SQL holds the fragment. A query that never ran gives an empty
  // Variant, so the comparison fails instead of reading a missing call.
  auto bound = [&](std::string_view fragment, std::string_view param) {
    auto calls = host.session.CallsWith(fragment);
    return calls.empty() ? rtl::Variant() : calls.back().Bind(param);
  };
  EXPECT_EQ(bound("FROM QUELM_MAT.NOTA_SAIDA NS", "NOTA_SAIDA"), rtl::Variant(7001.0));
  // Carrega was given 7001, yet these two queries must bind 9001, so passing the argument straight
  // through would be noticed.
  EXPECT_EQ(bound("DESCRICAO_CERTIFICADO", "NOTA_SAIDA"), rtl::Variant(9001.0));
  EXPECT_EQ(bound("CODIGO_PRODUTO_SIF", "NOTA_SAIDA"), rtl::Variant(9001.0));
  EXPECT_EQ(bound("IMPRIME_DADOS_CERTIFICADO", "CODIGO_EMPRESA"), rtl::Variant(1.0));
  EXPECT_EQ(bound("SERIE_CERTIFICADO", "CODIGO_EMPRESA"), rtl::Variant(1.0));
  EXPECT_EQ(bound("NOME_EMPRESA", "CODIGO_EMPRESA"), rtl::Variant(1.0));
  EXPECT_EQ(host.form->edSerie->Text(), "2");
  EXPECT_EQ(host.form->edGrau1->Text(), "4");
  EXPECT_EQ(host.form->edVias->Value(), 3);
  EXPECT_EQ(host.form->EdtSif->Text(), "");
  EXPECT_DOUBLE_EQ(host.form->PesoCertificado, 2003);
  EXPECT_DOUBLE_EQ(host.form->QuantidadeCertificado, 3);
  EXPECT_TRUE(host.form->Q_Relatorio->Active());
  EXPECT_EQ(host.form->Q_Relatorio->RecNo(), 1);

  host.session.NotaExiste = false;
  // Cleared by hand after the successful load, so that the null check below shows the failed load
  // leaves the pointer unset.
  host.form->NotaAvulsa = nullptr;
  EXPECT_FALSE(host.form->Carrega(*host.notaAvulsa, 1));
  EXPECT_EQ(host.form->NotaAvulsa, nullptr);
}

}  // namespace
