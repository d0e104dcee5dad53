// The supply tab of the supplier form: the families and groups supplied,
// their materials, the editors and the bulk inserts.
#include <algorithm>

#include "framework/C_Bases.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Grupo.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

using namespace registry::fornecedor;

namespace {

// Creates, prepares, shows and releases an editor of the supply tab.
template <class T, class P>
void MostraEditor(TF_Entidade2_Fornecedor* dono, T*& variavel, P prepara) {
  // The unique_ptr frees the form on every way out, including a throw from prepara or ShowModal.
  // The global passed as variavel only refers to it; the editors' own OnDestroy sets it back to
  // null.
  std::unique_ptr<T> f(ui::Create<T>(dono));
  variavel = f.get();
  prepara(*f);
  f->ShowModal();
}

}  // namespace

// Builds the queries and data sources first, then the buttons, the search boxes and grids, and
// last the menus and events that point at them. dsFornecedor has to exist already. The queries
// must not be opened before the buttons exist, because OnDataChange ends in
// AtualizaBotoesFornecimento, which uses the button pointers.
void TF_Entidade2_Fornecedor::CriaFornecimento() {
  // The outer joins keep a supplier row whose family or group has no match in its table; it then
  // shows with a blank name. Wrapping the join in SELECT * FROM (...) turns the aliases
  // DESCRICAO_FAMILIA and DESCRICAO_GRUPO into plain columns that an outer WHERE or ORDER BY can
  // name.
  qryGrupoFornecedor = framework::Consulta(
      this, "qryGrupoFornecedor",
      {"SELECT * FROM (", "SELECT GF.*, F.NOME DESCRICAO_FAMILIA, G.NOME DESCRICAO_GRUPO",
       "  FROM QUELM_MAT.GRUPO_FORNECEDOR GF, QUELM_MAT.FAMILIA F, QUELM_MAT.GRUPO G",
       " WHERE GF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR", "   AND F.CODIGO_FAMILIA (+) = GF.CODIGO_FAMILIA",
       "   AND G.CODIGO_GRUPO (+) = GF.CODIGO_GRUPO AND G.CODIGO_FAMILIA (+) = GF.CODIGO_FAMILIA", ")",
       "/* Clausula WHERE */", "/* Clausula ORDER BY */", "ORDER BY CODIGO_FAMILIA, CODIGO_GRUPO"});
  qryGrupoFornecedor->SetDataSource(dsFornecedor);
  dsGrupoFornecedor = framework::Fonte(this, "dsGrupoFornecedor", qryGrupoFornecedor);
  qryGrupoFornecedor->AfterScroll = ui::Bind(this, &TF_Entidade2_Fornecedor::qryGrupoFornecedorAfterScroll);
  qryFornecimento = framework::Consulta(
      this, "qryFornecimento",
      {"SELECT * FROM (", "SELECT V.* FROM QUELM_MAT.V_MATERIAL_FORNECEDOR V",
       " WHERE V.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND V.CODIGO_FAMILIA_MATERIAL = :CODIGO_FAMILIA",
       "   AND V.CODIGO_GRUPO_MATERIAL = :CODIGO_GRUPO", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */",
       "ORDER BY CODIGO_MATERIAL"});
  qryFornecimento->SetCachedUpdates(true);
  qryFornecimento->SetDataSource(dsGrupoFornecedor);
  dsFornecimento = framework::Fonte(this, "dsFornecimento", qryFornecimento);
  // With AutoEdit off, typing in the material grid does not put the row in edit; changes go
  // through the material editor.
  dsFornecimento->AutoEdit = false;
  qryDelGrupoFornecedor = framework::Consulta(
      this, "qryDelGrupoFornecedor",
      {"DELETE /*PRG # 4371*/ FROM QUELM_MAT.GRUPO_FORNECEDOR WHERE CODIGO_FORNECEDOR = :OLD_CODIGO_FORNECEDOR",
       "   AND CODIGO_FAMILIA = :OLD_CODIGO_FAMILIA AND CODIGO_GRUPO = :OLD_CODIGO_GRUPO"});
  // Materials of one family and group that the supplier does not have yet.
  // sbInsMaterialFornecedorClick opens it to see whether anything is left to add, and
  // InsereMateriaisFaltantes then walks the same open result.
  Q_ExisteMaterial =
      framework::Consulta(this, "Q_ExisteMaterial",
                          {"SELECT M.NOME, M.CODIGO_MATERIAL, M.CODIGO_UNIDADE_MEDIDA FROM QUELM_MAT.MATERIAL M",
                           " WHERE M.CODIGO_FAMILIA = :CODIGO_FAMILIA AND M.CODIGO_GRUPO = :CODIGO_GRUPO",
                           "   AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.MATERIAL_FORNECEDOR MF",
                           "                    WHERE MF.CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR AND MF.CODIGO_MATERIAL "
                           "= M.CODIGO_MATERIAL)",
                           " ORDER BY M.CODIGO_MATERIAL"});
  for (db::TDataSource* fonte : {dsGrupoFornecedor, dsFornecimento})
    fonte->OnDataChange = [this](rtl::TObject*, db::TField*) { AtualizaBotoesFornecimento(); };

  Panel5 = ui::New<ui::TPanel>(this, "Panel5", tsFornecimento);
  Panel5->SetBounds(0, 0, 750, 30);
  int left = 4;
  // Each call places its button at left and moves left on by 104, a button of 100 and a gap of 4:
  // the group buttons start at 4, 108, 212 and 316. After the extra 12 below, the material buttons
  // start at 432, 536 and 640, so the last ends at 740 in a panel 750 wide.
  auto botao = [&](const char* nome, const char* caption, void (TF_Entidade2_Fornecedor::*clique)(rtl::TObject*)) {
    ui::TSpeedButton* b = framework::Botao(this, Panel5, nome, caption);
    b->SetBounds(left, 3, 100, 24);
    b->OnClick = ui::Bind(this, clique);
    left += 104;
    return b;
  };
  sbInsGrupoFornecedor =
      botao("sbInsGrupoFornecedor", "&Adiciona", &TF_Entidade2_Fornecedor::sbInsGrupoFornecedorClick);
  sbEditGrupoFornecedor =
      botao("sbEditGrupoFornecedor", "&Modifica", &TF_Entidade2_Fornecedor::sbEditGrupoFornecedorClick);
  sbDelGrupoFornecedor = botao("sbDelGrupoFornecedor", "&Exclui", &TF_Entidade2_Fornecedor::sbDelGrupoFornecedorClick);
  sbAdicionaTodosGrupoFornecedor = botao("sbAdicionaTodosGrupoFornecedor", "Adicionar &Todos",
                                         &TF_Entidade2_Fornecedor::sbAdicionaTodosGrupoFornecedorClick);
  left += 12;
  sbInsMaterialFornecedor =
      botao("sbInsMaterialFornecedor", "Adiciona", &TF_Entidade2_Fornecedor::sbInsMaterialFornecedorClick);
  sbEditMaterialFornecedor =
      botao("sbEditMaterialFornecedor", "Modifica", &TF_Entidade2_Fornecedor::sbEditMaterialFornecedorClick);
  sbDelMaterialFornecedor =
      botao("sbDelMaterialFornecedor", "Exclui", &TF_Entidade2_Fornecedor::sbDelMaterialFornecedorClick);

  // Builds one search box and hands its combo and edit back through the reference arguments. With
  // a height of 44 the first box covers 32 to 76, above the grid at 78, and the second 262 to 306,
  // above the grid at 308.
  auto pesquisa = [this](const char* grupo, const char* combo, const char* edit, std::vector<const char*> itens,
                         int top, ui::TComboBox*& c, ui::TEdit*& e) {
    auto* g = ui::New<ui::TGroupBox>(this, grupo, tsFornecimento);
    g->SetCaption("Pesquisa");
    g->SetBounds(0, top, 750, 44);
    c = ui::New<ui::TComboBox>(this, combo, g);
    for (const char* i : itens) c->Items().Add(i);
    c->SetStyle(ui::TComboBoxStyle::csDropDownList);
    c->SetBounds(8, 16, 160, 21);
    e = framework::Edit(this, g, edit);
    e->SetBounds(176, 16, 300, 21);
  };
  pesquisa("GroupBox4", "cbPesqFornecimento", "edtPesqFornecimento",
           {"Código Família", "Descrição Família", "Código Grupo", "Descrição Grupo"}, 32, cbPesqFornecimento,
           edtPesqFornecimento);
  dbgGrupoFornecedor = framework::Grade(this, tsFornecimento, "dbgGrupoFornecedor", dsGrupoFornecedor,
                                        {{"CODIGO_FAMILIA", "Família"},
                                         {"DESCRICAO_FAMILIA", "Nome"},
                                         {"CODIGO_GRUPO", "Grupo"},
                                         {"DESCRICAO_GRUPO", "Nome"}});
  dbgGrupoFornecedor->SetOptions(dbgGrupoFornecedor->Options() | ui::dgRowSelect);
  dbgGrupoFornecedor->SetBounds(0, 78, 750, 180);
  // The double click calls the handler and not the button, so a disabled button does not stop it;
  // the handler tests Enabled itself.
  dbgGrupoFornecedor->OnDblClick = [this](rtl::TObject* s) { sbEditGrupoFornecedorClick(s); };
  dbgGrupoFornecedor->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) {
    OrdenaGridPorTitulo(dbgGrupoFornecedor, c);
  };
  pesquisa("GroupBox3", "cbPesqMatFornecimento", "edtPesqMatFornecimento", {"Código Material", "Descrição Material"},
           262, cbPesqMatFornecimento, edtPesqMatFornecimento);
  DBGrid5 = framework::Grade(this, tsFornecimento, "DBGrid5", dsFornecimento,
                             {{"CODIGO_MATERIAL", "Material"},
                              {"NOME_MATERIAL", "Descrição Material"},
                              {"CODIGO_MATERIAL_FORNECEDOR", "Fabricante"},
                              {"DESCRICAO", "Descrição Material Fornecedor"},
                              {"CODIGO_UNIDADE_MEDIDA", "Und."}});
  DBGrid5->SetOptions(DBGrid5->Options() | ui::dgRowSelect);
  DBGrid5->SetBounds(0, 308, 750, 200);
  DBGrid5->SetOptions(DBGrid5->Options() | ui::dgMultiSelect);
  DBGrid5->OnDblClick = [this](rtl::TObject* s) { sbEditMaterialFornecedorClick(s); };
  DBGrid5->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid5, c); };
  MenuDaGrade(this, dbgGrupoFornecedor, "PopupMenu4",
              {{"&Adiciona", "Ins", sbInsGrupoFornecedor},
               {"&Modifica", "Enter", sbEditGrupoFornecedor},
               {"&Exclui", "Ctrl+Del", sbDelGrupoFornecedor},
               {"Adiciona Todos", nullptr, sbAdicionaTodosGrupoFornecedor}});
  MenuDaGrade(this, DBGrid5, "PopupMenu5",
              {{"&Adiciona", "Ins", sbInsMaterialFornecedor},
               {"&Modifica", "Enter", sbEditMaterialFornecedor},
               {"&Exclui", "Ctrl+Del", sbDelMaterialFornecedor}});
  edtPesqFornecimento->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor::edtPesqFornecimentoChange);
  edtPesqMatFornecimento->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor::edtPesqMatFornecimentoChange);
  // While the column is a code only digits and backspace; the combos take no typing.
  auto soDigitos = [](ui::TComboBox* combo, std::initializer_list<int> codigos) {
    // The codes are copied into a vector owned by the closure, since an initializer_list does not
    // keep its elements alive after the call. The combo is read at each key press, so a change of
    // column takes effect at once. With no column chosen the index is -1, which matches no code
    // and lets every key through.
    return [combo, codigos = std::vector<int>(codigos)](rtl::TObject*, rtl::Char& Key) {
      const bool codigo = std::find(codigos.begin(), codigos.end(), combo->ItemIndex()) != codigos.end();
      if (codigo && !((Key >= '0' && Key <= '9') || Key == '\b')) Key = 0;
    };
  };
  // The numbers are positions in the item lists given to pesquisa above: 0 is the family code and
  // 2 the group code. Reordering those items means changing these numbers too.
  edtPesqFornecimento->OnKeyPress = soDigitos(cbPesqFornecimento, {0, 2});
  edtPesqMatFornecimento->OnKeyPress = soDigitos(cbPesqMatFornecimento, {0});
  for (auto [combo, edit] :
       {std::pair{cbPesqFornecimento, edtPesqFornecimento}, std::pair{cbPesqMatFornecimento, edtPesqMatFornecimento}}) {
    combo->OnKeyPress = [](rtl::TObject*, rtl::Char& Key) { Key = 0; };
    // Picking a column moves the focus to its text box, but only while this tab is showing. e
    // holds its own copy of the pointer, because the loop variable is gone when the event fires.
    combo->OnChange = [this, e = edit](rtl::TObject*) {
      if (PageControl1->ActivePage() == tsFornecimento && e->CanFocus()) e->SetFocus();
    };
  }
}

