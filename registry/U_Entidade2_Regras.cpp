#include "registry/U_Entidade2_Regras.h"

#include <array>
#include <utility>

#include "framework/U_Rotinas.h"
#include "platform/br/checkdoc.h"
#include "platform/rtl/sysutils.h"

namespace {

constexpr std::array<std::pair<const char*, const char*>, 7> kTiposTelefone = {{
    {"PR", "Principal"},
    {"CO", "Comercial"},
    {"RS", "Residencial"},
    {"CE", "Celular"},
    {"OU", "Outros"},
    {"RC", "Recado"},
    {"FX", "Fax"},
}};

}  // namespace

bool CPFDigitosRepetidos(std::string_view cpf) {
  const std::string d = SomenteNumeros(cpf);
  if (d.size() != 11) return false;
  return d.find_first_not_of(d[0]) == std::string::npos;
}

bool CPFAceito(std::string_view cpf) {
  br::TCheckCPF check;
  check.SetDocumento(std::string(cpf));
  return check.Validar() && !CPFDigitosRepetidos(cpf);
}

bool CNPJAceito(std::string_view resultadoFuncao, std::string_view cnpj) {
  return resultadoFuncao != "N" && cnpj != "99.999.999/9999-99";
}

TFalhaTelefone VerificaTelefone(std::string_view numero, bool verificaRepetidos) {
  const std::u32string n = rtl::ToChars(numero);
  if (n.size() < 8) return TFalhaTelefone::Curto;
  if (!verificaRepetidos) return TFalhaTelefone::Nenhuma;
  int iguais = 0;
  for (char32_t c : n)
    if (c == n[0]) ++iguais;
  return iguais > 7 ? TFalhaTelefone::Repetido : TFalhaTelefone::Nenhuma;
}

std::string NomeTipoTelefone(std::string_view tipo) {
  if (tipo == "F") return "FAX";
  if (tipo == "C") return "Celular";
  return "Telefone";
}

std::string MensagemTelefone(TFalhaTelefone falha, int origem, std::string_view tipo) {
  switch (falha) {
    case TFalhaTelefone::Curto:
      return "Campo " + (origem == 0 ? NomeTipoTelefone(tipo) : std::string("Telefone")) +
             ", obrigatório ter no mínimo 8 dígitos!";
    case TFalhaTelefone::Repetido:
      return "Número de " + NomeTipoTelefone(tipo) + " Inválido!";
    case TFalhaTelefone::Nenhuma:
      break;
  }
  return {};
}

std::string TipoTelefoneDaDescricao(std::string_view descricao) {
  for (const auto& [codigo, nome] : kTiposTelefone)
    if (descricao == nome) return codigo;
  return {};
}

std::string DescricaoTipoTelefone(std::string_view tipo) {
  for (const auto& [codigo, nome] : kTiposTelefone)
    if (tipo == codigo) return nome;
  return {};
}

bool EnderecoSuficiente(std::string_view endereco) {
  std::string s = rtl::StringReplace(endereco, ".", "", rtl::rfReplaceAll);
  s = rtl::StringReplace(s, " ", "", rtl::rfReplaceAll);
  return rtl::Length(s) > 3;
}

bool EmailFaturamentoComVarios(std::string_view tipoMail, std::string_view email) {
  if (tipoMail != "FA") return false;
  const std::string e = rtl::Trim(email);
  return e.find(';') != std::string::npos || e.find(',') != std::string::npos;
}
