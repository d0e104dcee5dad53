#include "framework/C_PesquisaGlobal5Report.h"

#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"

TF_PesquisaGlobal5Report* F_PesquisaGlobal5Report = nullptr;

namespace {

constexpr int kColunas = 11;  // the tick, nine values, the active flag

}  // namespace

TF_PesquisaGlobal5Report::TF_PesquisaGlobal5Report(rtl::TComponent* AOwner)
    : TF_PesquisaMarcadores(AOwner, "F_PesquisaGlobal5Report") {
  Query = framework::Consulta(this, "Query");
  UPD_Query = ui::New<db::TUpdateSQL>(this, "UPD_Query");
  Query->SetCachedUpdates(true);
  Query->SetUpdateObject(UPD_Query);
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(Query);

  CriaPainel({"Iniciado", "Finalizado", "Contendo", "=", "<", "<=", ">", ">=", "<>"});
  B_Localiza = framework::Botao(this, Panel1, "B_Localiza", "&Localizar", "Localiza um registro");
  B_Localiza->SetEnabled(false);

  pnlAtivo = ui::New<ui::TPanel>(this, "pnlAtivo", this);
  chkAtivos = ui::New<ui::TCheckBox>(this, "chkAtivos", pnlAtivo);
  chkAtivos->SetCaption("Ativos");
  chkAtivos->SetChecked(true);
  chkInativos = ui::New<ui::TCheckBox>(this, "chkInativos", pnlAtivo);
  chkInativos->SetCaption("Inativos");

  pnlMultiplasSelecao = ui::New<ui::TPanel>(this, "pnlMultiplasSelecao", this);
  b_SelecionarTodos = framework::Botao(this, pnlMultiplasSelecao, "b_SelecionarTodos", "", "Selecionar Todos");
  b_DesmarcarTodos = framework::Botao(this, pnlMultiplasSelecao, "b_DesmarcarTodos", "", "Desmarcar Todos");
  b_InverterSelecao = framework::Botao(this, pnlMultiplasSelecao, "b_InverterSelecao", "", "Inverter Seleção");

  cxGrid1 = ui::New<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1DBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1->DataController().SetDataSource(DataSource1);
  cxGrid1->AddView(cxGrid1DBTableView1);
  ui::TcxGridDBColumn** colunas[kColunas] = {&grdColunSelecionado,
                                             &cxGrid1DBTableView1Column2,
                                             &cxGrid1DBTableView1Column3,
                                             &cxGrid1DBTableView1Column4,
                                             &cxGrid1DBTableView1Column5,
                                             &cxGrid1DBTableView1Column6,
                                             &cxGrid1DBTableView1Column7,
                                             &cxGrid1DBTableView1Column8,
                                             &cxGrid1DBTableView1Column9,
                                             &cxGrid1DBTableView1Column10,
                                             &grdAtivo};
  for (int i = 0; i < kColunas; ++i) {
    std::string nome = i == 0              ? "grdColunSelecionado"
                       : i == kColunas - 1 ? "grdAtivo"
                                           : "cxGrid1DBTableView1Column" + rtl::IntToStr(i + 1);
    *colunas[i] = ui::New<ui::TcxGridDBColumn>(this, nome);
    cxGrid1DBTableView1->AddColumn(*colunas[i]);
    if (i > 0) (*colunas[i])->Options.Editing = false;
  }
  grdColunSelecionado->SetCheckBox(rtl::Variant("1"), rtl::Variant("0"));
  grdAtivo->SetVisible(false);

  CriaBotoesEMenus("&Localizar");
  Word_Search->SetPopupMenu(PopupMenu2);

  OnCreate = ui::Bind(this, &TF_PesquisaGlobal5Report::FormCreate);
  OnShow = ui::Bind(this, &TF_PesquisaGlobal5Report::FormShow);
  OnCloseQuery = ui::Bind(this, &TF_PesquisaGlobal5Report::FormCloseQuery);
  B_Localiza->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::B_LocalizaClick);
  chkAtivos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkAtivosClick);
  chkInativos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::chkInativosClick);
  cxGrid1DBTableView1->OnDblClick = ui::Bind(this, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick);
  cxGrid1DBTableView1->OnCustomDrawCell = ui::Bind(this, &TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell);
  b_SelecionarTodos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_SelecionarTodosClick);
  b_DesmarcarTodos->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_DesmarcarTodosClick);
  b_InverterSelecao->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::b_InverterSelecaoClick);
  Word_Search->OnChange = ui::Bind(this, &TF_PesquisaGlobal5Report::Word_SearchChange);
  Localizar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::Localizar1Click);
  Pesquisar1->OnClick = ui::Bind(this, &TF_PesquisaGlobal5Report::Pesquisar1Click);
}

TF_PesquisaGlobal5Report::~TF_PesquisaGlobal5Report() {
  if (F_PesquisaGlobal5Report == this) F_PesquisaGlobal5Report = nullptr;
}

