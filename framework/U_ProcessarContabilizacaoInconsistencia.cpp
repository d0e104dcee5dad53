#include "framework/U_ProcessarContabilizacaoInconsistencia.h"

#include "framework/C_Pipeline.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/print/quickrep.h"
#include "platform/ui/cxgrid.h"
#include "platform/rtl/datetime.h"

TF_ProcessarContabilizacaoInconsistencia* F_ProcessarContabilizacaoInconsistencia = nullptr;

namespace {

template <class T>
T* NovoItem(rtl::TComponent* owner, const char* name, prn::TQRBand* band, int left, int top, int width) {
  T* p = prn::NewItem<T>(owner, name, band, left, top, width);
  p->AutoSize = false;
  return p;
}

prn::TQRLabel* NovoRotulo(rtl::TComponent* owner, const char* name, prn::TQRBand* band, const char* texto, int left,
                          int top, int width) {
  auto* l = NovoItem<prn::TQRLabel>(owner, name, band, left, top, width);
  l->Caption = texto;
  return l;
}

}  // namespace

TF_ProcessarContabilizacaoInconsistencia::TF_ProcessarContabilizacaoInconsistencia(rtl::TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
  SetName("F_ProcessarContabilizacaoInconsistencia");
  SetCaption("Inconsistências Contábeis");
  SetClientWidth(885);
  SetClientHeight(560);

  ToolButton1 = ui::New<ui::TToolButton>(this, "ToolButton1", ToolBar1);
  ToolButton1->SetStyle(ui::TToolButtonStyle::tbsDivider);
  B_Imprime = ui::New<ui::TToolButton>(this, "B_Imprime", ToolBar1);
  B_Imprime->SetCaption("&Imprime");
  B_Imprime->SetHint("Imprimir o relatório");
  B_Imprime->SetShowHint(true);
  B_Imprime->OnClick = ui::Bind(this, &TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick);

  Q_Inconsistencia = framework::Consulta(this, "Q_Inconsistencia");
  for (const char* linha : {"select i.*,", "       substr(i.descricao_erro, 1, 250) descricao",
                            "  from quelm_fis.inconsistencia_contabilizacao i", "order by i.data,",
                            "         i.especie", " "})
    Q_Inconsistencia->SQL().Add(linha);
  DS_Inconsistencia = new db::TDataSource(this);
  DS_Inconsistencia->SetName("DS_Inconsistencia");
  DS_Inconsistencia->SetDataSet(Q_Inconsistencia);

  cxGrid1 = ui::New<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1DBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1DBTableView1->DataController().SetDataSource(DS_Inconsistencia);
  cxGrid1DBTableView1->OptionsView.Footer = true;
  cxGrid1->AddView(cxGrid1DBTableView1);
  struct Coluna {
    const char* caption;
    const char* campo;
    int largura;
  };
  for (const Coluna& c : {Coluna{"Empresa", "CODIGO_EMPRESA", 76}, Coluna{"Data", "DATA", 74},
                          Coluna{"Chave", "CHAVE", 69}, Coluna{"Espécie", "ESPECIE", 126},
                          Coluna{"Documento", "DOCUMENTO", 146}, Coluna{"Descrição", "DESCRICAO", 0}}) {
    ui::TcxCustomGridColumn* coluna = cxGrid1DBTableView1->CreateColumn();
    coluna->SetName(std::string("cxGrid1DBTableView1") + c.campo);
    coluna->SetCaption(c.caption);
    coluna->DataBinding().FieldName = c.campo;
    if (c.largura > 0) coluna->SetWidth(c.largura);
    coluna->HeaderAlignmentHorz = ui::TAlignment::taCenter;
  }

  CriaRelatorio();
  Q_Inconsistencia->Open();
}

TF_ProcessarContabilizacaoInconsistencia::~TF_ProcessarContabilizacaoInconsistencia() {
  if (F_ProcessarContabilizacaoInconsistencia == this) F_ProcessarContabilizacaoInconsistencia = nullptr;
}

