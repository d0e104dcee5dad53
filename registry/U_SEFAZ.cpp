/*
 * Looks up a taxpayer's registration by CNPJ and state through an HTTP gateway and lets the user
 * choose which address to keep. ConsultaNovoCNPJ shows the dialog modally; its button runs
 * ConsultaCNPJ, which calls ConsultaCadastro for a cached or fresh reply and copies the parsed
 * fields into XMLCadastro. If the reply has a postal code, TF_CEP looks it up and supplies a
 * second address. Confirming writes the chosen address into XMLCadastro. _Resultado carries the
 * outcome: 0 for a registration with situation "1", 1 for another situation, 3 for a postal code
 * not found, 9 for a failed postal-code lookup and -1 for no result.
 */
#include "registry/U_SEFAZ.h"

#include <gumbo.h>

#include "framework/U_Datamodule_Library.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/silang.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"

TF_SEFAZ* F_SEFAZ = nullptr;

namespace {

constexpr const char* kDataBase = "Data_Base";
constexpr const char* kCaminho = "/ManagerAPIWeb/nfe/conscad";
// Longer replies are still used, but they are not stored, so the next lookup goes to the gateway
// again.
constexpr int kLimiteCache = 4000;  // characters of QUELM.CACHE_CADASTRO.XML
constexpr int kAlturaPainel = 130;

// The selected code is sent to the gateway and is also part of the cache key.
const char* const kUFs[] = {"AC", "AL", "AM", "AP", "BA", "CE", "DF", "ES", "GO", "MA", "MG", "MS", "MT", "PA",
                            "PB", "PE", "PI", "PR", "RJ", "RN", "RO", "RR", "RS", "SC", "SE", "SP", "TO"};

// The form's texts by language (Portuguese, Spanish, English).
struct TTexto {
  const char* id;
  ui::TsiLang::TTexts textos;
};
// The return type is deduced as a reference to the array, so the constructor can loop over it
// without a separate count. A new text needs its id and three strings in the order Portuguese,
// Spanish, English.
const auto& Textos() {
  static const TTexto textos[] = {
      {"IDS_INICIO",
       {"Selecione a UF do cadastro que deseja consultar e clique em \"Prosseguir\".",
        "Seleccione el estado del registro que desea consultar y haga clic en \"Prosseguir\".",
        "Choose the state of the registration to look up and click \"Prosseguir\"."}},
      {"IDS_INICIALIZANDO",
       {"Incializando variáveis de ambiente", "Inicializando variables de entorno", "Initialising the environment"}},
      {"IDS_CONSULTANDO",
       {"Manager eDoc Consultando Sefaz", "Manager eDoc consultando la Sefaz", "Manager eDoc querying the Sefaz"}},
      {"IDS_ANALISANDO", {"Analisando retorno", "Analizando la respuesta", "Reading the answer"}},
      {"IDS_RETORNO", {"Retorno: ", "Respuesta: ", "Answer: "}},
      {"IDS_FALHOU", {"Conexão com eDoc falhou", "Falló la conexión con eDoc", "The connection to eDoc failed"}},
      {"IDS_VALIDANDO_CEP", {"Validando CEP...", "Validando código postal...", "Checking the postal code..."}},
      {"IDS_CEP_NAO_ENCONTRADO",
       {"CEP não encontrado!", "¡Código postal no encontrado!", "Postal code not found!"}},
      {"IDS_ESCOLHA",
       {"Escolha o endereço e clique em \"Confirmar\".", "Elija la dirección y haga clic en \"Confirmar\".",
        "Choose the address and click \"Confirmar\"."}},
      {"IDS_FALHA_CEP",
       {"Problema de comunicação com WebService CEP. Verifique sua conexão com a Internet e tente consultar novamente.",
        "Problema de comunicación con el WebService de código postal. Verifique su conexión a Internet e intente "
        "consultar de nuevo.",
        "The postal-code web service could not be reached. Check the Internet connection and try again."}},
      {"IDS_NOVA_CONSULTA",
       {"Deseja efetuar nova consulta?", "¿Desea hacer una nueva consulta?", "Do you want to query again?"}},
      {"IDS_SEM_PARAMETROS",
       {"Parametros NFE não configurado para a empresa", "Parámetros NFE no configurados para la empresa",
        "NF-e parameters not set up for the company"}},
  };
  return textos;
}

// Text of an HTML fragment with its character references decoded as the
// HTML standard reads them (a text inside a textarea: references only, no
// tags).
std::string DecodificaHTML(const std::string& texto) {
  // Without an ampersand there is no reference to decode, so the parser is not started.
  if (texto.find('&') == std::string::npos) return texto;
  GumboOptions options = kGumboDefaultOptions;
  options.fragment_context = GUMBO_TAG_TEXTAREA;
  options.fragment_namespace = GUMBO_NAMESPACE_HTML;
  GumboOutput* out = gumbo_parse_with_options(&options, texto.data(), texto.size());
  std::string result;
  // In a fragment parse the root is an html element made by the parser, and the parsed text hangs
  // below it as children.
  const GumboNode* raiz = out->root;
  if (raiz->type == GUMBO_NODE_ELEMENT) {
    const GumboVector& filhos = raiz->v.element.children;
    for (unsigned i = 0; i < filhos.length; ++i) {
      const auto* n = static_cast<const GumboNode*>(filhos.data[i]);
      // Text made only of blanks arrives as a whitespace node, so both kinds are joined to keep
      // the spacing.
      if (n->type == GUMBO_NODE_TEXT || n->type == GUMBO_NODE_WHITESPACE) result += n->v.text.text;
    }
  }
  // The nodes belong to the parser's output. The text has been copied into result by now, and no
  // node may be used after this call.
  gumbo_destroy_output(&options, out);
  return result;
}

// The reply without its infCad elements: a taxpayer's own data (a name with
// "EXCEPTION" in it) says nothing of the gateway's answer.
std::string ForaDeInfCad(const std::string& texto) {
  std::string fora;
  size_t de = 0;
  for (size_t ini = texto.find("<infCad", de); ini != std::string::npos; ini = texto.find("<infCad", ini + 1)) {
    // The opening "<infCad" has 7 characters, so the next one tells whether the name ends there. A
    // ">" or a space means this element; another character belongs to a longer name.
    const char depois = ini + 7 < texto.size() ? texto[ini + 7] : '\0';
    if (depois != '>' && depois != ' ') continue;  // another element whose name begins so
    const size_t fim = texto.find("</infCad>", ini);
    // An element that is never closed is not cut out: the text from de onwards is kept by the
    // append after the loop.
    if (fim == std::string::npos) break;
    fora.append(texto, de, ini - de);
    // The closing tag has 9 characters, so de is the first position after it. Setting ini to de -
    // 1 makes the loop's ini + 1 search again from exactly de.
    de = fim + 9;
    ini = de - 1;
  }
  fora.append(texto, de, std::string::npos);
  return fora;
}

// FindString is case-sensitive, so the mixed-case exception name needs its own test beside the
// upper-case word.
bool RespostaDeErro(const std::string& texto) {
  const std::string fora = ForaDeInfCad(texto);
  return TF_SEFAZ::FindString("EXCEPTION", fora) || TF_SEFAZ::FindString("EspdManNFeException", fora);
}

// The order of the words matters because case is ignored: removing "EXCEPTION" first would cut
// "EspdManNFeException" down to "EspdManNFe", which the longer word would then no longer match.
std::string MotivoDoErro(const std::string& texto) {
  std::string s = texto;
  for (const char* palavra : {"EspdManNFeException", "EXCEPTION", "|", ";"})
    s = rtl::StringReplace(s, palavra, "", rtl::rfReplaceAll | rtl::rfIgnoreCase);
  return s;
}

// The town of a reply or of one infCad: xMun when the text has one;
// otherwise (or when it is "-") the local town of the IBGE code cMun in the
// state.
std::string Cidade(const std::string& texto, const std::string& uf) {
  std::string cidade;
  if (TF_SEFAZ::FindString("<xMun>", texto)) cidade = DecodificaHTML(TF_SEFAZ::GetValueTag("xMun", texto));
  if ((cidade.empty() || cidade == "-") && TF_SEFAZ::FindString("<cMun>", texto)) {
    // Drops a "-" so that a code that is not numeric, or is unknown in the state, gives an empty
    // town.
    cidade.clear();
    double codigo = 0;
    if (rtl::TryStrToFloat(rtl::Trim(TF_SEFAZ::GetValueTag("cMun", texto)), codigo)) {
      db::TQuery q;
      q.SetDatabaseName(kDataBase);
      q.SetSQL({"select c.descricao from quelm_fin.cidade c",
                " where c.codigo_municipio_ibge = :codigo_municipio_ibge", "   and c.uf = :uf"});
      q.ParamByName("codigo_municipio_ibge")->SetAsFloat(codigo);
      q.ParamByName("uf")->SetAsString(uf);
      q.Open();
      if (!q.IsEmpty()) cidade = q.Fields(0)->AsString();
    }
  }
  return cidade;
}

// The complement is joined to the street after a comma, and without one no comma is left behind.
std::string Endereco(const std::string& texto) {
  std::string endereco = DecodificaHTML(TF_SEFAZ::GetValueTag("xLgr", texto));
  const std::string complemento = DecodificaHTML(TF_SEFAZ::GetValueTag("xCpl", texto));
  if (!complemento.empty()) endereco += ", " + complemento;
  return endereco;
}

// Insert counts from 1, so "01310100" becomes "01310-100". An empty code stays empty, which
// cxButton1Click relies on to skip the postal-code lookup.
std::string ComHifen(std::string cep) {
  if (!cep.empty()) rtl::Insert("-", cep, 6);
  return cep;
}

// The gateway's base address: a host written without a scheme is reached
// over HTTPS (the credentials must not travel in the clear); an explicit
// "http://" stays as configured.
std::string EnderecoBase(const std::string& host, const std::string& porta) {
  // Blanks around the configured host and port are removed, since they would break the URL.
  std::string base = rtl::Trim(host);
  if (!rtl::StartsStr("http", base)) base = "https://" + base;
  return base + ":" + rtl::Trim(porta);
}

}  // namespace

