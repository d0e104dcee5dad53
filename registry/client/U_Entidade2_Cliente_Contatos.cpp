// The client's contact persons ("Contatos") and commercial sections
// ("Seções"), each with the price table that applies to it. Both lists are
// edited in their grids, without an editor form; every posted or deleted
// row is written at once, as a savepoint of the detail form's transaction.
#include <string>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

using namespace registry::cliente;

namespace {

// Finds a control among the form's components by its name. The result is null when there is no
// such component or it is of another type, so a caller that uses it without a test relies on the
// page's controls having been created first.
template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<T*>(f.FindComponent(nome));
}
// A button that does not exist counts as disabled, so a handler that asks here does nothing
// instead of failing.
bool Habilitado(TF_Entidade2_Cliente& f, const char* botao) {
  auto* b = Em<ui::TControl>(f, botao);
  return b != nullptr && b->Enabled();
}
// Null and a text of blanks only are the same here: "   " trims to "" and counts as empty.
bool Vazio(db::TDataSet& ds, const char* campo) {
  db::TField* c = ds.FieldByName(campo);
  return c->IsNull() || rtl::Trim(c->AsString()).empty();
}
// The list has a current row (a stored one, or the one being entered).
bool TemLinhaAtual(db::TDataSet& ds) { return EmEdicao(&ds) || !ds.IsEmpty(); }

// Before a row is added: the client row being edited or inserted is saved
// first, and left in edit; a failed save stops the add.
bool GravaClienteParaAdicionar(TF_Entidade2_Cliente& f) {
  if (!f.Editando()) return true;
  if (!f.GravaDados()) return false;
  // The client goes back to edit only if the set still has a row after the save. The new contact
  // or section takes its client code from the form, which is why the client has to be stored
  // before the row is appended.
  if (!f.qryCliente->IsEmpty()) f.qryCliente->Edit();
  return true;
}

// ---- Contacts

db::TQuery& Contatos(TF_Entidade2_Cliente& f) { return *f.Conjunto("qryContatoCliente"); }

