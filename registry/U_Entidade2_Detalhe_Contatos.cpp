// The entity detail form: the phones and the e-mails.
#include "registry/U_Entidade2_Detalhe.h"

#include "framework/U_Rotinas.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"
#include "registry/U_Entidade2_Regras.h"

using namespace registry::detalhe;

// Closing and reopening makes each open list read its rows again. A closed list stays closed, and
// one that EmEdicao reports as being edited is left alone, since Close would drop its unposted
// row.
void TF_Entidade2_Detalhe::ReleListas() {
  for (db::TQuery* q : {Q_Telefones, Q_Email})
    if (q->Active() && !EmEdicao(q)) {
      q->Close();
      q->Open();
    }
}

// Settles the e-mail row under edit: an empty new row is cancelled, anything else goes to Post,
// where Q_EmailBeforePost can still abort. With soPreenchido true, a row lacking its address or
// type stays in edit, with no error shown.
void TF_Entidade2_Detalhe::PostaEmailPendente(bool soPreenchido) {
  if (!EmEdicao(Q_Email)) return;
  if (DescartaLinhaVazia(*Q_Email, "EMAIL")) return;
  if (soPreenchido && (Q_Email->FieldByName("EMAIL")->IsNull() || Q_Email->FieldByName("TIPO_MAIL")->IsNull())) return;
  Q_Email->Post();
}

// Returns true only when it cancelled the row. Only a row being inserted qualifies; an existing
// row whose field was blanked is kept, and its Post has to deal with it.
bool TF_Entidade2_Detalhe::DescartaLinhaVazia(db::TQuery& lista, const char* campo) {
  if (!lista.Active() || lista.State() != db::dsInsert) return false;
  lista.UpdateRecord();  // what the grid's cell still holds counts
  // Blanks count as empty: a cell holding two spaces trims to nothing and the row goes.
  if (!rtl::Trim(rtl::VarToStr(lista.FieldByName(campo)->Value())).empty()) return false;
  lista.Cancel();
  return true;
}

// Sends the posted or deleted row to the database. It runs from the AfterPost and AfterDelete
// events of both lists, so each change is written by itself and does not wait for a later save.
void TF_Entidade2_Detalhe::GravaLista(db::TQuery& lista) {
  try {
    lista.ApplyUpdates();
  } catch (const std::exception& e) {
    const std::string mensagem = MensagemConcorrencia(e);
    // An empty message means the failure is not a concurrency one; the bare throw passes on the
    // same exception with its type intact.
    if (mensagem.empty()) throw;
    const auto* alterada = dynamic_cast<const db::ERecordChanged*>(&e);
    // Only a row changed on both sides can be edited again. If the other user deleted it, or the
    // local change was a deletion or an insertion, the list is read afresh instead.
    if (alterada != nullptr && !alterada->Deleted && lista.UpdateStatus() == db::usModified) {
      // The row keeps the user's changes over the other user's data, still to be posted.
      lista.Edit();
      // Q_TelefonesBeforePost derives TIPO_TELEFONE from this description, so the two must agree
      // before the next Post; a stale description would overwrite the type.
      if (&lista == Q_Telefones)
        lista.FieldByName("DESCRICAO_TIPO")
            ->SetValue(DescricaoTipoTelefone(lista.FieldByName("TIPO_TELEFONE")->AsString()));
    } else {
      lista.CancelUpdates();
      lista.Close();
      lista.Open();
    }
    Erro(mensagem);
    // Abort leaves before CommitUpdates, so a refused change is not marked as applied.
    rtl::Abort();
  }
  // Clears the applied changes from the cache, so the next ApplyUpdates does not send them again.
  lista.CommitUpdates();
}


