/*
 * Implements the two editors and the bulk dialog opened from the supplier's supply tab. Each
 * editor is loaded by PreparaDetalhe with the supplier and keys, works on one cached row at a
 * time, and saves it in GravaDados through Aplica, which writes the row by way of the query's
 * update object. After a save the editor asks F_Entidade2_Fornecedor to reload its grid on the
 * saved key. The bulk dialog holds no row: it takes a family and a group, where 0 stands for all,
 * and calls a database procedure. Lookups run through PesquisaSemPalavras and the shared
 * F_PesquisaGlobal form.
 */
#include "registry/roles/U_Entidade2_Fornecedor_Grupo.h"

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/rxctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

// These globals do not own their forms: the supply tab sets them when it creates a form, and each
// form clears its own one on destruction.
TF_Entidade2_Fornecedor_Grupo* F_Entidade2_Fornecedor_Grupo = nullptr;
TF_Entidade2_Fornecedor_Material* F_Entidade2_Fornecedor_Material = nullptr;
TF_Entidade2_Fornecedor_Grupo_Adiciona* F_Entidade2_Fornecedor_Grupo_Adiciona = nullptr;

using namespace registry::fornecedor;

namespace {

bool Editando(const db::TQuery* q) { return q->State() == db::dsEdit || q->State() == db::dsInsert; }

// The editors' save: the cached row applied in a savepoint of the open
// transaction; on failure the row is back in edit and the error goes on.
void Aplica(db::TQuery& q) {
  db::TDatabase* banco = q.Database();
  if (banco == nullptr) db::DatabaseError("Unknown database '" + q.DatabaseName() + "'", &q);
  try {
    // Declared inside the try, so on a failure the guard is destroyed before the catch block runs
    // and puts the row back in edit.
    TGravacaoEditor gravacao(*banco);
    q.ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    if (!Editando(&q)) q.Edit();
    throw;
  }
  // Clears the cached change only once the savepoint has gone through; left in the cache, the same
  // row would be sent again by the next ApplyUpdates.
  q.CommitUpdates();
}

// The close question of the role forms.
void PerguntaAoFechar(TF_DetailGrid2& form, db::TQuery* q, const std::function<bool()>& grava, bool& CanClose) {
  // With no pending row nothing is asked, and the IDNO set here lets the form close. Otherwise
  // Cancel keeps it open, No closes it without saving, and Yes closes it only if grava returns
  // true; if grava throws, CanClose is not assigned at all.
  int resposta = ui::IDNO;
  if (Editando(q))
    resposta =
        ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem", ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
  bool gravou = true;
  if (resposta == ui::IDYES) gravou = grava();
  CanClose = resposta != ui::IDCANCEL && gravou;
  (void)form;
}

// The warning box of an update error, then the apply stops.
db::TUpdateErrorEvent ErroGravacao(const char* restricao, const char* mensagem, const char* outra) {
  // The closure keeps the bare pointers, so the three texts have to outlive the form; the callers
  // pass string literals. An error that names the constraint in restricao gets mensagem, any other
  // gets outra, or the database's own text when outra is null.
  return [=](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& acao) {
    const bool conhecida = E.Message.find(restricao) != std::string::npos;
    ui::Application->MessageBox(
        TextoGravacao(E, conhecida ? mensagem : (outra != nullptr ? std::string(outra) : E.Message)), "Mensagem",
        ui::MB_OK | ui::MB_ICONWARNING);
    acao = db::uaAbort;
  };
}

// Places a label at top and the edit 16 below it, bound to one field. A field at 40 thus has its
// edit at 56, and the callers step by 44 from one row to the next. The form is both owner and
// parent.
ui::TDBEdit* Campo(TF_DetailGrid2* f, const char* nome, db::TDataSource* fonte, const char* campo, const char* caption,
                   int top) {
  framework::Rotulo(f, f, std::string("Label_") + nome, caption)->SetBounds(8, top, 200, 13);
  ui::TDBEdit* e = framework::EditCampo(f, f, nome, fonte, campo);
  e->SetBounds(8, top + 16, 100, 21);
  return e;
}

// Runs a lookup in the shared search form and returns the chosen value, or Null when that form
// does not exist. resultado is the position, counted from 1, of the column to return: the family
// search of the editor selects name then code and passes 2, while the one of the bulk dialog
// selects the code first and passes 1. Parameters are bound after the SQL is set, since they come
// from its text.
rtl::Variant PesquisaSemPalavras(const std::vector<std::string>& sql, int resultado,
                                 const std::vector<std::pair<const char*, double>>& parametros, bool palavras = false) {
  if (F_PesquisaGlobal == nullptr) return rtl::Null;
  F_PesquisaGlobal->Query->Close();
  rtl::TStringList linhas;
  for (const std::string& l : sql) linhas.Add(l);
  F_PesquisaGlobal->Query->SetSQL(linhas);
  for (const auto& [nome, valor] : parametros) F_PesquisaGlobal->Query->ParamByName(nome)->SetAsFloat(valor);
  F_PesquisaGlobal->ResultField = resultado;
  F_PesquisaGlobal->WordSearch = palavras;
  return F_PesquisaGlobal->Open();
}

}  // namespace

