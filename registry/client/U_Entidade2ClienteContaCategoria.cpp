#include "registry/client/U_Entidade2ClienteContaCategoria.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

TF_Entidade2ClienteContaCategoria* F_Entidade2ClienteContaCategoria = nullptr;

TF_Entidade2ClienteContaCategoria::TF_Entidade2ClienteContaCategoria(rtl::TComponent* AOwner,
                                                                     db::TDataSource* fonte)
    : TF_DetailGrid5(AOwner), fonte_(fonte) {
  SetName("F_Entidade2ClienteContaCategoria");
  SetCaption("Conta Categoria");
  SetClientWidth(460);
  SetClientHeight(230);
  struct TLinha {
    ui::TDBEdit** edit;
    ui::TSpeedButton** botao;
    ui::TDBText** texto;
    const char* nomeEdit;
    const char* caption;
    const char* campo;
    const char* nomeBotao;
    const char* nomeTexto;
    const char* campoTexto;
  };
  const TLinha linhas[] = {
      {&DBEdit4, &b_pesquisaEmpresa, &DBText4, "DBEdit4", "Empresa", "CODIGO_EMPRESA", "b_pesquisaEmpresa", "DBText4",
       "RAZAO_SOCIAL_EMPRESA"},
      {&DBEdit1, &SpeedButton1, &DBText1, "DBEdit1", "Categoria", "SEQUENCIAL_CATEGORIA_PEDIDO", "SpeedButton1",
       "DBText1", "DESC_CATEGORIA"},
      {&DBEdit2, &SpeedButton2, &DBText2, "DBEdit2", "Conta Contábil", "NUMERO_CONTA", "SpeedButton2", "DBText2",
       "DESC_CONTA_CONTABIL"},
      {&DBEdit3, &SpeedButton3, &DBText3, "DBEdit3", "Histórico", "CODIGO_HISTORICO", "SpeedButton3", "DBText3",
       "DESC_HISTORICO"},
  };
  int top = 56;
  for (const TLinha& l : linhas) {
    *l.edit = EditRotulado(this, this, fonte, l.nomeEdit, l.caption, l.campo, 8, top, 90);
    *l.botao = BotaoPesquisa(this, this, l.nomeBotao, 100, top - 1);
    *l.texto = TextoCampo(this, this, l.nomeTexto, fonte, l.campoTexto, 128, top + 2);
    top += 42;
  }
  b_pesquisaEmpresa->OnClick = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::b_pesquisaEmpresaClick);
  SpeedButton1->OnClick = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::SpeedButton1Click);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::SpeedButton2Click);
  SpeedButton3->OnClick = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::SpeedButton3Click);
  DBEdit4->OnExit = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::DBEdit4Exit);
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::DBEdit1Exit);
  DBEdit2->OnExit = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::DBEdit2Exit);
  DBEdit3->OnExit = ui::Bind(this, &TF_Entidade2ClienteContaCategoria::DBEdit3Exit);
  for (auto [edit, botao] : {std::pair{DBEdit4, b_pesquisaEmpresa}, std::pair{DBEdit1, SpeedButton1},
                             std::pair{DBEdit2, SpeedButton2}, std::pair{DBEdit3, SpeedButton3}})
    edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (TeclaF3(Key) && botao->Enabled()) botao->Click();
    };
  SetActiveControl(DBEdit4);
}

db::TDataSet& TF_Entidade2ClienteContaCategoria::Linha() const { return *fonte_->DataSet(); }

double TF_Entidade2ClienteContaCategoria::Empresa() const {
  const rtl::Variant e = Linha().FieldByName("CODIGO_EMPRESA")->Value();
  return registry::cliente::Texto(e).empty() ? Numero(EmpresaAtual()) : Numero(e);
}

// ---- Lookups ------------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::SpeedButton1Click(rtl::TObject*) {
  const rtl::Variant v = Pesquisa5(this,
                                   " select /*PRG #8208*/ sequencial_categoria_pedido \"Categoria Pedido\",         "
                                   "descricao \"Descrição\"  from quelm_ven.categoria_pedido ",
                                   1, 2, 3);
  if (!framework::Escolhido(v)) return;
  Edita(&Linha());
  Linha().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->SetValue(v);
  DBEdit1Exit(DBEdit1);
}

void TF_Entidade2ClienteContaCategoria::VerificaContasContabeisCliente(double Empresa) {
  rtl::TStringList sql = {
      "SELECT COUNT(1) QTD_CONTA ",
      "  FROM QUELM_FIS.CONTA_CONTABIL C",
      " WHERE QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(C.CODIGO_CONTA_CONTABIL) = 0  ",
      "   AND EXISTS (SELECT CC.CODIGO_CONTA_CONTABIL FROM QUELM_FIS.CONTA_CONTABIL_CLIENTE CC WHERE "
      "CC.CODIGO_CONTA_CONTABIL = C.Codigo_Conta_Contabil) ",
      "   AND C.ATIVA = 1 "};
  if (Empresa != 0) sql.Add("  AND C.CODIGO_EMPRESA = :EMPRESA");
  auto q = framework::ConsultaCurta(sql);
  if (Empresa != 0) q->ParamByName("EMPRESA")->SetAsFloat(Empresa);
  q->Open();
  if (Numero(q->Fields(0)->Value()) <= 0)
    Informa("Atenção: Por favor, parametrizar as contas na tela de \"Parâmetros Contábeis\"");
}

