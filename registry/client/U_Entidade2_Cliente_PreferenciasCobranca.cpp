/*
 * Adds three sub-pages to the client's preferences page, for billing species, billing instructions
 * and product lines, each a grid with add, change and delete buttons. The registration object
 * describes the four datasets and the shortcuts; the Prepara functions give each dataset its write
 * statements and the events that fill keys and check rows. TPaginaPreferencias builds the grids
 * and answers the buttons. Adding and changing go through an editor form working on the dataset,
 * while a delete is confirmed and applied here. Updates are cached, so a posted row reaches the
 * database only when it is applied.
 */
#include "registry/client/U_Entidade2_Cliente_PreferenciasCobranca.h"

#include <memory>

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_ClienteLinha.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Itens_Instrucao_Cobranca.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"
#include "registry/U_Entidade2_Detalhe.h"

using namespace registry::cliente;

namespace {

// Builds the component name from the dataset's, so "Q_Cliente_Linha" looks for
// "dsQ_Cliente_Linha". The result is null when the form has no such data source, so the datasets
// have to be set up before the page object asks for them.
db::TDataSource* Fonte(TF_Entidade2_Cliente& f, const char* lista) {
  return dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + lista));
}

// The list comes from a join, so the statements name the one table to write; the descriptive
// columns are for display and appear in none of them. OLD_ parameters carry the key as it was when
// the row was read, which keeps the WHERE pointing at the right row.
void PreparaEspecies(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Especie_Cobranca",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.ESPECIE_COBRANCA_CLIENTE SET ID_ESPECIE_COBRANCA = :ID_ESPECIE_COBRANCA,",
       "       PADRAO = :PADRAO", " WHERE ID_ESPECIE_COBRANCA_CLIENTE = :OLD_ID_ESPECIE_COBRANCA_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.ESPECIE_COBRANCA_CLIENTE (ID_ESPECIE_COBRANCA_CLIENTE, CODIGO_CLIENTE,",
       "       ID_ESPECIE_COBRANCA, PADRAO)",
       "VALUES (:ID_ESPECIE_COBRANCA_CLIENTE, :CODIGO_CLIENTE, :ID_ESPECIE_COBRANCA, :PADRAO)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.ESPECIE_COBRANCA_CLIENTE",
       " WHERE ID_ESPECIE_COBRANCA_CLIENTE = :OLD_ID_ESPECIE_COBRANCA_CLIENTE"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_ESPECIE_COBRANCA_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_FIN.sq_especie_cobranca_cliente"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("PADRAO")->SetAsInteger(0);
  };
  // Anything but 1 in PADRAO is stored as 0, so the later count has just two values to tell apart.
  // DESCRICAO_PADRAO is computed by the query's DECODE and wouldn't follow the change until the
  // next read, so it is set by hand for the grid.
  q.BeforePost = [](db::TDataSet* ds) {
    db::TField* padrao = ds->FieldByName("PADRAO");
    const bool sim = Numero(padrao->Value()) == 1;
    if (!sim) padrao->SetAsInteger(0);
    ds->FieldByName("DESCRICAO_PADRAO")->SetAsString(sim ? "Sim" : "Não");
    const rtl::Variant id = ds->FieldByName("ID_ESPECIE_COBRANCA")->Value();
    std::unique_ptr<db::TParams> especie =
        PegaRegistro("QUELM_FIN.ESPECIE_COBRANCA", "DESCRICAO, PERMITE_PADRAO", "ID_ESPECIE_COBRANCA", "", id);
    // Only a species marked as default is tested, and a stored "0" refuses it. The Abort comes
    // before the post, so the row stays in edit for correction.
    if (sim && especie != nullptr && especie->ParamByName("PERMITE_PADRAO")->AsString() == "0") {
      Erro("A Espécie de cobrança " + Inteiro(id) + " - " + especie->ParamByName("DESCRICAO")->AsString() +
           ", não possui permissão para ser utilizada como padrão! Por favor, verifique!");
      rtl::Abort();
    }
  };
  // A second default goes back to edit (the save around it is undone).
  q.AfterPost = [&f](db::TDataSet*) {
    // The check has to run after the post, because it counts rows of the dataset itself and the
    // row just posted must be among them.
    if (!ValidaEspecieCobrancaPadrao(f)) rtl::Abort();
  };
}