TF_SEFAZ::TF_SEFAZ(rtl::TComponent* AOwner) : TForm(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_SEFAZ"));
  SetCaption("Consulta Cadastro");
  SetBorderStyle(ui::TFormBorderStyle::bsDialog);
  SetPosition(ui::TPosition::poScreenCenter);
  SetBounds(0, 0, 460, 300);

  Label1 = ui::New<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("UF");
  Label1->SetBounds(8, 8, 20, 13);
  cmbUF = ui::New<ui::TComboBox>(this, "cmbUF", this);
  cmbUF->SetStyle(ui::TComboBoxStyle::csDropDownList);
  cmbUF->SetCharCase(ui::TEditCharCase::ecUpperCase);
  for (const char* uf : kUFs) cmbUF->Items().Add(uf);
  cmbUF->SetBounds(8, 24, 60, 21);
  LTipoDocumento = ui::New<ui::TLabel>(this, "LTipoDocumento", this);
  LTipoDocumento->SetBounds(80, 8, 60, 13);
  edDocumento = ui::New<ui::TEdit>(this, "edDocumento", this);
  edDocumento->SetReadOnly(true);
  edDocumento->SetBounds(80, 24, 160, 21);
  cxButton1 = ui::New<ui::TButton>(this, "cxButton1", this);
  cxButton1->SetCaption("&Prosseguir");
  cxButton1->SetBounds(252, 22, 90, 25);
  LProgresso = ui::New<ui::TLabel>(this, "LProgresso", this);
  LProgresso->SetBounds(8, 56, 440, 40);
  LProgresso->SetWordWrap(true);

  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  Panel1->SetBounds(0, 104, 460, kAlturaPainel);
  L_nome = ui::New<ui::TLabel>(this, "L_nome", Panel1);
  L_nome->SetBounds(8, 8, 440, 13);
  R_endereco1 = ui::New<ui::TRadioButton>(this, "R_endereco1", Panel1);
  R_endereco1->SetBounds(8, 28, 440, 17);
  R_endereco1->SetChecked(true);
  L_cep = ui::New<ui::TLabel>(this, "L_cep", Panel1);
  L_cep->SetBounds(24, 48, 100, 13);
  R_endereco2 = ui::New<ui::TRadioButton>(this, "R_endereco2", Panel1);
  R_endereco2->SetBounds(8, 68, 440, 17);
  b_confirmar = ui::New<ui::TButton>(this, "b_confirmar", Panel1);
  b_confirmar->SetCaption("C&onfirmar");
  b_confirmar->SetBounds(358, 96, 90, 25);
  b_confirmar->SetEnabled(false);

  siLang1 = ui::New<ui::TsiLang>(this, "siLang1");
  siLang1->AddProp(".Caption", {"Consulta Cadastro", "Consulta de registro", "Taxpayer registry lookup"});
  siLang1->AddProp("cxButton1.Caption", {"&Prosseguir", "&Proseguir", "&Go on"});
  siLang1->AddProp("b_confirmar.Caption", {"C&onfirmar", "C&onfirmar", "C&onfirm"});
  siLang1->AddProp("Label1.Caption", {"UF", "Estado", "State"});
  // The texts must be registered before the first call of Texto, which reads them from siLang1 for
  // the opening message below.
  for (const TTexto& t : Textos()) siLang1->AddString(t.id, t.textos);
  if (DataModule_Library != nullptr) siLang1->SetLangDispatcher(DataModule_Library->siLangDispatcher_Main);
  LProgresso->SetCaption(Texto("IDS_INICIO"));

  // The gateway has 12 seconds to answer. The request runs inside the button's click, so the
  // dialog waits for that long at most between reads.
  IdHTTP1.Options.ReadTimeoutMs = 12000;

  OnCreate = ui::Bind(this, &TF_SEFAZ::FormCreate);
  OnDestroy = ui::Bind(this, &TF_SEFAZ::FormDestroy);
  OnShow = ui::Bind(this, &TF_SEFAZ::FormShow);
  cxButton1->OnClick = ui::Bind(this, &TF_SEFAZ::cxButton1Click);
  b_confirmar->OnClick = ui::Bind(this, &TF_SEFAZ::b_confirmarClick);
  cmbUF->OnKeyPress = ui::Bind(this, &TF_SEFAZ::cmbUFKeyPress);
}

