/*
 * Builds the client's credit page, with its credit limit requests and required documents, and the
 * credit panel on the identification page. Two registered modules hand the form their controls,
 * queries and display steps. Both page lists open only while credit approval is switched on, and
 * they are changed through editor forms held in global pointers, which must exist before a button
 * handler runs. After an add or a delete the list is read again, and the button states are derived
 * from the rows then found. The first request of a client can also be inserted directly, through a
 * function the page hooks into the form.
 */
#include "registry/client/U_Entidade2_Cliente_Credito.h"

#include <memory>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Documento_Credito.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/client/U_Entidade2_Cliente_Solicitacao_Credito.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito.h"
#include "registry/client/U_Solicita_Alteracao_Limite_Credito_Detalhe.h"

using namespace registry::cliente;

namespace {

// The setting is read on each call, not remembered. It decides whether the two lists are opened at
// all, and so whether there are rows behind the buttons.
bool AprovacaoLigada() { return Numero(ConfigDetalhe("APROVACAO_LIMITE_CREDITO")) == 1; }

// Gives null for an unknown name or another control type. Most callers here use the result
// untested, so the control names must match those given when the page is built.
template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<T*>(f.FindComponent(nome));
}

// The text must match the set name in the registration below, as must the one for the documents.
db::TQuery& Limite(TF_Entidade2_Cliente& f) { return *f.Conjunto("Q_Limite"); }
db::TQuery& Documentacao(TF_Entidade2_Cliente& f) { return *f.Conjunto("Q_Documentacao"); }

// Reading again brings in what the rows in memory lack: the descriptions joined from other tables
// and the order of the query. "CLIENTE" is the parameter in the text of both queries.
void ReabreDoCliente(TF_Entidade2_Cliente& f, db::TQuery& q) { Reabre(&q, "CLIENTE", f.CodigoCliente()); }

// With approval control on a client has at most one pending request, the
// newest, and it is the one that can be deleted.
void BotoesSolicitacao(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Limite(f);
  // The query sorts by descending key, so First lands on the newest request; the tests before it
  // keep a closed or empty list from being read. If request 12 is "P" and 9 is "A", adding is
  // disabled and deleting enabled; once 12 is "A" it is the reverse. The list is left on its first
  // row.
  const bool pendente =
      AprovacaoLigada() && q.Active() && !q.IsEmpty() && (q.First(), q.FieldByName("SITUACAO")->AsString() == "P");
  Em<ui::TControl>(f, "b_adiciona_solicitacao")->SetEnabled(!pendente);
  Em<ui::TControl>(f, "b_exclui_solicitacao")->SetEnabled(pendente);
}

void BotoesDocumento(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Documentacao(f);
  // Both buttons are off only when the current document has a delivery date. With no document they
  // stay enabled, and the handlers return on an empty list.
  const bool aberto = !q.Active() || q.IsEmpty() || q.FieldByName("DATA_ENTREGA")->AsString().empty();
  for (const char* b : {"b_Registrar", "b_Exclui_Documento"})
    if (auto* c = Em<ui::TControl>(f, b)) c->SetEnabled(aberto);
}

// ---- Requests

