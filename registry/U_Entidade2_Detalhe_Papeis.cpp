// The entity detail form: the roles the entity holds, and the entity data
// their rows repeat.
#include "registry/U_Entidade2_Detalhe.h"

#include <map>
#include <memory>

#include "framework/U_Rotinas.h"
#include "platform/db/transaction.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_EnderecoR.h"
#include "registry/U_Entidade2_Detalhe_Interno.h"

namespace registry::detalhe {

namespace {

// The entity data a client, a supplier and a sales representative repeat.
std::vector<TCopia> CopiaComercial(const char* cgc, const char* ie, const char* fantasia) {
  return {{"TIPO_PESSOA", &TEntidade::TipoPessoa}, {cgc, &TEntidade::CGC},
          {ie, &TEntidade::IE},                    {"RAZAO_SOCIAL", &TEntidade::Nome},
          {fantasia, &TEntidade::Fantasia},        {"CEP", &TEntidade::CEP},
          {"ENDERECO", &TEntidade::Endereco},      {"NUMERO", &TEntidade::Numero},
          {"BAIRRO", &TEntidade::Bairro},          {"CIDADE", &TEntidade::Cidade},
          {"UF", &TEntidade::UF},                  {"CAIXA_POSTAL", &TEntidade::CaixaPostal},
          {"E_MAIL", &TEntidade::EMail},           {"FONE", &TEntidade::Fone},
          {"FAX", &TEntidade::FAX}};
}

// The registered role-form openers, by role code.
std::map<int, TAbreFormularioPapel>& Aberturas() {
  static std::map<int, TAbreFormularioPapel> aberturas;
  return aberturas;
}
TAbreEmpresasFuncionario& EmpresasFuncionario() {
  static TAbreEmpresasFuncionario abre;
  return abre;
}

}  // namespace

std::vector<TPapelCaixa> PapeisCaixa(TF_Entidade2_Detalhe& f) {
  return {
      {ctAssessor, "Assessor", f.rbAssessorPecuario, f.cbAssessorPecuario, f.qryAssessorPecuario,
       f.usqlAssessorPecuario, "Deseja excluir os dados de assessor pecuário?"},
      {ctCliente, "Cliente", f.rbCliente, f.cbCliente, f.qryCliente, f.usqlCliente,
       "Deseja excluir os dados de cliente?"},
      {ctFornecedor, "Fornecedor", f.rbFornecedor, f.cbFornecedor, f.qryFornecedor, f.usqlFornecedor,
       "Deseja excluir os dados de fornecedor?"},
      {ctFuncionario, "Funcionario", f.rbFuncionario, f.cbFuncionario, f.qryFuncionario, f.usqlFuncionario,
       "Deseja excluir os dados de funcionario?"},
      {ctPecuarista, "Pecuarista", f.rbPecuarista, f.cbPecuarista, f.qryPecuarista, f.usqlPecuarista,
       "Deseja excluir os dados de pecuarista?"},
      {ctRepresentante, "Representante", f.rbRepresentante, f.cbRepresentante, f.qryRepresentante,
       f.usqlRepresentante, "Deseja excluir os dados de representante?"},
      {ctTransportadora, "Transportadora", f.rbTransportadora, f.cbTransportadora, f.qryTransportadora,
       f.usqlTransportadora, "Deseja excluir os dados de transportadora?"},
      {ctCooperado, "Cooperado", f.rbCooperado, f.cbCooperado, f.qry_Cooperado, f.UsqlCooperado,
       "Deseja excluir os dados do Cooperado?"},
      {ctTerceiro, "Terceiro", f.rbTerceiro, f.cbTerceiro, f.qryTerceiro, f.usqlTerceiro,
       "Deseja excluir os dados de Terceiro?"},
  };
}

const std::vector<TCopia> kCopiaCliente = CopiaComercial("CGC", "INSCRICAO_ESTADUAL", "NOME_FANTAZIA");
const std::vector<TCopia> kCopiaFornecedor = CopiaComercial("CGC", "INSCRICAO_ESTADUAL", "NOME_FANTASIA");
const std::vector<TCopia> kCopiaRepresentante = CopiaComercial("CGC_CPF", "INSCRICAO_ESTADUAL_RG", "NOME_FANTASIA");
const std::vector<TCopia> kCopiaFuncionario = {{"NOME", &TEntidade::Nome}};

const std::vector<TCopia> kCopiaTransportadora = {
    {"RAZAO_SOCIAL", &TEntidade::Nome}, {"ENDERECO", &TEntidade::Endereco}, {"NUMERO", &TEntidade::Numero},
    {"BAIRRO", &TEntidade::Bairro},     {"CIDADE", &TEntidade::Cidade},     {"CEP", &TEntidade::CEP},
    {"UF", &TEntidade::UF},             {"CGC", &TEntidade::CGC},           {"INSCRICAO_ESTADUAL", &TEntidade::IE},
    {"TELEFONE", &TEntidade::Fone},     {"FAX", &TEntidade::FAX},
};

}  // namespace registry::detalhe