// Derives the buttons from the two queries; runs on data changes of both and at the end of the
// group scroll. The material buttons need a group row as well as a material row.
void TF_Entidade2_Fornecedor::AtualizaBotoesFornecimento() {
  const bool grupo = qryGrupoFornecedor->Active() && !qryGrupoFornecedor->IsEmpty();
  const bool material = grupo && qryFornecimento->Active() && !qryFornecimento->IsEmpty();
  // For an entity with ATIVA at zero the buttons keep whatever state they have, so this method
  // does not turn any of them on.
  if (CampoEntidade("ATIVA").AsFloat() == 0) return;
  sbEditGrupoFornecedor->SetEnabled(grupo);
  sbDelGrupoFornecedor->SetEnabled(grupo);
  sbInsMaterialFornecedor->SetEnabled(grupo);
  sbEditMaterialFornecedor->SetEnabled(material);
  sbDelMaterialFornecedor->SetEnabled(material);
}

// Reloads the materials for the group row under the cursor. It is also called directly, without a
// scroll, to refresh the material grid after a delete.
void TF_Entidade2_Fornecedor::qryGrupoFornecedorAfterScroll(db::TDataSet* DataSet) {
  qryFornecimento->Close();
  const bool vazio = DataSet->IsEmpty();
  qryFornecimento->ParamByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
  // With no group row there is nothing to read, so family and group are bound as 0 and the query
  // is opened for that pair instead of keeping the materials of the group shown before.
  qryFornecimento->ParamByName("CODIGO_FAMILIA")
      ->SetAsFloat(vazio ? 0 : DataSet->FieldByName("CODIGO_FAMILIA")->AsFloat());
  qryFornecimento->ParamByName("CODIGO_GRUPO")->SetAsFloat(vazio ? 0 : DataSet->FieldByName("CODIGO_GRUPO")->AsFloat());
  qryFornecimento->Open();
  AtualizaBotoesFornecimento();
}