// ---- Family/group editor ----------------------------------------------------------------------

TF_Entidade2_Fornecedor_Grupo::TF_Entidade2_Fornecedor_Grupo(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Fornecedor_Grupo");
  SetCaption("Família/Grupo");
  SetBounds(0, 0, 420, 180);
  qryGrupoFornecedor =
      framework::Consulta(this, "qryGrupoFornecedor",
                          {"SELECT /*PRG # 4373*/ GF.* FROM QUELM_MAT.GRUPO_FORNECEDOR GF",
                           " WHERE GF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND GF.CODIGO_FAMILIA = :CODIGO_FAMILIA",
                           "   AND GF.CODIGO_GRUPO = :CODIGO_GRUPO"});
  // Posting the row only fills the cache; the table is written when Aplica calls ApplyUpdates.
  qryGrupoFornecedor->SetCachedUpdates(true);
  // Family and group identify the row and can themselves be edited, so the WHERE uses the OLD_
  // values. Changing group 2 to 3 sets CODIGO_GRUPO to 3 on the row where it is still 2. The
  // supplier is not among the columns set.
  usqlGrupoFornecedor = framework::Atualizacao(
      this, "usqlGrupoFornecedor",
      {"UPDATE /*PRG # 4373*/ QUELM_MAT.GRUPO_FORNECEDOR SET CODIGO_FAMILIA = :CODIGO_FAMILIA, CODIGO_GRUPO = "
       ":CODIGO_GRUPO",
       " WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA",
       "   AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"},
      {"INSERT /*PRG # 4373*/ INTO QUELM_MAT.GRUPO_FORNECEDOR (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_FORNECEDOR)",
       "VALUES (:CODIGO_FAMILIA, :CODIGO_GRUPO, :CODIGO_FORNECEDOR)"},
      {"DELETE /*PRG # 4373*/ FROM QUELM_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR",
       "   AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"});
  qryGrupoFornecedor->SetUpdateObject(usqlGrupoFornecedor);
  dsGrupoFornecedor = framework::Fonte(this, "dsGrupoFornecedor", qryGrupoFornecedor);
  // Fires at each Insert, both from PreparaDetalhe and from the New button, so fornecedor_ must be
  // set before the first one.
  qryGrupoFornecedor->OnNewRecord = [this](db::TDataSet* d) {
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(fornecedor_);
  };
  qryGrupoFornecedor->OnUpdateError =
      ErroGravacao("QUELM_MAT.MAT0148_0005", "Esta família e este grupo de materiais já estão cadastrados.", nullptr);
  dbeFamilia = Campo(this, "dbeFamilia", dsGrupoFornecedor, "CODIGO_FAMILIA", "Família", 40);
  dbeFamilia->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Grupo::dbeFamiliaExit);
  lbFamilia = framework::Rotulo(this, this, "lbFamilia", "");
  lbFamilia->SetBounds(140, 58, 260, 13);
  dbeGrupo = Campo(this, "dbeGrupo", dsGrupoFornecedor, "CODIGO_GRUPO", "Grupo", 84);
  dbeGrupo->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Grupo::dbeGrupoExit);
  lbGrupo = framework::Rotulo(this, this, "lbGrupo", "");
  lbGrupo->SetBounds(140, 102, 260, 13);
  sbPesquisaFamilia = framework::Botao(this, this, "sbPesquisaFamilia", "...");
  sbPesquisaFamilia->SetBounds(110, 55, 23, 22);
  sbPesquisaFamilia->OnClick = [this](rtl::TObject*) {
    if (dbeFamilia->CanFocus()) dbeFamilia->SetFocus();
    const rtl::Variant v = PesquisaSemPalavras(
        {"SELECT /*PRG # 4373*/ Nome \"Familia\", Codigo_Familia \"Código\" FROM QUELM_MAT.Familia"}, 2, {});
    if (!framework::Escolhido(v)) return;
    // A field can be assigned only in edit or insert state, and an existing row is loaded in
    // browse.
    if (!Editando(qryGrupoFornecedor)) qryGrupoFornecedor->Edit();
    qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->SetAsInteger(static_cast<int>(v.AsFloat()));
    // Setting the field does not pass through the edit's OnExit, so the name label is refreshed by
    // hand.
    dbeFamiliaExit(nullptr);
  };
  sbPesquisaGrupo = framework::Botao(this, this, "sbPesquisaGrupo", "...");
  sbPesquisaGrupo->SetBounds(110, 99, 23, 22);
  sbPesquisaGrupo->OnClick = [this](rtl::TObject*) {
    if (rtl::Trim(dbeFamilia->Text()).empty()) {
      ui::Application->MessageBox("O código da família não é válido.", "Mensagem", ui::MB_OK | ui::MB_ICONINFORMATION);
      if (dbeFamilia->CanFocus()) dbeFamilia->SetFocus();
      return;
    }
    if (dbeGrupo->CanFocus()) dbeGrupo->SetFocus();
    const rtl::Variant v =
        PesquisaSemPalavras({"SELECT /*PRG # 4373*/ Nome \"Grupo\", Codigo_Grupo \"Código\" FROM QUELM_MAT.Grupo",
                             " WHERE Codigo_Familia = :FAMILIA"},
                            2, {{"FAMILIA", TextoParaFloat(dbeFamilia->Text(), 0)}});
    if (!framework::Escolhido(v)) return;
    if (!Editando(qryGrupoFornecedor)) qryGrupoFornecedor->Edit();
    qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->SetValue(v);
    dbeGrupoExit(nullptr);
  };
  // F3 in a code field works as its search button. The pointer is copied into b because the loop
  // variables are gone when the key event comes.
  for (auto [edit, botao] : {std::pair{dbeFamilia, sbPesquisaFamilia}, std::pair{dbeGrupo, sbPesquisaGrupo}})
    edit->OnKeyDown = [b = botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3) b->Click();
    };
  dsGrupoFornecedor->OnDataChange = [this](rtl::TObject*, db::TField*) {
    B_Grava->SetEnabled(Editando(qryGrupoFornecedor));
  };
  // GravaDados reports a failed save by throwing, so mrOk is reached only after a good save and
  // the form stays open otherwise.
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  // A pending row is saved before a new one is inserted; if that save throws, Insert is not
  // reached and the typed data stays.
  B_Novo->OnClick = [this](rtl::TObject*) {
    if (!Editando(qryGrupoFornecedor) || GravaDados()) qryGrupoFornecedor->Insert();
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    PerguntaAoFechar(
        *this, qryGrupoFornecedor, [this] { return GravaDados(); }, CanClose);
  };
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) { qryGrupoFornecedor->Close(); };
  // Clears the global only while it points to this form, so destroying an older instance does not
  // wipe out a newer one.
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_Grupo == this) F_Entidade2_Fornecedor_Grupo = nullptr;
  };
  FirstTabField = dbeFamilia;
}

