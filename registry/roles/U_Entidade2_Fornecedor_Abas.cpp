// The bank-account, warehouse and occurrence tabs of the supplier form, and
// the actions that open the editors of U_Entidade2_Fornecedor_Editores.
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/forms.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Fornecedor.h"
#include "registry/roles/U_Entidade2_Fornecedor_Editores.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

using namespace registry::fornecedor;

namespace {

// The VCL's clMenuBar (the system colour of menu bars).
constexpr ui::TColor kMenuBar = ui::TColor(0x8000001E);

// Creates an editor owned by the supplier form into its variable, runs
// `acao` on it and releases it, also when `acao` raises.
template <class T, class A>
void ComEditor(TF_Entidade2_Fornecedor* dono, T*& variavel, A acao) {
  // The form is the owner in the component sense, but the unique_ptr ends the editor's life at the
  // close of this scope, so editors don't pile up on the form while it stays open.
  std::unique_ptr<T> f(ui::Create<T>(dono));
  // Set before `acao` runs, so that code reached while the editor is open can find this instance
  // through the variable.
  variavel = f.get();
  acao(*f);
}

// Fixes the row and size shared by the buttons of a tab and leaves the horizontal place to the
// caller. With a width of 90 and a gap of 4, three buttons in a row start at 4, 98 and 192. They
// end at 4 + 24 = 28, just above the grids, which start at 32.
ui::TSpeedButton* Botao(TF_Entidade2_Fornecedor* f, ui::TWinControl* pai, const char* nome, const char* caption,
                        int left, void (TF_Entidade2_Fornecedor::*clique)(rtl::TObject*)) {
  ui::TSpeedButton* b = framework::Botao(f, pai, nome, caption);
  b->SetBounds(left, 4, 90, 24);
  b->OnClick = ui::Bind(f, clique);
  return b;
}

}  // namespace

