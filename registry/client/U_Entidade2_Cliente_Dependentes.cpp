/*
 * Adds the list of dependants to the client form: its query with cached updates, a grid, three
 * buttons and the dialog that edits one row. One registered module description carries all of it,
 * and its callbacks receive the client form they work on. The data source is found by the list's
 * name, so it has to exist before the page controls and the dialog are built. A button click hands
 * the query to the dialog, and a row inserted that way gets its key, client and defaults from the
 * AfterInsert handler.
 */
#include "registry/client/U_Entidade2_Cliente_Dependentes.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Dependente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// Ties the parts together: the query is fetched under this name and its data source under "ds"
// plus the name, that is "dsQ_Dependentes". Both lookups of the data source build the name from
// this constant.
const char* const kLista = "Q_Dependentes";

// Gives the query its write statements. The SELECT adds two computed text columns, SEXO_DEPENDENTE
// and PARENTESCO, which the statements below leave out because the table does not hold them.
void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  // Rows are matched by :OLD_SEQUENCIAL_DEPENDENTES, the key as it was read, so the match holds
  // even if the key field is among the changed ones. TRUNC drops the time of day from the birth
  // date.
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Dependentes",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.DEPENDENTES SET SEQUENCIAL_DEPENDENTES = :SEQUENCIAL_DEPENDENTES,",
       "       CODIGO_CLIENTE = :CODIGO_CLIENTE, NOME = :NOME, DATA_NASCIMENTO = TRUNC(:DATA_NASCIMENTO),",
       "       SEXO = :SEXO, GRAU_PARENTESCO = :GRAU_PARENTESCO, RG = :RG, CPF = :CPF, INATIVO = :INATIVO",
       " WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.DEPENDENTES (SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE, NOME, DATA_NASCIMENTO,",
       "       SEXO, GRAU_PARENTESCO, RG, CPF, INATIVO)",
       "VALUES (:SEQUENCIAL_DEPENDENTES, :CODIGO_CLIENTE, :NOME, TRUNC(:DATA_NASCIMENTO), :SEXO, :GRAU_PARENTESCO,",
       "        :RG, :CPF, :INATIVO)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.DEPENDENTES WHERE SEQUENCIAL_DEPENDENTES = :OLD_SEQUENCIAL_DEPENDENTES"}));
  // Runs as soon as a row is inserted, so the key and the client code are in place before the user
  // types. The defaults are values the dialog's radio groups know ("M", 1, 0), so each group opens
  // with an option marked. The form is captured by reference and has to outlive the query.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("SEQUENCIAL_DEPENDENTES")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_DEPENDENTES"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("Sexo")->SetAsString("M");
    ds->FieldByName("Grau_Parentesco")->SetAsInteger(1);
    ds->FieldByName("Inativo")->SetAsInteger(0);
  };
}

// A static object, so the page registers itself without being named elsewhere. The sex and kinship
// codes decoded in its SELECT must match the values of the dialog's radio groups. The shortcuts
// refer to the grid and buttons by their component names, so renaming a control in the page
// constructor means changing it here too. The page object is created without being kept, since the
// client form becomes its owner.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "dependentes",
      .pagina = TPaginaCliente::Dependentes,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaDependentes(f); },
      .Conjuntos = {{.nome = kLista,
                     .sql = {"SELECT /*PRG#4358*/ SEQUENCIAL_DEPENDENTES, CODIGO_CLIENTE, NOME, DATA_NASCIMENTO, SEXO,",
                             "       GRAU_PARENTESCO, RG, CPF, INATIVO,",
                             "       DECODE(SEXO, 'M', 'Masculino', 'F', 'Feminino') SEXO_DEPENDENTE,",
                             "       DECODE(GRAU_PARENTESCO, 1, 'Filho(a)', 2, 'Pais', 3, 'Irmão(a)', 4, 'Avós', 5,",
                             "              'Neto(a)', 6, 'Sobrinho(a)', 7, 'Conjuge', 8, 'Outros') PARENTESCO",
                             "  FROM QUELM_FIN.DEPENDENTES", " WHERE codigo_cliente = :codigo_cliente"},
                     .parametro = "codigo_cliente",
                     .passo = 3,
                     .quando = [](TF_Entidade2_Cliente&) { return Texto(PegaConfig("CONTROLA_DEPENDENTE")) == "1"; },
                     .prepara = Prepara}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            // The dialog shares the list's data source with the grid, so both work on the same
            // current row.
            F_Entidade2_Cliente_Dependente = new TF_Entidade2_Cliente_Dependente(
                &f, dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista)));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            // Freed and set to null together, so a later creation starts clean and a second
            // release deletes nothing.
            delete F_Entidade2_Cliente_Dependente;
            F_Entidade2_Cliente_Dependente = nullptr;
          },
      .Atalhos = {{"DBGrid9",
                   "b_modifica_dependente",
                   {{"MenuItem9", "Adiciona", "b_adiciona_dependente", "Insert"},
                    {"Modifica6", "Modifica", "b_modifica_dependente", "Enter"},
                    {"Exclui7", "Exclui", "b_exclui_dependente", "Ctrl+Del"}}}}};
});

}  // namespace