void TF_Entidade2ClienteContaCategoria::SpeedButton2Click(rtl::TObject*) {
  Foca(DBEdit2);
  VerificaContasContabeisCliente(rtl::Trim(DBEdit4->Text()).empty() ? 0 : Empresa());
  // The company is bound, never written into the text.
  const rtl::Variant v = Pesquisa5(
      this,
      "select /*PRG #8208*/ cc.conta \"Conta Contábil\", cc.descricao \"Descrição\", cc.classificacao "
      "\"Classificação\" from quelm_fis.conta_contabil cc where cc.ativa = 1 and "
      "quelm_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) = 0 and exists (select 1 from "
      "quelm_fis.conta_contabil_cliente ccc where ccc.codigo_conta_contabil = cc.codigo_conta_contabil) and "
      "((cc.codigo_empresa = :codigo_empresa) or (cc.codigo_empresa in (select e.codigo_empresa from "
      "quelm_fis.filial e where e.codigo_empresa_filial = :codigo_empresa))) order by cc.classificacao",
      1, 2, 3, {{"codigo_empresa", Empresa()}});
  if (!framework::Escolhido(v)) return;
  Edita(&Linha());
  Linha().FieldByName("NUMERO_CONTA")->SetValue(v);
  DBEdit2Exit(DBEdit2);
}

void TF_Entidade2ClienteContaCategoria::SpeedButton3Click(rtl::TObject*) {
  const rtl::Variant v = Pesquisa5(this,
                                   " select /*PRG #8208*/ codigo_historico \"Código\", descricao \"Descrição\" from "
                                   "quelm_fis.historico order by codigo_historico",
                                   1, 2, 1);
  if (!framework::Escolhido(v)) return;
  Edita(&Linha());
  Linha().FieldByName("CODIGO_HISTORICO")->SetValue(v);
  DBEdit3Exit(DBEdit3);
}

void TF_Entidade2ClienteContaCategoria::b_pesquisaEmpresaClick(rtl::TObject*) {
  const rtl::Variant v = Pesquisa5(this,
                                   " select /*PRG #8208*/ e.codigo_empresa \"Código\", e.razao_social \"Razão "
                                   "Social\" from quelm_fis.empresa e where quelm.permissao_empresa(e.codigo_empresa) "
                                   "= 1  and Exists (Select 1 from quelm_fis.conta_contabil c where c.codigo_empresa = "
                                   "e.codigo_empresa )  ",
                                   1, 2, 3);
  if (!framework::Escolhido(v)) return;
  Edita(&Linha());
  Linha().FieldByName("CODIGO_EMPRESA")->SetValue(v);
  DBEdit4Exit(DBEdit4);
}

// ---- Exits ---------------------------------------------------------------------------------------

void TF_Entidade2ClienteContaCategoria::DBEdit1Exit(rtl::TObject*) {
  const rtl::Variant c = Linha().FieldByName("SEQUENCIAL_CATEGORIA_PEDIDO")->Value();
  if (registry::cliente::Texto(c).empty()) return;
  Edita(&Linha());
  Linha().FieldByName("DESC_CATEGORIA")->SetValue(
      PegaCampo("quelm_ven.categoria_pedido", "descricao", "sequencial_categoria_pedido", "", c));
}

void TF_Entidade2ClienteContaCategoria::DBEdit2Exit(rtl::TObject*) {
  db::TField* descricao = Linha().FieldByName("DESC_CONTA_CONTABIL");
  const std::string conta = registry::cliente::Texto(Linha().FieldByName("NUMERO_CONTA")->Value());
  Edita(&Linha());
  if (conta.empty()) {
    descricao->Clear();
    return;
  }
  auto q = framework::ConsultaCurta(
      {" select cc.codigo_conta_contabil, cc.descricao, cc.ativa, "
       "quelm_fis.pkg_conta_contabil.possui_filhos(cc.codigo_conta_contabil) possui_filhos from "
       "quelm_fis.conta_contabil cc ",
       "  where cc.conta = :conta ", "  AND cc.ativa = 1        ", "  AND ((cc.codigo_empresa = :codigo_empresa) OR  ",
       "       (       codigo_empresa IN (SELECT e.codigo_empresa  ",
       "                                    FROM quelm_fis.filial e  ",
       "                                   WHERE e.codigo_empresa_filial = :codigo_empresa )))  "});
  q->ParamByName("conta")->SetAsString(conta);
  q->ParamByName("codigo_empresa")->SetAsFloat(Empresa());
  q->Open();
  if (q->IsEmpty()) {
    Aviso("Não foi localizado conta contábil para empresa, ou não existe no Bremoult!");
    descricao->Clear();
    Foca(DBEdit2);
    rtl::Abort();
  }
  descricao->SetValue(q->FieldByName("descricao")->Value());
}

void TF_Entidade2ClienteContaCategoria::DBEdit3Exit(rtl::TObject*) {
  db::TField* descricao = Linha().FieldByName("DESC_HISTORICO");
  const rtl::Variant h = Linha().FieldByName("CODIGO_HISTORICO")->Value();
  Edita(&Linha());
  if (registry::cliente::Texto(h).empty()) {
    descricao->Clear();
    return;
  }
  descricao->SetValue(PegaCampo("quelm_fis.historico", "descricao", "codigo_historico", "", h));
}

void TF_Entidade2ClienteContaCategoria::DBEdit4Exit(rtl::TObject*) {
  const rtl::Variant e = Linha().FieldByName("CODIGO_EMPRESA")->Value();
  if (registry::cliente::Texto(e).empty()) return;
  Edita(&Linha());
  Linha().FieldByName("RAZAO_SOCIAL_EMPRESA")->SetValue(
      PegaCampo("quelm_fis.empresa", "razao_social", "codigo_empresa", "", e));
}
