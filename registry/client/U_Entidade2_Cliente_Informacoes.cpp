/*
 * Registers the page that keeps a client's information per supplier and builds its two grids,
 * three buttons and shortcuts. Control runs from the supplier query to the information query:
 * opening or scrolling the first reopens the second for the current supplier. A post or delete in
 * the second is written to the database and reopens the first, which reloads both lists. The event
 * handlers and the buttons reach the queries by name through ConjuntoCliente, and the client code
 * is read from the form at each opening.
 */
#include "registry/client/U_Entidade2_Cliente_Informacoes.h"

#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Dependente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

namespace {

// These names also find the data sources: "ds" is put in front, so this one gives
// "dsQ_Entidade2_Fornecedor". A change here must keep that lookup working.
const char* const kFornecedores = "Q_Entidade2_Fornecedor";
const char* const kLista = "Q_Entidade2_Informacao";

// The query is closed first so that opening runs it again with the new parameters. A Null supplier
// matches no row, because an SQL comparison with NULL is never true, so the result is an open but
// empty list.
void AbreInformacoes(TF_Entidade2_Cliente& f, const rtl::Variant& fornecedor) {
  db::TQuery& q = ConjuntoCliente(kLista);
  q.Close();
  q.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  q.ParamByName("FORNECEDOR")->SetValue(fornecedor);
  q.Open();
}

// Reopening also fires the handlers set in PreparaFornecedores, so the information list follows
// without a call of its own.
void ReabreFornecedores(TF_Entidade2_Cliente& f) {
  db::TQuery& q = ConjuntoCliente(kFornecedores);
  q.Close();
  q.ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  q.Open();
}

void PreparaFornecedores(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.AfterOpen = [&f](db::TDataSet* ds) {
    // A client with no suppliers has no row to scroll to, and AfterScroll skips empty lists.
    // Without this call the information of the previous client could stay in the lower grid.
    if (ds->IsEmpty()) AbreInformacoes(f, rtl::Null);
  };
  q.AfterScroll = [&f](db::TDataSet* ds) {
    if (!ds->IsEmpty()) AbreInformacoes(f, ds->FieldByName("CODIGO_FORNECEDOR")->Value());
  };
}

// The list is a join, so explicit statements write to CLIENTE_FORNECEDOR alone. For an existing
// row only VALOR is saved: changing its supplier or type would not reach the table. The OLD_
// parameter finds the row by the key it had before the edit.
void PreparaInformacoes(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Entidade2_Informacao",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE_FORNECEDOR SET VALOR = :VALOR",
       " WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE_FORNECEDOR (ID_CLIENTE_FORNECEDOR, CODIGO_CLIENTE, CODIGO_FORNECEDOR,",
       "       ID_TIPO_INFORMACAO, VALOR)",
       "VALUES (:ID_CLIENTE_FORNECEDOR, :CODIGO_CLIENTE, :CODIGO_FORNECEDOR, :ID_TIPO_INFORMACAO, :VALOR)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE_FORNECEDOR WHERE ID_CLIENTE_FORNECEDOR = :OLD_ID_CLIENTE_FORNECEDOR"}));
  // Client and key are filled in as soon as the row is created, since the INSERT takes both from
  // the fields. Supplier, type and value are not set here.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("ID_Cliente_Fornecedor")->SetAsFloat(ProximoSequencial("QUELM_FIN.sq_cliente_Fornecedor"));
  };
  q.BeforePost = [](db::TDataSet* ds) {
    const rtl::Variant tipo = ds->FieldByName("ID_TIPO_INFORMACAO")->Value();
    // Only types whose RESTRICAO_VALOR is 1 have a fixed set of values. Null or empty reads as 0,
    // so such a type accepts any value. With 1 and the value "A", the post goes on only if
    // tipo_informacao_valor holds "A" for that type.
    if (Numero(PegaCampo("QUELM_FIN.TIPO_INFORMACAO", "RESTRICAO_VALOR", "ID_TIPO_INFORMACAO", "", tipo)) != 1) return;
    auto v = framework::ConsultaCurta({"select 1 from quelm_fin.tipo_informacao_valor ",
                                       " where id_tipo_informacao = :id_tipo_informacao ", "   and valor = :valor "});
    v->ParamByName("id_tipo_informacao")->SetAsFloat(Numero(tipo));
    v->ParamByName("valor")->SetAsString(Texto(ds->FieldByName("VALOR")->Value()));
    v->Open();
    if (v->IsEmpty()) {
      Erro("Valor inválido para este tipo de informação !");
      // Abort raises an exception that stops the post, so AfterPost does not run and nothing is
      // written.
      rtl::Abort();
    }
  };
  // The change is written at once; the supplier list is read again.
  auto escreve = [&f](db::TDataSet* ds) {
    // Writing must come before reading: the supplier list is a DISTINCT over the same table, so a
    // client's first row for a supplier adds it and deleting the last one removes it. The
    // reopening also reloads the dataset passed in here, so its current row should not be relied
    // on afterwards.
    AplicaAgora(*dynamic_cast<db::TQuery*>(ds));
    ReabreFornecedores(f);
  };
  q.AfterPost = escreve;
  q.AfterDelete = escreve;
}