TF_SEFAZ::~TF_SEFAZ() {
  // Another instance may be the one in the global pointer, so it is cleared only when it points to
  // this form.
  if (F_SEFAZ == this) F_SEFAZ = nullptr;
  // Done here while this class is still whole: a Notification raised by the children still reaches
  // the override below and valid fields.
  DestroyComponents();
}

std::string TF_SEFAZ::Texto(const char* id) const { return siLang1->GetText(id); }

void TF_SEFAZ::Progresso(const std::string& texto) {
  LProgresso->SetCaption(texto);
  ui::Application->ProcessMessages();  // lets the screen repaint
}

void TF_SEFAZ::FormCreate(rtl::TObject* /*Sender*/) {
  // The full height is kept because FormShow shrinks the form and cxButton1Click restores it.
  v_Height = Height();
  // The application owns this form, not the dialog, so the dialog frees it itself in FormDestroy.
  // FreeNotification covers the other order: if the application destroys it first, Notification
  // clears the pointer and FormDestroy has nothing left to free.
  _F_CEP = ui::Create<TF_CEP>(ui::Application);
  FreeNotification(_F_CEP);
}

void TF_SEFAZ::Notification(rtl::TComponent* c, rtl::TOperation op) {
  TForm::Notification(c, op);
  if (op == rtl::TOperation::opRemove && c == _F_CEP) _F_CEP = nullptr;
}