// Builds the three tabs by one recipe: query, cached updates, update object, data source, insert
// defaults, buttons, grid, popup menu. The order matters because each step takes pointers made by
// an earlier one: the grid needs the data source and the menu needs the buttons. No query is
// opened here; the bank accounts, for instance, are read by LeContasBancarias.
void TF_Entidade2_Fornecedor::CriaOutrasAbas() {
  // ---- Bank accounts of the entity
  Q_ContaCorrenteEntidade = framework::Consulta(
      this, "Q_ContaCorrenteEntidade",
      {"SELECT /*PRG # 4371*/ CCE.*, B.NOME NOME_BANCO,",
       "       CASE WHEN CCE.ATIVA = 1 THEN 'Sim' ELSE 'Não' END DESCRICAO_ATIVA,",
       "       CASE WHEN CCE.TIPO_CONTA = 1 THEN 'Corrente' ELSE 'Poupança' END DESCRICAO_TIPO_CONTA,",
       "       F.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL RAZAO_FAVORECIDO",
       "  FROM QUELM_FIN.CONTA_CORRENTE_ENTIDADE CCE, QUELM_FIN.BANCO B, QUELM_VEN.ENTIDADE E,",
       "       QUELM_MAT.FORNECEDOR F", " WHERE CCE.ID_ENTIDADE = :ID_ENTIDADE AND B.CODIGO_BANCO = CCE.CODIGO_BANCO",
       "   AND E.ID_ENTIDADE (+) = CCE.ID_ENTIDADE_FAVORECIDO AND F.ID_ENTIDADE (+) = E.ID_ENTIDADE",
       " ORDER BY CCE.ATIVA DESC, CCE.ID_CONTA_CORRENTE_ENTIDADE DESC"});
  // With cached updates a Post stays in the dataset until ApplyUpdates sends it through the update
  // object. The query joins several tables, so the statements that write it are supplied
  // separately below.
  Q_ContaCorrenteEntidade->SetCachedUpdates(true);
  {
    // The columns that are written back, all of them from CONTA_CORRENTE_ENTIDADE. Joined or
    // computed fields such as NOME_BANCO, DESCRICAO_ATIVA and CODIGO_FORNECEDOR must stay out,
    // since the table behind the statements is this one alone. A new table column is read through
    // CCE.* without further work but is stored only once it is listed here.
    const char* const colunas[] = {"ID_CONTA_CORRENTE_ENTIDADE",
                                   "ID_ENTIDADE",
                                   "CODIGO_BANCO",
                                   "AGENCIA",
                                   "DIGITO_AGENCIA",
                                   "CONTA",
                                   "DIGITO_CONTA",
                                   "NOME",
                                   "ATIVA",
                                   "TIPO_CONTA",
                                   "CNPJ_CPF_FAVORECIDO",
                                   "TIPO_PESSOA_FAVORECIDO",
                                   "ID_ENTIDADE_FAVORECIDO",
                                   "BENEFICIARIO_TERCEIRO"};
    // One pass over the list yields the text for both INSERT lists and for the SET clause, which
    // keeps names and parameters in the same order. After the first two columns `nomes` is
    // "ID_CONTA_CORRENTE_ENTIDADE, ID_ENTIDADE", `valores` is ":ID_CONTA_CORRENTE_ENTIDADE,
    // :ID_ENTIDADE" and `atribuicoes` is "ID_ENTIDADE = :ID_ENTIDADE".
    std::string nomes, valores, atribuicoes;
    for (const std::string c : colunas) {
      nomes += (nomes.empty() ? "" : ", ") + c;
      valores += (valores.empty() ? ":" : ", :") + c;
      // The key is inserted but not updated. The separator depends on `atribuicoes` itself being
      // empty, not on the loop position, so skipping the first column leaves no leading comma.
      if (c != "ID_CONTA_CORRENTE_ENTIDADE") atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
    }
    // Parameters with the OLD_ prefix take the value a field had before the edit, so UPDATE and
    // DELETE find the stored row by its original key.
    UPD_ContaCorrenteEntidade = framework::Atualizacao(
        this, "UPD_ContaCorrenteEntidade",
        {"UPDATE QUELM_FIN.CONTA_CORRENTE_ENTIDADE SET " + atribuicoes,
         " WHERE ID_CONTA_CORRENTE_ENTIDADE = :OLD_ID_CONTA_CORRENTE_ENTIDADE"},
        {"INSERT INTO QUELM_FIN.CONTA_CORRENTE_ENTIDADE (" + nomes + ")", "VALUES (" + valores + ")"},
        {"DELETE FROM QUELM_FIN.CONTA_CORRENTE_ENTIDADE",
         " WHERE ID_CONTA_CORRENTE_ENTIDADE = :OLD_ID_CONTA_CORRENTE_ENTIDADE"});
  }
  Q_ContaCorrenteEntidade->SetUpdateObject(UPD_ContaCorrenteEntidade);
  DsContaCorrenteEntidade = framework::Fonte(this, "DsContaCorrenteEntidade", Q_ContaCorrenteEntidade);
  Q_ContaCorrenteEntidade->AfterInsert = ui::Bind(this, &TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeAfterInsert);
  Q_ContaCorrenteEntidade->BeforePost = ui::Bind(this, &TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeBeforePost);
  // The posted row is written at once; the editor base's apply then finds
  // nothing left. Neither is a database commit.
  Q_ContaCorrenteEntidade->AfterPost = [](db::TDataSet* d) {
    // ApplyUpdates sends the SQL and CommitUpdates then empties the change cache. If the first
    // raises, the second is skipped and the cache is not cleared.
    auto* q = static_cast<db::TQuery*>(d);
    q->ApplyUpdates();
    q->CommitUpdates();
  };
  // Sends whatever is still cached, such as a row whose apply failed earlier, before the deletion
  // is added to the cache. The deletion itself is not applied by this handler.
  Q_ContaCorrenteEntidade->BeforeDelete = [](db::TDataSet* d) {
    auto* q = static_cast<db::TQuery*>(d);
    if (q->UpdatesPending()) {
      q->ApplyUpdates();
      q->CommitUpdates();
    }
  };
  SpeedButton4 = Botao(this, TabSheet1, "SpeedButton4", "&Adiciona", 4, &TF_Entidade2_Fornecedor::SpeedButton4Click);
  SpeedButton6 = Botao(this, TabSheet1, "SpeedButton6", "&Modifica", 98, &TF_Entidade2_Fornecedor::SpeedButton6Click);
  SpeedButton7 = Botao(this, TabSheet1, "SpeedButton7", "&Exclui", 192, &TF_Entidade2_Fornecedor::SpeedButton7Click);
  // "Favorecido" shows NOME, the name stored with the account, and not RAZAO_FAVORECIDO, which
  // comes from the joined supplier.
  DBGrid4 = framework::Grade(this, TabSheet1, "DBGrid4", DsContaCorrenteEntidade,
                             {{"CODIGO_BANCO", "Banco"},
                              {"NOME_BANCO", "Descrição"},
                              {"AGENCIA", "Agência"},
                              {"DIGITO_AGENCIA", "DV"},
                              {"CONTA", "Conta"},
                              {"DIGITO_CONTA", "DV"},
                              {"DESCRICAO_TIPO_CONTA", "Tipo"},
                              {"DESCRICAO_ATIVA", "Ativa"},
                              {"NOME", "Favorecido"}});
  // Adds row selection to the options already set instead of replacing them.
  DBGrid4->SetOptions(DBGrid4->Options() | ui::dgRowSelect);
  DBGrid4->SetBounds(0, 32, 750, 470);
  MenuDaGrade(this, DBGrid4, "PopupMenu9",
              {{"&Adiciona", "Ins", SpeedButton4},
               {"&Modifica", "Enter", SpeedButton6},
               {"&Exclui", "Ctrl+Del", SpeedButton7}});
  // Calls the handler directly, so a double click passes the same checks in SpeedButton6Click as
  // the button does.
  DBGrid4->OnDblClick = [this](rtl::TObject* s) { SpeedButton6Click(s); };
  // Inactive accounts in italics on a dark background.
  DBGrid4->OnDrawColumnCell = [this](rtl::TObject*, const ui::TRect&, int, ui::TColumn*, ui::TGridDrawState) {
    // The grid moves its dataset to the record being painted, so the field read here belongs to
    // the row being drawn and not to the selected one.
    ui::TCanvas& c = DBGrid4->Canvas();
    // A null ATIVA reads as 0 and is painted as inactive, in line with the query's CASE, which
    // gives 'Não' for anything but 1.
    const bool ativa = Q_ContaCorrenteEntidade->FieldByName("ATIVA")->AsFloat() == 1;
    // Brush, colour and style are set in both cases because the canvas keeps its settings from one
    // cell to the next. Setting them for inactive rows alone would carry the italics into the
    // active rows painted afterwards.
    c.Brush.Color = ativa ? ui::clWhite : ui::cl3DDkShadow;
    c.Font.Color = ativa ? ui::clBlack : kMenuBar;
    c.Font.Style = ativa ? ui::TFontStyles{0} : ui::TFontStyles{ui::fsItalic};
  };

  // ---- Warehouses
  qryArmazem = framework::Consulta(
      this, "qryArmazem",
      {"SELECT A.ID_ARMAZEM, A.CODIGO_FORNECEDOR, A.NOME, A.ENDERECO, A.BAIRRO, A.CEP, A.CIDADE, A.ESTADO, A.FONE,",
       "       A.OBSERVACAO, A.CAPACIDADE_ARMAZENAMENTO, A.UNIDADE_MEDIDA, F.RAZAO_SOCIAL",
       "  FROM QUELM_MAT.ARMAZEM A, QUELM_MAT.FORNECEDOR F",
       " WHERE A.CODIGO_FORNECEDOR = :codigo_fornecedor AND F.CODIGO_FORNECEDOR = A.CODIGO_FORNECEDOR",
       " ORDER BY A.ID_ARMAZEM"});
  // No AfterPost is attached to this query, unlike the bank accounts, so a posted warehouse stays
  // cached until something calls ApplyUpdates.
  qryArmazem->SetCachedUpdates(true);
  // RAZAO_SOCIAL comes from the joined supplier and is for display, so none of the three
  // statements mentions it.
  updtArmazem = framework::Atualizacao(
      this, "updtArmazem",
      {"UPDATE QUELM_MAT.ARMAZEM SET CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR, NOME = :NOME, ENDERECO = :ENDERECO,",
       "       BAIRRO = :BAIRRO, CEP = :CEP, CIDADE = :CIDADE, ESTADO = :ESTADO, FONE = :FONE, OBSERVACAO = "
       ":OBSERVACAO,",
       "       CAPACIDADE_ARMAZENAMENTO = :CAPACIDADE_ARMAZENAMENTO, UNIDADE_MEDIDA = :UNIDADE_MEDIDA",
       " WHERE ID_ARMAZEM = :OLD_ID_ARMAZEM"},
      {"INSERT INTO QUELM_MAT.ARMAZEM (ID_ARMAZEM, CODIGO_FORNECEDOR, NOME, ENDERECO, BAIRRO, CEP, CIDADE, ESTADO,",
       "       FONE, OBSERVACAO, CAPACIDADE_ARMAZENAMENTO, UNIDADE_MEDIDA)",
       "VALUES (:ID_ARMAZEM, :CODIGO_FORNECEDOR, :NOME, :ENDERECO, :BAIRRO, :CEP, :CIDADE, :ESTADO, :FONE,",
       "        :OBSERVACAO, :CAPACIDADE_ARMAZENAMENTO, :UNIDADE_MEDIDA)"},
      {"DELETE FROM QUELM_MAT.ARMAZEM WHERE ID_ARMAZEM = :OLD_ID_ARMAZEM"});
  qryArmazem->SetUpdateObject(updtArmazem);
  dsArmazem = framework::Fonte(this, "dsArmazem", qryArmazem);
  // Runs as soon as the empty row exists. The key must be there for the INSERT, and without
  // CODIGO_FORNECEDOR the row would not match the query's :codigo_fornecedor filter when the list
  // is read again.
  qryArmazem->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_ARMAZEM")->SetAsFloat(ProximoSequencial("QUELM_MAT.SQ_ID_ARMAZEM"));
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
  };
  btnAddArmazem = Botao(this, tsArmazem, "btnAddArmazem", "&Adiciona", 4, &TF_Entidade2_Fornecedor::btnAddArmazemClick);
  btnModificaArmazem =
      Botao(this, tsArmazem, "btnModificaArmazem", "&Modifica", 98, &TF_Entidade2_Fornecedor::btnModificaArmazemClick);
  btnExcluiArmazem =
      Botao(this, tsArmazem, "btnExcluiArmazem", "&Exclui", 192, &TF_Entidade2_Fornecedor::btnExcluiArmazemClick);
  DBGrid2 = framework::Grade(this, tsArmazem, "DBGrid2", dsArmazem,
                             {{"NOME", "Nome"},
                              {"ENDERECO", "Endereço"},
                              {"BAIRRO", "Bairro"},
                              {"CIDADE", "Cidade"},
                              {"ESTADO", "UF"},
                              {"CEP", "CEP"},
                              {"UNIDADE_MEDIDA", "Unidade Medida"},
                              {"CAPACIDADE_ARMAZENAMENTO", "Capacidade"},
                              {"OBSERVACAO", "Observação"}});
  DBGrid2->SetOptions(DBGrid2->Options() | ui::dgRowSelect);
  DBGrid2->SetBounds(0, 32, 750, 470);
  MenuDaGrade(this, DBGrid2, "PopupMenu8",
              {{"&Adiciona", "Ins", btnAddArmazem},
               {"&Modifica", "Enter", btnModificaArmazem},
               {"&Exclui", "Ctrl+Del", btnExcluiArmazem}});
  // Same entry point as the Modifica button, so the checks for an empty list and for GravaPrimeiro
  // apply here too.
  DBGrid2->OnDblClick = [this](rtl::TObject* s) { btnModificaArmazemClick(s); };

  // ---- Occurrences, newest first
  Q_Ocorrencia = framework::Consulta(
      this, "Q_Ocorrencia",
      {"SELECT O.* FROM QUELM_MAT.OCORRENCIA_FORNECEDOR O WHERE O.CODIGO_FORNECEDOR = :codigo_fornecedor",
       " ORDER BY O.DATA_CRIACAO DESC, O.ID_OCORRENCIA_FORNECEDOR DESC"});
  Q_Ocorrencia->SetCachedUpdates(true);
  // CODIGO_FORNECEDOR appears in the INSERT but not in the UPDATE, so editing an occurrence cannot
  // move it to another supplier. The warehouse UPDATE, by contrast, does write that column.
  pd_Ocorrencia = framework::Atualizacao(
      this, "pd_Ocorrencia",
      {"UPDATE QUELM_MAT.OCORRENCIA_FORNECEDOR SET USUARIO = :USUARIO, DATA_CRIACAO = :DATA_CRIACAO,",
       "       USUARIO_LEITURA = :USUARIO_LEITURA, DATA_LEITURA = :DATA_LEITURA, HISTORICO = :HISTORICO",
       " WHERE ID_OCORRENCIA_FORNECEDOR = :OLD_ID_OCORRENCIA_FORNECEDOR"},
      {"INSERT INTO QUELM_MAT.OCORRENCIA_FORNECEDOR (ID_OCORRENCIA_FORNECEDOR, CODIGO_FORNECEDOR, USUARIO,",
       "       DATA_CRIACAO, USUARIO_LEITURA, DATA_LEITURA, HISTORICO)",
       "VALUES (:ID_OCORRENCIA_FORNECEDOR, :CODIGO_FORNECEDOR, :USUARIO, :DATA_CRIACAO, :USUARIO_LEITURA,",
       "        :DATA_LEITURA, :HISTORICO)"},
      {"DELETE FROM QUELM_MAT.OCORRENCIA_FORNECEDOR WHERE ID_OCORRENCIA_FORNECEDOR = "
       ":OLD_ID_OCORRENCIA_FORNECEDOR"});
  Q_Ocorrencia->SetUpdateObject(pd_Ocorrencia);
  dsOcorrencia = framework::Fonte(this, "dsOcorrencia", Q_Ocorrencia);
  // Bound controls cannot start an edit by themselves; the dataset changes state through an
  // explicit Edit, Insert or Append.
  dsOcorrencia->AutoEdit = false;
  // Fills the number, supplier, user and date of a new occurrence. USUARIO_LEITURA and
  // DATA_LEITURA stay null until someone fills them in.
  Q_Ocorrencia->AfterInsert = [this](db::TDataSet* d) {
    auto id = framework::ConsultaCurta(
        {"SELECT /*PRG # 4371*/ QUELM_MAT.SQ_OCORRENCIA_FORNECEDOR.NEXTVAL RESULT FROM DUAL "});
    id->Open();
    d->FieldByName("ID_OCORRENCIA_FORNECEDOR")->SetValue(id->FieldByName("RESULT")->Value());
    d->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
    d->FieldByName("USUARIO")->SetAsString(UsuarioAtual());
    // The date carries no time of day, so occurrences of one day tie on DATA_CRIACAO and the
    // query's second sort key decides. Of numbers 12 and 15 created on the same day, 15 is listed
    // first.
    d->FieldByName("DATA_CRIACAO")->SetAsDateTime(rtl::Date());
  };
  SpeedButton1 = Botao(this, tsOcorrencia, "SpeedButton1", "Adiciona", 4, &TF_Entidade2_Fornecedor::SpeedButton1Click);
  b_modifica_ocorrencia = Botao(this, tsOcorrencia, "b_modifica_ocorrencia", "Modifica", 98,
                                &TF_Entidade2_Fornecedor::b_modifica_ocorrenciaClick);
  SpeedButton5 = Botao(this, tsOcorrencia, "SpeedButton5", "Exclui", 192, &TF_Entidade2_Fornecedor::SpeedButton5Click);
  // The two columns headed "Data" belong to the column on their left: creation date after
  // "Criação", reading date after "Baixado". HISTORICO is not shown in the grid.
  DBGrid1 = framework::Grade(this, tsOcorrencia, "DBGrid1", dsOcorrencia,
                             {{"ID_OCORRENCIA_FORNECEDOR", "Número"},
                              {"USUARIO", "Criação"},
                              {"DATA_CRIACAO", "Data"},
                              {"USUARIO_LEITURA", "Baixado"},
                              {"DATA_LEITURA", "Data"}});
  DBGrid1->SetOptions(DBGrid1->Options() | ui::dgRowSelect);
  DBGrid1->SetBounds(0, 32, 750, 470);
  MenuDaGrade(this, DBGrid1, "PopupMenu7",
              {{"&Adiciona", "Ins", SpeedButton1},
               {"&Modifica", "Enter", b_modifica_ocorrencia},
               {"&Exclui", "Ctrl+Del", SpeedButton5}});
  DBGrid1->OnDblClick = [this](rtl::TObject* s) { b_modifica_ocorrenciaClick(s); };
}

