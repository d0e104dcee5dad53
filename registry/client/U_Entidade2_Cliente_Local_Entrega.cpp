/*
 * An editor for one delivery address of a client fills street, district, city and state from the
 * postal code. Two sources exist: a postal-code service, used when the configuration turns it on,
 * and local tables otherwise. Leaving the code field or picking a code from the search starts the
 * lookup, and both write to the dataset behind fonte_. Which fields can be typed in follows from
 * the source: on opening, the configuration and the client type decide, and after a lookup the
 * service locks what it supplied, while the local tables leave street and district open.
 */
#include "registry/client/U_Entidade2_Cliente_Local_Entrega.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade2.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"
#include "registry/U_Entidade2_Detalhe.h"

using namespace registry::cliente;

TF_Entidade2_Cliente_Local_Entrega* F_Entidade2_Cliente_Local_Entrega = nullptr;

namespace {
bool Estrangeiro() { return registry::cliente::Texto(CampoEntidade("TIPO_ENTIDADE")) == "E"; }
bool Servico() { return Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) == 1; }
}  // namespace

TF_Entidade2_Cliente_Local_Entrega::TF_Entidade2_Cliente_Local_Entrega(rtl::TComponent* AOwner,
                                                                       db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner), fonte_(fonte) {
  SetName("F_Entidade2_Cliente_Local_Entrega");
  SetCaption("Local de entrega");
  SetBorderStyle(ui::TFormBorderStyle::bsSingle);
  SetBorderIcons(ui::biSystemMenu);
  SetClientWidth(560);
  SetClientHeight(330);
  auto edit = [&](const char* nome, const char* caption, const char* campo, int left, int top, int width) {
    ui::TDBEdit* e = EditRotulado(this, this, fonte, nome, caption, campo, left, top, width);
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    return e;
  };
  dbeCEP = edit("dbeCEP", "CEP", "CEP", 8, 56, 80);
  sbPesquisaCEP = BotaoPesquisa(this, this, "sbPesquisaCEP", 90, 55);
  dbeEndereco = edit("dbeEndereco", "Endereço/Número", "ENDERECO", 120, 56, 300);
  DBENUMERO = EditRotulado(this, this, fonte, "DBENUMERO", "", "NUMERO", 424, 56, 60);
  DBENUMERO->SetMaxLength(20);
  dbeBairro = edit("dbeBairro", "Bairro", "BAIRRO", 8, 100, 200);
  dbeCidade = edit("dbeCidade", "Cidade", "CIDADE", 216, 100, 200);
  dbeUF = edit("dbeUF", "UF", "UF", 424, 100, 30);
  dbeTelefone = edit("dbeTelefone", "Telefone", "TELEFONE", 8, 144, 120);
  dbeCnpj = edit("dbeCnpj", "CNPJ", "CNPJ_COBRANCA", 136, 144, 140);
  // The label is found under the name lbl plus the edit's name, so this lookup must follow the
  // creation of the edit and come before the renaming. The result is dereferenced untested.
  Label1 = dynamic_cast<ui::TLabel*>(FindComponent("lbldbeCnpj"));
  Label1->SetName("Label1");
  dbeInscricaoEstadual = edit("dbeInscricaoEstadual", "Inscrição Estadual", "INSCRICAO_ESTADUAL", 284, 144, 140);
  Label5 = dynamic_cast<ui::TLabel*>(FindComponent("lbldbeInscricaoEstadual"));
  Label5->SetName("Label5");
  dbeNumeroMatricula = edit("dbeNumeroMatricula", "Número Matrícula", "NUMERO_MATRICULA", 432, 144, 110);
  dbeRazaoSocial = edit("dbeRazaoSocial", "Razão Social", "RAZAO_SOCIAL", 8, 188, 400);
  dbeItinerario = edit("dbeItinerario", "Itinerário / Observações", "ITINERARIO", 8, 232, 400);
  edtLatitude = edit("edtLatitude", "Latitude", "LATITUDE", 416, 188, 120);
  edtLongitude = edit("edtLongitude", "Longitude", "LONGITUDE", 416, 232, 120);
  DBEPONTOREFERENCIA = edit("DBEPONTOREFERENCIA", "Ponto de Referência", "PONTO_REFERENCIA", 8, 276, 400);
  for (ui::TDBEdit* e : {dbeEndereco, dbeBairro}) {
    e->SetEnabled(false);
    e->SetColor(ui::clMenu);
  }
  for (ui::TDBEdit* e : {dbeCidade, dbeUF}) {
    e->SetReadOnly(true);
    e->SetEnabled(false);
    e->SetColor(ui::clBtnFace);
  }
  dbeCEP->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::dbeCEPExit);
  dbeCEP->OnKeyDown = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::dbeCEPKeyDown);
  sbPesquisaCEP->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::sbPesquisaCEPClick);
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Local_Entrega::FormShow);
}