void PreparaInstrucoes(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "UPD_Instrucao_Cliente",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.INSTRUCAO_CLIENTE SET CODIGO_INSTRUCAO_COBRANCA = :CODIGO_INSTRUCAO_COBRANCA,",
       "       COMPLEMENTO = :COMPLEMENTO", " WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.INSTRUCAO_CLIENTE (CODIGO_CLIENTE, CODIGO_INSTRUCAO_COBRANCA, COMPLEMENTO,",
       "       ID_INSTRUCAO_CLIENTE)",
       "VALUES (:CODIGO_CLIENTE, :CODIGO_INSTRUCAO_COBRANCA, :COMPLEMENTO, :ID_INSTRUCAO_CLIENTE)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.INSTRUCAO_CLIENTE WHERE ID_INSTRUCAO_CLIENTE = :OLD_ID_INSTRUCAO_CLIENTE"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_INSTRUCAO_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_INSTRUCAO_CLIENTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
}

void PreparaLinhas(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Cliente_Linha",
      {"UPDATE /*PRG#4358*/ QUELM_VEN.LINHA_CLIENTE SET ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE,",
       "       SEQUENCIAL_LINHA = :SEQUENCIAL_LINHA, CODIGO_CLIENTE = :CODIGO_CLIENTE,",
       "       LIMITE_DATA_PRODUCAO = :LIMITE_DATA_PRODUCAO", " WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_VEN.LINHA_CLIENTE (ID_LINHA_CLIENTE, SEQUENCIAL_LINHA, CODIGO_CLIENTE,",
       "       LIMITE_DATA_PRODUCAO)",
       "VALUES (:ID_LINHA_CLIENTE, :SEQUENCIAL_LINHA, :CODIGO_CLIENTE, :LIMITE_DATA_PRODUCAO)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_VEN.LINHA_CLIENTE WHERE ID_LINHA_CLIENTE = :OLD_ID_LINHA_CLIENTE"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_LINHA_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_LINHA_CLIENTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  // The row is entered by CODIGO_LINHA, but the table stores SEQUENCIAL_LINHA, so the code is
  // translated just before the post. CODIGO_LINHA itself is in none of the write statements.
  q.BeforePost = [](db::TDataSet* ds) {
    const rtl::Variant s =
        PegaCampo("QUELM_VEN.LINHA", "sequencial_linha", "CODIGO_LINHA", "", ds->FieldByName("CODIGO_LINHA")->Value());
    if (!s.IsNull()) ds->FieldByName("SEQUENCIAL_LINHA")->SetValue(s);
  };
}

// The query turns codigo_sif into text and the statements turn it back with TO_NUMBER, so the
// column is edited as text and must hold something numeric by the time it is applied.
void PreparaRestricoes(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "UPD_RestricaoSIFCliente",
      {"UPDATE QUELM_VEN.RESTRICAO_SIF_CLIENTE SET CODIGO_SIF = TO_NUMBER(:CODIGO_SIF)",
       " WHERE ID_RESTRICAO_SIF_CLIENTE = :OLD_ID_RESTRICAO_SIF_CLIENTE"},
      {"INSERT INTO QUELM_VEN.RESTRICAO_SIF_CLIENTE (ID_RESTRICAO_SIF_CLIENTE, CODIGO_CLIENTE, CODIGO_SIF,",
       "       ID_LINHA_CLIENTE)",
       "VALUES (:ID_RESTRICAO_SIF_CLIENTE, :CODIGO_CLIENTE, TO_NUMBER(:CODIGO_SIF), :ID_LINHA_CLIENTE)"},
      {"DELETE FROM QUELM_VEN.RESTRICAO_SIF_CLIENTE WHERE ID_RESTRICAO_SIF_CLIENTE = :OLD_ID_RESTRICAO_SIF_CLIENTE"}));
  // A restriction belongs to a line, not just to the client, so its ID_LINHA_CLIENTE comes from
  // the current row of Q_Cliente_Linha. That dataset must therefore stand on the right line when a
  // restriction is added.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("ID_RESTRICAO_SIF_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_RESTRICAO_SIF_CLIENTE"));
    ds->FieldByName("ID_LINHA_CLIENTE")->SetValue(ConjuntoCliente("Q_Cliente_Linha").FieldByName("ID_LINHA_CLIENTE")->Value());
  };
  q.BeforePost = [](db::TDataSet* ds) {
    if (rtl::Trim(Texto(ds->FieldByName("codigo_sif")->Value())).empty()) {
      Erro("Atenção! É necessário informar o Código SIF.");
      rtl::Abort();
    }
  };
  // Of the four datasets, only this one applies its cached rows from its own post event, so each
  // restriction is sent to the database separately. The cast holds because the handler is set on a
  // TQuery.
  q.AfterPost = [](db::TDataSet* ds) { AplicaAgora(*dynamic_cast<db::TQuery*>(ds)); };
}