// Rereads the accounts for the supplier now loaded. The query has no master link that would refill
// its parameter, so this must run again when the supplier changes.
void TF_Entidade2_Fornecedor::LeContasBancarias() {
  // The query must be closed for the new parameter value to take effect on Open. Closing also
  // drops cached changes that were not applied.
  Q_ContaCorrenteEntidade->Close();
  // With no supplier loaded the parameter becomes 0 instead of a field being read from a closed
  // dataset. The query is still opened, which lets the click handlers call IsEmpty on it.
  Q_ContaCorrenteEntidade->ParamByName("ID_ENTIDADE")
      ->SetAsFloat(qryFornecedor->Active() ? qryFornecedor->FieldByName("ID_ENTIDADE")->AsFloat() : 0);
  Q_ContaCorrenteEntidade->Open();
}

// ---- Bank accounts -------------------------------------------------------------------------

void TF_Entidade2_Fornecedor::SpeedButton4Click(rtl::TObject*) {
  // A false result from GravaPrimeiro ends the action before an editor exists. The new account
  // copies its entity and name from qryFornecedor in AfterInsert, so the supplier has to be in
  // order first.
  if (!GravaPrimeiro(SpeedButton4)) return;
  ComEditor(this, F_Entidade2_Fornecedor_ContasBancarias,
            [&](TF_Entidade2_Fornecedor_ContasBancarias& f) { f.NovoRegistro(Q_ContaCorrenteEntidade); });
}

