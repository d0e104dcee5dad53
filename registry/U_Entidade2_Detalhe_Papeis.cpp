// The entity detail form: the roles the entity holds, and the entity data
// their rows repeat.
#include "registry/U_Entidade2_Detalhe.h"

#include "platform/ui/dialogs.h"
#include "platform/ui/stdctrls.h"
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

}  // namespace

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
  const std::pair<ui::TRadioButton*, std::pair<ui::TCheckBox*, const char*>> papeis[] = {
      {rbAssessorPecuario, {cbAssessorPecuario, "Assessor"}}, {rbCliente, {cbCliente, "Cliente"}},
      {rbFornecedor, {cbFornecedor, "Fornecedor"}},           {rbFuncionario, {cbFuncionario, "Funcionario"}},
      {rbPecuarista, {cbPecuarista, "Pecuarista"}},           {rbRepresentante, {cbRepresentante, "Representante"}},
      {rbTransportadora, {cbTransportadora, "Transportadora"}}, {rbCooperado, {cbCooperado, "Cooperado"}},
      {rbTerceiro, {cbTerceiro, "Terceiro"}}};
  for (const auto& [rb, papel] : papeis) {
    rb->SetEnabled(PodeManterTipoEntidade(PermissoesTipos, TipoPapel(papel.second), ativa, papel.first->Checked()));
    papel.first->SetEnabled(false);
  }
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
