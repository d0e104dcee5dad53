// The data-aware grids: TDBGrid and the DevExpress-like views.
#include <memory>

#include "platform/rtl/sysutils.h"
#include "tests/platform/ui/memdataset.h"
#include "tests/platform/ui/ui_fixture.h"

namespace {

using namespace ui;
using db::TFieldType;

class GridTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    f.reset(Create<TForm>(nullptr));
    f->SetName("F_Lista");
    data = new TMemDataSet(f.get(),
                           {{"SEL", TFieldType::ftString, 1},
                            {"CODIGO", TFieldType::ftFloat},
                            {"NOME", TFieldType::ftString, 20},
                            {"ATIVO", TFieldType::ftFloat},
                            {"ROWID", TFieldType::ftString, 18}},
                           {{"0", 3, "CARLOS", 1, "AAA3"}, {"0", 1, "ANA", 0, "AAA1"}, {"1", 2, "BETA", 1, "AAA2"}});
    data->SetName("Query");
    data->AfterOpen = [](db::TDataSet* ds) {
      ds->FieldByName("ROWID")->Visible = false;
      ds->FieldByName("NOME")->SetDisplayLabel("Nome");
    };
    ds = New<db::TDataSource>(f.get(), "DataSource1");
    ds->SetDataSet(data);
    edit = New<TEdit>(f.get(), "Edit1", f.get());
  }
  void TearDown() override {
    f.reset();
    UiTest::TearDown();
  }
  db::TField* F(const char* name) const { return data->FieldByName(name); }

  std::unique_ptr<TForm> f;
  TMemDataSet* data = nullptr;
  db::TDataSource* ds = nullptr;
  TEdit* edit = nullptr;
};

// ---- TDBGrid ------------------------------------------------------------------------------

class DBGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    grid = New<TDBGrid>(f.get(), "DBGrid1", f.get());
    grid->SetDataSource(ds);
    data->Open();
    f->Show();
  }
  TDBGrid* grid = nullptr;
};

TEST_F(DBGridTest, DefaultColumnsAreTheVisibleFieldsCustomOnesReplaceThem) {
  ASSERT_EQ(grid->Columns().Count(), 5);
  EXPECT_EQ(grid->GridColumnCount(), 4);  // ROWID is hidden
  EXPECT_FALSE(grid->Columns()[4]->Visible());
  EXPECT_EQ(grid->Columns()[2]->Title().Caption(), "Nome");
  EXPECT_FALSE(grid->Columns().Customized());
  TColumn* codigo = grid->Columns().Add();
  codigo->SetFieldName("CODIGO");
  codigo->Title().SetCaption("Código");
  TColumn* rowid = grid->Columns().Add();
  rowid->SetFieldName("ROWID");
  rowid->SetVisible(false);
  TColumn* nome = grid->Columns().Add();
  nome->SetFieldName("NOME");
  EXPECT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(grid->GridColumnCount(), 2);
  data->Close();
  data->Open();  // the program's columns survive a reopen
  EXPECT_EQ(grid->Columns().Count(), 3);
  EXPECT_EQ(nome->Field(), F("NOME"));
  EXPECT_EQ(nome->Alignment(), TAlignment::taLeftJustify);
  EXPECT_EQ(codigo->Alignment(), TAlignment::taRightJustify);  // a number field's
  grid->Columns().Clear();
  EXPECT_EQ(grid->Columns().Count(), 5);
}