bool Ligado(TF_Entidade2_Cliente&) { return Texto(PegaConfig("CLIENTE_FORNECEDOR")) == "1"; }

// The constructor of this constant runs at program start and does the registration, so no other
// code has to name it. In the information query the LEFT JOIN keeps rows whose value has no entry
// in TIPO_INFORMACAO_VALOR, as with free values; an inner join would hide them.
const TRegistraPaginaCliente registro([] {
  return TModuloPagina{
      .nome = "informacoes",
      .pagina = TPaginaCliente::Informacoes,
      .Controles = [](TF_Entidade2_Cliente& f, ui::TTabSheet&) { new TPaginaInformacoes(f); },
      .Conjuntos =
          {{.nome = kLista,
            .sql = {"SELECT /*PRG#4358*/ CF.ID_CLIENTE_FORNECEDOR, CF.CODIGO_CLIENTE, CF.CODIGO_FORNECEDOR,",
                    "       CF.ID_TIPO_INFORMACAO, CF.VALOR, T.DESCRICAO, F.RAZAO_SOCIAL,",
                    "       V.DESCRICAO DESCRICAO_VALOR", "  FROM QUELM_FIN.CLIENTE_FORNECEDOR CF",
                    "  JOIN QUELM_FIN.TIPO_INFORMACAO T ON T.ID_TIPO_INFORMACAO = CF.ID_TIPO_INFORMACAO",
                    "  JOIN QUELM_MAT.FORNECEDOR F ON F.CODIGO_FORNECEDOR = CF.CODIGO_FORNECEDOR",
                    "  LEFT JOIN QUELM_FIN.TIPO_INFORMACAO_VALOR V ON V.ID_TIPO_INFORMACAO = CF.ID_TIPO_INFORMACAO",
                    "        AND V.VALOR = CF.VALOR",
                    " WHERE CF.CODIGO_CLIENTE = :CODIGO_CLIENTE AND CF.CODIGO_FORNECEDOR = :FORNECEDOR"},
            .abertura = TAberturaConjunto::Demanda,
            .prepara = PreparaInformacoes},
           {.nome = kFornecedores,
            .sql = {"SELECT /*PRG#4358*/ DISTINCT CF.CODIGO_FORNECEDOR, F.RAZAO_SOCIAL",
                    "  FROM QUELM_FIN.CLIENTE_FORNECEDOR CF, QUELM_MAT.FORNECEDOR F",
                    " WHERE F.CODIGO_FORNECEDOR = CF.CODIGO_FORNECEDOR", "   AND CF.CODIGO_CLIENTE = :CODIGO_CLIENTE",
                    " ORDER BY CF.CODIGO_FORNECEDOR"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 3,
            .quando = Ligado,
            .prepara = PreparaFornecedores}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            // The editor must exist before a button is clicked, as the click handlers use this
            // pointer without testing it.
            F_Entidade2_Cliente_Informacao = new TF_Entidade2_Cliente_Informacao(
                &f, dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista)));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete F_Entidade2_Cliente_Informacao;
            // Clearing the pointer makes a second release harmless, since deleting null does
            // nothing.
            F_Entidade2_Cliente_Informacao = nullptr;
          },
      .Atalhos = {{"DBGrid12",
                   "B_modifica_Info_Especificas",
                   {{"Adiciona4", "Adiciona", "B_Adiciona_Info_Especificas", "Insert"},
                    {"Modifica7", "Modifica", "B_modifica_Info_Especificas", "Enter"},
                    {"Exclui4", "Exclui", "B_Exclui_Info_Especificas", "Ctrl+Del"}}}}};
});

}  // namespace

