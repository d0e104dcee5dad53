// The employee form: permitted companies, subordinates and cost objects.
// Their rows are written as they are added or removed, in savepoints of
// the detail form's transaction.
#include <memory>
#include <string>

#include "framework/C_Bases.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Funcionario.h"
#include "registry/roles/U_Entidade2_Funcionario_Empresa.h"
#include "registry/roles/U_Entidade2_Funcionario_Interno.h"
#include "registry/roles/U_Entidade2_Funcionario_Subordinado.h"

using namespace registry::funcionario_form;

namespace {

// Runs one short statement for the lists: the guard is opened on the database of `linha`, the
// lines become one query, the values are bound by name, and Commit follows ExecSQL. An exception
// from ExecSQL leaves before Commit is reached. `linha` serves solely to reach its database; its
// rows are not touched.
void Executa(db::TQuery* linha, const std::vector<std::string>& sql,
             std::initializer_list<std::pair<const char*, double>> valores) {
  TGravacaoEditor gravacao(*linha->Database());
  rtl::TStringList texto;
  for (const std::string& l : sql) texto.Add(l);
  auto q = framework::ConsultaCurta(texto);
  // The names must match the placeholders of the statement. Codes travel as doubles, which hold
  // whole numbers exactly up to 2^53.
  for (const auto& [nome, valor] : valores) q->ParamByName(nome)->SetAsFloat(valor);
  q->ExecSQL();
  gravacao.Commit();
}

}  // namespace

