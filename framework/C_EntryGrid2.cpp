#include "framework/C_EntryGrid2.h"

#include <memory>
#include <vector>

#include "framework/C_Bases.h"
#include "framework/C_FiltroGlobal.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

namespace {

}  // namespace

TF_EntryGrid2::TF_EntryGrid2(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName("F_EntryGrid2");
  SetKeyPreview(true);

  ToolBar1 = ui::New<ui::TPanel>(this, "ToolBar1", this);
  ToolBar1->SetCaption("");
  B_Novo = framework::Botao(this, ToolBar1, "B_Novo", "&Novo", "Cria um novo registro");
  B_Altera = framework::Botao(this, ToolBar1, "B_Altera", "&Altera", "Altera o registro corrente");
  B_Altera->OnClick = ui::Bind(this, &TF_EntryGrid2::B_AlteraClick);
  B_Exclui = framework::Botao(this, ToolBar1, "B_Exclui", "&Exclui", "Exclui o registro corrente");
  B_Exclui->OnClick = ui::Bind(this, &TF_EntryGrid2::B_ExcluiClick);
  B_Filtro = framework::Botao(this, ToolBar1, "B_Filtro", "&Filtro", "Filtra os dados");
  B_Filtro->OnClick = ui::Bind(this, &TF_EntryGrid2::B_FiltroClick);
  B_Print = framework::Botao(this, ToolBar1, "B_Print", "&Imprime", "Imprime relatório de conferência");
  B_Print->OnClick = ui::Bind(this, &TF_EntryGrid2::B_PrintClick);
  B_Print->SetEnabled(false);
  B_Localiza = framework::Botao(this, ToolBar1, "B_Localiza", "&Localiza", "Localiza um registro");
  B_Pesquisa_Principal = framework::Botao(this, ToolBar1, "B_Pesquisa_Principal", "&Pesquisa", "Localiza um registro");
  B_Sair = framework::Botao(this, ToolBar1, "B_Sair", "&Sair", "Fechar a tela");
  B_Sair->OnClick = ui::Bind(this, &TF_EntryGrid2::B_SairClick);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Novo1 = framework::Item(this, PopupMenu1, "Novo1", "&Novo", "Ins", ui::Bind(this, &TF_EntryGrid2::Novo1Click));
  Altera1 = framework::Item(this, PopupMenu1, "Altera1", "&Altera", "Alt+Enter", ui::Bind(this, &TF_EntryGrid2::Altera1Click));
  Exclui1 = framework::Item(this, PopupMenu1, "Exclui1", "&Exclui", "Ctrl+Del", ui::Bind(this, &TF_EntryGrid2::Exclui1Click));
  Filtro1 = framework::Item(this, PopupMenu1, "Filtro1", "&Filtro", "Ctrl+F", ui::Bind(this, &TF_EntryGrid2::Filtro1Click));
  Imprime1 = framework::Item(this, PopupMenu1, "Imprime1", "&Imprime", "Ctrl+P", ui::Bind(this, &TF_EntryGrid2::Imprime1Click));
  Sair1 = framework::Item(this, PopupMenu1, "Sair1", "&Sair", "Alt+F4", ui::Bind(this, &TF_EntryGrid2::Sair1Click));
  Permisses1 = framework::Item(this, PopupMenu1, "Permisses1", "Permissões");
  SetPopupMenu(PopupMenu1);

  OnCreate = ui::Bind(this, &TF_EntryGrid2::FormCreate);
  OnShow = ui::Bind(this, &TF_EntryGrid2::FormShow);
  OnDestroy = ui::Bind(this, &TF_EntryGrid2::FormDestroy);
  OnKeyPress = ui::Bind(this, &TF_EntryGrid2::FormKeyPress);
}

void TF_EntryGrid2::SetMaintableFiltro(db::TQuery* Query) { MainTableFiltro = Query; }

// ---- Lifecycle ----------------------------------------------------------------------

