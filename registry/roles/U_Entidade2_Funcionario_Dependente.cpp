/*
 * Builds the form that edits one dependant, with a cached query feeding editors that the
 * constructor creates from tables of names and columns. PreparaDetalhe opens it on a new row and
 * PreparaDetalheAltera on a stored one; one of them must run before the form is shown. The user
 * types codes, the exit handlers fill in the descriptions and the query's BeforePost turns the
 * codes into ids. Buttons and the close question both save through GravaDados, which writes inside
 * the caller's transaction and then tells the caller named by Entidade to refresh its grid.
 * Editando decides in nearly every handler whether fields may be touched.
 */
#include "registry/roles/U_Entidade2_Funcionario_Dependente.h"

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/roles/U_Entidade2_Pessoal.h"

TF_Entidade2_Funcionario_Dependente* F_Entidade2_Funcionario_Dependente = nullptr;

TF_Entidade2_Funcionario_Dependente::TF_Entidade2_Funcionario_Dependente(rtl::TComponent* AOwner)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Funcionario_Dependente");
  SetCaption("Detalhes do Dependente");
  SetBounds(0, 0, 560, 460);
  // The three joins are inner, so a row comes back only if its state, nationality and marital
  // status all exist. They bring the codes and descriptions shown beside the ids, which the table
  // itself does not hold.
  qryFuncDependente = framework::Consulta(
      this, "qryFuncDependente",
      {"SELECT /*PRG #7576*/ D.*, ES.NOME NOME_ESTADO, N.CODIGO_NACIONALIDADE, N.DESCRICAO DESCRICAO_NACIONALIDADE,",
       "       EC.CODIGO_ESTADO_CIVIL, EC.DESCRICAO DESCRICAO_ESTADO_CIVIL",
       "  FROM QUELM_RH.DEPENDENTE D, QUELM_MAT.ESTADO ES, QUELM_RH.NACIONALIDADE N, QUELM_RH.ESTADO_CIVIL EC",
       " WHERE D.CODIGO_FUNCIONARIO = :codigo_funcionario AND D.ID_DEPENDENTE = :id_dependente",
       "   AND ES.UF = D.UF AND N.ID_NACIONALIDADE = D.ID_NACIONALIDADE",
       "   AND EC.ID_ESTADO_CIVIL = D.ID_ESTADO_CIVIL"});
  // Posted rows stay in memory until GravaDados applies them, so leaving without saving sends
  // nothing to the table.
  qryFuncDependente->SetCachedUpdates(true);
  // This one list feeds both the UPDATE and the INSERT. A new stored column must be added here as
  // well as to the editors, and the joined codes and descriptions must stay out because DEPENDENTE
  // has no such columns.
  static const char* const kColunas[] = {"CODIGO_FUNCIONARIO", "NOME", "ID_NACIONALIDADE", "DATA_NASCIMENTO",
                                         "LOCAL_NASCIMENTO", "GRAU_PARENTESCO", "CARTORIO", "NUMERO_REGISTRO",
                                         "NUMERO_LIVRO", "NUMERO_FOLHA", "SEXO", "DEPENDE_SALARIO_FAMILIA",
                                         "DEPENDE_IMPOSTO_RENDA", "DEPENDE_PLANO_SAUDE", "ID_ESTADO_CIVIL", "CPF",
                                         "DATA_ENTREGA_CERTIDAO", "UF", "DATA_FREQUENCIA_ESCOLAR",
                                         "DATA_ULTIMA_VACINACAO"};
  // The insert lists start with the key, so each column can be added with a leading comma. The
  // assignments start empty and need the test: after two columns they read "CODIGO_FUNCIONARIO =
  // :CODIGO_FUNCIONARIO, NOME = :NOME". The key is left out of the UPDATE, which therefore cannot
  // change it.
  std::string atribuicoes, nomes = "ID_DEPENDENTE", valores = ":ID_DEPENDENTE";
  for (const std::string c : kColunas) {
    atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
    nomes += ", " + c;
    valores += ", :" + c;
  }
  // The OLD_ parameters carry the key as it was read, which finds the stored row whatever the edit
  // buffer holds.
  updtFuncDependente = framework::Atualizacao(
      this, "updtFuncDependente",
      {"UPDATE QUELM_RH.DEPENDENTE SET " + atribuicoes, " WHERE ID_DEPENDENTE = :OLD_ID_DEPENDENTE"},
      {"INSERT INTO QUELM_RH.DEPENDENTE (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE FROM QUELM_RH.DEPENDENTE WHERE ID_DEPENDENTE = :OLD_ID_DEPENDENTE"});
  qryFuncDependente->SetUpdateObject(updtFuncDependente);
  dsFuncDependente = framework::Fonte(this, "dsFuncDependente", qryFuncDependente);
  // A new row takes its owner from codigoFuncionario_, so the Prepara methods set that member
  // before they insert.
  qryFuncDependente->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("CODIGO_FUNCIONARIO")->SetAsInteger(codigoFuncionario_);
    d->FieldByName("ID_DEPENDENTE")->SetAsFloat(ProximoSequencial("QUELM_RH.SQ_DEPENDENTE"));
    // Kinship starts at 1, "Filho(a)", which is the one value that leaves the two dates open.
    d->FieldByName("GRAU_PARENTESCO")->SetAsInteger(1);
    for (const char* c : {"DEPENDE_SALARIO_FAMILIA", "DEPENDE_IMPOSTO_RENDA", "DEPENDE_PLANO_SAUDE"})
      d->FieldByName(c)->SetAsInteger(0);
    d->FieldByName("SEXO")->SetAsString("F");
    // The null sender makes the rule read the field just set instead of the radio group.
    cxDBRadioGroup1Click(nullptr);
  };
  qryFuncDependente->AfterOpen = [this](db::TDataSet* d) {
    d->FieldByName("CPF")->EditMask = rtl::VarToStr(PegaConfig("mascara_cpf"));
  };
  // The user edits the codes but the table stores the ids, so both ids are looked up again at each
  // post. Changing a code is therefore enough; nothing else in the form has to keep the id in
  // step.
  qryFuncDependente->BeforePost = [](db::TDataSet* d) {
    d->FieldByName("ID_NACIONALIDADE")
        ->SetValue(PegaCampo("QUELM_RH.NACIONALIDADE", "id_nacionalidade", "codigo_nacionalidade", "",
                             d->FieldByName("CODIGO_NACIONALIDADE")->Value()));
    d->FieldByName("ID_ESTADO_CIVIL")
        ->SetValue(PegaCampo("QUELM_RH.ESTADO_CIVIL", "id_estado_civil", "codigo_estado_civil", "",
                             d->FieldByName("CODIGO_ESTADO_CIVIL")->Value()));
  };

  // `maiuscula` forces capitals while typing; it is set for the name, birthplace, registry office
  // and state.
  struct TEditor {
    const char* rotulo;
    const char* coluna;
    bool maiuscula;
  };
  const TEditor editores[] = {{"Nome", "NOME", true},
                              {"Nacionalidade", "CODIGO_NACIONALIDADE", false},
                              {"Nascimento", "DATA_NASCIMENTO", false},
                              {"Local Nascimento", "LOCAL_NASCIMENTO", true},
                              {"Cartório", "CARTORIO", true},
                              {"Número Registro", "NUMERO_REGISTRO", false},
                              {"Número Livro", "NUMERO_LIVRO", false},
                              {"Número Folha", "NUMERO_FOLHA", false},
                              {"Estado Civil", "CODIGO_ESTADO_CIVIL", false},
                              {"CPF", "CPF", false},
                              {"Entrega Certidão", "DATA_ENTREGA_CERTIDAO", false},
                              {"UF", "UF", true}};
  int n = 0;
  for (const TEditor& e : editores) {
    // Editors fill two columns from left to right. The sixth, "Número Registro", has n = 5: left =
    // 8 + 1 * 270 = 278 and top = 40 + 2 * 26 = 92.
    const int left = 8 + (n % 2) * 270, top = 40 + (n / 2) * 26;
    ++n;
    framework::Rotulo(this, this, std::string("lbl") + e.coluna, e.rotulo)->SetBounds(left, top + 4, 100, 13);
    auto* edit = framework::EditCampo(this, this, std::string("dbe") + e.coluna, dsFuncDependente, e.coluna);
    edit->SetBounds(left + 104, top, 150, 21);
    if (e.maiuscula) edit->SetCharCase(ui::TEditCharCase::ecUpperCase);
  }
  // The loop above names each edit "dbe" plus its column, and both this line and the lookups find
  // them by that name. Renaming a column in the table of editors without the lookups would make
  // the search come back empty.
  dbeNome = static_cast<ui::TDBEdit*>(FindComponent("dbeNOME"));
  // Lookups (button beside the edit, F3; the list searched by `campo`) and
  // the description each edit's exit fills while editing; `mesmoNulo` also
  // for an empty code.
  struct TBusca {
    const char* botao;
    const char* coluna;
    const char* lista;
    int resultado;
    const char* descricao;
    const char* tabela;
    const char* campo;
    const char* chave;
    bool mesmoNulo;
  };
  // The table is static because the handlers keep pointers to its entries and run long after the
  // constructor has returned. `resultado` is the position of the code in the list: 2 for
  // nationality and marital status, 1 for the state, whose UF comes first.
  static const TBusca buscas[] = {
      {"btnNacionalidade", "CODIGO_NACIONALIDADE",
       "SELECT /*PRG #7576*/ descricao \"Descrição\", codigo_nacionalidade \"Código\" FROM QUELM_RH.NACIONALIDADE",
       2, "DESCRICAO_NACIONALIDADE", "QUELM_RH.NACIONALIDADE", "Descricao", "codigo_nacionalidade", false},
      {"btnEstadoCivil", "CODIGO_ESTADO_CIVIL",
       "SELECT /*PRG #7576*/ descricao \"Descrição\", codigo_estado_civil \"Código\" FROM QUELM_RH.ESTADO_CIVIL",
       2, "DESCRICAO_ESTADO_CIVIL", "QUELM_RH.ESTADO_CIVIL", "Descricao", "codigo_estado_civil", false},
      {"b_estado", "UF", "SELECT /*PRG #7576*/ uf \"UF\", nome \"Nome\" FROM QUELM_MAT.ESTADO",
       1, "NOME_ESTADO", "QUELM_MAT.ESTADO", "nome", "uf", true},
  };
  for (const TBusca& b : buscas) {
    auto* edit = static_cast<ui::TDBEdit*>(FindComponent(std::string("dbe") + b.coluna));
    const TBusca* busca = &b;
    edit->OnExit = [this, busca](rtl::TObject*) {
      // Outside an edit the description cannot be written, and the one the query read is already
      // right.
      if (!Editando()) return;
      db::TField* codigo = qryFuncDependente->FieldByName(busca->coluna);
      if (codigo->IsNull() && !busca->mesmoNulo) return;
      qryFuncDependente->FieldByName(busca->descricao)
          ->SetValue(PegaCampo(busca->tabela, busca->campo, busca->chave, "", codigo->Value()));
    };
    auto* botao = framework::Botao(this, this, b.botao, "...");
    botao->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
    botao->OnClick = [this, busca, edit](rtl::TObject*) {
      if (edit->CanFocus()) edit->SetFocus();
      if (F_PesquisaGlobal == nullptr) return;
      F_PesquisaGlobal->Query->SetSQL({busca->lista, " WHERE " + PesquisaPalavra(busca->campo)});
      F_PesquisaGlobal->ResultField = busca->resultado;
      F_PesquisaGlobal->WordSearch = true;
      const rtl::Variant v = F_PesquisaGlobal->Open();
      // A search closed without a choice leaves the record as it was and does not start an edit.
      if (rtl::VarIsNull(v) || rtl::VarIsEmpty(v)) return;
      // The edit must begin before the value is set, and also before the exit handler below, which
      // does nothing unless the row is being edited.
      if (!Editando()) qryFuncDependente->Edit();
      qryFuncDependente->FieldByName(busca->coluna)->SetValue(v);
      // Setting the field does not fire the edit's exit, so it is called by hand to bring the
      // description in line with the chosen code.
      edit->OnExit(edit);
    };
    // F3 goes through the button, so disabling the button turns off the key as well.
    edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
  }
  cxDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "cxDBRadioGroup1", this);
  cxDBRadioGroup1->SetCaption("Grau Parentesco");
  // The stored value is the position counted from 1, so "Filho(a)" is 1, "Conjuge" 4 and "Outros"
  // 9. Reordering the items would change the meaning of stored rows and break the child test,
  // which expects index 0 and value 1.
  int valor = 1;
  for (const char* item : {"Filho(a)", "Pais", "Irmã(o)", "Conjuge", "Avós", "Neto(a)", "Sobrinho(a)", "Sogro(a)",
                           "Outros"}) {
    cxDBRadioGroup1->Items().Add(item);
    cxDBRadioGroup1->Values().Add(std::to_string(valor++));
  }
  cxDBRadioGroup1->SetColumns(3);
  cxDBRadioGroup1->SetDataSource(dsFuncDependente);
  cxDBRadioGroup1->SetDataField("GRAU_PARENTESCO");
  cxDBRadioGroup1->SetBounds(8, 204, 530, 70);
  cxDBRadioGroup1->OnClick = ui::Bind(this, &TF_Entidade2_Funcionario_Dependente::cxDBRadioGroup1Click);
  dbrgSexo = ui::New<ui::TDBRadioGroup>(this, "dbrgSexo", this);
  dbrgSexo->SetCaption("Sexo");
  dbrgSexo->Items().Add("Feminino");
  dbrgSexo->Items().Add("Masculino");
  dbrgSexo->Values().Add("F");
  dbrgSexo->Values().Add("M");
  dbrgSexo->SetDataSource(dsFuncDependente);
  dbrgSexo->SetDataField("SEXO");
  dbrgSexo->SetBounds(8, 280, 200, 40);
  int left = 220;
  for (const auto& [coluna, caption] : {std::pair{"DEPENDE_SALARIO_FAMILIA", "Depende Salário Família"},
                                        std::pair{"DEPENDE_IMPOSTO_RENDA", "Depende Imposto Renda"},
                                        std::pair{"DEPENDE_PLANO_SAUDE", "Depende Plano Saúde"}}) {
    framework::CaixaCampo(this, this, std::string("dbc") + coluna, caption, dsFuncDependente, coluna)
        ->SetBounds(left, 284, 150, 17);
    left += 110;
  }
  // Creates a label and a date edit bound to `coluna`. The kinship rule later uses that binding to
  // know which field to clear.
  auto data = [this](const char* nome, const char* rotulo, const char* coluna, int top) {
    framework::Rotulo(this, this, std::string("lbl") + nome, rotulo)->SetBounds(8, top + 4, 180, 13);
    auto* d = ui::New<ui::TDBDateEdit>(this, nome, this);
    d->SetDataSource(dsFuncDependente);
    d->SetDataField(coluna);
    d->SetBounds(190, top, 100, 21);
    return d;
  };
  dbeFrequenciaEscolar = data("dbeFrequenciaEscolar", "Atestado Frequência Escolar em", "DATA_FREQUENCIA_ESCOLAR", 330);
  dbeUltimaVacinacao = data("dbeUltimaVacinacao", "Última Vacinação", "DATA_ULTIMA_VACINACAO", 358);

  // Opening a stored row does not run the kinship rule, so it is applied here from the field. With
  // the query closed the row counts as no child and both dates are disabled.
  OnShow = [this](rtl::TObject*) {
    const bool filho = qryFuncDependente->Active() && qryFuncDependente->FieldByName("GRAU_PARENTESCO")->AsInteger() == 1;
    for (ui::TDBDateEdit* d : {dbeFrequenciaEscolar, dbeUltimaVacinacao}) {
      // Dates are cleared only during an edit; a row opened just to be viewed keeps its values.
      if (!filho && Editando()) qryFuncDependente->FieldByName(d->DataField())->Clear();
      d->SetEnabled(filho);
      d->SetColor(filho ? ui::clWhite : ui::clMenu);
    }
  };
  dsFuncDependente->OnDataChange = [this](rtl::TObject*, db::TField*) { B_Grava->SetEnabled(Editando()); };
  B_Novo->OnClick = [this](rtl::TObject*) {
    // A pending row is saved first. GravaDados returns true or throws, so after a failure the new
    // row is not prepared and the current one is not replaced.
    if (Editando() && !GravaDados()) return;
    PreparaDetalhe(codigoFuncionario_, -1, true);
  };
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (GravaDados()) SetModalResult(ui::mrOk);
  };
  B_Sair->OnClick = [this](rtl::TObject*) { SetModalResult(ui::mrCancel); };
  // The answer starts as "no", so a form that is not editing closes without a question. "Yes"
  // closes only after a successful save, "cancel" keeps the form open, and "no" lets OnClose shut
  // the query and drop the pending row.
  OnCloseQuery = [this](rtl::TObject*, bool& CanClose) {
    int resposta = ui::IDNO;
    if (Editando())
      resposta = ui::Application->MessageBox("Deseja gravar os dados?", "Mensagem",
                                             ui::MB_YESNOCANCEL | ui::MB_ICONQUESTION);
    bool gravou = true;
    if (resposta == ui::IDYES) gravou = GravaDados();
    CanClose = resposta != ui::IDCANCEL && gravou;
  };
  OnClose = [this](rtl::TObject*, ui::TCloseAction&) { qryFuncDependente->Close(); };
}