TEST_F(DBGridTest, TypingEditsTheCellWhichIsWrittenWhenTheColumnChanges) {
  EXPECT_TRUE(user::SelectCell(grid, 1, 2));
  EXPECT_EQ(grid->SelectedField(), F("NOME"));
  user::Type(grid, "ZECA");
  EXPECT_EQ(data->State(), db::dsEdit);
  EXPECT_TRUE(grid->EditorMode());
  EXPECT_EQ(grid->EditorText(), "ZECA");  // the first character replaced the cell
  EXPECT_EQ(F("NOME")->AsString(), "ANA");
  std::vector<std::string> events;
  grid->OnColExit = [&](rtl::TObject*) { events.push_back("exit:" + grid->SelectedField()->FieldName()); };
  grid->OnColEnter = [&](rtl::TObject*) { events.push_back("enter:" + grid->SelectedField()->FieldName()); };
  user::Key(VK_RIGHT, 0);  // the editor is open: no column move
  user::Key(VK_RETURN);    // Enter writes and closes the editor
  EXPECT_EQ(F("NOME")->AsString(), "ZECA");
  user::Key(VK_RIGHT);
  EXPECT_EQ(events, (std::vector<std::string>{"exit:NOME", "enter:ATIVO"}));
  user::Type(grid, "x");  // not a number: the field refuses it on the move
  CatchErrors();
  user::Key(VK_TAB, ssShift);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(grid->SelectedField(), F("ATIVO"));
  user::Key(VK_ESCAPE);  // the cell back, then the record
  user::Key(VK_ESCAPE);
  EXPECT_EQ(data->State(), db::dsBrowse);
  EXPECT_EQ(F("NOME")->AsString(), "ANA");
}

TEST_F(DBGridTest, ReadOnlyGridsAndColumnsTakeNoTyping) {
  grid->SetReadOnly(true);
  user::SelectCell(grid, 0, 2);
  user::Type(grid, "x");
  EXPECT_FALSE(grid->EditorMode());
  EXPECT_EQ(data->State(), db::dsBrowse);
  grid->SetReadOnly(false);
  grid->Columns().RebuildColumns();
  grid->Columns()[2]->SetReadOnly(true);
  user::Type(grid, "x");
  EXPECT_EQ(data->State(), db::dsBrowse);
  grid->SetOptions(grid->Options() & ~dgEditing);
  grid->Columns()[2]->SetReadOnly(false);
  user::Type(grid, "x");
  EXPECT_EQ(data->State(), db::dsBrowse);
}

TEST_F(DBGridTest, TheDrawingHookColoursRowsByTheirOwnValues) {
  grid->OnDrawColumnCell = [this](rtl::TObject*, const TRect&, int, TColumn*, TGridDrawState state) {
    if (F("ATIVO")->AsInteger() != 1) grid->Canvas().Font.Color = clRed;
    if ((state & gdSelected) != 0) grid->Canvas().Brush.Color = clNavy;
  };
  EXPECT_EQ(grid->CellStyle(2, 0).Font.Color, clRed);  // ANA is inactive
  EXPECT_EQ(grid->CellStyle(1, 0).Font.Color, clWindowText);
  EXPECT_EQ(grid->CellStyle(1, 0).Color, clNavy);  // the current cell
  EXPECT_EQ(grid->CellStyle(1, 1).Color, clWindow);
  EXPECT_EQ(data->RecNo(), 1);  // drawing does not move the cursor
  EXPECT_EQ(Dump(*grid),
            "TDBGrid DBGrid1 columns=\"SEL\",\"CODIGO\",\"Nome\",\"ATIVO\" col=\"SEL\" row=1/3\n"
            "  > \"0\" | \"3\" | \"CARLOS\" | \"1\" color=clNavy\n"
            "    \"0\" | \"1\" | \"ANA\" | \"0\" font=clRed\n"
            "    \"1\" | \"2\" | \"BETA\" | \"1\"\n");
}