// Loads the row for the three keys and, for an insert, opens a new row on top. It has to run
// before the form is shown. Without Insere the row stays in browse until an edit starts.
void TF_Entidade2_Fornecedor_Grupo::PreparaDetalhe(int CFornec, int CFamilia, int CGrupo, bool Insere) {
  fornecedor_ = CFornec;
  qryGrupoFornecedor->Close();
  qryGrupoFornecedor->ParamByName("CODIGO_FORNECEDOR")->SetAsInteger(CFornec);
  qryGrupoFornecedor->ParamByName("CODIGO_FAMILIA")->SetAsInteger(CFamilia);
  qryGrupoFornecedor->ParamByName("CODIGO_GRUPO")->SetAsInteger(CGrupo);
  qryGrupoFornecedor->Open();
  if (Insere) qryGrupoFornecedor->Insert();
}

// The reload of the main grid uses the keys as saved, not as loaded, so a changed family or group
// is found again. It runs only if Aplica did not throw.
bool TF_Entidade2_Fornecedor_Grupo::GravaDados() {
  Aplica(*qryGrupoFornecedor);
  if (F_Entidade2_Fornecedor != nullptr)
    F_Entidade2_Fornecedor->AtualizaGridFamiliaGrupo(qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger(),
                                                     qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsInteger(),
                                                     qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsInteger());
  return true;
}

