#include "registry/U_ConsultaPreCadastroEntidade.h"

#include <memory>

#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/C_Pesquisa.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade2.h"
#include "registry/U_Entidade2_Detalhe.h"

TF_ConsultaPreCadastroEntidade* F_ConsultaPreCadastroEntidade = nullptr;
TF_PreCadastroEntidadeMotivoCancelamento* F_PreCadastroEntidadeMotivoCancelamento = nullptr;

namespace {

// The columns of QUELM_VEN.ENTIDADE_PRE_CADASTRO the list reads and writes.
constexpr const char* kColunas[] = {
    "ID_ENTIDADE_PRE_CADASTRO", "ID_ENTIDADE",          "RAZAO_SOCIAL",        "FANTASIA",
    "ENDERECO",                 "ENDERECO_NUMERO",      "ENDERECO_COMPLEMENTO", "ENDERECO_BAIRRO",
    "CIDADE",                   "CEP",                  "UF",                  "ID_PAIS",
    "E_MAIL",                   "CAIXA_POSTAL",         "FONE",                "FAX",
    "CELULAR",                  "CONTATO",              "TIPO_ENTIDADE",       "CPF_CNPJ",
    "RG_INSCRICAO",             "INSCRICAO_MUNICIPAL",  "DATA_EFETIVACAO",     "DATA_CADASTRO",
    "DATA_NASCIMENTO",          "DATA_CANCELAMENTO",    "SITUACAO",            "MOTIVO_CANCELAMENTO",
    "SUGESTAO_LIMITE_CREDITO",  "SEQUENCIAL_REGIAO_VENDA", "SEQUENCIAL_TABELA_PRECO", "USUARIO_CRIACAO",
    "OBSERVACAO",               "CODIGO_REPRESENTANTE", "USUARIO_CRIACAO_EFETIVA",
};

void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }

void Ordena(std::initializer_list<ui::TControl*> controles) {
  int x = 0;
  for (ui::TControl* c : controles) {
    c->SetLeft(x);
    x += c->Width();
  }
}

// The registry list's "Pré Cadastros" opens this list.
const bool kGancho = [] {
  AbreConsultaPreCadastroEntidade = [](rtl::TComponent* owner) {
    std::unique_ptr<TF_ConsultaPreCadastroEntidade> f(ui::Create<TF_ConsultaPreCadastroEntidade>(owner));
    F_ConsultaPreCadastroEntidade = f.get();
    struct Solta {
      ~Solta() { F_ConsultaPreCadastroEntidade = nullptr; }
    } solta;
    f->ShowModal();
  };
  return true;
}();

}  // namespace

// ---- The list ---------------------------------------------------------------------------