TF_Entidade2_Funcionario_Dependente::~TF_Entidade2_Funcionario_Dependente() {
  // The global is cleared only if it still points to this form, so destroying one instance does
  // not lose another.
  if (F_Entidade2_Funcionario_Dependente == this) F_Entidade2_Funcionario_Dependente = nullptr;
}

// The state is tested only on an open query; a closed one counts as not editing.
bool TF_Entidade2_Funcionario_Dependente::Editando() const {
  return qryFuncDependente->Active() &&
         (qryFuncDependente->State() == db::dsEdit || qryFuncDependente->State() == db::dsInsert);
}

// The null id matches no row, so the query opens empty but with its fields ready for the insert.
// The second argument is not used. The owner is stored before Insert because AfterInsert copies it
// into the row.
void TF_Entidade2_Funcionario_Dependente::PreparaDetalhe(int CFunc, int, bool Insere) {
  codigoFuncionario_ = CFunc;
  qryFuncDependente->Close();
  qryFuncDependente->ParamByName("codigo_funcionario")->SetAsInteger(CFunc);
  qryFuncDependente->ParamByName("id_dependente")->Clear();
  qryFuncDependente->Open();
  if (Insere) qryFuncDependente->Insert();
}

void TF_Entidade2_Funcionario_Dependente::PreparaDetalheAltera(int CFunc, int CDependente, int, bool Edita) {
  codigoFuncionario_ = CFunc;
  qryFuncDependente->Close();
  qryFuncDependente->ParamByName("codigo_funcionario")->SetAsInteger(CFunc);
  qryFuncDependente->ParamByName("id_dependente")->SetAsInteger(CDependente);
  qryFuncDependente->Open();
  // If the joins find no row there is nothing to edit, and the form stays out of edit mode.
  if (Edita && !qryFuncDependente->IsEmpty()) qryFuncDependente->Edit();
}