void TF_EntryGrid2::FormCreate(rtl::TObject* /*Sender*/) {}

void TF_EntryGrid2::FormShow(rtl::TObject* /*Sender*/) {
  if (MainTableFiltro == nullptr) MainTableFiltro = MainTable;
  if (MainTableFiltro != nullptr) SQL_INICIAL_Filtro = MainTableFiltro->SQL().Text();
  ui::Application->ProcessMessages();
  LeDireitosTela(NO_Insert, NO_Update, NO_Delete);
  B_Novo->SetEnabled(!NO_Insert);
  B_Altera->SetCaption(NO_Update ? "&Visualiza" : "&Altera");
  B_Exclui->SetEnabled(!NO_Delete);
  Novo1->SetEnabled(B_Novo->Enabled());
  Altera1->SetEnabled(B_Altera->Enabled());
  Exclui1->SetEnabled(B_Exclui->Enabled());
  if (MainTable != nullptr) MainTable->Open();
}

void TF_EntryGrid2::FormDestroy(rtl::TObject* /*Sender*/) {
  if (MainTable != nullptr) MainTable->Close();
}

void TF_EntryGrid2::FormKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) {
  if (Key == U'\r') ProximoControle(*this, Key);
}

// ---- Filter -----------------------------------------------------------------------------

void TF_EntryGrid2::B_FiltroClick(rtl::TObject* /*Sender*/) { Filtra(ULTIMA_CONDICAO_EXTRA, false); }

void TF_EntryGrid2::AplicaFiltro(const std::string& Condicao) { Filtra(Condicao, true); }

void TF_EntryGrid2::Filtra(const std::string& condicao, bool oculto) {
  db::TQuery* alvo = MainTableFiltro != nullptr ? MainTableFiltro : MainTable;
  if (alvo == nullptr) return;
  std::string comando;
  TParametrosFiltro valores;
  std::string memo, ordem;
  {
    std::unique_ptr<TF_FiltroGlobal> dialogo(ui::Create<TF_FiltroGlobal>(ui::Application));
    F_FiltroGlobal = dialogo.get();
    struct Limpa {
      ~Limpa() { F_FiltroGlobal = nullptr; }
    } limpa;
    dialogo->SQL_MAINTABLE = SQL_INICIAL_Filtro;
    dialogo->MemoWhere->SetText(ULTIMO_CRITERIO_Filtro);
    dialogo->CONDICAO_EXTRA = condicao;
    dialogo->ListFieldOrderSelect->Items().SetCommaText(ULTIMO_ORDER_BY_Filtro);
    comando = dialogo->Filtro(alvo, oculto);
    valores = dialogo->ParametersValues;
    memo = dialogo->MemoWhere->Text();
    ordem = dialogo->ListFieldOrderSelect->Items().CommaText();
  }
  // The same statement with the same values (cancel, or nothing changed).
  if (!ComandoAlterado(*alvo, comando, valores)) return;
  ULTIMO_CRITERIO_Filtro = memo;
  ULTIMO_ORDER_BY_Filtro = ordem;
  if (oculto) ULTIMA_CONDICAO_EXTRA = condicao;
  ui::THourGlass ampulheta;
  alvo->Close();
  alvo->SQL().Clear();
  alvo->SQL().Add(comando);
  for (const auto& p : valores) {
    db::TParam* param = alvo->Params().FindParam(p[1].AsString());
    if (param == nullptr) continue;
    param->SetDataType(static_cast<db::TFieldType>(p[2].AsInteger()));
    param->SetValue(p[0]);
  }
  alvo->Open();
}

// ---- Title-click sort -------------------------------------------------------------------

