#include "framework/C_EntryGrid5.h"

#include "framework/C_Bases.h"
#include "framework/C_FiltroGlobal2.h"
#include "framework/U_Construcao.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"

namespace {

struct Texto {
  const char* pt;
  const char* es;
  const char* en;
};

// The shared helpers, with the texts of the three languages.
ui::TSpeedButton* Botao(TF_EntryGrid5* f, const char* name, Texto caption, Texto hint) {
  auto* b = framework::Botao(f, f->ToolBar1, name, caption.pt, hint.pt);
  f->siLang_F_EntryGrid5->AddProp(std::string(name) + ".Caption", {caption.pt, caption.es, caption.en});
  f->siLang_F_EntryGrid5->AddProp(std::string(name) + ".Hint", {hint.pt, hint.es, hint.en});
  return b;
}

ui::TMenuItem* Item(TF_EntryGrid5* f, const char* name, Texto caption, const char* shortcut,
                    void (TF_EntryGrid5::*click)(rtl::TObject*)) {
  auto* i = framework::Item(f, f->PopupMenu1, name, caption.pt, shortcut, ui::Bind(f, click));
  f->siLang_F_EntryGrid5->AddProp(std::string(name) + ".Caption", {caption.pt, caption.es, caption.en});
  return i;
}

const Texto kNovo{"&Novo", "&Nuevo", "&New"};
const Texto kAltera{"&Altera", "&Modifica", "&Edit"};
const Texto kExclui{"&Exclui", "&Borra", "&Delete"};
const Texto kFiltro{"&Filtro", "&Filtro", "&Filter"};
const Texto kImprime{"&Imprime", "&Imprime", "&Print"};
const Texto kSair{"&Sair", "&Salir", "E&xit"};

}  // namespace

TF_EntryGrid5::TF_EntryGrid5(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_EntryGrid5");

  siLang_F_EntryGrid5 = ui::New<ui::TsiLang>(this, "siLang_F_EntryGrid5");
  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  ToolBar1->SetCaption("");
  B_Novo = Botao(this, "B_Novo", kNovo, {"Cria um novo registro", "Crea un nuevo registro", "Creates a new record"});
  B_Altera = Botao(this, "B_Altera", kAltera,
                   {"Altera o registro corrente", "Modifica el registro actual", "Edits the current record"});
  B_Altera->OnClick = ui::Bind(this, &TF_EntryGrid5::B_AlteraClick);
  B_Exclui = Botao(this, "B_Exclui", kExclui,
                   {"Exclui o registro corrente", "Borra el registro actual", "Deletes the current record"});
  B_Exclui->OnClick = ui::Bind(this, &TF_EntryGrid5::B_ExcluiClick);
  B_Filtro = Botao(this, "B_Filtro", kFiltro, {"Filtra os dados", "Filtra los datos", "Filters the data"});
  B_Filtro->OnClick = ui::Bind(this, &TF_EntryGrid5::B_FiltroClick);
  B_Print = Botao(this, "B_Print", kImprime,
                  {"Imprime relatório de conferência", "Imprime informe de conferencia", "Prints a checking report"});
  B_Print->OnClick = ui::Bind(this, &TF_EntryGrid5::B_PrintClick);
  B_Localiza = Botao(this, "B_Localiza", {"&Localiza", "&Localiza", "&Locate"},
                     {"Localiza um registro", "Localiza un registro", "Locates a record"});
  B_Localiza->OnClick = ui::Bind(this, &TF_EntryGrid5::B_LocalizaClick);
  B_Pesquisa_Principal = Botao(this, "B_Pesquisa_Principal", {"&Pesquisa", "&Busca", "&Search"},
                               {"Localiza um registro", "Localiza un registro", "Locates a record"});
  B_Pesquisa_Principal->SetVisible(false);
  B_Sair = Botao(this, "B_Sair", kSair, {"Fechar a janela", "Cerrar la ventana", "Close the window"});
  B_Sair->OnClick = ui::Bind(this, &TF_EntryGrid5::B_SairClick);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Novo1 = Item(this, "Novo1", kNovo, "Ins", &TF_EntryGrid5::Novo1Click);
  Altera1 = Item(this, "Altera1", kAltera, "Alt+Enter", &TF_EntryGrid5::Altera1Click);
  Exclui1 = Item(this, "Exclui1", kExclui, "Ctrl+Del", &TF_EntryGrid5::Exclui1Click);
  Filtro1 = Item(this, "Filtro1", kFiltro, "Ctrl+F", &TF_EntryGrid5::Filtro1Click);
  Imprime1 = Item(this, "Imprime1", kImprime, "Ctrl+P", &TF_EntryGrid5::Imprime1Click);
  Sair1 = Item(this, "Sair1", kSair, "Alt+F4", &TF_EntryGrid5::Sair1Click);
  SetPopupMenu(PopupMenu1);

  MainTable = framework::Consulta(this, "MainTable");
  UPD_MainTable = ui::New<db::TUpdateSQL>(this, "UPD_MainTable");
  MainTable->SetCachedUpdates(true);
  MainTable->SetUpdateObject(UPD_MainTable);
  MainTable->AfterOpen = ui::Bind(this, &TF_EntryGrid5::MainTableAfterOpen);
  MainTable->AfterPost = ui::Bind(this, &TF_EntryGrid5::MainTableAfterPost);
  MainTable->AfterDelete = ui::Bind(this, &TF_EntryGrid5::MainTableAfterDelete);
  DS_MainTable = ui::New<db::TDataSource>(this, "DS_MainTable");
  DS_MainTable->SetDataSet(MainTable);

  Q_Criterio_Filtro2 = framework::Consulta(this, "Q_Criterio_Filtro2");
  for (const char* linha : SQL_Criterio) Q_Criterio_Filtro2->SQL().Add(linha);
  Upd_Criterio = ui::New<db::TUpdateSQL>(this, "Upd_Criterio");
  Upd_Criterio->ModifySQL().Add("/* inserido para permitir alterar */");
  Upd_Criterio->InsertSQL().Add("/* inserido para permitir inserir */");
  Upd_Criterio->DeleteSQL().Add("/* inserido para permitir excluir */");
  Q_Criterio_Filtro2->SetCachedUpdates(true);
  Q_Criterio_Filtro2->SetUpdateObject(Upd_Criterio);

  siLang_F_EntryGrid5->AddString("IDS_0", {"Listagem ", "Listado ", "Listing "});
  if (DataModule_Library != nullptr) siLang_F_EntryGrid5->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  OnCreate = ui::Bind(this, &TF_EntryGrid5::FormCreate);
  OnShow = ui::Bind(this, &TF_EntryGrid5::FormShow);
  OnClose = ui::Bind(this, &TF_EntryGrid5::FormClose);
  OnDestroy = ui::Bind(this, &TF_EntryGrid5::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_EntryGrid5::FormKeyPress);
}