void PreparaLimite(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  // The one place that names the stored columns; the insert and the update are both built from it.
  // VALOR_APROVADO and the joined descriptions are left out, so a value put in them on screen is
  // not written.
  const char* const colunas[] = {"ID_LIMITE_SOLICITACAO", "CODIGO_CLIENTE",
                                 "DATA",                  "USUARIO",
                                 "VALOR_SOLICITADO",      "SITUACAO",
                                 "DATA_SITUACAO",         "VALOR_ANTERIOR",
                                 "MOTIVO",                "OBSERVACAO",
                                 "SEQUENCIAL_SITUACAO_CLIENTE"};
  std::string nomes, valores, atribuicoes;
  for (const char* c : colunas) {
    // The separator is added only once there is text before it. After the first two columns nomes
    // is "ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE", valores is ":ID_LIMITE_SOLICITACAO,
    // :CODIGO_CLIENTE" and atribuicoes is "CODIGO_CLIENTE = :CODIGO_CLIENTE".
    nomes += std::string(nomes.empty() ? "" : ", ") + c;
    valores += std::string(valores.empty() ? ":" : ", :") + c;
    // The key identifies the row in the WHERE and must not be changed by the update.
    if (std::string(c) != "ID_LIMITE_SOLICITACAO")
      atribuicoes += std::string(atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
  }
  auto* upd = framework::Atualizacao(
      &f, "Upd_Limite", {"UPDATE /*PRG#4358*/ QUELM_FIN.LIMITE_SOLICITACAO SET " + atribuicoes,
                         " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.LIMITE_SOLICITACAO (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.LIMITE_SOLICITACAO", " WHERE ID_LIMITE_SOLICITACAO = :OLD_ID_LIMITE_SOLICITACAO"});
  q.SetUpdateObject(upd);
  // The format is set on each open, when the fields are there to receive it; a column that did not
  // come as a numeric field is skipped. A value of 1234.5 shows a thousands separator and two
  // decimals.
  q.AfterOpen = [](db::TDataSet* ds) {
    for (const char* c : {"VALOR_SOLICITADO", "VALOR_APROVADO"})
      if (auto* v = dynamic_cast<db::TNumericField*>(ds->FieldByName(c))) v->DisplayFormat = "###,###,##0.00";
  };
  // A new request starts as "P", the state that lets it be deleted and, once the list is read
  // again, disables the add button.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_LIMITE_SOLICITACAO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_LIMITE_SOLICITACAO"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    ds->FieldByName("DATA")->SetAsDateTime(DataHoraServidor());
    ds->FieldByName("DATA_SITUACAO")->SetAsDateTime(DataHoraServidor());
    ds->FieldByName("USUARIO")->SetAsString(UsuarioAtual());
    ds->FieldByName("SITUACAO")->SetAsString("P");
  };
  // The requested situation by the code typed in the editor; an unknown
  // code is named and the editor stays in edit.
  q.BeforePost = [](db::TDataSet* ds) {
    // Without an editor, or with no code typed, the stored key stays as it is. A request without a
    // situation is allowed, because the list query uses an outer join.
    if (F_Entidade2_Cliente_Solicitacao_Credito == nullptr) return;
    const std::string codigo = rtl::Trim(F_Entidade2_Cliente_Solicitacao_Credito->DBEdit2->Text());
    if (codigo.empty()) return;
    // The user types CODIGO_SITUACAO, but the row stores SEQUENCIAL_SITUACAO_CLIENTE, so the code
    // is exchanged for its key before the post. Code "02" with key 17 would store 17.
    const rtl::Variant seq =
        PegaCampo("QUELM_FIN.SITUACAO_CLIENTE", "SEQUENCIAL_SITUACAO_CLIENTE", "CODIGO_SITUACAO", "", codigo);
    if (seq.IsNull()) {
      Aviso("A situação de cliente " + codigo + " não está cadastrada!");
      Foca(F_Entidade2_Cliente_Solicitacao_Credito->DBEdit2);
      rtl::Abort();
    }
    ds->FieldByName("SEQUENCIAL_SITUACAO_CLIENTE")->SetAsFloat(Numero(seq));
  };
}

void AdicionaSolicitacao(TF_Entidade2_Cliente& f) {
  // The request carries the client's code, so the client has to be saved first; if that fails, the
  // editor is not opened.
  if (!GravaClienteAntes(f)) return;
  F_Entidade2_Cliente_Solicitacao_Credito->NovoRegistro(&Limite(f));
  ReabreDoCliente(f, Limite(f));
  // Must follow the reopening, because it judges by the first row, which may now be the new
  // request.
  BotoesSolicitacao(f);
}

void ModificaSolicitacao(TF_Entidade2_Cliente& f) {
  if (Limite(f).IsEmpty()) return;
  F_Entidade2_Cliente_Solicitacao_Credito->AlteraRegistro(&Limite(f));
}

void ExcluiSolicitacao(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Limite(f);
  if (q.IsEmpty()) return;
  // The delete button only reflects the newest request, while the user may have moved to an older
  // one, so the state of the current row is tested here.
  if (q.FieldByName("SITUACAO")->AsString() != "P") {
    Informa("Solicitação não está pendente, não pode ser excluída!");
    return;
  }
  F_Entidade2_Cliente_Solicitacao_Credito->ExcluiRegistro(&q);
  ReabreDoCliente(f, q);
  // With approval off the button states are left alone.
  if (AprovacaoLigada()) BotoesSolicitacao(f);
}

// ---- Documents

