#include "registry/client/U_Entidade2_Cliente.h"

#include <algorithm>

#include "framework/C_Bases.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/U_Entidade2_Detalhe.h"

TF_Entidade2_Cliente* F_Entidade2_Cliente = nullptr;
std::function<void(TF_Entidade2_Cliente&)> TF_Entidade2_Cliente::AbreAnexos;

namespace {

// Registered at start-up, not made yet.
std::vector<TFabricaModulo>& Fabricas() {
  static std::vector<TFabricaModulo> fabricas;
  return fabricas;
}

void Insere(std::vector<TModuloPagina>& m, TModuloPagina modulo) {
  auto it = std::find_if(m.begin(), m.end(), [&](const TModuloPagina& x) { return x.nome == modulo.nome; });
  if (it != m.end())
    *it = std::move(modulo);
  else
    m.push_back(std::move(modulo));
}

std::vector<TModuloPagina>& Modulos() {
  static std::vector<TModuloPagina> modulos;
  std::vector<TFabricaModulo> fabricas;
  fabricas.swap(Fabricas());
  for (TFabricaModulo fabrica : fabricas) Insere(modulos, fabrica());
  return modulos;
}

// Opens the client role of the entity in the detail form.
const TRegistraFormularioPapel registro(ctCliente, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Cliente> f(ui::Create<TF_Entidade2_Cliente>(ui::Application));
  f->ShowModal();
});

struct TDefinicaoPagina {
  TPaginaCliente pagina;
  const char* nome;
  const char* caption;
};
const TDefinicaoPagina kPaginas[] = {
    {TPaginaCliente::DadosPessoais, "tsDadosPessoais", "Dados pessoais"},
    {TPaginaCliente::Enderecos, "tsEnderecoCobranca", "Endereços"},
    {TPaginaCliente::Credito, "TbSCredito", "Crédito"},
    {TPaginaCliente::Preferencias, "tsPreferencias", "Preferências"},
    {TPaginaCliente::CND, "tabCND", "CND"},
    {TPaginaCliente::Suframa, "tabSuframa", "Suframa"},
    {TPaginaCliente::InfoComerciais, "TabInfoComerciais", "Informações Comerciais"},
    {TPaginaCliente::Contabilidade, "TbsContabilidade", "Contabilidade"},
    {TPaginaCliente::Rede, "tsRede", "Rede"},
    {TPaginaCliente::FamiliaGrupo, "tsFamiliaGrupo", "Família/Grupo"},
    {TPaginaCliente::AgentesVendas, "TbsCliente_Repres", "Agentes de Vendas"},
    {TPaginaCliente::Bloqueios, "TsHitorico_Bloqueio", "Bloqueios"},
    {TPaginaCliente::Ocorrencias, "TabSheet1", "Ocorrências"},
    {TPaginaCliente::Dependentes, "TsDependentes", "Dependentes"},
    {TPaginaCliente::Informacoes, "TsInformacoes", "Informações"},
    {TPaginaCliente::Propriedades, "TabPropriedade", "Propriedades Rurais"},
    {TPaginaCliente::Contatos, "TabContatoCliente", "Contatos"},
    {TPaginaCliente::Secoes, "TabSecoes", "Seções"},
    {TPaginaCliente::ECF, "tabECF", "ECF"},
    {TPaginaCliente::Observacoes, "tabObservacoes", "Observações"},
};

rtl::TStringList Linhas(const std::vector<std::string>& sql) {
  rtl::TStringList l;
  for (const std::string& s : sql) l.Add(s);
  return l;
}

}  // namespace

void RegistraPaginaCliente(TModuloPagina modulo) { Insere(Modulos(), std::move(modulo)); }

TRegistraPaginaCliente::TRegistraPaginaCliente(TFabricaModulo fabrica) { Fabricas().push_back(fabrica); }