void TF_Entidade2_Fornecedor::SpeedButton6Click(rtl::TObject*) {
  // The order of the two tests counts: GravaPrimeiro runs even when the list is empty, and the
  // emptiness test sees the list as it stands afterwards.
  if (!GravaPrimeiro(SpeedButton6) || Q_ContaCorrenteEntidade->IsEmpty()) return;
  ComEditor(this, F_Entidade2_Fornecedor_ContasBancarias,
            [&](TF_Entidade2_Fornecedor_ContasBancarias& f) { f.AlteraRegistro(Q_ContaCorrenteEntidade); });
}

void TF_Entidade2_Fornecedor::SpeedButton7Click(rtl::TObject*) {
  if (!GravaPrimeiro(SpeedButton7) || Q_ContaCorrenteEntidade->IsEmpty()) return;
  ComEditor(this, F_Entidade2_Fornecedor_ContasBancarias,
            [&](TF_Entidade2_Fornecedor_ContasBancarias& f) { f.ExcluiRegistro(Q_ContaCorrenteEntidade, true, 0); });
}

// A new account starts out paid to the supplier itself: its own name, document and person type,
// active, type 1, not a third party. ID_ENTIDADE_FAVORECIDO is left null, so
// Q_ContaCorrenteEntidadeBeforePost skips both of its refusals and an account kept at these
// defaults is posted with the labels "Sim" and "Corrente".
void TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeAfterInsert(db::TDataSet* d) {
  d->FieldByName("ID_CONTA_CORRENTE_ENTIDADE")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CONTA_CORRENTE_ENTIDADE"));
  d->FieldByName("ID_ENTIDADE")->SetValue(qryFornecedor->FieldByName("ID_ENTIDADE")->Value());
  d->FieldByName("NOME")->SetValue(qryFornecedor->FieldByName("RAZAO_SOCIAL")->Value());
  d->FieldByName("ATIVA")->SetAsInteger(1);
  d->FieldByName("TIPO_CONTA")->SetAsInteger(1);
  d->FieldByName("CNPJ_CPF_FAVORECIDO")->SetValue(CampoEntidade("CPF_CNPJ"));
  d->FieldByName("TIPO_PESSOA_FAVORECIDO")->SetValue(CampoEntidade("TIPO_ENTIDADE"));
  d->FieldByName("BENEFICIARIO_TERCEIRO")->SetAsInteger(0);
}

