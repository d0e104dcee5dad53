// The frame every role form shares: the role query of one entity, the
// create, show, close and destroy steps, and GravaDados, which writes the
// role row and registers the role in QUELM_VEN.RELACIONAMENTO_ENTIDADE.
//
// A role form owns one TPapel, built in its constructor from its row of
// the specs below, and binds its handlers to the frame's:
//
//   papel_ = std::make_unique<TPapel>(*this, kEspecCooperado, EntidadeCooperado);
//   papel_->PreparaExibicao = [this] { AdrockDBRadioGroup1Click(nullptr); };
//
// Everything is written inside the detail form's open transaction, which
// the detail form commits after the role form has closed: GravaDados never
// commits. Its writes run in a savepoint that is rolled back to when any of
// them fails, so a failed save leaves nothing half written and the retry
// applies the cached row again.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "framework/C_DetailGridBase.h"
#include "registry/U_Entidade.h"

class TF_Entidade2_Detalhe;
namespace db {
class TDatabase;
class TDataSource;
class TQuery;
class TUpdateSQL;
}  // namespace db

// When GravaDados fills the form's entity record from the detail form.
enum class TRegistroPapel { NaInclusao, Sempre };

// One role form's row.
struct TEspecPapel {
  const char* base;              // "TF_DetailGrid2" or "TF_DetailGrid5"
  const char* tabela;            // the role table
  const char* consulta;          // the role query's name
  const char* parametro;         // its entity parameter
  const char* colunaSetup;       // the column of Q_Parametro_Setup with the role's ID_TIPO_ENTIDADE
  const char* tag;               // after the first keyword of the registration statements ("" none)
  TRegistroPapel registro;       // when the entity record is filled
  std::vector<const char*> colunas;  // set by GravaDados from the entity record
  const char* chaveInclusao;     // the key a new row gets (its sequence)
};

extern const TEspecPapel kEspecCooperado;
extern const TEspecPapel kEspecAssessorPecuario;

class TPapel {
 public:
  // Creates the role query (with `sql`, cached updates, its update object
  // and data source) and the three registration statements on `form`.
  TPapel(TF_DetailGridBase& form, const TEspecPapel& spec, TEntidade& registro, std::vector<std::string> sql);

  // ---- Hooks of the role form
  std::function<void()> PreparaCriacao;   // after the role query is opened
  std::function<void()> PreparaExibicao;  // before the ATIVA rule
  std::function<void()> PreencheColunas;  // after the columns the role's table row sets, before the apply
  std::function<void()> FechaConsultas;   // FormClose (none: the role query only)
  std::function<void()> Destroi;          // FormDestroy: the form variable, the sub-forms

  // ---- The frame's handlers (bound by the constructor)
  void FormCreate(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void FormCloseQuery(rtl::TObject* Sender, bool& CanClose);
  void FormClose(rtl::TObject* Sender, ui::TCloseAction& Action);
  void FormDestroy(rtl::TObject* Sender);
  void B_GravaClick(rtl::TObject* Sender);
  void B_SairClick(rtl::TObject* Sender);
  void B_NovoClick(rtl::TObject* Sender);
  void DataChange(rtl::TObject* Sender, db::TField* Field);

  // The save: true when saved; failures are exceptions (the role query is
  // then back in edit, nothing of the save stays written). A row another
  // user changed or holds raises the text that says so (U_Concorrencia);
  // saving again then writes the user's changes over the other's data.
  bool GravaDados();
  // Whether the role query is in edit or insert.
  bool Editando() const;
  // The save-first rule of a sub-record action: false, and nothing done,
  // while the action's `botao` is disabled; a role query without a row is
  // put into insert (its defaults fill in), one in edit or insert is saved
  // by GravaDados. A failing save raises, so the action opens nothing.
  bool GravaPrimeiro(const ui::TControl* botao);

  const TEspecPapel& Spec;
  db::TQuery* Consulta;
  db::TUpdateSQL* Atualizacao;
  db::TDataSource* Fonte;
  db::TQuery* qryRelacEntidade;
  db::TQuery* qryProxIdRelacEntidade;
  db::TQuery* qryInsRelacEntidade;

 private:
  // The role row applied and the role registered, in a savepoint; on
  // failure the row is back in edit and the error goes on.
  void Aplica(TF_Entidade2_Detalhe& detalhe, db::TDatabase& banco);

  TF_DetailGridBase& form_;
  TEntidade& registro_;
};

// The detail form's current entity row, read by the role forms.
rtl::Variant CampoEntidade(const char* coluna);