void RemovePaginaCliente(const std::string& nome) {
  auto& m = Modulos();
  m.erase(std::remove_if(m.begin(), m.end(), [&](const TModuloPagina& x) { return x.nome == nome; }), m.end());
}

namespace registry::cliente {

TF_Entidade2_Detalhe& Detalhe() {
  if (F_Entidade2_Detalhe == nullptr) throw rtl::Exception("O cadastro de entidades não está aberto.");
  return *F_Entidade2_Detalhe;
}
rtl::Variant CampoEntidade(const char* coluna) { return Detalhe().qryEntidade->FieldByName(coluna)->Value(); }
rtl::Variant ConfigDetalhe(const char* coluna) {
  db::TQuery* c = Detalhe().Q_ConfigQuelm;
  if (!c->Active() || c->IsEmpty()) return rtl::Null;
  db::TField* f = c->FindField(coluna);
  return f == nullptr ? rtl::Null : f->Value();
}
double Numero(const rtl::Variant& v) {
  if (v.IsNull() || v.IsEmpty()) return 0;
  try {
    return v.AsFloat();
  } catch (const rtl::Exception&) {
    return 0;
  }
}
std::string Texto(const rtl::Variant& v) { return v.IsNull() || v.IsEmpty() ? std::string() : rtl::VarToStr(v); }
bool EmEdicao(const db::TDataSet* ds) {
  return ds != nullptr && ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}
void Erro(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtError, ui::mbOK); }
void Aviso(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtWarning, ui::mbOK); }
void Informa(const std::string& texto) { ui::MessageDlg(texto, ui::TMsgDlgType::mtInformation, ui::mbOK); }
void Mensagem(const std::string& texto) {
  ui::Application->MessageBox(texto, "Mensagem", ui::MB_OK | ui::MB_ICONWARNING);
}
void Foca(ui::TWinControl* c) {
  if (c == nullptr || !c->CanFocus()) return;
  try {
    c->SetFocus();
  } catch (const ui::EInvalidOperation&) {
  }
}

}  // namespace registry::cliente

using namespace registry::cliente;

TF_Entidade2_Cliente::TF_Entidade2_Cliente(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cliente");
  SetCaption("Entidade Cliente");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetClientWidth(886);
  SetClientHeight(649);
  F_Entidade2_Cliente = this;

  CriaConsultas();
  OnCreate = ui::Bind(this, &TF_Entidade2_Cliente::FormCreate);
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente::FormShow);
  OnCloseQuery = ui::Bind(this, &TF_Entidade2_Cliente::FormCloseQuery);
  OnClose = ui::Bind(this, &TF_Entidade2_Cliente::FormClose);
  OnDestroy = ui::Bind(this, &TF_Entidade2_Cliente::FormDestroy);
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::B_GravaClick);
  B_Sair->OnClick = ui::Bind(this, &TF_Entidade2_Cliente::B_SairClick);

  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 30, 886, 619);
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Cliente::PageControl1Change);
  ui::TTabSheet** campos[] = {
      &tsDadosPessoais,   &tsEnderecoCobranca,  &TbSCredito,       &tsPreferencias, &tabCND,
      &tabSuframa,        &TabInfoComerciais,   &TbsContabilidade, &tsRede,         &tsFamiliaGrupo,
      &TbsCliente_Repres, &TsHitorico_Bloqueio, &TabSheet1,        &TsDependentes,  &TsInformacoes,
      &TabPropriedade,    &TabContatoCliente,   &TabSecoes,        &tabECF,         &tabObservacoes};
  for (const TDefinicaoPagina& d : kPaginas) {
    auto* p = ui::New<ui::TTabSheet>(this, d.nome);
    p->SetPageControl(PageControl1);
    p->SetCaption(d.caption);
    paginas_[static_cast<int>(d.pagina)] = p;
    *campos[static_cast<int>(d.pagina)] = p;
  }
  tsFamiliaGrupo->SetTabVisible(false);

  CriaIdentificacao();
  CriaEnderecoCobranca();
  dbmObservacao = ui::New<ui::TDBMemo>(this, "dbmObservacao", tabObservacoes);
  dbmObservacao->SetDataSource(dsCliente);
  dbmObservacao->SetDataField("OBSERVACAO");
  dbmObservacao->SetBounds(8, 8, 860, 560);

  // The pages' modules: their datasets first, then their controls (which
  // bind to them), then the grid shortcuts (which find the controls).
  modulos_ = Modulos();
  for (const TModuloPagina& m : modulos_)
    for (const TConjuntoPagina& c : m.Conjuntos) {
      db::TQuery* q = framework::Consulta(this, c.nome, Linhas(c.sql));
      auto* ds = ui::New<db::TDataSource>(this, "ds" + c.nome);
      ds->SetDataSet(q);
      conjuntos_.emplace_back(&c, q);
      if (c.prepara) c.prepara(*this, *q);
    }
  for (const TModuloPagina& m : modulos_)
    if (m.Controles) m.Controles(*this, *Pagina(m.pagina));
  for (const TModuloPagina& m : modulos_)
    for (const TAtalhoGrade& a : m.Atalhos) CriaAtalhos(a);
  SpeedButton20->SetVisible(static_cast<bool>(AbreAnexos));
}