// Brings the two label fields up to date, then refuses a payee already used by the entity and a
// third-party account without a payee. Either refusal raises out of Post, so the row is not posted
// and AfterPost does not run.
void TF_Entidade2_Fornecedor::Q_ContaCorrenteEntidadeBeforePost(db::TDataSet* d) {
  // The query computes these labels only when it reads the rows. They are repeated here by the
  // same rule so that the grid shows the edited values without reopening: ATIVA 0 gives "Não",
  // TIPO_CONTA 2 gives "Poupança".
  d->FieldByName("DESCRICAO_ATIVA")->SetAsString(d->FieldByName("ATIVA")->AsFloat() == 1 ? "Sim" : "Não");
  d->FieldByName("DESCRICAO_TIPO_CONTA")
      ->SetAsString(d->FieldByName("TIPO_CONTA")->AsFloat() == 1 ? "Corrente" : "Poupança");
  db::TField* favorecido = d->FieldByName("ID_ENTIDADE_FAVORECIDO");
  // An insert counts as a change, and an edit does so when the payee differs from the stored one.
  // Changing just the branch number therefore takes no lock and runs no search.
  const bool mudou = d->State() == db::dsInsert || !(favorecido->Value() == favorecido->OldValue());
  if (mudou && !favorecido->IsNull()) {
    // The supplier's row held to the end of the save's transaction first: a
    // second user adding the same payee waits here, then sees the first one's.
    auto trava = framework::ConsultaCurta(
        {"SELECT ID_ENTIDADE FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = :ENTIDADE FOR UPDATE"});
    trava->ParamByName("ENTIDADE")->SetValue(d->FieldByName("ID_ENTIDADE")->Value());
    // Opening the query is what takes the row lock. It must come before the search below,
    // otherwise two sessions could both find no duplicate and both go on.
    trava->Open();
    auto outra = framework::ConsultaCurta({"SELECT ID_CONTA_CORRENTE_ENTIDADE FROM QUELM_FIN.CONTA_CORRENTE_ENTIDADE",
                                           " WHERE ID_ENTIDADE_FAVORECIDO = :FAVORECIDO AND ID_ENTIDADE = :ENTIDADE",
                                           "   AND ID_CONTA_CORRENTE_ENTIDADE <> :CONTA"});
    outra->ParamByName("FAVORECIDO")->SetValue(favorecido->Value());
    outra->ParamByName("ENTIDADE")->SetValue(d->FieldByName("ID_ENTIDADE")->Value());
    // Leaves the account being posted out of the search: for account 7 with payee 30, only another
    // account of this entity with payee 30 is a duplicate. AfterInsert has already given a new row
    // its key; with a null key the `<>` would match nothing and hide duplicates. Inactive accounts
    // count, since ATIVA is not tested.
    outra->ParamByName("CONTA")->SetValue(d->FieldByName("ID_CONTA_CORRENTE_ENTIDADE")->Value());
    outra->Open();
    if (!outra->IsEmpty()) {
      ui::MessageDlg("Atenção! Favorecido já cadastrado para essa Entidade.", ui::TMsgDlgType::mtWarning, ui::mbOK);
      // Abort raises a silent exception, so the message above is all the user sees. The lock stays
      // until the transaction ends.
      rtl::Abort();
    }
  }
  // CODIGO_FORNECEDOR is the payee's code from the outer join, not the code of the supplier on the
  // form. Null reads as 0, so a third-party account needs a payee that is itself a supplier.
  if (d->FieldByName("BENEFICIARIO_TERCEIRO")->AsFloat() == 1 && d->FieldByName("CODIGO_FORNECEDOR")->AsFloat() == 0) {
    ui::MessageDlg("Atenção! É Necessário informar o Favorecido!", ui::TMsgDlgType::mtWarning, ui::mbOK);
    rtl::Abort();
  }
}