TEST_F(DBGridTest, TitleAndDoubleClicksReachTheirHandlers) {
  grid->Columns().RebuildColumns();
  grid->Columns()[0]->SetVisible(false);
  std::vector<std::string> seen;
  grid->OnTitleClick = [&](rtl::TObject*, TColumn* c) { seen.push_back("title:" + c->FieldName()); };
  grid->OnDblClick = [&](rtl::TObject*) { seen.push_back("dbl:" + F("NOME")->AsString()); };
  EXPECT_TRUE(user::TitleClick(grid, 1));  // the second visible column
  EXPECT_TRUE(user::DblClickCell(grid, 2, 0));
  EXPECT_FALSE(user::TitleClick(grid, 3));
  grid->SetOptions(grid->Options() & ~dgTitles);
  user::TitleClick(grid, 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"title:NOME", "dbl:BETA"}));
}

TEST_F(DBGridTest, DownOnTheLastRowAppendsAndUpDropsTheUntouchedRow) {
  data->Last();
  user::Key(grid, VK_DOWN);
  EXPECT_EQ(data->State(), db::dsInsert);
  user::Key(VK_UP);
  EXPECT_EQ(data->State(), db::dsBrowse);
  EXPECT_EQ(data->RecordCount(), 3);
  grid->SetReadOnly(true);
  user::Key(VK_DOWN);
  EXPECT_EQ(data->State(), db::dsBrowse);
}

TEST_F(DBGridTest, CtrlDeleteAsksFirst) {
  user::SelectCell(grid, 1, -1);
  driver.Answer(mrCancel);
  user::Keys(grid, "Ctrl+Del");
  EXPECT_EQ(data->RecordCount(), 3);
  driver.Answer(mrOk);
  user::Keys(grid, "Ctrl+Del");
  EXPECT_EQ(data->RecordCount(), 2);
  EXPECT_EQ(driver.Messages(), (std::vector<std::string>{"Delete record?", "Delete record?"}));
}

// Ctrl+Enter presses the ellipsis button of a cell whose column has one,
// and nothing in the other columns (nor writes a line break into the cell).
TEST_F(DBGridTest, CtrlEnterPressesTheEllipsisOfItsColumn) {
  grid->Columns().RebuildColumns();
  grid->Columns()[2]->SetButtonStyle(TColumnButtonStyle::cbsEllipsis);
  std::vector<std::string> seen;
  grid->OnEditButtonClick = [&](rtl::TObject*) { seen.push_back(grid->SelectedField()->FieldName()); };
  for (int column : {0, 1, 2}) {
    user::SelectCell(grid, 0, column);
    user::Keys(grid, "Ctrl+Enter");
  }
  EXPECT_EQ(seen, std::vector<std::string>{"NOME"});
  EXPECT_FALSE(grid->EditorMode());
}

// ---- TDBGrid: multiple selection ---------------------------------------------------------

class DBGridMultiSelectTest : public DBGridTest {
 protected:
  void SetUp() override {
    DBGridTest::SetUp();
    grid->SetReadOnly(true);
    grid->SetOptions(grid->Options() | dgRowSelect | dgMultiSelect);
  }
  // CODIGO of each selected row, in the order of the list.
  std::vector<double> Selected() {
    std::vector<double> codes;
    const db::TBookmark here = data->GetBookmark();
    for (int i = 0; i < grid->SelectedRows().Count(); ++i) {
      data->GotoBookmark(grid->SelectedRows()[i]);
      codes.push_back(F("CODIGO")->AsFloat());
    }
    data->GotoBookmark(here);
    return codes;
  }
};

struct TCliques {
  const char* name;
  std::vector<std::pair<int, TShiftState>> clicks;  // row, keys held
  std::vector<double> selected;                     // rows are CODIGO 3, 1, 2
};

