// The list and editor bases on a fresh host database, as the registry uses
// them: a table of units (QUELM.T_UNIDADE_TESTE, with products referring to
// it), the data module with "Data_Base" attached to the test's session (as
// DBSync attaches the host's), the scripted dialog driver, and small forms
// derived from each base: an editor of one unit and a list of units that
// opens it.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/C_DetailGrid2.h"
#include "framework/C_DetailGrid5.h"
#include "framework/C_EntryGrid2.h"
#include "framework/C_EntryGrid5.h"
#include "framework/U_Datamodule_Library.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/testdriver.h"
#include "platform/ui/ui.h"
#include "tests/support/test_hostdb.h"

// ---- The editor ------------------------------------------------------------------

// An editor of a unit on the caller's data source: code, description, a
// memo of remarks, the factor, a detail grid with the base's grid menu, a
// speed button of its own (disabled until a unit is shown) and a button of
// its own that saves through Grava. The description refuses "PROIBIDO" in
// its exit handler.
template <class Base>
class TF_UnidadeDetalhe : public Base {
 public:
  TF_UnidadeDetalhe(rtl::TComponent* AOwner, db::TDataSource* fonte) : Base(AOwner) {
    this->SetName("F_UnidadeDetalhe");
    this->SetCaption("Detalhe de Unidade");
    DBEdit1 = Edita(fonte, "DBEdit1", "CODIGO");
    DBEdit2 = Edita(fonte, "DBEdit2", "DESCRICAO");
    DBMemo1 = ui::New<ui::TDBMemo>(this, "DBMemo1", this);
    DBMemo1->SetDataSource(fonte);
    DBMemo1->SetDataField("OBS");
    DBEdit3 = Edita(fonte, "DBEdit3", "FATOR");
    DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(fonte);
    DBGrid1->SetPopupMenu(this->PopupMenu2);
    B_Historico = ui::New<ui::TSpeedButton>(this, "B_Historico", this->ToolBar1);
    B_Historico->SetCaption("&Histórico");
    B_Historico->SetEnabled(false);
    B_Confirma = ui::New<ui::TButton>(this, "B_Confirma", this);
    B_Confirma->SetCaption("&Confirma");
    B_Confirma->OnClick = [this](rtl::TObject*) { this->Grava(); };
    DBEdit2->OnExit = [this](rtl::TObject*) {
      if (DBEdit2->Text() == "PROIBIDO") {
        ui::MessageDlg("Descrição proibida!", ui::TMsgDlgType::mtWarning, ui::mbOK);
        rtl::Abort();
      }
    };
    if constexpr (std::is_same_v<Base, TF_DetailGrid5>) {
      this->SetActiveControl(DBEdit1);  // taken at creation
      DBGrid1->OnTitleClick = [this](rtl::TObject* s, ui::TColumn* c) { this->CliqueTitulo(s, c); };
    }
    baseShow_ = this->OnShow;
    this->OnShow = [this](rtl::TObject* Sender) { FormShow(Sender); };
  }
  RTL_CLASSNAME(TF_UnidadeDetalhe)

  // The derived form's show step: it counts, enables its own button and
  // runs the base's.
  void FormShow(rtl::TObject* Sender) {
    ++Mostrado;
    B_Historico->SetEnabled(true);
    if constexpr (std::is_same_v<Base, TF_DetailGrid2>) this->FirstTabField = DBEdit1;
    baseShow_(Sender);
  }

  ui::TDBEdit* DBEdit1;
  ui::TDBEdit* DBEdit2;
  ui::TDBMemo* DBMemo1;
  ui::TDBEdit* DBEdit3;
  ui::TDBGrid* DBGrid1;
  ui::TSpeedButton* B_Historico;
  ui::TButton* B_Confirma;
  int Mostrado = 0;

 private:
  ui::TDBEdit* Edita(db::TDataSource* fonte, const char* nome, const char* campo) {
    auto* e = ui::New<ui::TDBEdit>(this, nome, this);
    e->SetDataSource(fonte);
    e->SetDataField(campo);
    return e;
  }
  rtl::TNotifyEvent baseShow_;
};