// ---- Warehouses and occurrences ---------------------------------------------------------------

void TF_Entidade2_Fornecedor::btnAddArmazemClick(rtl::TObject*) {
  if (!GravaPrimeiro(btnAddArmazem)) return;
  ComEditor(this, F_Entidade2_FornecedorArmazemDetalhe,
            [&](TF_Entidade2_FornecedorArmazemDetalhe& f) { f.NovoRegistro(qryArmazem); });
}

void TF_Entidade2_Fornecedor::btnModificaArmazemClick(rtl::TObject*) {
  // Also protects the double click on an empty grid, where there is no current row to edit.
  if (!GravaPrimeiro(btnModificaArmazem) || qryArmazem->IsEmpty()) return;
  ComEditor(this, F_Entidade2_FornecedorArmazemDetalhe,
            [&](TF_Entidade2_FornecedorArmazemDetalhe& f) { f.AlteraRegistro(qryArmazem); });
}

void TF_Entidade2_Fornecedor::btnExcluiArmazemClick(rtl::TObject*) {
  if (!GravaPrimeiro(btnExcluiArmazem) || qryArmazem->IsEmpty()) return;
  ComEditor(this, F_Entidade2_FornecedorArmazemDetalhe,
            [&](TF_Entidade2_FornecedorArmazemDetalhe& f) { f.ExcluiRegistro(qryArmazem); });
}