TF_Entidade2_Cliente::~TF_Entidade2_Cliente() {
  if (F_Entidade2_Cliente == this) F_Entidade2_Cliente = nullptr;
}

void TF_Entidade2_Cliente::CriaConsultas() {
  qryCliente = framework::Consulta(this, "qryCliente", Linhas(SqlCliente()));
  qryCliente->SetCachedUpdates(true);
  upd_Cliente = ui::New<db::TUpdateSQL>(this, "upd_Cliente");
  PreparaAtualizacaoCliente(*upd_Cliente);
  qryCliente->SetUpdateObject(upd_Cliente);
  dsCliente = ui::New<db::TDataSource>(this, "dsCliente");
  dsCliente->SetDataSet(qryCliente);
  dsCliente->OnDataChange = ui::Bind(this, &TF_Entidade2_Cliente::dsClienteDataChange);
  qryCliente->AfterOpen = ui::Bind(this, &TF_Entidade2_Cliente::qryClienteAfterOpen);
  qryCliente->AfterInsert = ui::Bind(this, &TF_Entidade2_Cliente::qryClienteAfterInsert);
  qryCliente->BeforePost = ui::Bind(this, &TF_Entidade2_Cliente::qryClienteBeforePost);
  qryCliente->OnUpdateError = ui::Bind(this, &TF_Entidade2_Cliente::qryClienteUpdateError);

  // The head office: the client whose own document is the head-office CNPJ.
  qryMatriz = framework::Consulta(
      this, "qryMatriz",
      {"SELECT /*PRG#4358*/ M.CGC_MATRIZ, E.NOME", "  FROM QUELM_FIN.CLIENTE M, QUELM_VEN.ENTIDADE E",
       " WHERE E.ID_ENTIDADE = M.ID_ENTIDADE", "   AND M.CGC_MATRIZ = :matriz", "   AND M.CGC = M.CGC_MATRIZ"});
  qryMatriz->AfterOpen = ui::Bind(this, &TF_Entidade2_Cliente::qryMatrizAfterOpen);
  dsMatriz = ui::New<db::TDataSource>(this, "dsMatriz");
  dsMatriz->SetDataSet(qryMatriz);
  // Its branches: the other clients naming it, never the head office itself.
  qryFilial = framework::Consulta(
      this, "qryFilial",
      {"SELECT /*PRG#4358*/ E.CPF_CNPJ, E.NOME, E.FANTASIA", "  FROM QUELM_VEN.ENTIDADE E, QUELM_FIN.CLIENTE F",
       " WHERE E.ID_ENTIDADE = F.ID_ENTIDADE", "   AND E.CPF_CNPJ <> F.CGC_MATRIZ", "   AND F.CGC_MATRIZ = :CGC_MATRIZ",
       " ORDER BY E.NOME"});
  qryFilial->SetDataSource(dsMatriz);
  qryCEP = framework::Consulta(this, "qryCEP", {"SELECT /*PRG#4358*/ CEP FROM QUELM_FIN.CEP WHERE CEP = :CEP"});
  qryCidade = framework::Consulta(
      this, "qryCidade",
      {"SELECT /*PRG#4358*/ C.ID_CIDADE, C.DESCRICAO, C.UF", "  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP P",
       " WHERE P.CODIGO_CIDADE = C.ID_CIDADE AND P.CEP = :CEP"});
  qryRelacEntidade =
      framework::Consulta(this, "qryRelacEntidade",
                          {"SELECT /*PRG#4358*/ ID_RELACIONAMENTO_ENTIDADE FROM QUELM_VEN.RELACIONAMENTO_ENTIDADE",
                           " WHERE ID_ENTIDADE = :ID_ENTIDADE AND ID_TIPO_ENTIDADE = :ID_TIPO_ENTIDADE"});
  qryProxIdRelacEntidade =
      framework::Consulta(this, "qryProxIdRelacEntidade",
                          {"SELECT /*PRG#4358*/ QUELM_VEN.SQ_RELACIONAMENTO_ENTIDADE.NEXTVAL RESULT FROM DUAL"});
  qryInsRelacEntidade = framework::Consulta(
      this, "qryInsRelacEntidade",
      {"INSERT /*PRG#4358*/ INTO QUELM_VEN.RELACIONAMENTO_ENTIDADE (ID_RELACIONAMENTO_ENTIDADE, ID_ENTIDADE,",
       "       ID_TIPO_ENTIDADE)", "VALUES (:ID_RELACIONAMENTO_ENTIDADE, :ID_ENTIDADE, :ID_TIPO_ENTIDADE)"});
  Q_ParametrosVenda =
      framework::Consulta(this, "Q_ParametrosVenda",
                          {"SELECT /*PRG#4358*/ * FROM QUELM_VEN.PARAMETROS WHERE CODIGO_EMPRESA = :CODIGO_EMPRESA"});
}