// A real click reads the group's own selection; a null sender reads the field, for calls made when
// nobody clicked. Index 0 and value 1 both mean "Filho(a)". For other kinships the dates are
// emptied during an edit, then disabled and greyed.
void TF_Entidade2_Funcionario_Dependente::cxDBRadioGroup1Click(rtl::TObject* Sender) {
  const bool filho = Sender != nullptr ? cxDBRadioGroup1->ItemIndex() == 0
                                        : qryFuncDependente->FieldByName("GRAU_PARENTESCO")->AsInteger() == 1;
  for (ui::TDBDateEdit* d : {dbeFrequenciaEscolar, dbeUltimaVacinacao}) {
    if (!filho && Editando()) qryFuncDependente->FieldByName(d->DataField())->Clear();
    d->SetEnabled(filho);
    d->SetColor(filho ? ui::clWhite : ui::clMenu);
  }
}

// Applies the cached row, then empties the cache and refreshes the caller. It never returns false:
// a failure is thrown on, after the form has been put in a state that fits what is left of the
// transaction.
bool TF_Entidade2_Funcionario_Dependente::GravaDados() {
  db::TDatabase& banco = *qryFuncDependente->Database();
  // Kept or dropped with the caller's transaction, never committed here.
  if (!banco.InTransaction()) banco.StartTransaction();
  try {
    TGravacaoEditor gravacao(banco);
    qryFuncDependente->ApplyUpdates();
    gravacao.Commit();
  } catch (...) {
    if (!banco.InTransaction()) {
      // The failure undid the whole transaction, the row the dependant
      // belongs to with it: the dependant is dropped and the form closes.
      if (Editando()) qryFuncDependente->Cancel();
      qryFuncDependente->CancelUpdates();
      SetModalResult(ui::mrCancel);
      throw;
    }
    // The transaction survived, so the row goes back to edit mode and the user can correct it and
    // save again.
    if (qryFuncDependente->Active() && !qryFuncDependente->IsEmpty() && !Editando()) qryFuncDependente->Edit();
    throw;
  }
  // Only after the write has succeeded is the cache marked as applied; otherwise the next save
  // would send the same row again.
  qryFuncDependente->CommitUpdates();
  const int id = qryFuncDependente->FieldByName("ID_DEPENDENTE")->AsInteger();
  // Entidade picks the caller whose grid moves to the saved dependant. With no such caller the
  // save still counts.
  if (IChamadorPessoal* chamador = ChamadorPessoal(Entidade)) chamador->AtualizaGridDependente(id);
  return true;
}