void TF_Entidade2_Fornecedor_Grupo::dbeFamiliaExit(rtl::TObject*) {
  lbFamilia->SetCaption("");
  if (!rtl::Trim(dbeFamilia->Text()).empty())
    lbFamilia->SetCaption(rtl::VarToStr(
        PegaCampo("QUELM_MAT.FAMILIA", "Nome", "Codigo_Familia", "", TextoParaFloat(dbeFamilia->Text(), 0))));
}

void TF_Entidade2_Fornecedor_Grupo::dbeGrupoExit(rtl::TObject*) {
  lbGrupo->SetCaption("");
  if (rtl::Trim(dbeGrupo->Text()).empty()) return;
  // The cast to an integer matters for the condition text: to_string of the double 12 would give
  // 12.000000, while this gives 12.
  const std::string familia = std::to_string(static_cast<long long>(TextoParaFloat(dbeFamilia->Text(), 0)));
  lbGrupo->SetCaption(rtl::VarToStr(PegaCampo("QUELM_MAT.Grupo", "Nome", "Codigo_Grupo", "codigo_familia = " + familia,
                                              TextoParaFloat(dbeGrupo->Text(), 0))));
}

// ---- Material editor --------------------------------------------------------------------------

TF_Entidade2_Fornecedor_Material::TF_Entidade2_Fornecedor_Material(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Fornecedor_Material");
  SetCaption("Material");
  SetBounds(0, 0, 460, 420);
  qryFornecimento =
      framework::Consulta(this, "qryFornecimento",
                          {"SELECT V.* FROM QUELM_MAT.V_MATERIAL_FORNECEDOR V",
                           " WHERE V.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND V.CODIGO_MATERIAL = :CODIGO_MATERIAL"});
  qryFornecimento->SetCachedUpdates(true);
  // The row is read from the view V_MATERIAL_FORNECEDOR and written to the table
  // MATERIAL_FORNECEDOR, so these statements name the table's columns themselves.
  // SEQUENCIAL_MATERIAL_FORNECEDOR finds the row, which lets an UPDATE change the material code. A
  // new editable field has to be added to both the UPDATE and the INSERT.
  usqlFornecimento = framework::Atualizacao(
      this, "usqlFornecimento",
      {"UPDATE QUELM_MAT.MATERIAL_FORNECEDOR SET CODIGO_MATERIAL = :CODIGO_MATERIAL,",
       "       CODIGO_UNIDADE_MEDIDA = :CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR = "
       ":CODIGO_MATERIAL_FORNECEDOR,",
       "       DESCRICAO = :DESCRICAO, CATEGORIA = :CATEGORIA, SUBCATEGORIA = :SUBCATEGORIA, GRUPO = :GRUPO,",
       "       SUBGRUPO = :SUBGRUPO WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR"},
      {"INSERT INTO QUELM_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR, "
       "CODIGO_MATERIAL,",
       "       CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR, DESCRICAO, CATEGORIA, SUBCATEGORIA, GRUPO, SUBGRUPO)",
       "VALUES (:SEQUENCIAL_MATERIAL_FORNECEDOR, :CODIGO_FORNECEDOR, :CODIGO_MATERIAL, :CODIGO_UNIDADE_MEDIDA,",
       "        :CODIGO_MATERIAL_FORNECEDOR, :DESCRICAO, :CATEGORIA, :SUBCATEGORIA, :GRUPO, :SUBGRUPO)"},
      {"DELETE FROM QUELM_MAT.MATERIAL_FORNECEDOR",
       " WHERE SEQUENCIAL_MATERIAL_FORNECEDOR = :OLD_SEQUENCIAL_MATERIAL_FORNECEDOR"});
  qryFornecimento->SetUpdateObject(usqlFornecimento);
  dsFornecimento = framework::Fonte(this, "dsFornecimento", qryFornecimento);
  qryIDFornecimento = framework::Consulta(this, "qryIDFornecimento",
                                          {"SELECT QUELM_MAT.SQ_MATERIAL_FORNECEDOR.NEXTVAL RESULT FROM DUAL"});
  Q_Unidade_Medida = framework::Consulta(this, "Q_Unidade_Medida", {"SELECT * FROM QUELM_MAT.UNIDADE_MEDIDA"});
  DS_Unidade_Medida = framework::Fonte(this, "DS_Unidade_Medida", Q_Unidade_Medida);
  qryFornecimento->OnNewRecord = [this](db::TDataSet* d) {
    // Opened anew for every row to draw a fresh NEXTVAL. It has to be closed on both paths:
    // opening a query that is still open would do nothing and give the old number to the next row.
    qryIDFornecimento->Open();
    try {
      d->FieldByName("SEQUENCIAL_MATERIAL_FORNECEDOR")
          ->SetAsInteger(qryIDFornecimento->FieldByName("RESULT")->AsInteger());
    } catch (...) {
      qryIDFornecimento->Close();
      throw;
    }
    qryIDFornecimento->Close();
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsInteger(fornecedor_);
  };
  qryFornecimento->OnUpdateError =
      ErroGravacao("QUELM_MAT.MAT0166_0001", "Este material já está cadastrado.", "Erro durante a gravação dos dados.");
  dbeMaterial = Campo(this, "dbeMaterial", dsFornecimento, "CODIGO_MATERIAL", "Material", 40);
  lbDescricao = framework::Rotulo(this, this, "lbDescricao", "");
  lbDescricao->SetBounds(140, 58, 300, 13);
  sbPesquisaMaterial = framework::Botao(this, this, "sbPesquisaMaterial", "...");
  sbPesquisaMaterial->SetBounds(110, 55, 23, 22);
  sbPesquisaMaterial->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor_Material::sbPesquisaMaterialClick);
  dbeCtrlInterno =
      Campo(this, "dbeCtrlInterno", dsFornecimento, "CODIGO_MATERIAL_FORNECEDOR", "Código Material no Fornecedor", 84);
  DBEdit2 = Campo(this, "DBEdit2", dsFornecimento, "DESCRICAO", "Descrição", 128);
  DBEdit2->SetMaxLength(40);
  DBEdit2->SetWidth(300);
  framework::Rotulo(this, this, "Label_Unidade", "Unidade Medida")->SetBounds(8, 172, 200, 13);
  // Stores the unit's code in the row and shows its description. The list has no entries until
  // OnShow opens Q_Unidade_Medida.
  DBLookupComboBox1 = ui::New<ui::TDBLookupComboBox>(this, "DBLookupComboBox1", this);
  DBLookupComboBox1->SetDataSource(dsFornecimento);
  DBLookupComboBox1->SetDataField("CODIGO_UNIDADE_MEDIDA");
  DBLookupComboBox1->SetListSource(DS_Unidade_Medida);
  DBLookupComboBox1->SetKeyField("CODIGO_UNIDADE_MEDIDA");
  DBLookupComboBox1->SetListField("DESCRICAO");
  DBLookupComboBox1->SetBounds(8, 188, 200, 21);
  DBEdit1 = Campo(this, "DBEdit1", dsFornecimento, "CATEGORIA", "Categoria", 216);
  DBEdit3 = Campo(this, "DBEdit3", dsFornecimento, "SUBCATEGORIA", "Subcategoria", 260);
  DBEdit4 = Campo(this, "DBEdit4", dsFornecimento, "GRUPO", "Grupo", 304);
  DBEdit5 = Campo(this, "DBEdit5", dsFornecimento, "SUBGRUPO", "Subgrupo", 348);
  // One exit handler serves these fields, since it reads dbeMaterial and dbeCtrlInterno directly
  // and ignores the sender. Leaving any of them refreshes the material name and the default
  // supplier code.
  for (ui::TDBEdit* e : {dbeMaterial, dbeCtrlInterno, DBEdit1, DBEdit3, DBEdit4, DBEdit5}) {
    e->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Material::dbeMaterialExit);
    e->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && sbPesquisaMaterial->Enabled()) sbPesquisaMaterial->Click();
    };
  }
  dsFornecimento->OnDataChange = [this](rtl::TObject*, db::TField*) { B_Grava->SetEnabled(Editando(qryFornecimento)); };
  // Decides by the main form's modifica whether the material is fixed, so the caller sets that
  // flag before showing the form. For an existing row the material code and its search are locked
  // and the focus goes to the supplier's code; for a new row it starts on the material. With no
  // main form the row is treated as new.
  OnShow = [this](rtl::TObject*) {
    Q_Unidade_Medida->Open();
    const bool altera = F_Entidade2_Fornecedor != nullptr && F_Entidade2_Fornecedor->modifica;
    dbeMaterial->SetReadOnly(altera);
    dbeMaterial->SetEnabled(!altera);
    sbPesquisaMaterial->SetEnabled(!altera);
    ui::TWinControl* foco = altera ? static_cast<ui::TWinControl*>(dbeCtrlInterno) : dbeMaterial;
    if (foco->CanFocus()) foco->SetFocus();
  };
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  B_Novo->OnClick = [this](rtl::TObject*) {
    if (!Editando(qryFornecimento) || GravaDados()) qryFornecimento->Insert();
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    PerguntaAoFechar(
        *this, qryFornecimento, [this] { return GravaDados(); }, CanClose);
  };
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) {
    Q_Unidade_Medida->Close();
    qryFornecimento->Close();
  };
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_Material == this) F_Entidade2_Fornecedor_Material = nullptr;
  };
}