TF_ConsultaPreCadastroEntidade::TF_ConsultaPreCadastroEntidade(rtl::TComponent* AOwner) : TF_Single_Form5(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_ConsultaPreCadastroEntidade"));
  SetCaption("Consulta Pré Cadastro de Clientes");
  SetBounds(0, 0, 980, 560);

  std::string colunas;
  for (const char* c : kColunas) colunas += std::string(colunas.empty() ? "" : ", ") + "P." + c;
  MainTable = ui::New<db::TQuery>(this, "MainTable");
  MainTable->SetDatabaseName("Data_Base");
  // Every column the grid searches is a column of the outer TMP.
  MainTable->SetSQL({
      "SELECT TMP.*",
      "  FROM (SELECT TMP.*,",
      "               DECODE(TMP.DADOS_REPRESENTANTE, '-', NULL, TMP.DADOS_REPRESENTANTE) DESCRICAO_REPRESENTANTE",
      "          FROM (SELECT " + colunas + ",",
      "                       DECODE(P.TIPO_ENTIDADE, 'J', SUBSTR(QUELM.FORMATA_CNPJ(P.CPF_CNPJ), 1, 20),",
      "                              'F', QUELM.FORMATA_CPF(P.CPF_CNPJ), P.CPF_CNPJ) CPF_CNPJ_FORMATADO,",
      "                       PAIS.CODIGO_PAIS, PAIS.DESCRICAO DESCRICAO_PAIS,",
      "                       R.RAZAO_SOCIAL RAZAO_SOCIAL_AGENTE, R.NOME_FANTASIA NOME_FANTASIA_AGENTE,",
      "                       T.NUMERO_TABELA, T.DESCRICAO DESCRICAO_TABELA_PRECO,",
      "                       RV.NOME DESCRICAO_REGIAO_VENDA,",
      "                       P.CODIGO_REPRESENTANTE || '-' || R.NOME_FANTASIA DADOS_REPRESENTANTE",
      "                  FROM QUELM_VEN.ENTIDADE_PRE_CADASTRO P, QUELM_FIS.PAIS PAIS, QUELM_FIN.REPRESENTANTE R,",
      "                       QUELM_VEN.TABELA_PRECO T, QUELM_FIN.REGIAO_VENDA RV, QUELM_RH.FUNCIONARIO F",
      "                 WHERE PAIS.ID_PAIS (+) = P.ID_PAIS",
      "                   AND R.CODIGO_REPRESENTANTE (+) = P.CODIGO_REPRESENTANTE",
      "                   AND T.SEQUENCIAL_TABELA_PRECO (+) = P.SEQUENCIAL_TABELA_PRECO",
      "                   AND RV.SEQUENCIAL_REGIAO_VENDA (+) = P.SEQUENCIAL_REGIAO_VENDA",
      "                   AND P.SITUACAO = 'P'",
      "                   AND F.USERNAME = USER",
      "                   AND (F.PERMITE_EFETIVAR_PRE_CAD_ENTID = 1 OR P.USUARIO_CRIACAO = F.USERNAME)) TMP) TMP",
  });
  MainTable->SetCachedUpdates(true);
  UPD_MainTable = ui::New<db::TUpdateSQL>(this, "UPD_MainTable");
  {
    rtl::TStringList modifica;
    modifica.Add("update QUELM_VEN.ENTIDADE_PRE_CADASTRO");
    const size_t n = std::size(kColunas);
    for (size_t i = 0; i < n; ++i)
      modifica.Add(std::string(i == 0 ? "   set " : "       ") + kColunas[i] + " = :" + kColunas[i] +
                   (i + 1 < n ? "," : ""));
    modifica.Add(" where ID_ENTIDADE_PRE_CADASTRO = :OLD_ID_ENTIDADE_PRE_CADASTRO");
    UPD_MainTable->SetSQL(db::ukModify, modifica);
  }
  MainTable->SetUpdateObject(UPD_MainTable);
  DS_MainTable = ui::New<db::TDataSource>(this, "DS_MainTable");
  DS_MainTable->SetDataSet(MainTable);

  pnlFiltro = ui::New<ui::TPanel>(this, "pnlFiltro", this);
  pnlFiltro->SetCaption("");
  pnlFiltro->SetBounds(0, 40, 980, 50);
  Label1 = ui::New<ui::TLabel>(this, "Label1", pnlFiltro);
  Label1->SetCaption("&Campo");
  Label1->SetBounds(8, 4, 60, 13);
  cmbCampo = ui::New<ui::TComboBox>(this, "cmbCampo", pnlFiltro);
  cmbCampo->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cmbCampo->SetBounds(8, 20, 180, 21);
  Label2 = ui::New<ui::TLabel>(this, "Label2", pnlFiltro);
  Label2->SetCaption("&Operador");
  Label2->SetBounds(196, 4, 60, 13);
  cmbOperador = ui::New<ui::TComboBox>(this, "cmbOperador", pnlFiltro);
  cmbOperador->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cmbOperador->SetBounds(196, 20, 100, 21);
  for (const char* o : {"Contendo", "Iniciado", "Finalizado", "=", "<", "<=", ">", ">=", "<>"})
    cmbOperador->Items().Add(o);
  Label3 = ui::New<ui::TLabel>(this, "Label3", pnlFiltro);
  Label3->SetCaption("Co&nteúdo");
  Label3->SetBounds(304, 4, 60, 13);
  edtConteudo = ui::New<ui::TEdit>(this, "edtConteudo", pnlFiltro);
  edtConteudo->SetBounds(304, 20, 300, 21);

  cxGridPrincipal = ui::New<ui::TcxGrid>(this, "cxGridPrincipal", this);
  cxGridPrincipal->SetBounds(0, 92, 980, 440);
  cxGridPrincipalDBTableView = ui::New<ui::TcxGridDBTableView>(this, "cxGridPrincipalDBTableView");
  cxGridPrincipalDBTableView->DataController().SetDataSource(DS_MainTable);
  cxGridPrincipalDBTableView->OptionsData.Editing = false;
  cxGridPrincipalDBTableView->OptionsData.Inserting = false;
  cxGridPrincipalDBTableView->OptionsData.Deleting = false;
  cxGridPrincipal->AddView(cxGridPrincipalDBTableView);
  const std::pair<const char*, const char*> grade[] = {
      {"ID_ENTIDADE_PRE_CADASTRO", "Pré Cadastro"}, {"ID_ENTIDADE", "Entidade"},
      {"RAZAO_SOCIAL", "Razão Social"},             {"FANTASIA", "Nome Fantasia"},
      {"CPF_CNPJ_FORMATADO", "CPF/CNPJ"},           {"RG_INSCRICAO", "Inscrição Estadual"},
      {"DESCRICAO_REPRESENTANTE", "Agente"},        {"USUARIO_CRIACAO", "Usuário Pré Cad."},
      {"USUARIO_CRIACAO_EFETIVA", "Usuário Criação"}, {"DATA_EFETIVACAO", "Data Efetivação"},
      {"DATA_CANCELAMENTO", "Data Cancelamento"},   {"SITUACAO", "Situação"}};
  for (const auto& [campo, titulo] : grade) {
    auto* c = ui::New<ui::TcxGridDBColumn>(this, std::string("cxGridPrincipalDBTableView") + campo);
    c->SetCaption(titulo);
    c->DataBinding().FieldName = campo;
    c->Options.Editing = false;
    c->SetVisible(std::string(campo) != "SITUACAO");
    cxGridPrincipalDBTableView->AddColumn(c);
  }

  ToolButton1 = framework::Separador(this, ToolBar1, "ToolButton1");
  B_Localiza = framework::BotaoBarra(this, ToolBar1, "B_Localiza", "&Localiza", "Localizar");
  ToolButton2 = framework::Separador(this, ToolBar1, "ToolButton2");
  B_Efetivar = framework::BotaoBarra(this, ToolBar1, "B_Efetivar", "&Efetivar", "Efetivar Pré Cadastro");
  B_Cancelar = framework::BotaoBarra(this, ToolBar1, "B_Cancelar", "&Cancelar", "Cancelar Pré Cadastro");
  ToolButton3 = framework::Separador(this, ToolBar1, "ToolButton3");
  for (ui::TToolButton* b : {B_Localiza, B_Efetivar, B_Cancelar}) b->SetWidth(70);
  B_Localiza->OnClick = ui::Bind(this, &TF_ConsultaPreCadastroEntidade::B_LocalizaClick);
  B_Efetivar->OnClick = ui::Bind(this, &TF_ConsultaPreCadastroEntidade::B_EfetivarClick);
  B_Cancelar->OnClick = ui::Bind(this, &TF_ConsultaPreCadastroEntidade::B_CancelarClick);
}