// Three of the datasets are keyed by the client; Q_RestricaoSIFCliente takes ID_LINHA_CLIENTE
// instead and is opened on demand. The shortcuts refer to grids and buttons by name, so those
// names must match the ones given in the TPaginaPreferencias constructor. The page object is
// created without keeping a pointer because the form owns it.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "preferencias_cobranca",
      .pagina = TPaginaCliente::Preferencias,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaPreferencias(f); },
      .Conjuntos =
          {{.nome = "Q_Especie_Cobranca",
            .sql = {"SELECT /*PRG#4358*/ EC.ID_ESPECIE_COBRANCA_CLIENTE, EC.CODIGO_CLIENTE, EC.ID_ESPECIE_COBRANCA,",
                    "       EC.PADRAO, E.DESCRICAO DESCRICAO_ESPECIE_COBRANCA,",
                    "       DECODE(E.TIPO, 'CO', 'Cobrança', 'CA', 'Carteira', 'CH', 'Cheque-Pré', 'À Vista') "
                    "TIPO_COBRANCA,",
                    "       DECODE(EC.PADRAO, 1, 'Sim', 'Não') DESCRICAO_PADRAO",
                    "  FROM QUELM_FIN.ESPECIE_COBRANCA_CLIENTE EC, QUELM_FIN.ESPECIE_COBRANCA E",
                    " WHERE E.ID_ESPECIE_COBRANCA = EC.ID_ESPECIE_COBRANCA",
                    "   AND EC.CODIGO_CLIENTE = :CODIGO_CLIENTE", " ORDER BY E.DESCRICAO"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 24,
            .prepara = PreparaEspecies},
           {.nome = "Q_Instrucao_Cliente",
            .sql = {"SELECT /*PRG#4358*/ IC.CODIGO_CLIENTE, C.RAZAO_SOCIAL, IC.CODIGO_INSTRUCAO_COBRANCA, I.DESCRICAO,",
                    "       IC.COMPLEMENTO, IC.ID_INSTRUCAO_CLIENTE",
                    "  FROM QUELM_FIN.INSTRUCAO_CLIENTE IC, QUELM_FIN.CLIENTE C, QUELM_FIN.INSTRUCAO_COBRANCA I",
                    " WHERE C.CODIGO_CLIENTE = IC.CODIGO_CLIENTE",
                    "   AND I.CODIGO_INSTRUCAO_COBRANCA = IC.CODIGO_INSTRUCAO_COBRANCA",
                    "   AND IC.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 24,
            .prepara = PreparaInstrucoes},
           {.nome = "Q_Cliente_Linha",
            .sql = {"SELECT /*PRG#4358*/ LC.ID_LINHA_CLIENTE, LC.SEQUENCIAL_LINHA, LC.CODIGO_CLIENTE,",
                    "       LC.LIMITE_DATA_PRODUCAO, L.CODIGO_LINHA, L.DESCRICAO,",
                    "       SUBSTR(QUELM_FIN.PKG_CLIENTE.SIF_BLOQUEADO(LC.ID_LINHA_CLIENTE), 1, 250) SIF_BLOQUEADO",
                    "  FROM QUELM_VEN.LINHA_CLIENTE LC, QUELM_VEN.LINHA L",
                    " WHERE L.SEQUENCIAL_LINHA = LC.SEQUENCIAL_LINHA", "   AND LC.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                    " ORDER BY L.CODIGO_LINHA"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 24,
            .prepara = PreparaLinhas},
           {.nome = "Q_RestricaoSIFCliente",
            .sql = {"SELECT Lc. id_restricao_sif_cliente,", "Lc.codigo_cliente,", "to_char(Lc.codigo_sif) codigo_sif,",
                    "lc.id_linha_cliente", "FROM quelm_ven.restricao_sif_cliente LC",
                    "WHERE LC.ID_LINHA_CLIENTE = :ID_LINHA_CLIENTE", "order by lc.id_restricao_sif_cliente"},
            .parametro = "ID_LINHA_CLIENTE",
            .chave = TChaveConjunto::Nenhuma,
            .abertura = TAberturaConjunto::Demanda,
            .prepara = PreparaRestricoes}},
      .Atalhos = {{"DBGrid7",
                   "SpeedButton12",
                   {{"MenuItem1", "Adiciona", "SpeedButton11", "Insert"},
                    {"MenuItem2", "Modifica", "SpeedButton12", "Enter"},
                    {"MenuItem3", "Exclui", "SpeedButton13", "Ctrl+Del"}}},
                  {"DBGrid6",
                   "SpeedButton9",
                   {{"Adiciona3", "&Adiciona", "SpeedButton7", "Insert"},
                    {"Modifica3", "&Modifica", "SpeedButton9", "Enter"},
                    {"Exclui3", "&Exclui", "SpeedButton10", "Ctrl+Del"}}},
                  {"DBGrid_Linha",
                   "b_modifica_linha",
                   {{"Adiciona6", "Adiciona", "B_Adiciona_linha", "Insert"},
                    {"Modifica10", "Modifica", "b_modifica_linha", nullptr},
                    {"Exclui6", "Exclui", "B_Exclui_Linha", "Ctrl+Del"}},
                   false}}};
});

