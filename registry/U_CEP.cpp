#include "registry/U_CEP.h"

#include "framework/U_Construcao.h"
#include "framework/U_Datamodule_Library.h"
#include "framework/U_Instalacao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbclient.h"
#include "platform/db/dbtables.h"
#include "platform/net/http.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/cxgrid.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/silang.h"
#include "platform/ui/stdctrls.h"

TF_CEP* F_CEP = nullptr;

namespace {

constexpr const char* kDataBase = "Data_Base";

class TKVRCepProxy : public IKVRCep {
 public:
  TKVRCepProxy(net::TKVRCepClient* client, std::unique_ptr<net::TKVRCepClient> own)
      : client_(client), own_(std::move(own)) {}

  net::CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep,
                                  const std::string& pInfo) override {
    return client_->ConsultaCep(pHashAut, cep, pInfo);
  }
  net::CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                       const std::string& bairro, const std::string& nome_munic,
                                       const std::string& uf, int limit, const std::string& pInfo) override {
    return client_->ConsultaEndereco(pHashAut, endereco, bairro, nome_munic, uf, limit, pInfo);
  }

 private:
  net::TKVRCepClient* client_;
  std::unique_ptr<net::TKVRCepClient> own_;
};

// The SOAP endpoint on the installation's service host.
std::string EnderecoServico() {
  std::string host = rtl::Trim(ConfiguracaoInstalacao().ServicoCep);
  if (host.empty()) throw rtl::Exception("Endereço do serviço de CEP não configurado na instalação");
  if (!rtl::AnsiStartsText("http://", host) && !rtl::AnsiStartsText("https://", host)) host = "https://" + host;
  while (!host.empty() && host.back() == '/') host.pop_back();
  return host + KVRCepSoapPath;
}

}  // namespace

std::string NomeFormLivre(const rtl::TComponent* owner, const std::string& nome) {
  if (owner == nullptr || owner->FindComponent(nome) == nullptr) return nome;
  for (int i = 1;; ++i) {
    const std::string outro = nome + "_" + std::to_string(i);
    if (owner->FindComponent(outro) == nullptr) return outro;
  }
}

namespace {

ui::TcxCustomGridColumn* Coluna(TF_CEP* f, const char* nome, const char* campo, const char* caption, int largura) {
  ui::TcxCustomGridColumn* c = f->cxGrid1DBTableView1->CreateColumn();
  c->SetName(nome);
  c->DataBinding().FieldName = campo;
  c->SetCaption(caption);
  c->SetWidth(largura);
  c->Options.Editing = false;
  return c;
}

}  // namespace

void AplicaCertificadosInstalacao() { net::SetDefaultCaBundle(ConfiguracaoInstalacao().CertificadosCA); }

std::shared_ptr<IKVRCep> GetIKVRCep(bool UseWSDL, const std::string& Addr, net::TKVRCepClient* HTTPRIO) {
  if (UseWSDL) throw rtl::Exception("O serviço de CEP é acessado pelo endereço SOAP, não pelo WSDL");
  const std::string endereco = Addr.empty() ? EnderecoServico() : Addr;
  std::unique_ptr<net::TKVRCepClient> own;
  if (HTTPRIO == nullptr) {
    own = std::make_unique<net::TKVRCepClient>();
    HTTPRIO = own.get();
  }
  HTTPRIO->Soap.URL = endereco;
  return std::make_shared<TKVRCepProxy>(HTTPRIO, std::move(own));
}

std::string InformacaoSessao() {
  db::TQuery q;
  q.SetDatabaseName(kDataBase);
  q.SetSQL({"SELECT 'SR:'||SYS_CONTEXT('USERENV', 'SERVER_HOST')||' CL:'||SYS_CONTEXT('USERENV', 'HOST')||' DB:'||"
            "SYS_CONTEXT('USERENV', 'DB_NAME')||' U:'||SYS_CONTEXT('USERENV', 'OS_USER')||' UC:'||"
            "SYS_CONTEXT('USERENV', 'SESSION_USER') INFO FROM DUAL"});
  q.Open();
  return q.IsEmpty() ? std::string() : q.FieldByName("INFO")->AsString();
}

// ---- TF_CEP ----------------------------------------------------------------------

