/*
 * Drives a role form through its life: open the role query for the current entity, show it, save
 * it and close it. The TPapel constructor builds the queries on the form and takes over its
 * events, so a role form mainly fills hooks, which run at fixed points of these steps. The entity
 * itself stays in F_Entidade2_Detalhe, which must be open because its columns are read at each
 * step. GravaDados prepares the row and the transaction; Aplica then writes the role row and, if
 * still missing, its RELACIONAMENTO_ENTIDADE row.
 */
#include "registry/roles/U_Entidade2_Papel.h"

#include "framework/C_Bases.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/forms.h"
#include "registry/U_Entidade2_Detalhe.h"

const TEspecPapel kEspecCooperado = {
    "TF_DetailGrid2", "QUELM_COOP.COOPERADO", "QryCooperado", "Id_Entidade", "Cooperado", "/*PRG # 4369*/",
    TRegistroPapel::NaInclusao, {"ID_ENTIDADE"},
    "ID_COOPERADO from QUELM_COOP.SQ_COOPERADO; CODIGO_COOPERADO := CODIGO_ENTIDADE"};

const TEspecPapel kEspecAssessorPecuario = {
    "TF_DetailGrid2", "QUELM_PEC.ASSESSOR_PECUARIO", "Q_AssessorPecuario", "entidade", "Assessor", "",
    TRegistroPapel::NaInclusao, {"ID_ENTIDADE"}, "ID_ASSESSOR_PECUARIO from QUELM_PEC.SQ_ASSESSOR_PECUARIO"};

namespace {

// `sql` with the tag after its first keyword.
std::string ComTag(const std::string& palavra, const char* tag, const std::string& resto) {
  // With the tag T, SELECT and "1 FROM DUAL" become "SELECT T 1 FROM DUAL". An empty tag leaves a
  // single space, not two.
  return std::string(tag).empty() ? palavra + " " + resto : palavra + " " + tag + " " + resto;
}

db::TQuery* NovaConsulta(rtl::TComponent* dono, const char* nome, std::vector<std::string> sql) {
  auto* q = ui::New<db::TQuery>(dono, nome);
  q->SetDatabaseName("Data_Base");
  rtl::TStringList linhas;
  for (const std::string& l : sql) linhas.Add(l);
  q->SetSQL(linhas);
  return q;
}

// Raises instead of returning null, so callers can use the result without a test.
TF_Entidade2_Detalhe& Detalhe() {
  if (F_Entidade2_Detalhe == nullptr) throw rtl::Exception("O cadastro de entidades não está aberto.");
  return *F_Entidade2_Detalhe;
}

}  // namespace

rtl::Variant CampoEntidade(const char* coluna) { return Detalhe().qryEntidade->FieldByName(coluna)->Value(); }

