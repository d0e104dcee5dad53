/*
 * Adds the "CND" page to the client form: a grid over the cached query qryCND, three buttons and a
 * small editor that works on the same data source. A button handler checks that it may run, has
 * the client saved first and then hands the query to the editor. New rows get their key, client
 * and expiry in AfterInsert, and BeforePost refuses incomplete ones. The editor is a single global
 * object that must exist before a handler runs, so it is created and released with the subforms.
 */
#include "registry/client/U_Entidade2_Cliente_CND.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/datetime.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

// Null outside the life of the client form's subforms. BeforePost tests it before reaching for a
// control, while the button handlers use it without a test.
TF_Entidade2_Cliente_CND* F_Entidade2_Cliente_CND = nullptr;

using namespace registry::cliente;

TF_Entidade2_Cliente_CND::TF_Entidade2_Cliente_CND(rtl::TComponent* AOwner, db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Cliente_CND");
  SetCaption("Certidão de Negatividade de Débitos");
  SetClientWidth(380);
  SetClientHeight(150);
  auto rotulo = [this](const char* nome, const char* caption, int top) {
    framework::Rotulo(this, this, nome, caption)->SetBounds(8, top, 90, 13);
  };
  rotulo("Label1", "Código", 40);
  // The key is shown as plain text, not in an edit, because AfterInsert draws it from the sequence
  // and the user has no say in it.
  txtCodigo = ui::New<ui::TDBText>(this, "txtCodigo", this);
  txtCodigo->SetDataSource(fonte);
  txtCodigo->SetDataField("ID_CLIENTE_CND");
  txtCodigo->SetBounds(100, 40, 80, 17);
  rotulo("Label2", "Número", 64);
  edtNome = framework::EditCampo(this, this, "edtNome", fonte, "NUMERO");
  edtNome->SetBounds(100, 60, 200, 21);
  rotulo("Label3", "Protocolo", 88);
  edtProtocolo = framework::EditCampo(this, this, "edtProtocolo", fonte, "PROTOCOLO");
  edtProtocolo->SetBounds(100, 84, 200, 21);
  rotulo("Label4", "Data Validade", 112);
  edtDataValidade = ui::New<ui::TDBDateEdit>(this, "edtDataValidade", this);
  edtDataValidade->SetDataSource(fonte);
  edtDataValidade->SetDataField("DATA_VALIDADE");
  edtDataValidade->SetBounds(100, 108, 100, 21);
  SetActiveControl(edtNome);
}

