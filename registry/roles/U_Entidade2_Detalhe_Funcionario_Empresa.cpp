/*
 * Lists the companies where the open entity has employee records, and opens the employee form from
 * a line or for a new record. A callback registered at start-up loads the list for the entity and
 * reports whether it had anything to show. The constructor sets up the grouped query and replaces
 * the base grid's button handlers. Each list line is an aggregate, not a table row, so editing and
 * deleting work from the codes on the line, and the list is queried again after an insert or a
 * delete.
 */
#include "registry/roles/U_Entidade2_Detalhe_Funcionario_Empresa.h"

#include <memory>

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Funcionario.h"
#include "registry/roles/U_Entidade2_Papel.h"

TF_Entidade2_Detalhe_Funcionario_Empresa* F_Entidade2_Detalhe_Funcionario_Empresa = nullptr;

namespace {

// With the payroll in use, the list is shown when the entity has records;
// the employee form is opened directly otherwise.
[[maybe_unused]] const bool registrado = [] {
  RegistraEmpresasFuncionario([](TF_Entidade2_Detalhe& detalhe) {
    // Owns the list on both return paths; the form's destructor then resets the global pointer.
    std::unique_ptr<TF_Entidade2_Detalhe_Funcionario_Empresa> lista(
        ui::Create<TF_Entidade2_Detalhe_Funcionario_Empresa>(ui::Application));
    F_Entidade2_Detalhe_Funcionario_Empresa = lista.get();
    // The parameter takes effect only when the query runs again, hence the close, set and open.
    // The entity comes from the detail form passed in.
    lista->MainTable->Close();
    lista->MainTable->ParamByName("id_entidade")->SetAsFloat(detalhe.qryEntidade->FieldByName("ID_ENTIDADE")->AsFloat());
    lista->MainTable->Open();
    if (lista->MainTable->IsEmpty()) return false;
    lista->ShowModal();
    return true;
  });
  return true;
}();

}  // namespace

TF_Entidade2_Detalhe_Funcionario_Empresa::TF_Entidade2_Detalhe_Funcionario_Empresa(rtl::TComponent* AOwner)
    : TF_EntryGrid5(AOwner) {
  SetName("F_Entidade2_Detalhe_Funcionario_Empresa");
  SetBounds(0, 0, 560, 360);
  // Gives one line per company and employee name, counting only records of type 'PR'. The two MAX
  // values are taken independently: records 10 with CODIGO_RE 500 and 12 with CODIGO_RE 300 give a
  // line with 12 and 500. The inline view lets outer conditions use these aggregates as plain
  // columns.
  MainTable->SetSQL({"SELECT * FROM (SELECT /* PRG # 8650*/ F.CODIGO_EMPRESA, E.RAZAO_SOCIAL, F.NOME,",
                     "       MAX(F.CODIGO_FUNCIONARIO) CODIGO_FUNCIONARIO, MAX(F.CODIGO_RE) CODIGO_RE",
                     "  FROM QUELM_RH.FUNCIONARIO F, QUELM_FIS.EMPRESA E",
                     " WHERE F.ID_ENTIDADE = :id_entidade AND F.TIPO = 'PR' AND E.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
                     " GROUP BY F.CODIGO_EMPRESA, E.RAZAO_SOCIAL, F.NOME) TMP", "/* Clausula WHERE */",
                     "/* Clausula ORDER BY */", "ORDER BY CODIGO_EMPRESA"});
  UPD_MainTable->SetSQL(db::ukDelete,
                        {"delete from quelm_rh.funcionario where CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"});
  cxGrid1 = framework::Grade(this, this, "cxGrid1", DS_MainTable,
                             {{"CODIGO_EMPRESA", "Código"}, {"RAZAO_SOCIAL", "Empresa"}});
  cxGrid1->SetBounds(0, 40, 560, 300);
  // Goes through the button, so a double click and the button share one path.
  cxGrid1->OnDblClick = [this](rtl::TObject*) { B_Altera->Click(); };
  Grid = cxGrid1;
  for (ui::TSpeedButton* b : {B_Localiza, B_Filtro, B_Print}) b->SetVisible(false);
  for (ui::TMenuItem* m : {Filtro1, Imprime1}) m->SetVisible(false);
  // Points the events at this class's handlers. All but B_NovoClick run the base version first.
  OnShow = ui::Bind(this, &TF_Entidade2_Detalhe_Funcionario_Empresa::FormShow);
  B_Novo->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe_Funcionario_Empresa::B_NovoClick);
  B_Altera->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe_Funcionario_Empresa::B_AlteraClick);
  B_Exclui->OnClick = ui::Bind(this, &TF_Entidade2_Detalhe_Funcionario_Empresa::B_ExcluiClick);
  // Only sets the parameter; the query is opened later by whoever shows the list.
  if (F_Entidade2_Detalhe != nullptr)
    MainTable->ParamByName("id_entidade")->SetAsFloat(CampoEntidade("ID_ENTIDADE").AsFloat());
}