TEST_F(DBGridMultiSelectTest, ClicksWithCtrlAndShiftBuildTheSelection) {
  const std::vector<TCliques> cases = {
      {"plain click", {{1, 0}}, {1}},
      {"a plain click selects only its row", {{0, 0}, {2, ssCtrl}, {1, 0}}, {1}},
      {"ctrl adds", {{0, 0}, {2, ssCtrl}}, {3, 2}},
      {"ctrl removes", {{0, 0}, {2, ssCtrl}, {0, ssCtrl}}, {2}},
      {"shift down from the anchor", {{0, 0}, {2, ssShift}}, {3, 1, 2}},
      {"shift up from the anchor", {{2, 0}, {1, ssShift}}, {2, 1}},
      {"shift replaces an earlier range", {{1, 0}, {2, ssShift}, {0, ssShift}}, {1, 3}},
  };
  for (const TCliques& c : cases) {
    SCOPED_TRACE(c.name);
    grid->SelectedRows().Clear();
    for (const auto& [row, shift] : c.clicks) ASSERT_TRUE(user::ClickCell(grid, row, 0, shift));
    EXPECT_EQ(Selected(), c.selected);
    EXPECT_EQ(data->RecNo(), c.clicks.back().first + 1);  // the clicked row is current
  }
}

TEST_F(DBGridMultiSelectTest, MovingSelectsNothingAndWithoutTheOptionClicksSelectNothing) {
  user::SelectCell(grid, 2, 0);
  user::Key(grid, VK_UP);
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  EXPECT_FALSE(grid->SelectedRows().CurrentRowSelected());
  grid->SetOptions(grid->Options() & ~dgMultiSelect);
  user::ClickCell(grid, 0, 0);
  user::ClickCell(grid, 2, 0, ssCtrl);
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  EXPECT_EQ(data->RecNo(), 3);
}

TEST_F(DBGridMultiSelectTest, TheListFollowsItsRecordsAndIsEmptiedByAReopen) {
  user::ClickCell(grid, 0, 0);
  user::ClickCell(grid, 2, 0, ssCtrl);
  data->SetRecNo(2);
  EXPECT_FALSE(grid->SelectedRows().CurrentRowSelected());
  grid->SelectedRows().SetCurrentRowSelected(true);
  EXPECT_EQ(Selected(), (std::vector<double>{3, 2, 1}));
  grid->SelectedRows().SetCurrentRowSelected(false);
  EXPECT_EQ(Selected(), (std::vector<double>{3, 2}));
  EXPECT_THROW(grid->SelectedRows().Items(2), rtl::EListError);
  data->Close();
  data->Open();
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  data->First();
  EXPECT_FALSE(grid->SelectedRows().CurrentRowSelected());
}

TEST_F(DBGridMultiSelectTest, DeleteRemovesEverySelectedRecordAndRefreshDropsGoneOnes) {
  user::ClickCell(grid, 0, 0);
  user::ClickCell(grid, 2, 0, ssCtrl);
  grid->SelectedRows().Delete();
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
  ASSERT_EQ(data->RecordCount(), 1);
  data->First();
  EXPECT_EQ(F("NOME")->AsString(), "ANA");
  user::ClickCell(grid, 0, 0);
  data->Delete();
  EXPECT_TRUE(grid->SelectedRows().Refresh());
  EXPECT_EQ(grid->SelectedRows().Count(), 0);
}

TEST_F(DBGridMultiSelectTest, ScriptLinesClickWithCtrlOrShift) {
  EXPECT_TRUE(user::Perform(*f, "cellclick DBGrid1 0 1"));
  EXPECT_TRUE(user::Perform(*f, "cellclick DBGrid1 2 1 ctrl"));
  EXPECT_EQ(Selected(), (std::vector<double>{3, 2}));
  EXPECT_TRUE(user::Perform(*f, "cellclick DBGrid1 1 1 SHIFT"));
  EXPECT_EQ(Selected(), (std::vector<double>{2, 1}));
  EXPECT_THROW(user::Perform(*f, "cellclick DBGrid1 0 1 alt"), EInvalidOperation);
}

