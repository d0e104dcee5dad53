// The postal-code lookup: a client of the postal-code SOAP service (IKVRCep)
// and the lookup form TF_CEP, which looks one code up (Consulta), searches
// addresses (Pesquisa, the form shown modally), and copies what the service
// confirmed into QUELM_FIN.CIDADE and QUELM_FIN.CEP.
//
// The service's address ("https://host[:port]", the SOAP path is fixed) and
// its access token are installation settings (framework/U_Instalacao.h:
// CEP SERVICE, CEP TOKEN); nothing here holds them.
#pragma once

#include <memory>
#include <string>

#include "platform/net/kvrcep.h"
#include "platform/ui/forms.h"

namespace db {
class TQuery;
class TClientDataSet;
class TDataSource;
}  // namespace db
namespace ui {
class TcxGrid;
class TcxGridDBTableView;
class TcxCustomGridColumn;
class TcxSpinEdit;
class TEdit;
class TLabel;
class TSpeedButton;
class TToolBar;
class TPopupMenu;
class TMenuItem;
class TsiLang;
}  // namespace ui

// The name a form takes under its owner: `nome`, or, when the owner already
// holds a component of that name (a second instance), nome_1, nome_2, ...
std::string NomeFormLivre(const rtl::TComponent* owner, const std::string& nome);

// Feeds the installation's trusted roots (CA BUNDLE) to every HTTPS client
// of the process; the system's roots when the setting is empty.
void AplicaCertificadosInstalacao();

// The service interface: the two operations the registry calls.
class IKVRCep {
 public:
  virtual ~IKVRCep() = default;
  virtual net::CepStructArray ConsultaCep(const std::string& pHashAut, const std::string& cep,
                                          const std::string& pInfo) = 0;
  virtual net::CepStructArray ConsultaEndereco(const std::string& pHashAut, const std::string& endereco,
                                               const std::string& bairro, const std::string& nome_munic,
                                               const std::string& uf, int limit, const std::string& pInfo) = 0;
};

// The SOAP endpoint on the installation's service host.
inline constexpr const char* KVRCepSoapPath = "/WS/ConsultaCepWS.dll/soap/IKVRCep";
inline constexpr const char* KVRCepWsdlPath = "/WS/ConsultaCepWS.dll/wsdl/IKVRCep";

// The proxy. An empty Addr takes the installation's service host with the
// SOAP path (a host written without a scheme gets "https://"); rtl::Exception
// when the setting is empty. UseWSDL is refused: the registry talks to the
// endpoint. HTTPRIO, when given, is the SOAP transport to use (not owned);
// otherwise the proxy makes and owns its own.
std::shared_ptr<IKVRCep> GetIKVRCep(bool UseWSDL = false, const std::string& Addr = {},
                                    net::TKVRCepClient* HTTPRIO = nullptr);

// The caller identification sent as pInfo: server host, client host,
// database name, OS user and session user from USERENV; empty without a row.
std::string InformacaoSessao();

// The result of the last lookup.
struct TDadosCEP {
  double IDCidade = 0;          // ID_CIDADE of the town in QUELM_FIN.CIDADE
  std::string CodigoMunicipio;  // IBGE code as the service gave it
  std::string CEP;              // NNNNN-NNN
  std::string Endereco;
  std::string UF;
  std::string Municipio;
  std::string Bairro;
};

class TF_CEP : public ui::TForm {
 public:
  explicit TF_CEP(rtl::TComponent* AOwner);
  ~TF_CEP() override;
  RTL_CLASSNAME(TF_CEP)

  // 0 found (Dados filled and copied into the local tables), -1 not found
  // or not written NNNNN-NNN (no call then), 9 any failure of the call or
  // of the copy.
  int Consulta(const std::string& pCEP);
  // The address search shown modally: -2 when it is not closed with OK,
  // else Consulta of the chosen row's Cep.
  int Pesquisa();
  // Clears Dados.
  void Inicializa();
  // Writes Dados into QUELM_FIN.CIDADE and QUELM_FIN.CEP when they lack it
  // (an existing code is never updated); commits nothing.
  void SincronizaTabelas();

  TDadosCEP Dados;

  // Components.
  ui::TToolBar* ToolBar1;
  ui::TSpeedButton* B_OK;
  ui::TSpeedButton* B_Cancela;
  ui::TSpeedButton* B_Localiza;
  ui::TLabel* Label1;
  ui::TEdit* edtUf;
  ui::TLabel* Label2;
  ui::TEdit* edtMunic;
  ui::TLabel* Label3;
  ui::TEdit* edtEnd;
  ui::TLabel* Label4;
  ui::TEdit* edtBairro;
  ui::TLabel* Label5;
  ui::TcxSpinEdit* spnLimite;
  ui::TLabel* Label6;
  ui::TPopupMenu* PopupMenu1;
  ui::TMenuItem* Pesquisar1;
  ui::TMenuItem* OK1;
  ui::TMenuItem* Cancela1;
  db::TClientDataSet* CDS;  // the search results: Cep, Endereco, Bairro, Municipio, Uf
  db::TDataSource* DataSource1;
  ui::TcxGrid* cxGrid1;
  ui::TcxGridDBTableView* cxGrid1DBTableView1;
  ui::TcxCustomGridColumn* cxGrid1DBTableView1CEP;
  ui::TcxCustomGridColumn* cxGrid1DBTableView1Endereco;
  ui::TcxCustomGridColumn* cxGrid1DBTableView1Bairro;
  ui::TcxCustomGridColumn* cxGrid1DBTableView1Municipio;
  ui::TcxCustomGridColumn* cxGrid1DBTableView1UF;
  db::TQuery* Q_CEP;
  db::TQuery* Q_Cidade;
  ui::TsiLang* siLang1;

  // Event handlers.
  void B_LocalizaClick(rtl::TObject* Sender);
  void B_OKClick(rtl::TObject* Sender);
  void B_CancelaClick(rtl::TObject* Sender);
  void cxGrid1DBTableView1DblClick(rtl::TObject* Sender);
  void Pesquisar1Click(rtl::TObject* Sender);
  void OK1Click(rtl::TObject* Sender);
  void Cancela1Click(rtl::TObject* Sender);

 private:
  std::string Token() const;
};

extern TF_CEP* F_CEP;
