// The entity detail form: the person kind, the documents and the taxpayer
// registry.
#include "registry/U_Entidade2_Detalhe.h"

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal2.h"
#include "framework/U_Rotinas.h"
#include "platform/br/checkdoc.h"
#include "platform/db/oracle_errors.h"
#include "platform/rtl/hash.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"
#include "registry/U_Entidade2_Regras.h"
#include "registry/U_SEFAZ.h"

using namespace registry::detalhe;

namespace {

// The lock a save holds on the document it stores (DBMS_LOCK, let go when
// the transaction ends), by the document's text: ids below the print
// series' (from 1,000,000,000). Two documents of one id only wait for each
// other.
double IdReservaDocumento(const std::string& documento) {
  // The remainder lies between 0 and 99,999,999, so ids run from 900,000,000 to 999,999,999. A
  // hash of 4,123,456,789 leaves 23,456,789 and gives 923,456,789.
  return 900000000.0 + static_cast<double>(rtl::Fnv1a(documento) % 100000000u);
}

}  // namespace

// ---- Person kind and documents ---------------------------------------------------------------------

void TF_Entidade2_Detalhe::dbrgFormaJuridicaClick(rtl::TObject*) {
  // Arranges the form for the kind chosen: index 0 stores "J", 1 stores "F" and 2 stores "E" in
  // TIPO_ENTIDADE. Layout, captions and masks change in every state of the open query, the kind is
  // stored only while editing, and the defaults for country and document depend further on the row
  // being new.
  if (!qryEntidade->Active()) return;
  const bool insercao = qryEntidade->State() == db::dsInsert;
  const bool editando = Editando();
  const bool brasil = EmpresaBrasileira();
  db::TField* documento = qryEntidade->FieldByName("CPF_CNPJ");
  db::TField* cep = qryEntidade->FieldByName("CEP");
  auto pais = [this](bool habilita, ui::TColor cor) {
    DBEPais->SetEnabled(habilita);
    DBEPais->SetColor(cor);
    b_pais->SetEnabled(habilita);
  };
  // A new row gets the country code, and DBEPaisExit is called by hand to fill the description. An
  // existing row keeps its country; if it has none, the country box is opened so the user can
  // choose. Call it after pais(false, ...), which would otherwise close the box again.
  auto paisDaEmpresa = [&](int codigo) {
    if (insercao) {
      SetCampo("CODIGO_PAIS", codigo);
      DBEPaisExit(DBEPais);
    } else if (qryEntidade->FieldByName("CODIGO_PAIS")->IsNull()) {
      pais(true, ui::clWindow);
    }
  };
  // The mask goes to both the field and the box, so the two format the document alike.
  auto mascara = [&](const std::string& m) {
    documento->EditMask = m;
    dbeCPF_CNPJ->SetEditMask(m);
  };
  auto pesquisaDocumento = [this](bool v) {
    sbPesquisaCPF_CNPJ->SetEnabled(v);
    sbPesquisaCPF_CNPJ->SetVisible(v);
  };
  // Fills in "ISENTO" only where nothing is stored, so a registration already on an existing row
  // survives a click on the kind.
  auto rgIsento = [&] {
    if (editando && qryEntidade->FieldByName("RG_INSCRICAO")->IsNull()) SetCampo("RG_INSCRICAO", "ISENTO");
  };

  cep->EditMask = kMascaraCEP;
  dbeCEP->SetEditMask(kMascaraCEP);
  // Clearing has to come before the switch, because some kinds then fill these two fields; done
  // afterwards it would wipe what they set.
  if (insercao) {
    SetCampo("CPF_CNPJ", rtl::Null);
    SetCampo("RG_INSCRICAO", rtl::Null);
  }
  // Kind 2 closes the postal-code box and its search below. Opening both first restores them when
  // the user moves back from that kind.
  dbeCEP->SetEnabled(true);
  sbPesquisaCEP->SetEnabled(true);

  switch (dbrgFormaJuridica->ItemIndex()) {
    case 0:
      GrbDadosAdicionais->SetBounds(448, 275, 266, 123);
      PnlDadosAddJ->SetVisible(true);
      PnlDadosAddF->SetVisible(false);
      Label14->SetCaption("Inscrição Estadual");
      Label14->SetVisible(true);
      dbeRG_IE->SetVisible(true);
      dbeCidade->SetEnabled(false);
      dbeCidade->SetColor(ui::clMenu);
      dbeUF->SetEnabled(false);
      dbeUF->SetColor(ui::clMenu);
      Panel4->SetVisible(false);
      if (brasil) {
        pesquisaDocumento(false);
        mascara(MASK_CNPJ);
        Label13->SetCaption("CNPJ");
        Label2->SetCaption("Razão Social");
        pais(false, ui::clMenu);
        if (editando) SetCampo("TIPO_ENTIDADE", "J");
        paisDaEmpresa(55);
      } else {
        pesquisaDocumento(true);
        // For a company outside Brazil the mask and the label come from the configuration; an
        // empty label falls back to "CNPJ" here and to "CPF" for a natural person.
        mascara(ConfigTexto("EXTERIOR_MASCARA_PESSOA_JURID"));
        const std::string nome = ConfigTexto("NOMENCLATURA_REGISTRO_EXTERIOR");
        Label13->SetCaption(nome.empty() ? "CNPJ" : nome);
        Label2->SetCaption("Nome");
        pais(true, ui::clWhite);
        if (editando) {
          SetCampo("TIPO_ENTIDADE", "J");
          rgIsento();
        }
        if (insercao) {
          // The new row takes the company's own country as its default, and the exit handler then
          // looks up the description. The box stays open for another choice.
          SetCampo("CODIGO_PAIS", Config("CODIGO_PAIS_EMPRESA"));
          DBEPaisExit(DBEPais);
        }
      }
      break;
    case 1:
      GrbDadosAdicionais->SetHeight(101);
      PnlDadosAddJ->SetVisible(false);
      PnlDadosAddF->SetVisible(true);
      pesquisaDocumento(true);
      Label2->SetCaption("Nome");
      Label14->SetVisible(true);
      dbeRG_IE->SetVisible(true);
      dbeCidade->SetEnabled(false);
      dbeCidade->SetColor(ui::clMenu);
      dbeUF->SetEnabled(false);
      dbeUF->SetColor(ui::clMenu);
      Panel4->SetVisible(true);
      if (editando) {
        SetCampo("TIPO_ENTIDADE", "F");
        rgIsento();
      }
      if (brasil) {
        mascara(MASK_CPF);
        Label13->SetCaption("CPF");
        pais(false, ui::clMenu);
        paisDaEmpresa(55);
      } else {
        mascara(ConfigTexto("EXTERIOR_MASCARA_PESSOA_FISICA"));
        const std::string nome = ConfigTexto("EXTERIOR_NOMENCLATURA_FISICA");
        Label13->SetCaption(nome.empty() ? "CPF" : nome);
        pais(true, ui::clWindow);
        if (insercao) {
          SetCampo("CODIGO_PAIS", Config("CODIGO_PAIS_EMPRESA"));
          // The entity's own code stands in as the document of a new natural person abroad, so the
          // field does not start empty. For kind 2 the same is done on existing rows too.
          SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
          DBEPaisExit(DBEPais);
        }
      }
      break;
    case 2:
      GrbDadosAdicionais->SetHeight(101);
      PnlDadosAddJ->SetVisible(false);
      PnlDadosAddF->SetVisible(true);
      pesquisaDocumento(true);
      mascara("");
      Label13->SetCaption("NºDocumento");
      Label2->SetCaption("Nome");
      // Unlike rgIsento, this replaces whatever document and registration the row holds, on
      // existing rows as well as new ones.
      if (editando) {
        SetCampo("CPF_CNPJ", qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString());
        SetCampo("RG_INSCRICAO", "ISENTO");
      }
      for (ui::TDBEdit* e : {dbeCidade, dbeUF, DBEPais}) {
        e->SetEnabled(true);
        e->SetColor(ui::clWhite);
      }
      b_pais->SetEnabled(true);
      if (insercao) {
        SetCampo("CODIGO_PAIS", rtl::Null);
        SetCampo("DESCRICAO_PAIS", rtl::Null);
      }
      if (editando) {
        SetCampo("TIPO_ENTIDADE", "E");
        // This kind gets the fixed code kCepExterior. The box is then closed and the mask set at
        // the top of the method removed from both field and box.
        SetCampo("CEP", kCepExterior);
      }
      dbeCEP->SetEnabled(false);
      sbPesquisaCEP->SetEnabled(false);
      cep->EditMask.clear();
      dbeCEP->SetEditMask("");
      Panel4->SetVisible(false);
      break;
    default:
      break;
  }
  // Runs after the switch for all kinds, so leaving kind 2 undoes its layout as well.
  LayoutComplemento(dbrgFormaJuridica->ItemIndex() == 2);
}

