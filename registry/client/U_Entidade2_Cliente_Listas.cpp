/*
 * The preferences page of the client form gets four lists here, with their grids, buttons, queries
 * and the SQL that writes them back. A global object registers the page module; CriaListas builds
 * the controls, and the preparation function of a query attaches its update statements and events.
 * A button then appends or deletes in the cached dataset, the events fill keys, client code and
 * display texts, and GravaJa sends the row to the database. Category editing is instead handed to
 * a hook set from outside. Activity codes go further: they recompute the client's final-consumer
 * flag and reread the client row.
 */
#include "registry/client/U_Entidade2_Cliente_Listas.h"

#include "framework/C_Pesquisa.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/client/U_Entidade2_Cliente_Preferencias.h"
#include "registry/U_Entidade2_Detalhe.h"

namespace registry::cliente {
// A function-local hook: the editor's unit may set it before this unit's
// globals are made.
std::function<void(TOperacaoEditor, db::TQuery&)>& EditaCategoriaCliente() {
  static std::function<void(TOperacaoEditor, db::TQuery&)> hook;
  return hook;
}
}

using namespace registry::cliente;

namespace {

db::TQuery& Q(TF_Entidade2_Cliente& f, const char* nome) { return *f.Conjunto(nome); }

// A client code or company written into a search text (numbers the program
// read, never typed text).
std::string Inteiro(double v) { return std::to_string(static_cast<long long>(v)); }

bool Descentralizada(TF_Entidade2_Cliente& f) {
  db::TQuery* p = f.Q_ParametrosVenda;
  // A closed or empty parameter set, or one without this column, counts as not decentralized.
  // FindField is used because it gives null for a column that is not there, which the return below
  // tests.
  db::TField* campo = p->Active() && !p->IsEmpty() ? p->FindField("TABELA_PRECO_DESCENTRALIZADA") : nullptr;
  return campo != nullptr && Numero(campo->Value()) == 1;
}

// ---- Label models

void AdicionaEtiqueta(TF_Entidade2_Cliente& f) {
  // A client still being inserted is saved first, since the label row to be added refers to it by
  // code. If the save fails the action ends; otherwise the client returns to edit so that typing
  // can go on.
  if (f.qryCliente->State() == db::dsInsert) {
    if (!f.GravaDados()) return;
    f.qryCliente->Edit();
  }
  Foca(dynamic_cast<ui::TWinControl*>(f.FindComponent("DBGrid_Etiqueta")));
  // The search offers active layouts with destination ET that the client does not have yet, so a
  // model already on the list is not offered again. PesquisaPalavra supplies the condition on the
  // description, and the client code is bound as a parameter.
  const rtl::Variant v = PalavraChave(&f,
                                      {"SELECT /*PRG#4358*/ distinct la.Id_layout_exp \"Código\",",
                                       "la.descricao \"Descrição\" ", "From quelm_ven.layout_exp la",
                                       "WHERE " + PesquisaPalavra("la.descricao"),
                                       "  And la.destino = 'ET' And la.ativo = 1",
                                       "  And NOT EXISTS(select la.id_layout_exp from quelm_fin.cliente_etiqueta ce2",
                                       "Where ce2.id_layout_exp = la.id_layout_exp",
                                       "And ce2.codigo_cliente =:CODIGO_CLIENTE)"},
                                      1, {{"CODIGO_CLIENTE", f.CodigoCliente()}});
  if (!framework::Escolhido(v)) return;
  db::TQuery& q = Q(f, "Q_Modelo_Etiqueta");
  // Append fires AfterInsert, which sets the key and the client; Post fires BeforePost, which
  // looks up the description. The row stays in the cache until GravaJa.
  q.Append();
  q.FieldByName("ID_LAYOUT_EXP")->SetValue(v);
  q.Post();
  GravaJa(q);
}

void ExcluiEtiqueta(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Q(f, "Q_Modelo_Etiqueta");
  if (q.IsEmpty() || !Pergunta("Deseja excluir registro?")) return;
  q.Delete();
  GravaJa(q);
}

void PreparaEtiqueta(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // The list's select is a join inside a subquery, so the writes are spelled out for the one table
  // that changes. OLD_ parameters carry the key as it was read, and DESCRICAO is absent because it
  // belongs to the layout table.
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Modelo_Etiqueta",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE_ETIQUETA SET CODIGO_CLIENTE = :CODIGO_CLIENTE, ID_LAYOUT_EXP = "
       ":ID_LAYOUT_EXP",
       " WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE_ETIQUETA (ID_CLIENTE_ETIQUETA, CODIGO_CLIENTE, ID_LAYOUT_EXP)",
       "VALUES (:ID_CLIENTE_ETIQUETA, :CODIGO_CLIENTE, :ID_LAYOUT_EXP)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE_ETIQUETA WHERE ID_CLIENTE_ETIQUETA = :OLD_ID_CLIENTE_ETIQUETA"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("ID_CLIENTE_ETIQUETA")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_ETIQUETA"));
  };
  // DESCRICAO is for display: it is looked up at post so that the grid shows the new label without
  // reopening the query.
  q.BeforePost = [](db::TDataSet* ds) {
    ds->FieldByName("DESCRICAO")
        ->SetValue(PegaCampo("QUELM_VEN.LAYOUT_EXP", "DESCRICAO", "ID_LAYOUT_EXP", "",
                             ds->FieldByName("ID_LAYOUT_EXP")->Value()));
  };
}