// Demands an 'FA' e-mail of entities that have a client row and were registered on or after the
// configured start. Without a start date the rule is off.
void TF_Entidade2_Detalhe::RegraEmailFaturamento() {
  if (!qryEntidade->Active() || qryEntidade->IsEmpty()) return;
  const rtl::Variant inicio = Q_ConfigQuelm->Active() && !Q_ConfigQuelm->IsEmpty()
                                  ? Q_ConfigQuelm->FieldByName("ENTIDADE_INICIO_VALIDA_EMAIL")->Value()
                                  : rtl::Null;
  if (inicio.IsNull() || inicio.IsEmpty()) return;
  const rtl::Variant cadastro = qryEntidade->FieldByName("DATA_CADASTRO")->Value();
  // The start day itself is covered: with a start on the 10th, a registration on the 9th is exempt
  // and one at midnight on the 10th is checked.
  if (cadastro.IsNull() || cadastro.AsDateTime() < inicio.AsDateTime()) return;
  if (!qryCliente->Active() || qryCliente->IsEmpty()) return;
  // This reads the table, not Q_Email, so a row still being typed in the list does not satisfy the
  // rule until it is posted.
  auto q = Curta({"select t.* ", "  from quelm_ven.entidade_email t ", " where t.id_entidade = :id_entidade ",
                  "   and t.tipo_mail = 'FA' "});
  q->ParamByName("id_entidade")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  q->Open();
  if (!q->IsEmpty()) return;
  Erro("É necessário informar ao menos um Email do tipo Faturamento na Aba Email para esta Entidade!");
  rtl::Abort();
}


// ---- Phones -----------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::ValidaTelefone(int Origem, const std::string& Numero, const std::string& Tipo) {
  const bool telemarketing = Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1;
  const TFalhaTelefone falha = VerificaTelefone(Numero, false);
  if (falha != TFalhaTelefone::Nenhuma) {
    // The warning comes first, then the focus goes to the box of the type: "F" to dbeFAX, "C" to
    // DBEdit1. Other types move it only with telemarketing on.
    Aviso(MensagemTelefone(falha, Origem, Tipo));
    if (Tipo == "F")
      Foca(dbeFAX);
    else if (Tipo == "C")
      Foca(DBEdit1);
    else if (telemarketing)
      Foca(dbeTelefone);
    rtl::Abort();
  }
  // Numbers from the form's boxes (Origem 0) always get the repeated-digit check; those from the
  // grid (Origem 1) only with telemarketing on.
  if (Origem == 0 || telemarketing) VerificaDigitosRepetidos(Numero, Tipo);
}

void TF_Entidade2_Detalhe::VerificaDigitosRepetidos(const std::string& Numero, const std::string& Tipo) {
  if (VerificaTelefone(Numero, true) != TFalhaTelefone::Repetido) return;
  Aviso(MensagemTelefone(TFalhaTelefone::Repetido, 0, Tipo));
  if (Tipo == "F")
    Foca(dbeFAX);
  else if (Tipo == "C")
    Foca(DBEdit1);
  else if (Inteiro(PegaConfig("UTILIZA_TELEMARKETING")) == 1)
    Foca(dbeTelefone);
  rtl::Abort();
}

void TF_Entidade2_Detalhe::dbeTelefoneExit(rtl::TObject*) {
  if (!dbeTelefone->Text().empty()) ValidaTelefone(0, dbeTelefone->Text(), "T");
}

void TF_Entidade2_Detalhe::dbeFAXExit(rtl::TObject*) {
  if (!dbeFAX->Text().empty()) ValidaTelefone(0, dbeFAX->Text(), "F");
}

void TF_Entidade2_Detalhe::DBEdit1Exit(rtl::TObject*) {
  if (!DBEdit1->Text().empty()) ValidaTelefone(0, DBEdit1->Text(), "C");
}

void TF_Entidade2_Detalhe::ccDBTableView1NUMERO_TELEFONEPropertiesValidate(db::TField* Sender) {
  const rtl::Variant v = Sender->Value();
  if (v.IsNull() || v.IsEmpty()) return;
  ValidaTelefone(1, rtl::VarToStr(v), "T");
}