void TF_Entidade2_Detalhe::dbrgFormaJuridicaExit(rtl::TObject*) {
  // Only new rows are touched. Here "ISENTO" overwrites what is in the field, for kind "E" or for
  // a company outside Brazil.
  if (qryEntidade->State() != db::dsInsert) return;
  if (Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira()) SetCampo("RG_INSCRICAO", "ISENTO");
}

void TF_Entidade2_Detalhe::dbeRG_IEKeyPress(rtl::TObject*, rtl::Char& Key) {
  // Setting Key to 0 swallows the character. The decimal separator is tested apart because it
  // follows the format settings and may be neither comma nor dot.
  if (Key == U',' || Key == U'-' || Key == U'.' || Key == static_cast<rtl::Char>(rtl::FormatSettings.DecimalSeparator))
    Key = 0;
}

void TF_Entidade2_Detalhe::dbeRazaoSocialExit(rtl::TObject*) {
  // Only a reminder: the focus goes back to the box, but nothing is aborted.
  if (!qryEntidade->Active() || !qryEntidade->FieldByName("NOME")->IsNull()) return;
  Informa("O campo Nome deve ser preenchido! ");
  Foca(dbeRazaoSocial);
}

bool TF_Entidade2_Detalhe::ValidaCPFCNPJ() {
  // True means the document may stay. The check is skipped when it is configured off, when the row
  // is already marked as having a temporary document, for kind "E" and for companies outside
  // Brazil.
  if (Config("VALIDAR_CNPJ_CPF") != 1 || qryEntidade->FieldByName("DOCUMENTO_TEMPORARIO")->AsInteger() != 0 ||
      Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira())
    return true;
  const std::string documento = Campo("CPF_CNPJ");
  const bool temporario = Config("UTILIZA_CONTROLE_CNPJ_TEMP") == 1;
  // Decides what an invalid document leads to. With temporary documents in use, the row is marked
  // and the answer is true, so the user can go on and later calls skip the check. Otherwise the
  // answer is false and the caller has to stop.
  auto recusa = [&] {
    Foca(dbeCPF_CNPJ);
    if (!temporario) return false;
    if (Editando()) SetCampo("DOCUMENTO_TEMPORARIO", 1);
    return true;
  };
  if (Campo("TIPO_ENTIDADE") == "F") {
    CheckCPF1->SetDocumento(documento);
    // One repeated digit passes the check digits but is no CPF: it is an
    // invalid CPF like any other.
    if (CheckCPF1->Validar() && !CPFDigitosRepetidos(documento)) return true;
    Erro("CPF inválido !");
    return recusa();
  }
  // The CNPJ is checked by a database function, unlike the CPF, which CheckCPF1 checks here;
  // CNPJAceito turns the function's answer into yes or no.
  auto q = Curta({"select /*PRG#4370*/ quelm_mat.cnpj(:cnpj) \"valido\" from dual"});
  q->ParamByName("cnpj")->SetAsString(documento);
  q->Open();
  if (CNPJAceito(q->Fields(0)->AsString(), documento)) return true;
  Informa("CNPJ inválido! ");
  return recusa();
}