// Family and group do not filter the row loaded here; they are kept for the material search. The
// supply tab passes -1 as the material for an insert, just to open the query before the new row is
// added.
void TF_Entidade2_Fornecedor_Material::PreparaDetalhe(int CFornec, int CFamilia, int CGrupo, double CMaterial,
                                                      bool Insere) {
  fornecedor_ = CFornec;
  familia_ = CFamilia;
  grupo_ = CGrupo;
  qryFornecimento->Close();
  qryFornecimento->ParamByName("CODIGO_FORNECEDOR")->SetAsInteger(CFornec);
  qryFornecimento->ParamByName("CODIGO_MATERIAL")->SetAsFloat(CMaterial);
  qryFornecimento->Open();
  if (Insere) qryFornecimento->Insert();
}

bool TF_Entidade2_Fornecedor_Material::GravaDados() {
  Aplica(*qryFornecimento);
  if (F_Entidade2_Fornecedor != nullptr)
    F_Entidade2_Fornecedor->AtualizaGridMaterial(qryFornecimento->FieldByName("CODIGO_FORNECEDOR")->AsInteger(),
                                                 qryFornecimento->FieldByName("CODIGO_MATERIAL")->AsInteger());
  return true;
}

void TF_Entidade2_Fornecedor_Material::dbeMaterialExit(rtl::TObject*) {
  lbDescricao->SetCaption("");
  const std::string material = rtl::Trim(dbeMaterial->Text());
  if (material.empty()) return;
  lbDescricao->SetCaption(
      rtl::VarToStr(PegaCampo("QUELM_MAT.MATERIAL", "Nome", "Codigo_Material", "", TextoParaFloat(material, 0))));
  // Suggests the material code as the supplier's code when that is blank: material 1520 gives
  // 1520. A code already typed is kept, and a row only being viewed is not touched.
  if (rtl::Trim(dbeCtrlInterno->Text()).empty() && Editando(qryFornecimento))
    qryFornecimento->FieldByName("CODIGO_MATERIAL_FORNECEDOR")->SetAsString(material);
}