void PreparaDocumentacao(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // The update leaves out the client and the document type, so both are fixed once a document has
  // been inserted. DESCRICAO comes from the joined type table and is not written.
  q.SetCachedUpdates(true);
  auto* upd = framework::Atualizacao(
      &f, "Upd_Documentacao",
      {"UPDATE /*PRG#4358*/ QUELM_FIN.CLIENTE_DOCUMENTOS SET DATA_VENCIMENTO = :DATA_VENCIMENTO,",
       "       DATA_ENTREGA = :DATA_ENTREGA, USUARIO = :USUARIO",
       " WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO"},
      {"INSERT /*PRG#4358*/ INTO QUELM_FIN.CLIENTE_DOCUMENTOS (ID_CLIENTE_DOCUMENTO, CODIGO_CLIENTE,",
       "       ID_TIPO_CADASTRO_DOCUMENTO, DATA_VENCIMENTO, DATA_ENTREGA, USUARIO)",
       "VALUES (:ID_CLIENTE_DOCUMENTO, :CODIGO_CLIENTE, :ID_TIPO_CADASTRO_DOCUMENTO, :DATA_VENCIMENTO,",
       "       :DATA_ENTREGA, :USUARIO)"},
      {"DELETE /*PRG#4358*/ FROM QUELM_FIN.CLIENTE_DOCUMENTOS WHERE ID_CLIENTE_DOCUMENTO = :OLD_ID_CLIENTE_DOCUMENTO"});
  q.SetUpdateObject(upd);
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_CLIENTE_DOCUMENTO")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_DOCUMENTOS"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  };
  // Each move to another document recalculates the buttons, since they depend on whether that one
  // has been delivered.
  q.AfterScroll = [&f](db::TDataSet*) { BotoesDocumento(f); };
}

void AdicionaDocumento(TF_Entidade2_Cliente& f) {
  F_Entidade2_Cliente_Documento_Credito->NovoRegistro(&Documentacao(f));
  // The new row gets its DESCRICAO from the join only when the list is read again.
  ReabreDoCliente(f, Documentacao(f));
}

void ExcluiDocumento(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Documentacao(f);
  if (q.IsEmpty()) return;
  // A delivered document is kept. The test is repeated here so that the rule does not rest on the
  // state of the button alone.
  if (!q.FieldByName("DATA_ENTREGA")->AsString().empty()) {
    Informa("Documentação já foi entregue, não pode ser excluída!");
    return;
  }
  F_Entidade2_Cliente_Documento_Credito->ExcluiRegistro(&q);
  ReabreDoCliente(f, q);
}

void RegistraEntrega(TF_Entidade2_Cliente& f) {
  db::TQuery& q = Documentacao(f);
  if (q.IsEmpty()) return;
  // A list at rest must enter edit before the delivery date and user can be assigned.
  if (!EmEdicao(&q)) q.Edit();
  q.FieldByName("DATA_ENTREGA")->SetAsDateTime(DataHoraServidor());
  q.FieldByName("USUARIO")->SetAsString(UsuarioAtual());
  q.Post();
  // This query has no AfterPost handler, so the posted row would stay in the cache without this
  // call. From here on the filled DATA_ENTREGA is what blocks deleting the document and
  // registering it again.
  GravaJa(q);
  // Reading the list again may land on another document; AfterScroll then sets the button to suit
  // that one.
  Em<ui::TControl>(f, "b_Registrar")->SetEnabled(false);
  ReabreDoCliente(f, q);
}

// ---- Page controls