db::TQuery* TF_Entidade2_Cliente::Conjunto(const std::string& nome) const {
  for (const auto& [c, q] : conjuntos_)
    if (rtl::SameText(c->nome, nome)) return q;
  return nullptr;
}

template <class T>
T* TF_Entidade2_Cliente::Controle(const char* nome) const {
  return dynamic_cast<T*>(FindComponent(nome));
}

std::string TF_Entidade2_Cliente::Campo(const char* nome) const {
  return Texto(qryCliente->FieldByName(nome)->Value());
}

double TF_Entidade2_Cliente::CodigoCliente() const {
  if (!qryCliente->Active() || qryCliente->IsEmpty()) return 0;
  return Numero(qryCliente->FieldByName("CODIGO_CLIENTE")->Value());
}

bool TF_Entidade2_Cliente::Editando() const { return EmEdicao(qryCliente); }

void TF_Entidade2_Cliente::AbreConjuntos(TAberturaConjunto abertura, int passo) {
  for (const auto& [c, q] : conjuntos_) {
    if (c->abertura != abertura || (abertura == TAberturaConjunto::Exibicao && c->passo != passo)) continue;
    if (c->quando && !c->quando(*this)) continue;
    q->Close();
    if (!c->parametro.empty()) {
      db::TParam* p = q->ParamByName(c->parametro);
      switch (c->chave) {
        case TChaveConjunto::CodigoCliente:
          p->SetAsFloat(CodigoCliente());
          break;
        case TChaveConjunto::IdEntidade:
          p->SetAsFloat(Numero(CampoEntidade("ID_ENTIDADE")));
          break;
        case TChaveConjunto::Empresa:
          p->SetAsFloat(Numero(EmpresaAtual()));
          break;
        case TChaveConjunto::Nenhuma:
          break;
      }
    }
    q->Open();
  }
}