using namespace registry::detalhe;

void RegistraFormularioPapel(TCodigoTipoEntidade papel, TAbreFormularioPapel abre) {
  if (abre)
    Aberturas()[papel] = std::move(abre);
  else
    Aberturas().erase(papel);
}

TAbreFormularioPapel FormularioPapel(TCodigoTipoEntidade papel) {
  auto it = Aberturas().find(papel);
  return it == Aberturas().end() ? TAbreFormularioPapel() : it->second;
}

void RegistraEmpresasFuncionario(TAbreEmpresasFuncionario abre) { EmpresasFuncionario() = std::move(abre); }

std::string MensagemPapelSemFormulario(const std::string& caption) {
  return "O cadastro de \"" + caption + "\" não está disponível nesta versão.\rOs dados da Entidade foram gravados.";
}

void TF_Entidade2_Detalhe::AbreTiposEntidade(bool Abre) {
  db::TQuery* papeis[] = {qryCliente,  qryFornecedor, qryFuncionario, qryRepresentante,   qryTransportadora,
                          qryTerceiro, qry_Cooperado, qryPecuarista,  qryAssessorPecuario};
  for (db::TQuery* q : papeis) q->Close();
  if (!Abre) return;
  qryAssessorPecuario->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(TipoPapel("Assessor"));
  qryPecuarista->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(TipoPapel("Pecuarista"));
  for (db::TQuery* q : papeis) q->Open();
}


void TF_Entidade2_Detalhe::MarcaTiposEntidade() {
  cbAssessorPecuario->SetChecked(qryAssessorPecuario->Active() && !qryAssessorPecuario->IsEmpty());
  cbCliente->SetChecked(qryCliente->Active() && !qryCliente->IsEmpty());
  cbFornecedor->SetChecked(qryFornecedor->Active() && !qryFornecedor->IsEmpty());
  cbFuncionario->SetChecked(qryFuncionario->Active() && !qryFuncionario->IsEmpty());
  cbPecuarista->SetChecked(qryPecuarista->Active() && !qryPecuarista->IsEmpty());
  cbRepresentante->SetChecked(qryRepresentante->Active() && !qryRepresentante->IsEmpty());
  cbTransportadora->SetChecked(qryTransportadora->Active() && !qryTransportadora->IsEmpty());
  cbCooperado->SetChecked(qry_Cooperado->Active() && !qry_Cooperado->IsEmpty());
  cbTerceiro->SetChecked(qryTerceiro->Active() && !qryTerceiro->IsEmpty());
  HabilitaTiposEntidade();
}

void TF_Entidade2_Detalhe::HabilitaTiposEntidade() {
  if (!qryEntidade->Active()) return;
  const bool ativa = qryEntidade->FieldByName("ATIVA")->AsInteger() == 1;
  for (const TPapelCaixa& p : PapeisCaixa(*this)) {
    p.radio->SetEnabled(PodeManterTipoEntidade(PermissoesTipos, TipoPapel(p.coluna), ativa, p.caixa->Checked()));
    p.caixa->SetEnabled(false);
  }
  rbAssessorPecuarioClick(this);
}