// With cached updates a Post or Delete on the list changes only memory, and the update object
// supplies the statement that carries each change to the table. The :OLD_ parameter is the key as
// it was before the edit. CODIGO_CLIENTE is written by the insert alone, so an edit cannot move a
// contact to another client.
void PreparaContatos(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "updtContatoCliente",
      {"UPDATE QUELM_FIN.CLIENTE_CONTATO SET NOME = :NOME, TELEFONE = :TELEFONE, E_MAIL = :E_MAIL,",
       "       DATA_ANIVERSARIO = :DATA_ANIVERSARIO", " WHERE ID_CLIENTE_CONTATO = :OLD_ID_CLIENTE_CONTATO"},
      {"INSERT INTO QUELM_FIN.CLIENTE_CONTATO (ID_CLIENTE_CONTATO, CODIGO_CLIENTE, NOME, DATA_ANIVERSARIO, TELEFONE,",
       "       E_MAIL)", "VALUES (:ID_CLIENTE_CONTATO, :CODIGO_CLIENTE, :NOME, :DATA_ANIVERSARIO, :TELEFONE, :E_MAIL)"},
      {"DELETE FROM QUELM_FIN.CLIENTE_CONTATO WHERE ID_CLIENTE_CONTATO = :OLD_ID_CLIENTE_CONTATO"}));
  // No second blank row.
  q.BeforeInsert = [](db::TDataSet* ds) {
    // TemLinhaAtual lets the first row into an empty list, where there is no current row to test.
    // E_MAIL is not looked at, so a row holding only an e-mail still counts as blank and stops the
    // insert.
    if (TemLinhaAtual(*ds) && Vazio(*ds, "NOME") && Vazio(*ds, "DATA_ANIVERSARIO") && Vazio(*ds, "TELEFONE"))
      rtl::Abort();
  };
  q.AfterInsert = [&f](db::TDataSet* ds) {
    // Neither the key nor the client code has a column in the grid, so both are filled here,
    // before the user types anything.
    ds->FieldByName("ID_CLIENTE_CONTATO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_CONTATO"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  // An incomplete row stays in the grid, being edited.
  q.BeforePost = [](db::TDataSet* ds) {
    // Abort leaves Post before the row is accepted, so AfterPost and its write do not run. E_MAIL
    // may stay empty.
    if (Vazio(*ds, "NOME") || Vazio(*ds, "DATA_ANIVERSARIO") || Vazio(*ds, "TELEFONE")) rtl::Abort();
  };
  // Post has only reached the cache at this point; GravaJa sends the row on. Without this call,
  // and its twin after a delete, the change would stay in memory.
  q.AfterPost = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
  q.AfterDelete = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
}

void AdicionaContato(TF_Entidade2_Cliente& f) {
  // The button is tested first, so a disabled one does not even cause the client to be saved.
  if (!Habilitado(f, "SpeedButton27") || !GravaClienteParaAdicionar(f)) return;
  Contatos(f).Append();
}

void ModificaContato(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Contatos(f);
  // Only a list at rest can enter edit from here; while a row is being entered or changed the call
  // does nothing, so that work is left alone.
  if (!Habilitado(f, "SpeedButton28") || q.State() != db::dsBrowse) return;
  q.Edit();
  // The first column is NOME, so typing starts at the name.
  auto* grade = Em<ui::TDBGrid>(f, "DBGrid16");
  Foca(grade);
  grade->SetSelectedIndex(0);
}

void ExcluiContato(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Contatos(f);
  if (!Habilitado(f, "SpeedButton29") || !Pergunta("Deseja excluir o registro ?")) return;
  // A row still being entered counts as current too, so it can be discarded this way. On an empty
  // list a confirmed question has no effect.
  if (TemLinhaAtual(q)) q.Delete();
}

// ---- Sections

db::TQuery& Secoes(TF_Entidade2_Cliente& f) { return *f.Conjunto("Q_Secao"); }

// BeforePost takes a null answer to mean that the section is not registered, and the grid shows
// this same value as the section's description.
rtl::Variant DescricaoSecao(const rtl::Variant& id) {
  return PegaCampo("QUELM_VEN.SECAO_COMERCIAL", "DESCRICAO", "ID_SECAO_COMERCIAL", "", id);
}
// The current company's table of that number (the company is a number the
// program read).
rtl::Variant TabelaDaEmpresa(const char* campo, const rtl::Variant& numero) {
  // The cast drops the decimals before the number becomes text: company 3 gives "CODIGO_EMPRESA =
  // 3", where std::to_string on the floating value would give "3.000000".
  const std::string empresa = std::to_string(static_cast<long long>(Numero(EmpresaAtual())));
  return PegaCampo("QUELM_VEN.TABELA_PRECO", campo, "NUMERO_TABELA", "CODIGO_EMPRESA = " + empresa, numero);
}

// The list joins three tables, but the statements touch only SECAO_COMERCIAL_CLIENTE. The user
// works with NUMERO_TABELA, which is not stored; BeforePost turns it into SEQUENCIAL_TABELA_PRECO,
// which is. The two descriptions are for display and appear in none of the statements.
void PreparaSecoes(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Secao",
      {"UPDATE /* PRG #4358 */ QUELM_VEN.SECAO_COMERCIAL_CLIENTE SET ID_SECAO_COMERCIAL = :ID_SECAO_COMERCIAL,",
       "       SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO",
       " WHERE ID_SECAO_COMERCIAL_CLIENTE = :OLD_ID_SECAO_COMERCIAL_CLIENTE"},
      {"INSERT /* PRG #4358 */ INTO QUELM_VEN.SECAO_COMERCIAL_CLIENTE (ID_SECAO_COMERCIAL_CLIENTE, ID_SECAO_COMERCIAL,",
       "       CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO)",
       "VALUES (:ID_SECAO_COMERCIAL_CLIENTE, :ID_SECAO_COMERCIAL, :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO)"},
      {"DELETE /* PRG #4358 */ FROM QUELM_VEN.SECAO_COMERCIAL_CLIENTE",
       " WHERE ID_SECAO_COMERCIAL_CLIENTE = :OLD_ID_SECAO_COMERCIAL_CLIENTE"}));
  q.BeforeInsert = [](db::TDataSet* ds) {
    // Only a row with both fields empty stops the insert here. A half-filled one passes this test
    // but is refused by BeforePost, which needs both.
    if (TemLinhaAtual(*ds) && Vazio(*ds, "ID_SECAO_COMERCIAL") && Vazio(*ds, "NUMERO_TABELA")) rtl::Abort();
  };
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_SECAO_COMERCIAL_CLIENTE")
        ->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_SECAO_COMERCIAL_CLIENTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  q.BeforePost = [](db::TDataSet* ds) {
    if (Vazio(*ds, "ID_SECAO_COMERCIAL") || Vazio(*ds, "NUMERO_TABELA")) rtl::Abort();
    // A row the list's joins cannot show would be written and never seen
    // again: an unknown section, or a table number the company has not.
    const rtl::Variant secao = ds->FieldByName("ID_SECAO_COMERCIAL")->Value();
    // The check comes before the table lookup, so when both entries are wrong the user is told
    // about the section first.
    if (DescricaoSecao(secao).IsNull()) {
      Aviso("A seção comercial " + Texto(secao) + " não está cadastrada!");
      rtl::Abort();
    }
    const rtl::Variant numero = ds->FieldByName("NUMERO_TABELA")->Value();
    // The lookup is limited to the current company and repeated on each post, so the stored key
    // follows the number on screen. If number 5 of this company has key 870, the row is written
    // with 870.
    const rtl::Variant tabela = TabelaDaEmpresa("SEQUENCIAL_TABELA_PRECO", numero);
    if (tabela.IsNull()) {
      Aviso("A tabela de preço " + Texto(numero) + " não está cadastrada para esta empresa!");
      rtl::Abort();
    }
    ds->FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(tabela);
  };
  q.AfterPost = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
  q.AfterDelete = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
}

