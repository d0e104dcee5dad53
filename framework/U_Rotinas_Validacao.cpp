// Validation and formatting routines, and the dataset and picture helpers.
#include <dlfcn.h>

#include <vector>

#include "framework/U_Ansi.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/print/picture.h"
#include "platform/rtl/sysutils.h"

namespace {

// The digits of the text without leading zeros, left-padded with zeros to
// `largura` and cut to it; empty when the text has no digit.
std::string Digitos(std::string_view texto, size_t largura) {
  std::string d = SomenteNumeros(texto);
  if (d.empty()) return d;
  const size_t nz = d.find_first_not_of('0');
  d.erase(0, nz == std::string::npos ? d.size() : nz);
  if (d.size() < largura) d.insert(0, largura - d.size(), '0');
  d.resize(largura);
  return d;
}

}  // namespace

std::string FormataCNPJ(std::string& cnpj) {
  const std::string d = Digitos(cnpj, 14);
  if (d.empty()) return cnpj;
  cnpj = d.substr(0, 2) + "." + d.substr(2, 3) + "." + d.substr(5, 3) + "/" + d.substr(8, 4) + "-" + d.substr(12, 2);
  return cnpj;
}

std::string FormataCPF(std::string& cpf) {
  const std::string d = Digitos(cpf, 11);
  if (d.empty()) return cpf;
  cpf = d.substr(0, 3) + "." + d.substr(3, 3) + "." + d.substr(6, 3) + "-" + d.substr(9, 2);
  return cpf;
}

bool CaracteresValidosEmail(std::string_view texto) {
  for (char32_t c : rtl::ToChars(texto)) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                    c == '-' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool ValidaEmail(std::string_view email) {
  if (rtl::Trim(email).empty()) return true;
  const int arroba = rtl::Pos("@", email);
  if (arroba == 0) return false;
  const std::string local = rtl::Copy(email, 1, arroba - 1);
  const std::string dominio = rtl::Copy(email, arroba + 1);
  if (local.empty() || rtl::Length(dominio) < 5) return false;
  const int ponto = rtl::Pos(".", dominio);
  if (ponto == 0 || rtl::Length(dominio) - ponto < 2) return false;
  // An apostrophe is a character of the local part (o'brien@...), never of
  // the domain.
  return CaracteresValidosEmail(SubstituiTexto(local, "'", "")) && CaracteresValidosEmail(dominio);
}

int ValidaInscricaoEstadual(std::string_view inscricao, std::string_view uf) {
  if (inscricao == "ISENTO") return 0;
  const std::string numero = ParaAnsi(SubstituiTexto(inscricao, ".", ""));
  const std::string estado = ParaAnsi(uf);
  void* lib = dlopen("libDllInscE32.so", RTLD_NOW | RTLD_LOCAL);
  if (lib == nullptr) throw rtl::Exception("DllInscE32.Dll Checagem Inscrição Estadual não carregada");
  using TConsiste = int (*)(const char*, const char*);
  auto consiste = reinterpret_cast<TConsiste>(dlsym(lib, "ConsisteInscricaoEstadual"));
  if (consiste == nullptr) {
    dlclose(lib);
    throw rtl::Exception("Entrypoint Download não encontrado em DllInscE32.Dll Checagem Inscrição Estadual");
  }
  const int resposta = consiste(numero.c_str(), estado.c_str());
  dlclose(lib);
  return resposta;
}

std::string DiretorioTemporario() { return rtl::GetTempDir(); }

rtl::Variant IIF(const rtl::Variant& condicao, const rtl::Variant& seVerdadeiro, const rtl::Variant& seFalso) {
  return condicao.AsBoolean() ? seVerdadeiro : seFalso;
}

bool RegistroAlterado(db::TQuery* query) {
  if (query == nullptr || !query->Active() || query->IsEmpty()) return false;
  const db::TDataSetState estado = query->State();
  for (int i = 0; i < query->FieldCount(); ++i) {
    const db::TField* f = query->Fields(i);
    if (const auto* blob = dynamic_cast<const db::TBlobField*>(f)) {
      if (blob->Modified()) return true;
    } else if (estado == db::dsEdit) {
      if (rtl::VarToStr(f->NewValue()) != rtl::VarToStr(f->OldValue())) return true;
    } else if (estado == db::dsInsert) {
      if (!f->IsNull()) return true;
    }
  }
  return false;
}

// ---- Pictures into blobs ----------------------------------------------------------

namespace {

bool PareceJpeg(std::string_view bytes) {
  return bytes.size() >= 3 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
         static_cast<unsigned char>(bytes[1]) == 0xD8 && static_cast<unsigned char>(bytes[2]) == 0xFF;
}

}  // namespace

void CarregaImagemBlob(db::TQuery* query, std::string_view campo, const std::string& arquivo) {
  if (query == nullptr || (query->State() != db::dsEdit && query->State() != db::dsInsert)) return;
  db::TField* field = query->FieldByName(campo);
  std::string jpeg;
  const std::string bytes = rtl::ReadFileBytes(arquivo);
  if (rtl::AnsiUpperCase(rtl::ExtractFileExt(arquivo)) == ".BMP") {
    if (bytes.rfind("BM", 0) != 0) throw rtl::Exception("Bitmap image is not valid: " + arquivo);
    prn::TPicture bmp;
    bmp.LoadFromBytes(bytes);
    jpeg = bmp.SaveToJpeg(90);  // the quality TJPEGImage compresses with
  } else {
    // Decoded once so that a file that is no JPEG is refused here.
    if (!PareceJpeg(bytes)) throw rtl::Exception("JPEG image is not valid: " + arquivo);
    prn::TPicture check;
    check.LoadFromBytes(bytes);
    jpeg = bytes;
  }
  if (auto* blob = dynamic_cast<db::TBlobField*>(field))
    blob->LoadFromString(jpeg);
  else
    field->SetAsString(jpeg);
}
