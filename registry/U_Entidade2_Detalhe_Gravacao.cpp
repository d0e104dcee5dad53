// The entity detail form: the rules before post, the save and the form's
// transaction.
#include "registry/U_Entidade2_Detalhe.h"

#include "framework/U_Rotinas.h"
#include "platform/db/transaction.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"
#include "registry/U_Entidade2_Regras.h"

using namespace registry::detalhe;

void TF_Entidade2_Detalhe::IniciaTransacao() {
  if (qryEntidade->Active() && !Banco().InTransaction()) Banco().StartTransaction();
}

void TF_Entidade2_Detalhe::ConfirmaAlteracoes(bool continua) {
  db::TDatabase& banco = Banco();
  if (!banco.InTransaction()) return;
  // The open transaction is kept here, or undone when the server refuses it.
  db::TTransactionGuard transacao = db::TTransactionGuard::Adopt(banco);
  try {
    transacao.Commit();
  } catch (const rtl::Exception&) {
    transacao.Rollback();
    ReleListas();
    IniciaTransacao();
    ui::Application->MessageBox(kFalhaCommit, ".:: Advertência ::.", ui::MB_OK | ui::MB_ICONERROR);
    rtl::Abort();
  }
  if (continua) IniciaTransacao();
}


// ---- Save ---------------------------------------------------------------------------------------

bool TF_Entidade2_Detalhe::GravaEntidade() {
  if (Editando()) qryEntidade->UpdateRecord();
  const bool exterior = dbrgFormaJuridica->ItemIndex() == 2;
  if (Config("UTILIZA_WEBSERVICE_CEP") != 1) {
    if (!exterior) {
      auto q = Curta({"SELECT /*PRG#4370*/ C.DESCRICAO  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP CEP ",
                      " WHERE C.CODIGO = CEP.CODIGO_CIDADE ", "   AND CEP.CEP = :CEP "});
      q->ParamByName("CEP")->SetAsString(Campo("CEP"));
      q->Open();
      if (q->IsEmpty()) {
        Aviso(kCepNaoEncontrado);
        return false;
      }
    }
  } else if (cep_->Consulta(Campo("CEP")) != 0 && !exterior) {
    Erro(kCepNaoEncontrado);
    return false;
  }
  // The entity and its role rows are written together or not at all: in a
  // savepoint of the form's transaction, or in a transaction of their own
  // when none is open.
  db::TTransactionGuard gravacao(Banco(), "GRAVA_ENTIDADE");
  try {
    qryEntidade->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    gravacao.Rollback();
    // An e-mail row posted by the rules went with the rest.
    ReleListas();
    if (qryEntidade->Active() && !qryEntidade->IsEmpty()) qryEntidade->Edit();
    throw;
  }
  return true;
}

void TF_Entidade2_Detalhe::qryEntidadeUpdateRecord(db::TDataSet*, db::TUpdateKind UpdateKind,
                                                   db::TUpdateAction& UpdateAction) {
  ReservaCPFCNPJ(UpdateKind);
  usqlEntidade->Apply(UpdateKind);
  ::PegaDadosEntidade(*qryEntidade, Entidade);
  if (UpdateKind != db::ukDelete) CopiaParaPapeis(UpdateKind);
  UpdateAction = db::uaApplied;
}