// ---- Lifecycle ----------------------------------------------------------------------

void TF_EntryGrid5::FormCreate(rtl::TObject* /*Sender*/) {}

void TF_EntryGrid5::FormShow(rtl::TObject* /*Sender*/) {
  Q_Criterio_Filtro2->Close();
  Q_Criterio_Filtro2->Open();
  ui::Application->ProcessMessages();
  LeDireitosTela(NO_Insert, NO_Update, NO_Delete);
  MainTable->Open();
  Ativa_Desativa_Botoes();
}

void TF_EntryGrid5::FormClose(rtl::TObject* /*Sender*/, ui::TCloseAction& /*Action*/) { Q_Criterio_Filtro2->Close(); }

void TF_EntryGrid5::FormDestroy(rtl::TObject* /*Sender*/) { MainTable->Close(); }

void TF_EntryGrid5::FormKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) {
  if (Key != U'\r') return;
  if (auto* grade = dynamic_cast<ui::TDBGrid*>(ActiveControl())) {
    ProximaColunaGrid(*grade);
    return;
  }
  ProximoControle(*this, Key);
}

void TF_EntryGrid5::Ativa_Desativa_Botoes() {
  auto habilita = [](ui::TSpeedButton* b, bool v) {
    if (b->Visible()) b->SetEnabled(v);
  };
  habilita(B_Novo, !NO_Insert);
  const bool linha = MainTable->Active() && !MainTable->IsEmpty();
  habilita(B_Altera, linha);
  habilita(B_Print, linha);
  habilita(B_Exclui, linha && !NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  Imprime1->SetEnabled(B_Print->Enabled());
}

void TF_EntryGrid5::MainTableAfterOpen(db::TDataSet* /*DataSet*/) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterPost(db::TDataSet* /*DataSet*/) { Ativa_Desativa_Botoes(); }
void TF_EntryGrid5::MainTableAfterDelete(db::TDataSet* /*DataSet*/) { Ativa_Desativa_Botoes(); }

// ---- Criteria ------------------------------------------------------------------------------

void TF_EntryGrid5::CopiaCriterios(db::TQuery*& Destino, db::TQuery* Origem) {
  Destino->Close();
  Destino->Open();
  Origem->First();
  while (!Origem->Eof()) {
    Destino->Append();
    for (int i = 0; i < Destino->FieldCount() && i < Origem->FieldCount(); ++i)
      Destino->Fields(i)->SetValue(Origem->Fields(i)->Value());
    Destino->Post();
    Origem->Next();
  }
}

// ---- Title-click sorts -----------------------------------------------------------------------

void TF_EntryGrid5::CliqueTitulo(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  if (Column == nullptr || Column->Grid() == nullptr) return;
  auto* query = dynamic_cast<db::TQuery*>(Column->Grid()->DataSet());
  if (query == nullptr) return;
  OrdenaPorMarcador(*query, Column->FieldName(), "", TMarcaWhere::QuandoFaltaWhere);
}

void TF_EntryGrid5::CliqueTituloCxGrid(ui::TcxCustomGridTableView* pGrid, ui::TcxCustomGridColumn* /*Column*/) {
  if (pGrid == nullptr) return;
  auto* view = dynamic_cast<ui::TcxGridDBTableView*>(FindComponent(pGrid->Name()));
  if (view == nullptr || view->FocusedColumn() == nullptr) return;
  auto* query = dynamic_cast<db::TQuery*>(view->DataController().DataSet());
  if (query == nullptr) return;
  ui::TcxCustomGridColumn* coluna = view->FocusedColumn();
  const char* direcao = coluna->SortOrder() == ui::TcxDataSortOrder::soAscending ? " DESC" : " ASC";
  OrdenaPorMarcador(*query, coluna->DataBinding().FieldName, direcao, TMarcaWhere::QuandoFaltaWhere);
}

// ---- Toolbar -------------------------------------------------------------------------------

void TF_EntryGrid5::B_SairClick(rtl::TObject* /*Sender*/) { Close(); }
void TF_EntryGrid5::B_AlteraClick(rtl::TObject* /*Sender*/) {}
void TF_EntryGrid5::B_ExcluiClick(rtl::TObject* /*Sender*/) {}
void TF_EntryGrid5::B_LocalizaClick(rtl::TObject* /*Sender*/) { SetActiveControl(nullptr); }
void TF_EntryGrid5::Novo1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Novo); }
void TF_EntryGrid5::Altera1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Altera); }
void TF_EntryGrid5::Exclui1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Exclui); }
void TF_EntryGrid5::Filtro1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Filtro); }
void TF_EntryGrid5::Imprime1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Print); }
void TF_EntryGrid5::Sair1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Sair); }