void TF_SEFAZ::FormDestroy(rtl::TObject* /*Sender*/) { rtl::FreeAndNil(_F_CEP); }

void TF_SEFAZ::FormShow(rtl::TObject* /*Sender*/) {
  LTipoDocumento->SetCaption(NomeDocumento());
  edDocumento->SetText(_Documento);
  // Computed from the stored full height, not from the current one, so showing the dialog
  // repeatedly does not shrink it further. With a full height of 300 and a panel of 130 it opens
  // at 170.
  SetHeight(v_Height - Panel1->Height());
  Panel1->Hide();
  // A fresh dialog: no result of an earlier query shows.
  LProgresso->SetCaption(Texto("IDS_INICIO"));
  L_nome->SetCaption("");
  R_endereco1->SetCaption("");
  R_endereco1->SetChecked(true);
  L_cep->SetCaption("");
  R_endereco2->SetCaption("");
  R_endereco2->SetEnabled(true);
  b_confirmar->SetEnabled(false);
}

// Discards typed characters, so typing does not change the selected state.
void TF_SEFAZ::cmbUFKeyPress(rtl::TObject* /*Sender*/, rtl::Char& Key) { Key = 0; }

std::string TF_SEFAZ::NomeDocumento() const {
  switch (_TipoDocumento) {
    case tdIE:
      return "IE";
    case tdCPF:
      return "CPF";
    default:
      return "CNPJ";
  }
}