// Keeps references to form, spec and registro, so all three must outlive the frame. Component
// names derive from spec.consulta: QryCooperado gives UpdQryCooperado and DsQryCooperado.
TPapel::TPapel(TF_DetailGridBase& form, const TEspecPapel& spec, TEntidade& registro, std::vector<std::string> sql)
    : Spec(spec), form_(form), registro_(registro) {
  Consulta = NovaConsulta(&form, spec.consulta, std::move(sql));
  Consulta->SetCachedUpdates(true);
  Atualizacao = ui::New<db::TUpdateSQL>(&form, std::string("Upd") + spec.consulta);
  Consulta->SetUpdateObject(Atualizacao);
  Fonte = ui::New<db::TDataSource>(&form, std::string("Ds") + spec.consulta);
  Fonte->SetDataSet(Consulta);
  qryRelacEntidade = NovaConsulta(
      &form, "qryRelacEntidade",
      {ComTag("SELECT", spec.tag,
              "ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE"),
       " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});
  qryProxIdRelacEntidade = NovaConsulta(
      &form, "qryProxIdRelacEntidade",
      {ComTag("SELECT", spec.tag, "QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL RESULT FROM DUAL")});
  qryInsRelacEntidade = NovaConsulta(
      &form, "qryInsRelacEntidade",
      {ComTag("INSERT", spec.tag,
              "INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE, ID_TIPO_ENTIDADE)"),
       " VALUES (:ID_RELACIONAMENTO_ENTIDADE, :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"});

  // A role form that needs steps of its own base assigns its handlers after building the frame,
  // replacing these, and calls the frame's methods from them.
  form.OnCreate = ui::Bind(this, &TPapel::FormCreate);
  form.OnShow = ui::Bind(this, &TPapel::FormShow);
  form.OnCloseQuery = ui::Bind(this, &TPapel::FormCloseQuery);
  form.OnClose = ui::Bind(this, &TPapel::FormClose);
  form.OnDestroy = ui::Bind(this, &TPapel::FormDestroy);
  form.B_Grava->OnClick = ui::Bind(this, &TPapel::B_GravaClick);
  form.B_Sair->OnClick = ui::Bind(this, &TPapel::B_SairClick);
  form.B_Novo->OnClick = ui::Bind(this, &TPapel::B_NovoClick);
  form.Grava1->OnClick = [this](rtl::TObject*) { form_.B_Grava->Click(); };
  form.Sair1->OnClick = [this](rtl::TObject*) { form_.B_Sair->Click(); };
  Fonte->OnDataChange = ui::Bind(this, &TPapel::DataChange);
}

bool TPapel::Editando() const {
  return Consulta->Active() && (Consulta->State() == db::dsEdit || Consulta->State() == db::dsInsert);
}

bool TPapel::GravaPrimeiro(const ui::TControl* botao) {
  if (botao != nullptr && !botao->Enabled()) return false;
  if (Consulta->Active() && Consulta->IsEmpty() && !Editando()) Consulta->Insert();
  if (Editando()) return GravaDados();
  return true;
}

void TPapel::FormCreate(rtl::TObject*) {
  // B_NovoClick does nothing, so the button is hidden.
  form_.B_Novo->SetVisible(false);
  form_.B_Novo->SetWidth(0);
  Consulta->Close();
  Consulta->ParamByName(Spec.parametro)->SetAsFloat(CampoEntidade("ID_ENTIDADE").AsFloat());
  Consulta->Open();
  if (PreparaCriacao) PreparaCriacao();
}

void TPapel::FormShow(rtl::TObject*) {
  if (PreparaExibicao) PreparaExibicao();
  // An inactive entity can only be looked at: everything is disabled except Sair. For an active
  // one Grava starts disabled, and DataChange enables it once the row is in edit or insert.
  if (CampoEntidade("ATIVA").AsFloat() != 0) {
    HabilitaComponentes(&form_, true);
    form_.B_Grava->SetEnabled(false);
  } else {
    HabilitaComponentes(&form_, false);
    form_.B_Sair->SetEnabled(true);
  }
}

void TPapel::DataChange(rtl::TObject*, db::TField*) {
  // Without this exit a data change could enable Grava again on an inactive entity and undo what
  // FormShow set.
  if (Detalhe().qryEntidade->Active() && CampoEntidade("ATIVA").AsFloat() == 0) return;
  form_.B_Grava->SetEnabled(Editando());
}

void TPapel::FormCloseQuery(rtl::TObject*, bool& CanClose) {
  // IDNO is the answer when nothing is being edited, so no question appears and nothing is saved.
  int resposta = ui::IDNO;
  if (Editando())
    resposta = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                           ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  bool gravou = true;
  if (resposta == ui::IDYES) gravou = GravaDados();
  CanClose = resposta != ui::IDCANCEL && gravou;
}

void TPapel::FormClose(rtl::TObject*, ui::TCloseAction&) {
  if (FechaConsultas) FechaConsultas();
  Consulta->Close();
}

void TPapel::FormDestroy(rtl::TObject*) {
  if (Destroi) Destroi();
}

void TPapel::B_GravaClick(rtl::TObject*) {
  if (GravaDados()) form_.SetModalResult(ui::mrOk);
}

void TPapel::B_SairClick(rtl::TObject*) { form_.SetModalResult(ui::mrCancel); }

void TPapel::B_NovoClick(rtl::TObject*) {}

bool TPapel::GravaDados() {
  TF_Entidade2_Detalhe& detalhe = Detalhe();
  if (Spec.registro == TRegistroPapel::Sempre || Consulta->State() == db::dsInsert)
    detalhe.PegaDadosEntidade(registro_);
  // Set on both paths, because Aplica reads registro_.ID even when the record was not refilled
  // above.
  registro_.ID = detalhe.qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger();
  // ID_ENTIDADE is the one name acted on; another column in the list is passed over and has to
  // come from PreencheColunas.
  for (const char* coluna : Spec.colunas)
    if (std::string(coluna) == "ID_ENTIDADE" && Editando()) Consulta->FieldByName(coluna)->SetAsInteger(registro_.ID);
  if (PreencheColunas) PreencheColunas();

  db::TDatabase* banco = Consulta->Database();
  // Tested first because the transaction calls below dereference the database.
  if (banco == nullptr) db::DatabaseError("Unknown database '" + Consulta->DatabaseName() + "'", Consulta);
  // The detail form holds the transaction; the save only ever adds a
  // savepoint to it.
  if (!banco->InTransaction()) banco->StartTransaction();
  GravaComTextoConcorrencia([&] { Aplica(detalhe, *banco); });
  // Reached only when Aplica succeeded; until then the row stays pending in the cache.
  Consulta->CommitUpdates();
  return true;
}

void TPapel::Aplica(TF_Entidade2_Detalhe& detalhe, db::TDatabase& banco) {
  try {
    // Declared inside the try, so on an error it has left its scope before the handler puts the
    // row back into edit.
    TGravacaoEditor gravacao(banco);
    Consulta->ApplyUpdates();
    const double tipo = detalhe.Q_Parametro_Setup->FieldByName(Spec.colunaSetup)->AsFloat();
    qryRelacEntidade->Close();
    qryRelacEntidade->ParamByName("ID_ENTIDADE")->SetAsInteger(registro_.ID);
    qryRelacEntidade->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(tipo);
    qryRelacEntidade->Open();
    // One registration per entity and type: the first save inserts it, and later saves find the
    // row and skip this block.
    if (qryRelacEntidade->IsEmpty()) {
      // Opening draws a sequence number, so it happens only when a row is really inserted. The
      // close on both paths makes the next registration draw a fresh one.
      qryProxIdRelacEntidade->Open();
      try {
        qryInsRelacEntidade->ParamByName("ID_RELACIONAMENTO_ENTIDADE")
            ->SetAsInteger(qryProxIdRelacEntidade->FieldByName("RESULT")->AsInteger());
      } catch (...) {
        qryProxIdRelacEntidade->Close();
        throw;
      }
      qryProxIdRelacEntidade->Close();
      qryInsRelacEntidade->ParamByName("ID_ENTIDADE")->SetAsInteger(registro_.ID);
      qryInsRelacEntidade->ParamByName("ID_TIPO_ENTIDADE")
          ->SetAsInteger(detalhe.Q_Parametro_Setup->FieldByName(Spec.colunaSetup)->AsInteger());
      qryInsRelacEntidade->ExecSQL();
    }
    qryRelacEntidade->Close();
    gravacao.Commit();
  } catch (...) {
    qryRelacEntidade->Close();
    Consulta->Edit();
    throw;
  }
}