ui::TcxGridDBColumn* TF_PesquisaGlobal5Report::Coluna(int indice) const {
  return dynamic_cast<ui::TcxGridDBColumn*>(cxGrid1DBTableView1->Columns(indice));
}

void TF_PesquisaGlobal5Report::LimpaParametros() { parametrosPesquisa = TParametrosPesquisa{}; }

void TF_PesquisaGlobal5Report::FormCreate(rtl::TObject* /*Sender*/) { LimpaParametros(); }

void TF_PesquisaGlobal5Report::MontaSQL() {
  Query->Close();
  EnvolveSQL("SELECT T.*  FROM (", parametrosPesquisa.Sql, ") T ");
  Query->Open();
}

std::unique_ptr<rtl::TStringList> TF_PesquisaGlobal5Report::Open() {
  std::unique_ptr<rtl::TStringList> resultado;
  try {
    TParametrosPesquisa& p = parametrosPesquisa;
    const bool multipla = p.utilizaMultiplasSelecao;
    pnlMultiplasSelecao->SetVisible(multipla);
    grdColunSelecionado->SetVisible(multipla);
    if (p.nomeCampoAtivo.empty() && rtl::AnsiUpperCase(p.Sql).find("ATIVO") != std::string::npos) {
      p.nomeCampoAtivo = "ATIVO";
    }
    pnlAtivo->SetVisible(!p.nomeCampoAtivo.empty());
    if (!p.nomeCampoAtivo.empty()) grdAtivo->DataBinding().FieldName = p.nomeCampoAtivo;

    MontaSQL();
    B_Localiza->Show();
    Panel1->Show();
    Pesquisar1->SetEnabled(true);
    Query->GetFieldNames(ComboBox1->Items());

    // Field i goes to grid column i (the tick first) or, without ticks, i + 1.
    const std::string ativo = rtl::UpperCase(p.nomeCampoAtivo);
    for (int i = 0; i < kColunas - 1; ++i) Coluna(i)->DataBinding().FieldName.clear();
    std::string nomeAtivo, nomeSel;
    for (int i = 0; i < Query->FieldCount(); ++i) {
      const std::string nome = Query->Fields(i)->FieldName();
      const int coluna = multipla ? i : i + 1;
      if (coluna < kColunas - 1) Coluna(coluna)->DataBinding().FieldName = nome;
      if (!ativo.empty() && rtl::UpperCase(nome) == ativo) nomeAtivo = nome;
      if (multipla && rtl::UpperCase(nome) == "SEL") nomeSel = nome;
    }
    if (!nomeAtivo.empty()) ComboBox1->Items().Delete(ComboBox1->Items().IndexOf(nomeAtivo));
    const int n = ComboBox1->Items().Count() + (multipla ? 0 : 1);
    for (int i = 0; i < kColunas - 1; ++i) {
      if (i > 0) Coluna(i)->SetVisible(i < n);
    }
    if (multipla) grdColunSelecionado->SetCaption("");
    cxGrid1DBTableView1->OptionsView.ColumnAutoWidth = ComboBox1->Items().Count() <= 3;
    if (!nomeSel.empty()) ComboBox1->Items().Delete(ComboBox1->Items().IndexOf(nomeSel));

    ComboBox1->SetItemIndex(static_cast<int>(p.DefaultField.AsInteger()) - 1);
    ComboBox2->SetItemIndex(static_cast<int>(p.DefaultOperator.AsInteger()) - 1);
    SetTag(1);
    if (ShowModal() == ui::mrOk) {
      resultado = std::make_unique<rtl::TStringList>();
      const int campo = static_cast<int>(p.ResultField.AsInteger());
      if (multipla) {
        Query->First();
        if (Query->RecordCount() == 1) {
          resultado->Add(Query->Fields(campo)->AsString());
        } else {
          db::TField* sel = Query->FieldByName(nomeSel.empty() ? "SEL" : nomeSel);
          for (; !Query->Eof(); Query->Next()) {
            if (!sel->IsNull() && sel->AsFloat() == 1) resultado->Add(Query->Fields(campo)->AsString());
          }
        }
      } else if (!Query->IsEmpty()) {
        resultado->Add(Query->Fields(campo - 1)->AsString());
      }
      LimpaParametros();
    }
    Query->Close();
  } catch (...) {
    LimpaParametros();
    Query->Close();
  }
  return resultado;
}

void TF_PesquisaGlobal5Report::FormShow(rtl::TObject* /*Sender*/) {
  if (Tag() == 1) {
    Word_Search->SetFocus();
    Word_Search->SelectAll();
  } else {
    cxGrid1->SetFocus();
  }
  // The searches of the show run as the check boxes' clicks do: their errors
  // go to the error route and a result of several rows leaves the form open
  // on its first row (the show is not abandoned).
  ui::Application->Guard(this, [this] { chkInativos->SetChecked(false); });
  ui::Application->Guard(this, [this] { chkAtivos->SetChecked(true); });
  ui::Application->Guard(this, [this] { B_LocalizaClick(this); });
}