TF_CEP::TF_CEP(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_CEP"));
  SetCaption("Pesquisa CEP");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 640, 420);

  ToolBar1 = ui::New<ui::TToolBar>(this, "ToolBar1", this);
  ToolBar1->SetBounds(0, 0, 640, 26);
  {
    ui::TSpeedButton** botoes[] = {&B_OK, &B_Cancela, &B_Localiza};
    const char* nomes[][2] = {{"B_OK", "&OK"}, {"B_Cancela", "&Cancela"}, {"B_Localiza", "&Localizar"}};
    for (int i = 0; i < 3; ++i) {
      *botoes[i] = framework::Botao(this, ToolBar1, nomes[i][0], nomes[i][1]);
      (*botoes[i])->SetBounds(75 * i, 2, 75, 22);
    }
  }

  // The search fields: a label above each edit.
  struct TCampoPesquisa {
    ui::TLabel** rotulo;
    const char* nomeRotulo;
    const char* caption;
    ui::TEdit** edit;
    const char* nomeEdit;
    int left;
    int width;
  };
  const TCampoPesquisa campos[] = {{&Label1, "Label1", "UF", &edtUf, "edtUf", 8, 40},
                                   {&Label2, "Label2", "Município", &edtMunic, "edtMunic", 56, 200},
                                   {&Label3, "Label3", "Endereço", &edtEnd, "edtEnd", 264, 220},
                                   {&Label4, "Label4", "Bairro", &edtBairro, "edtBairro", 492, 140}};
  for (const TCampoPesquisa& c : campos) {
    *c.rotulo = framework::Rotulo(this, this, c.nomeRotulo, c.caption);
    (*c.rotulo)->SetBounds(c.left, 34, 80, 13);
    *c.edit = framework::Edit(this, this, c.nomeEdit);
    (*c.edit)->SetCharCase(ui::TEditCharCase::ecUpperCase);
    (*c.edit)->SetBounds(c.left, 50, c.width, 21);
  }
  Label5 = framework::Rotulo(this, this, "Label5", "Limitar ao máximo");
  Label5->SetBounds(8, 80, 80, 13);
  spnLimite = ui::New<ui::TcxSpinEdit>(this, "spnLimite", this);
  spnLimite->SetBounds(104, 76, 60, 21);
  spnLimite->SetValue(30);
  Label6 = framework::Rotulo(this, this, "Label6", "Resultados");
  Label6->SetBounds(170, 80, 80, 13);

  PopupMenu1 = ui::New<ui::TPopupMenu>(this, "PopupMenu1");
  Pesquisar1 = framework::Item(this, PopupMenu1, "Pesquisar1", "&Localizar", "F3");
  OK1 = framework::Item(this, PopupMenu1, "OK1", "OK", "Enter");
  Cancela1 = framework::Item(this, PopupMenu1, "Cancela1", "Cancela", "Esc");

  CDS = ui::New<db::TClientDataSet>(this, "CDS");
  CDS->AddFieldDef("Cep", db::TFieldType::ftString, 20);
  CDS->AddFieldDef("Endereco", db::TFieldType::ftString, 100);
  CDS->AddFieldDef("Bairro", db::TFieldType::ftString, 100);
  CDS->AddFieldDef("Municipio", db::TFieldType::ftString, 100);
  CDS->AddFieldDef("Uf", db::TFieldType::ftString, 20);
  CDS->CreateDataSet();
  DataSource1 = ui::New<db::TDataSource>(this, "DataSource1");
  DataSource1->SetDataSet(CDS);

  cxGrid1 = ui::New<ui::TcxGrid>(this, "cxGrid1", this);
  cxGrid1->SetBounds(8, 104, 624, 280);
  cxGrid1->SetPopupMenu(PopupMenu1);
  cxGrid1DBTableView1 = ui::New<ui::TcxGridDBTableView>(this, "cxGrid1DBTableView1");
  cxGrid1->AddView(cxGrid1DBTableView1);
  cxGrid1DBTableView1->DataController().SetDataSource(DataSource1);
  cxGrid1DBTableView1->OptionsData.Editing = false;
  cxGrid1DBTableView1->OptionsData.Inserting = false;
  cxGrid1DBTableView1->OptionsData.Deleting = false;
  cxGrid1DBTableView1->OptionsView.GroupByBox = false;
  cxGrid1DBTableView1CEP = Coluna(this, "cxGrid1DBTableView1CEP", "Cep", "CEP", 70);
  cxGrid1DBTableView1Endereco = Coluna(this, "cxGrid1DBTableView1Endereco", "Endereco", "Endereço", 220);
  cxGrid1DBTableView1Bairro = Coluna(this, "cxGrid1DBTableView1Bairro", "Bairro", "Bairro", 130);
  cxGrid1DBTableView1Municipio = Coluna(this, "cxGrid1DBTableView1Municipio", "Municipio", "Município", 150);
  cxGrid1DBTableView1UF = Coluna(this, "cxGrid1DBTableView1UF", "Uf", "UF", 30);

  Q_CEP = framework::Consulta(this, "Q_CEP", {"select cep from quelm_fin.cep", "where cep = :cep"});
  Q_Cidade = framework::Consulta(this, "Q_Cidade",
                                 {"select id_cidade from quelm_fin.cidade", "where uf = :uf", "  and descricao = :descricao"});

  siLang1 = ui::New<ui::TsiLang>(this, "siLang1");
  siLang1->AddProp(".Caption", {"Pesquisa CEP", "Búsqueda de código postal", "Postal code search"});
  siLang1->AddProp("B_OK.Caption", {"&OK", "&OK", "&OK"});
  siLang1->AddProp("B_Cancela.Caption", {"&Cancela", "&Cancela", "&Cancel"});
  siLang1->AddProp("B_Localiza.Caption", {"&Localizar", "&Buscar", "&Find"});
  siLang1->AddProp("Label1.Caption", {"UF", "Estado", "State"});
  siLang1->AddProp("Label2.Caption", {"Município", "Municipio", "Town"});
  siLang1->AddProp("Label3.Caption", {"Endereço", "Dirección", "Address"});
  siLang1->AddProp("Label4.Caption", {"Bairro", "Barrio", "District"});
  siLang1->AddProp("Label5.Caption", {"Limitar ao máximo", "Limitar al máximo", "Limit to at most"});
  siLang1->AddProp("Label6.Caption", {"Resultados", "Resultados", "Results"});
  siLang1->AddProp("cxGrid1DBTableView1Endereco.Caption", {"Endereço", "Dirección", "Address"});
  siLang1->AddProp("cxGrid1DBTableView1Municipio.Caption", {"Município", "Municipio", "Town"});
  siLang1->AddProp("cxGrid1DBTableView1UF.Caption", {"UF", "Estado", "State"});
  siLang1->AddProp("Pesquisar1.Caption", {"&Localizar", "&Buscar", "&Find"});
  siLang1->AddProp("OK1.Caption", {"OK", "OK", "OK"});
  siLang1->AddProp("Cancela1.Caption", {"Cancela", "Cancela", "Cancel"});
  if (DataModule_Library != nullptr) siLang1->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);

  B_OK->OnClick = ui::Bind(this, &TF_CEP::B_OKClick);
  B_Cancela->OnClick = ui::Bind(this, &TF_CEP::B_CancelaClick);
  B_Localiza->OnClick = ui::Bind(this, &TF_CEP::B_LocalizaClick);
  Pesquisar1->OnClick = ui::Bind(this, &TF_CEP::Pesquisar1Click);
  OK1->OnClick = ui::Bind(this, &TF_CEP::OK1Click);
  Cancela1->OnClick = ui::Bind(this, &TF_CEP::Cancela1Click);
  cxGrid1DBTableView1->OnDblClick = ui::Bind(this, &TF_CEP::cxGrid1DBTableView1DblClick);
}