TEST_F(DBGridTest, EnterMovesTheSelectedColumnAndWraps) {
  // The framework's Enter convention in a grid, as the base forms write it.
  f->SetKeyPreview(true);
  f->OnKeyPress = [this](rtl::TObject*, rtl::Char& key) {
    if (key != U'\r' || f->ActiveControl() != grid) return;
    grid->SetSelectedIndex(grid->SelectedIndex() < grid->Columns().Count() - 1 ? grid->SelectedIndex() + 1 : 0);
  };
  grid->SetReadOnly(true);
  grid->Columns().RebuildColumns();
  grid->Columns().Delete(4);
  grid->SetFocus();
  for (int expected : {1, 2, 3, 0}) {
    user::Key(VK_RETURN);
    EXPECT_EQ(grid->SelectedIndex(), expected);
  }
}

// ---- DevExpress views --------------------------------------------------------------------

class CxGridTest : public GridTest {
 protected:
  void SetUp() override {
    GridTest::SetUp();
    grid = New<TcxGrid>(f.get(), "cxGrid1", f.get());
    view = New<TcxGridDBTableView>(f.get(), "cxGrid1DBTableView1");
    grid->AddView(view);
    view->DataController().SetDataSource(ds);
    sel = Column("grdColunSelecionado", "SEL", "");
    sel->SetCheckBox("1", "0");
    codigo = Column("cxGrid1DBTableView1Column2", "CODIGO", "Código");
    nome = Column("cxGrid1DBTableView1Column3", "NOME", "Nome");
    ativo = Column("grdAtivo", "ATIVO", "Ativo");
    ativo->SetVisible(false);
    data->Open();
    f->Show();
  }
  TcxCustomGridColumn* Column(const char* name, const char* field, const char* caption) {
    TcxCustomGridColumn* c = view->CreateColumn();
    c->SetName(name);
    c->DataBinding().FieldName = field;
    if (*caption != 0) c->SetCaption(caption);
    return c;
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (int row = 0; row < view->RowCount(); ++row) out.push_back(view->CellText(row, nome->Index()));
    return out;
  }

  TcxGrid* grid = nullptr;
  TcxGridDBTableView* view = nullptr;
  TcxCustomGridColumn* sel = nullptr;
  TcxCustomGridColumn* codigo = nullptr;
  TcxCustomGridColumn* nome = nullptr;
  TcxCustomGridColumn* ativo = nullptr;
};

TEST_F(CxGridTest, HeaderClicksSortTheRowsWithoutMovingTheDataset) {
  EXPECT_EQ(dynamic_cast<TcxGridDBColumn*>(nome) != nullptr, true);
  EXPECT_EQ(Names(), (std::vector<std::string>{"CARLOS", "ANA", "BETA"}));
  std::vector<TcxDataSortOrder> seenBefore;
  view->OnColumnHeaderClick = [&](TcxCustomGridTableView*, TcxCustomGridColumn* c) {
    seenBefore.push_back(c->SortOrder());
  };
  EXPECT_TRUE(user::TitleClick(view, 2));  // "Nome"
  EXPECT_EQ(Names(), (std::vector<std::string>{"ANA", "BETA", "CARLOS"}));
  EXPECT_EQ(nome->SortOrder(), TcxDataSortOrder::soAscending);
  EXPECT_EQ(view->FocusedRowIndex(), 2);  // CARLOS, still the current record
  user::TitleClick(view, 2);
  EXPECT_EQ(Names(), (std::vector<std::string>{"CARLOS", "BETA", "ANA"}));
  user::TitleClick(view, 1);  // another column: the first one's order goes
  EXPECT_EQ(nome->SortOrder(), TcxDataSortOrder::soNone);
  EXPECT_EQ(view->RowRecordIndex(0), 1);  // CODIGO 1: ANA
  EXPECT_EQ(seenBefore, (std::vector<TcxDataSortOrder>{TcxDataSortOrder::soNone, TcxDataSortOrder::soAscending,
                                                       TcxDataSortOrder::soNone}));
  EXPECT_TRUE(user::SelectCell(grid, 0, 2));
  EXPECT_EQ(F("NOME")->AsString(), "ANA");
  EXPECT_EQ(view->FocusedColumn(), nome);
}