void TF_ConsultaPreCadastroEntidade::FormCreate(rtl::TObject* Sender) { TF_Single_Form5::FormCreate(Sender); }

void TF_ConsultaPreCadastroEntidade::FormShow(rtl::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  cmbCampo->Items().Clear();
  for (int i = 0; i < cxGridPrincipalDBTableView->ColumnCount(); ++i) {
    auto* c = dynamic_cast<ui::TcxGridDBColumn*>(cxGridPrincipalDBTableView->Columns(i));
    if (c == nullptr) continue;
    if (c->Visible()) cmbCampo->Items().Add(c->Caption());
  }
  cmbCampo->SetItemIndex(cmbCampo->Items().Count() > 1 ? 1 : 0);
  cmbOperador->SetItemIndex(0);
  sqlAntiga.Assign(MainTable->SQL());
  Ordena({ToolButton1, B_Localiza, ToolButton2, B_Efetivar, B_Cancelar, ToolButton3, B_Sair});
}

std::string TF_ConsultaPreCadastroEntidade::MontaPredicado(const std::string& Operador, const std::string& Valor) {
  MainTable->ParamByName(std::string(ParametroPesquisa))->SetAsString(ValorPredicado(Operador, Valor));
  return PredicadoPesquisa(Operador);
}

void TF_ConsultaPreCadastroEntidade::B_LocalizaClick(rtl::TObject*) {
  // The column comes from the grid's own columns, never from typed text.
  std::string campo;
  for (int i = 0; i < cxGridPrincipalDBTableView->ColumnCount(); ++i) {
    auto* c = dynamic_cast<ui::TcxGridDBColumn*>(cxGridPrincipalDBTableView->Columns(i));
    if (c == nullptr) continue;
    if (c->Visible() && c->Caption() == cmbCampo->Text()) campo = c->DataBinding().FieldName;
  }
  const std::string valor = rtl::Trim(edtConteudo->Text());
  MainTable->Close();
  std::string sql = rtl::Trim(sqlAntiga.Text());
  const bool filtra = !valor.empty() && !campo.empty();
  // Compared as a text, composed, with the value composed as it is bound
  // (ValorPredicado).
  if (filtra)
    sql +=
        " WHERE UPPER (" + TextoComposto("TO_CHAR(TMP." + campo + ")") + ") " + PredicadoPesquisa(cmbOperador->Text());
  sql += " ORDER BY TMP.ID_ENTIDADE_PRE_CADASTRO ";
  MainTable->SQL().SetText(sql);
  if (filtra) MontaPredicado(cmbOperador->Text(), rtl::AnsiUpperCase(valor));
  MainTable->Open();
}