void TF_Entidade2_Detalhe::qryEntidadeUpdateError(db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind,
                                                  db::TUpdateAction& UpdateAction) {
  if (E.Message.find("QUELM_VEN.VEN0580_0009") != std::string::npos) {
    Mensagem(kCPFNulo, ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
  } else if (const std::string outroUsuario = MensagemConcorrencia(E); !outroUsuario.empty()) {
    // Held, changed or removed by another user: nothing of this save is
    // written, and the form keeps what the user typed.
    Erro(outroUsuario);
  } else {
    Erro("Erro durante a gravação dos dados.\r" + E.Message);
  }
  UpdateAction = db::uaAbort;
}


void TF_Entidade2_Detalhe::B_GravaClick(rtl::TObject*) {
  if (!VerificaCPFCNPJDuplicado()) return;
  // With the postal-code service the save itself checks the code (a foreign
  // entity passes).
  if (GravaEntidade()) SetModalResult(ui::mrOk);
  PostaEmailPendente(true);
}


// ---- Rules before post ----------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::qryEntidadeBeforePost(db::TDataSet*) {
  auto recusa = [](const std::string& texto, ui::TWinControl* foco) {
    Erro(texto);
    Foca(foco);
    rtl::Abort();
  };
  // The name first: no entity is stored without one.
  if (rtl::Trim(Campo("NOME")).empty()) {
    Informa("O campo Nome deve ser preenchido! ");
    Foca(dbeRazaoSocial);
    rtl::Abort();
  }
  const std::string tipo = Campo("TIPO_ENTIDADE");
  // Phones.
  if (Config("OBRIGATORIEDADE_TELEFONE") == 1 && Config("UTILIZA_TELEMARKETING") == 0 &&
      qryEntidade->FieldByName("FONE")->IsNull())
    recusa("É necessário informar o Telefone, por favor verifique! ", dbeTelefone);
  if (Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 0) {
    const std::pair<const char*, const char*> fones[] = {{"FONE", "T"}, {"FAX", "F"}, {"CELULAR", "C"}};
    for (const auto& [campo, kind] : fones)
      if (!Campo(campo).empty()) ValidaTelefone(0, Campo(campo), kind);
  }
  // The address.
  db::TField* cep = qryEntidade->FieldByName("CEP");
  if ((situacao == "N" && cep->IsNull()) || (!cep->IsNull() && cep->AsString().empty()))
    recusa("O Campo CEP não pode ser nulo! ", dbeCEP);
  if (!EnderecoSuficiente(Campo("ENDERECO")))
    recusa("O campo endereço deve conter mais que três caracteres, diferentes de pontos e espaços! ", dbeEndereco);
  if (Campo("NUMERO").empty()) recusa("O Campo Número não pode ser nulo! ", DBENUMERO);
  if (Campo("BAIRRO").empty()) recusa("O Campo Bairro não pode ser nulo! ", dbeBairro);
  if (Campo("CIDADE").empty()) recusa("O Campo Cidade não pode ser nulo! ", dbeCidade);
  // The registration is not empty: a cleared edit stores NULL, so a
  // registration the row held and the user cleared is refused too. A row
  // that never had one (a new one, older rows) keeps its NULL: the role
  // that needs the registration asks for it.
  db::TField* inscricao = qryEntidade->FieldByName("RG_INSCRICAO");
  if (inscricao->IsNull() ? !inscricao->OldValue().IsNull() : inscricao->AsString().empty()) {
    Mensagem("O campo \"RG/Inscr. Est.\" não pode ser nulo.", ui::MB_ICONWARNING);
    rtl::Abort();
  }
  // The document.
  if (tipo == "E" && qryEntidade->FieldByName("CPF_CNPJ")->IsNull())
    SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
  if (!ValidaCPFCNPJ()) rtl::Abort();
  // The state registration of a legal person.
  if (tipo == "J" && EmpresaBrasileira() && Config("VALIDAR_INSCRICAO_ESTADUAL") == 1 &&
      ValidaInscricaoEstadual(Campo("RG_INSCRICAO"), Campo("UF")) == 1)
    recusa("A Inscrição Estadual não é válida !", dbeRG_IE);
  // Town and state for the credit analysis.
  if (Config("APROVACAO_LIMITE_CREDITO") == 1 && (Campo("CIDADE").empty() || Campo("UF").empty())) {
    Erro("É necessário informar a Cidade !");
    rtl::Abort();
  }
  // The country key.
  if (tipo != "E") {
    SetCampo("ID_PAIS", rtl::Null);
    const int pais = Config("CODIGO_PAIS_EMPRESA");
    if (pais == 55 || pais == 5860) SetCampo("ID_PAIS", PegaCampo("QUELM_FIS.PAIS", "ID_PAIS", "CODIGO_PAIS", "", pais));
  } else {
    const rtl::Variant codigo = qryEntidade->FieldByName("CODIGO_PAIS")->Value();
    SetCampo("ID_PAIS", codigo.IsNull() ? rtl::Null : PegaCampo("QUELM_FIS.PAIS", "ID_PAIS", "CODIGO_PAIS", "", codigo));
  }
  // A natural person's identity card.
  if (tipo == "F" && rtl::Trim(Campo("NUMERO_RG")).empty())
    recusa("Para Pessoa Física, é necessário preencher o campo RG! Por favor, verifique! ", DBERG);
  // The main e-mail.
  if (!ValidaEmail(Campo("E_MAIL"))) recusa(kEmailInvalido, dbeEMail);
  // A vehicle owner's birth date.
  if (!Campo("CPF_CNPJ").empty() && (cbTerceiro->Checked() || rbTerceiro->Checked()) &&
      qryEntidade->FieldByName("DATA_NASCIMENTO")->IsNull()) {
    Q_Proprietario->Close();
    Q_Proprietario->ParamByName("CPF_CNPJ")->SetAsString(Campo("CPF_CNPJ"));
    Q_Proprietario->Open();
    if (!Q_Proprietario->IsEmpty()) recusa("É Necessário Informar a Data de Nascimento! ", DBDateEdit1);
  }
  // The rancher's document follows the entity's.
  if (cbPecuarista->Checked() && AtualizaDocumentoPecuarista) {
    const std::string antigo = rtl::VarToStr(qryEntidade->FieldByName("CPF_CNPJ")->OldValue());
    const std::string novo = Campo("CPF_CNPJ");
    if (antigo != novo) AtualizaDocumentoPecuarista(*this, antigo, novo);
  }
  // E-mails.
  PostaEmailPendente(false);
  RegraEmailFaturamento();
}