// ---- Filter and listing -----------------------------------------------------------------------

void TF_EntryGrid5::B_FiltroClick(rtl::TObject* /*Sender*/) {
  F_FiltroGlobal2 = ui::Create<TF_FiltroGlobal2>(this);
  struct Libera {
    TF_EntryGrid5* lista;
    ~Libera() {
      lista->F_FiltroGlobal2->Release();
      lista->F_FiltroGlobal2 = nullptr;
    }
  } libera{this};
  CopiaCriterios(F_FiltroGlobal2->Q_Criterio, Q_Criterio_Filtro2);
  F_FiltroGlobal2->Filtro(MainTable);
  if (F_FiltroGlobal2->OK) CopiaCriterios(Q_Criterio_Filtro2, F_FiltroGlobal2->Q_Criterio);
}
void TF_EntryGrid5::B_PrintClick(rtl::TObject* /*Sender*/) {
  const std::string titulo = siLang_F_EntryGrid5->GetTextOrDefault("IDS_0") + Caption();
  if (Grid != nullptr) {
    ImprimeListagem(F_Listagem5, ui::Application, Grid, titulo);
  } else if (cxGridTV != nullptr) {
    ImprimeListagem(F_Listagem5, ui::Application, cxGridTV, titulo);
  } else if (cxGridBandTV != nullptr) {
    ImprimeListagem(F_Listagem5, ui::Application, cxGridBandTV, titulo);
  }
}