using TF_Detalhe2 = TF_UnidadeDetalhe<TF_DetailGrid2>;
using TF_Detalhe5 = TF_UnidadeDetalhe<TF_DetailGrid5>;

// The two bases' delete, as the library's callers call it.
inline void Exclui(TF_DetailGrid2& f, db::TQuery* q) { f.ExcluiRegistro(q); }
inline void Exclui(TF_DetailGrid5& f, db::TQuery* q) { f.ExcluiRegistro(q, true, 0); }

// ---- The caller's query ------------------------------------------------------------

inline const char* const kSqlUnidades =
    "SELECT CODIGO, DESCRICAO, FATOR, EMPRESA, OBS FROM QUELM.T_UNIDADE_TESTE WHERE EMPRESA = :EMPRESA";

// The update statements of the units' queries.
inline void StatementsUnidade(db::TUpdateSQL& u) {
  u.InsertSQL().SetText(
      "INSERT INTO QUELM.T_UNIDADE_TESTE (CODIGO, DESCRICAO, FATOR, EMPRESA, OBS) "
      "VALUES (:CODIGO, :DESCRICAO, :FATOR, :EMPRESA, :OBS)");
  u.ModifySQL().SetText(
      "UPDATE QUELM.T_UNIDADE_TESTE SET CODIGO = :CODIGO, DESCRICAO = :DESCRICAO, FATOR = :FATOR, "
      "EMPRESA = :EMPRESA, OBS = :OBS WHERE CODIGO = :OLD_CODIGO");
  u.DeleteSQL().SetText("DELETE FROM QUELM.T_UNIDADE_TESTE WHERE CODIGO = :OLD_CODIGO");
}

// The factor is "I" or "D" (a check of the caller's query, before a post);
// a new unit belongs to company 1.
inline void RegrasUnidade(db::TQuery& q) {
  q.BeforePost = [](db::TDataSet* ds) {
    const std::string fator = ds->FieldByName("FATOR")->AsString();
    if (fator != "I" && fator != "D") throw rtl::Exception("Fator inválido: use I ou D.");
  };
  q.OnNewRecord = [](db::TDataSet* ds) {
    ds->FieldByName("EMPRESA")->SetAsInteger(1);
    ds->FieldByName("FATOR")->SetAsString("D");
  };
}

// ---- The lists ------------------------------------------------------------------------

// The list of the units of company 1 on TF_EntryGrid2, with its editor.
class TF_Unidades : public TF_EntryGrid2 {
 public:
  explicit TF_Unidades(rtl::TComponent* AOwner) : TF_EntryGrid2(AOwner) {
    SetName("F_Unidades");
    SetCaption("Unidades");
    Q_Unidade = ui::New<db::TQuery>(this, "Q_Unidade");
    Q_Unidade->SetDatabaseName("Data_Base");
    Q_Unidade->SQL().Add(kSqlUnidades);
    Q_Unidade->SQL().Add(" ORDER BY CODIGO");
    Q_Unidade->ParamByName("EMPRESA")->SetAsInteger(1);
    Upd_Unidade = ui::New<db::TUpdateSQL>(this, "Upd_Unidade");
    StatementsUnidade(*Upd_Unidade);
    Q_Unidade->SetCachedUpdates(true);
    Q_Unidade->SetUpdateObject(Upd_Unidade);
    RegrasUnidade(*Q_Unidade);
    DS_Unidade = ui::New<db::TDataSource>(this, "DS_Unidade");
    DS_Unidade->SetDataSet(Q_Unidade);
    DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(DS_Unidade);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnTitleClick = [this](rtl::TObject* s, ui::TColumn* c) { OnCliqueTitulo(s, c); };
    DBGrid1->OnDblClick = [this](rtl::TObject*) { B_Altera->Click(); };
    B_Print->SetEnabled(true);
    F_Detalhe = ui::Create<TF_Detalhe2>(this, DS_Unidade);
    B_Novo->OnClick = [this](rtl::TObject*) { F_Detalhe->NovoRegistro(Q_Unidade); };
    B_Altera->OnClick = [this](rtl::TObject* s) {
      TF_EntryGrid2::B_AlteraClick(s);
      F_Detalhe->AlteraRegistro(Q_Unidade);
    };
    B_Exclui->OnClick = [this](rtl::TObject* s) {
      TF_EntryGrid2::B_ExcluiClick(s);
      F_Detalhe->ExcluiRegistro(Q_Unidade);
    };
    B_Print->OnClick = [this](rtl::TObject* s) {
      Grid = ImprimeGrade ? DBGrid1 : nullptr;
      B_PrintClick(s);
    };
    OnCreate = [this](rtl::TObject* s) {
      FormCreate(s);
      MainTable = Q_Unidade;
    };
  }
  RTL_CLASSNAME(TF_Unidades)