void TF_Entidade2_Cliente_Local_Entrega::FormShow(rtl::TObject* Sender) {
  FirstTabField = dbeCEP;
  TF_DetailGrid2::FormShow(Sender);
  const bool clienteEstrangeiro =
      F_Entidade2_Cliente != nullptr && Texto(F_Entidade2_Cliente->qryCliente->FieldByName("TIPO_PESSOA")->Value()) == "E";
  // Street and district can be typed by hand for a foreign client or with the service off. With
  // the service on they stay locked until a postal code has been looked up.
  HabilitaCamposEndereco(clienteEstrangeiro || Numero(ConfigDetalhe("UTILIZA_WEBSERVICE_CEP")) == 0);
  const int forma = Detalhe().dbrgFormaJuridica->ItemIndex();
  db::TField* documento = fonte_->DataSet()->FieldByName("CNPJ_COBRANCA");
  const bool brasil = Numero(ConfigDetalhe("CODIGO_PAIS_EMPRESA")) == 55;
  const std::string mascaraCNPJ = F_Entidade2_Cliente != nullptr ? F_Entidade2_Cliente->MASK_CNPJ : "";
  const std::string mascaraCPF = F_Entidade2_Cliente != nullptr ? F_Entidade2_Cliente->MASK_CPF : "";
  // Legal form 0 names the document CNPJ and 1 names it CPF, with the masks kept by the client
  // form. Another value clears the mask and changes the caption.
  if (forma == 0 || forma == 1) {
    const char* padrao = forma == 0 ? "CNPJ" : "CPF";
    if (brasil) {
      Label1->SetCaption(padrao);
      documento->EditMask = forma == 0 ? mascaraCNPJ : mascaraCPF;
    } else {
      const std::string exterior =
          Texto(ConfigDetalhe(forma == 0 ? "NOMENCLATURA_REGISTRO_EXTERIOR" : "EXTERIOR_NOMENCLATURA_FISICA"));
      // Outside Brazil the caption comes from the configuration. With no name configured the
      // default one is shown and the field's mask is not touched; the configured mask is used just
      // together with a configured name.
      if (exterior.empty()) {
        Label1->SetCaption(padrao);
      } else {
        Label1->SetCaption(exterior);
        documento->EditMask =
            Texto(ConfigDetalhe(forma == 0 ? "EXTERIOR_MASCARA_PESSOA_JURID" : "EXTERIOR_MASCARA_PESSOA_FISICA"));
      }
    }
  } else {
    documento->EditMask.clear();
    Label1->SetCaption("Insc. Estadual");
  }
  dbeCnpj->SetEditMask(documento->EditMask);
}

void TF_Entidade2_Cliente_Local_Entrega::HabilitaCamposEndereco(bool Habilitar) {
  for (ui::TDBEdit* e : {dbeEndereco, dbeBairro}) {
    e->SetEnabled(Habilitar);
    e->SetColor(Habilitar ? ui::clWindow : ui::clMenu);
  }
  // City and state stay closed whatever the argument; opening them is left to the foreign branch
  // of dbeCEPExit.
  dbeCidade->SetEnabled(false);
  dbeUF->SetEnabled(false);
}

