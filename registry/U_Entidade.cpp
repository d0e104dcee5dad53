#include "registry/U_Entidade.h"

#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/forms.h"

TPermissoesTipos PermissoesTipos;

namespace {

constexpr const char* kDataBase = "Data_Base";

const std::vector<TTipoEntidadeInfo>& Tipos() {
  static const std::vector<TTipoEntidadeInfo> tipos = {
      {ctCliente, "Cliente", "CODIGO_TIPO_CLIENTE", "Cliente", "QUELM_FIN.CLIENTE", "TF_Entidade2_Cliente"},
      {ctRepresentante, "Representante", "CODIGO_TIPO_REPRESENTANTE", "Agente", "QUELM_FIN.REPRESENTANTE",
       "TF_Entidade2_Representante"},
      {ctFornecedor, "Fornecedor", "CODIGO_TIPO_FORNECEDOR", "Fornecedor", "QUELM_MAT.FORNECEDOR",
       "TF_Entidade2_Fornecedor"},
      {ctAssessor, "Assessor", "CODIGO_TIPO_ASSESSOR", "Assessor Pecuário", "QUELM_PEC.ASSESSOR_PECUARIO",
       "TF_Entidade2_AssessorPecuario"},
      {ctTransportadora, "Transportadora", "CODIGO_TIPO_TRANSPORTADORA", "Transportadora", "QUELM_VEN.TRANSPORTADORA",
       "TF_Entidade2_Transportadora"},
      {ctPecuarista, "Pecuarista", "CODIGO_TIPO_PECUARISTA", "Pecuarista", "QUELM_PEC.PECUARISTA",
       "TF_Entidade2_Pecuarista"},
      {ctFuncionario, "Funcionario", "CODIGO_TIPO_FUNCIONARIO", "Funcionário", "QUELM_RH.FUNCIONARIO",
       "TF_Entidade2_Funcionario"},
      {ctCooperado, "Cooperado", "CODIGO_TIPO_COOPERADO", "Cooperado", "QUELM_COOP.COOPERADO",
       "TF_Entidade2_Cooperado"},
      {ctTerceiro, "Terceiro", "CODIGO_TIPO_TERCEIRO", "Terceiro", "QUELM_RH.FUNCIONARIO", "TF_Entidade2_Terceiro"},
  };
  return tipos;
}

std::string Texto(const db::TDataSet& ds, const char* campo) {
  const db::TField* f = ds.FindField(campo);
  return f == nullptr ? std::string() : f->AsString();
}

}  // namespace

const std::vector<TTipoEntidadeInfo>& TiposEntidade() { return Tipos(); }

const TTipoEntidadeInfo* TipoEntidade(int codigo) {
  for (const TTipoEntidadeInfo& t : Tipos())
    if (t.Codigo == codigo) return &t;
  return nullptr;
}

rtl::TStringList SqlTiposEntidade(const std::vector<TCodigoTipoEntidade>& ordem, bool comSituacao) {
  std::vector<const TTipoEntidadeInfo*> tipos;
  if (ordem.empty()) {
    for (const TTipoEntidadeInfo& t : Tipos()) tipos.push_back(&t);
  } else {
    for (TCodigoTipoEntidade c : ordem) {
      const TTipoEntidadeInfo* t = TipoEntidade(c);
      if (t == nullptr) throw rtl::Exception("Tipo de entidade inválido: " + rtl::IntToStr(c));
      tipos.push_back(t);
    }
  }
  rtl::TStringList sql;
  for (size_t i = 0; i < tipos.size(); ++i) {
    const std::string alias = "T" + std::to_string(i + 1);
    std::string linha = (i == 0 ? "SELECT " : "      ,") + alias + ".ID_TIPO_ENTIDADE \"" + tipos[i]->Coluna + "\"";
    if (comSituacao) linha += ", " + alias + ".ATIVADO \"Situacao_" + tipos[i]->Coluna + "\"";
    sql.Add(linha);
  }
  for (size_t i = 0; i < tipos.size(); ++i)
    sql.Add(std::string(i == 0 ? "  FROM " : "      ,") + "QUELM_VEN.TIPO_ENTIDADE T" + std::to_string(i + 1));
  for (size_t i = 0; i < tipos.size(); ++i)
    sql.Add(std::string(i == 0 ? " WHERE " : "   AND ") + "T" + std::to_string(i + 1) +
            ".CODIGO_TIPO_ENTIDADE = :" + tipos[i]->Parametro);
  return sql;
}

void AtribuiCodigosTiposEntidade(db::TQuery& query) {
  for (const TTipoEntidadeInfo& t : Tipos())
    if (db::TParam* p = query.Params().FindParam(t.Parametro)) p->SetAsFloat(t.Codigo);
}