  db::TQuery* Q_Unidade;
  db::TUpdateSQL* Upd_Unidade;
  db::TDataSource* DS_Unidade;
  ui::TDBGrid* DBGrid1;
  TF_Detalhe2* F_Detalhe;
  bool ImprimeGrade = true;
};

// The list of units on TF_EntryGrid5: its own MainTable with the marker
// lines, with its editor.
class TF_Unidades5 : public TF_EntryGrid5 {
 public:
  explicit TF_Unidades5(rtl::TComponent* AOwner) : TF_EntryGrid5(AOwner) {
    SetName("F_Unidades5");
    SetCaption("Unidades");
    MainTable->SQL().Add("SELECT CODIGO, DESCRICAO, FATOR, EMPRESA, OBS FROM QUELM.T_UNIDADE_TESTE");
    MainTable->SQL().Add("/* Clausula WHERE */");
    MainTable->SQL().Add("/* Clausula ORDER BY */");
    MainTable->SQL().Add("ORDER BY CODIGO");
    StatementsUnidade(*UPD_MainTable);
    RegrasUnidade(*MainTable);
    DBGrid1 = ui::New<ui::TDBGrid>(this, "DBGrid1", this);
    DBGrid1->SetDataSource(DS_MainTable);
    DBGrid1->SetReadOnly(true);
    DBGrid1->OnTitleClick = [this](rtl::TObject* s, ui::TColumn* c) { CliqueTitulo(s, c); };
    F_Detalhe = ui::Create<TF_Detalhe5>(this, DS_MainTable);
    B_Novo->OnClick = [this](rtl::TObject*) { F_Detalhe->NovoRegistro(MainTable); };
    B_Altera->OnClick = [this](rtl::TObject* s) {
      TF_EntryGrid5::B_AlteraClick(s);
      F_Detalhe->AlteraRegistro(MainTable);
    };
    B_Exclui->OnClick = [this](rtl::TObject* s) {
      TF_EntryGrid5::B_ExcluiClick(s);
      F_Detalhe->ExcluiRegistro(MainTable, true, 0);
    };
    B_Print->OnClick = [this](rtl::TObject* s) {
      Grid = ImprimeGrade ? DBGrid1 : nullptr;
      B_PrintClick(s);
    };
  }
  RTL_CLASSNAME(TF_Unidades5)

  ui::TDBGrid* DBGrid1;
  TF_Detalhe5* F_Detalhe;
  bool ImprimeGrade = true;
};

// ---- The fixture ------------------------------------------------------------------------