TF_CEP::~TF_CEP() {
  if (F_CEP == this) F_CEP = nullptr;
  DestroyComponents();
}

std::string TF_CEP::Token() const { return ConfiguracaoInstalacao().TokenCep; }

void TF_CEP::Inicializa() { Dados = TDadosCEP{}; }

int TF_CEP::Consulta(const std::string& pCEP) {
  Inicializa();
  if (rtl::Length(pCEP) != 9 || rtl::Copy(pCEP, 6, 1) != "-") return -1;
  try {
    std::string cep = pCEP;
    rtl::Delete(cep, 6, 1);
    AplicaCertificadosInstalacao();
    std::shared_ptr<IKVRCep> servico = GetIKVRCep(false, "", nullptr);
    const net::CepStructArray retorno = servico->ConsultaCep(Token(), cep, InformacaoSessao());
    if (retorno.empty()) return -1;
    const net::CepStruct& r = retorno.front();
    Dados.CodigoMunicipio = r.cod_munic;
    Dados.CEP = r.cep;
    Dados.Endereco = r.endereco;
    Dados.UF = r.uf;
    Dados.Municipio = r.nome_munic;
    Dados.Bairro = r.bairro;
    rtl::Insert("-", Dados.CEP, 6);
    SincronizaTabelas();
    return 0;
  } catch (const std::exception&) {
    return 9;
  }
}