void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  ui::TWinControl* p = &pagina;
  framework::Grade(&f, p, "DBGrid4", FonteDe(f, "Q_Limite"),
                   {{"DATA", "Data Solicitação"},
                    {"USUARIO", "Usuário"},
                    {"DESCRICAO", "St Solicitada"},
                    {"VALOR_SOLICITADO", "Vlr Solicitado"},
                    {"VALOR_APROVADO", "Vlr Aprovado"},
                    {"DATA_SITUACAO", "Data Situação"},
                    {"DESC_SITUACAO", "Situação"},
                    {"MOTIVO", "Motivo"},
                    {"OBSERVACAO", "Observação"}})
      ->SetBounds(8, 8, 700, 250);
  framework::Rotulo(&f, p, "Label_LimiteCredito", "Limite Crédito")->SetBounds(720, 8, 100, 13);
  framework::Rotulo(&f, p, "Label_EmVigencia", "(Em vigência)")->SetBounds(720, 24, 100, 13);
  // Bound to the client row and not to the request list, so it shows the limit in force and does
  // not change as the user moves through the requests.
  auto* vigente = ui::New<ui::TDBText>(&f, "DBText_LimiteCredito", p);
  vigente->SetDataSource(f.dsCliente);
  vigente->SetDataField("LIMITE_CREDITO");
  vigente->SetBounds(720, 40, 120, 17);
  // The handlers on this page test their own button again, so a call that arrives by another way
  // than the click is refused while the button is disabled.
  BotaoPagina(f, p, "b_adiciona_solicitacao", "Adiciona", 720, 80, [&f] {
    if (Em<ui::TControl>(f, "b_adiciona_solicitacao")->Enabled()) AdicionaSolicitacao(f);
  });
  BotaoPagina(f, p, "b_modifica_solicitacao", "Modifica", 720, 106, [&f] {
    if (Em<ui::TControl>(f, "b_modifica_solicitacao")->Enabled()) ModificaSolicitacao(f);
  });
  BotaoPagina(f, p, "b_exclui_solicitacao", "Exclui", 720, 132, [&f] {
    if (Em<ui::TControl>(f, "b_exclui_solicitacao")->Enabled()) ExcluiSolicitacao(f);
  });
  auto* grupo = ui::New<ui::TGroupBox>(&f, "GroupBox_Documentacao", p);
  grupo->SetCaption("Documentação");
  grupo->SetBounds(8, 266, 860, 300);
  framework::Grade(&f, grupo, "DBGrid5", FonteDe(f, "Q_Documentacao"),
                   {{"ID_TIPO_CADASTRO_DOCUMENTO", "Código"},
                    {"DESCRICAO", "Documento"},
                    {"DATA_VENCIMENTO", "Vencimento"},
                    {"DATA_ENTREGA", "Data Entrega"},
                    {"USUARIO", "Usuário"}})
      ->SetBounds(8, 16, 700, 270);
  BotaoPagina(f, grupo, "b_Adiciona_Documento", "Adiciona", 716, 16, [&f] {
    if (Em<ui::TControl>(f, "b_Adiciona_Documento")->Enabled()) AdicionaDocumento(f);
  });
  BotaoPagina(f, grupo, "b_Exclui_Documento", "Exclui", 716, 42, [&f] {
    if (Em<ui::TControl>(f, "b_Exclui_Documento")->Enabled()) ExcluiDocumento(f);
  });
  BotaoPagina(f, grupo, "b_Registrar", "Registrar", 716, 68, [&f] {
    if (Em<ui::TControl>(f, "b_Registrar")->Enabled()) RegistraEntrega(f);
  });
  // The form reaches the insert through this member, which is filled when the controls are
  // created; code that calls it depends on the page having been built.
  f.InsereLimiteCredito = [](TF_Entidade2_Cliente& form, db::TQuery& cliente) {
    registry::cliente::InsereLimiteCredito(form, cliente);
  };
}