void TF_PesquisaGlobal5Report::FormCloseQuery(rtl::TObject* /*Sender*/, bool& /*CanClose*/) {
  if (ModalResult() != ui::mrOk) LimpaParametros();
}

void TF_PesquisaGlobal5Report::B_LocalizaClick(rtl::TObject* /*Sender*/) {
  if (pnlAtivo->Visible() && !chkAtivos->Checked() && !chkInativos->Checked()) {
    ui::MessageDlg("Informe uma das situações, \"Ativo\" ou \"Inativo\" !", ui::TMsgDlgType::mtInformation, ui::mbOK);
    return;
  }
  VerificaPesquisa();
  {
    ui::THourGlass ampulheta;
    MontaSQL();
    PreparaPesquisa();
    if (pnlAtivo->Visible()) {
      const std::string& ativo = parametrosPesquisa.nomeCampoAtivo;
      if (chkAtivos->Checked() && !chkInativos->Checked()) {
        Query->SQL().Add(" AND " + ativo + " = 1 ");
      } else if (chkInativos->Checked() && !chkAtivos->Checked()) {
        Query->SQL().Add(" AND " + ativo + " = 0 ");
      } else {
        Query->SQL().Add("");
      }
    }
    Query->Close();
    Query->Open();
  }
  ConfirmaResultadoUnico();
}

void TF_PesquisaGlobal5Report::chkAtivosClick(rtl::TObject* Sender) { B_LocalizaClick(Sender); }
void TF_PesquisaGlobal5Report::chkInativosClick(rtl::TObject* Sender) { B_LocalizaClick(Sender); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1DblClick(rtl::TObject* /*Sender*/) {
  if (!Query->Active() || Query->IsEmpty()) return;
  if (parametrosPesquisa.utilizaMultiplasSelecao) {
    Query->Edit();
    Query->FieldByName(grdColunSelecionado->DataBinding().FieldName)->SetAsFloat(1);
    Query->Post();
  }
  B_OK->Click();
}

void TF_PesquisaGlobal5Report::Marca(TMarcacao como) {
  if (!Query->Active() || Query->IsEmpty()) return;
  const db::TBookmark atual = Query->GetBookmark();
  const std::string sel = grdColunSelecionado->DataBinding().FieldName;
  for (int linha = 0; linha < cxGrid1DBTableView1->RowCount(); ++linha) {
    if (!Query->Active()) Query->Open();
    Query->SetRecNo(cxGrid1DBTableView1->RowRecordIndex(linha) + 1);
    db::TField* campo = Query->FieldByName(sel);
    double valor = 1;
    if (como == TMarcacao::Nenhum) valor = 0;
    if (como == TMarcacao::Inverte) valor = (!campo->IsNull() && campo->AsFloat() != 0) ? 0 : 1;
    Query->Edit();
    campo->SetAsFloat(valor);
    Query->Post();
  }
  Query->GotoBookmark(atual);
}

void TF_PesquisaGlobal5Report::b_SelecionarTodosClick(rtl::TObject* /*Sender*/) { Marca(TMarcacao::Todos); }
void TF_PesquisaGlobal5Report::b_DesmarcarTodosClick(rtl::TObject* /*Sender*/) { Marca(TMarcacao::Nenhum); }
void TF_PesquisaGlobal5Report::b_InverterSelecaoClick(rtl::TObject* /*Sender*/) { Marca(TMarcacao::Inverte); }

void TF_PesquisaGlobal5Report::cxGrid1DBTableView1CustomDrawCell(ui::TcxCustomGridTableView* /*Sender*/,
                                                                 ui::TCanvas& ACanvas,
                                                                 ui::TcxGridCellViewInfo& AViewInfo, bool& ADone) {
  if (AViewInfo.Selected) {
    ACanvas.Brush.Color = ui::RGB(10, 36, 106);
    ACanvas.Font.Color = ui::clWhite;
  } else if (pnlAtivo->Visible() && rtl::VarToStr(AViewInfo.Values(grdAtivo->Index())) != "1") {
    ACanvas.Font.Color = ui::clRed;
  } else {
    ACanvas.Font.Color = ui::clBlack;
  }
  ADone = false;
}

void TF_PesquisaGlobal5Report::Word_SearchChange(rtl::TObject* /*Sender*/) {
  B_Localiza->SetEnabled(!Word_Search->Text().empty());
}

void TF_PesquisaGlobal5Report::Localizar1Click(rtl::TObject* /*Sender*/) {
  B_Localiza->Click();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}
void TF_PesquisaGlobal5Report::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Localiza->Click(); }