// Empties XMLCadastro as a whole, because ConsultaCNPJ fills it piece by piece and a failed query
// must not leave the previous taxpayer's data in it.
void TF_SEFAZ::Inicializa(double CodigoEmpresa) {
  _CodigoEmpresa = CodigoEmpresa;
  XMLCadastro = TXMLCadastro{};
  _Resultado = -1;
}

// Takes the first opening and the first closing tag in the text. For UF around "SP", the opening
// tag is 4 characters at position 0 and the closing one starts at 6, so 2 characters from position
// 4 are returned. A missing tag, or a closing tag ahead of the opening one, gives an empty string.
// An opening tag with attributes does not match.
std::string TF_SEFAZ::GetValueTag(const std::string& sTag, const std::string& sXML) {
  const std::string abre = "<" + sTag + ">";
  const std::string fecha = "</" + sTag + ">";
  const size_t ini = sXML.find(abre);
  const size_t fim = sXML.find(fecha);
  if (ini == std::string::npos || fim == std::string::npos || fim < ini + abre.size()) return {};
  return sXML.substr(ini + abre.size(), fim - ini - abre.size());
}

bool TF_SEFAZ::FindString(const std::string& sSubString, const std::string& sString) {
  return sString.find(sSubString) != std::string::npos;
}

// Reports through Cadastro: a filled SituacaoRetorno means a reply was read, while an empty one
// leaves the reason in MotivoRetorno. Steps 1 and 2 run outside the try block, so a database error
// there goes to the caller as an exception; from step 3 on it becomes a message.
void TF_SEFAZ::ConsultaCadastro(const std::string& CNPJ, const std::string& UF, TXMLCadastro& Cadastro) {
  // 1. The current company's gateway settings.
  db::TQuery parametros;
  parametros.SetDatabaseName(kDataBase);
  parametros.SetSQL({"select e.cgc cnpj, p.edoc_host, p.edoc_porta, p.edoc_grupo, p.edoc_usuario, p.edoc_senha",
                     "from quelm_fis.empresa e, quelm_nfe.parametros p",
                     "where e.codigo_empresa = p.codigo_empresa",
                     "and e.codigo_empresa = quelm.pkg_quelm.get_empresa"});
  parametros.Open();
  // The join is empty when the company has no row in quelm_nfe.parametros; the lookup ends here
  // without trying the cache.
  if (parametros.IsEmpty()) {
    Cadastro.SituacaoCadastro.clear();
    Cadastro.SituacaoRetorno.clear();
    Cadastro.MotivoRetorno = Texto("IDS_SEM_PARAMETROS");
    return;
  }
  const std::string cnpjEmpresa = parametros.FieldByName("cnpj")->AsString();
  const std::string host = parametros.FieldByName("edoc_host")->AsString();
  const std::string porta = parametros.FieldByName("edoc_porta")->AsString();
  const std::string grupo = parametros.FieldByName("edoc_grupo")->AsString();
  const std::string usuario = parametros.FieldByName("edoc_usuario")->AsString();
  const std::string senha = parametros.FieldByName("edoc_senha")->AsString();
  parametros.Close();

  // 2. A reply of the last day.
  std::string texto;
  {
    db::TQuery cache;
    cache.SetDatabaseName(kDataBase);
    cache.SetSQL(
        {"select xml from QUELM.CACHE_CADASTRO where cnpj = :pCNPJ and uf = :pUF and data >= (sysdate - 1)"});
    cache.ParamByName("pCNPJ")->SetAsString(CNPJ);
    cache.ParamByName("pUF")->SetAsString(UF);
    cache.Open();
    if (!cache.IsEmpty()) {
      const std::string guardado = cache.FieldByName("xml")->AsString();
      // A stored text without a cStat is ignored, and the gateway is asked instead.
      if (!GetValueTag("cStat", guardado).empty()) texto = guardado;
    }
  }

  try {
    // 3. The gateway, when the cache had nothing.
    if (texto.empty()) {
      net::THttpRequest pedido;
      pedido.Method = "GET";
      // Two CNPJs travel in the request: "cnpj" is the company asking and "CNPJConsCad" the
      // taxpayer looked up. The user name and password go in their own request fields, not in the
      // URL.
      pedido.Url = EnderecoBase(host, porta) + kCaminho + "?" +
                   net::BuildQuery({{"grupo", grupo}, {"cnpj", cnpjEmpresa}, {"CNPJConsCad", CNPJ}, {"UF", UF}});
      pedido.Headers = {{"encode", "true"}, {"cnpj", cnpjEmpresa}, {"grupo", grupo}};
      pedido.UserName = usuario;
      pedido.Password = senha;
      AplicaCertificadosInstalacao();
      const net::THttpResponse resposta = IdHTTP1.Send(pedido);
      // Must come before the text is used, so that the page of an HTTP error is neither parsed nor
      // cached.
      resposta.RaiseForStatus();
      texto = resposta.Text();
      // Replies without a status are kept out of the cache, so a gateway failure is not repeated
      // from it for a day.
      if (rtl::Length(texto) <= kLimiteCache && !GetValueTag("cStat", texto).empty()) {
        db::TQuery grava;
        grava.SetDatabaseName(kDataBase);
        // One block replaces the pair's row and clears old ones, so a CNPJ and state do not pile
        // up rows. With trunc, a run on Wednesday at 15:00 removes rows dated Monday 00:00 or
        // earlier. Reading is stricter and accepts the last 24 hours only.
        grava.SetSQL({"begin", "delete QUELM.CACHE_CADASTRO where data <= trunc(sysdate-2);",
                      "delete QUELM.CACHE_CADASTRO where cnpj = :pCNPJ and uf= :pUF;",
                      "insert into QUELM.CACHE_CADASTRO(cnpj, uf, xml) values (:pCNPJ, :pUF, :pXML);", "end;"});
        grava.ParamByName("pCNPJ")->SetAsString(CNPJ);
        grava.ParamByName("pUF")->SetAsString(UF);
        grava.ParamByName("pXML")->SetAsString(texto);
        grava.ExecSQL();
      }
    }

    // 4. The reply.
    Cadastro.XML = texto;

    // 5. The gateway's own error.
    if (RespostaDeErro(texto)) {
      Cadastro.SituacaoCadastro.clear();
      Cadastro.SituacaoRetorno.clear();
      Cadastro.MotivoRetorno = MotivoDoErro(texto);
      return;
    }

    // 6. The first infCad.
    const std::string infCad = GetValueTag("infCad", texto);
    Cadastro.SituacaoCadastro = GetValueTag("cSit", infCad);
    Cadastro.SituacaoRetorno = GetValueTag("cStat", texto);
    Cadastro.MotivoRetorno = GetValueTag("xMotivo", texto);
    Cadastro.Nome = DecodificaHTML(GetValueTag("xNome", infCad));
    Cadastro.Fantasia = DecodificaHTML(GetValueTag("xFant", infCad));
    Cadastro.CNPJ = GetValueTag("CNPJ", infCad);
    Cadastro.IE = GetValueTag("IE", infCad);
    Cadastro.Endereco = Endereco(texto);
    Cadastro.Numero = GetValueTag("nro", texto);
    Cadastro.Bairro = DecodificaHTML(GetValueTag("xBairro", texto));
    Cadastro.UF = GetValueTag("UF", infCad);
    // Needs Cadastro.UF from the line above, as the search by IBGE code is limited to that state.
    Cadastro.Cidade = Cidade(texto, Cadastro.UF);
    // Reduced to digits so that ComHifen can later place the hyphen at a fixed position.
    Cadastro.CEP = SomenteNumeros(GetValueTag("CEP", texto));
    Cadastro.RegimeApuracao = GetValueTag("xRegApur", texto);
    Cadastro.CNAE = GetValueTag("CNAE", texto);
  } catch (const std::exception& e) {
    // 7. Network, time-out, TLS, HTTP status or database: the message says
    // which (never the credentials).
    Cadastro.SituacaoCadastro.clear();
    Cadastro.SituacaoRetorno.clear();
    Cadastro.MotivoRetorno = e.what();
  }
}

