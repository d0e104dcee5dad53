/*
 * Shows exceptions to the user in a borderless modal box and handles online accounting
 * inconsistencies in a form of their own. Translate picks one of three routes by the message; two
 * of them end in Mostra, which keeps the raw text beside the displayed one. The accounting route
 * instead records the inconsistencies, lists them if there are any, and clears them afterwards.
 * The database work here goes through short-lived queries on "Data_Base".
 */
#include "framework/U_Erro.h"

#include <memory>

#include "framework/U_Concorrencia.h"
#include "framework/U_ProcessarContabilizacaoInconsistencia.h"
#include "platform/db/dbtables.h"
#include "platform/ui/clipbrd.h"

TF_Erro* F_Erro = nullptr;

namespace {

constexpr const char* kDataBase = "Data_Base";

// A short-lived query on "Data_Base"; freed by its owner pointer.
std::unique_ptr<db::TQuery> NovaQuery(rtl::TComponent* owner) {
  auto q = std::make_unique<db::TQuery>(owner);
  q->SetDatabaseName(kDataBase);
  return q;
}

// Runs the text as one statement; the query is freed on return, also when ExecSQL throws, and the
// exception reaches the caller.
void ExecutaBloco(rtl::TComponent* owner, const std::string& texto) {
  auto q = NovaQuery(owner);
  q->SQL().Add(texto);
  q->ExecSQL();
}

}  // namespace

TF_Erro::TF_Erro(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_Erro");
  SetCaption("Mensagem");
  SetBorderStyle(ui::TFormBorderStyle::bsNone);
  SetClientWidth(479);
  SetClientHeight(208);
  SetColor(ui::clWhite);
  SetPosition(ui::TPosition::poScreenCenter);

  Image1 = ui::New<ui::TImage>(this, "Image1", this);
  Image1->SetBounds(0, 0, 479, 208);
  Image1->SetStretch(true);
  Image2 = ui::New<ui::TImage>(this, "Image2", this);
  Image2->SetBounds(16, 16, 53, 57);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Copiarinformaestcnicas1 = ui::New<ui::TMenuItem>(this, "Copiarinformaestcnicas1");
  Copiarinformaestcnicas1->SetCaption("Copiar informações técnicas");
  Copiarinformaestcnicas1->OnClick = ui::Bind(this, &TF_Erro::Copiarinformaestcnicas1Click);
  PopupMenu1->Items()->Add(Copiarinformaestcnicas1);
  Fechar1 = ui::New<ui::TMenuItem>(this, "Fechar1");
  Fechar1->SetCaption("Fechar");
  // Enter without modifiers, on the item that shares the OK button's handler. The window has no
  // border and so no close box of its own.
  Fechar1->SetShortCut(ui::ShortCut(ui::VK_RETURN, 0));
  Fechar1->OnClick = ui::Bind(this, &TF_Erro::SpeedButton1Click);
  PopupMenu1->Items()->Add(Fechar1);

  Memo1 = ui::New<ui::TMemo>(this, "Memo1", this);
  Memo1->SetBounds(16, 80, 447, 88);
  Memo1->SetReadOnly(true);
  Memo1->SetColor(ui::clWhite);
  Memo1->SetPopupMenu(PopupMenu1);

  SpeedButton1 = ui::New<ui::TSpeedButton>(this, "SpeedButton1", this);
  SpeedButton1->SetCaption("&OK");
  SpeedButton1->SetFlat(true);
  SpeedButton1->SetBounds(384, 176, 79, 22);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Erro::SpeedButton1Click);
}

void TF_Erro::Translate(rtl::TObject*, const rtl::Exception& E) {
  // Tested first, so a message with this mark never reaches the concurrency check. In the next
  // branch an empty string means that the exception is not of that kind.
  if (E.Message.find("CTB_ONLINE") != std::string::npos) {
    RegistraInconsistencia();
  } else if (const std::string outroUsuario = MensagemConcorrencia(E); !outroUsuario.empty()) {
    // A save that met another user's work: the library's own text, the
    // database's kept as the technical detail.
    Mostra(outroUsuario, E.Message);
  } else {
    MostraMensagem(E.Message);
  }
}