TEST_F(CxGridTest, CheckColumnsToggleTheirField) {
  EXPECT_TRUE(user::ClickCell(grid, 0, 0));
  EXPECT_EQ(F("SEL")->AsString(), "1");
  user::Key(VK_SPACE);
  EXPECT_EQ(F("SEL")->AsString(), "0");
  user::Key(VK_DOWN);  // the row is posted when left
  EXPECT_EQ(data->State(), db::dsBrowse);
  EXPECT_EQ(view->CellText(1, sel->Index()), "[ ]");
  sel->Properties.ReadOnly = true;
  user::ClickCell(grid, 2, 0);
  EXPECT_EQ(F("SEL")->AsString(), "1");
}

TEST_F(CxGridTest, CellDoubleClickGivesTheRecordAndItsValues) {
  std::string seen;
  view->OnCellDblClick = [&](TcxCustomGridTableView*, TcxGridCellViewInfo& info, TShiftState, bool&) {
    seen = info.Text() + "/" + rtl::VarToStr(info.Values(ativo->Index())) + "/" + rtl::IntToStr(info.RecordIndex);
  };
  bool dbl = false;
  view->OnDblClick = [&](rtl::TObject*) { dbl = true; };
  EXPECT_TRUE(user::DblClickCell(grid, 1, 2));
  EXPECT_EQ(seen, "ANA/0/1");
  EXPECT_TRUE(dbl);
}

TEST_F(CxGridTest, TheDrawingHookColoursRowsAndTheDumpShowsThem) {
  // The multi-selection pick list's colours: the selected row white on dark
  // blue, inactive rows red, others black.
  view->OnCustomDrawCell = [this](TcxCustomGridTableView*, TCanvas& canvas, TcxGridCellViewInfo& info, bool&) {
    if (info.Selected) {
      canvas.Brush.Color = RGB(10, 36, 106);
      canvas.Font.Color = clWhite;
    } else {
      canvas.Font.Color = rtl::VarToStr(info.Values(ativo->Index())) != "1" ? clRed : clBlack;
    }
  };
  EXPECT_EQ(view->CellStyle(0, 0).Color, RGB(10, 36, 106));
  EXPECT_EQ(view->CellStyle(1, 0).Font.Color, clRed);
  EXPECT_EQ(Dump(*grid),
            "TcxGrid cxGrid1\n"
            "  TcxGridDBTableView cxGrid1DBTableView1 row=1/3 column=\"SEL\"\n"
            "    TcxGridDBColumn grdColunSelecionado \"SEL\" field=SEL [check]\n"
            "    TcxGridDBColumn cxGrid1DBTableView1Column2 \"Código\" field=CODIGO\n"
            "    TcxGridDBColumn cxGrid1DBTableView1Column3 \"Nome\" field=NOME\n"
            "    TcxGridDBColumn grdAtivo \"Ativo\" field=ATIVO [hidden]\n"
            "    > [ ] | \"3\" | \"CARLOS\" color=$006A240A font=clWhite\n"
            "      [ ] | \"1\" | \"ANA\" font=clRed\n"
            "      [x] | \"2\" | \"BETA\" font=clBlack\n");
}

TEST_F(CxGridTest, TypingIntoATextCellWritesOnEnter) {
  user::SelectCell(grid, 2, 2);
  user::Type(grid, "BIA");
  EXPECT_TRUE(view->EditorMode());
  EXPECT_EQ(F("NOME")->AsString(), "BETA");
  user::Key(VK_RETURN);
  EXPECT_EQ(F("NOME")->AsString(), "BIA");
  EXPECT_FALSE(view->EditorMode());
  nome->Options.Editing = false;
  user::Type(grid, "x");
  EXPECT_EQ(F("NOME")->AsString(), "BIA");
}

