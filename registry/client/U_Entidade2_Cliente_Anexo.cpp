/*
 * Lists a client's attachments in a modal window opened from the client form, and edits or opens
 * them. The list form owns the cached table, and the detail form works on the same current row
 * through the list's data source. Key and client code are filled in on insert, while the file and
 * its name are written by a separate UPDATE once the row is stored. After the editor is used the
 * table is read again, so the grid shows what the database holds. Opening an attachment reads the
 * file by key and hands it over under a cleaned name.
 */
#include "registry/client/U_Entidade2_Cliente_Anexo.h"

#include <memory>

#include "framework/U_ArquivoGuardado.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// The client form's "&Anexar Arquivo" opens the list. The hook is set as
// each form is built (before the form looks at it), not at start-up, where
// the order of the units' initialisers is not known.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "anexos",
      .pagina = TPaginaCliente::DadosPessoais,
      .Controles = [](TF_Entidade2_Cliente&, ui::TTabSheet&) {
        // The client code is read when the button is used, so the list belongs to the client shown
        // at that moment. The window lives for one modal showing and is destroyed on return, also
        // when an exception passes.
        TF_Entidade2_Cliente::AbreAnexos = [](TF_Entidade2_Cliente& f) {
          std::unique_ptr<TF_Entidade2_Cliente_Anexo> lista(new TF_Entidade2_Cliente_Anexo(&f, f.CodigoCliente()));
          lista->ShowModal();
        };
      }};
});

}  // namespace

// New, change, delete and the grid's double click all lead to B_NovoClick, which tells them apart
// by the sender.
TF_Entidade2_Cliente_Anexo::TF_Entidade2_Cliente_Anexo(rtl::TComponent* AOwner, double CodigoCliente)
    : TF_EntryGrid5(AOwner), codigoCliente_(CodigoCliente) {
  SetName("F_Entidade2_Cliente_Anexo");
  SetCaption("Anexos");
  SetBounds(0, 0, 700, 420);
  MainTable->SetSQL({"SELECT * FROM(", "SELECT * FROM QUELM_FIN.ANEXO_CLIENTE", "WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE",
                     ")"});
  // The statements leave out ANEXO and NOME_ANEXO. A file name set in the dataset is therefore
  // only shown; storing it is up to the UPDATE in the detail form.
  UPD_MainTable->SetSQL(db::ukInsert, {"INSERT INTO QUELM_FIN.ANEXO_CLIENTE (ID_ANEXO, CODIGO_CLIENTE, OBSERVACAO)",
                                       "VALUES (:ID_ANEXO, :CODIGO_CLIENTE, :OBSERVACAO)"});
  UPD_MainTable->SetSQL(db::ukModify, {"UPDATE QUELM_FIN.ANEXO_CLIENTE SET ID_ANEXO = :ID_ANEXO,",
                                       "       CODIGO_CLIENTE = :CODIGO_CLIENTE, OBSERVACAO = :OBSERVACAO",
                                       " WHERE ID_ANEXO = :OLD_ID_ANEXO"});
  UPD_MainTable->SetSQL(db::ukDelete, {"DELETE FROM QUELM_FIN.ANEXO_CLIENTE WHERE ID_ANEXO = :OLD_ID_ANEXO"});
  MainTable->AfterInsert = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::MainTableAfterInsert);
  DBGrid1 = framework::Grade(
      this, this, "DBGrid1", DS_MainTable,
      {{"DATA", "Data"}, {"USUARIO", "Usuário"}, {"NOME_ANEXO", "Anexo"}, {"OBSERVACAO", "Comentário"}});
  DBGrid1->SetBounds(8, 40, 680, 370);
  DBGrid1->OnDblClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::B_NovoClick);
  Grid = DBGrid1;
  SpeedButton1 = framework::Botao(this, ToolBar1, "SpeedButton1", "&Abrir");
  SpeedButton1->Font().Color = ui::clNavy;
  SpeedButton1->Font().Style = ui::fsBold;
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::SpeedButton1Click);
  for (ui::TSpeedButton* b : {B_Novo, B_Altera, B_Exclui})
    b->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::B_NovoClick);
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Anexo::FormShow);
}

void TF_Entidade2_Cliente_Anexo::FormShow(rtl::TObject* Sender) {
  // Bound before the base's FormShow, so the parameter has its value by the time the table is
  // opened there.
  MainTable->ParamByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente_);
  TF_EntryGrid5::FormShow(Sender);
}

// The id exists from the insert on, so the detail form can address the row by it as soon as the
// row is saved. The client code comes from the constructor, not from the client form's current
// record.
void TF_Entidade2_Cliente_Anexo::MainTableAfterInsert(db::TDataSet*) {
  MainTable->FieldByName("ID_ANEXO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_ANEXO_CLIENTE"));
  MainTable->FieldByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente_);
}

void TF_Entidade2_Cliente_Anexo::B_NovoClick(rtl::TObject* Sender) {
  // A new editor is made for each click and destroyed at the end, so no state such as the chosen
  // file name carries over to the next row.
  std::unique_ptr<TF_Entidade2_Cliente_Anexo_Detalhe> editor(new TF_Entidade2_Cliente_Anexo_Detalhe(this, *this));
  // Despite its name it does no positioning: the table is closed and opened, and the buttons are
  // set to match. It runs on both the normal and the exception path.
  auto localiza = [this] {
    MainTable->Close();
    MainTable->Open();
    Ativa_Desativa_Botoes();
  };
  try {
    if (Sender == B_Novo)
      editor->NovoRegistro(MainTable);
    else if (Sender == B_Exclui)
      editor->ExcluiRegistro(MainTable, true, 0);
    else if (!MainTable->IsEmpty())
      editor->AlteraRegistro(MainTable);
  } catch (...) {
    localiza();
    throw;
  }
  localiza();
}

