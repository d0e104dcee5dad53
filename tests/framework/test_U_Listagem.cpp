// Listing reports built from a list form's grids on a host table: columns
// placed side by side, portrait or landscape, alignment by variant, empty
// datasets and the logo.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/U_Listagem.h"
#include "framework/U_Listagem5.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dbgrids.h"
#include "tests/framework/formulario_banco_fixture.h"
#include "tests/framework/imagens.h"

namespace {

using db::TFieldType;
using namespace ui;

// A list form over the companies: a TDBGrid and a grid with a table view
// and a banded view, all on one query.
class TF_ListaEmpresas : public TForm {
 public:
  explicit TF_ListaEmpresas(rtl::TComponent* AOwner) : TForm(AOwner) {
    SetName("F_ListaEmpresas");
    SetCaption("Empresas");
    Query = new db::TQuery(this);
    Query->SetName("Query");
    Query->SetDatabaseName("Data_Base");
    Query->SQL().Add("SELECT CODIGO_EMPRESA, RAZAO_SOCIAL, UF, RAMO_ATIVIDADE, CGC, SYSDATE CONSULTA");
    Query->SQL().Add("  FROM QUELM_FIS.EMPRESA ORDER BY CODIGO_EMPRESA");
    DataSource1 = new db::TDataSource(this);
    DataSource1->SetName("DataSource1");
    DataSource1->SetDataSet(Query);
    Grid = New<TDBGrid>(this, "Grid", this);
    Grid->SetDataSource(DataSource1);
    cxGrid1 = New<TcxGrid>(this, "cxGrid1", this);
    cxGridTV = New<TcxGridDBTableView>(this, "cxGridTV");
    cxGridTV->DataController().SetDataSource(DataSource1);
    cxGrid1->AddView(cxGridTV);
    cxGridBandTV = New<TcxGridDBBandedTableView>(this, "cxGridBandTV");
    cxGridBandTV->DataController().SetDataSource(DataSource1);
    cxGrid1->AddView(cxGridBandTV);
  }
  RTL_CLASSNAME(TF_ListaEmpresas)

  struct Coluna {
    const char* campo;
    const char* titulo;
    int largura;
    bool visivel = true;
  };
  void Colunas(const std::vector<Coluna>& colunas) {
    for (const Coluna& c : colunas) {
      TColumn* g = Grid->Columns().Add();
      g->SetFieldName(c.campo);
      g->Title().SetCaption(c.titulo);
      g->SetWidth(c.largura);
      g->SetVisible(c.visivel);
      for (TcxCustomGridTableView* v : {static_cast<TcxCustomGridTableView*>(cxGridTV),
                                        static_cast<TcxCustomGridTableView*>(cxGridBandTV)}) {
        TcxCustomGridColumn* x = v->CreateColumn();
        x->DataBinding().FieldName = c.campo;
        x->SetCaption(c.titulo);
        x->SetWidth(c.largura);
        x->SetVisible(c.visivel);
      }
    }
  }