void TF_Entidade2_Detalhe::rbAssessorPecuarioClick(rtl::TObject*) {
  const TPapelCaixa* escolhido = nullptr;
  const std::vector<TPapelCaixa> papeis = PapeisCaixa(*this);
  for (const TPapelCaixa& p : papeis)
    if (p.radio->Checked()) escolhido = &p;
  bbEditTipoEntidade->SetCaption("&Detalhe");
  bbEditTipoEntidade->SetEnabled(escolhido != nullptr);
  const bool ativa = qryEntidade->Active() && qryEntidade->FieldByName("ATIVA")->AsInteger() == 1;
  bool exclui = escolhido != nullptr && escolhido->caixa->Checked() && ativa;
  // A client that came from elsewhere (ORIGEM not "C") stays a client; an
  // employee whose rows are all dismissed stays as the record of them.
  if (exclui && rbCliente->Checked() && qryCliente->Active() && !qryCliente->IsEmpty() &&
      qryCliente->FieldByName("ORIGEM")->AsString() != "C")
    exclui = false;
  if (exclui && rbFuncionario->Checked() && qryFuncionario->Active() && !qryFuncionario->IsEmpty()) {
    qryFuncionario->First();
    if (!qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull()) exclui = false;
  }
  bbDelTipoEntidade->SetEnabled(exclui);
}

bool TF_Entidade2_Detalhe::ConfirmaEnderecoCliente() {
  cadastraEnderecoCliente = true;
  if (Config("VALIDAR_ENDERECO_CLIENTE") == 1 && !cbCliente->Checked()) {
    qryLocalizaEnderecoClientes->Close();
    qryLocalizaEnderecoClientes->ParamByName("CEP")->SetAsString(Campo("CEP"));
    qryLocalizaEnderecoClientes->ParamByName("ENDERECO")->SetAsString(Campo("ENDERECO"));
    qryLocalizaEnderecoClientes->ParamByName("NUMERO")->SetAsString(Campo("NUMERO"));
    qryLocalizaEnderecoClientes->ParamByName("ID_ENTIDADE")->SetValue(qryEntidade->FieldByName("ID_ENTIDADE")->Value());
    qryLocalizaEnderecoClientes->Open();
    if (!qryLocalizaEnderecoClientes->IsEmpty()) {
      std::unique_ptr<TF_Entidade2_Cliente_EnderecoR> lista(ui::Create<TF_Entidade2_Cliente_EnderecoR>(ui::Application));
      F_Entidade2_Cliente_EnderecoR = lista.get();
      try {
        lista->ShowModal();
      } catch (...) {
        F_Entidade2_Cliente_EnderecoR = nullptr;
        throw;
      }
      F_Entidade2_Cliente_EnderecoR = nullptr;
    }
    qryLocalizaEnderecoClientes->Close();
  }
  return cadastraEnderecoCliente;
}

void TF_Entidade2_Detalhe::AbrePapel(TCodigoTipoEntidade papel) {
  if (TAbreFormularioPapel abre = FormularioPapel(papel)) {
    abre(*this);
    return;
  }
  const TTipoEntidadeInfo* info = TipoEntidade(papel);
  Informa(MensagemPapelSemFormulario(info != nullptr ? info->Caption : ""));
}