void TF_Entidade2_Cliente_Anexo::SpeedButton1Click(rtl::TObject*) {
  if (MainTable->IsEmpty()) return;
  auto q = framework::ConsultaCurta({"SELECT NOME_ANEXO, ANEXO FROM QUELM_FIN.ANEXO_CLIENTE ", "WHERE ID_ANEXO = :ID_ANEXO"});
  q->ParamByName("ID_ANEXO")->SetAsFloat(Numero(MainTable->FieldByName("ID_ANEXO")->Value()));
  q->Open();
  // A row deleted in the meantime gives an empty name and so ends in the message below, before the
  // ANEXO field is read.
  const std::string nome = q->IsEmpty() ? std::string() : Texto(q->FieldByName("NOME_ANEXO")->Value());
  // Nothing is written for a name with no file part in it.
  std::string seguro;
  try {
    seguro = arquivo_guardado::NomeSeguro(nome);
  } catch (const rtl::Exception&) {
    Informa("Anexo sem nome de arquivo! Verifique.");
    return;
  }
  // The cleaned name must be passed, not the stored one, which may carry path parts.
  arquivo_guardado::GravaEAbre(seguro, q->FieldByName("ANEXO")->AsString(), arquivo_guardado::kTodosMenosProgramas);
}

// Keeps a reference to the list form and edits its current row, so the list must outlive this form
// and must not move to another row while it is open.
TF_Entidade2_Cliente_Anexo_Detalhe::TF_Entidade2_Cliente_Anexo_Detalhe(rtl::TComponent* AOwner,
                                                                       TF_Entidade2_Cliente_Anexo& lista)
    : TF_DetailGrid5(AOwner), lista_(lista) {
  SetName("F_Entidade2_Cliente_Anexo_Detalhe");
  SetCaption("Detalhe Anexo");
  SetClientWidth(460);
  SetClientHeight(220);
  DBEdit1 = EditRotulado(this, this, lista.DS_MainTable, "DBEdit1", "Anexo", "NOME_ANEXO", 8, 56, 440);
  // The name changes only by attaching a file, so that it stays in step with the stored content.
  DBEdit1->SetReadOnly(true);
  DBEdit1->Font().Color = ui::clNavy;
  DBEdit1->Font().Style = ui::fsBold;
  GroupBox1 = ui::New<ui::TGroupBox>(this, "GroupBox1", this);
  GroupBox1->SetCaption("Comentário");
  GroupBox1->SetBounds(8, 84, 440, 120);
  DBMemo1 = ui::New<ui::TDBMemo>(this, "DBMemo1", GroupBox1);
  DBMemo1->SetDataSource(lista.DS_MainTable);
  DBMemo1->SetDataField("OBSERVACAO");
  DBMemo1->SetMaxLength(80);
  DBMemo1->SetBounds(8, 16, 300, 96);
  SpeedButton1 = framework::Botao(this, GroupBox1, "SpeedButton1", "&Anexar Arquivo");
  SpeedButton1->SetBounds(316, 16, 116, 24);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Anexo_Detalhe::SpeedButton1Click);
  OnClose = ui::Bind(this, &TF_Entidade2_Cliente_Anexo_Detalhe::FormClose);
  SetActiveControl(DBMemo1);
}

void TF_Entidade2_Cliente_Anexo_Detalhe::SpeedButton1Click(rtl::TObject*) {
  // The row first, in a savepoint of the open transaction.
  ExecutaOnExit();
  // The UPDATE below finds the row by ID_ANEXO. For a new attachment it would match nothing if the
  // row were not in the database yet.
  Grava();
  ui::TOpenDialog dialogo(this);
  dialogo.SetFilter("|*.txt||*.pdf||*.doc||*.xls");
  db::TQuery* t = lista_.MainTable;
  if (dialogo.Execute()) {
    // The folder is dropped: a file picked as C:\docs\nota.pdf is stored as nota.pdf.
    escolhido_ = rtl::ExtractFileName(dialogo.FileName());
    auto q = framework::ConsultaCurta(
        {"UPDATE QUELM_FIN.ANEXO_CLIENTE SET", "ANEXO = :ANEXO, NOME_ANEXO = :NOME_ANEXO", "WHERE ID_ANEXO = :ID_ANEXO"});
    // The whole file is read into memory and bound as one value, so its size counts at this point.
    q->ParamByName("ANEXO")->SetAsBlob(rtl::ReadFileBytes(dialogo.FileName()));
    q->ParamByName("NOME_ANEXO")->SetAsString(escolhido_);
    q->ParamByName("ID_ANEXO")->SetAsFloat(Numero(t->FieldByName("ID_ANEXO")->Value()));
    q->ExecSQL();
  }
  Edita(t);
  t->FieldByName("NOME_ANEXO")->SetAsString(escolhido_);
}

void TF_Entidade2_Cliente_Anexo_Detalhe::FormClose(rtl::TObject* Sender, ui::TCloseAction& Action) {
  TF_DetailGrid5::FormClose(Sender, Action);
  // caNone means that the base refused to close. The table then has to stay open with the user's
  // unsaved input; reopening it would lose that.
  if (Action == ui::TCloseAction::caNone) return;
  lista_.MainTable->Close();
  lista_.MainTable->Open();
}