// The join fills the description only when the list is opened, so after the section code changes
// it has to be fetched again for the grid. It assigns a field, so the row must already be in edit
// or insert.
void AtualizaDescricaoSecao(db::TQuery& q) {
  q.FieldByName("DESCRICAO_SECAO")->SetValue(DescricaoSecao(q.FieldByName("ID_SECAO_COMERCIAL")->Value()));
}
void AtualizaDescricaoTabela(db::TQuery& q) {
  q.FieldByName("DESCRICAO_TABELA")->SetValue(TabelaDaEmpresa("DESCRICAO", q.FieldByName("NUMERO_TABELA")->Value()));
}

void PesquisaSecao(TF_Entidade2_Cliente& f) {
  const rtl::Variant v = Pesquisa5(
      &f, "SELECT  Descricao \"Descrição\" , id_secao_comercial \"Código\"  FROM quelm_ven.secao_comercial ", 2, 1, 1);
  // Closing the search without a choice leaves the row as it was and does not put it in edit.
  if (!framework::Escolhido(v)) return;
  db::TQuery& q = Secoes(f);
  // A stored row must enter edit before its fields can be assigned; one already being entered
  // keeps its state.
  if (!EmEdicao(&q)) q.Edit();
  q.FieldByName("ID_SECAO_COMERCIAL")->SetValue(v);
  AtualizaDescricaoSecao(q);
}

void PesquisaTabela(TF_Entidade2_Cliente& f) {
  const rtl::Variant v = Pesquisa5(
      &f, "SELECT  Descricao \"Descrição\" , numero_tabela \"Número\"  FROM quelm_ven.tabela_preco ", 2, 1, 1);
  if (!framework::Escolhido(v)) return;
  db::TQuery& q = Secoes(f);
  if (!EmEdicao(&q)) q.Edit();
  // What goes into the row is the number, not the key. The key is set later, when BeforePost looks
  // the number up for the current company.
  q.FieldByName("NUMERO_TABELA")->SetValue(v);
  AtualizaDescricaoTabela(q);
}

// Leaving the last column sends the selection back to the first once the
// move that left it is over (the grid runs its column exit before it takes
// the new column).
bool voltaPrimeiraColuna = false;
// Set while the code itself moves the selection. That move triggers the same column exit and enter
// events, and both handlers return at once when they see it. The two flags exist once for the
// program, not once per form.
bool movendoColuna = false;

void SaiColunaSecao(TF_Entidade2_Cliente& f) {
  if (movendoColuna) return;
  auto* grade = Em<ui::TDBGrid>(f, "DBGrid17");
  db::TQuery& q = Secoes(f);
  // The cases are positions in the column list of CriaSecoes: 0 is the section, 2 the table number
  // and 3 the last description. Reordering the columns there means changing these numbers and
  // those of the F3 handler.
  switch (grade->SelectedIndex()) {
    case 0:
      if (EmEdicao(&q)) AtualizaDescricaoSecao(q);
      break;
    case 2:
      if (EmEdicao(&q)) AtualizaDescricaoTabela(q);
      break;
    case 3:
      if (grade->ReadOnly()) break;
      // Leaving the last column of a row at rest starts a new row, and leaving that of a complete
      // row being edited posts it. An incomplete row is neither posted nor dropped. If Append or
      // Post is refused, the exception skips the flag below and the selection does not go back to
      // the first column.
      if (q.State() == db::dsBrowse) {
        q.Append();
      } else if (EmEdicao(&q) && !Vazio(q, "ID_SECAO_COMERCIAL") && !Vazio(q, "NUMERO_TABELA")) {
        q.Post();
      }
      voltaPrimeiraColuna = true;
      break;
    default:
      break;
  }
}