// Offers only materials of the family and group given to PreparaDetalhe. PesquisaPalavra puts the
// name condition in the SQL, and the final true sets WordSearch to go with it.
void TF_Entidade2_Fornecedor_Material::sbPesquisaMaterialClick(rtl::TObject*) {
  if (dbeMaterial->CanFocus()) dbeMaterial->SetFocus();
  const rtl::Variant v =
      PesquisaSemPalavras({"SELECT NOME \"Nome\", CODIGO_MATERIAL \"Código\" FROM QUELM_MAT.MATERIAL",
                           " WHERE " + PesquisaPalavra("NOME"),
                           "   AND CODIGO_FAMILIA = :FAMILIA AND CODIGO_GRUPO = :GRUPO"},
                          2, {{"FAMILIA", familia_}, {"GRUPO", grupo_}}, true);
  if (!framework::Escolhido(v)) return;
  if (!Editando(qryFornecimento)) qryFornecimento->Edit();
  qryFornecimento->FieldByName("CODIGO_MATERIAL")->SetValue(v);
  dbeMaterialExit(nullptr);
}

// ---- Bulk family/group dialog -------------------------------------------------------------------

TF_Entidade2_Fornecedor_Grupo_Adiciona::TF_Entidade2_Fornecedor_Grupo_Adiciona(rtl::TComponent* AOwner)
    : TFilter5(AOwner) {
  SetName("F_Entidade2_Fornecedor_Grupo_Adiciona");
  SetCaption("Família / Grupo");
  SetBounds(0, 0, 420, 160);
  auto numero = [this](const char* nome, const char* caption, int top) {
    framework::Rotulo(this, this, std::string("Label_") + nome, caption)->SetBounds(8, top, 100, 13);
    auto* e = ui::New<ui::TNumEdit>(this, nome, this);
    e->SetDecimalPlaces(0);
    e->SetDisplayFormat(",0");
    e->SetBounds(8, top + 16, 90, 21);
    return e;
  };
  neditFamilia = numero("neditFamilia", "Família", 8);
  lbFamilia = framework::Rotulo(this, this, "lbFamilia", "<Todas>");
  lbFamilia->SetBounds(130, 28, 260, 13);
  neditGrupo = numero("neditGrupo", "Grupo", 52);
  lbGrupo = framework::Rotulo(this, this, "lbGrupo", "<Todos>");
  lbGrupo->SetBounds(130, 72, 260, 13);
  sbPesquisaFamilia = framework::Botao(this, this, "sbPesquisaFamilia", "...");
  sbPesquisaFamilia->SetBounds(100, 23, 23, 22);
  sbPesquisaGrupo = framework::Botao(this, this, "sbPesquisaGrupo", "...");
  sbPesquisaGrupo->SetBounds(100, 67, 23, 22);
  // OnChange keeps the group controls in step at every change of the number, while the name is
  // looked up only on exit, so a query does not run for each digit.
  neditFamilia->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor_Grupo_Adiciona::neditFamiliaChange);
  neditFamilia->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Grupo_Adiciona::neditFamiliaExit);
  neditGrupo->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor_Grupo_Adiciona::neditGrupoExit);
  // Read once here and copied into the search buttons' closures, so the supplier must be loaded
  // before the dialog is created. Without the main form it is 0.
  const double fornecedor = F_Entidade2_Fornecedor != nullptr
                                ? F_Entidade2_Fornecedor->qryFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsFloat()
                                : 0;
  sbPesquisaFamilia->OnClick = [this, fornecedor](rtl::TObject*) {
    if (neditFamilia->CanFocus()) neditFamilia->SetFocus();
    // Lists families that still have at least one active group this supplier lacks. A family with
    // groups 1 and 2 active and only 1 linked is listed; once 2 is linked too it drops out.
    const rtl::Variant v = PesquisaSemPalavras(
        {"SELECT /*PRG # 7652*/ DISTINCT F.Codigo_Familia \"Código\", F.Nome \"Familia\" FROM QUELM_MAT.FAMILIA F",
         " WHERE EXISTS (SELECT 1 FROM QUELM_MAT.GRUPO G WHERE G.CODIGO_FAMILIA = F.CODIGO_FAMILIA AND G.ATIVO = 1",
         "   AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.GRUPO_FORNECEDOR GF WHERE GF.CODIGO_FORNECEDOR = :FORNECEDOR",
         "                      AND GF.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GF.CODIGO_GRUPO = G.CODIGO_GRUPO))",
         " ORDER BY 1"},
        1, {{"FORNECEDOR", fornecedor}});
    if (!framework::Escolhido(v)) return;
    neditFamilia->SetValue(v.AsFloat());
    neditFamiliaExit(nullptr);
  };
  sbPesquisaGrupo->OnClick = [this, fornecedor](rtl::TObject*) {
    if (neditFamilia->Value() <= 0) {
      ui::Application->MessageBox("O código da família não é válido.", "Mensagem", ui::MB_OK | ui::MB_ICONINFORMATION);
      if (neditFamilia->CanFocus()) neditFamilia->SetFocus();
      return;
    }
    if (neditGrupo->CanFocus()) neditGrupo->SetFocus();
    const rtl::Variant v = PesquisaSemPalavras(
        {"SELECT /*PRG # 7652*/ G.Codigo_Grupo \"Código\", G.Nome \"Grupo\" FROM QUELM_MAT.GRUPO G",
         " WHERE G.CODIGO_FAMILIA = :FAMILIA AND G.ATIVO = 1",
         "   AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.GRUPO_FORNECEDOR GF WHERE GF.CODIGO_FORNECEDOR = :FORNECEDOR",
         "                      AND GF.CODIGO_FAMILIA = G.CODIGO_FAMILIA AND GF.CODIGO_GRUPO = G.CODIGO_GRUPO)",
         " ORDER BY G.CODIGO_GRUPO, G.CODIGO_FAMILIA"},
        1, {{"FAMILIA", neditFamilia->Value()}, {"FORNECEDOR", fornecedor}});
    if (!framework::Escolhido(v)) return;
    neditGrupo->SetValue(v.AsFloat());
    neditGrupoExit(nullptr);
  };
  OnShow = [this](rtl::TObject*) {
    neditGrupo->SetEnabled(false);
    sbPesquisaGrupo->SetEnabled(false);
    neditGrupo->SetColor(ui::clMenu);
  };
  OnDestroy = [this](rtl::TObject*) {
    if (F_Entidade2_Fornecedor_Grupo_Adiciona == this) F_Entidade2_Fornecedor_Grupo_Adiciona = nullptr;
  };
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::neditFamiliaChange(rtl::TObject*) {
  const bool familia = neditFamilia->Value() != 0;
  // Going back to 0 also clears the group, so no group number is left behind without its family.
  if (!familia) {
    neditGrupo->SetValue(0);
    lbGrupo->SetCaption("<Todos>");
  }
  // The name belongs to the old number, so it is reset here and filled in again by
  // neditFamiliaExit.
  lbFamilia->SetCaption("<Todas>");
  neditGrupo->SetEnabled(familia);
  sbPesquisaGrupo->SetEnabled(familia);
  neditGrupo->SetColor(familia ? ui::clWindow : ui::clMenu);
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::neditFamiliaExit(rtl::TObject*) {
  if (neditFamilia->Value() != 0) {
    lbFamilia->SetCaption(
        rtl::VarToStr(PegaCampo("QUELM_MAT.FAMILIA", "Nome", "Codigo_Familia", "", neditFamilia->Value())));
    return;
  }
  lbFamilia->SetCaption("<Todas>");
  neditGrupo->SetEnabled(false);
  sbPesquisaGrupo->SetEnabled(false);
  if (neditFamilia->CanFocus()) neditFamilia->SetFocus();
}

void TF_Entidade2_Fornecedor_Grupo_Adiciona::neditGrupoExit(rtl::TObject*) {
  if (neditGrupo->Value() <= 0) {
    lbGrupo->SetCaption("<Todos>");
    return;
  }
  const std::string familia = std::to_string(static_cast<long long>(neditFamilia->Value()));
  lbGrupo->SetCaption(rtl::VarToStr(
      PegaCampo("QUELM_MAT.Grupo", "Nome", "Codigo_Grupo", "codigo_familia = " + familia, neditGrupo->Value())));
}

// The order is family, supplier, group. All three are doubles, so the compiler does not notice a
// swap. A family or group of 0 is how SpeedButton2Click asks for all of them.
void TF_Entidade2_Fornecedor_Grupo_Adiciona::Incluir(double codigo_familia, double codigo_fornecedor,
                                                     double codigo_grupo) {
  auto bloco = framework::ConsultaCurta(
      {"BEGIN", "  quelm_mat.pkg_grupo_fornecedor.incluir(:p_codigo_familia, :p_codigo_fornecedor, :p_codigo_grupo);",
       "END;"});
  bloco->ParamByName("p_codigo_familia")->SetAsFloat(codigo_familia);
  bloco->ParamByName("p_codigo_fornecedor")->SetAsFloat(codigo_fornecedor);
  bloco->ParamByName("p_codigo_grupo")->SetAsFloat(codigo_grupo);
  bloco->ExecSQL();
}

// Picks the scope from the two numbers. With supplier 7, family 12 and group 3 it calls
// Incluir(12, 7, 3) without asking; family 12 and group 0 asks first and calls Incluir(12, 7, 0);
// family 0 asks and calls Incluir(0, 7, 0).
void TF_Entidade2_Fornecedor_Grupo_Adiciona::SpeedButton2Click(rtl::TObject* Sender) {
  TFilter5::SpeedButton2Click(Sender);
  if (F_Entidade2_Fornecedor == nullptr) return;
  const double fornecedor = F_Entidade2_Fornecedor->qryFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsFloat();
  const double familia = neditFamilia->Value();
  const double grupo = neditGrupo->Value();
  if (familia > 0 && grupo > 0) {
    Incluir(familia, fornecedor, grupo);
  } else if (familia > 0) {
    if (ui::Application->MessageBox("Deseja incluir todos os registros da familia \"" + lbFamilia->Caption() + "\" ?",
                                    "Mensagem", ui::MB_YESNO | ui::MB_ICONINFORMATION) == ui::IDYES)
      Incluir(familia, fornecedor, 0);
  } else if (ui::Application->MessageBox("Deseja incluir todas as familias e grupos ?", "Mensagem",
                                         ui::MB_YESNO | ui::MB_ICONINFORMATION) == ui::IDYES) {
    Incluir(0, fornecedor, 0);
  }
  // The procedure writes behind the open query, so it is reopened to show the new groups; this
  // also happens after a No, when nothing was added.
  F_Entidade2_Fornecedor->qryGrupoFornecedor->Close();
  F_Entidade2_Fornecedor->qryGrupoFornecedor->Open();
}