// Called by the group editor after a save. The query is reopened to see the written row, then the
// cursor goes to the saved key, or to the last row if the key is not found. These moves fire the
// scroll handler, which brings the matching materials.
void TF_Entidade2_Fornecedor::AtualizaGridFamiliaGrupo(int CFornec, int CFamilia, int CGrupo) {
  qryGrupoFornecedor->Close();
  qryGrupoFornecedor->Open();
  if (!qryGrupoFornecedor->Locate("CODIGO_FORNECEDOR;CODIGO_FAMILIA;CODIGO_GRUPO",
                                  std::vector<rtl::Variant>{CFornec, CFamilia, CGrupo}))
    qryGrupoFornecedor->Last();
}

// Reopens the materials of the current group and goes to the given one, or to the last row if it
// is not found.
void TF_Entidade2_Fornecedor::AtualizaGridMaterial(int CFornec, int CMaterial) {
  qryFornecimento->Close();
  qryFornecimento->Open();
  if (!qryFornecimento->Locate("CODIGO_FORNECEDOR;CODIGO_MATERIAL", std::vector<rtl::Variant>{CFornec, CMaterial}))
    qryFornecimento->Last();
}

void TF_Entidade2_Fornecedor::sbInsGrupoFornecedorClick(rtl::TObject*) {
  if (!GravaPrimeiro(sbInsGrupoFornecedor)) return;
  const int fornecedor = static_cast<int>(CodigoFornecedor());
  // The pair -1, -1 only serves to open the editor's query; PreparaDetalhe then inserts a new row.
  // No reload is needed here, because the editor refreshes this grid itself when it saves.
  MostraEditor(this, F_Entidade2_Fornecedor_Grupo,
               [&](TF_Entidade2_Fornecedor_Grupo& f) { f.PreparaDetalhe(fornecedor, -1, -1, true); });
}