void TF_Entidade2_Detalhe::AbreFormularioPapel() {
  // The other of the employee and third-person roles, while its first row
  // is not dismissed, keeps the entity from taking this one.
  auto ocupado = [this](ui::TCheckBox* caixa, db::TQuery* q) {
    if (!caixa->Checked() || !q->Active() || q->IsEmpty()) return false;
    q->First();
    return q->FieldByName("SITUACAO")->AsString() != "D";
  };
  const std::string codigo = qryEntidade->FieldByName("CODIGO_ENTIDADE")->AsString();
  if (rbAssessorPecuario->Checked()) {
    AbrePapel(ctAssessor);
  } else if (rbCliente->Checked()) {
    if (ConfirmaEnderecoCliente())
      AbrePapel(ctCliente);
    else
      rbCliente->SetChecked(false);
  } else if (rbFornecedor->Checked()) {
    AbrePapel(ctFornecedor);
  } else if (rbCooperado->Checked()) {
    AbrePapel(ctCooperado);
  } else if (rbFuncionario->Checked()) {
    if (ocupado(cbTerceiro, qryTerceiro)) {
      Informa("A Entidade " + codigo + " já está cadastrada como \"Terceiro\"!");
      return;
    }
    const TAbreEmpresasFuncionario& empresas = EmpresasFuncionario();
    if (!(Config("UTILIZA_FOLHA_PAGAMENTO") == 1 && empresas && empresas(*this))) AbrePapel(ctFuncionario);
  } else if (rbPecuarista->Checked()) {
    AbrePapel(ctPecuarista);
  } else if (rbRepresentante->Checked()) {
    AbrePapel(ctRepresentante);
  } else if (rbTransportadora->Checked()) {
    AbrePapel(ctTransportadora);
  } else if (rbTerceiro->Checked()) {
    if (ocupado(cbFuncionario, qryFuncionario)) {
      Informa("A Entidade " + codigo + " já está cadastrada como \"Funcionário\"!");
      return;
    }
    AbrePapel(ctTerceiro);
  }
}