void TF_ConsultaPreCadastroEntidade::B_EfetivarClick(rtl::TObject* Sender) {
  if (MainTable->Active() && !MainTable->IsEmpty()) {
    try {
      const rtl::Variant pre = MainTable->FieldByName("ID_ENTIDADE_PRE_CADASTRO")->Value();
      db::TQuery bloco;
      bloco.SetDatabaseName("Data_Base");
      bloco.SetSQL({"BEGIN", "  QUELM_VEN.PKG_ENTIDADE.efetivar_pre_cadastro_cliente(:ID_ENTIDADE_PRE_CADASTRO);",
                    "COMMIT;", "END;"});
      bloco.ParamByName("ID_ENTIDADE_PRE_CADASTRO")->SetValue(pre);
      bloco.ExecSQL();
      const rtl::Variant id =
          PegaCampo("QUELM_VEN.ENTIDADE_PRE_CADASTRO", "ID_ENTIDADE", "ID_ENTIDADE_PRE_CADASTRO", "", pre);
      std::unique_ptr<TF_Entidade2_Detalhe> detalhe(ui::Create<TF_Entidade2_Detalhe>(this));
      detalhe->PreparaDetalhe(static_cast<int>(id.AsInteger()), false);
      detalhe->situacao = "A";
      detalhe->ShowModal();
    } catch (const rtl::EAbort&) {
      // Told already.
    } catch (const rtl::Exception& e) {
      Erro(TextoGravacao(e, "Falha ao efetivar Pré Cadastro de Cliente.\r" + e.Message));
    }
  }
  B_LocalizaClick(Sender);
}

void TF_ConsultaPreCadastroEntidade::B_CancelarClick(rtl::TObject* Sender) {
  if (!B_Cancelar->Enabled() || !MainTable->Active() || MainTable->IsEmpty()) return;
  std::unique_ptr<TF_PreCadastroEntidadeMotivoCancelamento> motivo(
      ui::Create<TF_PreCadastroEntidadeMotivoCancelamento>(this));
  F_PreCadastroEntidadeMotivoCancelamento = motivo.get();
  struct Fim {
    TF_ConsultaPreCadastroEntidade* f;
    rtl::TObject* sender;
    ~Fim() {
      F_PreCadastroEntidadeMotivoCancelamento = nullptr;
      try {
        f->B_LocalizaClick(sender);
      } catch (...) {
        // What stopped the cancel is the error the user sees.
      }
    }
  } fim{this, Sender};
  if (MainTable->FieldByName("SITUACAO")->AsString() != "P") {
    Erro("ATENÇÃO! Somente poderá ser cancelado um Pré Cadastro que esteja com a situação Pendente. Por favor "
         "verifique.");
    rtl::Abort();
  }
  if (MainTable->State() != db::dsEdit) MainTable->Edit();
  if (motivo->ShowModal() == ui::mrOk) {
    MainTable->FieldByName("MOTIVO_CANCELAMENTO")->SetAsString(motivo->mmMotivoCancelamento->Text());
    MainTable->FieldByName("DATA_CANCELAMENTO")->SetAsDateTime(DataHoraServidor());
    MainTable->FieldByName("SITUACAO")->SetAsString("C");
    MainTable->Post();
    // Written whole or not at all.
    db::TTransactionGuard gravacao(*db::DefaultSession().OpenDatabase("Data_Base"));
    try {
      MainTable->ApplyUpdates();
      gravacao.Commit();
    } catch (...) {
      MainTable->CancelUpdates();
      throw;
    }
    MainTable->CommitUpdates();
  } else {
    MainTable->Cancel();
  }
}