void TF_Entidade2_Fornecedor::sbEditGrupoFornecedorClick(rtl::TObject*) {
  if (!sbEditGrupoFornecedor->Enabled()) return;
  const db::TBookmark marca = qryGrupoFornecedor->GetBookmark();
  // Runs after the editor whether it saved, was cancelled or threw. A save has already moved the
  // cursor through AtualizaGridFamiliaGrupo; this second reload goes back to the row the user
  // started from, provided the bookmark is still valid in the new result.
  const auto volta = [&] {
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->Open();
    if (qryGrupoFornecedor->BookmarkValid(marca)) qryGrupoFornecedor->GotoBookmark(marca);
  };
  try {
    MostraEditor(this, F_Entidade2_Fornecedor_Grupo, [&](TF_Entidade2_Fornecedor_Grupo& f) {
      f.PreparaDetalhe(qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger(),
                       qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsInteger(),
                       qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsInteger(), false);
    });
  } catch (...) {
    volta();
    throw;
  }
  volta();
}

void TF_Entidade2_Fornecedor::sbDelGrupoFornecedorClick(rtl::TObject*) {
  if (!sbDelGrupoFornecedor->Enabled()) return;
  // The supplier's materials are tied to the group through the family and group of MATERIAL; a
  // single hit is enough to refuse the delete.
  auto materiais = framework::ConsultaCurta(
      {"SELECT /*PRG # 4371*/ MF.SEQUENCIAL_MATERIAL_FORNECEDOR FROM QUELM_MAT.MATERIAL_FORNECEDOR MF,",
       "       QUELM_MAT.MATERIAL M WHERE MF.CODIGO_FORNECEDOR = :FORNECEDOR AND M.CODIGO_MATERIAL = "
       "MF.CODIGO_MATERIAL",
       "   AND M.CODIGO_FAMILIA = :FAMILIA AND M.CODIGO_GRUPO = :GRUPO"});
  materiais->ParamByName("FORNECEDOR")->SetAsInteger(qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger());
  materiais->ParamByName("FAMILIA")->SetAsInteger(qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsInteger());
  materiais->ParamByName("GRUPO")->SetAsInteger(qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsInteger());
  materiais->Open();
  if (!materiais->IsEmpty()) {
    ui::MessageDlg("É necessario excluir os materiais! ", ui::TMsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
  }
  if (ui::Application->MessageBox("Deseja excluir esta linha?", "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
      ui::IDYES)
    return;
  const auto releGrupos = [this] {
    qryGrupoFornecedor->Close();
    qryGrupoFornecedor->Open();
  };
  try {
    // Builds names such as OLD_CODIGO_FAMILIA from the field names. The key is read from the row
    // still under the cursor, before any reload.
    for (const char* c : {"CODIGO_FORNECEDOR", "CODIGO_FAMILIA", "CODIGO_GRUPO"})
      qryDelGrupoFornecedor->ParamByName(std::string("OLD_") + c)
          ->SetAsInteger(qryGrupoFornecedor->FieldByName(c)->AsInteger());
    qryDelGrupoFornecedor->ExecSQL();
  } catch (...) {
    releGrupos();
    throw;
  }
  releGrupos();
}

void TF_Entidade2_Fornecedor::sbAdicionaTodosGrupoFornecedorClick(rtl::TObject*) {
  if (!GravaPrimeiro(sbAdicionaTodosGrupoFornecedor)) return;
  // The dialog's constructor reads the supplier from F_Entidade2_Fornecedor, so the save step has
  // to come before it is created. It also reopens the group query itself when confirmed.
  std::unique_ptr<TF_Entidade2_Fornecedor_Grupo_Adiciona> f(ui::Create<TF_Entidade2_Fornecedor_Grupo_Adiciona>(this));
  F_Entidade2_Fornecedor_Grupo_Adiciona = f.get();
  f->ShowModal();
}

// Passes two checks before adding: the group must have registered materials, and some of them must
// still be missing for this supplier. The user then chooses between adding them all and opening
// the editor for one; answering No leads to the editor, not to a cancel.
void TF_Entidade2_Fornecedor::sbInsMaterialFornecedorClick(rtl::TObject*) {
  if (!sbInsMaterialFornecedor->Enabled()) return;
  const int fornecedor = qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger();
  const int familia = qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsInteger();
  const int grupo = qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsInteger();
  const std::string descricao = qryGrupoFornecedor->FieldByName("DESCRICAO_FAMILIA")->AsString() + " e grupo " +
                                qryGrupoFornecedor->FieldByName("DESCRICAO_GRUPO")->AsString();
  // The test is turned round: a row comes back when the group has no material at all, so a
  // non-empty result is the error case.
  auto semMaterial = framework::ConsultaCurta(
      {"SELECT /*PRG # 4371*/ GF.CODIGO_FORNECEDOR FROM QUELM_MAT.GRUPO_FORNECEDOR GF",
       " WHERE GF.CODIGO_FORNECEDOR = :FORNECEDOR AND GF.CODIGO_FAMILIA = :FAMILIA AND GF.CODIGO_GRUPO = :GRUPO",
       "   AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.MATERIAL M WHERE M.CODIGO_FAMILIA = GF.CODIGO_FAMILIA",
       "                      AND M.CODIGO_GRUPO = GF.CODIGO_GRUPO)"});
  semMaterial->ParamByName("FORNECEDOR")->SetAsInteger(fornecedor);
  semMaterial->ParamByName("FAMILIA")->SetAsInteger(familia);
  semMaterial->ParamByName("GRUPO")->SetAsInteger(grupo);
  semMaterial->Open();
  if (!semMaterial->IsEmpty()) {
    ui::MessageDlg("Não existe materiais cadastrados pertencentes a família " + descricao, ui::TMsgDlgType::mtError,
                   ui::mbOK);
    rtl::Abort();
  }
  // Closed first so that the new parameters take effect; a query left open would keep the rows of
  // the last group. On a Yes below it stays open for InsereMateriaisFaltantes.
  Q_ExisteMaterial->Close();
  Q_ExisteMaterial->ParamByName("CODIGO_FAMILIA")->SetAsInteger(familia);
  Q_ExisteMaterial->ParamByName("CODIGO_GRUPO")->SetAsInteger(grupo);
  Q_ExisteMaterial->ParamByName("CODIGO_FORNECEDOR")->SetAsInteger(fornecedor);
  Q_ExisteMaterial->Open();
  if (Q_ExisteMaterial->IsEmpty()) {
    ui::MessageDlg("Todos os materiais desta família/grupo já foram adicionados", ui::TMsgDlgType::mtError, ui::mbOK);
    rtl::Abort();
  }
  if (ui::Application->MessageBox("Deseja incluir todos os materiais pertencentes a família " + descricao + " ?",
                                  "Mensagem", ui::MB_YESNO | ui::MB_ICONINFORMATION) == ui::IDYES) {
    InsereMateriaisFaltantes();
    return;
  }
  MostraEditor(this, F_Entidade2_Fornecedor_Material, [&](TF_Entidade2_Fornecedor_Material& f) {
    f.PreparaDetalhe(fornecedor, familia, grupo, -1, true);
    // Tells the editor's OnShow that this is an insert, which leaves the material field open for
    // input.
    modifica = false;
  });
}

// Expects Q_ExisteMaterial open on the missing materials and the group query on the row they
// belong to, and links each material to the supplier with its own insert.
void TF_Entidade2_Fornecedor::InsereMateriaisFaltantes() {
  db::TDatabase* banco = Q_ExisteMaterial->Database();
  if (banco == nullptr) db::DatabaseError("Unknown database 'Data_Base'", Q_ExisteMaterial);
  // The detail form holds the transaction; each material is a savepoint of it.
  if (!banco->InTransaction()) banco->StartTransaction();
  const int fornecedor = qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger();
  auto insere = framework::ConsultaCurta(
      {"INSERT /*PRG # 4371*/ INTO QUELM_MAT.MATERIAL_FORNECEDOR (SEQUENCIAL_MATERIAL_FORNECEDOR, CODIGO_FORNECEDOR,",
       "       CODIGO_MATERIAL, CODIGO_UNIDADE_MEDIDA, CODIGO_MATERIAL_FORNECEDOR)",
       "VALUES (:SEQUENCIAL, :FORNECEDOR, :MATERIAL, :UNIDADE, :CODIGO_MATERIAL_FORNECEDOR)"});
  for (Q_ExisteMaterial->First(); !Q_ExisteMaterial->Eof(); Q_ExisteMaterial->Next()) {
    // Declared inside the loop, so one material's savepoint ends before the next begins. If an
    // insert throws, the loop stops there; the materials before it have already passed their
    // Commit.
    TGravacaoEditor material(*banco);
    insere->ParamByName("SEQUENCIAL")->SetAsFloat(ProximoSequencial("quelm_mat.sq_material_fornecedor"));
    insere->ParamByName("FORNECEDOR")->SetAsInteger(fornecedor);
    insere->ParamByName("MATERIAL")->SetValue(Q_ExisteMaterial->FieldByName("CODIGO_MATERIAL")->Value());
    insere->ParamByName("UNIDADE")->SetAsString(Q_ExisteMaterial->FieldByName("CODIGO_UNIDADE_MEDIDA")->AsString());
    // The supplier's code for the material starts as the material code itself, the same default
    // the editor gives a blank field.
    insere->ParamByName("CODIGO_MATERIAL_FORNECEDOR")
        ->SetAsString(Q_ExisteMaterial->FieldByName("CODIGO_MATERIAL")->AsString());
    insere->ExecSQL();
    material.Commit();
    // Reloads qryFornecimento, not the query being walked, so the loop keeps its place. On an
    // empty grid the code passed is 0, which finds nothing and leaves the cursor on the last row;
    // later passes look for the material that is then current.
    AtualizaGridMaterial(fornecedor,
                         qryFornecimento->IsEmpty() ? 0 : qryFornecimento->FieldByName("CODIGO_MATERIAL")->AsInteger());
  }
}

void TF_Entidade2_Fornecedor::sbEditMaterialFornecedorClick(rtl::TObject*) {
  if (!sbEditMaterialFornecedor->Enabled()) return;
  const db::TBookmark marca = qryFornecimento->GetBookmark();
  const auto volta = [&] {
    qryFornecimento->Close();
    qryFornecimento->Open();
    if (qryFornecimento->BookmarkValid(marca)) qryFornecimento->GotoBookmark(marca);
  };
  try {
    MostraEditor(this, F_Entidade2_Fornecedor_Material, [&](TF_Entidade2_Fornecedor_Material& f) {
      f.PreparaDetalhe(qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger(),
                       qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsInteger(),
                       qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsInteger(),
                       qryFornecimento->FieldByName("CODIGO_MATERIAL")->AsFloat(), false);
      // Read by the editor's OnShow, so it has to be set before the form is shown. It locks the
      // material code and puts the focus on the supplier's code.
      modifica = true;
    });
  } catch (...) {
    volta();
    throw;
  }
  volta();
}

void TF_Entidade2_Fornecedor::sbDelMaterialFornecedorClick(rtl::TObject*) {
  if (!sbDelMaterialFornecedor->Enabled()) return;
  if (ui::MessageDlg("Deseja excluir o(s) registro(s)?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes)
    return;
  // The delete takes the marked rows; with none marked it stops instead of falling back on the row
  // under the cursor.
  if (DBGrid5->SelectedRows().Count() == 0) {
    ui::MessageDlg("ATENÇÃO: É necessário selecionar o(s) materiais(es) !", ui::TMsgDlgType::mtInformation, ui::mbOK);
    if (DBGrid5->CanFocus()) DBGrid5->SetFocus();
    rtl::Abort();
  }
  std::vector<rtl::Variant> materiais;
  // The walk below visits every row, so the grid is detached from the query meanwhile.
  // DisableControls is counted and needs its EnableControls on the failing path too, or the grid
  // would stay frozen.
  qryFornecimento->DisableControls();
  try {
    // CurrentRowSelected answers for the row the query is on, so the marked codes are found by
    // visiting all rows.
    for (qryFornecimento->First(); !qryFornecimento->Eof(); qryFornecimento->Next())
      if (DBGrid5->SelectedRows().CurrentRowSelected())
        materiais.push_back(qryFornecimento->FieldByName("CODIGO_MATERIAL")->Value());
    qryFornecimento->First();
  } catch (...) {
    qryFornecimento->EnableControls();
    throw;
  }
  qryFornecimento->EnableControls();
  // An empty list would produce IN (), which is not valid SQL.
  if (!materiais.empty()) {
    // One bound parameter per selected code.
    std::string lista;
    // Three codes give :M0, :M1, :M2; the loop below binds the same numbers.
    for (size_t i = 0; i < materiais.size(); ++i) lista += (i == 0 ? ":M" : ", :M") + std::to_string(i);
    auto exclui = framework::ConsultaCurta(
        {"DELETE /*PRG # 4371*/ FROM QUELM_MAT.MATERIAL_FORNECEDOR WHERE CODIGO_FORNECEDOR = :FORNECEDOR",
         "   AND CODIGO_MATERIAL IN (" + lista + ")"});
    exclui->ParamByName("FORNECEDOR")->SetAsInteger(qryGrupoFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsInteger());
    for (size_t i = 0; i < materiais.size(); ++i)
      exclui->ParamByName("M" + std::to_string(i))->SetValue(materiais[i]);
    db::TDatabase* banco = exclui->Database();
    if (banco == nullptr) db::DatabaseError("Unknown database 'Data_Base'", exclui.get());
    if (!banco->InTransaction()) banco->StartTransaction();
    TGravacaoEditor gravacao(*banco);
    exclui->ExecSQL();
    gravacao.Commit();
  }
  // The rows were deleted by a separate statement that the open query knows nothing of, so the
  // scroll handler is called to reload the materials and set the buttons.
  qryGrupoFornecedorAfterScroll(qryGrupoFornecedor);
}

void TF_Entidade2_Fornecedor::edtPesqFornecimentoChange(rtl::TObject*) {
  // In the order of the items in cbPesqFornecimento, since its index picks the field; the range
  // test below keeps that index inside the four entries. The search is by prefix and ignores case:
  // with index 1, typing par stops at the first family whose name begins with Par or PAR.
  static const char* const kCampos[] = {"CODIGO_FAMILIA", "DESCRICAO_FAMILIA", "CODIGO_GRUPO", "DESCRICAO_GRUPO"};
  const int i = cbPesqFornecimento->ItemIndex();
  if (edtPesqFornecimento->Text().empty() || i < 0 || i > 3) return;
  try {
    qryGrupoFornecedor->Locate(kCampos[i], edtPesqFornecimento->Text(), db::loCaseInsensitive | db::loPartialKey);
  } catch (const std::exception&) {
    // A locate that fails (a text in a code column) only finds nothing.
  }
}

void TF_Entidade2_Fornecedor::edtPesqMatFornecimentoChange(rtl::TObject*) {
  // Item 0 searches the material code and item 1 the name, among the materials of the current
  // group only.
  const int i = cbPesqMatFornecimento->ItemIndex();
  if (edtPesqMatFornecimento->Text().empty() || i < 0 || i > 1) return;
  try {
    qryFornecimento->Locate(i == 0 ? "CODIGO_MATERIAL" : "NOME_MATERIAL", edtPesqMatFornecimento->Text(),
                            db::loCaseInsensitive | db::loPartialKey);
  } catch (const std::exception&) {
    // As above.
  }
}