void TF_Erro::MostraMensagem(const std::string& mensagem) {
  // Without its translation (the database unreachable, no text for it) the
  // user still sees the message itself.
  std::string texto = mensagem;
  // Runs while another error is being reported, so a failure of this query is swallowed rather
  // than raised on top of it. The call to Mostra stands after the try and is reached either way.
  try {
    auto q = NovaQuery(this);
    q->SQL().Add("select quelm.pkg_erro.mensagem_erro(:1) mensagem from dual");
    // The message is bound as a parameter, so quotes inside it cannot break the statement.
    q->ParamByName("1")->SetAsString(mensagem);
    q->Open();
    const std::string traduzida = q->FieldByName("mensagem")->AsString();
    if (!traduzida.empty()) texto = traduzida;
  } catch (const std::exception&) {
  }
  Mostra(texto, mensagem);
}

void TF_Erro::Mostra(const std::string& texto, const std::string& tecnica) {
  // Stored before ShowModal, which returns only once the box is closed; the copy command reads it
  // while the box is open.
  sMensagemTecnica = tecnica;
  Memo1->Lines().SetText(texto);
  ShowModal();
}

void TF_Erro::RegistraInconsistencia() {
  // Outside the try: if recording fails, the exception leaves at once and neither the list nor the
  // cleanup runs.
  ExecutaBloco(this, std::string("BEGIN") + "  QUELM_FIS.PKG_INCONSISTENCIA_CONTABIL.grava_inconsistencia;" + "END;");
  // Cleanup shared by the normal and the failing path: it releases the form if one was created,
  // then resets the package and deletes the recorded rows.
  auto limpa = [this] {
    if (F_ProcessarContabilizacaoInconsistencia != nullptr) F_ProcessarContabilizacaoInconsistencia->Release();
    ExecutaBloco(this, std::string("BEGIN") + "  QUELM_FIS.PKG_INCONSISTENCIA_CONTABIL.zera_inconsistencia;" +
                           "  DELETE QUELM_FIS.INCONSISTENCIA_CONTABILIZACAO;" + "END;");
  };
  // Cleared before the try so that, if Create throws, limpa does not release a form left from an
  // earlier call.
  F_ProcessarContabilizacaoInconsistencia = nullptr;
  try {
    F_ProcessarContabilizacaoInconsistencia = ui::Create<TF_ProcessarContabilizacaoInconsistencia>(ui::Application);
    // Closing first makes Open run the query again, so the list includes what was just recorded
    // even if the form had already opened it.
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Close();
    F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->Open();
    if (!F_ProcessarContabilizacaoInconsistencia->Q_Inconsistencia->IsEmpty())
      F_ProcessarContabilizacaoInconsistencia->ShowModal();
  } catch (...) {
    // Cleans up before passing the same exception on, so the rows of this failure do not appear in
    // the next listing.
    limpa();
    throw;
  }
  limpa();
}

// Setting a modal result is what ends the ShowModal call in Mostra.
void TF_Erro::SpeedButton1Click(rtl::TObject*) { SetModalResult(ui::mrOk); }

void TF_Erro::Copiarinformaestcnicas1Click(rtl::TObject*) {
  rtl::TStringList lista;
  lista.Add("****** Mensagem Exibida ******");
  // Taken from the memo, so it is the translated text when there was one; the raw message follows
  // under its own heading.
  lista.Add(Memo1->Lines().Text());
  lista.Add("");
  lista.Add("****** Mensagem Técnica ******");
  lista.Add(sMensagemTecnica);
  ui::Clipboard().SetAsText(lista.Text());
}
