/*
 * Builds and registers the client form's "ecf" page: a check box for the export and a discount
 * edit that follows it. Before the box changes, permiteDesabilitarECF decides whether it may;
 * after the change, the new value goes into the client row and habilitaDesabilitaECF opens or
 * locks the discount. The same functions also serve the page's show steps and its registered
 * check. They find the controls by component name on the form, so the names given in CriaPagina
 * must match those searched for. A namespace-level object does the registration when the program
 * starts.
 */
#include "registry/client/U_Entidade2_Cliente_ECF.h"

#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"

using namespace registry::cliente;

namespace {

// The export box asks before every change whether it may change.
class TCaixaExportacao : public ui::TcxDBCheckBox {
 public:
  using ui::TcxDBCheckBox::TcxDBCheckBox;
  // Left unset, it adds no condition of its own.
  std::function<bool()> OnEditing;

 protected:
  // The base class is asked first: when it refuses, OnEditing is not called. That matters because
  // the handler set below can cancel export requests in the database.
  bool EditCanModify() override { return ui::TcxDBCheckBox::EditCanModify() && (!OnEditing || OnEditing()); }
};

double Exportado(TF_Entidade2_Cliente& f) { return Numero(f.qryCliente->FieldByName("EXPORTAR_MODULO_PDV")->Value()); }

// The form owns both controls and the tab sheet only parents them, which is why FindComponent on
// the form finds them.
void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  auto* caixa = ui::New<TCaixaExportacao>(&f, "cbExportarParaModuloPDV", &pagina);
  caixa->SetCaption("Exportar para Módulo PDV");
  caixa->SetDataSource(f.dsCliente);
  caixa->SetDataField("EXPORTAR_MODULO_PDV");
  caixa->SetBounds(8, 8, 200, 17);
  // The row's value is read at each attempt, not when the page is built.
  caixa->OnEditing = [&f] { return permiteDesabilitarECF(f, Exportado(f)); };
  caixa->OnChange = [&f, caixa](rtl::TObject*) {
    // Into the row at once.
    if (!f.Editando()) f.qryCliente->Edit();
    f.qryCliente->FieldByName("EXPORTAR_MODULO_PDV")->SetAsFloat(caixa->Checked() ? 1 : 0);
    // Comes after the row has been put in edit, because the discount is reset to 0 only in state
    // dsEdit.
    habilitaDesabilitaECF(f, caixa->Checked());
  };
  framework::Rotulo(&f, &pagina, "Label_DescontoVendaECF", "Desconto Venda ECF")->SetBounds(8, 36, 120, 13);
  auto* desconto = framework::EditCampo(&f, &pagina, "edtDescontoVendaECF", f.dsCliente, "DESCONTO_VENDA_ECF");
  desconto->SetBounds(8, 52, 100, 21);
}

const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "ecf",
      .pagina = TPaginaCliente::ECF,
      .Controles = CriaPagina,
      // Again after the show made every edit of the form editable.
      .Exibicao = {{TPassoExibicao::Rota, [](TF_Entidade2_Cliente& f) { habilitaDesabilitaECF(f, Exportado(f) == 1); }},
                   {TPassoExibicao::PainelCredito,
                    [](TF_Entidade2_Cliente& f) {
                      auto* caixa = dynamic_cast<ui::TControl*>(f.FindComponent("cbExportarParaModuloPDV"));
                      // A box disabled by this step leaves the discount as it is.
                      if (caixa->Enabled()) habilitaDesabilitaECF(f, Exportado(f) == 1);
                    }}},
      // The stored value is the one a post changes.
      .Verificacoes = {{TVerificacaoCliente::ExportacaoPDV,
                        [](TF_Entidade2_Cliente& f) {
                          // By now the current value may already be the new one. When the user
                          // goes from 1 to 0, Value gives 0 and would pass without a look at the
                          // integration; OldValue still gives 1.
                          return permiteDesabilitarECF(
                              f, Numero(f.qryCliente->FieldByName("EXPORTAR_MODULO_PDV")->OldValue()));
                        }}},
  };
});

}  // namespace