bool Pergunta() {
  return ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes;
}

}  // namespace

namespace registry::cliente {

// Counts the rows with PADRAO = 1 and stops at the second, so with the values 1, 0, 1 the warning
// comes on the third row and the result is false; none or one is valid. The scan moves the cursor,
// so the current species is first stored in the form's vIdEspecieCobranca, overwriting what was
// there, and located again whatever the outcome.
bool ValidaEspecieCobrancaPadrao(TF_Entidade2_Cliente& f) {
  db::TQuery& q = ConjuntoCliente("Q_Especie_Cobranca");
  f.vIdEspecieCobranca = Numero(q.FieldByName("ID_ESPECIE_COBRANCA")->Value());
  int padroes = 0;
  bool valido = true;
  for (q.First(); !q.Eof(); q.Next())
    if (Numero(q.FieldByName("PADRAO")->Value()) == 1 && ++padroes == 2) {
      Aviso("ATENÇÃO: É permitido informar apenas 1 (uma) Espécie de Cobrança como padrão! Por favor verifique.");
      valido = false;
      break;
    }
  q.Locate("ID_ESPECIE_COBRANCA", f.vIdEspecieCobranca);
  return valido;
}

}  // namespace registry::cliente

// Passing the form to TComponent makes it the owner, which frees this object along with the form.
// The sub-pages go through SubPaginaPreferencias, so this module and the one that fills the rest
// of the page may run in either order.
TPaginaPreferencias::TPaginaPreferencias(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaPreferencias");
  TsEspecieCobranca = SubPaginaPreferencias(f, "TsEspecieCobranca", "Espécie Cobrança");
  TsInstrucaoCobranca = SubPaginaPreferencias(f, "TsInstrucaoCobranca", "Instrução Cobrança");
  Linhas = SubPaginaPreferencias(f, "Linhas", "Preferências por Linha de Produto");
  DBGrid7 = framework::Grade(&f, TsEspecieCobranca, "DBGrid7", Fonte(f, "Q_Especie_Cobranca"),
                             {{"ID_ESPECIE_COBRANCA", "Espécie"},
                              {"DESCRICAO_ESPECIE_COBRANCA", "Descrição"},
                              {"TIPO_COBRANCA", "Tipo"},
                              {"DESCRICAO_PADRAO", "Padrão"}});
  DBGrid7->SetBounds(8, 40, 840, 500);
  // The fields are assigned by position, so the order of this list and the indexes below must be
  // kept the same.
  auto b = Botoes(&f, TsEspecieCobranca,
                  {{"SpeedButton11", "Adiciona"}, {"SpeedButton12", "Modifica"}, {"SpeedButton13", "Exclui"}}, 8, 8);
  SpeedButton11 = b[0];
  SpeedButton12 = b[1];
  SpeedButton13 = b[2];
  for (auto* x : b) x->OnClick = ui::Bind(this, &TPaginaPreferencias::SpeedButto11Click);
  DBGrid6 = framework::Grade(
      &f, TsInstrucaoCobranca, "DBGrid6", Fonte(f, "Q_Instrucao_Cliente"),
      {{"CODIGO_INSTRUCAO_COBRANCA", "Instrução"}, {"DESCRICAO", "Descrição"}, {"COMPLEMENTO", "Complemento"}});
  DBGrid6->SetBounds(8, 40, 840, 500);
  b = Botoes(&f, TsInstrucaoCobranca,
             {{"SpeedButton7", "&Adiciona"}, {"SpeedButton9", "&Modifica"}, {"SpeedButton10", "&Exclui"}}, 8, 8);
  SpeedButton7 = b[0];
  SpeedButton9 = b[1];
  SpeedButton10 = b[2];
  for (auto* x : b) x->OnClick = ui::Bind(this, &TPaginaPreferencias::SpeedButton7Click);
  DBGrid_Linha = framework::Grade(&f, Linhas, "DBGrid_Linha", Fonte(f, "Q_Cliente_Linha"),
                                  {{"CODIGO_LINHA", "Linha"},
                                   {"DESCRICAO", "Descrição"},
                                   {"LIMITE_DATA_PRODUCAO", "Dias máximo produção aceito"},
                                   {"SIF_BLOQUEADO", "SIF Bloqueado"}});
  DBGrid_Linha->SetBounds(8, 40, 840, 500);
  DBGrid7->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid7, c); };
  DBGrid6->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid6, c); };
  DBGrid_Linha->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid_Linha, c); };
  b = Botoes(&f, Linhas,
             {{"B_Adiciona_linha", "Adiciona"}, {"b_modifica_linha", "Modifica"}, {"B_Exclui_Linha", "Exclui"}}, 8, 8);
  B_Adiciona_linha = b[0];
  b_modifica_linha = b[1];
  B_Exclui_Linha = b[2];
  B_Adiciona_linha->OnClick = ui::Bind(this, &TPaginaPreferencias::B_Adiciona_linhaClick);
  b_modifica_linha->OnClick = ui::Bind(this, &TPaginaPreferencias::b_modifica_linhaClick);
  B_Exclui_Linha->OnClick = ui::Bind(this, &TPaginaPreferencias::B_Exclui_LinhaClick);
}

