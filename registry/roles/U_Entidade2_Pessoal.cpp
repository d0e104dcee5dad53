/*
 * Serves the personnel role forms with free functions that read, write and look up rows of
 * QUELM_RH.FUNCIONARIO and their dependants. A form builds its role query with ConsultaPessoal,
 * takes the keys of a new row from the code functions, and passes CODIGO_FUNCIONARIO to the photo
 * and signature functions, which work directly on the table. The one state shared here is the
 * table of registered callers, from which a sub-form finds the form to refresh. The dependant
 * functions work on a list the caller has already opened, and reread it by closing and opening it.
 */
#include "registry/roles/U_Entidade2_Pessoal.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "registry/roles/U_Entidade2_Funcionario_Dependente.h"
#include "registry/roles/U_Funcionario_Colunas.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/print/picture.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"

namespace {

// The map is built on first use, so a registration works however early it comes. It holds plain
// pointers and owns none of the callers, so a form has to take its entry out before it is
// destroyed.
std::map<std::string, IChamadorPessoal*>& Chamadores() {
  static std::map<std::string, IChamadorPessoal*> chamadores;
  return chamadores;
}

// toupper is undefined for a negative char, which an accented letter can be; hence the cast to
// unsigned char first.
std::string Maiusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The file name without its folder ('/' and '\' both separate).
std::string SemPasta(const std::string& arquivo) {
  // In "fotos/a.jpg" the last separator is at 5, so the text from 6 on, "a.jpg", is returned. A
  // path without separator comes back whole.
  const auto barra = arquivo.find_last_of("/\\");
  return barra == std::string::npos ? arquivo : arquivo.substr(barra + 1);
}

}  // namespace

// One caller is kept per kind: registering again replaces the former one, and a null pointer
// removes the entry. The key is stored as given, while the lookup asks only for "Funcionario" or
// "Terceiro", so an entry under another key is not found.
void RegistraChamadorPessoal(const std::string& entidade, IChamadorPessoal* chamador) {
  if (chamador != nullptr)
    Chamadores()[entidade] = chamador;
  else
    Chamadores().erase(entidade);
}

// Gives null while no form of that kind is registered, so the result has to be tested before use.
IChamadorPessoal* ChamadorPessoal(const std::string& entidade) {
  auto it = Chamadores().find(entidade == "Funcionario" ? "Funcionario" : "Terceiro");
  return it == Chamadores().end() ? nullptr : it->second;
}

namespace registry::pessoal {

// For entity 512 without a personnel row the key is 512 itself; once it has one, the key comes
// from the sequence, since 512 is then taken.
double NovoCodigoFuncionario(double idEntidade) {
  auto q = framework::ConsultaCurta({"SELECT /*PRG #4375*/ codigo_funcionario from QUELM_RH.FUNCIONARIO",
                                     "where id_entidade = :id_entidade "});
  q->ParamByName("id_entidade")->SetAsFloat(idEntidade);
  q->Open();
  return q->IsEmpty() ? idEntidade : ProximoSequencial("QUELM_VEN.SQ_ENTIDADE");
}

// MAX without GROUP BY returns one row even when the company has no personnel, and NVL turns its
// null into 1, so the field can be read without an IsEmpty test. With 41 as the highest number the
// result is 42.
double ProximoCodigoReEmpresa(const rtl::Variant& empresa) {
  auto q = framework::ConsultaCurta({"SELECT NVL(MAX(CODIGO_RE)+1,1) SEQUENCIA_CODIGO_RE FROM  QUELM_RH.FUNCIONARIO "
                                     "WHERE codigo_empresa = :codigo_empresa"});
  q->ParamByName("codigo_empresa")->SetAsFloat(empresa.AsFloat());
  q->Open();
  return q->FieldByName("SEQUENCIA_CODIGO_RE")->AsFloat();
}

// The setting picks the source of the number, and any value other than "E" or "R" falls through to
// the sequence. Under "R" a null or empty company widens the search to the whole table, so 1 is
// returned there only when no row holds a number.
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

// The row must carry RAZAO_SOCIAL_EMPRESA, an alias that ConsultaPessoal gives to the company's
// name and not a column of FUNCIONARIO.
std::string MensagemJaCadastrado(db::TDataSet& linha) {
  return "O Funcionário: " + linha.FieldByName("CODIGO_FUNCIONARIO")->AsString() + " - " +
         linha.FieldByName("NOME")->AsString() + " já cadastrado para empresa " +
         linha.FieldByName("CODIGO_EMPRESA")->AsString() + " - " +
         linha.FieldByName("RAZAO_SOCIAL_EMPRESA")->AsString() + "!";
}

// The length is checked on the name without its folder, and before the file is read, so a refused
// name changes nothing. The row must exist already: this is an UPDATE, which touches no row for an
// unknown code.
std::string GravaFoto(double codigoFuncionario, const std::string& arquivo) {
  const std::string nome = SemPasta(arquivo);
  if (rtl::Length(nome) > 30) {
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
  // Leaving here keeps whatever the image control shows already, so a caller moving between rows
  // has to clear it first if the old picture must go.
  if (q->IsEmpty() || q->FieldByName("FOTO")->IsNull()) return;
  const std::string bytes = q->FieldByName("FOTO")->AsString();
  const bool bitmap = Maiusculas(q->FieldByName("NOME_ARQUIVO_FOTO")->AsString()).find("BMP") != std::string::npos;
  // Decoded as the stored name says, so a picture of another kind fails here
  // instead of showing garbage.
  prn::TPicture decodificada;
  decodificada.LoadFromBytes(bytes);
  // The kind told by the name and the one told by the first two bytes must agree: "BM" under a
  // .jpg name raises, and so does a .bmp name without "BM". The size is tested first so that a
  // value under two bytes is not indexed. Raising before the image is touched leaves the control
  // as it was.
  if (bitmap != (bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'))
    throw rtl::Exception(bitmap ? "Bitmap image is not valid" : "JPEG error: not a JPEG file");
  imagem->SetStretch(true);
  imagem->SetCenter(true);
  imagem->Picture().Assign(bytes, bitmap ? "bmp" : "jpeg");
}

// The extension is the text from the last dot, compared only with ".bmp" and ".BMP", so ".Bmp" and
// a name without a dot are refused. The content of the file is not examined here.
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

// Three places depend on the kind and have to change together: the last SELECT line, the last FROM
// line and the closing conditions. Aliases C and O exist only in the employee's query, R and TE
// only in the third person's, so a column taken from the wrong pair makes the statement invalid.
std::vector<std::string> ConsultaPessoal(registry::funcionario::TTipoPessoal tipo) {
  const bool terceiro = tipo == registry::funcionario::TTipoPessoal::Terceiro;
  std::vector<std::string> sql;
  sql.push_back("SELECT /*PRG #4375*/ F.*, EN.CEP, EN.ENDERECO, EN.NUMERO, EN.BAIRRO, EN.CIDADE, EN.E_MAIL, EN.FONE, EN.UF,");
  sql.push_back("       EN.RG_INSCRICAO, EN.CPF_CNPJ, EN.DATA_NASCIMENTO NASCIMENTO_ENTIDADE,");
  sql.push_back("       E.RAZAO_SOCIAL RAZAO_SOCIAL_EMPRESA, FU.DESCRICAO DESCRICAO_FUNCAO,");
  sql.push_back("       N.CODIGO_NACIONALIDADE, N.DESCRICAO DESCRICAO_NACIONALIDADE,");
  sql.push_back("       NP.CODIGO_NACIONALIDADE CODIGO_NACIONALIDADE_PAI, NP.DESCRICAO DESCRICAO_NACIONALIDADE_PAI,");
  sql.push_back("       NM.CODIGO_NACIONALIDADE CODIGO_NACIONALIDADE_MAE, NM.DESCRICAO DESCRICAO_NACIONALIDADE_MAE,");
  sql.push_back("       CR.CODIGO_COR_RACA, CR.DESCRICAO DESCRICAO_COR_RACA,");
  sql.push_back("       EC.CODIGO_ESTADO_CIVIL, EC.DESCRICAO DESCRICAO_ESTADO_CIVIL,");
  sql.push_back("       T.DESCRICAO DESCRICAO_TIPO_FOLHA, S.NOME NOME_SINDICATO, TF.DESCRICAO DESCRICAO_TIPO_FUNCIONARIO,");
  sql.push_back("       CAR.DESCRICAO DESCRICAO_CARGO, CAR.NUMERO_CBO, HT.DESCRICAO DESCRICAO_HORARIO_TRABALHO,");
  sql.push_back("       G.CODIGO_GRAU_INSTRUCAO, G.DESCRICAO DESCRICAO_GRAU_INSTRUCAO, TP.DESCRICAO DESCRICAO_TIPO_PAGAMENTO,");
  sql.push_back("       B.NOME NOME_BANCO, V.CODIGO_VINCULO_EMPREGATICIO, V.DESCRICAO DESCRICAO_VINCULO_EMPREGATICIO,");
  sql.push_back("       J.DESCRICAO DESCRICAO_JORNADA_TRABALHO,");
  sql.push_back("       FPAS.CODIGO_FPAS, FPAS.DESCRICAO DESCRICAO_FPAS, FPAS.PERCENTUAL_FPAS,");
  sql.push_back("       SEFIP.CODIGO_OCORRENCIA_SEFIP, SEFIP.DESCRICAO DESCRICAO_OCORRENCIA_SEFIP,");
  sql.push_back("       CT.DESCRICAO DESCRICAO_CATEGORIA, PS.DESCRICAO DESCRICAO_PLANO_SAUDE,");
  sql.push_back("       CAGEDA.DESCRICAO DESCRICAO_CAGEDA, CAGEDD.CODIGO_CAGED || ' - ' || CAGEDD.DESCRICAO DESCRICAO_CAGEDD,");
  sql.push_back("       CD.CODIGO_CAUSA_DEMISSAO || ' - ' || CD.DESCRICAO CAUSA_DEMISSAO,");
  sql.push_back("       F.ID_TIPO_AVISO || ' - ' || TA.DESCRICAO DESCRICAO_TIPO_AVISO,");
  sql.push_back("       BF.NOME NOME_BANCO_FGTS, SG.NOME NOME_SEGURADORA,");
  sql.push_back("       NVL(F.CANCELAR_ORDEM_COMPRA_GADO, 0) CANCELAR_OC_GADO,");
  sql.push_back(terceiro ? "       DECODE(F.SITUACAO_BLOQUEIO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_BLOQUEIO"
                         : "       C.CONTA NUMERO_CONTA, C.DESCRICAO DESCRICAO_CONTA, O.DESCRICAO DESCRICAO_OBJETO_CUSTO");
  sql.push_back("  FROM QUELM_RH.FUNCIONARIO F, QUELM_VEN.ENTIDADE EN, QUELM_FIS.EMPRESA E, QUELM_RH.FUNCAO FU,");
  sql.push_back("       QUELM_RH.NACIONALIDADE N, QUELM_RH.NACIONALIDADE NP, QUELM_RH.NACIONALIDADE NM,");
  sql.push_back("       QUELM_RH.COR_RACA CR, QUELM_RH.ESTADO_CIVIL EC, QUELM_RH.TIPO_FOLHA T, QUELM_RH.SINDICATO S,");
  sql.push_back("       QUELM_RH.TIPO_FUNCIONARIO TF, QUELM_RH.CARGO CAR, QUELM_RH.HORARIO_TRABALHO HT,");
  sql.push_back("       QUELM_RH.GRAU_INSTRUCAO G, QUELM_RH.TIPO_PAGAMENTO TP, QUELM_FIN.BANCO B,");
  sql.push_back("       QUELM_RH.VINCULO_EMPREGATICIO V, QUELM_RH.JORNADA_TRABALHO J, QUELM_RH.FPAS FPAS,");
  sql.push_back("       QUELM_RH.OCORRENCIA_SEFIP SEFIP, QUELM_RH.CATEGORIA_TRABALHADOR CT, QUELM_RH.PLANO_SAUDE PS,");
  sql.push_back("       QUELM_RH.CAGED CAGEDA, QUELM_RH.CAGED CAGEDD, QUELM_RH.CAUSA_DEMISSAO CD, QUELM_RH.TIPO_AVISO TA,");
  sql.push_back("       QUELM_FIN.BANCO BF, QUELM_FIS.SEGURADORA SG,");
  sql.push_back(terceiro ? "       QUELM_VEN.RELACIONAMENTO_ENTIDADE R, QUELM_VEN.TIPO_ENTIDADE TE"
                         : "       QUELM_FIS.CONTA_CONTABIL C, QUELM_GER.OBJETO_CUSTO O");
  sql.push_back(" WHERE F.ID_ENTIDADE = :ID_ENTIDADE");
  // With 0 the column is compared with itself and the filter drops out; with 7 only rows numbered
  // 7 remain. The company filter below works the same way.
  sql.push_back("   AND F.CODIGO_RE = DECODE(:CODIGO_RE, 0, F.CODIGO_RE, :CODIGO_RE)");
  sql.push_back("   AND F.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA, 0, F.CODIGO_EMPRESA, :CODIGO_EMPRESA)");
  sql.push_back(terceiro ? "   AND F.TIPO = 'TR'" : "   AND F.TIPO = 'PR'");
  sql.push_back("   AND EN.ID_ENTIDADE (+) = F.ID_ENTIDADE");
  // The company is joined without (+), so a row whose company is not found is dropped. The coded
  // values around it use outer joins and merely leave their descriptions null.
  sql.push_back("   AND E.CODIGO_EMPRESA = F.CODIGO_EMPRESA");
  sql.push_back("   AND FU.CODIGO_FUNCAO (+) = F.CODIGO_FUNCAO");
  sql.push_back("   AND N.ID_NACIONALIDADE (+) = F.ID_NACIONALIDADE");
  sql.push_back("   AND NP.ID_NACIONALIDADE (+) = F.ID_NACIONALIDADE_PAI");
  sql.push_back("   AND NM.ID_NACIONALIDADE (+) = F.ID_NACIONALIDADE_MAE");
  sql.push_back("   AND CR.ID_COR_RACA (+) = F.ID_COR_RACA");
  sql.push_back("   AND EC.ID_ESTADO_CIVIL (+) = F.ID_ESTADO_CIVIL");
  sql.push_back("   AND T.ID_TIPO_FOLHA (+) = F.ID_TIPO_FOLHA");
  sql.push_back("   AND S.ID_SINDICATO (+) = F.ID_SINDICATO");
  sql.push_back("   AND TF.ID_TIPO_FUNCIONARIO (+) = F.ID_TIPO_FUNCIONARIO");
  sql.push_back("   AND CAR.ID_CARGO (+) = F.ID_CARGO");
  sql.push_back("   AND HT.ID_HORARIO_TRABALHO (+) = F.ID_HORARIO_TRABALHO");
  sql.push_back("   AND G.ID_GRAU_INSTRUCAO (+) = F.ID_GRAU_INSTRUCAO");
  sql.push_back("   AND TP.ID_TIPO_PAGAMENTO (+) = F.ID_TIPO_PAGAMENTO");
  sql.push_back("   AND B.CODIGO_BANCO (+) = F.CODIGO_BANCO");
  sql.push_back("   AND V.ID_VINCULO_EMPREGATICIO (+) = F.ID_VINCULO_EMPREGATICIO");
  sql.push_back("   AND J.ID_JORNADA_TRABALHO (+) = F.ID_JORNADA_TRABALHO");
  sql.push_back("   AND FPAS.ID_FPAS (+) = F.ID_FPAS");
  sql.push_back("   AND SEFIP.ID_OCORRENCIA_SEFIP (+) = F.ID_OCORRENCIA_SEFIP");
  sql.push_back("   AND CT.ID_CATEGORIA_TRABALHADOR (+) = F.ID_CATEGORIA_TRABALHADOR");
  sql.push_back("   AND PS.ID_PLANO_SAUDE (+) = F.ID_PLANO_SAUDE");
  sql.push_back("   AND CAGEDA.ID_CAGED (+) = F.ID_CAGED_ADMISSAO");
  sql.push_back("   AND CAGEDD.ID_CAGED (+) = F.ID_CAGED_DEMISSAO");
  sql.push_back("   AND CD.ID_CAUSA_DEMISSAO (+) = F.ID_CAUSA_DEMISSAO");
  sql.push_back("   AND TA.ID_TIPO_AVISO (+) = F.ID_TIPO_AVISO");
  sql.push_back("   AND BF.CODIGO_BANCO (+) = F.CODIGO_BANCO_FGTS");
  sql.push_back("   AND SG.ID_SEGURADORA (+) = F.ID_SEGURADORA");
  if (terceiro) {
    // These joins are inner ones: without a relationship of this entity type the query gives no
    // row, even if the personnel row exists.
    sql.push_back("   AND R.ID_ENTIDADE = F.ID_ENTIDADE");
    sql.push_back("   AND TE.ID_TIPO_ENTIDADE = R.ID_TIPO_ENTIDADE");
    sql.push_back("   AND TE.CODIGO_TIPO_ENTIDADE = 10");
  } else {
    sql.push_back("   AND C.CODIGO_CONTA_CONTABIL (+) = F.CONTA_CONTABIL");
    sql.push_back("   AND O.CODIGO_OBJETO_CUSTO (+) = F.CODIGO_OBJETO_CUSTO");
  }
  // Oracle sorts nulls first in a descending order, so rows without a dismissal date lead,
  // followed by the dismissed ones from the newest to the oldest.
  sql.push_back(" ORDER BY F.DATA_DEMISSAO DESC");
  return sql;
}

// A const at namespace scope would be private to this file; the extern declaration in the included
// header is what lets other files use it.
const arquivo_guardado::TRegra kImagens{{".jpg", ".jpeg", ".bmp"}};

arquivo_guardado::TRegra RegraArquivosDigitais() {
  static const std::vector<std::string> kPadrao = {".pdf", ".txt", ".doc", ".docx", ".xls", ".xlsx", ".odt",
                                                   ".ods", ".rtf", ".csv", ".jpg", ".jpeg", ".png", ".bmp",
                                                   ".gif", ".tif", ".tiff"};
  const char* ajuste = std::getenv("QUELM_ARQUIVOS_DIGITAIS");
  // A setting that is unset, empty or made only of separators counts as not given. Otherwise its
  // list replaces the default one and is not added to it.
  if (ajuste == nullptr || std::string(ajuste).find_first_not_of(" ,") == std::string::npos) return {kPadrao};
  arquivo_guardado::TRegra regra;
  std::string atual;
  // The blank added at the end flushes the last extension. For "pdf, .doc" the comma stores ".pdf"
  // with its dot added, the blank after it finds nothing collected, and the added blank stores
  // ".doc".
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

void AlteraDependente(rtl::TComponent* dono, db::TDataSet& pessoal, db::TDataSet& dependentes,
                      const std::string& entidade) {
  std::unique_ptr<TF_Entidade2_Funcionario_Dependente> f(new TF_Entidade2_Funcionario_Dependente(dono));
  F_Entidade2_Funcionario_Dependente = f.get();
  // The form is loaded with the dependant's keys and told its kind before ShowModal, which returns
  // only once the form is closed; anything set after that would come too late.
  f->PreparaDetalheAltera(pessoal.FieldByName("CODIGO_FUNCIONARIO")->AsInteger(),
                          dependentes.FieldByName("ID_DEPENDENTE")->AsInteger(), -1, true);
  f->Entidade = entidade;
  f->ShowModal();
}

// Any answer but yes leaves both the table and the open list untouched.
void ExcluiDependente(db::TDatabase& banco, db::TQuery& dependentes) {
  const std::string texto =
      "Deseja excluir esta linha (" + rtl::Trim(dependentes.FieldByName("NOME")->AsString()) + ")?";
  if (ui::Application->MessageBox(texto, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  try {
    // The unit of work lives inside the try block, so on a failure it has already ended when the
    // catch rereads the list, and the grid shows what the database really holds before the error
    // goes on to the caller.
    TGravacaoEditor gravacao(banco);
    auto q = framework::ConsultaCurta({"DELETE /*PRG #4375*/ FROM QUELM_RH.DEPENDENTE D",
                                       " WHERE D.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
                                       "   AND D.ID_DEPENDENTE = :ID_DEPENDENTE"});
    q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(dependentes.FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
    q->ParamByName("ID_DEPENDENTE")->SetAsFloat(dependentes.FieldByName("ID_DEPENDENTE")->AsFloat());
    q->ExecSQL();
    gravacao.Commit();
  } catch (...) {
    dependentes.Close();
    dependentes.Open();
    throw;
  }
  dependentes.Close();
  dependentes.Open();
}

// Reopening loses the cursor's place, so the dependant is looked up again by its key.
void AtualizaDependentes(db::TDataSet& dependentes, int id) {
  dependentes.Close();
  dependentes.Open();
  if (!dependentes.Locate("ID_DEPENDENTE", id, {})) dependentes.Last();
}

}  // namespace registry::pessoal