TF_Entidade2_Detalhe_Funcionario_Empresa::~TF_Entidade2_Detalhe_Funcionario_Empresa() {
  if (F_Entidade2_Detalhe_Funcionario_Empresa == this) F_Entidade2_Detalhe_Funcionario_Empresa = nullptr;
}

// The caption is set after the base handler, so it is the one that remains.
void TF_Entidade2_Detalhe_Funcionario_Empresa::FormShow(rtl::TObject* Sender) {
  TF_EntryGrid5::FormShow(Sender);
  SetCaption("Funcionário: " + rtl::VarToStr(CampoEntidade("CODIGO_ENTIDADE")) + " - " +
             rtl::VarToStr(CampoEntidade("NOME")));
}

void TF_Entidade2_Detalhe_Funcionario_Empresa::B_NovoClick(rtl::TObject*) {
  // Closed so that the reopening below runs the query again and picks up the new record. The
  // entity parameter keeps its value in between.
  MainTable->Close();
  std::unique_ptr<TF_Entidade2_Funcionario> f(ui::Create<TF_Entidade2_Funcionario>(this));
  F_Entidade2_Funcionario = f.get();
  // Opened on no record, so the first change starts a new one.
  f->AbreVazio(CampoEntidade("ID_ENTIDADE").AsFloat());
  f->ShowModal();
  // Skipped if the list was already reopened while the form was up.
  if (!MainTable->Active()) MainTable->Open();
}

void TF_Entidade2_Detalhe_Funcionario_Empresa::B_AlteraClick(rtl::TObject* Sender) {
  TF_EntryGrid5::B_AlteraClick(Sender);
  // An empty list has no codes to open the form with.
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  std::unique_ptr<TF_Entidade2_Funcionario> f(ui::Create<TF_Entidade2_Funcionario>(this));
  F_Entidade2_Funcionario = f.get();
  // CODIGO_RE is the highest one on the line, passed together with the company to select the
  // record.
  f->AbreQuery(CampoEntidade("ID_ENTIDADE").AsFloat(), MainTable->FieldByName("CODIGO_RE")->AsFloat(),
               MainTable->FieldByName("CODIGO_EMPRESA")->AsFloat());
  // In the VCL, Edit on an empty dataset starts an insert; the check keeps a lookup that finds
  // nothing from doing so.
  if (!f->qryFuncionario->IsEmpty()) f->qryFuncionario->Edit();
  f->ShowModal();
}

void TF_Entidade2_Detalhe_Funcionario_Empresa::B_ExcluiClick(rtl::TObject* Sender) {
  TF_EntryGrid5::B_ExcluiClick(Sender);
  if (!MainTable->Active() || MainTable->IsEmpty()) return;
  if (ui::Application->MessageBox("Deseja excluir registro?", "Confirmação", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  // The company's latest record only; in a savepoint of the detail form's
  // transaction. The line is not a row of the table (its registration
  // number is the company's highest, not that record's), so the record is
  // deleted by its key rather than through the line's cached delete, whose
  // row check would find the line "changed" and refuse.
  {
    TGravacaoEditor gravacao(*MainTable->Database());
    auto q = framework::ConsultaCurta(
        {"delete from quelm_rh.funcionario where CODIGO_FUNCIONARIO = :OLD_CODIGO_FUNCIONARIO"});
    q->ParamByName("OLD_CODIGO_FUNCIONARIO")->SetAsFloat(MainTable->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
    q->ExecSQL();
    // Reached only when the delete raised no exception. The block ends here, so the savepoint
    // object is gone before the list is read again.
    gravacao.Commit();
  }
  // Runs the grouping again. If the company had records 10 and 12, deleting 12 brings the line
  // back with 10; if 12 was the only one, the line disappears.
  MainTable->Close();
  MainTable->Open();
}
