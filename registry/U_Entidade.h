// The entity registry's data model: person kinds, the role catalogue and its
// codes, the record TEntidade handed from the entity detail form to the role
// forms, and the users' rights on entities and roles.
//
// Tables (host schema): QUELM_VEN.ENTIDADE, TIPO_ENTIDADE (the catalogue),
// RELACIONAMENTO_ENTIDADE (one row per role held), SETUP_ENTIDADE and
// ITEM_SETUP_ENTIDADE (per-user role rights), and the employee permission
// flags of QUELM_RH.FUNCIONARIO. Every statement runs on "Data_Base".
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/rtl/classes.h"
#include "platform/rtl/datetime.h"

namespace db {
class TDataSet;
class TQuery;
}  // namespace db

// The person kind of an entity (ENTIDADE.TIPO_ENTIDADE), one character:
// "J" legal person, "F" natural person, "E" foreign; empty when unset.
using TTipoPessoa = std::string;

// Role codes: the values of TIPO_ENTIDADE.CODIGO_TIPO_ENTIDADE (no code 8).
enum TCodigoTipoEntidade {
  ctCliente = 1,
  ctRepresentante = 2,
  ctFornecedor = 3,
  ctTransportadora = 4,
  ctPecuarista = 5,
  ctAssessor = 6,
  ctFuncionario = 7,
  ctCooperado = 9,
  ctTerceiro = 10,
};

// One role of the catalogue.
struct TTipoEntidadeInfo {
  TCodigoTipoEntidade Codigo;
  const char* Coluna;      // its column in the one-row catalogue: "Cliente", "Representante", ...
  const char* Parametro;   // the catalogue query's parameter: "CODIGO_TIPO_CLIENTE", ...
  const char* Caption;     // "Cliente", "Agente", "Assessor Pecuário", ...
  const char* TabelaPapel; // the role's own table ("QUELM_FIN.CLIENTE", ...)
  const char* Formulario;  // the role form's class ("TF_Entidade2_Cliente", ...)
};

// The nine roles in the catalogue's column order: Cliente, Representante,
// Fornecedor, Assessor, Transportadora, Pecuarista, Funcionario, Cooperado,
// Terceiro.
const std::vector<TTipoEntidadeInfo>& TiposEntidade();
// The role of a code; null for a code the catalogue does not have.
const TTipoEntidadeInfo* TipoEntidade(int codigo);

// The one-row catalogue: a self-join of QUELM_VEN.TIPO_ENTIDADE with one
// condition CODIGO_TIPO_ENTIDADE = :CODIGO_TIPO_... per role, giving each
// role's ID_TIPO_ENTIDADE in a column named after it, in the order given
// (the catalogue's order when empty). With `comSituacao`, each role's column
// is followed by "Situacao_<column>" holding its ATIVADO.
rtl::TStringList SqlTiposEntidade(const std::vector<TCodigoTipoEntidade>& ordem = {}, bool comSituacao = false);
// Binds every CODIGO_TIPO_... parameter the query has to its role code.
void AtribuiCodigosTiposEntidade(db::TQuery& query);

// The entity data handed from the detail form to the role forms.
struct TEntidade {
  int32_t ID = 0;
  int32_t CodigoEntidade = 0;
  std::string Aprovacao;
  TTipoPessoa TipoPessoa;
  std::string CGC;
  std::string IE;
  std::string Nome;
  rtl::TDateTime DataNascimento;
  std::string Fantasia;
  std::string CEP;
  std::string Endereco;
  std::string Numero;
  std::string Bairro;
  std::string Cidade;
  std::string UF;
  std::string CaixaPostal;
  std::string EMail;
  std::string Fone;
  std::string FAX;
  std::string Obs;
  std::string Celular;
  rtl::TDateTime DataValidade;
};

// Fills the record from the current row of an entity dataset (the columns
// of QUELM_VEN.ENTIDADE): ID, CodigoEntidade, TipoPessoa (the first
// character of TIPO_ENTIDADE), CGC, IE, Nome, DataNascimento, Fantasia, CEP,
// Endereco, Numero, Bairro, Cidade, UF, CaixaPostal, EMail, Fone, FAX, Obs,
// Celular. Aprovacao and DataValidade keep their values.
void PegaDadosEntidade(const db::TDataSet& entidade, TEntidade& Entidade);

// ---- Rights ------------------------------------------------------------------
// The roles (ID_TIPO_ENTIDADE values) the session user may maintain.
using TPermissoesTipos = std::set<int>;

// The registry's set, loaded by the detail form each time it prepares an
// entity.
extern TPermissoesTipos PermissoesTipos;

// The user's role rights: ID_TIPO_ENTIDADE, PERMISSAO_CADASTRO,
// PERMISSAO_APROVACAO and PERMISSAO_FULL of the ITEM_SETUP_ENTIDADE rows of
// the setups whose UPPER(USERNAME) is the session user, joined with
// TIPO_ENTIDADE.
rtl::TStringList SqlSetupEntidade();
// The roles of an open query of those columns that have a row with
// PERMISSAO_CADASTRO = 1 or PERMISSAO_FULL = 1 (PERMISSAO_APROVACAO gives
// nothing).
TPermissoesTipos LePermissoesTipos(db::TDataSet& setup);
// Empties PermissoesTipos and fills it through the query (opened anew with
// its SQL set to SqlSetupEntidade()).
void CarregaPermissoesTipos(db::TQuery& qrySetupEntidade);

// Whether a role's choice is open to the user: the role is in the set and,
// for an entity that is not active (ATIVA not 1), the entity already holds it.
bool PodeManterTipoEntidade(const TPermissoesTipos& permissoes, int idTipoEntidade, bool entidadeAtiva,
                            bool possuiTipo);

// ALTERA_CPF_CNPJ for an existing entity holding the roles of these codes:
// the user's setup rows for them, in ascending order of ALTERA_CPF_CNPJ,
// and the first decides (non-zero: the document may change; 0 or null: it
// may not). No row: nullopt (the document field stays as it was).
std::optional<bool> PermiteAlterarCpfCnpj(const std::vector<int>& codigosTipos);

// PERMITE_INCLUIR_AGENTE of the employee row whose trimmed USERNAME is the
// trimmed session user. 0, null or no row: the warning "Usuário sem
// Permissão para efetuar manutenção dos Agentes de Vendas! ..." (caption
// "Atenção") and false; any other value true.
bool Verifica_Permissao_Manutencao_Agente();