void TF_Entidade2_Fornecedor::SpeedButton1Click(rtl::TObject*) {
  if (!GravaPrimeiro(SpeedButton1)) return;
  ComEditor(this, F_Entidade2_Fornecedor_Ocorrencia,
            [&](TF_Entidade2_Fornecedor_Ocorrencia& f) { f.NovoRegistro(Q_Ocorrencia); });
}

void TF_Entidade2_Fornecedor::b_modifica_ocorrenciaClick(rtl::TObject*) {
  if (!GravaPrimeiro(b_modifica_ocorrencia) || Q_Ocorrencia->IsEmpty()) return;
  ComEditor(this, F_Entidade2_Fornecedor_Ocorrencia,
            [&](TF_Entidade2_Fornecedor_Ocorrencia& f) { f.AlteraRegistro(Q_Ocorrencia); });
}

void TF_Entidade2_Fornecedor::SpeedButton5Click(rtl::TObject*) {
  if (!GravaPrimeiro(SpeedButton5) || Q_Ocorrencia->IsEmpty()) return;
  ComEditor(this, F_Entidade2_Fornecedor_Ocorrencia,
            [&](TF_Entidade2_Fornecedor_Ocorrencia& f) { f.ExcluiRegistro(Q_Ocorrencia); });
}

// ---- Accounts per entry category ------------------------------------------------------------