void EntraColunaSecao(TF_Entidade2_Cliente& f) {
  if (!voltaPrimeiraColuna || movendoColuna) return;
  // Cleared before the move, so one exit from the last column causes one return to the first.
  voltaPrimeiraColuna = false;
  auto* grade = Em<ui::TDBGrid>(f, "DBGrid17");
  movendoColuna = true;
  try {
    grade->SetSelectedIndex(0);
  } catch (...) {
    // If the move fails, the flag must still be cleared; left set, it would keep both column
    // handlers from doing anything from then on.
    movendoColuna = false;
    throw;
  }
  movendoColuna = false;
  Foca(grade);
}

void AdicionaSecao(TF_Entidade2_Cliente& f) {
  if (!Habilitado(f, "b_add_secao") || !GravaClienteParaAdicionar(f)) return;
  Secoes(f).Append();
}

void ExcluiSecao(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Secoes(f);
  if (!Habilitado(f, "b_del_secao") || !Pergunta("Deseja excluir o registro ?")) return;
  if (TemLinhaAtual(q)) q.Delete();
}

// ---- Page controls

ui::TDBGrid* GradeEditavel(TF_Entidade2_Cliente& f, ui::TWinControl* pai, const char* nome, const char* conjunto,
                           const std::vector<framework::TColunaGrade>& colunas, int top) {
  auto* g = framework::Grade(&f, pai, nome, FonteDe(f, conjunto), colunas);
  g->SetBounds(8, top, 600, 300);
  // This is the starting state only; GradeSegueBotao sets it again from the Adiciona button when
  // the client is shown.
  g->SetReadOnly(false);
  return g;
}

void CriaContatos(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  auto* grade = GradeEditavel(f, &pagina, "DBGrid16", "qryContatoCliente",
                              {{"NOME", "Contato"},
                               {"DATA_ANIVERSARIO", "Data Aniversário"},
                               {"TELEFONE", "Telefone"},
                               {"E_MAIL", "E-Mail"}},
                              8);
  // The arrow keys post the row being entered before they move.
  grade->OnKeyDown = [&f](rtl::TObject*, ui::Word& key, ui::TShiftState) {
    db::TQuery& q = Contatos(f);
    // If the row is incomplete, BeforePost aborts and the exception leaves this handler, with the
    // row still in edit.
    if ((key == ui::VK_UP || key == ui::VK_DOWN) && EmEdicao(&q)) q.Post();
  };
  BotaoPagina(f, &pagina, "SpeedButton27", "Adiciona", 616, 8, [&f] { AdicionaContato(f); });
  BotaoPagina(f, &pagina, "SpeedButton28", "Modifica", 616, 34, [&f] { ModificaContato(f); });
  BotaoPagina(f, &pagina, "SpeedButton29", "Exclui", 616, 60, [&f] { ExcluiContato(f); });
}