// Reads XMLCadastro, so it must run after the address fields are set there.
void TF_SEFAZ::MostraEndereco() {
  L_nome->SetCaption(XMLCadastro.Nome);
  R_endereco1->SetCaption(XMLCadastro.Endereco + " " + XMLCadastro.Numero + " " + XMLCadastro.Bairro + " " +
                          XMLCadastro.Cidade + "-" + XMLCadastro.UF);
  L_cep->SetCaption(XMLCadastro.CEP);
}

// Returns 0 when cSit is "1", 1 for another situation and -1 when there is no registration to
// show. The data itself is left in XMLCadastro.
int TF_SEFAZ::ConsultaCNPJ(double CodigoEmpresa, const std::string& CNPJ, const std::string& UF) {
  Progresso(Texto("IDS_INICIALIZANDO"));
  Inicializa(CodigoEmpresa);
  _TipoDocumento = tdCNPJ;
  _Documento = CNPJ;
  Progresso(Texto("IDS_CONSULTANDO"));

  TXMLCadastro cadastro;
  // Catches what ConsultaCadastro does not handle itself, such as a failed read of the settings or
  // the cache. The empty status then leads past both branches below to -1.
  try {
    ConsultaCadastro(_Documento, UF, cadastro);
    XMLCadastro.XML = cadastro.XML;
    Progresso(Texto("IDS_ANALISANDO"));
    XMLCadastro.SituacaoRetorno = cadastro.SituacaoRetorno;
    XMLCadastro.MotivoRetorno = cadastro.MotivoRetorno;
    Progresso(Texto("IDS_RETORNO") + XMLCadastro.SituacaoRetorno + " - " + XMLCadastro.MotivoRetorno);
  } catch (const std::exception&) {
    XMLCadastro.SituacaoRetorno.clear();
    Progresso(Texto("IDS_FALHOU"));
  }

  // Status "111" is handled as a single registration, so the fields ConsultaCadastro took from the
  // first infCad are complete.
  if (XMLCadastro.SituacaoRetorno == "111") {
    XMLCadastro.SituacaoCadastro = cadastro.SituacaoCadastro;
    XMLCadastro.Nome = cadastro.Nome;
    XMLCadastro.Fantasia = cadastro.Fantasia;
    XMLCadastro.CNPJ = cadastro.CNPJ;
    XMLCadastro.IE = cadastro.IE;
    XMLCadastro.Endereco = cadastro.Endereco;
    XMLCadastro.Numero = cadastro.Numero;
    XMLCadastro.Bairro = cadastro.Bairro;
    XMLCadastro.Cidade = cadastro.Cidade;
    XMLCadastro.CEP = ComHifen(cadastro.CEP);
    XMLCadastro.UF = cadastro.UF;
    XMLCadastro.RegimeApuracao = cadastro.RegimeApuracao;
    XMLCadastro.CNAE = cadastro.CNAE;
    MostraEndereco();
    return XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
  }

  // Status "112" is handled as several registrations, and the loop below has to pick one of them.
  if (XMLCadastro.SituacaoRetorno == "112") {
    // The registration the registry already holds for this CNPJ.
    std::string ieRegistro;
    {
      db::TQuery q;
      q.SetDatabaseName(kDataBase);
      // Both numbers pass through the same function, so the stored and the given CNPJ are compared
      // in the same form.
      q.SetSQL({"select quelm.so_numero(c.inscricao_estadual) inscricao_estadual ", "  from quelm_fin.cliente c",
                "where quelm.so_numero(c.cgc) = quelm.so_numero(:CNPJ)"});
      q.ParamByName("CNPJ")->SetAsString(CNPJ);
      q.Open();
      if (!q.IsEmpty()) ieRegistro = SomenteNumeros(q.Fields(0)->AsString());
    }
    int resultado = -1;  // no element: no situation to tell
    std::string resto = XMLCadastro.XML;
    // Stops at the registration whose IE the registry holds or at the first with situation "1",
    // whichever comes first; otherwise the last one read remains. Take IE 10 with situation 0,
    // then IE 20 with situation 1. If the registry holds 10, the first is kept and the result is
    // 1; if it holds 30, the loop goes on to the second and the result is 0.
    while (!resto.empty()) {
      const size_t fim = resto.find("</infCad>");
      if (fim == std::string::npos) break;
      const std::string elemento = GetValueTag("infCad", resto);
      // The element is copied out first; then everything through its 9-character closing tag is
      // removed, so the next GetValueTag finds the following element. This also guarantees that
      // the loop ends.
      resto.erase(0, fim + 9);

      XMLCadastro.SituacaoCadastro = GetValueTag("cSit", elemento);
      XMLCadastro.Nome = DecodificaHTML(GetValueTag("xNome", elemento));
      XMLCadastro.Fantasia = DecodificaHTML(GetValueTag("xFant", elemento));
      XMLCadastro.CNPJ = GetValueTag("CNPJ", elemento);
      XMLCadastro.IE = GetValueTag("IE", elemento);
      XMLCadastro.RegimeApuracao = GetValueTag("xRegApur", elemento);
      XMLCadastro.CNAE = GetValueTag("CNAE", elemento);
      // Set before the address block, because Cidade needs the state for its search.
      XMLCadastro.UF = GetValueTag("UF", elemento);
      if (FindString("<ender>", elemento)) {
        XMLCadastro.Endereco = Endereco(elemento);
        XMLCadastro.Numero = GetValueTag("nro", elemento);
        XMLCadastro.Bairro = DecodificaHTML(GetValueTag("xBairro", elemento));
        XMLCadastro.Cidade = Cidade(elemento, XMLCadastro.UF);
        XMLCadastro.CEP = ComHifen(GetValueTag("CEP", elemento));
        MostraEndereco();
      }
      resultado = XMLCadastro.SituacaoCadastro == "1" ? 0 : 1;
      if (XMLCadastro.IE == ieRegistro || resultado == 0) break;
    }
    return resultado;
  }
  // Other statuses, and an empty one after an error, carry no registration.
  return -1;
}