void TF_ProcessarContabilizacaoInconsistencia::CriaRelatorio() {
  Relatorio = new prn::TQuickRep(this);
  Relatorio->SetName("Relatorio");
  Relatorio->ReportTitle = "Relação Inconsistências Contabilização";
  Relatorio->Page.Orientation = prn::poPortrait;
  Relatorio->Page.LeftMargin = 6.35;
  Relatorio->Page.RightMargin = 6.35;
  Relatorio->Page.TopMargin = 6.35;
  Relatorio->Page.BottomMargin = 19.05;
  Q_Relatorio = new TDBPipeline(this);
  Q_Relatorio->SetName("Q_Relatorio");
  Q_Relatorio->DataSource = DS_Inconsistencia;
  Relatorio->DataSet = Q_Relatorio;
  Relatorio->BeforePrint = [this](prn::TQuickRep* Sender, bool&) { RelatorioBeforePrint(Sender); };

  auto* cabecalho = prn::NewBand(*Relatorio, "ppHeaderBand1", prn::rbPageHeader, 88, this);
  const int largura = Relatorio->BandWidthPx();
  auto* titulo = NovoRotulo(this, "ppLabel1", cabecalho, "Relação Inconsistências Contabilização", 0, 0, largura);
  titulo->Alignment = prn::taCenter;
  titulo->Height = 24;
  titulo->Font.Size = 14;
  titulo->Font.Bold = true;
  NovoRotulo(this, "ppLabel2", cabecalho, "Empresa:", 0, 32, 64);
  pplbEmpresa = NovoRotulo(this, "pplbEmpresa", cabecalho, "", 72, 32, 400);
  NovoRotulo(this, "ppLabel3", cabecalho, "Período:", 0, 48, 64);
  pplbPeriodo = NovoRotulo(this, "pplbPeriodo", cabecalho, "", 72, 48, 400);

  auto* detalhe = prn::NewBand(*Relatorio, "ppDetailBand1", prn::rbDetail, 16, this);

  struct Coluna {
    const char* rotulo;
    const char* nome;
    const char* campo;
    int left, width;
    prn::TAlignment alinhamento;
    bool memo = false;  // the whole text, over as many lines as it takes
  };
  const Coluna colunas[] = {
      {"Empresa", "ppDBText1", "CODIGO_EMPRESA", 0, 56, prn::taRightJustify},
      {"Data", "ppDBText2", "DATA", 64, 80, prn::taLeftJustify},
      {"Chave", "ppDBText3", "CHAVE", 152, 64, prn::taRightJustify},
      {"Espécie", "ppDBText4", "ESPECIE", 224, 112, prn::taLeftJustify},
      {"Documento", "ppDBText5", "DOCUMENTO", 344, 80, prn::taRightJustify},
      {"Descrição", "ppDBMemo1", "DESCRICAO_ERRO", 432, largura - 432, prn::taLeftJustify, true},
  };
  int n = 4;
  for (const Coluna& c : colunas) {
    const std::string nomeRotulo = "ppLabel" + std::to_string(n++);
    auto* r = NovoRotulo(this, nomeRotulo.c_str(), cabecalho, c.rotulo, c.left, 68, c.width);
    r->Font.Bold = true;
    r->Alignment = c.alinhamento;
    auto* v = NovoItem<prn::TQRDBText>(this, c.nome, detalhe, c.left, 0, c.width);
    v->DataField = c.campo;
    v->Alignment = c.alinhamento;
    v->Height = 16;
    v->WordWrap = c.memo;
  }

  auto* rodape = prn::NewBand(*Relatorio, "ppFooterBand1", prn::rbPageFooter, 24, this);
  NovoRotulo(this, "ppLabel10", rodape, "Quelm - Sistemas Corporativos - RB", 0, 4, 320);
  NovoRotulo(this, "ppLabel11", rodape, "Emissão:", largura - 232, 4, 64);
  auto* emissao = NovoItem<prn::TQRSysData>(this, "ppSystemVariable1", rodape, largura - 168, 4, 88);
  emissao->Data = prn::qrsDate;
  NovoRotulo(this, "ppLabel12", rodape, "Pag.:", largura - 72, 4, 40);
  auto* pagina = NovoItem<prn::TQRSysData>(this, "ppSystemVariable2", rodape, largura - 32, 4, 32);
  pagina->Data = prn::qrsPageNumber;
  pagina->Alignment = prn::taRightJustify;
}

void TF_ProcessarContabilizacaoInconsistencia::FormCreate(rtl::TObject* Sender) {
  TF_Single_Form5::FormCreate(Sender);
  sEmpresaContabil = NomeEmpresa(rtl::VarToFloatDef(EmpresaAtual(), 0));
  sPeriodoContabil = rtl::DateToStr(DataHoraServidor()) + " a " + rtl::DateToStr(DataHoraServidor());
}

void TF_ProcessarContabilizacaoInconsistencia::FormShow(rtl::TObject* Sender) { TF_Single_Form5::FormShow(Sender); }

void TF_ProcessarContabilizacaoInconsistencia::B_ImprimeClick(rtl::TObject*) { Relatorio->Preview(); }

void TF_ProcessarContabilizacaoInconsistencia::RelatorioBeforePrint(rtl::TObject*) {
  pplbEmpresa->Caption = sEmpresaContabil;
  pplbPeriodo->Caption = sPeriodoContabil;
}
