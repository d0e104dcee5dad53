/*
 * Builds the lessee form in code and works out the due date of the contract. The constructor binds
 * each control to a field of the data source it is given, so what is typed goes straight into that
 * source's current row. DBEdit1Exit is the one rule: it turns the validity in months into
 * DATA_VENCIMENTO.
 */
#include "registry/property/U_PropriedadeRuralDetalheArrendatario.h"

#include "framework/U_Rotinas.h"
#include "platform/db/db.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

TF_PropriedadeRuralDetalheArrendatario* F_PropriedadeRuralDetalheArrendatario = nullptr;

TF_PropriedadeRuralDetalheArrendatario::TF_PropriedadeRuralDetalheArrendatario(rtl::TComponent* AOwner,
                                                                               db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralDetalheArrendatario");
  SetCaption("Detalhes do Arrendatário");
  DBEdit1 = EditCampo(this, fonte, "DBEdit1", "VALIDADE_CONTRATO", "Validade do Contrato", 40);
  // The unit label starts at 330, just past the edit, which ends at 160 + 160 = 320.
  auto* meses = ui::New<ui::TLabel>(this, "Label6", this);
  meses->SetCaption("mês (s)");
  meses->SetBounds(330, 44, 50, 13);
  auto* venc = ui::New<ui::TLabel>(this, "Label2", this);
  venc->SetCaption("Vencimento");
  venc->SetBounds(8, 68, 150, 13);
  // Built by hand because EditCampo makes only plain edits; top 64 keeps the 24-pixel row step.
  DBDateEdit1 = ui::New<ui::TDBDateEdit>(this, "DBDateEdit1", this);
  DBDateEdit1->SetDataSource(fonte);
  DBDateEdit1->SetDataField("DATA_VENCIMENTO");
  DBDateEdit1->SetBounds(160, 64, 100, 21);
  DBEdit2 = EditCampo(this, fonte, "DBEdit2", "NUMERO_REGISTRO", "Número do Registro", 88);
  DBEdit3 = EditCampo(this, fonte, "DBEdit3", "NOME_PROPRIETARIO_ARRENDATARIO", "Nome", 112);
  DBEdit3->SetCharCase(ui::TEditCharCase::ecUpperCase);
  DBEdit4 = EditCampo(this, fonte, "DBEdit4", "VALOR_CUSTO_CONTRATO", "Valor do Contrato", 136);
  DBEdit1->OnExit = ui::Bind(this, &TF_PropriedadeRuralDetalheArrendatario::DBEdit1Exit);
  SetActiveControl(DBEdit1);
}

void TF_PropriedadeRuralDetalheArrendatario::DBEdit1Exit(rtl::TObject*) {
  db::TDataSet* ds = DBEdit1->DataSource() != nullptr ? DBEdit1->DataSource()->DataSet() : nullptr;
  if (ds == nullptr || !ds->Active() || (ds->State() != db::dsEdit && ds->State() != db::dsInsert)) return;
  db::TField* validade = ds->FieldByName("VALIDADE_CONTRATO");
  // An empty validity leaves the due date as it stands, while 0 gives today's server date.
  if (validade->IsNull()) return;
  const int meses = static_cast<int>(validade->AsInteger());
  // Each exit recomputes the date and replaces one typed by hand. IncMonth keeps to the month's
  // end: 31 January plus 1 gives the last day of February.
  ds->FieldByName("DATA_VENCIMENTO")->SetAsDateTime(rtl::IncMonth(rtl::DateOf(DataHoraServidor()), meses));
}