void TF_Entidade2_Cliente::ExecutaPasso(TPassoExibicao passo) {
  for (const TModuloPagina& m : modulos_)
    if (auto it = m.Exibicao.find(passo); it != m.Exibicao.end() && it->second) it->second(*this);
}

bool TF_Entidade2_Cliente::Verifica(TVerificacaoCliente verificacao) {
  for (const TModuloPagina& m : modulos_)
    if (auto it = m.Verificacoes.find(verificacao); it != m.Verificacoes.end() && it->second && !it->second(*this))
      return false;
  return true;
}

void TF_Entidade2_Cliente::CriaAtalhos(const TAtalhoGrade& atalho) {
  auto* grade = Controle<ui::TControl>(atalho.grade);
  if (grade == nullptr) return;
  const bool testa = atalho.testaHabilitado;
  auto clica = [this, testa](const char* nome) -> rtl::TNotifyEvent {
    return [this, testa, nome = std::string(nome)](rtl::TObject*) {
      auto* botao = Controle<ui::TControl>(nome.c_str());
      if (botao == nullptr) return;
      if (testa)
        ClicaBotao(botao);
      else
        botao->Click();
    };
  };
  if (atalho.duploClique != nullptr) grade->OnDblClick = clica(atalho.duploClique);
  if (atalho.itens.empty()) return;
  auto* menu = ui::New<ui::TPopupMenu>(this, std::string("pm") + atalho.grade);
  for (const TItemAtalho& i : atalho.itens) framework::Item(this, menu, i.nome, i.caption, i.atalho, clica(i.botao));
  grade->SetPopupMenu(menu);
}

// ---- Create, show and destroy ------------------------------------------------------------------------

void TF_Entidade2_Cliente::FormCreate(rtl::TObject*) {
  for (const TModuloPagina& m : modulos_)
    if (m.CriaSubformularios) m.CriaSubformularios(*this);
  B_Novo->SetVisible(false);
  B_Novo->SetWidth(0);
  PageControl1->SetActivePage(tsDadosPessoais);
  MASK_CNPJ = Texto(PegaConfig("mascara_cnpj"));
  MASK_CPF = Texto(PegaConfig("mascara_cpf"));
  qryCliente->Close();
  qryCliente->ParamByName("ID_ENTIDADE")->SetAsFloat(Numero(CampoEntidade("ID_ENTIDADE")));
  qryCliente->Open();
  AbreConjuntos(TAberturaConjunto::Criacao, 0);
  SetSolicitouAlteracaoCredito(false);
}