  db::TQuery* Query;
  db::TDataSource* DataSource1;
  TDBGrid* Grid;
  TcxGrid* cxGrid1;
  TcxGridDBTableView* cxGridTV;
  TcxGridDBBandedTableView* cxGridBandTV;
};

// A report column as laid out: heading, field, position, width, alignment
// of the heading and of the value.
struct Coluna {
  std::string titulo;
  std::string campo;
  int left;
  int width;
  prn::TAlignment alinhamentoTitulo;
  prn::TAlignment alinhamento;
  bool operator==(const Coluna&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Coluna& c) {
  return os << "{" << c.titulo << " " << c.campo << " @" << c.left << " w" << c.width << " a" << c.alinhamentoTitulo
            << "/" << c.alinhamento << "}";
}

std::vector<Coluna> Colunas(const prn::TQRBand* cabecalho, const prn::TQRBand* detalhe) {
  std::vector<Coluna> out;
  const auto& h = cabecalho->Printables();
  const auto& d = detalhe->Printables();
  EXPECT_EQ(h.size(), d.size());
  for (size_t i = 0; i < h.size() && i < d.size(); ++i) {
    auto* l = dynamic_cast<const prn::TQRLabel*>(h[i]);
    auto* t = dynamic_cast<const prn::TQRDBText*>(d[i]);
    EXPECT_TRUE(l != nullptr && t != nullptr);
    if (l == nullptr || t == nullptr) continue;
    EXPECT_EQ(l->Left, t->Left);
    EXPECT_EQ(l->Width, t->Width);
    EXPECT_TRUE(l->Font.Bold);
    EXPECT_FALSE(l->AutoSize);
    EXPECT_FALSE(t->AutoSize);
    out.push_back({l->Caption, t->DataField, t->Left, t->Width, l->Alignment, t->Alignment});
  }
  return out;
}

class ListagemTest : public FormularioBancoTest {
 protected:
  void SetUp() override {
    FormularioBancoTest::SetUp();
    Empresa(1, "Frigorífico Um", "SP", "Abate");
    Empresa(2, "Frigorífico Dois", "MT", "Desossa");
    form.reset(Create<TF_ListaEmpresas>(nullptr));
  }
  void TearDown() override {
    form.reset();
    FormularioBancoTest::TearDown();
  }
  void Empresa(int codigo, const std::string& razao, const char* uf, const char* ramo) {
    Exec("INSERT INTO QUELM_FIS.EMPRESA (CODIGO_EMPRESA, RAZAO_SOCIAL, UF, RAMO_ATIVIDADE) VALUES (:C, :R, :U, :A)",
         {{"C", TFieldType::ftFloat, codigo},
          {"R", TFieldType::ftString, razao},
          {"U", TFieldType::ftString, uf},
          {"A", TFieldType::ftString, ramo}});
  }
  std::unique_ptr<TF_ListaEmpresas> form;
};

const std::vector<TF_ListaEmpresas::Coluna> kTresColunas = {
    {"CODIGO_EMPRESA", "Código", 64}, {"RAZAO_SOCIAL", "Razão Social", 300}, {"UF", "UF", 40}};

TEST_F(ListagemTest, ThreeColumnGridFitsPortraitWithEveryColumnSideBySide) {
  form->Colunas(kTresColunas);
  form->Query->Open();
  std::unique_ptr<TF_Listagem> rep(new TF_Listagem(Application));
  rep->CriaRelatorio(form->Grid);
  EXPECT_EQ(rep->Page.Orientation, prn::poPortrait);
  EXPECT_EQ(Colunas(rep->ColumnHeaderBand1, rep->DetailBand1),
            (std::vector<Coluna>{{"Código", "CODIGO_EMPRESA", 1, 64, prn::taLeftJustify, prn::taRightJustify},
                                 {"Razão Social", "RAZAO_SOCIAL", 75, 300, prn::taLeftJustify, prn::taLeftJustify},
                                 {"UF", "UF", 385, 40, prn::taLeftJustify, prn::taLeftJustify}}));
  EXPECT_EQ(rep->QRLabel5->Left, 384);  // the footer stays

  rep->QRLabel1->Caption = "Listagem Empresas";
  std::string texto;
  prn::PrintSettings().Dialogs.ListingPreview = [&](prn::TQuickRep& r, const prn::TPreviewFiles&) { texto = r.ToText(); };
  const prn::TPreviewFiles arquivos = rep->Preview();
  prn::PrintSettings().Dialogs.ListingPreview = nullptr;
  EXPECT_EQ(arquivos.Pages, 1);
  EXPECT_TRUE(rtl::FileExists(arquivos.Pdf));
  for (const char* esperado : {"Listagem Empresas", "Código   Razão Social", "Frigorífico Dois", "QUELM - Sistemas Corporativos",
                               "Emissão:", "Página: 1"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
  EXPECT_EQ(texto.find("Título do Relatório"), std::string::npos);
  rtl::DeleteFile(arquivos.Pdf);
  rtl::DeleteFile(arquivos.Text);
}

TEST_F(ListagemTest, OverWideGridTurnsLandscapeAndLeavesOutWhatStillDoesNotFit) {
  form->Colunas({{"RAZAO_SOCIAL", "Razão Social", 300},
                 {"RAMO_ATIVIDADE", "Ramo", 300},
                 {"CGC", "CNPJ", 300},  // passes the portrait band
                 {"CONSULTA", "Consulta", 500},  // passes even the landscape one
                 {"UF", "UF", 60}});
  form->Query->Open();
  std::unique_ptr<TF_Listagem> rep(new TF_Listagem(Application));
  rep->CriaRelatorio(form->Grid);
  EXPECT_EQ(rep->Page.Orientation, prn::poLandscape);
  std::vector<std::string> campos;
  for (const Coluna& c : Colunas(rep->ColumnHeaderBand1, rep->DetailBand1)) campos.push_back(c.campo + "@" + std::to_string(c.left));
  EXPECT_EQ(campos, (std::vector<std::string>{"RAZAO_SOCIAL@1", "RAMO_ATIVIDADE@311", "CGC@621", "UF@931"}));
  EXPECT_EQ(rep->QRLabel5->Left, 384 + 328);
  EXPECT_EQ(rep->QRSysData1->Left, 456 + 328);
  EXPECT_EQ(rep->QRLabel6->Left, 624 + 328);
  EXPECT_EQ(rep->QRSysData2->Left, 688 + 328);
  EXPECT_EQ(rep->QRLabel4->Left, 0);
  rep->Prepare();
  ASSERT_EQ(rep->PageCount(), 1);
  EXPECT_GT(rep->PageWidthPx(), rep->PageHeightPx());
}

TEST_F(ListagemTest, EachVariantTakesItsColumnsAndAlignsThemItsWay) {
  form->Colunas({{"CODIGO_EMPRESA", "Código", 64}, {"RAZAO_SOCIAL", "Razão Social", 200}, {"UF", "UF", 40, false},
                 {"CONSULTA", "Consulta", 120}});
  TColumn* codigo = form->Grid->Columns()[0];
  codigo->Title().Alignment = TAlignment::taCenter;
  codigo->SetAlignment(TAlignment::taRightJustify);
  form->Query->Open();
  const auto E = prn::taLeftJustify, D = prn::taRightJustify;
  struct Caso {
    const char* variante;
    std::function<std::vector<Coluna>()> monta;
    std::vector<std::pair<std::string, prn::TAlignment>> colunas;  // field, value alignment
    bool tituloComoValor;  // the heading aligned as the value
  };
  auto listagem = [&] {
    std::unique_ptr<TF_Listagem> rep(new TF_Listagem(Application));
    rep->CriaRelatorio(form->Grid);
    // The heading follows the title's alignment, the value the column's.
    const auto colunas = Colunas(rep->ColumnHeaderBand1, rep->DetailBand1);
    EXPECT_EQ(colunas.at(0).alinhamentoTitulo, prn::taCenter);
    return colunas;
  };
  auto listagem5 = [&](auto* grade) {
    return [&, grade] {
      std::unique_ptr<TF_Listagem5> rep(new TF_Listagem5(Application));
      rep->CriaRelatorio(grade);
      return Colunas(rep->ColumnHeaderBand1, rep->DetailBand1);
    };
  };
  const Caso casos[] = {
      {"TF_Listagem TDBGrid", listagem, {{"CODIGO_EMPRESA", D}, {"RAZAO_SOCIAL", E}, {"CONSULTA", E}}, false},
      {"TF_Listagem5 TDBGrid", listagem5(form->Grid),
       {{"CODIGO_EMPRESA", D}, {"RAZAO_SOCIAL", E}, {"UF", E}, {"CONSULTA", E}}, true},
      {"TF_Listagem5 table view", listagem5(form->cxGridTV),
       {{"CODIGO_EMPRESA", D}, {"RAZAO_SOCIAL", D}, {"UF", D}, {"CONSULTA", D}}, true},
      {"TF_Listagem5 banded view", listagem5(form->cxGridBandTV),
       {{"CODIGO_EMPRESA", D}, {"RAZAO_SOCIAL", D}, {"CONSULTA", D}}, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.variante);
    std::vector<std::pair<std::string, prn::TAlignment>> obtidas;
    for (const Coluna& col : c.monta()) {
      obtidas.emplace_back(col.campo, col.alinhamento);
      if (c.tituloComoValor) {
        EXPECT_EQ(col.alinhamentoTitulo, col.alinhamento) << col.campo;
      }
    }
    EXPECT_EQ(obtidas, c.colunas);
  }
}

TEST_F(ListagemTest, EmptyDatasetPrintsNothingInTheOldListingAndTheFrameInTheNew) {
  Exec("DELETE FROM QUELM_FIS.EMPRESA");
  form->Colunas(kTresColunas);
  form->Query->Open();
  std::unique_ptr<TF_Listagem> velha(new TF_Listagem(Application));
  velha->CriaRelatorio(form->Grid);
  velha->Prepare();
  EXPECT_EQ(velha->PageCount(), 0);

  std::unique_ptr<TF_Listagem5> nova(new TF_Listagem5(Application));
  nova->CriaRelatorio(form->Grid);
  nova->Prepare();
  ASSERT_EQ(nova->PageCount(), 1);
  const std::string texto = nova->ToText();
  for (const char* esperado : {"Código", "Razão Social", " QUELM - Sistemas Corporativos", "Página: 1"})
    EXPECT_NE(texto.find(esperado), std::string::npos) << esperado << "\n" << texto;
}

TEST_F(ListagemTest, GridWithoutADatasetGivesAReportWithoutColumns) {
  form->Colunas(kTresColunas);
  form->Grid->SetDataSource(nullptr);
  std::unique_ptr<TF_Listagem> velha(new TF_Listagem(Application));
  velha->CriaRelatorio(form->Grid);
  EXPECT_TRUE(velha->ColumnHeaderBand1->Printables().empty());
  velha->Prepare();
  EXPECT_EQ(velha->PageCount(), 0);
  std::unique_ptr<TF_Listagem5> nova(new TF_Listagem5(Application));
  nova->CriaRelatorio(form->Grid);
  EXPECT_TRUE(nova->ColumnHeaderBand1->Printables().empty());
  nova->Prepare();
  EXPECT_EQ(nova->PageCount(), 1);  // the frame
}

TEST_F(ListagemTest, LogoIsFetchedOnceForAReportOfManyPages) {
  for (int i = 3; i <= 150; ++i) Empresa(i, "Empresa " + std::to_string(i), "GO", "Abate");
  Exec("UPDATE QUELM_FIS.EMPRESA SET LOGOTIPO = :L WHERE CODIGO_EMPRESA = 1",
       {{"L", TFieldType::ftBlob, imagens::Bmp24(40, 20)}});
  Exec("BEGIN QUELM.PKG_QUELM.SET_EMPRESA(1); END;");
  form->Colunas(kTresColunas);
  form->Query->Open();
  for (int variante = 0; variante < 2; ++variante) {
    SCOPED_TRACE(variante);
    std::unique_ptr<prn::TQuickRep> rep;
    prn::TQRImage* imagem = nullptr;
    if (variante == 0) {
      auto* r = new TF_Listagem(Application);
      r->CriaRelatorio(form->Grid);
      imagem = r->QRImage1;
      rep.reset(r);
    } else {
      auto* r = new TF_Listagem5(Application);
      r->CriaRelatorio(form->cxGridTV);
      imagem = r->QRImage1;
      rep.reset(r);
    }
    trace_.clear();
    rep->Prepare();
    EXPECT_GT(rep->PageCount(), 2);
    int buscas = 0;
    for (const std::string& s : Sent())
      if (s.find("LOGOTIPO") != std::string::npos) ++buscas;
    EXPECT_EQ(buscas, 1);
    EXPECT_EQ(imagem->Picture.Width(), 40);
    EXPECT_EQ(imagem->Picture.Height(), 20);
  }
}

TEST_F(ListagemTest, NewerFrameKeepsItsOwnPictureWhenTheCompanyHasNoLogo) {
  form->Colunas(kTresColunas);
  form->Query->Open();
  std::unique_ptr<TF_Listagem5> nova(new TF_Listagem5(Application));
  const int largura = nova->QRImage1->Picture.Width();
  ASSERT_GT(largura, 0);
  nova->CriaRelatorio(form->Grid);
  nova->Prepare();
  EXPECT_EQ(nova->QRImage1->Picture.Width(), largura);
  std::unique_ptr<TF_Listagem> velha(new TF_Listagem(Application));
  velha->CriaRelatorio(form->Grid);
  velha->Prepare();
  EXPECT_TRUE(velha->QRImage1->Picture.Empty());
}

}  // namespace