// ---- Order categories

void EditaCategoria(TF_Entidade2_Cliente& f, TOperacaoEditor op) {
  db::TQuery& q = Q(f, "Q_Categoria_Pedido_Cliente");
  if (op == TOperacaoEditor::Exclui && q.IsEmpty()) {
    ui::Application->MessageBox("Não existe nenhum registro para ser excluído!", ".:: Advertência ::.",
                                ui::MB_OK | ui::MB_ICONWARNING);
    return;
  }
  if (op != TOperacaoEditor::Exclui && f.Editando()) f.GravaDados();
  if (!EditaCategoriaCliente()) return;
  // The editor's own errors were shown by it: they end the action only.
  try {
    // The hook works on the list's own dataset, so the events set in PreparaCategoria run for its
    // inserts and posts.
    EditaCategoriaCliente()(op, q);
  } catch (const rtl::Exception&) {
  }
}

void PreparaCategoria(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  // DEFAULT is a reserved word in Oracle, so the column is quoted, and the bind name likewise. The
  // update leaves CODIGO_CLIENTE alone: a row stays with its client.
  q.SetUpdateObject(framework::Atualizacao(
      &f, "Upd_Categoria_Pedido_Cliente",
      {"UPDATE /*PRG#4358*/ QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE SET SEQUENCIAL_CATEGORIA_PEDIDO = "
       ":SEQUENCIAL_CATEGORIA_PEDIDO,",
       "       \"DEFAULT\" = :\"DEFAULT\"", " WHERE ID_CATEGORIA_PEDIDO_CLIENTE = :OLD_ID_CATEGORIA_PEDIDO_CLIENTE"},
      {"INSERT /*PRG#4358*/ INTO QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE (ID_CATEGORIA_PEDIDO_CLIENTE, CODIGO_CLIENTE,",
       "       SEQUENCIAL_CATEGORIA_PEDIDO, \"DEFAULT\")",
       "VALUES (:ID_CATEGORIA_PEDIDO_CLIENTE, :CODIGO_CLIENTE, :SEQUENCIAL_CATEGORIA_PEDIDO, :\"DEFAULT\")"},
      {"DELETE /*PRG#4358*/ FROM QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE",
       " WHERE ID_CATEGORIA_PEDIDO_CLIENTE = :OLD_ID_CATEGORIA_PEDIDO_CLIENTE"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("ID_CATEGORIA_PEDIDO_CLIENTE")
        ->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_CATEGORIA_PEDIDO_CLIENTE"));
    ds->FieldByName("DEFAULT")->SetAsFloat(0);
  };
  q.BeforePost = [](db::TDataSet* ds) {
    db::TField* categoria = ds->FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO");
    // The category is checked on insert or when it was changed. A row whose category has since
    // been deactivated can therefore still be posted, for example to change just its DEFAULT. On
    // refusal the focus goes to the editor's code field, if that form exists, and Abort stops the
    // post without a message of its own.
    if ((ds->State() == db::dsInsert || categoria->Value() != categoria->OldValue()) &&
        !CategoriaPedidoAtiva(Numero(categoria->Value()))) {
      if (auto* editor = dynamic_cast<ui::TWinControl*>(ui::Application->FindComponent("F_Entidade2_ClienteCateg")))
        Foca(dynamic_cast<ui::TWinControl*>(editor->FindComponent("dbSequencialCateg")));
      rtl::Abort();
    }
    ds->FieldByName("DESCRICAO")
        ->SetValue(PegaCampo("QUELM_VEN.CATEGORIA_PEDIDO", "DESCRICAO", "SEQUENCIAL_CATEGORIA_PEDIDO", "",
                             categoria->Value()));
    const double padrao = Numero(ds->FieldByName("DEFAULT")->Value());
    // This mirrors the DECODE of the list's query, 1 giving Sim and 0 an empty text, so the grid
    // is right before the next open.
    if (padrao == 1) ds->FieldByName("DESCRICAO_DEFAULT")->SetAsString("Sim");
    if (padrao == 0) ds->FieldByName("DESCRICAO_DEFAULT")->SetAsString("");
  };
}

// ---- Price tables

void AdicionaTabela(TF_Entidade2_Cliente& f) {
  const bool descentralizada = Descentralizada(f);
  const std::string empresa = Inteiro(Numero(EmpresaAtual()));
  // The chosen row's own key: a number may name tables of several companies.
  const rtl::Variant seq = Pesquisa5(
      &f,
      "SELECT T.Numero_Tabela \"Código\", T.Descricao \"Descrição\", T.Sequencial_Tabela_Preco \"Sequencial Tabela\" "
      "FROM QUELM_VEN.TABELA_PRECO T WHERE NVL(T.Cancelado, 0) <> 1 AND NOT EXISTS (SELECT 1 FROM "
      "QUELM_FIN.CLIENTE_TABELA_PRECO C WHERE C.SEQUENCIAL_TABELA_PRECO = T.SEQUENCIAL_TABELA_PRECO AND "
      "C.CODIGO_CLIENTE = " +
          Inteiro(f.CodigoCliente()) + ")" + (descentralizada ? " AND T.CODIGO_EMPRESA = " + empresa : std::string()),
      3, 2, 1);
  if (!framework::Escolhido(seq)) return;
  db::TQuery& q = Q(f, "Q_TabelaPreco");
  // Read before Append, because the appended row would make the list non-empty. The client's first
  // table becomes the default, later ones start with 0.
  const bool primeira = q.IsEmpty();
  q.Append();
  q.FieldByName("NUMERO_TABELA")
      ->SetValue(PegaCampo("QUELM_VEN.TABELA_PRECO", "NUMERO_TABELA", "SEQUENCIAL_TABELA_PRECO", "", seq));
  q.FieldByName("SEQUENCIAL_TABELA_PRECO")->SetValue(seq);
  q.FieldByName("PADRAO")->SetAsFloat(primeira ? 1 : 0);
  // No GravaJa here: the AfterPost set in PreparaTabela writes the row. The reopen then brings
  // DESCRICAO, which was not filled above.
  q.Post();
  Reabre(&q, "CODIGO_CLIENTE", f.CodigoCliente());
}

void ExcluiTabela(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Q(f, "Q_TabelaPreco");
  if (!q.IsEmpty() && Pergunta("Deseja excluir registro?")) {
    q.Delete();
    // Delete does not pass through AfterPost, so the write has to be asked for here.
    GravaJa(q);
  }
  Reabre(&q, "CODIGO_CLIENTE", f.CodigoCliente());
}

void PreparaTabela(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "updTabelaPreco",
      {"UPDATE QUELM_FIN.CLIENTE_TABELA_PRECO SET SEQUENCIAL_TABELA_PRECO = :SEQUENCIAL_TABELA_PRECO, PADRAO = :PADRAO",
       " WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO"},
      {"INSERT INTO QUELM_FIN.CLIENTE_TABELA_PRECO (ID_CLIENTE_TABELA_PRECO, CODIGO_CLIENTE, SEQUENCIAL_TABELA_PRECO,",
       "       PADRAO)", "VALUES (:ID_CLIENTE_TABELA_PRECO, :CODIGO_CLIENTE, :SEQUENCIAL_TABELA_PRECO, :PADRAO)"},
      {"DELETE FROM QUELM_FIN.CLIENTE_TABELA_PRECO WHERE ID_CLIENTE_TABELA_PRECO = :OLD_ID_CLIENTE_TABELA_PRECO"}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_CLIENTE_TABELA_PRECO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_TABELA_PRECO"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  q.BeforePost = [&f](db::TDataSet* ds) {
    if (Numero(ds->FieldByName("PADRAO")->Value()) != 1) return;
    // The other default is sought in the database, which keeps up with the list because AfterPost
    // writes a row as soon as it is posted. If row 10 is the default and row 11 gets marked, row
    // 10 is found and the post is refused; 10 has to be unmarked first. The row's own key is
    // excluded so that the present default can be posted again.
    auto outra = framework::ConsultaCurta({"SELECT 1 FROM QUELM_FIN.CLIENTE_TABELA_PRECO",
                                           " WHERE CODIGO_CLIENTE = :CODIGO_CLIENTE AND PADRAO = 1",
                                           "   AND ID_CLIENTE_TABELA_PRECO <> :ID_CLIENTE_TABELA_PRECO"});
    outra->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    outra->ParamByName("ID_CLIENTE_TABELA_PRECO")->SetValue(ds->FieldByName("ID_CLIENTE_TABELA_PRECO")->Value());
    outra->Open();
    if (!outra->IsEmpty()) {
      Aviso("Atenção! Marque somente uma tabela de preço como padrão!");
      rtl::Abort();
    }
  };
  // The grid lets PADRAO be edited in place with no save button, so posting itself has to write
  // the row.
  q.AfterPost = [](db::TDataSet* ds) { GravaJa(*dynamic_cast<db::TQuery*>(ds)); };
}

// ---- Activity codes

// The client row again from the database, in edit; what was typed was
// saved first.
void RelerCliente(TF_Entidade2_Cliente& f) {
  db::TQuery& c = *f.qryCliente;
  // Closing discards the loaded row together with any unsaved edits, which is why callers run
  // GravaClienteAntes first. The reread is needed because CONSUMIDOR_FINAL is changed by a direct
  // UPDATE that this dataset does not see, so the form would go on holding the old value.
  c.Close();
  c.ParamByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  c.Open();
  if (!c.IsEmpty()) c.Edit();
}

void AdicionaCNAE(TF_Entidade2_Cliente& f) {
  const rtl::Variant codigo = Pesquisa5(
      &f,
      "SELECT C.CODIGO_CNAE \"Código\", SUBSTR(C.DESCRICAO, 1, 250) \"Descrição\", DECODE(C.REVENDA, 1, 'Sim', "
      "'Não') \"Revenda\" FROM QUELM_VEN.CNAE C WHERE NOT EXISTS (SELECT 1 FROM QUELM_VEN.CNAE_CLIENTE CC WHERE "
      "CC.ID_CNAE = C.ID_CNAE AND CC.CODIGO_CLIENTE = " +
          Inteiro(f.CodigoCliente()) + ") ORDER BY C.ID_CNAE",
      1, 2, 1);
  if (!framework::Escolhido(codigo)) return;
  // The search returns the printed code while the link table stores ID_CNAE, so the code is
  // translated. Without a match the user gets an error and Abort ends the action before anything
  // is written.
  const rtl::Variant id = PegaCampo("QUELM_VEN.CNAE", "ID_CNAE", "CODIGO_CNAE", "", codigo);
  if (id.IsNull()) {
    Erro("Código CNAE não encontrado! Por favor, verifique.");
    rtl::Abort();
  }
  if (!GravaClienteAntes(f)) return;
  db::TQuery& q = Q(f, "Q_CNAECliente");
  q.Append();
  q.FieldByName("ID_CNAE")->SetValue(id);
  q.Post();
  GravaJa(q);
  q.Close();
  q.Open();
  // Order matters: the flag is computed from the rows in the database, so the new code must be
  // written before it, and the client row is reread after it.
  AtualizaConsumidorFinal(f);
  RelerCliente(f);
}

void ExcluiCNAE(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Q(f, "Q_CNAECliente");
  if (q.IsEmpty()) return;
  if (!Pergunta("Deseja excluir o registro?")) rtl::Abort();
  // Saved after the confirmation and before the delete, as RelerCliente at the end reloads the
  // client row.
  if (!GravaClienteAntes(f)) return;
  q.Delete();
  GravaJa(q);
  q.Close();
  q.Open();
  AtualizaConsumidorFinal(f);
  RelerCliente(f);
}

void PreparaCNAE(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  q.SetUpdateObject(framework::Atualizacao(
      &f, "UPD_CNAECliente",
      {"UPDATE QUELM_VEN.CNAE_CLIENTE SET ID_CNAE = :ID_CNAE WHERE ID_CNAE_CLIENTE = :OLD_ID_CNAE_CLIENTE"},
      {"INSERT INTO QUELM_VEN.CNAE_CLIENTE (ID_CNAE_CLIENTE, CODIGO_CLIENTE, ID_CNAE)",
       "VALUES (:ID_CNAE_CLIENTE, :CODIGO_CLIENTE, :ID_CNAE)"},
      {"DELETE FROM QUELM_VEN.CNAE_CLIENTE WHERE ID_CNAE_CLIENTE = :OLD_ID_CNAE_CLIENTE"}));
  // The client code is set on each opening, so the plain Close and Open after a change read the
  // list of the current client.
  q.BeforeOpen = [&f](db::TDataSet* ds) {
    dynamic_cast<db::TQuery*>(ds)->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_CNAE_CLIENTE")->SetAsFloat(ProximoSequencial("QUELM_VEN.SQ_CNAE_CLIENTE"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
}

// ---- Page controls

void CriaListas(TF_Entidade2_Cliente& f, ui::TTabSheet&) {
  ui::TTabSheet* etiqueta = SubPaginaPreferencias(f, "tsModeloEtiqueta", "Modelo Etiqueta");
  framework::Grade(&f, etiqueta, "DBGrid_Etiqueta", FonteDe(f, "Q_Modelo_Etiqueta"),
                   {{"ID_LAYOUT_EXP", "Modelo"}, {"DESCRICAO", "Etiqueta"}})
      ->SetBounds(8, 8, 600, 200);
  // The handler tests Enabled itself, so a call made in code while the button is disabled does
  // nothing. The component names given here are the ones the shortcut table at the end refers to.
  BotaoPagina(f, etiqueta, "B_AdicionaEtiqueta", "Adiciona", 616, 8, [&f] {
    if (dynamic_cast<ui::TControl*>(f.FindComponent("B_AdicionaEtiqueta"))->Enabled()) AdicionaEtiqueta(f);
  });
  BotaoPagina(f, etiqueta, "B_ExcluiEtiqueta", "Exclui", 616, 34, [&f] {
    if (dynamic_cast<ui::TControl*>(f.FindComponent("B_ExcluiEtiqueta"))->Enabled()) ExcluiEtiqueta(f);
  });

  ui::TTabSheet* categoria = SubPaginaPreferencias(f, "tsCategoriaPedido", "Categoria Pedido");
  framework::Grade(
      &f, categoria, "DBGrid14", FonteDe(f, "Q_Categoria_Pedido_Cliente"),
      {{"SEQUENCIAL_CATEGORIA_PEDIDO", "Código"}, {"DESCRICAO", "Descrição"}, {"DESCRICAO_DEFAULT", "Padrão"}})
      ->SetBounds(8, 8, 600, 200);
  const std::pair<const char*, TOperacaoEditor> botoes[] = {{"B_AdicionaCategoria", TOperacaoEditor::Novo},
                                                            {"B_ModificaCategoria", TOperacaoEditor::Altera},
                                                            {"B_ExcluiCategoria", TOperacaoEditor::Exclui}};
  int top = 8;
  for (const auto& [nome, op] : botoes) {
    const char* caption = op == TOperacaoEditor::Novo ? "Adiciona" : op == TOperacaoEditor::Altera ? "Modifica" : "Exclui";
    // The lambda runs after the loop and its array are gone, so name and operation are copied into
    // it. The buttons land at top 8, 34 and 60.
    BotaoPagina(f, categoria, nome, caption, 616, top, [&f, nome = nome, op = op] {
      if (dynamic_cast<ui::TControl*>(f.FindComponent(nome))->Enabled()) EditaCategoria(f, op);
    });
    top += 26;
  }

  ui::TTabSheet* tabela = SubPaginaPreferencias(f, "tsTabelaPreco", "Tabela Preço");
  auto* gradeTabela = framework::Grade(&f, tabela, "cxGridTabelaPreco", FonteDe(f, "Q_TabelaPreco"),
                                       {{"NUMERO_TABELA", "Número"}, {"DESCRICAO", "Descrição"}, {"PADRAO", "Padrão"}});
  gradeTabela->SetBounds(8, 8, 600, 200);
  // Just the PADRAO column can be edited in place; number and description belong to the price
  // table itself. Posting such an edit runs the one-default check and the write.
  gradeTabela->SetReadOnly(false);
  gradeTabela->Columns()[0]->SetReadOnly(true);
  gradeTabela->Columns()[1]->SetReadOnly(true);
  BotaoPagina(f, tabela, "btnAdicionaTabelaPreco", "Adiciona", 616, 8, [&f] { AdicionaTabela(f); });
  BotaoPagina(f, tabela, "btnExcluiTabelaPreco", "Exclui", 616, 34, [&f] { ExcluiTabela(f); });

  ui::TTabSheet* cnae = SubPaginaPreferencias(f, "tsCNAE", "CNAE");
  framework::Grade(&f, cnae, "CXG_CNAE", FonteDe(f, "Q_CNAECliente"),
                   {{"CODIGO_CNAE", "Código"}, {"DESCRICAO", "Descrição"}, {"REVENDA", "Revenda"}})
      ->SetBounds(8, 8, 600, 200);
  BotaoPagina(f, cnae, "B_AddCNAE", "Adiciona", 616, 8, [&f] { AdicionaCNAE(f); });
  BotaoPagina(f, cnae, "B_ExcluiCNAE", "Exclui", 616, 34, [&f] { ExcluiCNAE(f); });
}

const TRegistraPaginaCliente listas([] {
  // Dataset names must match those passed to Q and FonteDe, and button names those passed to
  // BotaoPagina, as they are linked by text alone. The label query joins active layouts, so a
  // label whose layout is deactivated drops out of the list although its row remains in
  // CLIENTE_ETIQUETA.
  return TModuloPagina{
      .nome = "listas_preferencias",
      .pagina = TPaginaCliente::Preferencias,
      .Controles = CriaListas,
      .Conjuntos =
          {{.nome = "Q_Modelo_Etiqueta",
            .sql = {"SELECT /*PRG#4358*/  * FROM (",
                    "SELECT CE.ID_CLIENTE_ETIQUETA, CE.CODIGO_CLIENTE, CE.ID_LAYOUT_EXP, L.DESCRICAO",
                    "  FROM QUELM_FIN.CLIENTE_ETIQUETA CE, QUELM_VEN.LAYOUT_EXP L",
                    " WHERE L.ID_LAYOUT_EXP = CE.ID_LAYOUT_EXP", "   AND L.ATIVO = 1",
                    "   AND CE.CODIGO_CLIENTE = :CODIGO_CLIENTE) TMP"},
            .parametro = "CODIGO_CLIENTE",
            .prepara = PreparaEtiqueta},
           {.nome = "Q_Categoria_Pedido_Cliente",
            .sql = {"SELECT /*PRG#4358*/ CL.ID_CATEGORIA_PEDIDO_CLIENTE, CL.CODIGO_CLIENTE,",
                    "       CL.SEQUENCIAL_CATEGORIA_PEDIDO, CL.\"DEFAULT\", CP.DESCRICAO,",
                    "       DECODE(CL.\"DEFAULT\",0,'',1,'Sim') \"DESCRICAO_DEFAULT\"",
                    "  FROM QUELM_VEN.CATEGORIA_PEDIDO_CLIENTE CL, QUELM_VEN.CATEGORIA_PEDIDO CP",
                    " WHERE CP.SEQUENCIAL_CATEGORIA_PEDIDO = CL.SEQUENCIAL_CATEGORIA_PEDIDO",
                    "   AND CL.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            .parametro = "CODIGO_CLIENTE",
            .prepara = PreparaCategoria},
           {.nome = "Q_TabelaPreco",
            .sql = {"SELECT CLT.* ,", "T.NUMERO_TABELA ,", "T.DESCRICAO", "FROM QUELM_FIN.CLIENTE_TABELA_PRECO CLT ,",
                    "QUELM_VEN.TABELA_PRECO T", "WHERE T.SEQUENCIAL_TABELA_PRECO = CLT.SEQUENCIAL_TABELA_PRECO",
                    "AND CLT.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 19,
            .prepara = PreparaTabela},
           {.nome = "Q_CNAECliente",
            .sql = {"SELECT CN.ID_CNAE_CLIENTE, CN.CODIGO_CLIENTE, CN.ID_CNAE, C.CODIGO_CNAE, C.DESCRICAO, C.REVENDA",
                    "  FROM QUELM_VEN.CNAE_CLIENTE CN, QUELM_VEN.CNAE C", " WHERE C.ID_CNAE = CN.ID_CNAE",
                    "   AND CN.CODIGO_CLIENTE = :CODIGO_CLIENTE"},
            .parametro = "CODIGO_CLIENTE",
            .passo = 24,
            .prepara = PreparaCNAE}},
      .Atalhos = {{"DBGrid_Etiqueta",
                   nullptr,
                   {{"Adiciona7", "Adiciona", "B_AdicionaEtiqueta", "Insert"},
                    {"Exclui8", "Exclui", "B_ExcluiEtiqueta", "Ctrl+Del"}}},
                  {"DBGrid14",
                   "B_ModificaCategoria",
                   {{"MenuItem13", "Adiciona", "B_AdicionaCategoria", "Insert"},
                    {"MenuItem14", "Exclui", "B_ExcluiCategoria", "Ctrl+Del"}},
                   false}},
  };
});

}  // namespace

namespace registry::cliente {

void AtualizaConsumidorFinal(TF_Entidade2_Cliente& f) {
  auto config = framework::ConsultaCurta({"SELECT C.ATUALIZA_CONSUMIDOR_FINAL FROM QUELM.CONFIG_QUELM C"});
  config->Open();
  // A configuration without a row counts as switched off, and CONSUMIDOR_FINAL is then left as it
  // is.
  if (config->IsEmpty() || Numero(config->Fields(0)->Value()) != 1) return;
  auto existe = [&f](const char* sql) {
    auto q = framework::ConsultaCurta({sql, "WHERE CN.ID_CNAE = C.ID_CNAE AND CN.CODIGO_CLIENTE = :CODIGO_CLIENTE"});
    q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    q->Open();
    return !q->IsEmpty() && Numero(q->Fields(0)->Value()) > 0;
  };
  const bool codigos = existe("SELECT 1 EXISTE_REGISTRO FROM QUELM_VEN.CNAE_CLIENTE CN, QUELM_VEN.CNAE C");
  auto revenda = framework::ConsultaCurta(
      {"SELECT 1 EXISTE_REVENDA FROM QUELM_VEN.CNAE_CLIENTE CN, QUELM_VEN.CNAE C",
       "WHERE CN.ID_CNAE = C.ID_CNAE AND C.REVENDA = 1 AND CN.CODIGO_CLIENTE = :CODIGO_CLIENTE"});
  revenda->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  revenda->Open();
  // A client is a final consumer when it has at least one code and none is marked as reseller. Two
  // codes with REVENDA 0 give 1; if one of them has REVENDA 1 the result is 0; with no codes left
  // it is 0 too.
  const bool final = codigos && (revenda->IsEmpty() || Numero(revenda->Fields(0)->Value()) <= 0);
  // In the detail form's transaction: no commit of its own.
  auto q = framework::ConsultaCurta({"BEGIN     ", "UPDATE QUELM_FIN.CLIENTE",
                                     final ? "   SET CONSUMIDOR_FINAL = 1" : "   SET CONSUMIDOR_FINAL = 0",
                                     " WHERE CODIGO_CLIENTE  = :CODIGO_CLIENTE;", " END;    "});
  q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  q->ExecSQL();
}

}  // namespace registry::cliente
