/*
 * Registers the sales agents page with the client form and runs it: its list query, its buttons
 * and the editor form. The list is a cached-update query, so a posted row reaches the database
 * when the updates are applied. The weekday names shown are decoded in the SELECT and turned back
 * into numbers before a post. The buttons check the maintenance right, hand the list to the editor
 * or mark a link as removed, and read the list again where rows may have come or gone. The editor
 * calls back into AtualizaDataExclusaoAgente to restore a removed link.
 */
#include "registry/client/U_Entidade2_Cliente_Agentes.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Agente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"
#include "registry/U_Entidade2_Detalhe.h"

using namespace registry::cliente;

namespace {

// The data source is looked up as "ds" plus this name, both for the grid and for the editor, so
// the name must stay the same in the registration and in those lookups.
const char* const kLista = "Q_ClienteRepresentante";
// The position plus one is the stored day number, from 1 for "Domingo" to 7 for "Sábado". The
// SELECT and BeforePost both use this list, which keeps reading and writing in step.
const char* const kDias[] = {"Domingo", "Segunda", "Terça", "Quarta", "Quinta", "Sexta", "Sábado"};

// For DIA_VISITA this gives DECODE(CR.DIA_VISITA, 1, 'Domingo', 2, 'Segunda' and so on up to 7,
// 'Sábado'). There is no default, so a null or a number outside 1 to 7 yields a null name.
std::string DecodeDia(const char* coluna) {
  std::string s = std::string("DECODE(CR.") + coluna;
  for (int i = 0; i < 7; ++i) s += ", " + std::to_string(i + 1) + ", '" + kDias[i] + "'";
  return s + ")";
}

// Removed links are filtered out by DATA_EXCLUSAO, which is what makes a marked link vanish from
// the page. The join is an inner one: a link whose agent has no ENTIDADE row is not listed.
std::vector<std::string> Sql() {
  return {"SELECT /*PRG#4358*/ CR.ID_CLIENTE_REPRESENTANTE, CR.CODIGO_CLIENTE, CR.CODIGO_REPRESENTANTE,",
          "       CR.PERIODICIDADE_VISITA, CR.ROTA_VISITA, CR.SEQUENCIA_VISITA, CR.MEDIA_COMPRA, CR.LIMITE_PEDIDO,",
          "       CR.DIA_VISITA, CR.DIA_VISITA2, CR.DIA_MES_VISITA, CR.DATA_EXCLUSAO, CR.USUARIO_EXCLUSAO,",
          "       E.FANTASIA, E.ID_ENTIDADE,",
          "       DECODE(CR.PERIODICIDADE_VISITA, 'S', 'Semanal', 'B', 'Bi-Semanal', 'Q', 'Quinzenal', 'M', 'Mensal',",
          "              'D', 'Diário', '') DESCRICAO_PERIODICIDADE,",
          "       " + DecodeDia("DIA_VISITA") + " DESC_DIA_VISITA,",
          "       " + DecodeDia("DIA_VISITA2") + " DESC_DIA_VISITA2",
          "  FROM QUELM_FIN.CLIENTE_REPRESENTANTE CR, QUELM_VEN.ENTIDADE E",
          " WHERE CR.CODIGO_REPRESENTANTE = E.CODIGO_ENTIDADE", "   AND CR.CODIGO_CLIENTE = :CODIGO_CLIENTE",
          "   AND CR.DATA_EXCLUSAO IS NULL", " ORDER BY CR.ID_CLIENTE_REPRESENTANTE"};
}

// Builds the insert and the update from one column list, so that a column cannot be stored by one
// and forgotten by the other.
void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // Only true columns of the link table belong here. FANTASIA and the decoded descriptions come
  // from the join or from expressions and cannot be written back.
  const char* const colunas[] = {"CODIGO_CLIENTE", "CODIGO_REPRESENTANTE", "PERIODICIDADE_VISITA", "ROTA_VISITA",
                                 "SEQUENCIA_VISITA", "MEDIA_COMPRA", "LIMITE_PEDIDO", "DIA_VISITA", "DIA_VISITA2",
                                 "DIA_MES_VISITA"};
  std::string nomes = "ID_CLIENTE_REPRESENTANTE", valores = ":ID_CLIENTE_REPRESENTANTE", atribuicoes;
  for (const char* c : colunas) {
    nomes += std::string(", ") + c;
    valores += std::string(", :") + c;
    // Each assignment ends in a comma because the two removal columns always follow in the UPDATE.
    // The removal relies on them being there; the INSERT leaves them out, as a new link is active.
    atribuicoes += std::string(c) + " = :" + c + ", ";
  }
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_ClienteRepresentante",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE_REPRESENTANTE SET " + atribuicoes +
           "DATA_EXCLUSAO = :DATA_EXCLUSAO, USUARIO_EXCLUSAO = :USUARIO_EXCLUSAO",
       " WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE_REPRESENTANTE (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE_REPRESENTANTE",
       " WHERE ID_CLIENTE_REPRESENTANTE = :OLD_ID_CLIENTE_REPRESENTANTE"}));
  q.AfterOpen = [](db::TDataSet* ds) {
    for (const char* c : {"LIMITE_PEDIDO", "MEDIA_COMPRA"})
      if (auto* n = dynamic_cast<db::TNumericField*>(ds->FieldByName(c))) n->DisplayFormat = "###,###,##0.00";
  };
  // The key is taken on insert, so the row has its id before it is posted. The handler keeps a
  // reference to the client form, which must live as long as the query.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_CLIENTE_REPRESENTANTE")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_REPRESENTANTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    // Code and description are set as a pair: the SELECT works out the description only when rows
    // are read, so an inserted row would otherwise show none.
    ds->FieldByName("PERIODICIDADE_VISITA")->SetAsString("S");
    ds->FieldByName("DESCRICAO_PERIODICIDADE")->SetAsString("Semanal");
    ds->FieldByName("MEDIA_COMPRA")->SetAsFloat(0);
    ds->FieldByName("LIMITE_PEDIDO")->SetAsFloat(0);
  };
  // The weekday names chosen become their numbers; any other text keeps
  // the number as it was.
  q.BeforePost = [](db::TDataSet* ds) {
    // "Quarta" is found at index 3 and stored as 4. Clearing a day therefore takes clearing the
    // number field too, as ValidaVisita in the editor does.
    for (auto [texto, numero] : {std::pair{"DESC_DIA_VISITA", "DIA_VISITA"}, std::pair{"DESC_DIA_VISITA2", "DIA_VISITA2"}}) {
      const std::string nome = Texto(ds->FieldByName(texto)->Value());
      for (int i = 0; i < 7; ++i)
        if (nome == kDias[i]) ds->FieldByName(numero)->SetAsInteger(i + 1);
    }
  };
}