// What the service supplied is locked and what it left empty is opened for typing. If both values
// come back empty, both fields are open; a street that comes without a district opens just the
// district.
void TF_Entidade2_Cliente_Local_Entrega::TravaPeloServico(const std::string& endereco, const std::string& bairro) {
  for (auto [e, valor] : {std::pair{dbeEndereco, &endereco}, std::pair{dbeBairro, &bairro}}) {
    e->SetEnabled(valor->empty());
    e->SetColor(valor->empty() ? ui::clWhite : ui::clMenu);
  }
}

// The local tables (steps 4 to 6 of the postal code's exit).
void TF_Entidade2_Cliente_Local_Entrega::Preenche(bool) {
  db::TDataSet* ds = fonte_->DataSet();
  const std::string cep = Texto(ds->FieldByName("CEP")->Value());
  HabilitaCamposEndereco(true);
  // A street already filled in is kept; the table supplies one just for an empty field, a code
  // that is not blank and an entity that is not foreign.
  if (!rtl::Trim(cep).empty() && !Estrangeiro() && Texto(ds->FieldByName("ENDERECO")->Value()).empty())
    ds->FieldByName("ENDERECO")->SetValue(PegaCampo("QUELM_FIN.CEP", "Logradouro", "CEP", "", cep));
  {
    auto q = framework::ConsultaCurta({"SELECT /*PRG#4366*/", "C.DESCRICAO,", "C.UF,", "C.ID_CIDADE", "FROM",
                                       "QUELM_FIN.CEP,", "QUELM_FIN.CIDADE C", "WHERE",
                                       "(CEP.CODIGO_CIDADE = C.ID_CIDADE) AND", "(CEP.CEP = :CEP)"});
    q->ParamByName("CEP")->SetAsString(cep);
    q->Open();
    // With this setting at 1 city and state follow the postal code strictly: an unknown code
    // blanks them. Otherwise an unknown code copies the entity's own city and state into a row
    // being edited, and a row being inserted keeps what it had.
    if (Numero(PegaConfig("APROVACAO_LIMITE_CREDITO")) == 1) {
      ds->FieldByName("CIDADE")->SetValue(q->IsEmpty() ? rtl::Variant("") : q->FieldByName("DESCRICAO")->Value());
      ds->FieldByName("UF")->SetValue(q->IsEmpty() ? rtl::Variant("") : q->FieldByName("UF")->Value());
    } else if (!q->IsEmpty()) {
      ds->FieldByName("CIDADE")->SetValue(q->FieldByName("DESCRICAO")->Value());
      ds->FieldByName("UF")->SetValue(q->FieldByName("UF")->Value());
    } else if (ds->State() == db::dsEdit && F_Entidade2 != nullptr && F_Entidade2->qryEntidades->Active()) {
      ds->FieldByName("CIDADE")->SetValue(F_Entidade2->qryEntidades->FieldByName("cidade")->Value());
      ds->FieldByName("UF")->SetValue(F_Entidade2->qryEntidades->FieldByName("uf")->Value());
    }
  }
  // A blank code is accepted without the warning below. The warning itself raises no Abort, so it
  // does not undo what was filled in above.
  if (rtl::Trim(cep).empty()) return;
  auto q = framework::ConsultaCurta({"SELECT /*PRG#4366*/ C.DESCRICAO  FROM QUELM_FIN.CIDADE C, QUELM_FIN.CEP CEP ",
                                     " WHERE C.CODIGO = CEP.CODIGO_CIDADE ", "   AND CEP.CEP = :CEP "});
  q->ParamByName("CEP")->SetAsString(cep);
  q->Open();
  if (q->IsEmpty()) Aviso("CEP Inválido!!");
}