// True means that the client can be relied on as stored: either nothing was being edited or
// GravaDados accepted the save.
bool TPaginaPreferencias::GravaCliente() {
  if (!f_.Editando()) return true;
  return f_.GravaDados();
}

void TPaginaPreferencias::SpeedButto11Click(rtl::TObject* Sender) {
  if (!SpeedButton11->Enabled() && !SpeedButton12->Enabled() && !SpeedButton13->Enabled()) return;
  if (f_.Editando()) {
    // A CEP_COBRANCA that fails its check still lets the save be tried when TIPO_ENTIDADE is "E"
    // and the client row is new. ValidaCNPJMatriz must agree as well, and the && stops before
    // GravaDados if it doesn't.
    bool salva = f_.ValidaCEPCobranca(Texto(f_.qryCliente->FieldByName("CEP_COBRANCA")->Value()));
    if (!salva)
      salva = Texto(CampoEntidade("TIPO_ENTIDADE")) == "E" && f_.qryCliente->State() == db::dsInsert;
    // A refused save stops here: the species needs the stored client.
    if (salva && f_.ValidaCNPJMatriz() && !f_.GravaDados()) return;
    Edita(f_.qryCliente);
  }
  db::TQuery& q = ConjuntoCliente("Q_Especie_Cobranca");
  std::unique_ptr<TF_Entidade2_Cliente_Detalhe_Especie_Cobranca> editor(
      new TF_Entidade2_Cliente_Detalhe_Especie_Cobranca(&f_, Fonte(f_, "Q_Especie_Cobranca")));
  // Comparing Sender picks the action; whatever is neither add nor change falls into the delete,
  // which asks first. Changing and deleting both need a row, so on an empty list they do nothing.
  if (Sender == SpeedButton11) {
    editor->NovoRegistro(&q);
  } else if (Sender == SpeedButton12) {
    if (!q.IsEmpty()) editor->AlteraRegistro(&q);
  } else if (!q.IsEmpty() && Pergunta()) {
    q.Delete();
    AplicaAgora(q);
  }
}