namespace {

template <class T>
T* Em(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<T*>(f.FindComponent(nome));
}
db::TQuery& Lista(TF_Entidade2_Cliente& f) { return *f.Conjunto("qryCND"); }

void PreparaCND(TF_Entidade2_Cliente& f, db::TQuery& q) {
  // With cached updates a post stays in memory, and the statements of updCND do the writing when
  // the updates are applied. The :OLD_ parameters carry the values as they were read, the plain
  // ones the values now in the row.
  q.SetCachedUpdates(true);
  // A row another user changed meanwhile is neither overwritten nor deleted.
  const char* const antigos =
      " WHERE ID_CLIENTE_CND = :OLD_ID_CLIENTE_CND AND CODIGO_CLIENTE = :OLD_CODIGO_CLIENTE"
      " AND NUMERO = :OLD_NUMERO AND PROTOCOLO = :OLD_PROTOCOLO AND DATA_VALIDADE = :OLD_DATA_VALIDADE";
  q.SetUpdateObject(framework::Atualizacao(
      &f, "updCND",
      {"UPDATE QUELM_FIN.CLIENTE_CND SET ID_CLIENTE_CND = :ID_CLIENTE_CND, CODIGO_CLIENTE = :CODIGO_CLIENTE,",
       "       NUMERO = :NUMERO, PROTOCOLO = :PROTOCOLO, DATA_VALIDADE = :DATA_VALIDADE", antigos},
      {"INSERT INTO QUELM_FIN.CLIENTE_CND (ID_CLIENTE_CND, CODIGO_CLIENTE, NUMERO, PROTOCOLO, DATA_VALIDADE)",
       "VALUES (:ID_CLIENTE_CND, :CODIGO_CLIENTE, :NUMERO, :PROTOCOLO, :DATA_VALIDADE)"},
      {"DELETE FROM QUELM_FIN.CLIENTE_CND", antigos}));
  q.AfterInsert = [&f](db::TDataSet* ds) {
    ds->FieldByName("ID_CLIENTE_CND")->SetAsFloat(ProximoSequencial("QUELM_FIN.SQ_CLIENTE_CND"));
    ds->FieldByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
    // DateOf drops the time of day and the value counts days, so the proposed expiry is a whole
    // date 30 days ahead by the server's clock: a row added on 10 March at 15:20 starts with 9
    // April. The user can change it before posting.
    ds->FieldByName("DATA_VALIDADE")->SetAsDateTime(rtl::DateOf(DataHoraServidor()).Value + 30);
  };
  q.BeforePost = [](db::TDataSet* ds) {
    TF_Entidade2_Cliente_CND* e = F_Entidade2_Cliente_CND;
    // Abort raises an exception, so a refusal ends BeforePost there and the row stays in edit.
    // Only the first missing field is reported, in the order number, protocol, expiry.
    auto recusa = [](const char* texto, ui::TWinControl* c) {
      Aviso(texto);
      Foca(c);
      rtl::Abort();
    };
    if (rtl::Trim(ds->FieldByName("NUMERO")->AsString()).empty())
      recusa("ATENÇÃO! É necessário informar o Número da CND, por favor verifique.", e ? e->edtNome : nullptr);
    if (rtl::Trim(ds->FieldByName("PROTOCOLO")->AsString()).empty())
      recusa("ATENÇÃO! É necessário informar o Número da Protocolo, por favor verifique.",
             e ? e->edtProtocolo : nullptr);
    db::TField* validade = ds->FieldByName("DATA_VALIDADE");
    // A date can be absent in two ways: as a null field, or as a day number of zero or below,
    // which is no usable expiry.
    if (validade->IsNull() || validade->AsDateTime().Value <= 0)
      recusa("ATENÇÃO! É necessário informar a Data de Validade, por favor verifique.",
             e ? e->edtDataValidade : nullptr);
  };
}

void Inclui(TF_Entidade2_Cliente& f) {
  // The order matters: a disabled button ends the call before the client is touched, and the
  // client is saved before the certificate is added, because the new row carries the client's
  // code. If that save does not succeed, the editor does not open.
  if (!Em<ui::TControl>(f, "btnIncluirCND")->Enabled() || !GravaClienteAntes(f)) return;
  F_Entidade2_Cliente_CND->NovoRegistro(&Lista(f));
}
void Altera(TF_Entidade2_Cliente& f) {
  // The empty list is tested before the save, so asking to change nothing does not write the
  // client.
  if (!Em<ui::TControl>(f, "btnAlterarCND")->Enabled() || Lista(f).IsEmpty() || !GravaClienteAntes(f)) return;
  F_Entidade2_Cliente_CND->AlteraRegistro(&Lista(f));
}
void Exclui(TF_Entidade2_Cliente& f) {
  if (!Em<ui::TControl>(f, "btnExcluiCND")->Enabled() || Lista(f).IsEmpty() || !GravaClienteAntes(f)) return;
  F_Entidade2_Cliente_CND->ExcluiRegistro(&Lista(f), true, ui::mrYes);
}

void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  framework::Grade(&f, &pagina, "grdCND", FonteDe(f, "qryCND"),
                   {{"NUMERO", "Número"}, {"PROTOCOLO", "Protocolo"}, {"DATA_VALIDADE", "Validade"}})
      ->SetBounds(8, 8, 600, 300);
  BotaoPagina(f, &pagina, "btnIncluirCND", "Inclui", 616, 8, [&f] { Inclui(f); }, "Inclui CND");
  BotaoPagina(f, &pagina, "btnAlterarCND", "Altera", 616, 34, [&f] { Altera(f); }, "Altera CND");
  BotaoPagina(f, &pagina, "btnExcluiCND", "Exclui", 616, 60, [&f] { Exclui(f); }, "Exclui CND");
}

// Being a namespace-scope constant, this registers the page during static initialisation, with no
// call from elsewhere. The names in it must match those given in CriaPagina, since the controls
// are found by text.
const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "cnd",
      .pagina = TPaginaCliente::CND,
      .Controles = CriaPagina,
      .Conjuntos = {{.nome = "qryCND",
                     .sql = {"SELECT CND.*", "FROM QUELM_FIN.CLIENTE_CND CND",
                             "WHERE CND.CODIGO_CLIENTE = :CODIGO_CLIENTE", "ORDER BY CND.DATA_VALIDADE DESC"},
                     .parametro = "CODIGO_CLIENTE",
                     .prepara = PreparaCND}},
      .CriaSubformularios =
          [](TF_Entidade2_Cliente& f) {
            F_Entidade2_Cliente_CND = ui::Create<TF_Entidade2_Cliente_CND>(&f, FonteDe(f, "qryCND"));
          },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete F_Entidade2_Cliente_CND;
            // Cleared at once because BeforePost reads this pointer and would otherwise follow it
            // to a destroyed form.
            F_Entidade2_Cliente_CND = nullptr;
          },
      // The menu runs the handlers, which test their buttons themselves.
      .Atalhos = {{"grdCND",
                   "btnAlterarCND",
                   {{"MenuItem20", "&Adiciona", "btnIncluirCND", "Insert"},
                    {"MenuItem21", "&Modifica", "btnAlterarCND", "Alt+Enter"},
                    {"MenuItem22", "&Exclui", "btnExcluiCND", "Ctrl+Del"}},
                   false}},
  };
});

}  // namespace