namespace registry::cliente {

void habilitaDesabilitaECF(TF_Entidade2_Cliente& f, bool habilitar) {
  auto* desconto = dynamic_cast<ui::TDBEdit*>(f.FindComponent("edtDescontoVendaECF"));
  // Without the edit on the form there is nothing to lock, and the row's discount is not touched
  // either.
  if (desconto == nullptr) return;
  // A browsing row cannot be assigned and a row being inserted keeps its discount, so only an
  // edited row is reset to 0.
  if (!habilitar && f.qryCliente->State() == db::dsEdit)
    f.qryCliente->FieldByName("DESCONTO_VENDA_ECF")->SetAsFloat(0);
  desconto->SetReadOnly(!habilitar);
  desconto->SetColor(habilitar ? ui::clWindow : ui::clBtnFace);
}

// More than a test: when the export was on and the answer is true, the client's open requests have
// been cancelled on the way.
bool permiteDesabilitarECF(TF_Entidade2_Cliente& f, double exportado) {
  if (exportado != 1) return true;
  // One integrated request that is not cancelled is enough to refuse. CHAVE holds the client code,
  // and the join to TABELA_BASE keeps out rows of other tables that have the same key value.
  auto integrado = framework::ConsultaCurta({"SELECT /*PRG#4358*/ TPV.ID_TABELA_EXPORTAR_PONTO_VENDA   ",
                                             "  FROM QUELM_PDV.TABELA_BASE TB,                         ",
                                             "       QUELM_PDV.TABELA_EXPORTAR TE,                     ",
                                             "       QUELM_PDV.TABELA_EXPORTAR_PONTO_VENDA TPV         ",
                                             " WHERE TPV.ID_TABELA_EXPORTAR = TE.ID_TABELA_EXPORTAR    ",
                                             "   AND TPV.DATA_CANCELAMENTO IS NULL                     ",
                                             "   AND TE.ID_TABELA_BASE = TB.ID_TABELA_BASE             ",
                                             "   AND TE.CHAVE = :CODIGO_CLIENTE                        ",
                                             "   AND TPV.SITUACAO_INTEGRACAO = 'I'                   ",
                                             "   AND TB.TABLE_OWNER_BREMOULT = 'QUELM_FIN'           ",
                                             "   AND TB.TABLE_NAME_BREMOULT = 'CLIENTE'              "});
  integrado->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  integrado->Open();
  if (!integrado->IsEmpty()) {
    Foca(dynamic_cast<ui::TWinControl*>(f.FindComponent("cbExportarParaModuloPDV")));
    Aviso("Este cliente já foi integrado no módulo PDV e esta opção não poderá ser alterada!");
    return false;
  }
  // Reached only when no active request is integrated. Requests cancelled earlier keep their date
  // and user, since the WHERE skips them.
  auto cancela = framework::ConsultaCurta(
      {"UPDATE /*PRG#4358*/ QUELM_PDV.TABELA_EXPORTAR_PONTO_VENDA TPV SET                ",
       "       TPV.DATA_CANCELAMENTO = SYSDATE,                                          ",
       "       TPV.USUARIO_CANCELAMENTO = USER                                           ",
       " WHERE TPV.DATA_CANCELAMENTO IS NULL                                             ",
       "   AND TPV.USUARIO_CANCELAMENTO IS NULL                                          ",
       "   AND TPV.ID_TABELA_EXPORTAR IN (SELECT TE.ID_TABELA_EXPORTAR                   ",
       "                                    FROM QUELM_PDV.TABELA_BASE TB,               ",
       "                                         QUELM_PDV.TABELA_EXPORTAR TE            ",
       "                                   WHERE TE.ID_TABELA_BASE = TB.ID_TABELA_BASE   ",
       "                                     AND TE.CHAVE = :CODIGO_CLIENTE              ",
       "                                     AND TB.TABLE_OWNER_BREMOULT = 'QUELM_FIN' ",
       "                                     AND TB.TABLE_NAME_BREMOULT = 'CLIENTE')   "});
  cancela->ParamByName("CODIGO_CLIENTE")->SetAsFloat(f.CodigoCliente());
  cancela->ExecSQL();
  return true;
}

}  // namespace registry::cliente