void PegaDadosEntidade(const db::TDataSet& entidade, TEntidade& Entidade) {
  Entidade.ID = static_cast<int32_t>(entidade.FieldByName("ID_ENTIDADE")->AsInteger());
  Entidade.CodigoEntidade = static_cast<int32_t>(entidade.FieldByName("CODIGO_ENTIDADE")->AsInteger());
  Entidade.TipoPessoa = rtl::Copy(Texto(entidade, "TIPO_ENTIDADE"), 1, 1);
  Entidade.CGC = Texto(entidade, "CPF_CNPJ");
  Entidade.IE = Texto(entidade, "RG_INSCRICAO");
  Entidade.Nome = Texto(entidade, "NOME");
  Entidade.DataNascimento = entidade.FieldByName("DATA_NASCIMENTO")->AsDateTime();
  Entidade.Fantasia = Texto(entidade, "FANTASIA");
  Entidade.CEP = Texto(entidade, "CEP");
  Entidade.Endereco = Texto(entidade, "ENDERECO");
  Entidade.Numero = Texto(entidade, "NUMERO");
  Entidade.Bairro = Texto(entidade, "BAIRRO");
  Entidade.Cidade = Texto(entidade, "CIDADE");
  Entidade.UF = Texto(entidade, "UF");
  Entidade.CaixaPostal = Texto(entidade, "CAIXA_POSTAL");
  Entidade.EMail = Texto(entidade, "E_MAIL");
  Entidade.Fone = Texto(entidade, "FONE");
  Entidade.FAX = Texto(entidade, "FAX");
  Entidade.Obs = Texto(entidade, "OBSERVACAO");
  Entidade.Celular = Texto(entidade, "CELULAR");
}

rtl::TStringList SqlSetupEntidade() {
  return {"SELECT I.ID_TIPO_ENTIDADE, I.PERMISSAO_CADASTRO, I.PERMISSAO_APROVACAO, I.PERMISSAO_FULL",
          "  FROM QUELM_VEN.TIPO_ENTIDADE T, QUELM_VEN.ITEM_SETUP_ENTIDADE I",
          " WHERE T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE",
          "   AND I.ID_SETUP_ENTIDADE IN (SELECT S.ID_SETUP_ENTIDADE",
          "                                 FROM QUELM_VEN.SETUP_ENTIDADE S",
          "                                WHERE UPPER(S.USERNAME) = USER)"};
}

TPermissoesTipos LePermissoesTipos(db::TDataSet& setup) {
  TPermissoesTipos tipos;
  for (setup.First(); !setup.Eof(); setup.Next()) {
    if (setup.FieldByName("PERMISSAO_CADASTRO")->AsInteger() == 1 ||
        setup.FieldByName("PERMISSAO_FULL")->AsInteger() == 1)
      tipos.insert(static_cast<int>(setup.FieldByName("ID_TIPO_ENTIDADE")->AsInteger()));
  }
  return tipos;
}

void CarregaPermissoesTipos(db::TQuery& qrySetupEntidade) {
  PermissoesTipos.clear();
  qrySetupEntidade.Close();
  if (qrySetupEntidade.DatabaseName().empty()) qrySetupEntidade.SetDatabaseName(kDataBase);
  qrySetupEntidade.SetSQL(SqlSetupEntidade());
  qrySetupEntidade.Open();
  PermissoesTipos = LePermissoesTipos(qrySetupEntidade);
}

bool PodeManterTipoEntidade(const TPermissoesTipos& permissoes, int idTipoEntidade, bool entidadeAtiva,
                            bool possuiTipo) {
  if (permissoes.count(idTipoEntidade) == 0) return false;
  return entidadeAtiva || possuiTipo;
}

std::optional<bool> PermiteAlterarCpfCnpj(const std::vector<int>& codigosTipos) {
  // The codes are integers of the program: they go into the text as a list.
  std::string lista;
  for (int c : codigosTipos) lista += (lista.empty() ? "" : ",") + std::to_string(c);
  if (lista.empty()) lista = "0";
  db::TQuery q;
  q.SetDatabaseName(kDataBase);
  q.SetSQL({"SELECT I.ALTERA_CPF_CNPJ",
            "  FROM QUELM_VEN.SETUP_ENTIDADE S, QUELM_VEN.ITEM_SETUP_ENTIDADE I, QUELM_VEN.TIPO_ENTIDADE T",
            " WHERE S.ID_SETUP_ENTIDADE = I.ID_SETUP_ENTIDADE",
            "   AND T.ID_TIPO_ENTIDADE = I.ID_TIPO_ENTIDADE",
            "   AND UPPER(S.USERNAME) = USER",
            "   AND T.CODIGO_TIPO_ENTIDADE IN (" + lista + ")",
            " ORDER BY I.ALTERA_CPF_CNPJ"});
  q.Open();
  if (q.IsEmpty()) return std::nullopt;
  return q.Fields(0)->AsInteger() != 0;
}

bool Verifica_Permissao_Manutencao_Agente() {
  db::TQuery q;
  q.SetDatabaseName(kDataBase);
  q.SetSQL({"SELECT F.PERMITE_INCLUIR_AGENTE", "  FROM QUELM_RH.FUNCIONARIO F",
            " WHERE TRIM(F.USERNAME) = :USUARIO"});
  q.ParamByName("USUARIO")->SetAsString(rtl::Trim(UsuarioAtual()));
  q.Open();
  if (q.IsEmpty() || q.Fields(0)->AsInteger() == 0) {
    ui::Application->MessageBox(
        "Usuário sem Permissão para efetuar manutenção dos Agentes de Vendas! Verificar com o Administrador do "
        "Sistema as permissões no cadastro de Funcionário!",
        "Atenção", ui::MB_OK | ui::MB_ICONWARNING);
    return false;
  }
  return true;
}