void TF_Entidade2_Cliente::AplicaRotuloDocumento() {
  const int forma = Detalhe().dbrgFormaJuridica->ItemIndex();
  std::string rotulo = forma == 0 ? "CNPJ" : forma == 1 ? "CPF" : "NºDocumento";
  if (forma != 2 && Numero(ConfigDetalhe("CODIGO_PAIS_EMPRESA")) != 55) {
    const std::string exterior =
        Texto(ConfigDetalhe(forma == 0 ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA"));
    if (!exterior.empty()) rotulo = exterior;
  }
  Label5->SetCaption(rotulo);
  if (auto* rede = Controle<ui::TDBGrid>("dbgRede"); rede != nullptr && rede->Columns().Count() > 0)
    rede->Columns()[0]->Title().SetCaption(rotulo);
}

void TF_Entidade2_Cliente::FormShow(rtl::TObject*) {
  TF_Entidade2_Detalhe& detalhe = Detalhe();
  // 1-4: the pages' lists.
  AplicaRotuloDocumento();
  TsDependentes->SetTabVisible(Texto(PegaConfig("CONTROLA_DEPENDENTE")) == "1");
  TsInformacoes->SetTabVisible(Texto(PegaConfig("CLIENTE_FORNECEDOR")) == "1");
  AbreConjuntos(TAberturaConjunto::Exibicao, 3);
  AbreConjuntos(TAberturaConjunto::Exibicao, 4);
  // 5-6.
  dbeSuframa->SetReadOnly(false);
  dbeSuframa->SetEnabled(true);
  if (Numero(qryCliente->FieldByName("CODIGO_SITUACAO")->Value()) != 0) DBESITUACAOExit(DBESITUACAO);
  if (VerificaPermissaoRegiaoVenda() && dbeRegiaoVenda->Enabled() && dbeRegiaoVenda->Visible() && Showing())
    Foca(dbeRegiaoVenda);
  PageControl1->SetActivePage(tsDadosPessoais);
  // 7: a client row to edit (a new one with its defaults).
  if (Campo("ORIGEM").empty() && !Editando()) {
    if (qryCliente->IsEmpty())
      qryCliente->Append();
    else
      qryCliente->Edit();
    qryCliente->FieldByName("ORIGEM")->SetAsString("C");
  }
  auto* taxa = Controle<ui::TControl>("DBCheckBox4");
  // 8: another origin shows the row read-only.
  if (Campo("ORIGEM") != "C") {
    HabilitaComponentes(this, false);
    if (taxa != nullptr) taxa->SetEnabled(false);
    B_Sair->SetEnabled(true);
  } else {
    HabilitaComponentes(this, true);
    if (!VerificaPermissaoRegiaoVenda()) sbPesquisaRegiao->SetEnabled(false);
    if (taxa != nullptr) taxa->SetEnabled(true);
  }
  // 9: the situation.
  if (qryCliente->State() == db::dsInsert) {
    for (ui::TControl* c :
         std::initializer_list<ui::TControl*>{Label13, DBESITUACAO, sbPesquisaSituacao, SpeedButton18})
      c->SetEnabled(true);
    DBESITUACAO->SetColor(ui::clWindow);
  } else {
    HabilitaSituacaoCliente(Numero(qryCliente->FieldByName("ID_ENTIDADE")->Value()));
  }
  // 10-11: credit and rural properties.
  if (Numero(ConfigDetalhe("APROVACAO_LIMITE_CREDITO")) != 1) {
    TbSCredito->SetTabVisible(false);
  } else {
    ExecutaPasso(TPassoExibicao::Credito);
    TbSCredito->SetTabVisible(true);
  }
  if (RamoAtividadeEmpresa(Numero(EmpresaAtual())) == "AGRI") {
    AbreConjuntos(TAberturaConjunto::Exibicao, 11);
    TabPropriedade->SetTabVisible(true);
  } else {
    TabPropriedade->SetTabVisible(false);
  }
  // 12-13.
  if (auto* telemarketing = Controle<ui::TDBCheckBox>("DBCheckBox3"))
    telemarketing->SetEnabled(!telemarketing->Checked());
  const bool juridica = detalhe.dbrgFormaJuridica->ItemIndex() == 0;
  Label40->SetVisible(juridica);
  DBEdit21->SetVisible(juridica);
  // 14: the billing street and district.
  HabilitaEnderecoCobranca(Campo("TIPO_PESSOA") == "E" || Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) == 0);
  // 15: the head-office right.
  {
    auto q = framework::ConsultaCurta(
        {"SELECT /*PRG#4358*/ I.ALTERA_CNPJ_MATRIZ",
         "  FROM QUELM_VEN.SETUP_ENTIDADE S, QUELM_VEN.ITEM_SETUP_ENTIDADE I,", "       QUELM_VEN.TIPO_ENTIDADE T",
         " WHERE I.ID_SETUP_ENTIDADE = S.ID_SETUP_ENTIDADE", "   AND T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE",
         "   AND T.CODIGO_TIPO_ENTIDADE = 1", "   AND UPPER(S.USERNAME) = UPPER(:USERNAME)"});
    q->ParamByName("USERNAME")->SetAsString(UsuarioAtual());
    q->Open();
    const bool altera = !q->IsEmpty() && Numero(q->Fields(0)->Value()) == 1;
    dbeCNPJMatriz->SetReadOnly(!altera);
    dbeCNPJMatriz->SetColor(altera ? ui::clWindow : ui::clBtnFace);
  }
  // 16: the point-of-sale page.
  {
    auto q = framework::ConsultaCurta({"SELECT /*PRG#4358*/ 1 FROM QUELM_PDV.PARAMETRO_EMPRESA"});
    q->Open();
    tabECF->SetTabVisible(!q->IsEmpty());
  }
  // 17.
  edtRotaExit(edtRota);
  ExecutaPasso(TPassoExibicao::Rota);
  vIdTipoAtendimentoOld = Numero(qryCliente->FieldByName("ID_TIPO_ATENDIMENTO")->Value());
  vCodigoTipoClienteOld = Numero(qryCliente->FieldByName("CODIGO_TIPO_CLIENTE")->Value());
  Q_ParametrosVenda->Close();
  Q_ParametrosVenda->ParamByName("CODIGO_EMPRESA")->SetAsFloat(Numero(EmpresaAtual()));
  Q_ParametrosVenda->Open();
  // 18: an inactive entity's client is read-only.
  auto* pdv = Controle<ui::TControl>("cbExportarParaModuloPDV");
  if (Numero(CampoEntidade("ATIVA")) != 0) {
    HabilitaComponentes(this, true);
    if (pdv != nullptr) pdv->SetEnabled(true);
    B_Grava->SetEnabled(false);
  } else {
    HabilitaComponentes(this, false);
    if (pdv != nullptr) pdv->SetEnabled(false);
    B_Sair->SetEnabled(true);
  }
  // 19.
  AbreConjuntos(TAberturaConjunto::Exibicao, 19);
  // 20: an existing row is edited from here on.
  if (qryCliente->State() == db::dsBrowse && !qryCliente->IsEmpty()) {
    qryCliente->Edit();
    const rtl::Variant limite = qryCliente->FieldByName("LIMITE_CREDITO")->Value();
    const double valor = Numero(limite);
    auto* limiteCliente = Controle<ui::TControl>("DBE_LimiteCliente");
    if (valor > 0 || valor == 0) {
      qryCliente->FieldByName("INFO_SITUACAO")->SetAsString(valor > 0 ? "Aprovado" : "Pendente");
      if (limiteCliente != nullptr) limiteCliente->SetEnabled(false);
    }
  }
  // 21-24.
  ExecutaPasso(TPassoExibicao::PainelCredito);
  if (auto* limite = Controle<ui::TDBEdit>("DBE_LimiteCliente")) SetGuardaValorCredito(limite->Text());
  const bool terceiros = Numero(ConfigDetalhe("ANALISE_CREDITO_TERCEIROS")) != 0;
  for (const char* nome : {"DBEditFormaAnaliseCredito", "b_formaAnaliseCredito"})
    if (auto* c = Controle<ui::TControl>(nome)) c->SetEnabled(terceiros);
  if (auto* consumidor = Controle<ui::TControl>("DBCheckBox10"))
    consumidor->SetEnabled(Numero(PegaConfig("ATUALIZA_CONSUMIDOR_FINAL")) == 0);
  AbreConjuntos(TAberturaConjunto::Exibicao, 24);
  ExecutaPasso(TPassoExibicao::Preferencias);
}

void TF_Entidade2_Cliente::dsClienteDataChange(rtl::TObject*, db::TField*) {
  // The read-only view of an inactive entity stays without a save.
  const bool inativa =
      F_Entidade2_Detalhe != nullptr && Detalhe().qryEntidade->Active() && Numero(CampoEntidade("ATIVA")) == 0;
  B_Grava->SetEnabled(Editando() && !inativa);
  const ui::TCursor cursor = ui::Screen->Cursor();
  ui::Screen->SetCursor(ui::crHourGlass);
  try {
    AbreMatriz();
  } catch (...) {
    ui::Screen->SetCursor(cursor);
    throw;
  }
  ui::Screen->SetCursor(cursor);
}

void TF_Entidade2_Cliente::AbreMatriz() {
  if (!qryCliente->Active()) return;
  if (qryMatriz->Active()) qryMatriz->Close();
  qryMatriz->Prepare();
  qryMatriz->ParamByName("matriz")->SetAsString(Campo("CGC_MATRIZ"));
  qryMatriz->Open();
  qryFilial->Prepare();
  if (!qryFilial->Active()) qryFilial->Open();
}

void TF_Entidade2_Cliente::PageControl1Change(rtl::TObject*) {
  for (const TModuloPagina& m : modulos_)
    if (m.AoEntrar && Pagina(m.pagina) == PageControl1->ActivePage()) m.AoEntrar(*this);
}

void TF_Entidade2_Cliente::qryClienteAfterOpen(db::TDataSet*) {
  const int forma = Detalhe().dbrgFormaJuridica->ItemIndex();
  db::TField* cgc = qryCliente->FieldByName("CGC");
  if (forma == 2) {
    cgc->SetDisplayLabel("CNPJ/CPF");
    cgc->EditMask.clear();
  } else {
    std::string rotulo = forma == 0 ? "CNPJ" : "CPF";
    std::string mascara = forma == 0 ? MASK_CNPJ : MASK_CPF;
    bool aplicaMascara = true;
    if (Numero(ConfigDetalhe("CODIGO_PAIS_EMPRESA")) != 55) {
      const std::string exterior =
          Texto(ConfigDetalhe(forma == 0 ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA"));
      aplicaMascara = !exterior.empty();
      if (aplicaMascara) {
        rotulo = exterior;
        mascara = Texto(ConfigDetalhe(forma == 0 ? "EXTERIOR_MASCARA_PESSOA_JURID" : "EXTERIOR_MASCARA_PESSOA_FISICA"));
      }
    }
    cgc->SetDisplayLabel(rotulo);
    if (aplicaMascara) cgc->EditMask = mascara;
  }
  Label5->SetCaption(cgc->DisplayLabel());
  qryCliente->FieldByName("CGC_MATRIZ")->EditMask = MASK_CNPJ;
  qryCliente->FieldByName("UF_COBRANCA")->EditMask = ">ll";
  for (const char* c : {"LIMITE_CREDITO", "LIMITE_CREDITO_AJUSTADO"})
    if (auto* f = dynamic_cast<db::TNumericField*>(qryCliente->FieldByName(c))) f->DisplayFormat = "###,###,##0.00";
  if (auto* f = dynamic_cast<db::TNumericField*>(qryCliente->FieldByName("DESCONTO_VENDA_ECF")))
    f->DisplayFormat = "##0.00";
}

void TF_Entidade2_Cliente::qryMatrizAfterOpen(db::TDataSet*) {
  qryMatriz->FieldByName("CGC_MATRIZ")->EditMask = MASK_CNPJ;
}

void TF_Entidade2_Cliente::AtualizaGridFamiliaGrupo() {
  if (db::TQuery* q = Conjunto("qryGrupoCliente")) {
    q->Close();
    q->Open();
  }
}

void TF_Entidade2_Cliente::AtualizaGridLocalEntrega() {
  if (db::TQuery* q = Conjunto("qryLocalEntrega")) {
    q->Close();
    q->Open();
  }
}

void TF_Entidade2_Cliente::FormDestroy(rtl::TObject*) {
  for (const TModuloPagina& m : modulos_)
    if (m.LiberaSubformularios) m.LiberaSubformularios(*this);
  if (F_Entidade2_Cliente == this) F_Entidade2_Cliente = nullptr;
}
