// The taxpayer-registry lookup: one HTTP(S) GET to the installation's NF-e
// gateway (its address and credentials are the current company's row of
// QUELM_NFE.PARAMETROS), a one-day cache of the replies in
// QUELM.CACHE_CADASTRO, the plain-text reading of the reply, and the dialog
// TF_SEFAZ in which the user picks the state and the address to keep.
#pragma once

#include <string>

#include "platform/net/http.h"
#include "platform/ui/forms.h"

namespace ui {
class TButton;
class TComboBox;
class TEdit;
class TLabel;
class TPanel;
class TRadioButton;
class TsiLang;
}  // namespace ui
class TF_CEP;

// The reply as read.
struct TXMLCadastro {
  std::string XML;               // the whole reply (as received or as cached)
  std::string SituacaoRetorno;   // cStat: "111" one registration, "112" several
  std::string MotivoRetorno;     // xMotivo, the gateway's error text or a local message
  std::string SituacaoCadastro;  // cSit of the chosen infCad: "1" active
  std::string Nome;
  std::string Fantasia;
  std::string CNPJ;
  std::string IE;
  std::string Endereco;  // xLgr, and ", " xCpl when there is one
  std::string Numero;
  std::string Bairro;
  std::string Cidade;  // xMun, or the local town of cMun
  std::string CEP;
  std::string UF;
  std::string RegimeApuracao;
  std::string CNAE;
};

enum TTipoDocumentoConsulta { tdCNPJ, tdIE, tdCPF };

class TF_SEFAZ : public ui::TForm {
 public:
  explicit TF_SEFAZ(rtl::TComponent* AOwner);
  ~TF_SEFAZ() override;
  RTL_CLASSNAME(TF_SEFAZ)

  // The dialog for a CNPJ: 0 data found (postal code confirmed, or active
  // without one), 1 data found, inactive, without postal code, 3 data found
  // with a postal code the postal-code service does not know, 9 the
  // postal-code service failed, -1 no usable answer (also when the dialog is
  // closed before a query answered).
  int ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ);
  // The query without the dialog: 0 active, 1 inactive, -1 no usable answer.
  int ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF);
  // The gateway call with the cache, reading the first infCad. A failure of
  // the call or of the reading empties both situations and puts its message
  // in MotivoRetorno; a database failure reading the settings or the cache
  // raises.
  void ConsultaCadastro(const std::string& CNPJ, const std::string& UF, TXMLCadastro& Cadastro);
  // Empties XMLCadastro; the dialog's result becomes -1.
  void Inicializa(double CodigoEmpresa);
  // "CNPJ", "IE" or "CPF".
  std::string NomeDocumento() const;
  // The text between the first "<sTag>" and the first "</sTag>" of sXML
  // (plain text search, exact case, no attributes); empty when either is
  // missing or the end comes first.
  static std::string GetValueTag(const std::string& sTag, const std::string& sXML);
  // sSubString occurs in sString (exact case).
  static bool FindString(const std::string& sSubString, const std::string& sString);

  TXMLCadastro XMLCadastro;

  // Components.
  ui::TLabel* Label1;
  ui::TComboBox* cmbUF;
  ui::TLabel* LTipoDocumento;
  ui::TEdit* edDocumento;
  ui::TLabel* LProgresso;
  ui::TButton* cxButton1;
  ui::TPanel* Panel1;
  ui::TLabel* L_nome;
  ui::TRadioButton* R_endereco1;
  ui::TLabel* L_cep;
  ui::TRadioButton* R_endereco2;
  ui::TButton* b_confirmar;
  ui::TsiLang* siLang1;
  // The gateway client: Basic authentication sent with the request, read
  // time-out 12000 ms, TLS 1.2 or later with the server verified.
  net::THttpClient IdHTTP1;

  // Event handlers.
  void FormCreate(rtl::TObject* Sender);
  void FormDestroy(rtl::TObject* Sender);
  void FormShow(rtl::TObject* Sender);
  void cxButton1Click(rtl::TObject* Sender);
  void b_confirmarClick(rtl::TObject* Sender);
  void cmbUFKeyPress(rtl::TObject* Sender, rtl::Char& Key);

 protected:
  void Notification(rtl::TComponent* c, rtl::TOperation op) override;

 private:
  void Progresso(const std::string& texto);
  std::string Texto(const char* id) const;
  void MostraEndereco();

  double _CodigoEmpresa = 0;
  TTipoDocumentoConsulta _TipoDocumento = tdCNPJ;
  std::string _Documento;
  int _Resultado = -1;
  TF_CEP* _F_CEP = nullptr;
  int v_Height = 0;
};

extern TF_SEFAZ* F_SEFAZ;