void TF_Entidade2_Cliente_Local_Entrega::dbeCEPExit(rtl::TObject*) {
  db::TDataSet* ds = fonte_->DataSet();
  if (!EmEdicao(ds)) return;
  const bool servico = Servico();
  // Foreign addresses are not looked up in the service: the four fields are opened, city and state
  // also losing their read-only mark, and are typed by hand.
  if (Estrangeiro() && servico) {
    for (ui::TDBEdit* e : {dbeEndereco, dbeBairro, dbeCidade, dbeUF}) {
      e->SetEnabled(true);
      e->SetReadOnly(false);
    }
    return;
  }
  if (servico) {
    // Consulta gives 0 on success and -1 for an unknown code. A null F_CEP is turned into 9, which
    // falls into the general failure branch below.
    const int r = F_CEP == nullptr ? 9 : F_CEP->Consulta(Texto(ds->FieldByName("CEP")->Value()));
    if (r == -1) {
      Aviso("CEP não encontrado!");
      Foca(dbeCEP);
      // Abort leaves the exit event before any address field is written, so the row keeps its
      // earlier address.
      rtl::Abort();
    }
    if (r != 0) {
      Erro("Falha na Comunicação!");
      Foca(dbeCEP);
      rtl::Abort();
    }
    const TDadosCEP& d = F_CEP->Dados;
    ds->FieldByName("ENDERECO")->SetAsString(d.Endereco);
    ds->FieldByName("BAIRRO")->SetAsString(d.Bairro);
    ds->FieldByName("CIDADE")->SetAsString(d.Municipio);
    ds->FieldByName("UF")->SetAsString(d.UF);
    TravaPeloServico(d.Endereco, d.Bairro);
    Foca(DBENUMERO);
    return;
  }
  Preenche(false);
}

void TF_Entidade2_Cliente_Local_Entrega::dbeCEPKeyDown(rtl::TObject*, ui::Word& Key, ui::TShiftState) {
  if (TeclaF3(Key)) sbPesquisaCEP->Click();
}

void TF_Entidade2_Cliente_Local_Entrega::sbPesquisaCEPClick(rtl::TObject*) {
  // Click can also arrive through F3, so the button's state is tested here.
  if (!sbPesquisaCEP->Enabled()) return;
  db::TDataSet* ds = fonte_->DataSet();
  if (Servico() && !Estrangeiro()) {
    if (F_CEP == nullptr) return;
    const int r = F_CEP->Pesquisa();
    // A result of -2 ends before Edita, so a browsed row is not put into edit for nothing.
    if (r == -2) return;
    Edita(ds);
    if (r == -1) {
      Aviso("CEP não encontrado!");
      Foca(dbeCEP);
      return;
    }
    if (r != 0) {
      Erro("Falha na Comunicação!");
      Foca(dbeCEP);
      return;
    }
    const TDadosCEP& d = F_CEP->Dados;
    ds->FieldByName("CEP")->SetAsString(d.CEP);
    ds->FieldByName("ENDERECO")->SetAsString(d.Endereco);
    ds->FieldByName("BAIRRO")->SetAsString(d.Bairro);
    ds->FieldByName("CIDADE")->SetAsString(d.Municipio);
    ds->FieldByName("UF")->SetAsString(d.UF);
    TravaPeloServico(d.Endereco, d.Bairro);
    Foca(DBENUMERO);
    return;
  }
  Foca(dbeCEP);
  const rtl::Variant v = Pesquisa2(this,
                                   "SELECT /*PRG#4358*/ CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\",  C.DESCRICAO "
                                   "\"Cidade\", C.UF \"Estado\"  FROM QUELM_FIN.CEP, QUELM_FIN.CIDADE C  WHERE "
                                   "CEP.CODIGO_CIDADE = C.ID_CIDADE",
                                   1, 3, 1);
  if (!framework::Escolhido(v)) return;
  Edita(ds);
  ds->FieldByName("CEP")->SetValue(v);
  // The exit handler is run by hand to fill the rest. This path is reached with the service off,
  // or with the service on and a foreign entity, in which case the handler just opens the four
  // fields.
  dbeCEPExit(dbeCEP);
}