class BasesTest : public ::testing::Test {
 protected:
  BasesTest() {
    Exec("CREATE TABLE QUELM.T_UNIDADE_TESTE (CODIGO VARCHAR2(6) NOT NULL, DESCRICAO VARCHAR2(40), "
         "FATOR VARCHAR2(1), EMPRESA NUMBER, OBS VARCHAR2(200), CONSTRAINT PK_T_UNIDADE_TESTE PRIMARY KEY (CODIGO))");
    Exec("CREATE TABLE QUELM.T_PRODUTO_TESTE (ID NUMBER NOT NULL, UNIDADE VARCHAR2(6), "
         "CONSTRAINT PK_T_PRODUTO_TESTE PRIMARY KEY (ID), "
         "CONSTRAINT FK_PRODUTO_UNIDADE FOREIGN KEY (UNIDADE) REFERENCES QUELM.T_UNIDADE_TESTE (CODIGO))");
    Exec("INSERT INTO QUELM.T_UNIDADE_TESTE (CODIGO, DESCRICAO, FATOR, EMPRESA) VALUES ('KG', 'Quilograma', 'D', 1)");
    Exec("INSERT INTO QUELM.T_UNIDADE_TESTE (CODIGO, DESCRICAO, FATOR, EMPRESA) VALUES ('UN', 'Unidade', 'I', 1)");
    Exec("INSERT INTO QUELM.T_UNIDADE_TESTE (CODIGO, DESCRICAO, FATOR, EMPRESA) VALUES ('CX', 'Volume', 'I', 2)");
    Exec("INSERT INTO QUELM.T_PRODUTO_TESTE (ID, UNIDADE) VALUES (1, 'UN')");
  }
  void SetUp() override {
    ui::Application->SetDialogDriver(&driver);
    ui::Application->OnException = nullptr;
    ui::Screen->SetCursor(ui::crDefault);
    dm_ = ui::Create<TDataModule_Library>(nullptr);
    DataModule_Library = dm_;
    dm_->Database1->SetHandle(session_.get());
    dm_->Database1->SetTrace([this](const db::TraceEntry& e) { trace_.push_back(e); });
  }
  void TearDown() override {
    ui::Application->ProcessMessages();
    DataModule_Library = nullptr;
    delete dm_;
    ui::Application->SetDialogDriver(nullptr);
    EXPECT_EQ(driver.Pending(), 0) << "scripted answers left unused";
  }

  void Exec(const std::string& sql) { session_->Execute(sql, {}); }
  // Denies the rights of the current screen (the session's settings that
  // get_NO_INSERT, get_NO_UPDATE and get_NO_DELETE read).
  void Nega(bool insert, bool update, bool del) {
    Exec(std::string("SELECT set_config('quelm.no_insert', '") + (insert ? "1" : "0") +
         "', false) X, set_config('quelm.no_update', '" + (update ? "1" : "0") +
         "', false) Y, set_config('quelm.no_delete', '" + (del ? "1" : "0") + "', false) Z FROM DUAL");
  }
  // The units as another connection sees them: "CODIGO=DESCRICAO;" in code order.
  std::string Gravado() {
    std::string s;
    for (const auto& r : outro_->Execute("SELECT CODIGO, DESCRICAO FROM QUELM.T_UNIDADE_TESTE ORDER BY CODIGO", {}).rows)
      s += r[0].AsString() + "=" + rtl::VarToStr(r[1]) + ";";
    return s;
  }
  // The rows of a dataset: "CODIGO=DESCRICAO;" in its order.
  static std::string Linhas(db::TDataSet& q) {
    std::string s;
    for (int i = 1; i <= q.RecordCount(); ++i)
      q.ReadRecord(i, [&] { s += q.FieldByName("CODIGO")->AsString() + "=" + q.FieldByName("DESCRICAO")->AsString() + ";"; });
    return s;
  }
  // The statements sent since the last call that start with `inicio`.
  std::vector<std::string> Enviados(const std::string& inicio = "") {
    std::vector<std::string> out;
    for (const db::TraceEntry& e : trace_)
      if (rtl::AnsiStartsText(inicio, rtl::TrimLeft(e.oracleSql))) out.push_back(e.oracleSql);
    trace_.clear();
    return out;
  }
  std::vector<std::string> Mensagens() const { return driver.Messages(); }

  db::ConnectParams params_ = test_hostdb::FreshDatabase();
  std::unique_ptr<db::Session> session_ = db::OpenSession(params_);
  std::unique_ptr<db::Session> outro_ = db::OpenSession(params_);
  TDataModule_Library* dm_ = nullptr;
  std::vector<db::TraceEntry> trace_;
  ui::TScriptedDialogDriver driver;
};

// A form of the test, freed at the end of the test (before the fixture's
// data module).
template <class T>
struct Formulario {
  template <class... A>
  explicit Formulario(A&&... args) : f(ui::Create<T>(std::forward<A>(args)...)) {}
  T* operator->() const { return f.get(); }
  T& operator*() const { return *f; }
  std::unique_ptr<T> f;
};