// The form is passed on as owner and frees the page, which is why the caller keeps no pointer to
// it.
TPaginaInformacoes::TPaginaInformacoes(TF_Entidade2_Cliente& f) : rtl::TComponent(&f), f_(f) {
  SetName("PaginaInformacoes");
  auto* g1 = ui::New<ui::TGroupBox>(&f, "GroupBox11", f.TsInformacoes);
  g1->SetCaption("Fornecedores");
  g1->SetBounds(8, 8, 860, 200);
  DBGrid11 = framework::Grade(&f, g1, "DBGrid11",
                              dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kFornecedores)),
                              {{"CODIGO_FORNECEDOR", "Fornecedor"}, {"RAZAO_SOCIAL", "Razão Social"}});
  DBGrid11->SetBounds(8, 16, 840, 176);
  auto* g2 = ui::New<ui::TGroupBox>(&f, "GroupBox12", f.TsInformacoes);
  g2->SetCaption("Informações Específicas");
  g2->SetBounds(8, 212, 860, 360);
  DBGrid12 =
      framework::Grade(&f, g2, "DBGrid12", dynamic_cast<db::TDataSource*>(f.FindComponent(std::string("ds") + kLista)),
                       {{"DESCRICAO", "Tipo Informação"}, {"VALOR", "Valor"}, {"DESCRICAO_VALOR", "Descrição"}});
  // The grid starts at 48 to leave room for the button row placed at 18.
  DBGrid12->SetBounds(8, 48, 840, 300);
  DBGrid11->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid11, c); };
  DBGrid12->OnTitleClick = [this](rtl::TObject*, ui::TColumn* c) { OrdenaGridPorTitulo(DBGrid12, c); };
  const auto b = Botoes(&f, g2,
                        {{"B_Adiciona_Info_Especificas", "Adiciona"}, {"B_modifica_Info_Especificas", "Modifica"},
                         {"B_Exclui_Info_Especificas", "Exclui"}},
                        8, 18);
  // The indexes follow the order of the names given to Botoes; reordering that list would attach
  // the handlers to the wrong buttons.
  B_Adiciona_Info_Especificas = b[0];
  B_modifica_Info_Especificas = b[1];
  B_Exclui_Info_Especificas = b[2];
  B_Adiciona_Info_Especificas->OnClick = ui::Bind(this, &TPaginaInformacoes::B_Adiciona_Info_EspecificasClick);
  B_modifica_Info_Especificas->OnClick = ui::Bind(this, &TPaginaInformacoes::B_modifica_Info_EspecificasClick);
  B_Exclui_Info_Especificas->OnClick = ui::Bind(this, &TPaginaInformacoes::B_Exclui_Info_EspecificasClick);
}

void TPaginaInformacoes::B_Adiciona_Info_EspecificasClick(rtl::TObject*) {
  if (!B_Adiciona_Info_Especificas->Enabled()) return;
  db::TQuery& q = ConjuntoCliente(kLista);
  // A closed list is opened with no supplier, which gives an empty but active dataset that can
  // take a new row.
  if (!q.Active()) AbreInformacoes(f_, rtl::Null);
  F_Entidade2_Cliente_Informacao->NovoRegistro(&q);
}

void TPaginaInformacoes::B_modifica_Info_EspecificasClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  // Unlike adding, a change needs a current row, so a closed or empty list makes the click do
  // nothing.
  if (B_modifica_Info_Especificas->Enabled() && q.Active() && !q.IsEmpty())
    F_Entidade2_Cliente_Informacao->AlteraRegistro(&q);
}

void TPaginaInformacoes::B_Exclui_Info_EspecificasClick(rtl::TObject*) {
  db::TQuery& q = ConjuntoCliente(kLista);
  // The same condition guards deletion. A row deleted from this query passes through its
  // AfterDelete handler, which writes the change and refreshes the suppliers.
  if (B_Exclui_Info_Especificas->Enabled() && q.Active() && !q.IsEmpty())
    F_Entidade2_Cliente_Informacao->ExcluiRegistro(&q);
}