// Runs at each opening, including the reopenings by ReleListas and GravaLista, so the number field
// has its check whenever rows can be edited.
void TF_Entidade2_Detalhe::Q_TelefonesAfterOpen(db::TDataSet*) {
  Q_Telefones->FieldByName("NUMERO_TELEFONE")->OnValidate =
      ui::Bind(this, &TF_Entidade2_Detalhe::ccDBTableView1NUMERO_TELEFONEPropertiesValidate);
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterInsert(db::TDataSet*) {
  Q_Telefones->FieldByName("ID_TELEFONE_ENTIDADE")->SetValue(ProximoSequencial("QUELM_VEN.SQ_TELEFONE_ENTIDADE"));
  Q_Telefones->FieldByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
}

// The entity is saved first because the phone refers to it by ID_ENTIDADE, and AfterPost writes
// the phone at once. The description is then turned into the type code; one with no code stops the
// Post.
void TF_Entidade2_Detalhe::Q_TelefonesBeforePost(db::TDataSet*) {
  GravaEntidade();
  const std::string tipo = TipoTelefoneDaDescricao(Q_Telefones->FieldByName("DESCRICAO_TIPO")->AsString());
  if (tipo.empty()) {
    Erro("Tipo de Telefone inválido!");
    rtl::Abort();
  }
  Q_Telefones->FieldByName("TIPO_TELEFONE")->SetValue(tipo);
}

void TF_Entidade2_Detalhe::Q_TelefonesAfterPost(db::TDataSet*) { GravaLista(*Q_Telefones); }

void TF_Entidade2_Detalhe::Q_TelefonesAfterDelete(db::TDataSet*) { GravaLista(*Q_Telefones); }

void TF_Entidade2_Detalhe::B_AdicionaClick(rtl::TObject*) {
  GravaEntidade();
  // Append fires Q_TelefonesAfterInsert, which copies ID_ENTIDADE from the entity, hence
  // GravaEntidade before it.
  Q_Telefones->Append();
  Foca(cc);
}

void TF_Entidade2_Detalhe::B_ExcluiClick(rtl::TObject*) {
  GravaEntidade();
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  if (Q_Telefones->State() == db::dsInsert) {
    Q_Telefones->Cancel();  // a row not written yet just goes
  } else if (!Q_Telefones->IsEmpty()) {
    Q_Telefones->Delete();
  }
}

// ---- E-mails ----------------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::Q_EmailBeforeOpen(db::TDataSet*) {
  Q_Email->ParamByName("id_entidade")
      ->SetValue(qryEntidade->Active() ? qryEntidade->FieldByName("ID_ENTIDADE")->Value() : rtl::Null);
}

void TF_Entidade2_Detalhe::Q_EmailAfterInsert(db::TDataSet*) {
  Q_Email->FieldByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  Q_Email->FieldByName("ID_ENTIDADE_EMAIL")->SetValue(ProximoSequencial("QUELM_VEN.SQ_ENTIDADE_EMAIL"));
  // A new row starts as the type RegraEmailFaturamento looks for; the user can change it before
  // posting.
  Q_Email->FieldByName("TIPO_MAIL")->SetValue("FA");
}

void TF_Entidade2_Detalhe::Q_EmailBeforePost(db::TDataSet*) {
  const std::string email = Q_Email->FieldByName("EMAIL")->AsString();
  if (email.empty()) {
    Erro("O campo E-Mail está vazio! Não é possível Gravar!");
    rtl::Abort();
  }
  // Several addresses are tested before ValidaEmail, so the user gets the message about adding one
  // at a time, not the general invalid one.
  if (EmailFaturamentoComVarios(Q_Email->FieldByName("TIPO_MAIL")->AsString(), email)) {
    Erro("Atenção!\r\nSomente é possível adicionar um email por vez. Por favor, verifique!");
    rtl::Abort();
  }
  if (!ValidaEmail(email)) {
    Erro(kEmailInvalido);
    rtl::Abort();
  }
}

void TF_Entidade2_Detalhe::Q_EmailAfterPost(db::TDataSet*) { GravaLista(*Q_Email); }

void TF_Entidade2_Detalhe::Q_EmailAfterDelete(db::TDataSet*) { GravaLista(*Q_Email); }

void TF_Entidade2_Detalhe::SpeedButton24Click(rtl::TObject*) {
  // If the pending row is refused, Abort leaves before Append and the user stays on it. An empty
  // new row is cancelled and replaced by a fresh one.
  PostaEmailPendente(false);
  Q_Email->Append();
}

void TF_Entidade2_Detalhe::SpeedButton25Click(rtl::TObject*) {
  if (ui::MessageDlg("Deseja excluir o registro ?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  if (Q_Email->State() == db::dsInsert) {
    Q_Email->Cancel();  // a row not written yet just goes
  } else if (!Q_Email->IsEmpty()) {
    Q_Email->Delete();
  }
}