// The page and the editor created below both have the client form as owner, so neither plain new
// leaks. The editor is also freed explicitly by LiberaSubformularios, and its pointer is set to
// null there so that Editor() can tell it is gone.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "agentes",
      .pagina = TPaginaCliente::AgentesVendas,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaAgentes(f); },
      .Conjuntos = {{.nome = kLista, .sql = Sql(), .parametro = "CODIGO_CLIENTE", .passo = 3, .prepara = Prepara}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            F_Entidade2_Cliente_Agente = new TF_Entidade2_Cliente_Agente(
                &f, dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista)));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete F_Entidade2_Cliente_Agente;
            F_Entidade2_Cliente_Agente = nullptr;
          },
      .AoEntrar =
          [](TF_Entidade2_Cliente& f) {
            // A new parameter value takes effect only when the query is opened again, so the list
            // is closed first.
            db::TQuery& q = ConjuntoCliente(kLista);
            q.Close();
            q.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
            q.Open();
          },
      .Atalhos = {{"DBGrid1",
                   "SpeedButton8",
                   {{"Adiciona2", "Adiciona", "SpeedButton1", "Insert"},
                    {"Modifica4", "Modifica", "SpeedButton8", "Enter"},
                    {"Exclui2", "Exclui", "SpeedButton3", "Ctrl+Del"}}}}};
});

