// The rules of the entity detail form that depend on the typed values only:
// the tax documents, the phone numbers, the address and the billing e-mail.
// The form shows their messages and moves the focus; these routines only
// judge.
#pragma once

#include <string>
#include <string_view>

// The ten CPFs of one repeated digit ("00000000000" to "99999999999"): their
// check digits agree, yet none is a CPF. Compared on the digits of the text,
// so "111.111.111-11" is one of them.
bool CPFDigitosRepetidos(std::string_view cpf);
// A CPF whose check digits agree and that is not one of the ten above.
bool CPFAceito(std::string_view cpf);
// The CNPJ check: the answer of the database function QUELM_MAT.CNPJ ("N"
// for an invalid CNPJ) and the text, which must not be "99.999.999/9999-99".
bool CNPJAceito(std::string_view resultadoFuncao, std::string_view cnpj);

// The phone-number rule. Kinds: "T" phone, "F" fax, "C" mobile.
enum class TFalhaTelefone { Nenhuma, Curto, Repetido };
// Fewer than 8 characters is Curto; with `verificaRepetidos`, more than 7
// characters equal to the first is Repetido.
TFalhaTelefone VerificaTelefone(std::string_view numero, bool verificaRepetidos);
// "FAX" for "F", "Celular" for "C", "Telefone" otherwise.
std::string NomeTipoTelefone(std::string_view tipo);
// The refusal's text: origin 0 are the entity's phone fields, 1 the phone list.
std::string MensagemTelefone(TFalhaTelefone falha, int origem, std::string_view tipo);

// The phone types of the list: "Principal" PR, "Comercial" CO, "Residencial"
// RS, "Celular" CE, "Outros" OU, "Recado" RC, "Fax" FX. An unknown
// description gives "", an unknown code "".
std::string TipoTelefoneDaDescricao(std::string_view descricao);
std::string DescricaoTipoTelefone(std::string_view tipo);

// The street keeps more than three characters once its dots and blanks are
// taken out.
bool EnderecoSuficiente(std::string_view endereco);

// A billing e-mail ("FA") row holds one address: the trimmed text must not
// contain ";" or ",". Other kinds may hold several.
bool EmailFaturamentoComVarios(std::string_view tipoMail, std::string_view email);
