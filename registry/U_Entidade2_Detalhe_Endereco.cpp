// The entity detail form: the address and the country.
#include "registry/U_Entidade2_Detalhe.h"

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/registers/U_CepCadastro.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"

using namespace registry::detalhe;

// ---- Address and country ---------------------------------------------------------------------------------

bool TF_Entidade2_Detalhe::VerificaCEPCadastrado(const std::string& CEP) {
  // Answers whether the postal code is in the register. A missing one brings a warning but no
  // Abort, so the caller carries on; the focus goes back to the box only on a new row.
  qryCEP->Close();
  qryCEP->ParamByName("CEP")->SetAsString(CEP);
  qryCEP->Open();
  // The answer is kept before Close, as the query cannot be asked once closed.
  const bool achou = !qryCEP->IsEmpty();
  qryCEP->Close();
  if (achou) return true;
  Mensagem(rtl::Format("O CEP %s não está cadastrado.", {dbeCEP->Text()}), ui::MB_ICONWARNING);
  if (qryEntidade->State() == db::dsInsert) Foca(dbeCEP);
  return false;
}

void TF_Entidade2_Detalhe::dbeCEPExit(rtl::TObject*) {
  // Fills the address from the postal code, either from the local tables or from the web service,
  // as configured. Kind "E" is left out because its postal code is a fixed one.
  if (!qryEntidade->Active() || Campo("TIPO_ENTIDADE") == "E" || !Editando()) return;
  const std::string codigo = Campo("CEP");
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    // The tests run left to right: an empty code is not looked up, an unregistered one only warns,
    // and a street already typed is kept.
    if (!codigo.empty() && VerificaCEPCadastrado(codigo) && Campo("ENDERECO").empty())
      SetCampo("ENDERECO", PegaCampo("QUELM_FIN.CEP", "LOGRADOURO", "CEP", "", codigo));
    qryCidade->Close();
    qryCidade->ParamByName("CEP")->SetAsString(codigo);
    qryCidade->Open();
    // The two branches differ when the town is not found: this one keeps the fields, or restores
    // the loaded values when situacao is "A", while the other empties both.
    if (Config("APROVACAO_LIMITE_CREDITO") != 1) {
      if (!qryCidade->IsEmpty()) {
        SetCampo("CIDADE", qryCidade->FieldByName("DESCRICAO")->Value());
        SetCampo("UF", qryCidade->FieldByName("UF")->Value());
      } else if (situacao == "A") {
        // The town and state the entity was loaded with.
        SetCampo("CIDADE", qryEntidade->FieldByName("CIDADE")->OldValue());
        SetCampo("UF", qryEntidade->FieldByName("UF")->OldValue());
      }
    } else {
      auto q = Curta({"Select /*PRG#4370*/ codigo_cidade from quelm_fin.cep cep ", " Where cep.cep = :cep "});
      q->ParamByName("cep")->SetAsString(dbeCEP->Text());
      q->Open();
      const bool cidade = !qryCidade->IsEmpty();
      SetCampo("CIDADE", cidade ? qryCidade->FieldByName("DESCRICAO")->Value() : rtl::Null);
      SetCampo("UF", cidade ? qryCidade->FieldByName("UF")->Value() : rtl::Null);
    }
    qryCidade->Close();
    if (!codigo.empty()) {
      // The join needs the town as well, so a postal code registered without a matching town also
      // brings the warning.
      auto q = Curta({"SELECT /*PRG#4370*/ C.DESCRICAO  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP CEP ",
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE ", "   AND CEP.CEP = :CEP "});
      q->ParamByName("CEP")->SetAsString(codigo);
      q->Open();
      if (q->IsEmpty()) Aviso("CEP Inválido!!");
    }
    // The local path ends here; everything below belongs to the web service.
    return;
  }
  const int resultado = cep_->Consulta(codigo);
  // 0 is success, -1 means not found and anything else is shown as a communication failure. Abort
  // leaves before any field is touched.
  if (resultado != 0) {
    Erro(resultado == -1 ? kCepNaoEncontrado : "Falha na Comunicação!");
    Foca(dbeCEP);
    rtl::Abort();
  }
  const TDadosCEP& d = cep_->Dados;
  // A blank street is filled without asking. If there is one, answering no keeps all four fields
  // as they were.
  if (!rtl::Trim(Campo("ENDERECO")).empty() &&
      ui::MessageDlg("Atualizar o campos?\rEndereço: " + d.Endereco + "\r" + "Bairro: " + d.Bairro + "\r" +
                         "Cidade: " + d.Municipio + "-" + d.UF,
                     ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  SetCampo("ENDERECO", d.Endereco);
  SetCampo("BAIRRO", d.Bairro);
  SetCampo("CIDADE", d.Municipio);
  SetCampo("UF", d.UF);
  // The street number is not among the fields filled above, so the user goes on there.
  Foca(DBENUMERO);
}

void TF_Entidade2_Detalhe::dbeCEPKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (Key == ui::VK_F3 && sbPesquisaCEP->Enabled()) sbPesquisaCEP->Click();
}

void TF_Entidade2_Detalhe::sbPesquisaCEPClick(rtl::TObject*) {
  if (!sbPesquisaCEP->Enabled()) return;
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (F_PesquisaGlobal2 == nullptr) return;
    Foca(dbeCEP);
    const rtl::Variant v = F_PesquisaGlobal2->Open(
        "SELECT /*PRG#4370*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO \"Cidade\", C.UF \"Estado\"  "
        "FROM QUELM_FIN.CEP, QUELM_FIN.CIDADE C  WHERE CEP.CODIGO_CIDADE = C.ID_CIDADE",
        1, 3, 1, pgWordSearch);
    if (v.IsNull() || v.IsEmpty()) return;
    if (!Editando()) qryEntidade->Edit();
    SetCampo("CEP", v);
    // Fills street, town and state for the chosen code, just as leaving the box would.
    dbeCEPExit(dbeCEP);
    return;
  }
  const int resultado = cep_->Pesquisa();
  // Tested before Edit, so this result leaves the row out of edit mode and shows no message.
  if (resultado == -2) return;
  if (!Editando()) qryEntidade->Edit();
  if (resultado != 0) {
    Erro(resultado == -1 ? kCepNaoEncontrado : "Falha na Comunicação!");
    Foca(dbeCEP);
    return;
  }
  const TDadosCEP& d = cep_->Dados;
  // The user picked this address in the search, so it replaces the fields without the question
  // dbeCEPExit asks.
  SetCampo("CEP", d.CEP);
  SetCampo("ENDERECO", d.Endereco);
  SetCampo("BAIRRO", d.Bairro);
  SetCampo("CIDADE", d.Municipio);
  SetCampo("UF", d.UF);
  Foca(DBENUMERO);
}

// The local postal-code register, modal; freed when it closes.
void TF_Entidade2_Detalhe::sbCadastroCepClick(rtl::TObject*) {
  std::unique_ptr<TF_CepCadastro> cadastro(ui::Create<TF_CepCadastro>(this));
  F_CepCadastro = cadastro.get();
  // ShowModal returns only when the window closes, so the form lives until then; the unique_ptr
  // also frees it if an exception leaves here.
  cadastro->ShowModal();
}

void TF_Entidade2_Detalhe::b_paisClick(rtl::TObject*) {
  if (F_PesquisaGlobal2 == nullptr) return;
  const rtl::Variant v = F_PesquisaGlobal2->Open(
      " SELECT /*PRG#4370*/                   p.codigo_pais \"Código\"        ,p.descricao   \"País\"      FROM "
      "quelm_fis.pais p       ",
      1, 2, 1, pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  // The row must be in edit before the field is set, and DBEPaisExit below does nothing outside
  // it.
  if (!Editando()) qryEntidade->Edit();
  SetCampo("CODIGO_PAIS", v);
  DBEPaisExit(DBEPais);
}

void TF_Entidade2_Detalhe::DBEPaisExit(rtl::TObject*) {
  // Keeps DESCRICAO_PAIS in step with CODIGO_PAIS: the description is looked up from the code, and
  // an empty code clears it. Code that sets the country calls this by hand.
  if (!Editando()) return;
  const rtl::Variant codigo = qryEntidade->FieldByName("CODIGO_PAIS")->Value();
  const rtl::Variant descricao =
      codigo.IsNull() ? rtl::Null : PegaCampo("QUELM_FIS.PAIS", "DESCRICAO", "CODIGO_PAIS", "", codigo);
  SetCampo("DESCRICAO_PAIS", descricao);
}

void TF_Entidade2_Detalhe::DBEPaisKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  // F3 works as the search button, and only while that button is enabled, so a locked country
  // stays locked.
  if (Key == ui::VK_F3 && b_pais->Enabled()) b_pais->Click();
}