void TF_EntryGrid2::OnCliqueTitulo(rtl::TObject* /*Sender*/, ui::TColumn* Column) {
  if (Column == nullptr || Column->Field() == nullptr) return;
  auto* query = dynamic_cast<db::TQuery*>(Column->Field()->DataSet());
  if (query == nullptr) return;
  const std::string campo = NomeCampoSQL(Column->FieldName());
  {
    ui::THourGlass ampulheta;
    const std::string texto = query->SQL().Text();
    const std::string asc = " ASC /* ORDER ASC */";
    const std::string direcao =
        rtl::Pos("ORDER BY " + campo + asc, texto) > 0 ? std::string(" DESC /* ORDER DESC */") : asc;
    const int marca = rtl::Pos(MarcadorOrderBy, texto);
    const std::string corte =
        marca > 0 ? rtl::Copy(texto, 1, marca - 1) : "SELECT * FROM (" + texto + ") X";
    query->Close();
    query->SQL().SetText(corte);
    query->SQL().Add(std::string(MarcadorOrderBy));
    query->SQL().Add("ORDER BY " + campo + direcao);
    query->Open();
  }
  if (auto* lista = dynamic_cast<TF_EntryGrid2*>(query->Owner()); lista != nullptr && lista->MainTableFiltro == query)
    lista->ULTIMO_ORDER_BY_Filtro = campo;
}

// ---- Single-row refresh -------------------------------------------------------------------

void TF_EntryGrid2::AtualizaValueFields(const std::string& pChaveUnica) {
  db::TQuery q;
  q.SetDatabaseName("Data_Base");
  q.SQL().Add("SELECT * FROM ( " + SQL_INICIAL_Filtro + " )");
  q.SQL().Add(" WHERE " + pChaveUnica + " = :pChaveUnica");
  for (int i = 0; i < q.Params().Count(); ++i) {
    db::TParam* p = q.Params()[i];
    if (rtl::SameText(p->Name(), "pChaveUnica")) {
      p->AssignFieldValue(MainTable->FieldByName(pChaveUnica), MainTable->FieldByName(pChaveUnica)->Value());
    } else if (i < MainTable->Params().Count()) {
      const db::TParam* origem = MainTable->Params()[i];
      p->SetDataType(origem->DataType());
      p->SetValue(origem->Value());
    }
  }
  q.Open();
  if (q.IsEmpty()) return;
  std::vector<rtl::Variant> valores;
  valores.reserve(static_cast<size_t>(MainTable->FieldCount()));
  for (int i = 0; i < MainTable->FieldCount(); ++i)
    valores.push_back(i < q.FieldCount() ? q.Fields(i)->Value() : MainTable->Fields(i)->Value());
  MainTable->RefreshRecord(valores);
}

// ---- Toolbar -------------------------------------------------------------------------------

void TF_EntryGrid2::B_SairClick(rtl::TObject* /*Sender*/) { Close(); }
void TF_EntryGrid2::B_AlteraClick(rtl::TObject* /*Sender*/) {}
void TF_EntryGrid2::B_ExcluiClick(rtl::TObject* /*Sender*/) {}
void TF_EntryGrid2::Novo1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Novo); }
void TF_EntryGrid2::Altera1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Altera); }
void TF_EntryGrid2::Exclui1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Exclui); }
void TF_EntryGrid2::Filtro1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Filtro); }
void TF_EntryGrid2::Imprime1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Print); }
void TF_EntryGrid2::Sair1Click(rtl::TObject* /*Sender*/) { ClicaBotao(B_Sair); }

// ---- Listing ------------------------------------------------------------------------------

void TF_EntryGrid2::B_PrintClick(rtl::TObject* /*Sender*/) {
  const std::string titulo = "Listagem " + Caption();
  if (Grid != nullptr) {
    ImprimeListagem(F_Listagem, ui::Application, Grid, titulo);
  } else if (cxGridTV != nullptr) {
    ImprimeListagem(F_Listagem5, ui::Application, cxGridTV, titulo);
  } else if (cxGridBandTV != nullptr) {
    ImprimeListagem(F_Listagem5, ui::Application, cxGridBandTV, titulo);
  }
}