// Turns a missing editor into a readable error instead of a null dereference in the button
// handlers.
TF_Entidade2_Cliente_Agente& Editor() {
  if (F_Entidade2_Cliente_Agente == nullptr) throw rtl::Exception("O editor de agentes não está aberto.");
  return *F_Entidade2_Cliente_Agente;
}

// Ends the calling handler by an abort, so callers need no result to test. It has to come before
// any change to the data.
void Direito() {
  if (!Detalhe().Verifica_Permissao_Manutencao_Agente()) rtl::Abort();
}

}  // namespace

TPaginaAgentes::TPaginaAgentes(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaAgentes");
  auto* fonte = dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista));
  DBGrid1 = framework::Grade(&f, f.TbsCliente_Repres, "DBGrid1", fonte,
                             {{"CODIGO_REPRESENTANTE", "Agente"},
                              {"FANTASIA", "Fantasia"},
                              {"DESCRICAO_PERIODICIDADE", "Periodicidade"},
                              {"DESC_DIA_VISITA", "Dia Visita"},
                              {"DESC_DIA_VISITA2", "Dia Visita 2"},
                              {"DIA_MES_VISITA", "Dia do Mês"},
                              {"ROTA_VISITA", "Rota"},
                              {"SEQUENCIA_VISITA", "Sequência"},
                              {"MEDIA_COMPRA", "Média Compra"},
                              {"LIMITE_PEDIDO", "Limite Pedido"}});
  DBGrid1->SetBounds(8, 40, 860, 530);
  // The buttons come back in the order of this list, and the indexes below depend on it: b[1] is
  // SpeedButton8, not a button numbered 2.
  const auto b = Botoes(&f, f.TbsCliente_Repres,
                        {{"SpeedButton1", "Adiciona"}, {"SpeedButton8", "Modifica"}, {"SpeedButton3", "Exclui"},
                         {"SpeedButton17", "Detalhes"}},
                        8, 8);
  SpeedButton1 = b[0];
  SpeedButton8 = b[1];
  SpeedButton3 = b[2];
  SpeedButton17 = b[3];
  SpeedButton1->OnClick = ui::Bind(this, &TPaginaAgentes::SpeedButton1Click);
  SpeedButton8->OnClick = ui::Bind(this, &TPaginaAgentes::SpeedButton8Click);
  SpeedButton3->OnClick = ui::Bind(this, &TPaginaAgentes::SpeedButton3Click);
  SpeedButton17->OnClick = ui::Bind(this, &TPaginaAgentes::SpeedButton17Click);
}

// Takes the client code afresh, since saving the client form may have changed it since the last
// opening.
void TPaginaAgentes::Reabre() {
  db::TQuery& q = ConjuntoCliente(kLista);
  q.Close();
  q.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f_.CodigoCliente());
  q.Open();
}

void TPaginaAgentes::SpeedButton1Click(rtl::TObject*) {
  // Tested in the handler itself, so a disabled action is refused however the handler was reached.
  if (!SpeedButton1->Enabled()) return;
  Direito();
  bool gravado = true;
  try {
    // A link needs the code of its client, so pending changes of the client form are saved first.
    // If that save is refused, or the code is still 0, no link is started.
    if (f_.Editando()) gravado = f_.GravaDados();
    if (gravado && f_.CodigoCliente() != 0) Editor().NovoRegistro(&ConjuntoCliente(kLista));
  } catch (...) {
    // An abort in the save or in the editor also lands here. The list is read again before the
    // exception goes on, so the page shows what is stored in either case.
    Reabre();
    throw;
  }
  Reabre();
}

void TPaginaAgentes::SpeedButton8Click(rtl::TObject*) {
  if (!SpeedButton8->Enabled()) return;
  Direito();
  db::TQuery& q = ConjuntoCliente(kLista);
  if (!q.IsEmpty()) Editor().AlteraRegistro(&q);
}