// Passing the form as owner ties the page object's life to it; the event handlers bound below rely
// on that.
TPaginaDependentes::TPaginaDependentes(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaDependentes");
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  DBGrid9 = framework::Grade(&f, f.TsDependentes, "DBGrid9", fonte,
                             {{"NOME", "Nome"},
                              {"DATA_NASCIMENTO", "Data Nascimento"},
                              {"SEXO_DEPENDENTE", "Sexo"},
                              {"PARENTESCO", "Parentesco"},
                              {"RG", "RG"},
                              {"CPF", "CPF"}});
  DBGrid9->SetBounds(8, 40, 860, 530);
  // Inactive dependants in red, unless selected in the focused grid.
  DBGrid9->OnDrawColumnCell = [this](rtl::TObject*, const ui::TRect& r, int col, ui::TColumn* c,
                                     ui::TGridDrawState estado) {
    // While a cell is drawn the dataset stands on the row being painted, so INATIVO is that row's
    // value even though it is not a grid column.
    db::TDataSet* ds = DBGrid9->DataSource()->DataSet();
    const bool selecionada = (estado & ui::gdSelected) != 0 && DBGrid9->Focused();
    // Tested first so that a selected inactive row is white while the grid has the focus. Once the
    // focus moves away the same row falls to the second test and turns red.
    if (selecionada) {
      DBGrid9->Canvas().Font.Color = ui::clWhite;
    } else if (Numero(ds->FieldByName("INATIVO")->Value()) == 1) {
      DBGrid9->Canvas().Font.Color = ui::clRed;
    } else {
      // Active rows that are not highlighted need no colour change, so they are not drawn a second
      // time.
      return;
    }
    DBGrid9->DefaultDrawColumnCell(r, col, c, estado);
  };
  // The result follows the order of this list, and the indexes below depend on it.
  const auto b = Botoes(&f, f.TsDependentes,
                        {{"b_adiciona_dependente", "Adiciona"}, {"b_modifica_dependente", "Modifica"},
                         {"b_exclui_dependente", "Exclui"}},
                        8, 8);
  b_adiciona_dependente = b[0];
  b_modifica_dependente = b[1];
  b_exclui_dependente = b[2];
  b_adiciona_dependente->OnClick = ui::Bind(this, &TPaginaDependentes::b_adiciona_dependenteClick);
  b_modifica_dependente->OnClick = ui::Bind(this, &TPaginaDependentes::b_modifica_dependenteClick);
  b_exclui_dependente->OnClick = ui::Bind(this, &TPaginaDependentes::b_exclui_dependenteClick);
}

// Needs no current row, so it works on an empty list, unlike the other two handlers.
void TPaginaDependentes::b_adiciona_dependenteClick(rtl::TObject*) {
  if (b_adiciona_dependente->Enabled()) F_Entidade2_Cliente_Dependente->NovoRegistro(&ConjuntoCliente(kLista));
}

void TPaginaDependentes::b_modifica_dependenteClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  // Beyond the enabled button it needs an open query with at least one row, as there is otherwise
  // nothing to edit. Testing Active first keeps IsEmpty from being asked of a closed query.
  if (b_modifica_dependente->Enabled() && q.Active() && !q.IsEmpty()) F_Entidade2_Cliente_Dependente->AlteraRegistro(&q);
}

// Same conditions as for a change; the deletion itself is left to the dialog form, which gets the
// query on its current row.
void TPaginaDependentes::b_exclui_dependenteClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (b_exclui_dependente->Enabled() && q.Active() && !q.IsEmpty()) F_Entidade2_Cliente_Dependente->ExcluiRegistro(&q);
}