// Both queries open only while approval is on. The descending order is not just for display, as
// BotoesSolicitacao takes the first row for the newest request. The outer join keeps requests
// without a situation in the list, such as those written by InsereLimiteCredito, which leaves that
// column empty. A SITUACAO other than the four in the decode gives an empty description.
const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "credito",
      .pagina = TPaginaCliente::Credito,
      .Controles = CriaPagina,
      .Conjuntos = {{.nome = "Q_Limite",
                     .sql = {"SELECT /*PRG#4358*/ L.*,",
                             "decode(L.SITUACAO,'P','Pendente','E','Em avaliação','A','Aprovada','C','Recusada') "
                             "desc_situacao,",
                             "S.CODIGO_SITUACAO,", "S.DESCRICAO",
                             "FROM QUELM_FIN.LIMITE_SOLICITACAO L, QUELM_FIN.SITUACAO_CLIENTE S",
                             "WHERE L.SEQUENCIAL_SITUACAO_CLIENTE = S.SEQUENCIAL_SITUACAO_CLIENTE(+)",
                             "AND CODIGO_CLIENTE = :CLIENTE", "ORDER BY L.ID_LIMITE_SOLICITACAO DESC"},
                     .parametro = "CLIENTE",
                     .quando = [](TF_Entidade2_Cliente&) { return AprovacaoLigada(); },
                     .prepara = PreparaLimite},
                    {.nome = "Q_Documentacao",
                     .sql = {"SELECT /*PRG#4358*/ D.*, T.DESCRICAO", "FROM QUELM_FIN.CLIENTE_DOCUMENTOS D,",
                             "QUELM_FIN.TIPO_CADASTRO_DOCUMENTO T",
                             "WHERE D.ID_TIPO_CADASTRO_DOCUMENTO  = T.ID_TIPO_CADASTRO_DOCUMENTO",
                             "AND D.CODIGO_CLIENTE = :CLIENTE"},
                     .parametro = "CLIENTE",
                     .quando = [](TF_Entidade2_Cliente&) { return AprovacaoLigada(); },
                     .prepara = PreparaDocumentacao}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            // The editors are globals, so an earlier one is deleted before it is replaced;
            // deleting a null pointer does nothing. Each new editor is bound to the data source of
            // this form's own query.
            delete F_Entidade2_Cliente_Solicitacao_Credito;
            F_Entidade2_Cliente_Solicitacao_Credito =
                ui::Create<TF_Entidade2_Cliente_Solicitacao_Credito>(ui::Application, FonteDe(f, "Q_Limite"));
            delete F_Entidade2_Cliente_Documento_Credito;
            F_Entidade2_Cliente_Documento_Credito =
                ui::Create<TF_Entidade2_Cliente_Documento_Credito>(ui::Application, FonteDe(f, "Q_Documentacao"));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete F_Entidade2_Cliente_Solicitacao_Credito;
            // The pointer must not keep the address of a deleted form: the next creation deletes
            // it again, and the BeforePost of the requests tests it for null.
            F_Entidade2_Cliente_Solicitacao_Credito = nullptr;
            delete F_Entidade2_Cliente_Documento_Credito;
            F_Entidade2_Cliente_Documento_Credito = nullptr;
          },
      // Again after the show made every button of the form editable.
      .Exibicao = {{TPassoExibicao::Credito,
                    [](TF_Entidade2_Cliente& f) {
                      BotoesSolicitacao(f);
                      BotoesDocumento(f);
                    }},
                   {TPassoExibicao::PainelCredito,
                    [](TF_Entidade2_Cliente& f) {
                      // With approval off or the list closed there are no rows to judge by, so the
                      // buttons keep the state the show gave them.
                      if (!AprovacaoLigada() || !Limite(f).Active()) return;
                      // Without this test BotoesSolicitacao would enable the add button on a form
                      // that is only being viewed, whenever no request is pending.
                      if (!Em<ui::TControl>(f, "b_adiciona_solicitacao")->Enabled()) return;  // read-only view
                      BotoesSolicitacao(f);
                      BotoesDocumento(f);
                    }}},
  };
});

// ---- The credit panel of the identification page

void SolicitaCredito(TF_Entidade2_Cliente& f) {
  // The form held by lista lives until the function ends, so it still exists while the detail form
  // works, and it is freed even if that call throws.
  std::unique_ptr<TF_Solicita_Alteracao_Limite_Credito> lista(
      ui::Create<TF_Solicita_Alteracao_Limite_Credito>(ui::Application));
  F_Solicita_Alteracao_Limite_Credito_Detalhe->DadosCliente(f.CodigoCliente(), "ES");
}

void CriaPainel(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  auto* painel = ui::New<ui::TPanel>(&f, "panLimiteCredito", &pagina);
  painel->SetCaption("");
  painel->SetBounds(0, 184, 880, 32);
  framework::Rotulo(&f, painel, "Label_LimiteDeCredito", "Limite de Crédito")->SetBounds(8, 9, 100, 13);
  // This is the adjusted limit, the field InsereLimiteCredito reads as the amount requested; the
  // credit page shows LIMITE_CREDITO instead.
  auto* limite = framework::EditCampo(&f, painel, "DBE_LimiteCliente", f.dsCliente, "LIMITE_CREDITO_AJUSTADO");
  limite->SetBounds(110, 5, 120, 21);
  auto* situacao = ui::New<ui::TDBText>(&f, "DBT_Situacao", painel);
  situacao->SetDataSource(f.dsCliente);
  situacao->SetDataField("INFO_SITUACAO");
  situacao->SetBounds(240, 9, 120, 17);
  situacao->Font().Style = ui::fsBold;
  BotaoPagina(f, painel, "B_SolicitarCredito", "Solicitar Crédito", 370, 5, [&f] {
    if (Em<ui::TControl>(f, "B_SolicitarCredito")->Enabled()) SolicitaCredito(f);
  }, "Criar Solicitação de Crédito")->SetWidth(110);
}