void CriaSecoes(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  framework::Rotulo(&f, &pagina, "Label_PesquisaSecao", " <F3> - Pesquisa Seção e Tabela de Preço")
      ->SetBounds(8, 8, 300, 13);
  auto* grade = GradeEditavel(f, &pagina, "DBGrid17", "Q_Secao",
                              {{"ID_SECAO_COMERCIAL", "Seção"},
                               {"DESCRICAO_SECAO", "Descrição"},
                               {"NUMERO_TABELA", "Tabela Preço"},
                               {"DESCRICAO_TABELA", "Descrição"}},
                              24);
  // Both descriptions follow from the codes beside them and are not stored, so typing in them
  // would have no lasting effect.
  grade->Columns()[1]->SetReadOnly(true);
  grade->Columns()[3]->SetReadOnly(true);
  grade->OnKeyDown = [&f, grade](rtl::TObject*, ui::Word& key, ui::TShiftState) {
    // Only the two code columns have a search; on a description column F3 does nothing.
    if (key != ui::VK_F3 || grade->ReadOnly()) return;
    if (grade->SelectedIndex() == 0) PesquisaSecao(f);
    if (grade->SelectedIndex() == 2) PesquisaTabela(f);
  };
  grade->OnColExit = [&f](rtl::TObject*) { SaiColunaSecao(f); };
  grade->OnColEnter = [&f](rtl::TObject*) { EntraColunaSecao(f); };
  grade->OnTitleClick = [grade](rtl::TObject*, ui::TColumn* coluna) {
    // The pointer captured by the lambda is const inside it, so the call gets a plain local copy.
    ui::TDBGrid* g = grade;
    OrdenaGridPorTitulo(g, coluna);
  };
  BotaoPagina(f, &pagina, "b_add_secao", "Adiciona", 616, 24, [&f] { AdicionaSecao(f); });
  BotaoPagina(f, &pagina, "b_del_secao", "Exclui", 616, 50, [&f] { ExcluiSecao(f); });
}

// The read-only view leaves the grids as read-only as the buttons.
void GradeSegueBotao(TF_Entidade2_Cliente& f, const char* grade, const char* botao) {
  // A missing button makes the grid read-only, since Habilitado answers false for it.
  if (auto* g = Em<ui::TDBGrid>(f, grade)) g->SetReadOnly(!Habilitado(f, botao));
}

// Constructing this object at program start hands the page to the form. The set name must be the
// same here, in Contatos and in the grid's data source, because the query is found by that text.
const TRegistraPaginaCliente contatos([] {
  return TModuloPagina{
      .nome = "contatos",
      .pagina = TPaginaCliente::Contatos,
      .Controles = CriaContatos,
      .Conjuntos = {{.nome = "qryContatoCliente",
                     .sql = {"SELECT *", "FROM QUELM_FIN.CLIENTE_CONTATO", "WHERE CODIGO_CLIENTE = :CLIENTE"},
                     .parametro = "CLIENTE",
                     .prepara = PreparaContatos}},
      .Exibicao = {{TPassoExibicao::PainelCredito,
                    [](TF_Entidade2_Cliente& f) { GradeSegueBotao(f, "DBGrid16", "SpeedButton27"); }}},
      // The double click runs the handler, which tests its button itself.
      .Atalhos = {{"DBGrid16",
                   "SpeedButton28",
                   {{"Adiciona9", "Adiciona", "SpeedButton27", "Insert"},
                    {"Modifica9", "Modifica", "SpeedButton28", "Enter"},
                    {"Exclui10", "Exclui", "SpeedButton29", "Ctrl+Del"}},
                   false}},
  };
});

// The aliases descricao_secao and descricao_tabela are the fields that the column handlers fill.
// Both joins are inner joins, so a row whose section or price table does not exist would drop out
// of the list, which is the reason for the checks in BeforePost.
const TRegistraPaginaCliente secoes([] {
  return TModuloPagina{
      .nome = "secoes",
      .pagina = TPaginaCliente::Secoes,
      .Controles = CriaSecoes,
      .Conjuntos = {{.nome = "Q_Secao",
                     .sql = {"SELECT /* PRG #4358 */", "SCC.*,", "SC.descricao descricao_secao,", "TB.numero_tabela,",
                             "TB.descricao descricao_tabela", "FROM quelm_ven.secao_comercial_cliente SCC,",
                             "quelm_ven.tabela_preco TB,", "quelm_ven.secao_comercial SC",
                             "WHERE SC.id_secao_comercial      = SCC.id_secao_comercial",
                             "AND TB.sequencial_tabela_preco = SCC.sequencial_tabela_preco",
                             "AND SCC.codigo_cliente         = :codigo_cliente"},
                     .parametro = "codigo_cliente",
                     .prepara = PreparaSecoes}},
      .Exibicao = {{TPassoExibicao::PainelCredito,
                    [](TF_Entidade2_Cliente& f) { GradeSegueBotao(f, "DBGrid17", "b_add_secao"); }}},
      .Atalhos = {{"DBGrid17",
                   nullptr,
                   {{"MenuItem15", "Adiciona", "b_add_secao", "Insert"},
                    {"MenuItem17", "Exclui", "b_del_secao", "Ctrl+Del"}}}},
  };
});

}  // namespace