// Builds the three lists in the same pattern: query, data source, buttons, grid, then the handlers
// that tie them to the employee's row. The handlers read members when they run, so those members
// must be assigned before an event can fire.
void TF_Entidade2_Funcionario::CriaListas() {
  qryFuncEmpresa = framework::Consulta(
      this, "qryFuncEmpresa",
      {"SELECT /*PRG #4375*/ F.SEQUENCIAL_FUNCIONARIO_EMPRESA, F.CODIGO_EMPRESA, F.CODIGO_FUNCIONARIO,",
       "       E.RAZAO_SOCIAL, E.CGC FROM QUELM_RH.FUNCIONARIO_EMPRESA F, QUELM_FIS.EMPRESA E",
       " WHERE F.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO AND E.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
       " ORDER BY F.CODIGO_EMPRESA"});
  // With the employee's source as master, :CODIGO_FUNCIONARIO follows the current row of
  // qryFuncionario. That is why the Close and Open pairs below bind nothing.
  qryFuncEmpresa->SetDataSource(dsFuncionario);
  dsFuncEmpresa = framework::Fonte(this, "dsFuncEmpresa", qryFuncEmpresa);
  // Typing in the grid does not start an edit: rows come in through the add dialog and go out
  // through the delete button.
  dsFuncEmpresa->AutoEdit = false;
  sbAddEmpresa = framework::Botao(this, tsEmpresaPermitida, "sbAddEmpresa", "&Adiciona");
  sbAddEmpresa->SetBounds(8, 8, 80, 24);
  sbAddEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::sbAddEmpresaClick);
  sbExcEmpresa = framework::Botao(this, tsEmpresaPermitida, "sbExcEmpresa", "&Exclui");
  sbExcEmpresa->SetBounds(92, 8, 80, 24);
  sbExcEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::sbExcEmpresaClick);
  dbgFuncEmpresa = framework::Grade(this, tsEmpresaPermitida, "dbgFuncEmpresa", dsFuncEmpresa,
                                    {{"CODIGO_EMPRESA", "Empresa"}, {"RAZAO_SOCIAL", "Razão Social"}, {"CGC", "CNPJ"}});
  dbgFuncEmpresa->SetBounds(8, 40, 600, 260);
  // Runs when the list opens or moves to another row. For an employee with a dismissal date it
  // returns before touching the button, which keeps the state other code gave it; otherwise the
  // button needs a row to delete.
  dsFuncEmpresa->OnDataChange = [this](rtl::TObject*, db::TField*) {
    if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull())
      return;
    sbExcEmpresa->SetEnabled(qryFuncEmpresa->Active() && !qryFuncEmpresa->IsEmpty());
  };

  // NOME and USERNAME come from the subordinate's own employee row, hence the join on
  // CODIGO_SUBORDINADO. No call in this function binds :CODIGO_FUNCIONARIO, and the Close and Open
  // pairs below do not set it again either.
  qryFuncSubordinado = framework::Consulta(
      this, "qryFuncSubordinado",
      {"SELECT /*PRG #4375*/ FS.SEQUENCIAL_SUBORDINADO, FS.CODIGO_FUNCIONARIO, FS.CODIGO_SUBORDINADO, F.NOME,",
       "       F.USERNAME FROM QUELM_RH.FUNCIONARIO_SUBORDINADO FS, QUELM_RH.FUNCIONARIO F",
       " WHERE FS.CODIGO_SUBORDINADO = F.CODIGO_FUNCIONARIO AND FS.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
       " ORDER BY F.NOME"});
  dsFuncSubordinado = framework::Fonte(this, "dsFuncSubordinado", qryFuncSubordinado);
  dsFuncSubordinado->AutoEdit = false;
  sbAddSubordinado = framework::Botao(this, tsSubordinados, "sbAddSubordinado", "&Adiciona");
  sbAddSubordinado->SetBounds(8, 8, 80, 24);
  sbAddSubordinado->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::sbAddSubordinadoClick);
  sbExcSubordinado = framework::Botao(this, tsSubordinados, "sbExcSubordinado", "&Exclui");
  sbExcSubordinado->SetBounds(92, 8, 80, 24);
  sbExcSubordinado->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::sbExcSubordinadoClick);
  dbgSubordinado =
      framework::Grade(this, tsSubordinados, "dbgSubordinado", dsFuncSubordinado,
                       {{"CODIGO_SUBORDINADO", "Código"}, {"NOME", "Nome"}, {"USERNAME", "\"User name\""}});
  dbgSubordinado->SetBounds(8, 40, 600, 260);
  dsFuncSubordinado->OnDataChange = [this](rtl::TObject*, db::TField*) {
    if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull())
      return;
    // Stricter than the companies' button: besides a row to delete, the entity's ATIVA field must
    // be 1.
    sbExcSubordinado->SetEnabled(qryFuncSubordinado->Active() && !qryFuncSubordinado->IsEmpty() &&
                                 CampoEntidade("ATIVA").AsFloat() == 1);
  };

  // PERMITIDO is computed: no link gives 0 and one or more give 1, so a duplicated link still
  // shows as a single check. DESCRICAO is indented by four blanks per level, so level 2 puts 8
  // blanks before the text, and the result is cut at 120 characters.
  qryFuncObjCusto = framework::Consulta(
      this, "qryFuncObjCusto",
      {"SELECT /*PRG #4375*/ DECODE((SELECT COUNT(*) FROM QUELM_GER.OBJETO_CUSTO_FUNCIONARIO OCF",
       "         WHERE OCF.CODIGO_OBJETO_CUSTO = OC.CODIGO_OBJETO_CUSTO",
       "           AND OCF.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO), 0, 0, 1) PERMITIDO,",
       "       OC.CODIGO_OBJETO_CUSTO, OC.CLASSIFICACAO,",
       "       SUBSTR(RPAD(' ', 4 * QUELM_GER.PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL(OC.CLASSIFICACAO)) || OC.DESCRICAO, "
       "1, 120) DESCRICAO",
       "  FROM QUELM_GER.OBJETO_CUSTO OC WHERE OC.ATIVO = 1 ORDER BY OC.CLASSIFICACAO"});
  // The checks stay in the grid's cache: the links are written by the
  // blocks of IncluiObjetoCusto and ExcluiObjetoCusto.
  qryFuncObjCusto->SetCachedUpdates(true);
  // Reports the row as applied without running SQL. PERMITIDO has no table column behind it, so an
  // ordinary update of the row would have nothing to write to.
  qryFuncObjCusto->OnUpdateRecord = [](db::TDataSet*, db::TUpdateKind, db::TUpdateAction& a) { a = db::uaApplied; };
  dsFuncObjCusto = framework::Fonte(this, "dsFuncObjCusto", qryFuncObjCusto);
  cxGrid1 = framework::Grade(this, tsObjCusto, "cxGrid1", dsFuncObjCusto,
                             {{"PERMITIDO", ""},
                              {"CODIGO_OBJETO_CUSTO", "Código"},
                              {"CLASSIFICACAO", "Classificação"},
                              {"DESCRICAO", "Descrição"}});
  cxGrid1->SetBounds(8, 40, 600, 260);
  // The check column: a click on PERMITIDO flips the line's check, which
  // links or unlinks the cost object; refused while the grid is read-only.
  cxGrid1->OnCellClick = [this](rtl::TObject*, ui::TColumn* coluna) {
    // The column is tested by field name, not by position, so moving columns in the grid does not
    // change which one reacts.
    if (coluna == nullptr || coluna->FieldName() != "PERMITIDO" || cxGrid1->ReadOnly() || !cxGrid1->Enabled()) return;
    if (!qryFuncObjCusto->Active() || qryFuncObjCusto->IsEmpty()) return;
    // Read before the flip, because it is the value to return to when the link is not written.
    const double antes = qryFuncObjCusto->FieldByName("PERMITIDO")->AsFloat();
    // Changes the check in the cached row alone. It serves both the flip and its undoing, and does
    // not touch the link table.
    auto marca = [this](double valor) {
      qryFuncObjCusto->Edit();
      qryFuncObjCusto->FieldByName("PERMITIDO")->SetAsFloat(valor);
      qryFuncObjCusto->Post();
    };
    // The flip has to come first: PermitidoAlterado reads PERMITIDO from the row to choose between
    // linking and unlinking. A line at 0 becomes 1 and is therefore inserted.
    marca(antes == 1 ? 0 : 1);
    // Nothing written: the check goes back to what is stored.
    bool gravado = false;
    // A failed write also restores the check, and the exception goes on so that the user still
    // sees the error.
    try {
      gravado = PermitidoAlterado();
    } catch (...) {
      marca(antes);
      throw;
    }
    if (!gravado) marca(antes);
  };
  b_SelecionarTodos = framework::Botao(this, tsObjCusto, "b_SelecionarTodos", "", "Selecionar Todos");
  b_SelecionarTodos->SetBounds(8, 8, 30, 24);
  b_SelecionarTodos->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::b_SelecionarTodosClick);
  b_DesmarcarTodos = framework::Botao(this, tsObjCusto, "b_DesmarcarTodos", "", "Desmarcar Todos");
  b_DesmarcarTodos->SetBounds(42, 8, 30, 24);
  b_DesmarcarTodos->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::b_DesmarcarTodosClick);
  b_InverterSelecao = framework::Botao(this, tsObjCusto, "b_InverterSelecao", "", "Inverter Seleção");
  b_InverterSelecao->SetBounds(76, 8, 30, 24);
  b_InverterSelecao->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario::b_InverterSelecaoClick);
}