// A lookup text that is not in the list is refused and stays in the cell to
// be mended; written again unchanged (the form's close posts the row again)
// it is dropped and the field keeps its value, so the user can always leave.
TEST_F(CxGridTest, ALookupTextNotInTheListIsRefusedOnceThenDropped) {
  CatchErrors();
  auto* tipos = new TMemDataSet(f.get(), {{"CODIGO", TFieldType::ftString, 1}, {"DESCRICAO", TFieldType::ftString, 10}},
                                {{"0", "Inativo"}, {"1", "Ativo"}});
  auto* dsTipos = New<db::TDataSource>(f.get(), "dsTipos");
  dsTipos->SetDataSet(tipos);
  tipos->Open();
  sel->SetLookup(dsTipos, "CODIGO", "DESCRICAO");
  grid->SetFocus();
  user::SelectCell(grid, 0, 0);  // CARLOS, "0"

  // Refused at the user's Enter: the text stays, the field is as it was.
  user::Type(grid, "Talvez");
  user::Key(VK_RETURN);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Invalid input value: \"Talvez\""), std::string::npos) << errors[0];
  EXPECT_TRUE(view->EditorMode());
  EXPECT_EQ(view->EditorText(), "Talvez");
  EXPECT_EQ(F("SEL")->AsString(), "0");

  // Mended, it is written.
  user::Type(grid, "\b\b\b\b\b\bativo");
  user::Key(VK_RETURN);
  EXPECT_EQ(errors.size(), 1u);
  EXPECT_EQ(F("SEL")->AsString(), "1");
  EXPECT_EQ(view->CellText(0, 0), "Ativo");

  // Refused at a post, then the same post again (a close asked twice): the
  // second goes through with the field's own value.
  user::SelectCell(grid, 1, 0);  // ANA, "0"
  user::Type(grid, "Talvez");
  EXPECT_THROW(data->Post(), rtl::Exception);
  EXPECT_EQ(view->EditorText(), "Talvez");
  EXPECT_NO_THROW(data->Post());
  EXPECT_EQ(data->State(), db::dsBrowse);
  EXPECT_EQ(F("SEL")->AsString(), "0");
  EXPECT_EQ(view->CellText(view->FocusedRowIndex(), 0), "Inativo");

  // Escape after a refusal gives the edit up too.
  user::Type(grid, "Nunca");
  user::Key(VK_RETURN);
  EXPECT_EQ(errors.size(), 2u);
  user::Key(VK_ESCAPE);
  EXPECT_FALSE(view->EditorMode());
  EXPECT_EQ(F("SEL")->AsString(), "0");
}

TEST_F(CxGridTest, BestFitSizesColumnsToTheirLongestText) {
  view->ApplyBestFit();
  EXPECT_EQ(nome->Width(), 6 * 8 + 8);    // "CARLOS"
  EXPECT_EQ(codigo->Width(), 6 * 8 + 8);  // "Código"
  EXPECT_EQ(ativo->Width(), 64);          // hidden: left alone
}

TEST_F(CxGridTest, BandedViewsMakeBandedColumns) {
  auto* banded = New<TcxGridDBBandedTableView>(f.get(), "cxGrid1DBBandedTableView1");
  banded->Bands().push_back({"Cliente", true, 0});
  grid->AddView(banded);
  banded->DataController().SetDataSource(ds);
  auto* c = banded->CreateColumn();
  c->DataBinding().FieldName = "NOME";
  EXPECT_NE(dynamic_cast<TcxGridDBBandedColumn*>(c), nullptr);
  EXPECT_EQ(c->Owner(), f.get());
  EXPECT_EQ(banded->RowCount(), 3);
  EXPECT_EQ(grid->ActiveView(), view);
  grid->SetActiveView(banded);
  EXPECT_EQ(grid->GridColumnCount(), 1);
  delete banded;
  EXPECT_EQ(grid->ActiveView(), view);
}

}  // namespace