void TPaginaPreferencias::SpeedButton7Click(rtl::TObject* Sender) {
  if (!SpeedButton7->Enabled() && !SpeedButton9->Enabled() && !SpeedButton10->Enabled()) return;
  // The result is kept while Edita runs, so the client returns to edit state even after a refused
  // save; only then does a refusal stop the handler. Unlike the species buttons, this puts the
  // client into edit state even if it wasn't being edited before.
  const bool gravou = GravaCliente();
  Edita(f_.qryCliente);
  if (!gravou) return;
  db::TQuery& q = ConjuntoCliente("Q_Instrucao_Cliente");
  std::unique_ptr<TF_Entidade2_Cliente_Itens_Instrucao_Cobranca> editor(
      new TF_Entidade2_Cliente_Itens_Instrucao_Cobranca(&f_, Fonte(f_, "Q_Instrucao_Cliente")));
  if (Sender == SpeedButton7) {
    editor->NovoRegistro(&q);
  } else if (Sender == SpeedButton9) {
    if (!q.IsEmpty()) editor->AlteraRegistro(&q);
  } else if (!q.IsEmpty() && Pergunta()) {
    q.Delete();
    AplicaAgora(q);
  }
}

void TPaginaPreferencias::B_Adiciona_linhaClick(rtl::TObject*) {
  if (!B_Adiciona_linha->Enabled() || !GravaCliente()) return;
  db::TQuery& q = ConjuntoCliente("Q_Cliente_Linha");
  {
    // The enclosing block destroys the editor before the dataset is closed, since the editor is
    // bound to that dataset's data source. It is given no owner, so the unique_ptr alone frees it.
    std::unique_ptr<TF_Entidade2_ClienteLinha> editor(
        new TF_Entidade2_ClienteLinha(nullptr, Fonte(f_, "Q_Cliente_Linha"), Fonte(f_, "Q_RestricaoSIFCliente")));
    // An exception must not leave the handler here, or the reread below would be skipped and the
    // grid could show a row that was never stored.
    try {
      editor->NovoRegistro(&q);
    } catch (const rtl::Exception&) {
      // Shown by the editor's own loop; the list is read again below.
    }
  }
  // Reopening runs the query again, which brings in SIF_BLOQUEADO and the joined line columns as
  // the database now gives them.
  q.Close();
  q.Open();
}

void TPaginaPreferencias::b_modifica_linhaClick(rtl::TObject*) {
  if (!b_modifica_linha->Enabled() || !GravaCliente()) return;
  db::TQuery& q = ConjuntoCliente("Q_Cliente_Linha");
  if (q.IsEmpty()) return;
  {
    std::unique_ptr<TF_Entidade2_ClienteLinha> editor(
        new TF_Entidade2_ClienteLinha(nullptr, Fonte(f_, "Q_Cliente_Linha"), Fonte(f_, "Q_RestricaoSIFCliente")));
    try {
      editor->AlteraRegistro(&q);
    } catch (const rtl::Exception&) {
      // As on adding.
    }
  }
  // The reread also drops any change still cached, and it leaves the cursor on the first row
  // rather than the one just changed.
  q.Close();
  q.Open();
}

// Unlike adding and changing, deleting doesn't save the client first and doesn't reread the list;
// the row leaves the grid with Delete, and AplicaAgora carries that to the database. On an empty
// list the question isn't even asked.
void TPaginaPreferencias::B_Exclui_LinhaClick(rtl::TObject*) {
  if (!B_Exclui_Linha->Enabled()) return;
  db::TQuery& q = ConjuntoCliente("Q_Cliente_Linha");
  if (q.IsEmpty() || !Pergunta()) return;
  q.Delete();
  AplicaAgora(q);
}