// Opens the dialog that adds a permitted company. The employee's row must exist and be saved by
// then, because the dialog receives its code.
void TF_Entidade2_Funcionario::sbAddEmpresaClick(rtl::TObject*) {
  if (!sbAddEmpresa->Enabled()) return;
  // With no row and no edit under way, a new row is started, so the company test below reads the
  // row being entered.
  if (qryFuncionario->IsEmpty() && !Editando()) qryFuncionario->Insert();
  if (qryFuncionario->FieldByName("CODIGO_EMPRESA")->IsNull()) {
    ui::Application->MessageBox("Preencha o campo código da empresa.", "Campo não preenchido!",
                                ui::MB_OK | ui::MB_ICONWARNING);
    // Brings the user to the first page, where the missing field is. Focus is set only if the
    // control can take it, since focusing one that cannot raises an error.
    PageControl1->SetActivePageIndex(0);
    if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
    // Abort raises a silent exception, so nothing after it runs and no second message appears.
    rtl::Abort();
  }
  // Pending changes are saved before the dialog opens; if the save is refused, the dialog does not
  // open.
  if (Editando() && !GravaDados()) return;
  // The unique_ptr owns the dialog and destroys it when the method returns; the global merely
  // points to it.
  std::unique_ptr<TF_Entidade2_Funcionario_Empresa> f(new TF_Entidade2_Funcionario_Empresa(this));
  F_Entidade2_Funcionario_Empresa = f.get();
  f->PreparaDetalhe(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), -1, true);
  f->Entidade = "Funcionario";
  f->ShowModal();
}