void TF_Entidade2_Fornecedor::sbInsCtaCategClick(rtl::TObject*) {
  if (!GravaPrimeiro(sbInsCtaCateg)) return;
  // This editor is given codes instead of a dataset, because qryContaCategoria has no update
  // object. The second argument is the SEQUENCIAL_CONTA_CATEGORIA, which a new row doesn't have
  // yet, hence 0.
  ComEditor(this, F_Entidade2_Fornecedor_Conta_Categoria, [&](TF_Entidade2_Fornecedor_Conta_Categoria& f) {
    f.PreparaDetalhe(static_cast<int>(CodigoFornecedor()), 0, true);
    f.ShowModal();
  });
}

void TF_Entidade2_Fornecedor::SpeedButton8Click(rtl::TObject*) {
  // The double click on the grid calls this handler directly, so a disabled button has to be
  // respected here and not just by the button itself.
  if (!SpeedButton8->Enabled() || qryContaCategoria->IsEmpty()) return;
  // Taken before the editor opens, since rereading the list afterwards loses the current row.
  const db::TBookmark marca = qryContaCategoria->GetBookmark();
  // Reopens the list and goes back to the row edited. If that row no longer exists, the bookmark
  // is not valid and the cursor stays where the reopening put it.
  const auto volta = [&] {
    AtualizaGridContabilidade(0);
    if (qryContaCategoria->BookmarkValid(marca)) qryContaCategoria->GotoBookmark(marca);
  };
  try {
    ComEditor(this, F_Entidade2_Fornecedor_Conta_Categoria, [&](TF_Entidade2_Fornecedor_Conta_Categoria& f) {
      f.PreparaDetalhe(qryContaCategoria->FieldByName("CODIGO_FORNECEDOR")->AsInteger(),
                       qryContaCategoria->FieldByName("SEQUENCIAL_CONTA_CATEGORIA")->AsInteger(), false);
      f.ShowModal();
    });
  } catch (...) {
    // The list is reread after a failure too, so that it shows what the database holds, and the
    // original exception then goes on to the caller.
    volta();
    throw;
  }
  volta();
}