// Opened by company and not by client. The inner join needs a permission row for the connected
// database user, compared without regard to case; without one the result is empty and the panel
// stays hidden.
const TRegistraPaginaCliente painel([] {
  return TModuloPagina{
      .nome = "painel_credito",
      .pagina = TPaginaCliente::DadosPessoais,
      .Controles = CriaPainel,
      .Conjuntos = {{.nome = "Q_ValidaPanel",
                     .sql = {"SELECT /*PRG#4358*/ P.ATIVAR_CONTROLE_ANALI_CREDITO, AC.SOLICITAR_CREDITO",
                             "  FROM QUELM_VEN.PARAMETROS P",
                             "  JOIN QUELM_VEN.PERMISSAO_ANALISE_CREDITO AC ON AC.CODIGO_EMPRESA = P.CODIGO_EMPRESA",
                             " WHERE P.CODIGO_EMPRESA = :CODIGO_EMPRESA", "   AND UPPER(AC.USUARIO) = UPPER(USER)"},
                     .parametro = "CODIGO_EMPRESA",
                     .chave = TChaveConjunto::Empresa,
                     .passo = 3}},
      .Exibicao = {{TPassoExibicao::PainelCredito,
                    [](TF_Entidade2_Cliente& f) {
                      db::TQuery* valida = f.Conjunto("Q_ValidaPanel");
                      // A closed query, an empty one and a control value other than 1 all hide the
                      // panel.
                      const bool visivel = valida->Active() && !valida->IsEmpty() &&
                                           Numero(valida->FieldByName("ATIVAR_CONTROLE_ANALI_CREDITO")->Value()) == 1;
                      Em<ui::TControl>(f, "panLimiteCredito")->SetVisible(visivel);
                      // The credit panel starts at 184 and is 32 high, so it ends at 216. The
                      // panel below sits exactly there while this one is hidden and moves down to
                      // 239 when it is visible.
                      f.PNL_LimiteCredHidden->SetTop(visivel ? 239 : 216);
                      db::TQuery& c = *f.qryCliente;
                      // Requesting is disabled only if all three fields are null. A limit of 0 is
                      // a value, so it leaves the button enabled.
                      const bool nada = c.FieldByName("INFO_SITUACAO")->IsNull() &&
                                        c.FieldByName("LIMITE_CREDITO")->IsNull() &&
                                        c.FieldByName("LIMITE_CREDITO_AJUSTADO")->IsNull();
                      Em<ui::TControl>(f, "B_SolicitarCredito")->SetEnabled(!nada);
                    }}},
  };
});

}  // namespace

namespace registry::cliente {

// Writes the client's initial limit as a pending request, directly and not through the cached
// Q_Limite, so a list already open shows it only after being read again. The key comes from the
// same sequence as requests made on the page, and date and user come from the database. Being "P",
// it counts as the pending request until its state changes.
void InsereLimiteCredito(TF_Entidade2_Cliente&, db::TQuery& cliente) {
  auto q = framework::ConsultaCurta(
      {" INSERT INTO QUELM_FIN.LIMITE_SOLICITACAO ",
       " (ID_LIMITE_SOLICITACAO, CODIGO_CLIENTE, DATA, USUARIO, VALOR_SOLICITADO, SITUACAO, MOTIVO, ORIGEM) ",
       " VALUES (QUELM_FIN.SQ_LIMITE_SOLICITACAO.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, USER, :VALOR_SOLICITADO, "
       ":SITUACAO, :MOTIVO, :ORIGEM)"});
  // Both values are taken from the current row of the set passed in, which must therefore stand on
  // the client in question.
  q->ParamByName("CODIGO_CLIENTE")->SetValue(cliente.FieldByName("CODIGO_CLIENTE")->Value());
  q->ParamByName("VALOR_SOLICITADO")->SetValue(cliente.FieldByName("LIMITE_CREDITO_AJUSTADO")->Value());
  q->ParamByName("SITUACAO")->SetAsString("P");
  q->ParamByName("MOTIVO")->SetAsString("LIMITE DE CRÉDITO INICIAL");
  q->ParamByName("ORIGEM")->SetAsString("EN");
  q->ExecSQL();
}

}  // namespace registry::cliente