// The document and its type are set before ShowModal because FormShow displays them. After the
// return, XMLCadastro holds the data of the last query made in the dialog.
int TF_SEFAZ::ConsultaNovoCNPJ(double CodigoEmpresa, const std::string& CNPJ) {
  _CodigoEmpresa = CodigoEmpresa;
  _TipoDocumento = tdCNPJ;
  _Documento = CNPJ;
  // Closed before a query answered in it, the dialog has no result.
  _Resultado = -1;
  ShowModal();
  return _Resultado;
}

void TF_SEFAZ::cxButton1Click(rtl::TObject* /*Sender*/) {
  _Resultado = ConsultaCNPJ(_CodigoEmpresa, _Documento, cmbUF->Text());
  if (_Resultado == 0 || _Resultado == 1) {
    Progresso(Texto("IDS_VALIDANDO_CEP"));
    // Without a postal code there is nothing to look up, and the result of ConsultaCNPJ stands.
    if (!XMLCadastro.CEP.empty()) {
      switch (_F_CEP->Consulta(XMLCadastro.CEP)) {
        case -1:
          LProgresso->SetCaption(Texto("IDS_CEP_NAO_ENCONTRADO"));
          R_endereco2->SetCaption(Texto("IDS_CEP_NAO_ENCONTRADO"));
          // There is no second address to offer, so the option only shows the message. The result
          // 3 still lets the user confirm the registry's address.
          R_endereco2->SetEnabled(false);
          _Resultado = 3;
          break;
        case 0: {
          const TDadosCEP& d = _F_CEP->Dados;
          LProgresso->SetCaption(Texto("IDS_ESCOLHA"));
          R_endereco2->SetEnabled(true);
          R_endereco2->SetCaption(d.Endereco + " " + d.Bairro + " " + d.Municipio + "-" + d.UF);
          _Resultado = 0;
          break;
        }
        // Any other answer counts as a failed lookup. The result 9 is not among those that open
        // the panel, so the user is asked whether to query again.
        default:
          LProgresso->SetCaption(Texto("IDS_FALHA_CEP"));
          _Resultado = 9;
          break;
      }
    }
  }
  // These results have an address to confirm, so the form grows back to its full height and the
  // dialog stays open until the user acts.
  if (_Resultado == 0 || _Resultado == 1 || _Resultado == 3) {
    SetHeight(v_Height);
    Panel1->Show();
    b_confirmar->SetEnabled(true);
    return;
  }
  if (ui::MessageDlg(Texto("IDS_NOVA_CONSULTA"), ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) == ui::mrYes) {
    cmbUF->SetFocus();
    // Leaves the handler before the modal result is set, so the dialog stays open for another
    // state.
    rtl::Abort();
  }
  SetModalResult(ui::mrCancel);
}

void TF_SEFAZ::b_confirmarClick(rtl::TObject* /*Sender*/) {
  // The first option needs no copying, because XMLCadastro already holds that address.
  if (R_endereco2->Checked()) {
    const TDadosCEP& d = _F_CEP->Dados;
    XMLCadastro.Endereco = d.Endereco;
    XMLCadastro.Bairro = d.Bairro;
    XMLCadastro.Cidade = d.Municipio;
    XMLCadastro.UF = d.UF;
    // The number came with the other address, so it is cleared instead of being joined to the
    // street of the postal code. The postal code and the taxpayer's own fields stay as they were.
    XMLCadastro.Numero.clear();
  }
  // Ends ShowModal, and ConsultaNovoCNPJ then returns the _Resultado left by the last query.
  SetModalResult(ui::mrOk);
}