bool TF_Entidade2_Detalhe::VerificaCPFCNPJDuplicado() {
  // Returns true or aborts, so callers get no false to handle. It passes at once when the row is
  // not being edited, for kind "E" and for companies outside Brazil.
  if (!Editando() || Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira()) return true;
  // Brings what the boxes still hold into the fields; without it Campo would read the document as
  // it was before the last typing.
  qryEntidade->UpdateRecord();
  const std::string documento = Campo("CPF_CNPJ");
  if (documento.empty()) {
    Mensagem(kCPFNulo, ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  qryCPF_CNPJ->Close();
  qryCPF_CNPJ->ParamByName("CPF_CNPJ")->SetAsString(documento);
  qryCPF_CNPJ->ParamByName("OLD_ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  qryCPF_CNPJ->Open();
  if (!qryCPF_CNPJ->IsEmpty()) {
    // The name and code are copied into text before the query closes, because its fields cannot be
    // read afterwards.
    const std::string outra = rtl::Format("\"%s\" (código %s)", {qryCPF_CNPJ->FieldByName("NOME")->AsString(),
                                                                 qryCPF_CNPJ->FieldByName("CODIGO_ENTIDADE")->AsString()});
    qryCPF_CNPJ->Close();
    Mensagem(rtl::Format("A entidade %s já possui o CPF/CNPJ \"%s\".", {outra, dbeCPF_CNPJ->Text()}), ui::MB_ICONWARNING);
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  qryCPF_CNPJ->Close();
  return true;
}

void TF_Entidade2_Detalhe::RecusaDocumentoCadastrado() {
  // Looks for another entity with the same document and aborts if there is one. The row's own id
  // is excluded, so saving an entity again does not collide with itself. Inactive entities count
  // too and get their own message.
  auto q = Curta({" Select /*PRG#4370*/ * from quelm_ven.entidade ", " where cpf_cnpj = :CPF_CNPJ ",
                  " and id_entidade <> :old_id_entidade "});
  q->ParamByName("CPF_CNPJ")->SetAsString(Campo("CPF_CNPJ"));
  q->ParamByName("old_id_entidade")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
  q->Open();
  if (q->IsEmpty()) return;
  if (q->FieldByName("ATIVA")->AsInteger() == 0)
    Erro("Este CNPJ/CPF já está cadastrado e a Entidade encontra-se Inativa, por favor verifique! ");
  else
    Erro("Este Documento já existe! ");
  Foca(dbeCPF_CNPJ);
  rtl::Abort();
}

void TF_Entidade2_Detalhe::ReservaCPFCNPJ(db::TUpdateKind UpdateKind) {
  // Takes the lock first and searches second. Without the lock, two sessions saving the same
  // document could both find no holder and both store it.
  if (UpdateKind == db::ukDelete || Campo("TIPO_ENTIDADE") == "E" || !EmpresaBrasileira()) return;
  db::TField* campo = qryEntidade->FieldByName("CPF_CNPJ");
  const std::string documento = campo->AsString();
  // An empty one is the database's to refuse; a row keeping its own cannot
  // make a second holder of it.
  if (documento.empty() || (UpdateKind == db::ukModify && rtl::VarToStr(campo->OldValue()) == documento)) return;
  auto q = Curta({"select /*PRG#4370*/ dbms_lock.request(:id, 6, null, 1) from dual"});
  q->ParamByName("id")->SetAsFloat(IdReservaDocumento(documento));
  q->Open();
  // Held by another session's save past the lock wait: what a row held so
  // long gives.
  if (q->Fields(0)->AsInteger() == 1)
    throw db::ora::MakeError(54, "resource busy and acquire with NOWAIT specified or timeout expired");
  // Running under the lock, the search sees a document that the previous holder of the lock has
  // just committed.
  RecusaDocumentoCadastrado();
}

void TF_Entidade2_Detalhe::dbeCPF_CNPJExit(rtl::TObject*) {
  // Leaving the box unchanged costs no queries. Otherwise the order is validity, then duplicates,
  // then the taxpayer registry, and a failure in the first two aborts before the next.
  if (!Editando() || !qryEntidade->Modified()) return;
  const std::string texto = dbeCPF_CNPJ->Text();
  // A box with no digits counts as not filled in: a mask showing only dots, blanks and a dash
  // reduces to empty text and skips the validation.
  if (texto != std::string(14, ' ') && !SomenteNumeros(texto).empty() && !ValidaCPFCNPJ()) {
    Foca(dbeCPF_CNPJ);
    rtl::Abort();
  }
  if (EmpresaBrasileira()) RecusaDocumentoCadastrado();
  // A new legal person's data come from the taxpayer registry, once per CNPJ.
  if (qryEntidade->State() == db::dsInsert && Campo("TIPO_ENTIDADE") == "J" && sefaz_ != nullptr &&
      SomenteNumeros(dbeCPF_CNPJ->Text()) != SomenteNumeros(sefaz_->XMLCadastro.CNPJ)) {
    const double cliente =
        qryCliente->Active() && !qryCliente->IsEmpty() ? qryCliente->FieldByName("CODIGO_CLIENTE")->AsFloat() : 0;
    ConsultarDadosSefaz(Campo("CPF_CNPJ"), "", cliente, 0, TTipoConsulta::Cadastro);
  }
}

void TF_Entidade2_Detalhe::dbeRG_IEExit(rtl::TObject*) {
  const std::string tipo = Campo("TIPO_ENTIDADE");
  if (tipo != "J" && tipo != "F") return;
  if (Config("VALIDAR_INSCRICAO_ESTADUAL") != 1 || !EmpresaBrasileira()) return;
  // Only the result 1 refuses the registration. The state goes along because the format of a state
  // registration differs from state to state.
  if (ValidaInscricaoEstadual(Campo("RG_INSCRICAO"), Campo("UF")) == 1) {
    Erro("A Inscrição Estadual não é válida !");
    Foca(dbeRG_IE);
    rtl::Abort();
  }
}

void TF_Entidade2_Detalhe::sbPesquisaCPF_CNPJClick(rtl::TObject*) {
  if (!sbPesquisaCEP->Enabled() || F_PesquisaGlobal2 == nullptr) return;
  Foca(dbeCPF_CNPJ);
  std::string titulo = "CPF/CNPJ";
  if (!EmpresaBrasileira()) {
    // The column title follows the kind, from the same configuration texts that label the document
    // box, and stays "CPF/CNPJ" if none is set.
    const std::string tipo = Campo("TIPO_ENTIDADE");
    const std::string nome = tipo == "J"   ? ConfigTexto("NOMENCLATURA_REGISTRO_EXTERIOR")
                             : tipo == "F" ? ConfigTexto("EXTERIOR_NOMENCLATURA_FISICA")
                                           : std::string();
    if (!nome.empty()) titulo = nome;
  }
  const rtl::Variant v = F_PesquisaGlobal2->Open("SELECT /*PRG#4370*/ NOME \"Razão Social\", CPF_CNPJ " +
                                                     AspasCampo(titulo) +
                                                     ", CODIGO_ENTIDADE \"Código\" FROM QUELM_VEN.ENTIDADE",
                                                 2, 1, 1, pgWordSearch);
  if (v.IsNull() || v.IsEmpty()) return;
  if (!Editando()) qryEntidade->Edit();
  SetCampo("CPF_CNPJ", v);
  // Setting the field from code does not fire the box's exit event, so the handler is called by
  // hand to give the chosen document the same checks as a typed one.
  dbeCPF_CNPJExit(dbeCPF_CNPJ);
}

// ---- Taxpayer registry -------------------------------------------------------------------------------

void TF_Entidade2_Detalhe::ConsultarDadosSefaz(const std::string& CNPJ, const std::string& UF, double codigoEmpresa,
                                               double codigoCliente, TTipoConsulta tipo) {
  if (sefaz_ == nullptr) return;
  // A reference, not a copy: the queries below refill sefaz_'s record, and r then shows the new
  // answer.
  const TXMLCadastro& r = sefaz_->XMLCadastro;
  // Gives 1 when the regime contains SIMPLES in any case and the situation is not "0". "Simples
  // Nacional" with situation "1" gives 1; with "0" it gives 0.
  auto simples = [&] {
    return rtl::AnsiUpperCase(r.RegimeApuracao).find("SIMPLES") != std::string::npos && r.SituacaoCadastro != "0" ? 1
                                                                                                                  : 0;
  };
  switch (tipo) {
    case TTipoConsulta::Cadastro: {
      const int resultado = sefaz_->ConsultaNovoCNPJ(codigoEmpresa, CNPJ);
      // Result 3 still brings usable data, only with an invalid postal code, so the fields are
      // filled and the user is sent to correct it.
      if (resultado == 0 || resultado == 1 || resultado == 3) {
        if (!Editando()) qryEntidade->Edit();
        // Here the answer replaces every listed field, empty values included, unlike
        // ConsultaParcial, which skips them.
        SetCampo("NOME", r.Nome);
        SetCampo("FANTASIA", r.Fantasia);
        SetCampo("RG_INSCRICAO", r.IE);
        SetCampo("ENDERECO", r.Endereco);
        SetCampo("NUMERO", r.Numero);
        SetCampo("BAIRRO", r.Bairro);
        SetCampo("CIDADE", r.Cidade);
        SetCampo("CEP", r.CEP);
        SetCampo("UF", r.UF);
        SetCampo("CODIGO_CNAE", r.CNAE);
        SetCampo("SIMPLES_NACIONAL", simples());
        // Once filled, the document and the kind are locked, so the data cannot end up beside
        // another CNPJ. A failed query unlocks both for another try.
        dbeCPF_CNPJ->SetReadOnly(true);
        TravaFormaJuridica(true);
        if (resultado == 3) {
          Aviso("A consulta de dados no WebService retornou um CEP inválido! Será necessário corrigir essa "
                "informação.");
          if (dbeCEP->Enabled()) {
            Foca(dbeCEP);
            dbeCEP->SelectAll();
          }
        }
      } else {
        dbeCPF_CNPJ->SetEnabled(true);
        dbeCPF_CNPJ->SetReadOnly(false);
        TravaFormaJuridica(false);
      }
      break;
    }
    case TTipoConsulta::Consulta: {
      // Starting from 0 makes an answer already held for this CNPJ count as a success, and the
      // registry is asked only when the CNPJ differs.
      int resultado = 0;
      if (SomenteNumeros(r.CNPJ) != SomenteNumeros(CNPJ)) resultado = sefaz_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
      if (resultado == 0 || resultado == 1) {
        GravaOcorrenciaSefaz(CNPJ, r.XML, codigoCliente);
        if (r.SituacaoCadastro != "1") BloqueiaClienteSefaz(codigoCliente);
      }
      // Forgetting the CNPJ makes the next call ask the registry again; it happens after a failed
      // query too.
      sefaz_->XMLCadastro.CNPJ.clear();
      break;
    }
    case TTipoConsulta::Pesquisa:
      break;
    case TTipoConsulta::ConsultaParcial: {
      const int resultado = sefaz_->ConsultaCNPJ(codigoEmpresa, CNPJ, UF);
      if (resultado != 0 && resultado != 1) break;
      if (!Editando()) qryEntidade->Edit();
      // These two are written without asking; the remaining fields wait for the user's
      // confirmation below.
      SetCampo("CODIGO_CNAE", r.CNAE);
      SetCampo("SIMPLES_NACIONAL", simples());
      const std::pair<const char*, const std::string*> valores[] = {
          {"Nome: ", &r.Nome},     {"Fantasia: ", &r.Fantasia}, {"I.E.: ", &r.IE},
          {"Endereço: ", &r.Endereco}, {"Número: ", &r.Numero}, {"Bairro: ", &r.Bairro},
          {"Cidade: ", &r.Cidade}, {"UF: ", &r.UF},             {"CEP: ", &r.CEP}};
      std::string texto;
      // Lists only what came back: with just a name and a state, the text is "\rNome: ...\rUF:
      // ...". If nothing came back, no question is asked.
      for (const auto& [rotulo, valor] : valores)
        if (!valor->empty()) texto += std::string("\r") + rotulo + *valor;
      if (texto.empty()) break;
      if (ui::MessageDlg("Atualizar Dados?" + texto, ui::TMsgDlgType::mtConfirmation, ui::mbYesNo) != ui::mrYes) break;
      const std::pair<const char*, const std::string*> campos[] = {
          {"NOME", &r.Nome},     {"FANTASIA", &r.Fantasia}, {"RG_INSCRICAO", &r.IE},
          {"ENDERECO", &r.Endereco}, {"NUMERO", &r.Numero}, {"BAIRRO", &r.Bairro},
          {"CIDADE", &r.Cidade}, {"CEP", &r.CEP},           {"UF", &r.UF}};
      // Empty values are skipped, so a partial answer does not erase what the entity already has.
      for (const auto& [campo, valor] : campos)
        if (!valor->empty()) SetCampo(campo, *valor);
      break;
    }
  }
}

void TF_Entidade2_Detalhe::GravaOcorrenciaSefaz(const std::string& CNPJ, const std::string& XML, double codigoCliente) {
  auto q = Curta({"insert /*PRG#4370*/ into QUELM_FIN.OCORRENCIA_CLIENTE",
                  "  (SEQUENCIAL_OCORRENCIA_CLIENTE, CODIGO_CLIENTE, DATA, DATA_CRIACAO, TIPO_CONSULTA,",
                  "   TIPO_OCORRENCIA, HISTORICO, USUARIO, NOME_ARQUIVO, ARQUIVO)",
                  "values",
                  "  (QUELM_FIN.SQ_OCORRENCIA_CLIENTE.NEXTVAL, :CODIGO_CLIENTE, SYSDATE, SYSDATE, 'Z',",
                  "   0, :HISTORICO, USER, :NOME_ARQUIVO, :ARQUIVO)"});
  q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente);
  q->ParamByName("HISTORICO")->SetAsString("Consulta Automática Sefaz");
  // The name joins the CNPJ and the day, so two queries on one day share it; the key from the
  // sequence still tells the rows apart.
  q->ParamByName("NOME_ARQUIVO")->SetAsString(CNPJ + rtl::FormatDateTime("ddmmyyyy", rtl::Date()) + ".xml");
  q->ParamByName("ARQUIVO")->SetAsBlob(XML);
  q->ExecSQL();
}

void TF_Entidade2_Detalhe::BloqueiaClienteSefaz(double codigoCliente) {
  auto q = Curta({"insert /*PRG#4370*/ into QUELM_FIN.HISTORICO_BLOQUEIO_CLIENTE",
                  "  (ID_HISTORICO_BLOQUEIO, DATA, MOTIVO, TIPO, CODIGO_CLIENTE, USUARIO, TIPO_MOTIVO)", "values",
                  "  (QUELM_FIN.SQ_HISTORICO_BLOQUEIO_CLIENTE.NEXTVAL, TRUNC(SYSDATE), 'NEGATIVADO - INATIVO NA SEFAZ',",
                  "   'B', :CODIGO_CLIENTE, USER, 7)"});
  q->ParamByName("CODIGO_CLIENTE")->SetAsFloat(codigoCliente);
  q->ExecSQL();
}

void TF_Entidade2_Detalhe::SpeedButton1Click(rtl::TObject*) {
  // Pending changes are posted first, then the row is reopened for editing so the answer can be
  // written to it. If Post fails, the query does not start.
  if (Editando()) qryEntidade->Post();
  qryEntidade->Edit();
  PnlSefaz->SetBounds(0, 276, PnlSefaz->Width(), PnlSefaz->Height());
  PnlSefaz->SetVisible(true);
  try {
    ConsultarDadosSefaz(Campo("CPF_CNPJ"), Campo("UF"), 1, 0, TTipoConsulta::ConsultaParcial);
  } catch (...) {
    // Any exception, an Abort included, would otherwise leave the waiting panel over the form.
    PnlSefaz->SetVisible(false);
    throw;
  }
  PnlSefaz->SetVisible(false);
  if (qryEntidade->FieldByName("CODIGO_CNAE")->IsNull())
    Informa("A consulta não retonou os dados, favor inserir manualmente!");
}
