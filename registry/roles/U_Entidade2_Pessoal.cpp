#include "registry/roles/U_Entidade2_Pessoal.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/print/picture.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace {

std::map<std::string, IChamadorPessoal*>& Chamadores() {
  static std::map<std::string, IChamadorPessoal*> chamadores;
  return chamadores;
}

std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The file name without its folder ('/' and '\' both separate).
std::string SemPasta(const std::string& arquivo) {
  const auto barra = arquivo.find_last_of("/\\");
  return barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
}

}  // namespace

void RegistraChamadorPessoal(const std::string& entidade, IChamadorPessoal* chamador) {
  if (chamador != nullptr)
    Chamadores()[entidade] = chamador;
  else
    Chamadores().erase(entidade);
}

IChamadorPessoal* ChamadorPessoal(const std::string& entidade) {
  auto it = Chamadores().find(entidade == "Funcionario" ? "Funcionario" : "Terceiro");
  return it == Chamadores().end() ? nullptr : it->second;
}

namespace registry::pessoal {

double NovoCodigoFuncionario(double idEntidade) {
  auto q = framework::ConsultaCurta({"SELECT /*PRG #4375*/ codigo_funcionario from QUELM_RH.FUNCIONARIO",
                                     "where id_entidade = :id_entidade "});
  q->ParamByName("id_entidade")->SetAsFloat(idEntidade);
  q->Open();
  return q->IsEmpty() ? idEntidade : ProximoSequencial("QUELM_VEN.SQ_ENTIDADE");
}

double ProximoCodigoReEmpresa(const rtl::Variant& empresa) {
  auto q = framework::ConsultaCurta({"SELECT NVL(MAX(CODIGO_RE)+1,1) SEQUENCIA_CODIGO_RE FROM  QUELM_RH.FUNCIONARIO "
                                     "WHERE codigo_empresa = :codigo_empresa"});
  q->ParamByName("codigo_empresa")->SetAsFloat(empresa.AsFloat());
  q->Open();
  return q->FieldByName("SEQUENCIA_CODIGO_RE")->AsFloat();
}

double NovoCodigoRe(double codigoFuncionario, const rtl::Variant& empresa) {
  const std::string regra = rtl::VarToStr(PegaConfig("CODIGO_RE_FUNCIONARIO"));
  if (regra == "E") return codigoFuncionario;
  if (regra == "R") {
    if (!rtl::VarIsNull(empresa) && !rtl::VarIsEmpty(empresa)) return ProximoCodigoReEmpresa(empresa);
    auto q = framework::ConsultaCurta({"SELECT NVL(MAX(CODIGO_RE)+1,1) SEQUENCIA_CODIGO_RE FROM  QUELM_RH.FUNCIONARIO"});
    q->Open();
    return q->FieldByName("SEQUENCIA_CODIGO_RE")->AsFloat();
  }
  return ProximoSequencial("QUELM_RH.SQ_CODIGO_RE");
}

std::string MensagemJaCadastrado(db::TDataSet& linha) {
  return "O Funcionário: " + linha.FieldByName("CODIGO_FUNCIONARIO")->AsString() + " - " +
         linha.FieldByName("NOME")->AsString() + " já cadastrado para empresa " +
         linha.FieldByName("CODIGO_EMPRESA")->AsString() + " - " +
         linha.FieldByName("RAZAO_SOCIAL_EMPRESA")->AsString() + "!";
}

std::string GravaFoto(double codigoFuncionario, const std::string& arquivo) {
  const std::string nome = SemPasta(arquivo);
  if (nome.size() > 30) {
    ui::Application->MessageBox("O nome do arquivo não pode ter mais que trinta caracteres!", "Informação",
                                ui::MB_OK | ui::MB_ICONINFORMATION);
    rtl::Abort();
  }
  const std::string bytes = rtl::ReadFileBytes(arquivo);
  auto q = framework::ConsultaCurta({"UPDATE QUELM_RH.FUNCIONARIO SET", "FOTO = :FOTO,",
                                     "NOME_ARQUIVO_FOTO = :NOME_ARQUIVO_FOTO",
                                     "WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO"});
  q->ParamByName("FOTO")->SetAsBlob(bytes);
  q->ParamByName("NOME_ARQUIVO_FOTO")->SetAsString(nome);
  q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigoFuncionario);
  q->ExecSQL();
  return nome;
}

void CarregaFoto(double codigoFuncionario, ui::TImage* imagem) {
  auto q = framework::ConsultaCurta(
      {"SELECT FOTO, NOME_ARQUIVO_FOTO FROM QUELM_RH.FUNCIONARIO", "WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO"});
  q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigoFuncionario);
  q->Open();
  if (q->IsEmpty() || q->FieldByName("FOTO")->IsNull()) return;
  const std::string bytes = q->FieldByName("FOTO")->AsString();
  const bool bitmap = Maiusculas(q->FieldByName("NOME_ARQUIVO_FOTO")->AsString()).find("BMP") != std::string::npos;
  // Decoded as the stored name says, so a picture of another kind fails here
  // instead of showing garbage.
  prn::TPicture decodificada;
  decodificada.LoadFromBytes(bytes);
  if (bitmap != (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'))
    throw rtl::Exception(bitmap ? "Bitmap image is not valid" : "JPEG error: not a JPEG file");
  imagem->SetStretch(true);
  imagem->SetCenter(true);
  imagem->Picture().Assign(bytes, bitmap ? "bmp" : "jpeg");
}

bool GravaAssinatura(double codigoFuncionario, const std::string& arquivo) {
  const auto ponto = arquivo.find_last_of('.');
  const std::string extensao = ponto == std::string::npos ? "" : arquivo.substr(ponto);
  if (extensao != ".bmp" && extensao != ".BMP") {
    ui::Application->MessageBox(" Arquivo Bitmap(bmp) inválido! ", "Erro", ui::MB_OK | ui::MB_ICONERROR);
    return false;
  }
  auto q = framework::ConsultaCurta({"UPDATE QUELM_RH.FUNCIONARIO ", "SET ASSINATURA = :ASSINATURA",
                                     "WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO"});
  q->ParamByName("ASSINATURA")->SetAsBlob(rtl::ReadFileBytes(arquivo));
  q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigoFuncionario);
  q->ExecSQL();
  return true;
}

const arquivo_guardado::TRegra kImagens{{".jpg", ".jpeg", ".bmp"}};

arquivo_guardado::TRegra RegraArquivosDigitais() {
  static const std::vector<std::string> kPadrao = {".pdf", ".txt", ".doc", ".docx", ".xls", ".xlsx", ".odt",
                                                   ".ods", ".rtf", ".csv", ".jpg", ".jpeg", ".png", ".bmp",
                                                   ".gif", ".tif", ".tiff"};
  const char* ajuste = std::getenv("QUELM_ARQUIVOS_DIGITAIS");
  if (ajuste == nullptr || std::string(ajuste).find_first_not_of(" ,") == std::string::npos) return {kPadrao};
  arquivo_guardado::TRegra regra;
  std::string atual;
  for (const char c : std::string(ajuste) + " ") {
    if (c == ' ' || c == ',') {
      if (!atual.empty()) regra.permitidas.push_back(atual[0] == '.' ? atual : "." + atual);
      atual.clear();
    } else {
      atual += c;
    }
  }
  return regra;
}

}  // namespace registry::pessoal