void TPaginaAgentes::SpeedButton3Click(rtl::TObject*) {
  if (!SpeedButton3->Enabled()) return;
  Direito();
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  if (ui::MessageDlg("Deseja excluir registro?", ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) return;
  // Date and user come from the database session, not from the workstation, so its clock does not
  // matter.
  auto agora = framework::ConsultaCurta({"Select SYSDATE, USER From Dual"});
  agora->Open();
  q.Edit();
  q.FieldByName("DATA_EXCLUSAO")->SetValue(agora->Fields(0)->Value());
  q.FieldByName("USUARIO_EXCLUSAO")->SetValue(agora->Fields(1)->Value());
  q.Post();
  // The Post above only fills the update cache; this sends it. Reabre must come afterwards, as it
  // closes the query, and the marked link then drops out through the DATA_EXCLUSAO filter.
  AplicaAgora(q);
  Reabre();
}

void TPaginaAgentes::SpeedButton17Click(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  if (q.IsEmpty()) return;
  TF_Entidade2_Detalhe& detalhe = Detalhe();
  // Both ids are read before the detail form is switched to the agent. The client's id is needed
  // again at the end to switch it back.
  const int cliente = static_cast<int>(Numero(f_.qryCliente->FieldByName("ID_ENTIDADE")->Value()));
  const int agente = static_cast<int>(Numero(q.FieldByName("ID_ENTIDADE")->Value()));
  detalhe.PreparaDetalhe(agente, false);
  try {
    // The representative's form, as the role box opens it.
    if (TAbreFormularioPapel abre = FormularioPapel(ctRepresentante))
      abre(detalhe);
    else
      Informa(MensagemPapelSemFormulario("Representante"));
  } catch (...) {
    // The detail form is shared, so it must return to the client even when the agent's form fails.
    // Otherwise the user would be left on the agent's record.
    detalhe.PreparaDetalhe(cliente, false);
    throw;
  }
  detalhe.PreparaDetalhe(cliente, false);
}

namespace registry::cliente::agentes {

bool AtualizaDataExclusaoAgente(TF_Entidade2_Cliente& f, double p_codigo_cliente, double p_codigo_representante) {
  db::TQuery& lista = ConjuntoCliente(kLista);
  // Limits the restoring to a link being added. Saving an existing link gets false here and goes
  // on as usual.
  if (lista.State() != db::dsInsert) return false;
  auto q = framework::ConsultaCurta({"select id_cliente_representante from  quelm_fin.CLIENTE_REPRESENTANTE     ",
                                     " Where codigo_cliente       = :codigo_cliente  ",
                                     "   and codigo_representante = :codigo_representante  ",
                                     "   and data_exclusao is not null  "});
  q->ParamByName("codigo_cliente")->SetAsFloat(p_codigo_cliente);
  q->ParamByName("codigo_representante")->SetAsFloat(p_codigo_representante);
  q->Open();
  // No removed link for this pair: the caller keeps its inserted row and saves it normally.
  if (q->IsEmpty()) return false;
  // Part of the detail form's transaction: its commit makes it stay.
  auto reativa = framework::ConsultaCurta({"begin     ", "update quelm_fin.CLIENTE_REPRESENTANTE     ",
                                           "   set Data_Exclusao    = null ,   ", "       Usuario_Exclusao = null     ",
                                           " Where id_cliente_representante  = :id_cliente_representante  ",
                                           "   and data_exclusao is not null ; ", " end;    "});
  // The UPDATE tests the removal date once more, so a link that became active since the query is
  // left alone.
  reativa->ParamByName("id_cliente_representante")->SetValue(q->Fields(0)->Value());
  reativa->ExecSQL();
  // The inserted row is given up before the list is reopened; saving it as well would give the
  // client two links to the same agent. Its field values are lost here, which is why the codes are
  // passed in by value.
  lista.Cancel();
  lista.Close();
  lista.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  lista.Open();
  return true;
}

}  // namespace registry::cliente::agentes
