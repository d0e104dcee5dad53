// The rules of the entity detail form that judge typed values alone.
#include <gtest/gtest.h>

#include "registry/U_Entidade2_Regras.h"

namespace {

TEST(RegrasDocumento, CpfOfOneRepeatedDigitIsRefusedWhateverTheMask) {
  struct Caso {
    const char* cpf;
    bool repetido;
    bool aceito;
  };
  const Caso casos[] = {
      {"11111111111", true, false},    {"111.111.111-11", true, false}, {"000.000.000-00", true, false},
      {"99999999999", true, false},    {"529.982.247-25", false, true}, {"52998224725", false, true},
      {"529.982.247-24", false, false}, {"1111111111", false, false},   {"", false, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(CPFDigitosRepetidos(c.cpf), c.repetido) << c.cpf;
    EXPECT_EQ(CPFAceito(c.cpf), c.aceito) << c.cpf;
  }
}

TEST(RegrasDocumento, CnpjOfNinesIsRefusedEvenWhenTheFunctionAcceptsIt) {
  EXPECT_TRUE(CNPJAceito("S", "11.222.333/0001-81"));
  EXPECT_FALSE(CNPJAceito("N", "11.222.333/0001-82"));
  EXPECT_FALSE(CNPJAceito("S", "99.999.999/9999-99"));
}

TEST(RegrasTelefone, LengthAndRepeatedDigits) {
  struct Caso {
    const char* numero;
    bool repetidos;
    TFalhaTelefone falha;
  };
  const Caso casos[] = {
      {"1234567", true, TFalhaTelefone::Curto},      {"", true, TFalhaTelefone::Curto},
      {"11111111", true, TFalhaTelefone::Repetido},  {"11111112", true, TFalhaTelefone::Nenhuma},
      {"21111111", true, TFalhaTelefone::Nenhuma},   {"1111111111", true, TFalhaTelefone::Repetido},
      {"11111111", false, TFalhaTelefone::Nenhuma},  {"1234567", false, TFalhaTelefone::Curto},
      {"3232-1100", true, TFalhaTelefone::Nenhuma},
  };
  for (const Caso& c : casos) EXPECT_EQ(VerificaTelefone(c.numero, c.repetidos), c.falha) << c.numero;
}

TEST(RegrasTelefone, MessagesNameTheKindOfTheField) {
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Curto, 0, "T"), "Campo Telefone, obrigatório ter no mínimo 8 dígitos!");
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Curto, 0, "F"), "Campo FAX, obrigatório ter no mínimo 8 dígitos!");
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Curto, 0, "C"), "Campo Celular, obrigatório ter no mínimo 8 dígitos!");
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Curto, 1, "C"), "Campo Telefone, obrigatório ter no mínimo 8 dígitos!");
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Repetido, 0, "F"), "Número de FAX Inválido!");
  EXPECT_EQ(MensagemTelefone(TFalhaTelefone::Repetido, 0, "T"), "Número de Telefone Inválido!");
}

TEST(RegrasTelefone, TypesByDescription) {
  const std::pair<const char*, const char*> tipos[] = {{"Principal", "PR"}, {"Comercial", "CO"}, {"Residencial", "RS"},
                                                       {"Celular", "CE"},   {"Outros", "OU"},    {"Recado", "RC"},
                                                       {"Fax", "FX"}};
  for (const auto& [descricao, codigo] : tipos) {
    EXPECT_EQ(TipoTelefoneDaDescricao(descricao), codigo);
    EXPECT_EQ(DescricaoTipoTelefone(codigo), descricao);
  }
  EXPECT_EQ(TipoTelefoneDaDescricao("principal"), "");
  EXPECT_EQ(TipoTelefoneDaDescricao(""), "");
}

TEST(RegrasEndereco, MoreThanThreeCharactersBesidesDotsAndBlanks) {
  const std::pair<const char*, bool> casos[] = {{"R.", false},        {"R. A", false},  {"R . A.B", false},
                                                {"R.  A. B .C", true}, {"RUAA", true},  {"", false},
                                                {"Açaí", true},        {"Aç í", false}};
  for (const auto& [endereco, ok] : casos) EXPECT_EQ(EnderecoSuficiente(endereco), ok) << endereco;
}

TEST(RegrasEmail, ABillingRowHoldsOneAddress) {
  EXPECT_TRUE(EmailFaturamentoComVarios("FA", "a@x.com.br;b@x.com.br"));
  EXPECT_TRUE(EmailFaturamentoComVarios("FA", "a@x.com.br, b@x.com.br"));
  EXPECT_FALSE(EmailFaturamentoComVarios("FA", "a@x.com.br"));
  EXPECT_FALSE(EmailFaturamentoComVarios("CO", "a@x.com.br;b@x.com.br"));
}

}  // namespace