// ---- The reason ------------------------------------------------------------------------------

TF_PreCadastroEntidadeMotivoCancelamento::TF_PreCadastroEntidadeMotivoCancelamento(rtl::TComponent* AOwner)
    : TF_Single_Form5(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_PreCadastroEntidadeMotivoCancelamento"));
  SetCaption("Motivo Cancelamento Pré Cadastro de Cliente");
  SetBounds(0, 0, 520, 260);
  Label1 = ui::New<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Motivo Cancelamento");
  Label1->SetBounds(8, 44, 120, 13);
  mmMotivoCancelamento = ui::New<ui::TMemo>(this, "mmMotivoCancelamento", this);
  mmMotivoCancelamento->SetBounds(8, 60, 500, 160);
  ToolButton1 = framework::Separador(this, ToolBar1, "ToolButton1");
  B_Confirmar = framework::BotaoBarra(this, ToolBar1, "B_Confirmar", "&Confirmar", "Confirma Motivo Cancelamento");
  B_Confirmar->SetWidth(70);
  Confirmar1 = ui::New<ui::TMenuItem>(this, "Confirmar1");
  Confirmar1->SetCaption("&Confirmar");
  PopupMenu3->Items()->Add(Confirmar1);
  B_Confirmar->OnClick = ui::Bind(this, &TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick);
  Confirmar1->OnClick = ui::Bind(this, &TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick);
  mmMotivoCancelamento->OnKeyPress =
      ui::Bind(this, &TF_PreCadastroEntidadeMotivoCancelamento::mmMotivoCancelamentoKeyPress);
}

void TF_PreCadastroEntidadeMotivoCancelamento::FormShow(rtl::TObject* Sender) {
  TF_Single_Form5::FormShow(Sender);
  mmMotivoCancelamento->Clear();
  Ordena({ToolButton1, B_Confirmar, B_Sair});
}

void TF_PreCadastroEntidadeMotivoCancelamento::mmMotivoCancelamentoKeyPress(rtl::TObject*, rtl::Char& Key) {
  if (Key >= U'a' && Key <= U'z') Key = Key - U'a' + U'A';
}

void TF_PreCadastroEntidadeMotivoCancelamento::B_ConfirmarClick(rtl::TObject*) { ConfirmaMotivo(); }

void TF_PreCadastroEntidadeMotivoCancelamento::ConfirmaMotivo() {
  const std::string motivo = rtl::Trim(mmMotivoCancelamento->Text());
  if (motivo.empty()) {
    SetModalResult(ui::mrNone);
    Erro("ATENÇÃO! O Motivo de Cancelamento deve ser preenchido. Por favor verifique.");
    rtl::Abort();
  }
  if (rtl::Length(motivo) < 10) {
    SetModalResult(ui::mrNone);
    Erro("ATENÇÃO! O Motivo de Cancelamento deve conter no mínimo 10 (dez) caracteres. Por favor verifique.");
    rtl::Abort();
  }
  if (ui::Application->MessageBox("Deseja Confirmar o cancelamento do Pré Cadastro de Cliente?", "Mensagem",
                                  ui::MB_OKCANCEL | ui::MB_ICONQUESTION) == ui::IDOK) {
    SetModalResult(ui::mrOk);
  } else {
    SetModalResult(ui::mrCancel);
    mmMotivoCancelamento->Clear();
    Close();
  }
}