void TF_CEP::SincronizaTabelas() {
  Q_Cidade->Close();
  Q_Cidade->ParamByName("uf")->SetAsString(Dados.UF);
  Q_Cidade->ParamByName("descricao")->SetAsString(Dados.Municipio);
  Q_Cidade->Open();
  if (!Q_Cidade->IsEmpty()) {
    Dados.IDCidade = Q_Cidade->FieldByName("id_cidade")->AsFloat();
  } else {
    Dados.IDCidade = ProximoSequencial("QUELM_FIN.SQ_CIDADE");
    db::TQuery q;
    q.SetDatabaseName(kDataBase);
    q.SetSQL({"insert into quelm_fin.cidade (id_cidade, codigo, descricao, uf, codigo_municipio_ibge)", "values",
              "(:id_cidade, :codigo, :descricao, :uf, :codigo_municipio_ibge)"});
    q.ParamByName("id_cidade")->SetAsFloat(Dados.IDCidade);
    q.ParamByName("codigo")->SetAsFloat(Dados.IDCidade);
    q.ParamByName("descricao")->SetAsString(Dados.Municipio);
    q.ParamByName("uf")->SetAsString(Dados.UF);
    q.ParamByName("codigo_municipio_ibge")->SetAsFloat(rtl::StrToFloat(Dados.CodigoMunicipio));
    q.ExecSQL();
  }
  Q_Cidade->Close();

  Q_CEP->Close();
  Q_CEP->ParamByName("cep")->SetAsString(Dados.CEP);
  Q_CEP->Open();
  const bool existe = !Q_CEP->IsEmpty();
  Q_CEP->Close();
  if (existe) return;
  db::TQuery q;
  q.SetDatabaseName(kDataBase);
  q.SetSQL({"insert into quelm_fin.cep (cep, logradouro, codigo_cidade, bairro)", "values",
            "(:cep, :logradouro, :codigo_cidade, :bairro)"});
  q.ParamByName("cep")->SetAsString(Dados.CEP);
  q.ParamByName("logradouro")->SetAsString(Dados.Endereco);
  q.ParamByName("codigo_cidade")->SetAsFloat(Dados.IDCidade);
  q.ParamByName("bairro")->SetAsString(Dados.Bairro);
  q.ExecSQL();
}

int TF_CEP::Pesquisa() {
  if (ShowModal() != ui::mrOk) return -2;
  return Consulta(CDS->FieldByName("Cep")->AsString());
}

void TF_CEP::B_LocalizaClick(rtl::TObject* /*Sender*/) {
  AplicaCertificadosInstalacao();
  std::shared_ptr<IKVRCep> servico = GetIKVRCep(false, "", nullptr);
  const net::CepStructArray retorno =
      servico->ConsultaEndereco(Token(), edtEnd->Text(), edtBairro->Text(), edtMunic->Text(), edtUf->Text(),
                                static_cast<int>(spnLimite->Value()), InformacaoSessao());
  CDS->Close();
  CDS->CreateDataSet();
  for (const net::CepStruct& r : retorno) {
    std::string cep = r.cep;
    rtl::Insert("-", cep, 6);
    CDS->Append();
    CDS->FieldByName("Cep")->SetAsString(cep);
    CDS->FieldByName("Endereco")->SetAsString(r.endereco);
    CDS->FieldByName("Bairro")->SetAsString(r.bairro);
    CDS->FieldByName("Municipio")->SetAsString(r.nome_munic);
    CDS->FieldByName("Uf")->SetAsString(r.uf);
    CDS->Post();
  }
  CDS->First();
  if (cxGrid1->CanFocus()) cxGrid1->SetFocus();
}

void TF_CEP::B_OKClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrOk); }

void TF_CEP::B_CancelaClick(rtl::TObject* /*Sender*/) { SetModalResult(ui::mrCancel); }

void TF_CEP::cxGrid1DBTableView1DblClick(rtl::TObject* /*Sender*/) { B_OK->Click(); }

void TF_CEP::Pesquisar1Click(rtl::TObject* /*Sender*/) { B_Localiza->Click(); }

void TF_CEP::OK1Click(rtl::TObject* /*Sender*/) { B_OK->Click(); }

void TF_CEP::Cancela1Click(rtl::TObject* /*Sender*/) { B_Cancela->Click(); }