// Deletes by employee and company rather than by the row's sequential number, so duplicates of the
// same pair go together. Answering anything but Yes leaves everything as it was.
void TF_Entidade2_Funcionario::sbExcEmpresaClick(rtl::TObject*) {
  if (!sbExcEmpresa->Enabled() || !qryFuncEmpresa->Active() || qryFuncEmpresa->IsEmpty()) return;
  const std::string texto =
      "Deseja excluir esta linha (" + rtl::Trim(qryFuncEmpresa->FieldByName("RAZAO_SOCIAL")->AsString()) + ")?";
  if (ui::Application->MessageBox(texto, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  // Both keys are copied while the row is still current; the list is closed and reopened
  // afterwards.
  const double funcionario = qryFuncEmpresa->FieldByName("CODIGO_FUNCIONARIO")->AsFloat();
  const double empresa = qryFuncEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat();
  try {
    Executa(qryFuncionario,
            {"DELETE FROM /*PRG #4375*/ QUELM_RH.FUNCIONARIO_EMPRESA F",
             " WHERE F.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO AND F.CODIGO_EMPRESA = :CODIGO_EMPRESA"},
            {{"CODIGO_FUNCIONARIO", funcionario}, {"CODIGO_EMPRESA", empresa}});
  } catch (...) {
    // The list is read again after a failure too, so it shows what is stored, and the error is
    // then passed on.
    qryFuncEmpresa->Close();
    qryFuncEmpresa->Open();
    throw;
  }
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
}

// Rereads the list and puts the cursor on the row whose sequential number is CSeq. If that row is
// not found, the cursor goes to the last one.
void TF_Entidade2_Funcionario::AtualizaGridEmpresa(int CSeq) {
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
  if (!qryFuncEmpresa->Locate("SEQUENCIAL_FUNCIONARIO_EMPRESA", CSeq, {})) qryFuncEmpresa->Last();
}

void TF_Entidade2_Funcionario::sbAddSubordinadoClick(rtl::TObject*) {
  // PreparaLinha must succeed before the employee's code is read; when it returns false no dialog
  // opens.
  if (!sbAddSubordinado->Enabled() || !PreparaLinha()) return;
  std::unique_ptr<TF_Entidade2_Funcionario_Subordinado> f(new TF_Entidade2_Funcionario_Subordinado(this));
  F_Entidade2_Funcionario_Subordinado = f.get();
  f->PreparaDetalhe(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), true);
  f->ShowModal();
}

// Same course as sbExcEmpresaClick: confirm, delete by the pair of codes, then reread the list
// whether or not the delete succeeded.
void TF_Entidade2_Funcionario::sbExcSubordinadoClick(rtl::TObject*) {
  if (!sbExcSubordinado->Enabled() || !qryFuncSubordinado->Active() || qryFuncSubordinado->IsEmpty()) return;
  const std::string texto =
      "Deseja excluir esta linha (" + rtl::Trim(qryFuncSubordinado->FieldByName("NOME")->AsString()) + ")?";
  if (ui::Application->MessageBox(texto, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
  try {
    Executa(qryFuncionario,
            {"DELETE FROM /*PRG #4375*/ QUELM_RH.FUNCIONARIO_SUBORDINADO FS",
             " WHERE FS.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO AND FS.CODIGO_SUBORDINADO = :CODIGO_SUBORDINADO"},
            {{"CODIGO_FUNCIONARIO", qryFuncSubordinado->FieldByName("CODIGO_FUNCIONARIO")->AsFloat()},
             {"CODIGO_SUBORDINADO", qryFuncSubordinado->FieldByName("CODIGO_SUBORDINADO")->AsFloat()}});
  } catch (...) {
    qryFuncSubordinado->Close();
    qryFuncSubordinado->Open();
    throw;
  }
  qryFuncSubordinado->Close();
  qryFuncSubordinado->Open();
}

// Counterpart of AtualizaGridEmpresa for the subordinates, with the same fall back to the last
// row.
void TF_Entidade2_Funcionario::AtualizaGridSubordinados(int CSeq) {
  qryFuncSubordinado->Close();
  qryFuncSubordinado->Open();
  if (!qryFuncSubordinado->Locate("SEQUENCIAL_SUBORDINADO", CSeq, {})) qryFuncSubordinado->Last();
}

namespace {

// Links a cost object to the employee, taking the new row's key from the sequence. An
// rtl::Exception is rethrown with the text built by TextoGravacao; exceptions of other types pass
// unchanged.
void IncluiObjetoCusto(db::TQuery* linha, double funcionario, double objeto) {
  try {
    Executa(linha,
            {"BEGIN ", "INSERT INTO  /*PRG #4375*/ quelm_ger.objeto_custo_funcionario  ",
             "  (sequencial_objeto_funcionario, codigo_objeto_custo, codigo_funcionario) ", "VALUES",
             "  (quelm_ger.sq_objeto_funcionario.nextval, :codigo_objeto_custo, :codigo_funcionario); ", "END; "},
            {{"codigo_objeto_custo", objeto}, {"codigo_funcionario", funcionario}});
  } catch (const rtl::Exception& e) {
    throw rtl::Exception(TextoGravacao(e, "Erro ao incluir Objeto de Custo !\n" + e.Message));
  }
}

// Removes the link by its pair of codes. In Oracle a DELETE that matches no row is not an error,
// so unlinking an object that has no link passes quietly.
void ExcluiObjetoCusto(db::TQuery* linha, double funcionario, double objeto) {
  Executa(linha,
          {"BEGIN ", "DELETE /*PRG #4375*/ quelm_ger.objeto_custo_funcionario  ",
           " WHERE codigo_objeto_custo = :codigo_objeto_custo and codigo_funcionario = :codigo_funcionario; ",
           "END; "},
          {{"codigo_objeto_custo", objeto}, {"codigo_funcionario", funcionario}});
}

}  // namespace

// Writes the link that the current line's check now asks for. True means the statement went
// through, false that the employee could not be saved; the click handler of cxGrid1 undoes the
// check on false or on an exception.
bool TF_Entidade2_Funcionario::PermitidoAlterado() {
  if (qryFuncionario->IsEmpty() && !Editando()) qryFuncionario->Insert();
  // The links belong to the saved record: nothing is written when it could
  // not be saved.
  if (Editando() && !GravaDados()) return false;
  // Read after the save, so the link carries the code of the record as saved.
  const double funcionario = qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat();
  const double objeto = qryFuncObjCusto->FieldByName("CODIGO_OBJETO_CUSTO")->AsFloat();
  // Any value other than 1 unlinks, so the check must already hold its new value here.
  if (qryFuncObjCusto->FieldByName("PERMITIDO")->AsFloat() != 1)
    ExcluiObjetoCusto(qryFuncionario, funcionario, objeto);
  else
    IncluiObjetoCusto(qryFuncionario, funcionario, objeto);
  return true;
}

namespace {

// Every cost object of the grid in its order: `muda` gives the new check of
// a line (or -1 to leave it).
void PercorreObjetos(db::TQuery* grade, db::TQuery* linha, const std::function<int(double, double)>& muda) {
  // The employee's code is taken once, since the walk moves `grade` and not `linha`.
  const double funcionario = linha->FieldByName("CODIGO_FUNCIONARIO")->AsFloat();
  grade->First();
  while (!grade->Eof()) {
    const double objeto = grade->FieldByName("CODIGO_OBJETO_CUSTO")->AsFloat();
    const int novo = muda(objeto, grade->FieldByName("PERMITIDO")->AsFloat());
    // A negative answer skips the line altogether: no edit and no statement.
    if (novo >= 0) {
      grade->Edit();
      grade->FieldByName("PERMITIDO")->SetAsInteger(novo);
      // The link is written before Post, so a line whose statement fails is not posted. The
      // exception ends the walk there, while the lines before it have already passed their own
      // Commit.
      if (novo == 1)
        IncluiObjetoCusto(linha, funcionario, objeto);
      else
        ExcluiObjetoCusto(linha, funcionario, objeto);
      grade->Post();
    }
    grade->Next();
  }
}

}  // namespace

void TF_Entidade2_Funcionario::b_SelecionarTodosClick(rtl::TObject*) {
  if (qryFuncionario->IsEmpty()) return;
  // Lines already checked answer -1, which avoids inserting a second link for them.
  PercorreObjetos(qryFuncObjCusto, qryFuncionario, [](double, double p) { return p == 0 ? 1 : -1; });
}

void TF_Entidade2_Funcionario::b_DesmarcarTodosClick(rtl::TObject*) {
  if (qryFuncionario->IsEmpty()) return;
  // The mirror case: lines that are already clear are skipped, so a delete runs only for checked
  // ones.
  PercorreObjetos(qryFuncObjCusto, qryFuncionario, [](double, double p) { return p == 1 ? 0 : -1; });
}

void TF_Entidade2_Funcionario::b_InverterSelecaoClick(rtl::TObject*) {
  if (qryFuncionario->IsEmpty()) return;
  // A line found twice in a row is flipped once.
  double ultimo = -1;
  // Marks that a line has been seen, so the first one is flipped whatever its code, even if it
  // equals the starting value of `ultimo`.
  bool algum = false;
  // For codes 5, 5, 7 with checks 0, 0, 1, the first 5 becomes 1, the second 5 is left alone and 7
  // becomes 0. This relies on repeated codes being next to each other.
  PercorreObjetos(qryFuncObjCusto, qryFuncionario, [&](double objeto, double p) {
    if (algum && objeto == ultimo) return -1;
    algum = true;
    ultimo = objeto;
    return p == 1 ? 0 : 1;
  });
}
