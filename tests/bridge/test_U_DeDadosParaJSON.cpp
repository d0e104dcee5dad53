// The boleto field maps the library builds at load and frees at unload.
#include <gtest/gtest.h>

#include "bridge/U_DeDadosParaJSON.h"

namespace {

using T = TJSONTipoCampo;

const TDeDadosParaJSON* PorChave(const TListaDeDadosParaJSON& lista, const std::string& chave) {
  for (int i = 0; i < lista.Count(); ++i)
    if (lista.Chave(i) == chave) return &lista.Item(i);
  return nullptr;
}

const TDeDadosParaJSON* PorCampo(const TListaDeDadosParaJSON& lista, const std::string& campo) {
  for (int i = 0; i < lista.Count(); ++i)
    if (lista.Item(i).NomeColunaAPI() == campo) return &lista.Item(i);
  return nullptr;
}

TEST(CamposBoleto, TheFiveListsStandFromLoad) {
  ASSERT_NE(CamposTitulo, nullptr);
  EXPECT_EQ(CamposTitulo->Count(), 58);
  EXPECT_EQ(CamposTipoImpressao->Count(), 1);
  EXPECT_EQ(CamposCedente->Count(), 11);
  EXPECT_EQ(CamposConta->Count(), 10);
  EXPECT_EQ(CamposConvenio->Count(), 15);

  struct {
    const char* coluna;
    const char* campo;
    T tipo;
  } exemplos[] = {{"NUMERO_TITULO_BANCO", "TituloNossoNumero", T::tpString},
                  {"VALOR", "TituloValor", T::tpMoney},
                  {"CNPJ_CLIENTE", "SacadoCPFCNPJ", T::tpString}};
  for (const auto& e : exemplos) {
    const TDeDadosParaJSON* m = PorChave(*CamposTitulo, e.coluna);
    ASSERT_NE(m, nullptr) << e.coluna;
    EXPECT_EQ(m->NomeColunaDataSet(), e.coluna);
    EXPECT_EQ(m->NomeColunaAPI(), e.campo);
    EXPECT_EQ(m->TipoDoCampoJSON(), e.tipo);
  }
  // A request field without a column is keyed by the empty name.
  const TDeDadosParaJSON* juros = PorCampo(*CamposTitulo, "TituloCodigoJuros");
  ASSERT_NE(juros, nullptr);
  EXPECT_EQ(juros->NomeColunaDataSet(), "");
  for (int i = 0; i < CamposTitulo->Count(); ++i)
    EXPECT_EQ(CamposTitulo->Chave(i), CamposTitulo->Item(i).NomeColunaDataSet());

  const TDeDadosParaJSON& tipo = CamposTipoImpressao->Item(0);
  EXPECT_EQ(CamposTipoImpressao->Chave(0), "TIPO_IMPRESSAO_PLUGBOLETO");
  EXPECT_EQ(tipo.NomeColunaAPI(), "TipoImpressao");
  EXPECT_EQ(tipo.TipoDoCampoJSON(), T::tpInteger);

  // The payee, account and agreement maps are keyed by the request field and
  // hold only a type.
  struct {
    const TListaDeDadosParaJSON* lista;
    const char* primeiro;
    const char* ultimo;
  } porCampo[] = {{CamposCedente, "CedenteRazaoSocial", "CedenteEmail"},
                  {CamposConta, "ContaCodigoBanco", "ContaImpressaoAtualizada"},
                  {CamposConvenio, "ConvenioNumero", "ConvenioNossoNumeroBanco"}};
  for (const auto& l : porCampo) {
    EXPECT_EQ(l.lista->Chave(0), l.primeiro);
    EXPECT_EQ(l.lista->Chave(l.lista->Count() - 1), l.ultimo);
    for (int i = 0; i < l.lista->Count(); ++i) {
      EXPECT_EQ(l.lista->Item(i).NomeColunaDataSet(), "");
      EXPECT_EQ(l.lista->Item(i).NomeColunaAPI(), "");
    }
  }
}

TEST(CamposBoleto, UnloadFreesTheListsOnce) {
  LiberaCamposBoleto();
  EXPECT_EQ(CamposTitulo, nullptr);
  EXPECT_EQ(CamposTipoImpressao, nullptr);
  EXPECT_EQ(CamposCedente, nullptr);
  EXPECT_EQ(CamposConta, nullptr);
  EXPECT_EQ(CamposConvenio, nullptr);
  LiberaCamposBoleto();
  CriaCamposBoleto();
  ASSERT_NE(CamposTitulo, nullptr);
  EXPECT_EQ(CamposTitulo->Count(), 58);
}

}  // namespace