void TF_Entidade2_Detalhe::bbEditTipoEntidadeClick(rtl::TObject*) {
  if (GravaEntidade()) {
    const bool comInscricao = cbCliente->Checked() || rbCliente->Checked() || cbFornecedor->Checked() ||
                              rbFornecedor->Checked() || cbTransportadora->Checked() || rbTransportadora->Checked();
    if (comInscricao && EmpresaBrasileira() && Campo("RG_INSCRICAO").empty()) {
      ui::Application->MessageBox(Label14->Caption() + " não informado!", "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
      Foca(dbeRG_IE);
    } else {
      const int id = static_cast<int>(qryEntidade->FieldByName("ID_ENTIDADE")->AsInteger());
      AbreFormularioPapel();
      PreparaDetalhe(id, false);
    }
  }
  for (const TPapelCaixa& p : PapeisCaixa(*this))
    if (p.caixa->Checked()) {
      ConfirmaAlteracoes(true);
      break;
    }
}

void TF_Entidade2_Detalhe::bbDelTipoEntidadeClick(rtl::TObject*) {
  if (!Banco().InTransaction()) Banco().StartTransaction();
  const std::vector<TPapelCaixa> papeis = PapeisCaixa(*this);
  const TPapelCaixa* escolhido = nullptr;
  for (const TPapelCaixa& p : papeis)
    if (p.radio->Checked()) escolhido = &p;
  if (escolhido == nullptr) return;
  const rtl::Variant id = qryEntidade->FieldByName("ID_ENTIDADE")->Value();
  const bool remove =
      ui::Application->MessageBox(escolhido->pergunta, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) == ui::IDYES;
  try {
    if (remove) RemovePapel(*escolhido, id);
  } catch (...) {
    try {
      PreparaDetalhe(Inteiro(id), false);
    } catch (...) {
      // The removal's own error is the one on its way to the user.
    }
    throw;
  }
  PreparaDetalhe(Inteiro(id), false);
}

void TF_Entidade2_Detalhe::RemovePapel(const TPapelCaixa& papel, const rtl::Variant& id) {
  // The role rows, its relation and the rancher's regime go together or not
  // at all; what is kept waits for the form's next commit. The role's rows
  // are those of the entity: an advisor held only through its relation, or
  // a rancher without a rancher row, has none, and that is no conflict.
  db::TTransactionGuard remocao(Banco(), "REMOVE_PAPEL");
  papel.atualizacao->SetDataSet(papel.query);
  papel.atualizacao->SetParams(db::ukDelete);
  papel.atualizacao->Query(db::ukDelete)->ExecSQL();
  qryDelRelacEntidade->ParamByName("OLD_ID_ENTIDADE")->SetValue(id);
  qryDelRelacEntidade->ParamByName("ID_TIPO_ENTIDADE")->SetAsFloat(TipoPapel(papel.coluna));
  qryDelRelacEntidade->ExecSQL();
  if (papel.codigo == ctPecuarista) {
    pnlRegimeEspecial->SetVisible(false);
    auto regime = Curta({"update /*PRG#4370*/ quelm_ven.entidade ", "   set regime_especial = 0 ",
                         " where id_entidade = :id_entidade"});
    regime->ParamByName("id_entidade")->SetValue(id);
    regime->ExecSQL();
  }
  remocao.Commit();
}

void TF_Entidade2_Detalhe::qryClienteNewRecord(db::TDataSet*) {
  qryCliente->FieldByName("TIPO_TROCA")->SetValue("ND");
}


void TF_Entidade2_Detalhe::CopiaParaPapeis(db::TUpdateKind) {
  struct TPapel {
    ui::TCheckBox* caixa;
    db::TQuery* query;
    const std::vector<TCopia>* copia;
    const char* extra;
  };
  const TPapel papeis[] = {
      {cbCliente, qryCliente, &kCopiaCliente, "CODIGO_CIDADE"},
      {cbFornecedor, qryFornecedor, &kCopiaFornecedor, nullptr},
      {cbFuncionario, qryFuncionario, &kCopiaFuncionario, "DATA_NASCIMENTO"},
      {cbRepresentante, qryRepresentante, &kCopiaRepresentante, "FONE_CELULAR"},
      {cbTransportadora, qryTransportadora, &kCopiaTransportadora, nullptr},
  };
  for (const TPapel& p : papeis) {
    if (!p.caixa->Checked() || !p.query->Active()) continue;
    db::TQuery& q = *p.query;
    q.Edit();
    try {
      for (const TCopia& c : *p.copia) q.FieldByName(c.coluna)->SetValue(Entidade.*(c.campo));
      if (p.query == qryCliente) {
        auto cidade = Curta({"Select /*PRG#4370*/ C.ID_Cidade ", "  from quelm_fin.cep, quelm_fin.cidade c ",
                             " where cep.codigo_cidade = c.id_cidade ", "   and cep.cep = :cep "});
        cidade->ParamByName("cep")->SetAsString(Entidade.CEP);
        cidade->Open();
        q.FieldByName("CODIGO_CIDADE")->SetValue(cidade->IsEmpty() ? rtl::Null : cidade->Fields(0)->Value());
      } else if (p.query == qryFuncionario) {
        q.FieldByName("DATA_NASCIMENTO")
            ->SetValue(Entidade.DataNascimento.Value == 0 ? rtl::Null : rtl::Variant(Entidade.DataNascimento));
      } else if (p.query == qryRepresentante) {
        q.FieldByName("FONE_CELULAR")->SetValue(Entidade.Celular);
      }
      if (q.State() == db::dsInsert) {
        q.FieldByName("ID_ENTIDADE")->SetValue(Entidade.ID);
      }
      q.Post();
      q.ApplyUpdates();
      q.CommitUpdates();
    } catch (...) {
      // The role's row is read again at the next load; what failed is
      // reported by the entity's apply.
      if (q.Active()) q.CancelUpdates();
      throw;
    }
  }
}


void TF_Entidade2_Detalhe::RegraTipoEntidade() {
  for (ui::TCheckBox* cb : {cbAssessorPecuario, cbCliente, cbFornecedor, cbFuncionario, cbPecuarista, cbRepresentante,
                            cbTransportadora, cbCooperado, cbTerceiro})
    if (cb->Checked()) return;
  Informa("É necessario relacionar o novo registro a um Tipo de Entidade!");
  rtl::Abort();
}
