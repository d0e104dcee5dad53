/*
 * Builds and runs the modal window that records an entity as a third person: one
 * QUELM_RH.FUNCIONARIO row with its dependants, references, pictures and company links, plus a
 * list of transport blocks. The constructor creates queries, pages and editors in code and gives
 * hooks to a TPapel object, which supplies the main query, its update object and its data source.
 * Posting the main row runs the checks of BeforePost, then AfterPost writes it inside the open
 * database transaction. Handlers that change sub-records run through Subregistro, which opens a
 * transaction when there is none and repairs the main row if the transaction ended meanwhile. The
 * lookup buttons come from one table tied to the editors by column name.
 */
#include "registry/roles/U_Entidade2_Terceiro.h"

#include <map>

#include "framework/C_Bases.h"
#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Funcionario_Colunas.h"
#include "registry/roles/U_Entidade2_Funcionario_Dependente.h"
#include "registry/roles/U_Entidade2_Funcionario_Empresa.h"

// Set by the registration lambda after the constructor has returned, so code running inside the
// constructor cannot rely on it. The pointer does not own the form; the Destroi hook resets it.
TF_Entidade2_Terceiro* F_Entidade2_Terceiro = nullptr;
// Created in the PreparaCriacao hook and deleted in Destroi. The reference handlers use it without
// a null test, so they depend on that hook having run.
TF_Entidade2_Funcionario_Referencias* F_Entidade2_Funcionario_Referencias = nullptr;

using registry::funcionario::TTipoPessoal;
namespace pessoal = registry::pessoal;

const TEspecPapel kEspecTerceiro = {
    "TF_DetailGrid2", "QUELM_RH.FUNCIONARIO", "qryFuncionario", "ID_ENTIDADE", "Terceiro", "/*PRG #4375*/",
    TRegistroPapel::Sempre, {"ID_ENTIDADE", "NOME"}, "see the third-person form"};

namespace {

// Shared by the form and its TPapel, which receives it in the constructor. PreencheColunas copies
// its Nome into the NOME column of the row being edited.
TEntidade EntidadeTerceiro;

// Registers the opening routine for ctTerceiro during static initialisation. The unique_ptr keeps
// the form alive through ShowModal and destroys it when the lambda ends, so nothing may keep a
// pointer to the form after that.
const TRegistraFormularioPapel registro(ctTerceiro, [](TF_Entidade2_Detalhe&) {
  std::unique_ptr<TF_Entidade2_Terceiro> f(ui::Create<TF_Entidade2_Terceiro>(ui::Application));
  F_Entidade2_Terceiro = f.get();
  f->ShowModal();
});

// A value made of blanks counts as empty, just like null: three spaces trim to an empty string and
// give true. The required-field checks of BeforePost rely on this.
bool Vazio(db::TField* f) { return f->IsNull() || rtl::Trim(f->AsString()).empty(); }

void Informa(const std::string& texto) {
  ui::Application->MessageBox(texto, "Informação", ui::MB_OK | ui::MB_ICONINFORMATION);
}
void Erro(const std::string& texto) { ui::Application->MessageBox(texto, "Erro", ui::MB_OK | ui::MB_ICONERROR); }

// The lookups of the third-person edits: the button, the edit's column, the
// list (its first column is the word-search one), the column returned, and
// the description the exit fills from the same table (with `mesmoNulo` also
// when the code is empty).
struct TBusca {
  // Component name of the button that the constructor places beside the edit.
  const char* botao;
  // Doubles as the key of the entry and as the tail of the edit's name: UF_NASCIMENTO belongs to
  // the edit dbeUF_NASCIMENTO.
  const char* coluna;
  const char* lista;
  const char* palavra;
  // Position in the SELECT list, counted from 1. For kEstados, 2 returns the U.F. and not the
  // name; btnCategoria uses 3 to return the id while the user sees the code as well.
  int resultado;
  // Column of the main query that receives the text. An empty string means that the code has no
  // description, and then no exit handler is attached.
  const char* descricao;
  const char* tabela;
  const char* campo;
  // Column of `tabela` compared with the typed code. It can differ from `coluna`:
  // CODIGO_NACIONALIDADE_MAE is looked up by CODIGO_NACIONALIDADE.
  const char* chave;
  bool mesmoNulo;
};

constexpr const char* kEstados = "SELECT nome \"Nome\", uf \"U.F.\" FROM QUELM_MAT.ESTADO";
constexpr const char* kNacionalidades =
    "SELECT descricao \"Descrição\", codigo_nacionalidade \"Código\" FROM QUELM_RH.NACIONALIDADE";
constexpr const char* kBancos = "SELECT NOME \"Nome\", CODIGO_BANCO \"Código\" FROM QUELM_FIN.BANCO";

// The table is built on the first call and lives until the program ends, so the pointers that
// Busca returns stay valid. An entry added here also needs an editor for its column in the
// constructor's list, because the constructor finds the edit by name and uses it without a null
// test.
const std::vector<TBusca>& Buscas() {
  static const std::vector<TBusca> buscas = {
      {"btnEstado", "UF_NASCIMENTO", kEstados, "nome", 2, "", "", "", "", false},
      {"btnEstadoRG", "UF_EMISSAO_RG", kEstados, "nome", 2, "", "", "", "", false},
      {"btnEstadoCarteira", "UF_EMISSAO_CARTEIRA", kEstados, "nome", 2, "", "", "", "", false},
      {"btnNacionalidade", "CODIGO_NACIONALIDADE", kNacionalidades, "descricao", 2, "DESCRICAO_NACIONALIDADE",
       "QUELM_RH.NACIONALIDADE", "Descricao", "CODIGO_NACIONALIDADE", false},
      {"btnNacionalidadeMae", "CODIGO_NACIONALIDADE_MAE", kNacionalidades, "descricao", 2,
       "DESCRICAO_NACIONALIDADE_MAE", "QUELM_RH.NACIONALIDADE", "Descricao", "CODIGO_NACIONALIDADE", false},
      {"btnNacionalidadePai", "CODIGO_NACIONALIDADE_PAI", kNacionalidades, "descricao", 2,
       "DESCRICAO_NACIONALIDADE_PAI", "QUELM_RH.NACIONALIDADE", "Descricao", "CODIGO_NACIONALIDADE", false},
      {"btnRaca", "CODIGO_COR_RACA",
       "SELECT descricao \"Descrição\", codigo_cor_raca \"Código\" FROM QUELM_RH.COR_RACA", "descricao", 2,
       "DESCRICAO_COR_RACA", "QUELM_RH.COR_RACA", "Descricao", "CODIGO_COR_RACA", false},
      {"btnEstadoCivil", "CODIGO_ESTADO_CIVIL",
       "SELECT descricao \"Descrição\", codigo_estado_civil \"Código\" FROM QUELM_RH.ESTADO_CIVIL", "descricao",
       2, "DESCRICAO_ESTADO_CIVIL", "QUELM_RH.ESTADO_CIVIL", "Descricao", "CODIGO_ESTADO_CIVIL", true},
      {"btnGrauInstrucao", "CODIGO_GRAU_INSTRUCAO",
       "SELECT descricao \"Descrição\", codigo_grau_instrucao \"Código\" FROM QUELM_RH.GRAU_INSTRUCAO",
       "descricao", 2, "DESCRICAO_GRAU_INSTRUCAO", "QUELM_RH.GRAU_INSTRUCAO", "Descricao", "CODIGO_GRAU_INSTRUCAO",
       false},
      {"btnTipoPagamento", "ID_TIPO_PAGAMENTO",
       "SELECT descricao \"Descrição\", id_tipo_pagamento \"Código\" FROM QUELM_RH.TIPO_PAGAMENTO", "descricao",
       2, "DESCRICAO_TIPO_PAGAMENTO", "QUELM_RH.TIPO_PAGAMENTO", "Descricao", "ID_TIPO_PAGAMENTO", false},
      {"btnBanco", "CODIGO_BANCO", kBancos, "NOME", 2, "NOME_BANCO", "QUELM_FIN.BANCO", "NOME", "CODIGO_BANCO", false},
      {"b_bancofgts", "CODIGO_BANCO_FGTS", kBancos, "NOME", 2, "NOME_BANCO_FGTS", "QUELM_FIN.BANCO", "NOME",
       "CODIGO_BANCO", true},
      {"btnVinculo", "CODIGO_VINCULO_EMPREGATICIO",
       "SELECT descricao \"Nome\", codigo_vinculo_empregaticio \"Código\" FROM QUELM_RH.VINCULO_EMPREGATICIO",
       "descricao", 2, "DESCRICAO_VINCULO_EMPREGATICIO", "QUELM_RH.VINCULO_EMPREGATICIO", "Descricao",
       "CODIGO_VINCULO_EMPREGATICIO", false},
      {"btnCategoria", "ID_CATEGORIA_TRABALHADOR",
       "SELECT descricao \"Descrição\", codigo_categoria_trabalhador \"Código\", id_categoria_trabalhador "
       "\"Chave\" FROM QUELM_RH.CATEGORIA_TRABALHADOR",
       "descricao", 3, "DESCRICAO_CATEGORIA", "QUELM_RH.CATEGORIA_TRABALHADOR", "Descricao", "ID_CATEGORIA_TRABALHADOR",
       false},
      {"sbPesquisaCodigoFuncao", "CODIGO_FUNCAO",
       "SELECT DESCRICAO \"Descrição\", CODIGO_FUNCAO \"Código\" FROM QUELM_RH.FUNCAO", "DESCRICAO", 2,
       "DESCRICAO_FUNCAO", "QUELM_RH.FUNCAO", "DESCRICAO", "CODIGO_FUNCAO", false},
      {"btnSeguradora", "ID_SEGURADORA", "SELECT ID_SEGURADORA \"Código\", NOME \"Nome\" FROM QUELM_FIS.SEGURADORA",
       "NOME", 1, "NOME_SEGURADORA", "QUELM_FIS.SEGURADORA", "NOME", "ID_SEGURADORA", true},
  };
  return buscas;
}

// Linear search by column name, giving a pointer into the static table. A column without a lookup
// gives nullptr; DescricaoExit tests for that, while BuscaClick is called with columns taken from
// the table itself.
const TBusca* Busca(const std::string& coluna) {
  for (const TBusca& b : Buscas())
    if (coluna == b.coluna) return &b;
  return nullptr;
}

}  // namespace

// ---- Reference editor

TF_Entidade2_Funcionario_Referencias::TF_Entidade2_Funcionario_Referencias(rtl::TComponent* AOwner,
                                                                           db::TDataSource* referencias)
    : TF_DetailGrid5(AOwner) {
  SetName("F_Entidade2_Funcionario_Referencias");
  SetCaption("Detalhes da Referência");
  SetBounds(0, 0, 460, 300);
  // Makes a label and its edit on one row, with the edit 4 pixels higher so that the texts line
  // up: a top of 68 puts the label at 68 and the edit at 64.
  auto campo = [&](const char* rotulo, const char* nome, const char* coluna, int top) {
    framework::Rotulo(this, this, std::string("lbl") + nome, rotulo)->SetBounds(8, top, 100, 13);
    auto* e = framework::EditCampo(this, this, nome, referencias, coluna);
    e->SetBounds(110, top - 4, 300, 21);
    return e;
  };
  dbeCodigo = campo("Código", "dbeCodigo", "ID_FUNCIONARIO_REFERENCIA", 40);
  // The key comes from a sequence in the AfterInsert handler of the references query, so the user
  // may see it but not type it.
  dbeCodigo->SetReadOnly(true);
  dbeNome = campo("Nome", "dbeNome", "NOME", 68);
  dbrgReferencia = ui::New<ui::TDBRadioGroup>(this, "dbrgReferencia", this);
  dbrgReferencia->SetCaption("Tipo de Referência");
  // Items and Values are paired by position, so the two lists must keep the same order: Pessoal
  // stores P and Comercial stores C. The check made when the main form closes looks for these same
  // letters.
  dbrgReferencia->Items().Add("Pessoal");
  dbrgReferencia->Items().Add("Comercial");
  dbrgReferencia->Values().Add("P");
  dbrgReferencia->Values().Add("C");
  dbrgReferencia->SetDataSource(referencias);
  dbrgReferencia->SetDataField("REFERENCIA");
  dbrgReferencia->SetBounds(110, 92, 300, 40);
  dbeFone1 = campo("Telefones", "dbeFone1", "FONE1", 144);
  dbeFone1->SetCharCase(ui::TEditCharCase::ecUpperCase);
  // Built without the helper because it shares the row of the first telephone and has no label of
  // its own; 140 is the same 144 - 4 that the helper works out.
  dbeFone2 = framework::EditCampo(this, this, "dbeFone2", referencias, "FONE2");
  dbeFone2->SetCharCase(ui::TEditCharCase::ecUpperCase);
  dbeFone2->SetBounds(260, 140, 150, 21);
  framework::Rotulo(this, this, "lblObservacao", "Observação")->SetBounds(8, 172, 100, 13);
  dbmObservacao = ui::New<ui::TDBMemo>(this, "dbmObservacao", this);
  dbmObservacao->SetDataSource(referencias);
  dbmObservacao->SetDataField("OBSERVACAO");
  dbmObservacao->SetBounds(110, 168, 300, 80);
}

// ---- Third-person form

TF_Entidade2_Terceiro::TF_Entidade2_Terceiro(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Terceiro");
  SetCaption("Terceiro");
  SetBorderIcons(ui::biSystemMenu);
  SetBounds(0, 0, 660, 560);
  // Must come before the rest of the construction: the main query, the update object and the data
  // source taken just below belong to this object, and the sub-queries and editors are tied to
  // them.
  papel_ = std::make_unique<TPapel>(
      *this, kEspecTerceiro, EntidadeTerceiro,
      pessoal::ConsultaPessoal(TTipoPessoal::Terceiro));
  qryFuncionario = papel_->Consulta;
  usqlFuncionario = papel_->Atualizacao;
  dsFuncionario = papel_->Fonte;
  // The three commands are generated for this kind of person and replace what the update object
  // held. ApplyUpdates in qryFuncionarioAfterPost runs one of them, according to whether the
  // cached row was inserted, changed or deleted.
  usqlFuncionario->SetSQL(db::ukModify, registry::funcionario::ComandoAtualizacao(TTipoPessoal::Terceiro, "/*PRG #4375*/"));
  usqlFuncionario->SetSQL(db::ukInsert, registry::funcionario::ComandoInsercao(TTipoPessoal::Terceiro, "/*PRG #4375*/"));
  usqlFuncionario->SetSQL(db::ukDelete, registry::funcionario::ComandoExclusao("/*PRG #4375*/"));
  // Both parameters start at zero, the same values that the PreparaCriacao hook later passes to
  // AbreQuery along with the entity's id.
  qryFuncionario->ParamByName("CODIGO_RE")->SetAsFloat(0);
  qryFuncionario->ParamByName("CODIGO_EMPRESA")->SetAsFloat(0);
  qryFuncionario->AfterInsert = ui::Bind(this, &TF_Entidade2_Terceiro::qryFuncionarioAfterInsert);
  qryFuncionario->BeforePost = ui::Bind(this, &TF_Entidade2_Terceiro::qryFuncionarioBeforePost);
  qryFuncionario->AfterPost = ui::Bind(this, &TF_Entidade2_Terceiro::qryFuncionarioAfterPost);

  // ---- Sub-records
  qryFuncDependente = framework::Consulta(
      this, "qryFuncDependente",
      {"SELECT /*PRG #4375*/ D.*, N.DESCRICAO DESCRICAO_NACIONALIDADE, EC.DESCRICAO DESCRICAO_ESTADO_CIVIL",
       "  FROM QUELM_RH.DEPENDENTE D, QUELM_RH.NACIONALIDADE N, QUELM_RH.ESTADO_CIVIL EC",
       " WHERE D.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO", "   AND N.ID_NACIONALIDADE = D.ID_NACIONALIDADE",
       "   AND EC.ID_ESTADO_CIVIL = D.ID_ESTADO_CIVIL", " ORDER BY D.ID_DEPENDENTE"});
  qryFuncDependente->SetDataSource(dsFuncionario);
  dsFuncDependente = framework::Fonte(this, "dsFuncDependente", qryFuncDependente);
  // This query has no master data source: its parameter is set by hand, in PreparaExibicao and
  // after a reference is added. DESCRICAO_REFERENCIA is worked out by the SELECT for the grid and
  // is absent from the update commands; a letter other than P reads as Comercial.
  qryReferencias = framework::Consulta(
      this, "qryReferencias",
      {"SELECT CODIGO_FUNCIONARIO, ID_FUNCIONARIO_REFERENCIA, REFERENCIA, NOME, FONE1, FONE2,",
       "       SUBSTR(OBSERVACAO, 1, 200) OBSERVACAO, DECODE(REFERENCIA, 'P', 'Pessoal', 'Comercial') DESCRICAO_REFERENCIA",
       "  FROM QUELM_RH.FUNCIONARIO_REFERENCIA WHERE CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
       " ORDER BY ID_FUNCIONARIO_REFERENCIA"});
  // With cached updates a Post or Delete stays in memory until ApplyUpdates runs, which the
  // `aplica` handler does straight afterwards.
  qryReferencias->SetCachedUpdates(true);
  // The OLD_ prefix asks for the value the key had when the row was read, so the command finds the
  // stored row whatever the buffer holds now.
  updReferencias = framework::Atualizacao(
      this, "updReferencias",
      {"UPDATE QUELM_RH.FUNCIONARIO_REFERENCIA SET REFERENCIA = :REFERENCIA, NOME = :NOME, FONE1 = :FONE1,",
       "       FONE2 = :FONE2, OBSERVACAO = :OBSERVACAO",
       " WHERE ID_FUNCIONARIO_REFERENCIA = :OLD_ID_FUNCIONARIO_REFERENCIA"},
      {"INSERT INTO QUELM_RH.FUNCIONARIO_REFERENCIA (ID_FUNCIONARIO_REFERENCIA, CODIGO_FUNCIONARIO, REFERENCIA, NOME,",
       "       FONE1, FONE2, OBSERVACAO)",
       "VALUES (:ID_FUNCIONARIO_REFERENCIA, :CODIGO_FUNCIONARIO, :REFERENCIA, :NOME, :FONE1, :FONE2, :OBSERVACAO)"},
      {"DELETE FROM QUELM_RH.FUNCIONARIO_REFERENCIA WHERE ID_FUNCIONARIO_REFERENCIA = :OLD_ID_FUNCIONARIO_REFERENCIA"});
  qryReferencias->SetUpdateObject(updReferencias);
  dsReferencias = framework::Fonte(this, "dsReferencias", qryReferencias);
  // Completes a new reference before the user sees it: key from the sequence, parent code from the
  // current main row, and Pessoal as the starting kind. The main row must already have its
  // CODIGO_FUNCIONARIO at this point.
  qryReferencias->AfterInsert = [this](db::TDataSet* d) {
    d->FieldByName("ID_FUNCIONARIO_REFERENCIA")->SetAsFloat(ProximoSequencial("QUELM_RH.SQ_FUNCIONARIO_REFERENCIA"));
    d->FieldByName("CODIGO_FUNCIONARIO")->SetValue(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->Value());
    d->FieldByName("REFERENCIA")->SetAsString("P");
  };
  // The description is computed when the query is read, so after the kind is changed it has to be
  // refreshed by hand or the grid would show the former text until the next opening.
  qryReferencias->BeforePost = [](db::TDataSet* d) {
    d->FieldByName("DESCRICAO_REFERENCIA")
        ->SetAsString(d->FieldByName("REFERENCIA")->AsString() == "P" ? "Pessoal" : "Comercial");
  };
  // Sends the cached change to the database at once. The order matters: CommitUpdates, which
  // empties the cache, comes after the database part has succeeded, so an exception in
  // ApplyUpdates skips it and the change stays pending. The cast holds because the handler is
  // attached to TQuery objects, the references and the picture files.
  auto aplica = [](db::TDataSet* d) {
    auto* q = static_cast<db::TQuery*>(d);
    TGravacaoEditor gravacao(*q->Database());
    q->ApplyUpdates();
    gravacao.Commit();
    q->CommitUpdates();
  };
  qryReferencias->AfterPost = aplica;
  qryReferencias->AfterDelete = aplica;

  // Selects pictures by the extension of the stored file name, lower-cased first, so FOTO.JPG
  // matches as well. A file whose DESCRICAO lacks one of these endings does not reach the gallery.
  Q_Arquivo = framework::Consulta(
      this, "Q_Arquivo",
      {"SELECT ID_FUNCIONARIO_ARQUIVO, ID_FUNCIONARIO, DESCRICAO, ARQUIVO, DATA_CRIACAO,",
       std::string("       ") + pessoal::kTamanhoArquivo,
       "  FROM QUELM_RH.FUNCIONARIO_ARQUIVO WHERE ID_FUNCIONARIO = :ID_FUNCIONARIO",
       "   AND (LOWER(DESCRICAO) LIKE '%.jpeg' OR LOWER(DESCRICAO) LIKE '%.jpg' OR LOWER(DESCRICAO) LIKE '%.bmp')",
       " ORDER BY ID_FUNCIONARIO_ARQUIVO"});
  Q_Arquivo->SetCachedUpdates(true);
  // The list of modify commands is empty: files are inserted or deleted here, and no command
  // exists to change one in place.
  Upd_Arquivo = framework::Atualizacao(
      this, "Upd_Arquivo", {},
      {"INSERT INTO QUELM_RH.FUNCIONARIO_ARQUIVO (ID_FUNCIONARIO_ARQUIVO, ID_FUNCIONARIO, DESCRICAO, ARQUIVO,",
       "       DATA_CRIACAO) VALUES (:ID_FUNCIONARIO_ARQUIVO, :ID_FUNCIONARIO, :DESCRICAO, :ARQUIVO, :DATA_CRIACAO)"},
      {"DELETE FROM QUELM_RH.FUNCIONARIO_ARQUIVO WHERE ID_FUNCIONARIO_ARQUIVO = :OLD_ID_FUNCIONARIO_ARQUIVO"});
  Q_Arquivo->SetUpdateObject(Upd_Arquivo);
  Q_Arquivo->AfterPost = aplica;
  Q_Arquivo->AfterDelete = aplica;
  DS_Arquivo = framework::Fonte(this, "DS_Arquivo", Q_Arquivo);
  // The newest key comes first. In the DECODE, D gives Desbloqueado and any other value, null
  // included, gives Bloqueado.
  Q_Historico = framework::Consulta(
      this, "Q_Historico",
      {"SELECT ID_HISTORICO_BLOQUEIO_TRANSP, CODIGO_EQUIPAMENTO, ID_ENTIDADE, DATA_HISTORICO_BLOQUEIO, DATA_CRIACAO,",
       "       USUARIO_CRIACAO, SITUACAO, MOTIVO, DECODE(SITUACAO, 'D', 'Desbloqueado', 'Bloqueado') DESCRICAO_SITUACAO",
       "  FROM QUELM_FIS.HISTORICO_BLOQUEIO_TRANSPORTE WHERE ID_ENTIDADE = :ID_ENTIDADE",
       " ORDER BY ID_HISTORICO_BLOQUEIO_TRANSP DESC"});
  DS_Historico = framework::Fonte(this, "DS_Historico", Q_Historico);
  // Company links of the current main row, in company order. ExcluiEmpresaClick depends on this
  // order, since it acts on the row where the cursor stands after opening.
  qryFuncEmpresa = framework::Consulta(
      this, "qryFuncEmpresa",
      {"SELECT /*PRG #4375*/ F.SEQUENCIAL_FUNCIONARIO_EMPRESA, F.CODIGO_EMPRESA, F.CODIGO_FUNCIONARIO,",
       "       E.RAZAO_SOCIAL, E.CGC",
       "  FROM QUELM_RH.FUNCIONARIO_EMPRESA F, QUELM_FIS.EMPRESA E",
       " WHERE F.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO AND E.CODIGO_EMPRESA = F.CODIGO_EMPRESA",
       " ORDER BY F.CODIGO_EMPRESA"});
  qryFuncEmpresa->SetDataSource(dsFuncionario);
  dsFuncEmpresa = framework::Fonte(this, "dsFuncEmpresa", qryFuncEmpresa);

  // ---- Pages
  PageControl3 = ui::New<ui::TPageControl>(this, "PageControl3", this);
  PageControl3->SetBounds(0, 30, 660, 500);
  // Pages take their index from the order of creation. Dados Pessoais must stay first, because
  // AtualizaParametros and OnClose return to it as page 0.
  auto pagina = [this](const char* nome, const char* caption) {
    auto* p = ui::New<ui::TTabSheet>(this, nome);
    p->SetPageControl(PageControl3);
    p->SetCaption(caption);
    return p;
  };
  tsDadosPessoais = pagina("tsDadosPessoais", "Dados Pessoais");
  tsDocumentos = pagina("tsDocumentos", "Documentos");
  tsIdentificacao = pagina("tsIdentificacao", "Identificação");
  tsDependentes = pagina("tsDependentes", "Dependentes");
  tsFotos = pagina("tsFotos", "Fotos");
  tsReferencias = pagina("tsReferencias", "Referências");
  tsHistorico = pagina("tsHistorico", "Histórico Bloqueio");
  // Loads what a page needs when it is shown; PreparaExibicao also calls the handler directly for
  // the first display.
  PageControl3->OnChange = ui::Bind(this, &TF_Entidade2_Terceiro::PageControl3Change);

  // Editors: label, column, page; placed in two columns of each page.
  struct TEditor {
    ui::TTabSheet* pagina;
    const char* rotulo;
    const char* coluna;
  };
  // The order within a page decides the position on the screen, and the column decides the
  // component name. The lookups and the typed members below find their edits through that name, so
  // removing a column from this list can leave one of them without its edit.
  const std::vector<TEditor> editores = {
      {tsDadosPessoais, "Empresa", "CODIGO_EMPRESA"},
      {tsDadosPessoais, "Referência Numérica", "REFERENCIA_NUMERICA"},
      {tsDadosPessoais, "Código Função", "CODIGO_FUNCAO"},
      {tsDadosPessoais, "Local Nascimento", "LOCAL_NASCIMENTO"},
      {tsDadosPessoais, "UF Nascimento", "UF_NASCIMENTO"},
      {tsDadosPessoais, "Nacionalidade", "CODIGO_NACIONALIDADE"},
      {tsDadosPessoais, "Naturalizado", "NATURALIZADO"},
      {tsDadosPessoais, "Data Chegada", "DATA_CHEGADA"},
      {tsDadosPessoais, "Estado Civil", "CODIGO_ESTADO_CIVIL"},
      {tsDadosPessoais, "Nome Conjuge", "NOME_CONJUGE"},
      {tsDadosPessoais, "Nome Mãe", "NOME_MAE"},
      {tsDadosPessoais, "Nacionalidade", "CODIGO_NACIONALIDADE_MAE"},
      {tsDadosPessoais, "Nome Pai", "NOME_PAI"},
      {tsDadosPessoais, "Nacionalidade", "CODIGO_NACIONALIDADE_PAI"},
      {tsDadosPessoais, "Raça", "CODIGO_COR_RACA"},
      {tsDocumentos, "Pis/Pasep", "NUMERO_PIS"},
      {tsDocumentos, "Órgão Emissor", "ORGAO_EMISSOR_RG"},
      {tsDocumentos, "Data Emissão", "DATA_EMISSAO_RG"},
      {tsDocumentos, "UF Emissão", "UF_EMISSAO_RG"},
      {tsDocumentos, "Carteira de Trabalho", "NUMERO_CARTEIRA_TRABALHO"},
      {tsDocumentos, "Data Emissão", "DATA_EMISSAO_CARTEIRA"},
      {tsDocumentos, "UF Emissão", "UF_EMISSAO_CARTEIRA"},
      {tsDocumentos, "Série", "SERIE_CARTEIRA_TRABALHO"},
      {tsDocumentos, "Título de Eleitor", "TITULO_ELEITOR"},
      {tsDocumentos, "Zona", "ZONA_TITULO_ELEITOR"},
      {tsDocumentos, "Seção", "SECAO_TITULO_ELEITOR"},
      {tsDocumentos, "Certificado Reservista", "NUMERO_CARTEIRA_RESERVISTA"},
      {tsDocumentos, "Categoria", "CATEGORIA_RESERVISTA"},
      {tsDocumentos, "Carteira de Habilitação", "CNH"},
      {tsDocumentos, "Validade", "DATA_VALIDADE_CNH"},
      {tsDocumentos, "FGTS", "CODIGO_BANCO_FGTS"},
      {tsDocumentos, "Agência", "CODIGO_AGENCIA_FGTS"},
      {tsDocumentos, "Dígito", "DIGITO_AGENCIA_FGTS"},
      {tsDocumentos, "Conta", "CONTA_FGTS"},
      {tsDocumentos, "Dígito", "DIGITO_CONTA_FGTS"},
      {tsDocumentos, "Seguradora", "ID_SEGURADORA"},
      {tsDocumentos, "Código ", "CODIGO_SEGURO"},
      {tsDocumentos, "Vigência ", "DATA_VIGENCIA_SEGURO"},
      {tsIdentificacao, "Grau Instrução", "CODIGO_GRAU_INSTRUCAO"},
      {tsIdentificacao, "Tipo Pagamento", "ID_TIPO_PAGAMENTO"},
      {tsIdentificacao, "Banco", "CODIGO_BANCO"},
      {tsIdentificacao, "Agência", "CODIGO_AGENCIA"},
      {tsIdentificacao, "Dígito", "DIGITO_AGENCIA"},
      {tsIdentificacao, "Conta Corrente", "CONTA_BANCARIA"},
      {tsIdentificacao, "Dígito", "DIGITO_CONTA_BANCARIA"},
      {tsIdentificacao, "Vínculo", "CODIGO_VINCULO_EMPREGATICIO"},
      {tsIdentificacao, "Categoria Trabalhador", "ID_CATEGORIA_TRABALHADOR"},
  };
  const std::vector<std::string> maiusculas = registry::funcionario::ColunasMaiusculas(TTipoPessoal::Terceiro);
  // Counts the editors already placed on each page. The map creates a missing entry as zero, so
  // the first editor of a page gets n = 0.
  std::map<ui::TTabSheet*, int> posicao;
  for (const TEditor& e : editores) {
    const int n = posicao[e.pagina]++;
    // Even numbers go to the left column and odd ones to the right, 26 pixels per row.
    // CODIGO_NACIONALIDADE is the sixth on its page: n = 5 gives left 328 and top 64. The
    // fifteenth editor of Dados Pessoais ends at 215, above the check box at 224; a seventeenth
    // would start at 220 and cover it.
    const int left = 8 + (n % 2) * 320, top = 12 + (n / 2) * 26;
    const std::string nome = std::string("dbe") + e.coluna;
    framework::Rotulo(this, e.pagina, "lbl" + nome, e.rotulo)->SetBounds(left, top + 4, 120, 13);
    auto* edit = framework::EditCampo(this, e.pagina, nome, dsFuncionario, e.coluna);
    edit->SetBounds(left + 124, top, 180, 21);
    // A linear search is enough for these short lists. An edit whose column is in the list
    // converts what is typed to upper case.
    for (const std::string& m : maiusculas)
      if (m == e.coluna) edit->SetCharCase(ui::TEditCharCase::ecUpperCase);
  }
  // These members are shortcuts to edits made by the loop above, so the lines must stay after it
  // and the names must follow the dbe prefix plus column.
  dbeEmpresa = static_cast<ui::TDBEdit*>(FindComponent("dbeCODIGO_EMPRESA"));
  dbeReferenciaNumerica = static_cast<ui::TDBEdit*>(FindComponent("dbeREFERENCIA_NUMERICA"));
  dbeReferenciaNumerica->SetMaxLength(6);
  dbeCodigoFuncao = static_cast<ui::TDBEdit*>(FindComponent("dbeCODIGO_FUNCAO"));
  dbePis = static_cast<ui::TDBEdit*>(FindComponent("dbeNUMERO_PIS"));
  dbeCNH = static_cast<ui::TDBEdit*>(FindComponent("dbeCNH"));
  dbeEmpresa->OnExit = ui::Bind(this, &TF_Entidade2_Terceiro::dbeEmpresaExit);
  dbePis->OnExit = ui::Bind(this, &TF_Entidade2_Terceiro::dbePisExit);
  sbPesquisaEmpresa = framework::Botao(this, tsDadosPessoais, "sbPesquisaEmpresa", "...");
  // 314 is where the general rule for lookup buttons would place it: left 8, label offset 124,
  // width 180 and a gap of 2. This button is made by hand because its click does more than a plain
  // lookup.
  sbPesquisaEmpresa->SetBounds(314, 12, 23, 22);
  sbPesquisaEmpresa->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::sbPesquisaEmpresaClick);
  // F3 acts as the button, but only while the button is enabled. PreparaExibicao disables it for a
  // stored row, and without the test the key would still open the search.
  dbeEmpresa->OnKeyDown = [this](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3 && sbPesquisaEmpresa->Enabled()) sbPesquisaEmpresa->Click();
  };
  SpeedButton2 = framework::Botao(this, tsDadosPessoais, "SpeedButton2", "+",
                                  "Gerar próximo código  Referência Numérica");
  SpeedButton2->SetBounds(634, 12, 23, 22);
  SpeedButton2->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::SpeedButton2Click);
  dbcDeficiente = framework::CaixaCampo(this, tsDadosPessoais, "dbcDeficiente", "Possui Deficiência", dsFuncionario,
                                        "DEFICIENTE_FISICO");
  dbcDeficiente->SetBounds(8, 224, 150, 17);
  // A click changes the box before the field, so the list of kinds is refreshed here as well as in
  // the data source's OnDataChange.
  dbcDeficiente->OnClick = [this](rtl::TObject*) { AtualizaDeficiencia(); };
  dbrgSituacao = ui::New<ui::TDBRadioGroup>(this, "dbrgSituacao", tsDadosPessoais);
  dbrgSituacao->SetCaption("Situação");
  dbrgSituacao->Items().Add("Ativo");
  dbrgSituacao->Items().Add("Desligado");
  dbrgSituacao->Values().Add("A");
  dbrgSituacao->Values().Add("D");
  dbrgSituacao->SetDataSource(dsFuncionario);
  dbrgSituacao->SetDataField("SITUACAO");
  dbrgSituacao->SetBounds(328, 220, 200, 40);
  // Wires the lookup table to the editors already on the pages: a button just right of the edit,
  // F3 as its shortcut and, where there is a description, an exit handler that fetches it. The
  // column is copied into a string captured by value, so the handlers do not depend on the loop
  // variable.
  for (const TBusca& b : Buscas()) {
    auto* edit = static_cast<ui::TDBEdit*>(FindComponent(std::string("dbe") + b.coluna));
    const std::string coluna = b.coluna;
    auto* botao = framework::Botao(this, edit->Parent(), b.botao, "...");
    botao->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
    botao->OnClick = [this, coluna](rtl::TObject*) { BuscaClick(coluna); };
    edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && botao->Enabled()) botao->Click();
    };
    if (*b.descricao != '\0') edit->OnExit = [this, coluna](rtl::TObject*) { DescricaoExit(coluna); };
  }
  // A fixed list taken from DUAL, so its codes are defined here and not in a table. The main row
  // stores the number in TIPO_DEFICIENCIA; changing a number would alter the meaning of rows
  // already saved.
  qryTipoDeficiencia = framework::Consulta(
      this, "qryTipoDeficiencia",
      {"SELECT 1 CODIGO, 'Fisíca' DESCRICAO FROM DUAL UNION ALL SELECT 2, 'Auditiva' FROM DUAL",
       "UNION ALL SELECT 3, 'Visual' FROM DUAL UNION ALL SELECT 4, 'Mental' FROM DUAL",
       "UNION ALL SELECT 5, 'Múltipla' FROM DUAL UNION ALL SELECT 6, 'Reabilitado' FROM DUAL ORDER BY 1"});
  dsTipoDeficiencia = framework::Fonte(this, "dsTipoDeficiencia", qryTipoDeficiencia);
  dblcTipoDeficiencia = ui::New<ui::TDBLookupComboBox>(this, "dblcTipoDeficiencia", tsDadosPessoais);
  dblcTipoDeficiencia->SetDataSource(dsFuncionario);
  dblcTipoDeficiencia->SetDataField("TIPO_DEFICIENCIA");
  dblcTipoDeficiencia->SetListSource(dsTipoDeficiencia);
  dblcTipoDeficiencia->SetKeyField("CODIGO");
  dblcTipoDeficiencia->SetListField("DESCRICAO");
  dblcTipoDeficiencia->SetBounds(160, 222, 150, 21);
  // Hidden until AtualizaDeficiencia finds the disability box ticked.
  dblcTipoDeficiencia->SetVisible(false);
  framework::Rotulo(this, tsDadosPessoais, "lblGrupoSanguineo", "Grupo Sanguíneo")->SetBounds(540, 224, 90, 13);
  dbcbGrupoSanguineo = ui::New<ui::TDBComboBox>(this, "dbcbGrupoSanguineo", tsDadosPessoais);
  dbcbGrupoSanguineo->SetStyle(ui::TComboBoxStyle::csDropDownList);
  // The style allows no typing, so the blank first item is what lets the user choose no blood
  // group.
  for (const char* g : {"", "A", "A-", "A+", "AB", "AB-", "AB+", "B", "B-", "B+", "O", "O-", "O+"})
    dbcbGrupoSanguineo->Items().Add(g);
  dbcbGrupoSanguineo->SetDataSource(dsFuncionario);
  dbcbGrupoSanguineo->SetDataField("GRUPO_SANGUINEO");
  dbcbGrupoSanguineo->SetBounds(540, 240, 60, 21);
  // Builds a radio group from pairs of shown text and stored value, which keeps the two lists in
  // step: Feminino stores F and Masculino stores M.
  auto grupo = [this](ui::TTabSheet* pagina, const char* nome, const char* caption, const char* coluna,
                      std::initializer_list<std::pair<const char*, const char*>> itens) {
    auto* g = ui::New<ui::TDBRadioGroup>(this, nome, pagina);
    g->SetCaption(caption);
    for (const auto& [item, valor] : itens) {
      g->Items().Add(item);
      g->Values().Add(valor);
    }
    g->SetDataSource(dsFuncionario);
    g->SetDataField(coluna);
    return g;
  };
  dbrgSexo = grupo(tsDadosPessoais, "dbrgSexo", "Sexo", "SEXO", {{"Feminino", "F"}, {"Masculino", "M"}});
  dbrgSexo->SetBounds(480, 270, 170, 40);
  dbrgTipoConta = grupo(tsIdentificacao, "dbrgTipoConta", "Tipo Conta", "TIPO_CONTA",
                        {{"Conta Corrente", "C"}, {"Conta Poupança", "P"}, {"Conta Salário", "S"}});
  dbrgTipoConta->SetBounds(8, 220, 400, 40);
  dbcCasadoBrasileiro = framework::CaixaCampo(this, tsDadosPessoais, "dbcCasadoBrasileiro", "Casado Brasileiro(a)",
                                              dsFuncionario, "CASADO_BRASILEIRO");
  dbcCasadoBrasileiro->SetBounds(480, 320, 170, 17);
  auto* grupoFoto = ui::New<ui::TGroupBox>(this, "gbFoto", tsDadosPessoais);
  grupoFoto->SetCaption(" Foto ");
  grupoFoto->SetHint("Duplo click para selecionar a foto");
  grupoFoto->SetBounds(8, 270, 150, 170);
  Foto = ui::New<ui::TImage>(this, "Foto", grupoFoto);
  Foto->SetBounds(8, 16, 134, 146);
  Foto->OnDblClick = ui::Bind(this, &TF_Entidade2_Terceiro::FotoDblClick);
  auto* grupoAssinatura = ui::New<ui::TGroupBox>(this, "gbAssinatura", tsDadosPessoais);
  grupoAssinatura->SetCaption("Assinatura");
  grupoAssinatura->SetBounds(170, 270, 300, 100);
  // Bound to the row's ASSINATURA field, so it follows the current record by itself. The photo
  // beside it is a plain image that CarregaFoto has to fill.
  DBImage1 = ui::New<ui::TDBImage>(this, "DBImage1", grupoAssinatura);
  DBImage1->SetDataSource(dsFuncionario);
  DBImage1->SetDataField("ASSINATURA");
  DBImage1->SetBounds(8, 16, 284, 76);
  DBImage1->OnDblClick = ui::Bind(this, &TF_Entidade2_Terceiro::DBImage1DblClick);

  // Dependants, references, gallery, history.
  auto botoes = [this](ui::TTabSheet* pai, const char* prefixo, ui::TSpeedButton*& adiciona,
                       ui::TSpeedButton*& modifica, ui::TSpeedButton*& exclui, const char* h1, const char* h2,
                       const char* h3) {
    adiciona = framework::Botao(this, pai, std::string("sbAdiciona") + prefixo, "&Adiciona", h1 ? h1 : "");
    adiciona->SetBounds(8, 8, 80, 24);
    if (modifica != nullptr || h2 != nullptr) {
      modifica = framework::Botao(this, pai, std::string("sbModifica") + prefixo, "&Modifica", h2 ? h2 : "");
      modifica->SetBounds(92, 8, 80, 24);
    }
    exclui = framework::Botao(this, pai, std::string("sbExclui") + prefixo, "&Exclui", h3 ? h3 : "");
    exclui->SetBounds(176, 8, 80, 24);
  };
  // The helper reads this pointer before it assigns it, so it must hold a defined value first.
  sbModificaDependente = nullptr;
  botoes(tsDependentes, "Dependente", sbAdicionaDependente, sbModificaDependente, sbExcluiDependente, nullptr, "",
         nullptr);
  grdDependentes = framework::Grade(this, tsDependentes, "grdDependentes", dsFuncDependente,
                                    {{"ID_DEPENDENTE", "Código"}, {"NOME", "Nome"}, {"CPF", "CPF"}});
  grdDependentes->SetBounds(8, 40, 600, 300);
  grdDependentes->OnDblClick = ui::Bind(this, &TF_Entidade2_Terceiro::ModificaDependenteClick);
  sbAdicionaDependente->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::AdicionaDependenteClick);
  sbModificaDependente->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::ModificaDependenteClick);
  sbExcluiDependente->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::ExcluiDependenteClick);
  sbModificaReferencia = nullptr;
  botoes(tsReferencias, "Referencia", sbAdicionaReferencia, sbModificaReferencia, sbExcluiReferencia,
         "Adiciona Arquivo", "Altera Pedido", "Exclui Arquivo");
  grdReferencias = framework::Grade(this, tsReferencias, "grdReferencias", dsReferencias,
                                    {{"NOME", "Nome"},
                                     {"DESCRICAO_REFERENCIA", "Referência"},
                                     {"FONE1", "Telefone 1"},
                                     {"FONE2", "Telefone 2"},
                                     {"OBSERVACAO", "Observação"}});
  grdReferencias->SetBounds(8, 40, 600, 300);
  grdReferencias->OnDblClick = ui::Bind(this, &TF_Entidade2_Terceiro::ModificaReferenciaClick);
  sbAdicionaReferencia->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::AdicionaReferenciaClick);
  sbModificaReferencia->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::ModificaReferenciaClick);
  sbExcluiReferencia->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::ExcluiReferenciaClick);
  // Placeholder for the middle button, which the photo page lacks: with this pointer and h2 both
  // null, the helper skips it.
  ui::TSpeedButton* semModifica = nullptr;
  botoes(tsFotos, "Foto", sbAdicionaFoto, semModifica, sbExcluiFoto, "Adiciona Arquivo", nullptr, "Exclui Arquivo");
  sbAdicionaFoto->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::AdicionaFotoClick);
  sbExcluiFoto->OnClick = ui::Bind(this, &TF_Entidade2_Terceiro::ExcluiFotoClick);
  // Four frames in two rows of two; index 3 lands at left 328 and top 250. Frame order follows row
  // order in Q_Arquivo, and GaleriaDblClick relies on that to find the file behind a frame.
  for (int i = 0; i < 4; ++i) {
    Galeria[i] = ui::New<ui::TImage>(this, "imgGaleria" + std::to_string(i + 1), tsFotos);
    Galeria[i]->SetBounds(8 + (i % 2) * 320, 40 + (i / 2) * 210, 310, 200);
    Galeria[i]->SetStretch(true);
    Galeria[i]->OnDblClick = ui::Bind(this, &TF_Entidade2_Terceiro::GaleriaDblClick);
  }
  framework::Rotulo(this, tsHistorico, "lblSituacaoAtual", "Situação Atual")->SetBounds(8, 12, 90, 13);
  dbtSituacaoAtual = ui::New<ui::TDBText>(this, "dbtSituacaoAtual", tsHistorico);
  dbtSituacaoAtual->SetDataSource(dsFuncionario);
  dbtSituacaoAtual->SetDataField("DESCRICAO_BLOQUEIO");
  dbtSituacaoAtual->SetBounds(100, 12, 200, 17);
  grdHistorico = framework::Grade(this, tsHistorico, "grdHistorico", DS_Historico,
                                  {{"ID_HISTORICO_BLOQUEIO_TRANSP", "Chave Histórico"},
                                   {"DATA_HISTORICO_BLOQUEIO", "Data Histórico"},
                                   {"DATA_CRIACAO", "Data Criação"},
                                   {"USUARIO_CRIACAO", "Usuário Criação"},
                                   {"DESCRICAO_SITUACAO", "Situação"},
                                   {"MOTIVO", "Motivo"}});
  grdHistorico->SetBounds(8, 40, 600, 300);
  // The menu hangs on the history grid but works on the company links: its two active items add
  // and remove rows of FUNCIONARIO_EMPRESA. The grid's own rows are read and not changed here.
  pmHistorico = ui::New<ui::TPopupMenu>(this, "pmHistorico");
  Adiciona1 = framework::Item(this, pmHistorico, "AdicionaEmpresa1", "&Adiciona", nullptr,
                              ui::Bind(this, &TF_Entidade2_Terceiro::AdicionaEmpresaClick));
  Modifica1 = framework::Item(this, pmHistorico, "ModificaEmpresa1", "&Modifica");
  Modifica1->SetEnabled(false);
  Exclui1 = framework::Item(this, pmHistorico, "ExcluiEmpresa1", "&Exclui", nullptr,
                            ui::Bind(this, &TF_Entidade2_Terceiro::ExcluiEmpresaClick));
  grdHistorico->SetPopupMenu(pmHistorico);

  // ---- The frame, with this form's departures
  papel_->PreparaCriacao = [this] {
    PageControl3->SetActivePage(tsDadosPessoais);
    AbreQuery(CampoEntidade("ID_ENTIDADE").AsFloat(), 0, 0);
    F_Entidade2_Funcionario_Referencias = new TF_Entidade2_Funcionario_Referencias(ui::Application, dsReferencias);
  };
  // Prepares the window each time this hook runs: page, photo, caption, company lock, references
  // and history. The last two queries have no master link, so they are closed, given their key and
  // opened again to match the row on the screen.
  papel_->PreparaExibicao = [this] {
    PageControl3->SetActivePage(tsDadosPessoais);
    // Called by hand so that the photo and the FPAS default are handled without waiting for the
    // user to change pages.
    PageControl3Change(nullptr);
    AtualizaParametros();
    // The company may be chosen while the row is new. For a stored row the edit and its button are
    // disabled and the background takes the menu colour to show it.
    const bool novo = qryFuncionario->State() == db::dsInsert || qryFuncionario->IsEmpty();
    dbeEmpresa->SetEnabled(novo);
    sbPesquisaEmpresa->SetEnabled(novo);
    dbeEmpresa->SetColor(novo ? ui::clWindow : ui::clMenu);
    if (novo && dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
    qryReferencias->Close();
    qryReferencias->ParamByName("CODIGO_FUNCIONARIO")
        ->SetAsFloat(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
    qryReferencias->Open();
    Q_Historico->Close();
    Q_Historico->ParamByName("ID_ENTIDADE")->SetAsFloat(CampoEntidade("ID_ENTIDADE").AsFloat());
    Q_Historico->Open();
  };
  // Copies the entity's name into the row, but only when the row is already in edit or insert
  // state; otherwise the assignment would need an Edit of its own.
  papel_->PreencheColunas = [this] {
    if (Editando()) qryFuncionario->FieldByName("NOME")->SetAsString(EntidadeTerceiro.Nome);
  };
  // Closes the two queries that follow the main row through its data source.
  papel_->FechaConsultas = [this] {
    qryFuncEmpresa->Close();
    qryFuncDependente->Close();
  };
  // The global is cleared only if it still points to this form, so a newer instance would keep its
  // registration. Deleting the reference editor is harmless when it was not created, and the reset
  // to null prevents a second delete.
  papel_->Destroi = [this] {
    if (F_Entidade2_Terceiro == this) F_Entidade2_Terceiro = nullptr;
    delete F_Entidade2_Funcionario_Referencias;
    F_Entidade2_Funcionario_Referencias = nullptr;
  };
  // The list of disability kinds is refreshed first, whatever the row. After that, a row with a
  // dismissal date returns early and the common handler of TPapel is skipped.
  dsFuncionario->OnDataChange = [this](rtl::TObject* s, db::TField* f) {
    AtualizaDeficiencia();
    if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() &&
        !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull())
      return;
    papel_->DataChange(s, f);
  };
  // A row with a dismissal date lets the window close at once, without the closing question
  // delegated to TPapel. This matches the early return in OnDataChange above.
  OnCloseQuery = [this](rtl::TObject* s, bool& CanClose) {
    if (qryFuncionario->Active() && !qryFuncionario->FieldByName("DATA_DEMISSAO")->IsNull()) {
      CanClose = true;
      return;
    }
    papel_->FormCloseQuery(s, CanClose);
  };
  OnClose = [this](rtl::TObject* s, ui::TCloseAction& a) {
    // A vehicle owner needs one reference of each kind; the form closes all
    // the same.
    db::TQuery* proprietario = F_Entidade2_Detalhe->Q_Proprietario;
    // The query belongs to the detail form, so it is closed and given this entity's CPF_CNPJ
    // before use. A result means that the entity owns a vehicle.
    proprietario->Close();
    proprietario->ParamByName("CPF_CNPJ")->SetAsString(rtl::VarToStr(CampoEntidade("CPF_CNPJ")));
    proprietario->Open();
    if (!proprietario->IsEmpty() && qryReferencias->Active()) {
      // Both flags gather over the whole list, since one reference satisfies one kind: with two
      // rows marked P, `pessoal` is true, `comercial` stays false and only the second message
      // appears. If the references are not open, the check is skipped.
      bool pessoal = false, comercial = false;
      qryReferencias->First();
      for (; !qryReferencias->Eof(); qryReferencias->Next()) {
        pessoal |= qryReferencias->FieldByName("REFERENCIA")->AsString() == "P";
        comercial |= qryReferencias->FieldByName("REFERENCIA")->AsString() == "C";
      }
      if (!pessoal) Erro("É Necessário Informar uma Referência do Tipo Pessoal na Aba Referências!");
      if (!comercial) Erro("É Necessário Informar uma Referência do Tipo Comercial na Aba Referências!");
    }
    PageControl3->SetActivePageIndex(0);
    papel_->FormClose(s, a);
  };
  // A refused save leaves the window open with the company still editable. After a successful one
  // the row is stored, so the company is locked in the same way as PreparaExibicao does for
  // existing rows.
  B_Grava->OnClick = [this](rtl::TObject*) {
    if (!GravaDados()) return;
    SetModalResult(ui::mrOk);
    dbeEmpresa->SetEnabled(false);
    sbPesquisaEmpresa->SetEnabled(false);
    dbeEmpresa->SetColor(ui::clMenu);
  };
  // Makes this form the current caller under the name Terceiro, the same text that the dependant
  // and company forms receive in their Entidade member.
  RegistraChamadorPessoal("Terceiro", this);
}

TF_Entidade2_Terceiro::~TF_Entidade2_Terceiro() {
  // Unregisters only if this form is still the registered one; otherwise closing an older form
  // would remove the entry of a newer one.
  if (ChamadorPessoal("Terceiro") == this) RegistraChamadorPessoal("Terceiro", nullptr);
}

bool TF_Entidade2_Terceiro::Editando() const { return papel_->Editando(); }

bool TF_Entidade2_Terceiro::GravaDados() { return papel_->GravaDados(); }

// Reopens the main query and then what depends on it. The main row must be open before the company
// links and the dependants, because both read CODIGO_FUNCIONARIO from it. The references and the
// history are not reloaded here; PreparaExibicao does that. The disability list is constant, so it
// is opened once and left open.
void TF_Entidade2_Terceiro::AbreQuery(double id_entidade, double codigo_re, double codigo_empresa) {
  qryFuncionario->Close();
  qryFuncionario->ParamByName("ID_ENTIDADE")->SetAsFloat(id_entidade);
  qryFuncionario->ParamByName("CODIGO_RE")->SetAsFloat(codigo_re);
  qryFuncionario->ParamByName("CODIGO_EMPRESA")->SetAsFloat(codigo_empresa);
  if (!qryTipoDeficiencia->Active()) qryTipoDeficiencia->Open();
  qryFuncionario->Open();
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
  qryFuncDependente->Close();
  qryFuncDependente->Open();
}

// Shows the first page and rebuilds the caption. During an insert the code and name come from the
// entity on the detail form; once the row exists they come from the row itself.
void TF_Entidade2_Terceiro::AtualizaParametros() {
  PageControl3->SetActivePageIndex(0);
  const bool inserindo = qryFuncionario->State() == db::dsInsert;
  const std::string codigo = inserindo ? rtl::VarToStr(CampoEntidade("CODIGO_ENTIDADE"))
                                       : qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsString();
  const std::string nome =
      inserindo ? rtl::VarToStr(CampoEntidade("NOME")) : qryFuncionario->FieldByName("NOME")->AsString();
  SetCaption("Terceiro: " + codigo + " - " + nome);
}

// Fills a new row. General defaults go in first, so the values taken from the entity afterwards
// prevail where both touch the same column. LinhaDesfeita also passes through here when it inserts
// the row again, and then replaces these values with the ones it saved.
void TF_Entidade2_Terceiro::qryFuncionarioAfterInsert(db::TDataSet* DataSet) {
  SetCaption("Terceiro: " + rtl::VarToStr(CampoEntidade("CODIGO_ENTIDADE")) + " - " +
             rtl::VarToStr(CampoEntidade("NOME")));
  registry::funcionario::AplicaPadroes(*DataSet, TTipoPessoal::Terceiro);
  DataSet->FieldByName("ID_ENTIDADE")->SetValue(CampoEntidade("ID_ENTIDADE"));
  // These columns bear the same name in the entity and in the row, which allows one loop; the
  // birth date has a different name on each side and is copied separately.
  for (const char* c : {"CEP", "ENDERECO", "NUMERO", "BAIRRO", "CIDADE", "UF", "E_MAIL", "FONE"})
    DataSet->FieldByName(c)->SetValue(CampoEntidade(c));
  DataSet->FieldByName("NASCIMENTO_ENTIDADE")->SetValue(CampoEntidade("DATA_NASCIMENTO"));
  // The order is needed: the RE number is derived from the code, so the code must be obtained
  // first.
  const double codigo = pessoal::NovoCodigoFuncionario(CampoEntidade("ID_ENTIDADE").AsFloat());
  DataSet->FieldByName("CODIGO_FUNCIONARIO")->SetAsFloat(codigo);
  DataSet->FieldByName("CODIGO_RE")->SetAsFloat(pessoal::NovoCodigoRe(codigo, rtl::Null));
}

// Validates and completes the row before it is posted. A refusal shows a message and calls Abort,
// whose silent exception stops the post and leaves the row in edit state. Checks and fills
// alternate, so a late refusal, such as an invalid PIS, leaves the values filled by earlier steps
// in the buffer.
void TF_Entidade2_Terceiro::qryFuncionarioBeforePost(db::TDataSet* DataSet) {
  auto campo = [DataSet](const char* c) { return DataSet->FieldByName(c); };
  // Used by the first two checks, whose fields are on the personal data page: brings the user back
  // there, with the cursor on the company if it can take focus.
  auto paraDados = [this] {
    PageControl3->SetActivePage(tsDadosPessoais);
    if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
  };
  // 1. Another kind of active row of the entity in that company.
  if (DataSet->State() == db::dsInsert) {
    // Run for new rows only. The search looks for types other than TR and treats a null SITUACAO
    // as active through NVL, so just the rows marked D are ignored. One match is enough to refuse
    // the post.
    auto q = framework::ConsultaCurta({"SELECT 1 FROM QUELM_RH.FUNCIONARIO WHERE ID_ENTIDADE = :ID_ENTIDADE",
                                       "   AND CODIGO_EMPRESA = :CODIGO_EMPRESA AND TIPO <> 'TR'",
                                       "   AND NVL(SITUACAO, 'A') <> 'D'"});
    q->ParamByName("ID_ENTIDADE")->SetAsFloat(campo("ID_ENTIDADE")->AsFloat());
    q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(campo("CODIGO_EMPRESA")->AsFloat());
    q->Open();
    if (!q->IsEmpty()) {
      Informa(pessoal::MensagemJaCadastrado(*DataSet));
      paraDados();
      rtl::Abort();
    }
  }
  // 2. The numeric reference of another entity.
  {
    // The comparison is by entity and not by row, so the same entity may repeat its number in
    // several rows. The message names the first row found that holds the number.
    auto q = framework::ConsultaCurta({"select t.codigo_funcionario, t.nome from quelm_rh.funcionario t",
                                       " WHERE t.referencia_numerica = :referencia_numerica",
                                       "   and t.id_entidade <> :id_entidade"});
    q->ParamByName("referencia_numerica")->SetAsFloat(campo("REFERENCIA_NUMERICA")->AsFloat());
    q->ParamByName("id_entidade")->SetAsFloat(campo("ID_ENTIDADE")->AsFloat());
    q->Open();
    if (!q->IsEmpty()) {
      Informa("A Referência Numérica " + campo("REFERENCIA_NUMERICA")->AsString() +
              " ,  já está cadastrada para o funcionário: " + q->FieldByName("codigo_funcionario")->AsString() +
              " - " + q->FieldByName("nome")->AsString() + "!");
      paraDados();
      rtl::Abort();
    }
  }
  // 3. A driver's address and CNH, when the commercial parameters ask.
  const rtl::Variant motorista = PegaConfig("CODIGO_FUNCAO_MOTORISTA");
  if (!rtl::VarIsNull(motorista) && !campo("CODIGO_FUNCAO")->IsNull() &&
      motorista.AsFloat() == campo("CODIGO_FUNCAO")->AsFloat() &&
      rtl::VarToStr(PegaCampo("QUELM_VEN.PARAMETROS", "OBRIGATORIO_MOTORISTA_CTE", "CODIGO_EMPRESA", "",
                              EmpresaAtual())) == "1") {
    if (Vazio(campo("ENDERECO"))) {
      Informa("É obrigatório informar Endereço quando parâmetro Comercial obriga validar os dados do motorista!");
      rtl::Abort();
    }
    if (Vazio(campo("CNH"))) {
      Informa("É obrigatório informar CNH quando parâmetro Comercial obriga validar os dados do motorista!");
      rtl::Abort();
    }
  }
  // 4. The SEFIP occurrence: an unknown code is refused by name.
  if (!Vazio(campo("CODIGO_OCORRENCIA_SEFIP"))) {
    // The user works with the code while the row stores the key. A code without a match stops the
    // post, and an empty code clears the key, so a key from an earlier code does not remain.
    const rtl::Variant id = PegaCampo("QUELM_RH.OCORRENCIA_SEFIP", "ID_OCORRENCIA_SEFIP", "CODIGO_OCORRENCIA_SEFIP",
                                      "", campo("CODIGO_OCORRENCIA_SEFIP")->Value());
    if (rtl::VarIsNull(id)) {
      Informa("Ocorrência SEFIP " + campo("CODIGO_OCORRENCIA_SEFIP")->AsString() + " não cadastrada!");
      rtl::Abort();
    }
    campo("ID_OCORRENCIA_SEFIP")->SetAsFloat(id.AsFloat());
  } else {
    campo("ID_OCORRENCIA_SEFIP")->Clear();
  }
  // 5. Dependent flags.
  auto limpa = [&](const char* se, std::initializer_list<const char*> colunas) {
    if (campo(se)->AsFloat() == 0)
      for (const char* c : colunas) campo(c)->SetAsFloat(0);
  };
  limpa("PERMITE_ESTORNAR_PRODUCAO", {"ESTORNAR_PRODUCAO_LEITOR", "ESTORNAR_PRODUCAO_MANUAL"});
  limpa("PERMITE_EXCLUIR_DISTRIB_FIN", {"ALTERAR_DISTRIBUICAO"});
  limpa("PESO_MANUAL", {"OBRIGA_NUMERO_CAIXA_RECEPCAO"});
  limpa("PERMITE_ALTERAR_LOTE_IMP_EQTA", {"SOLICITA_SENHA_ALTERA_LOTE"});
  // 6. Keys of the coded values.
  auto chave = [&](const char* id, const char* tabela, const char* colunaId, const char* colunaCodigo,
                   const char* codigo) {
    const rtl::Variant v = PegaCampo(tabela, colunaId, colunaCodigo, "", campo(codigo)->Value());
    campo(id)->SetValue(v);
  };
  chave("ID_FPAS", "QUELM_RH.FPAS", "ID_FPAS", "CODIGO_FPAS", "CODIGO_FPAS");
  chave("ID_ESTADO_CIVIL", "QUELM_RH.ESTADO_CIVIL", "ID_ESTADO_CIVIL", "CODIGO_ESTADO_CIVIL", "CODIGO_ESTADO_CIVIL");
  chave("ID_NACIONALIDADE", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE",
        "CODIGO_NACIONALIDADE");
  chave("ID_NACIONALIDADE_PAI", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE",
        "CODIGO_NACIONALIDADE_PAI");
  chave("ID_NACIONALIDADE_MAE", "QUELM_RH.NACIONALIDADE", "ID_NACIONALIDADE", "CODIGO_NACIONALIDADE",
        "CODIGO_NACIONALIDADE_MAE");
  chave("ID_COR_RACA", "QUELM_RH.COR_RACA", "ID_COR_RACA", "CODIGO_COR_RACA", "CODIGO_COR_RACA");
  chave("ID_VINCULO_EMPREGATICIO", "QUELM_RH.VINCULO_EMPREGATICIO", "ID_VINCULO_EMPREGATICIO",
        "CODIGO_VINCULO_EMPREGATICIO", "CODIGO_VINCULO_EMPREGATICIO");
  chave("ID_GRAU_INSTRUCAO", "QUELM_RH.GRAU_INSTRUCAO", "ID_GRAU_INSTRUCAO", "CODIGO_GRAU_INSTRUCAO",
        "CODIGO_GRAU_INSTRUCAO");
  // 7. The last exam.
  if (!campo("DATA_ADMISSAO")->IsNull() && campo("DATA_ADMISSAO")->AsFloat() != 0 &&
      campo("DATA_ULTIMO_EXAME")->IsNull())
    campo("DATA_ULTIMO_EXAME")->SetValue(campo("DATA_ADMISSAO")->Value());
  // 8. The kind of disability.
  if (campo("DEFICIENTE_FISICO")->AsFloat() == 0) {
    // Taking the tick away also discards the kind chosen earlier, so a row without disability does
    // not keep one. With the tick set and no kind chosen, the post is refused.
    campo("TIPO_DEFICIENCIA")->Clear();
  } else if (campo("DEFICIENTE_FISICO")->AsFloat() == 1 && campo("TIPO_DEFICIENCIA")->IsNull()) {
    Informa("Informar o Tipo da Deficiência !");
    rtl::Abort();
  }
  // 9. The PIS number.
  const std::string pis = rtl::Trim(campo("NUMERO_PIS")->AsString());
  if (!pis.empty()) {
    auto q = framework::ConsultaCurta({"SELECT QUELM.VALIDA_PIS(:PIS) \"RESULT\" FROM DUAL"});
    q->ParamByName("PIS")->SetAsString(pis);
    q->Open();
    if (q->FieldByName("RESULT")->AsFloat() == 0) {
      Erro("Número do PIS/PASEP Inválido!");
      rtl::Abort();
    }
  }
  // 10.
  if (campo("CANCELAR_ORDEM_COMPRA_GADO")->IsNull())
    campo("CANCELAR_ORDEM_COMPRA_GADO")->SetValue(campo("CANCELAR_OC_GADO")->Value());
  // 11. A vehicle owner's mother.
  db::TQuery* proprietario = F_Entidade2_Detalhe->Q_Proprietario;
  // Reopened at each post with the entity's current CPF_CNPJ, since the detail form owns the query
  // and it may hold the result of an earlier search.
  proprietario->Close();
  proprietario->ParamByName("CPF_CNPJ")->SetAsString(rtl::VarToStr(CampoEntidade("CPF_CNPJ")));
  proprietario->Open();
  if (!proprietario->IsEmpty() && Vazio(campo("NOME_MAE"))) {
    Erro("É Necessário Informar o Nome da Mãe!");
    rtl::Abort();
  }
  // 12. The insurer.
  if (!campo("ID_SEGURADORA")->IsNull() &&
      rtl::VarIsNull(PegaCampo("QUELM_FIS.SEGURADORA", "ID_SEGURADORA", "ID_SEGURADORA", "",
                               campo("ID_SEGURADORA")->Value()))) {
    // The insurer's code can also be typed, so an existing key is confirmed here and not just in
    // the lookup.
    Erro("ATENÇÃO! Seguradora não localizada. Por favor verifique.");
    rtl::Abort();
  }
}

// Runs after the row has entered the query's cache and sends it to the database. On failure the
// savepoint is not committed, the user sees the error, and Abort carries the failure to whoever
// asked for the post.
void TF_Entidade2_Terceiro::qryFuncionarioAfterPost(db::TDataSet*) {
  // Written at once, in a savepoint of the detail form's transaction: the
  // detail form commits it with the rest. The cache is kept until the save
  // that posted the row is kept (GravaDados clears it), so that a save
  // undone after this point writes the row again.
  db::TDatabase& banco = *qryFuncionario->Database();
  // The savepoint opened next needs a surrounding transaction; if the detail form has not started
  // one, it is started here and left open when this method ends.
  if (!banco.InTransaction()) banco.StartTransaction();
  TGravacaoEditor gravacao(banco);
  try {
    qryFuncionario->ApplyUpdates();
  } catch (const db::EDatabaseError& e) {
    ui::Application->MessageBox(TextoGravacao(e, std::string("Erro durante a gravação dos dados.\r") + e.Message),
                                "Erro", ui::MB_OK | ui::MB_ICONERROR);
    // The error has already been shown, so the silent exception interrupts the save without
    // bringing up a second message.
    rtl::Abort();
  }
  gravacao.Commit();
}

// Opens the list for a column and stores the choice. The row enters edit state after the choice is
// confirmed, so giving up leaves it untouched. For CODIGO_BANCO the list shows name and code,
// column 2 is returned into the field, and DescricaoExit then fills NOME_BANCO.
void TF_Entidade2_Terceiro::BuscaClick(const std::string& coluna) {
  const TBusca* b = Busca(coluna);
  auto* edit = static_cast<ui::TDBEdit*>(FindComponent("dbe" + coluna));
  if (edit->CanFocus()) edit->SetFocus();
  const rtl::Variant v =
      framework::Escolhe({b->lista, " WHERE " + PesquisaPalavra(b->palavra)}, b->resultado, true);
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryFuncionario->Edit();
  qryFuncionario->FieldByName(coluna)->SetValue(v);
  if (*b->descricao != '\0') DescricaoExit(coluna);
}

// Fetches the text that belongs to a code, when leaving the edit and after a lookup. It does
// nothing outside edit state, so passing through the field of a stored row does not change it.
// With CODIGO_FUNCAO, DESCRICAO is read from QUELM_RH.FUNCAO and put in DESCRICAO_FUNCAO. An empty
// code is ignored unless the entry sets mesmoNulo.
void TF_Entidade2_Terceiro::DescricaoExit(const std::string& coluna) {
  const TBusca* b = Busca(coluna);
  if (b == nullptr || *b->descricao == '\0' || !Editando()) return;
  db::TField* codigo = qryFuncionario->FieldByName(coluna);
  if (codigo->IsNull() && !b->mesmoNulo) return;
  qryFuncionario->FieldByName(b->descricao)->SetValue(PegaCampo(b->tabela, b->campo, b->chave, "", codigo->Value()));
}

void TF_Entidade2_Terceiro::AtualizaDeficiencia() {
  // The click handler of the box is attached in the constructor before this list is created, hence
  // the test.
  if (dblcTipoDeficiencia == nullptr) return;
  // The box, not the field: a tick reaches DEFICIENTE_FISICO only when the
  // box is left or the row posted, and the box follows the field otherwise.
  dblcTipoDeficiencia->SetVisible(qryFuncionario->Active() && dbcDeficiente->Checked());
}

// Like BuscaClick, but for the company, whose change has wider effects. The handler for leaving
// the edit is called directly at the end, so the company name, the FPAS and the RE number follow
// the choice at once.
void TF_Entidade2_Terceiro::sbPesquisaEmpresaClick(rtl::TObject*) {
  if (dbeEmpresa->CanFocus()) dbeEmpresa->SetFocus();
  const rtl::Variant v = framework::Escolhe(
      {"SELECT Razao_Social \"Razão Social\", Codigo_Empresa \"Código\" FROM QUELM_FIS.Empresa"}, 2, false);
  if (!framework::Escolhido(v)) return;
  if (!Editando()) qryFuncionario->Edit();
  // A disabled edit cannot take focus, so the company of a row whose edit is locked is not
  // overwritten here.
  if (dbeEmpresa->CanFocus()) qryFuncionario->FieldByName("CODIGO_EMPRESA")->SetValue(v);
  dbeEmpresaExit(nullptr);
}

// Brings the row into line with its company: the name, then the FPAS when payroll is in use, then
// the RE number when it is numbered by company. It leaves the row alone outside edit state, which
// also covers the direct call from the search.
void TF_Entidade2_Terceiro::dbeEmpresaExit(rtl::TObject*) {
  if (!Editando()) return;
  db::TField* empresa = qryFuncionario->FieldByName("CODIGO_EMPRESA");
  if (!empresa->IsNull())
    qryFuncionario->FieldByName("RAZAO_SOCIAL_EMPRESA")
        ->SetValue(PegaCampo("QUELM_FIS.Empresa", "RAZAO_SOCIAL", "CODIGO_EMPRESA", "", empresa->Value()));
  if (PegaConfig("utiliza_folha_pagamento").AsFloat() == 1) {
    auto q = framework::ConsultaCurta({"select /*PRG #4375*/ f.codigo_fpas, f.descricao",
                                       "  from quelm_rh.fpas f, quelm_rh.parametro_folha p",
                                       " where f.id_fpas = p.id_fpas and p.codigo_empresa = :codigo_empresa"});
    q->ParamByName("codigo_empresa")->SetAsFloat(empresa->AsFloat());
    q->Open();
    // A company without a payroll parameter row clears both FPAS columns, so the values of the
    // company chosen before do not remain.
    qryFuncionario->FieldByName("CODIGO_FPAS")->SetValue(q->IsEmpty() ? rtl::Null : q->FieldByName("codigo_fpas")->Value());
    qryFuncionario->FieldByName("DESCRICAO_FPAS")->SetValue(q->IsEmpty() ? rtl::Null : q->FieldByName("descricao")->Value());
  }
  // An insert counts as a change, since there is no earlier company to compare with. For an
  // existing row the old and new values are compared as text, which also copes with nulls. Without
  // this test, leaving the edit of an unchanged row would give it a new RE number.
  const bool mudou = qryFuncionario->State() == db::dsInsert ||
                     rtl::VarToStr(empresa->OldValue()) != rtl::VarToStr(empresa->Value());
  if (mudou && !empresa->IsNull() && rtl::VarToStr(PegaConfig("CODIGO_RE_FUNCIONARIO")) == "R")
    qryFuncionario->FieldByName("CODIGO_RE")->SetAsFloat(pessoal::ProximoCodigoReEmpresa(empresa->Value()));
}

// Walks the used numbers in ascending order and stops at the first gap. With 1, 2, 2 and 4 in use,
// n goes to 2, then 3, the repeated 2 is passed over, and 4 ends the loop with 3. Without rows the
// answer is 1. The ORDER BY is essential. The number is not reserved, so BeforePost still checks
// whether another entity has it.
void TF_Entidade2_Terceiro::SpeedButton2Click(rtl::TObject*) {
  // The first number not in use, from 1.
  auto q = framework::ConsultaCurta({"SELECT REFERENCIA_NUMERICA FROM QUELM_RH.FUNCIONARIO",
                                     " WHERE REFERENCIA_NUMERICA IS NOT NULL ORDER BY REFERENCIA_NUMERICA"});
  q->Open();
  double n = 1;
  for (; !q->Eof(); q->Next()) {
    const double v = q->FieldByName("REFERENCIA_NUMERICA")->AsFloat();
    if (v == n)
      ++n;
    else if (v > n)
      break;
  }
  if (!Editando()) qryFuncionario->Edit();
  qryFuncionario->FieldByName("REFERENCIA_NUMERICA")->SetAsFloat(n);
  if (dbeReferenciaNumerica->CanFocus()) dbeReferenciaNumerica->SetFocus();
}

// An early warning on leaving the edit: an invalid number brings a message and returns the cursor,
// but the row is not touched. The binding check is the one in qryFuncionarioBeforePost. An empty
// box is accepted.
void TF_Entidade2_Terceiro::dbePisExit(rtl::TObject*) {
  const std::string pis = rtl::Trim(dbePis->Text());
  if (pis.empty()) return;
  auto q = framework::ConsultaCurta({"SELECT QUELM.VALIDA_PIS(:PIS) \"RESULT\" FROM DUAL"});
  q->ParamByName("PIS")->SetAsString(pis);
  q->Open();
  if (q->FieldByName("RESULT")->AsFloat() == 0) {
    Erro("Número do PIS/PASEP Inválido!");
    if (dbePis->CanFocus()) dbePis->SetFocus();
  }
}

// Loads the photo or the gallery when its page is shown, so pictures are not read for the other
// pages. Whatever the page, a row without an FPAS then receives the one set for its company.
void TF_Entidade2_Terceiro::PageControl3Change(rtl::TObject*) {
  if (PageControl3->ActivePage() == tsDadosPessoais && qryFuncionario->Active() && !qryFuncionario->IsEmpty())
    pessoal::CarregaFoto(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat(), Foto);
  if (PageControl3->ActivePage() == tsFotos) AbreGaleria();
  if (qryFuncionario->Active() && !qryFuncionario->IsEmpty() && qryFuncionario->FieldByName("CODIGO_FPAS")->IsNull()) {
    auto q = framework::ConsultaCurta({"select /*PRG #4375*/ f.codigo_fpas, f.descricao",
                                       "  from quelm_rh.fpas f, quelm_rh.parametro_folha p",
                                       " where f.id_fpas = p.id_fpas and p.codigo_empresa = :codigo_empresa"});
    q->ParamByName("codigo_empresa")->SetAsFloat(qryFuncionario->FieldByName("CODIGO_EMPRESA")->AsFloat());
    q->Open();
    if (!q->IsEmpty()) {
      // The row is put into edit state only when there is an FPAS to write. Once filled, the null
      // test above keeps later page changes from querying again.
      if (!Editando()) qryFuncionario->Edit();
      qryFuncionario->FieldByName("CODIGO_FPAS")->SetValue(q->FieldByName("codigo_fpas")->Value());
      qryFuncionario->FieldByName("DESCRICAO_FPAS")->SetValue(q->FieldByName("descricao")->Value());
    }
  }
}

// Makes sure the main row is stored before a sub-record refers to its code. With no row one is
// inserted, which fills it through AfterInsert; a row being edited or with pending updates is
// saved, and the result of that save is returned. A row with nothing to save gives true.
bool TF_Entidade2_Terceiro::PreparaLinha() {
  if (qryFuncionario->IsEmpty() && !Editando()) qryFuncionario->Insert();
  // A row whose write was undone with its transaction is still to be written.
  if (Editando() || qryFuncionario->UpdatesPending()) return GravaDados();
  return true;
}

// Wrapper for the actions on sub-records. It guarantees a transaction at the start and looks again
// at the end: if the action left none open, the main row may have been undone with it, and
// LinhaDesfeita checks that and starts a new one. An early return inside the action still reaches
// the final test.
void TF_Entidade2_Terceiro::Subregistro(const std::function<void()>& acao) {
  db::TDatabase& banco = *qryFuncionario->Database();
  if (!banco.InTransaction()) banco.StartTransaction();
  try {
    acao();
  } catch (...) {
    // The same repair is made on failure before the exception goes on, so the form is left with an
    // open transaction and a usable row in that case too.
    if (!banco.InTransaction()) LinhaDesfeita();
    throw;
  }
  if (!banco.InTransaction()) LinhaDesfeita();
}

// Starts a new transaction and finds out whether the main row survived the end of the former one.
// If the row is gone from the table, its values are set aside, the query is reopened, and the row
// is inserted again with them, ready for another save.
void TF_Entidade2_Terceiro::LinhaDesfeita() {
  db::TDatabase& banco = *qryFuncionario->Database();
  banco.StartTransaction();
  if (!qryFuncionario->Active() || qryFuncionario->IsEmpty() || qryFuncionario->State() == db::dsInsert ||
      qryFuncionario->UpdateStatus() == db::usInserted)
    return;  // not stored yet: the cache still holds its insert
  // Asks the database itself, because the query on the screen still shows the row even when the
  // table has lost it. If the row is found, nothing needs to be rebuilt.
  auto q = framework::ConsultaCurta({"SELECT 1 FROM QUELM_RH.FUNCIONARIO WHERE CODIGO_FUNCIONARIO = :C"});
  q->ParamByName("C")->SetAsFloat(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
  q->Open();
  if (!q->IsEmpty()) return;
  // The values must be copied before Cancel and CancelUpdates, which discard the buffer and the
  // cache.
  std::vector<std::pair<std::string, rtl::Variant>> valores;
  for (int i = 0; i < qryFuncionario->FieldCount(); ++i)
    valores.emplace_back(qryFuncionario->Fields(i)->FieldName(), qryFuncionario->Fields(i)->Value());
  if (Editando()) qryFuncionario->Cancel();
  qryFuncionario->CancelUpdates();
  AbreQuery(CampoEntidade("ID_ENTIDADE").AsFloat(), 0, 0);
  // If reopening brings a row for the entity, that row is used and the copy is dropped; inserting
  // would create a second one.
  if (!qryFuncionario->IsEmpty()) return;
  // Insert triggers the AfterInsert handler, which assigns new codes. The loop that follows puts
  // back the saved values, CODIGO_FUNCIONARIO among them, so the row keeps the identity it had.
  qryFuncionario->Insert();
  for (const auto& [campo, valor] : valores) {
    try {
      qryFuncionario->FieldByName(campo)->SetValue(valor);
    } catch (const rtl::Exception&) {
      // A column the new row cannot take keeps its default.
    }
  }
  // The parameter is still the former code, which the rebuilt row keeps; reopening drops
  // references that were undone together with the transaction.
  qryReferencias->Close();
  qryReferencias->Open();
}

// Replaces the photo. The row is saved first if it is being edited, and a refused save ends the
// action before the dialog. Unlike the other sub-records it does not insert a missing row: an
// empty query just returns. The picture is read back after the commit, so the screen shows what
// was stored.
void TF_Entidade2_Terceiro::FotoDblClick(rtl::TObject*) {
  Subregistro([&] {
    // The photo is written on the saved row only.
    if (Editando() && !GravaDados()) return;
    if (qryFuncionario->IsEmpty()) return;
    ui::TOpenDialog dialogo(this);
    dialogo.SetFilter("Bitmaps (*.bmp)|*.bmp|Jpg (*.jpg)|*.jpg|(*.*)|*.*");
    if (!dialogo.Execute()) return;
    const double codigo = qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat();
    TGravacaoEditor gravacao(*qryFuncionario->Database());
    pessoal::GravaFoto(codigo, dialogo.FileName());
    gravacao.Commit();
    pessoal::CarregaFoto(codigo, Foto);
  });
}

// Stores the signature on a row that PreparaLinha has made sure exists. If GravaAssinatura returns
// false, the method leaves without committing and the field keeps its former picture.
void TF_Entidade2_Terceiro::DBImage1DblClick(rtl::TObject*) {
  Subregistro([&] {
    if (!PreparaLinha()) return;
    ui::TOpenDialog dialogo(this);
    dialogo.SetFilter("Bitmaps (*.bmp)|*.bmp");
    if (!dialogo.Execute()) return;
    TGravacaoEditor gravacao(*qryFuncionario->Database());
    if (!pessoal::GravaAssinatura(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat(), dialogo.FileName()))
      return;
    gravacao.Commit();
    // The image shows the stored picture; the row's update does not write it again.
    if (!Editando()) qryFuncionario->Edit();
    db::TField* assinatura = qryFuncionario->FieldByName("ASSINATURA");
    // The field class decides how the bytes go in: a blob field loads them directly, another class
    // receives them as a string.
    if (auto* blob = dynamic_cast<db::TBlobField*>(assinatura))
      blob->LoadFromString(rtl::ReadFileBytes(dialogo.FileName()));
    else
      assinatura->SetAsString(rtl::ReadFileBytes(dialogo.FileName()));
  });
}

// The main row is saved first because the dependant form receives its CODIGO_FUNCIONARIO, which
// must belong to a stored row. A refused save cancels the action before the form is created.
void TF_Entidade2_Terceiro::AdicionaDependenteClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbAdicionaDependente->Enabled() || !PreparaLinha()) return;
    std::unique_ptr<TF_Entidade2_Funcionario_Dependente> f(new TF_Entidade2_Funcionario_Dependente(this));
    F_Entidade2_Funcionario_Dependente = f.get();
    f->PreparaDetalhe(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), -1, true);
    f->Entidade = "Terceiro";
    f->ShowModal();
  });
}

void TF_Entidade2_Terceiro::ModificaDependenteClick(rtl::TObject*) {
  Subregistro([&] {
    // The enabled test matters here because a double click on the grid calls this handler without
    // passing through the button. The list is tested before the save, so an empty grid does not
    // cause one.
    if (!sbModificaDependente->Enabled() || qryFuncDependente->IsEmpty() || !PreparaLinha()) return;
    pessoal::AlteraDependente(this, *qryFuncionario, *qryFuncDependente, "Terceiro");
  });
}

void TF_Entidade2_Terceiro::ExcluiDependenteClick(rtl::TObject*) {
  Subregistro([&] {
    // No save of the main row is needed, since a listed dependant already has its parent in the
    // table.
    if (!sbExcluiDependente->Enabled() || qryFuncDependente->IsEmpty()) return;
    pessoal::ExcluiDependente(*qryFuncionario->Database(), *qryFuncDependente);
  });
}

void TF_Entidade2_Terceiro::AtualizaGridDependente(int CSeq) { pessoal::AtualizaDependentes(*qryFuncDependente, CSeq); }

// A row still being inserted is posted first, which runs the checks and writes it; a refusal
// leaves as an exception and Subregistro passes it on. The new reference takes its parent code
// from the main row in the query's AfterInsert handler.
void TF_Entidade2_Terceiro::AdicionaReferenciaClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbAdicionaReferencia->Enabled()) return;
    if (qryFuncionario->State() == db::dsInsert) qryFuncionario->Post();
    if (qryFuncionario->IsEmpty()) return;
    qryFuncionario->Edit();
    F_Entidade2_Funcionario_Referencias->NovoRegistro(qryReferencias);
    // The key is set again after the editor closes: a main row posted just now may not be the one
    // the references were opened for.
    qryReferencias->Close();
    qryReferencias->ParamByName("CODIGO_FUNCIONARIO")
        ->SetAsFloat(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
    qryReferencias->Open();
  });
}

// Also reached by a double click on the grid, hence the tests on the button and on the list. The
// query is reopened with the same key, so the grid shows what the database holds after the editor
// closes.
void TF_Entidade2_Terceiro::ModificaReferenciaClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbModificaReferencia->Enabled() || qryReferencias->IsEmpty()) return;
    if (qryFuncionario->State() == db::dsInsert) qryFuncionario->Post();
    qryFuncionario->Edit();
    F_Entidade2_Funcionario_Referencias->AlteraRegistro(qryReferencias);
    qryReferencias->Close();
    qryReferencias->Open();
  });
}

void TF_Entidade2_Terceiro::ExcluiReferenciaClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbExcluiReferencia->Enabled()) return;
    // A reference half edited is abandoned first. Cancelling an insert can leave the list empty,
    // so emptiness is tested afterwards. The Delete is then written to the database by the query's
    // AfterDelete handler.
    if (qryReferencias->State() == db::dsEdit || qryReferencias->State() == db::dsInsert) qryReferencias->Cancel();
    if (!qryReferencias->IsEmpty()) qryReferencias->Delete();
  });
}

// Shows the first four files and blanks the frames left over; further files stay in the query
// without a frame. The files are keyed by the entity's CODIGO_ENTIDADE and not by
// CODIGO_FUNCIONARIO, and AdicionaFotoClick writes the same value. The cursor ends on the first
// file, which is where a deletion applies next.
void TF_Entidade2_Terceiro::AbreGaleria() {
  Q_Arquivo->Close();
  Q_Arquivo->ParamByName("ID_FUNCIONARIO")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
  Q_Arquivo->Open();
  int i = 0;
  for (Q_Arquivo->First(); !Q_Arquivo->Eof() && i < 4; Q_Arquivo->Next(), ++i)
    Galeria[i]->Picture().Assign(Q_Arquivo->FieldByName("ARQUIVO")->AsString(), "jpeg");
  // Continues from the index where the loading stopped: with two files, frames 2 and 3 are
  // cleared, so pictures from an earlier row do not remain.
  for (; i < 4; ++i) Galeria[i]->Picture().Clear();
  Q_Arquivo->First();
}

// Adds a file to the gallery. The main row is prepared and put in edit state before the dialog
// opens. The insertion is written by the query's AfterPost handler, and the gallery is then
// reloaded, both after success and after an error that was reported here.
void TF_Entidade2_Terceiro::AdicionaFotoClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbAdicionaFoto->Enabled()) return;
    PreparaLinha();
    if (qryFuncionario->IsEmpty()) return;
    if (!Editando()) qryFuncionario->Edit();
    ui::TOpenDialog dialogo(this);
    dialogo.SetFilter("Imagens (*.jpg;*.jpeg;*.bmp)|*.jpg;*.jpeg;*.bmp");
    if (!dialogo.Execute()) return;
    const std::string arquivo = dialogo.FileName();
    if (rtl::Trim(arquivo).empty()) {
      Erro(" Arquivo inválido! ");
      return;
    }
    // The insert below needs an open query, and the photo page may not have been loaded yet.
    if (!Q_Arquivo->Active()) AbreGaleria();
    try {
      Q_Arquivo->Insert();
      Q_Arquivo->FieldByName("ID_FUNCIONARIO_ARQUIVO")->SetAsFloat(ProximoSequencial("QUELM_RH.SQ_FUNCIONARIO_ARQUIVO"));
      // Keeps what follows the last slash or backslash: fotos/a.jpg becomes a.jpg, and a name
      // without a separator is kept whole. The extension must survive, since Q_Arquivo selects by
      // the ending of DESCRICAO.
      const auto barra = arquivo.find_last_of("/\\");
      Q_Arquivo->FieldByName("DESCRICAO")->SetAsString(barra == std::string::npos ? arquivo : arquivo.substr(barra + 1));
      Q_Arquivo->FieldByName("ID_FUNCIONARIO")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
      Q_Arquivo->FieldByName("DATA_CRIACAO")->SetAsDateTime(DataHoraServidor());
      CarregaImagemBlob(Q_Arquivo, "ARQUIVO", arquivo);
      Q_Arquivo->Post();
    } catch (const rtl::EAbort&) {
      // The silent exception means that the operation was interrupted on purpose and its message
      // already given, so it is passed on without the general error text.
      throw;
    } catch (...) {
      // Cancel drops a row still in the buffer, and CancelUpdates drops one that had already
      // reached the cache. Without the second, the failed row would be sent again with the next
      // ApplyUpdates.
      if (Q_Arquivo->State() == db::dsInsert) Q_Arquivo->Cancel();
      Q_Arquivo->CancelUpdates();
      Erro("Erro ao Carregar Arquivo!");
    }
    AbreGaleria();
  });
}

// Deletes the file under the query's cursor. That is the first one after the gallery is loaded, or
// the one last opened by a double click, because GaleriaDblClick moves the cursor. The deletion is
// asked for first, written by AfterDelete, and the frames are then refilled.
void TF_Entidade2_Terceiro::ExcluiFotoClick(rtl::TObject*) {
  Subregistro([&] {
    if (!sbExcluiFoto->Enabled() || !Q_Arquivo->Active() || Q_Arquivo->IsEmpty() ||
        Q_Arquivo->FieldByName("ID_FUNCIONARIO_ARQUIVO")->IsNull())
      return;
    if (ui::Application->MessageBox("Deseja excluir o arquivo?", "Confirmação", ui::MB_YESNO | ui::MB_ICONQUESTION) !=
        ui::IDYES)
      return;
    Q_Arquivo->Delete();
    AbreGaleria();
  });
}

// Finds the file by advancing the query and the frames together until the clicked frame is
// reached. A click on the third frame with three files advances twice and stops at the third file.
// With two files the query runs out, so the last file is opened instead.
void TF_Entidade2_Terceiro::GaleriaDblClick(rtl::TObject* Sender) {
  if (!Q_Arquivo->Active() || Q_Arquivo->IsEmpty()) {
    Erro("Não há foto a ser exbida, cadastre ao menos uma!");
    return;
  }
  Q_Arquivo->First();
  for (int i = 0; i < 4 && Galeria[i] != Sender && !Q_Arquivo->Eof(); ++i) Q_Arquivo->Next();
  if (Q_Arquivo->Eof()) Q_Arquivo->Last();
  arquivo_guardado::GravaEAbre(Q_Arquivo->FieldByName("DESCRICAO")->AsString(),
                               Q_Arquivo->FieldByName("ARQUIVO")->AsString(), pessoal::kImagens);
}

// Offered by the menu of the history grid. The main row is saved first, since the link form
// receives its code; a refusal ends the action.
void TF_Entidade2_Terceiro::AdicionaEmpresaClick(rtl::TObject*) {
  Subregistro([&] {
    if (!PreparaLinha()) return;
    std::unique_ptr<TF_Entidade2_Funcionario_Empresa> f(new TF_Entidade2_Funcionario_Empresa(this));
    F_Entidade2_Funcionario_Empresa = f.get();
    f->PreparaDetalhe(qryFuncionario->FieldByName("CODIGO_FUNCIONARIO")->AsInteger(), -1, true);
    f->Entidade = "Terceiro";
    f->ShowModal();
  });
}

void TF_Entidade2_Terceiro::ExcluiEmpresaClick(rtl::TObject*) {
  Subregistro([&] {
    // No grid of this form moves through the links: the current one is the
    // first in company order.
    if (!qryFuncEmpresa->Active() || qryFuncEmpresa->IsEmpty()) return;
    const std::string texto =
        "Deseja excluir esta linha (" + rtl::Trim(qryFuncEmpresa->FieldByName("RAZAO_SOCIAL")->AsString()) + ")?";
    if (ui::Application->MessageBox(texto, "Mensagem", ui::MB_YESNO | ui::MB_ICONQUESTION) != ui::IDYES) return;
    // The link is removed by a direct DELETE on its two codes and not through the query, so the
    // query must be reopened to show the change. That is done on failure too, before the exception
    // goes on to Subregistro.
    try {
      TGravacaoEditor gravacao(*qryFuncionario->Database());
      auto q = framework::ConsultaCurta({"DELETE FROM /*PRG #4375*/ QUELM_RH.FUNCIONARIO_EMPRESA F",
                                         " WHERE F.CODIGO_FUNCIONARIO = :CODIGO_FUNCIONARIO",
                                         "   AND F.CODIGO_EMPRESA = :CODIGO_EMPRESA"});
      q->ParamByName("CODIGO_FUNCIONARIO")->SetAsFloat(qryFuncEmpresa->FieldByName("CODIGO_FUNCIONARIO")->AsFloat());
      q->ParamByName("CODIGO_EMPRESA")->SetAsFloat(qryFuncEmpresa->FieldByName("CODIGO_EMPRESA")->AsFloat());
      q->ExecSQL();
      gravacao.Commit();
    } catch (...) {
      qryFuncEmpresa->Close();
      qryFuncEmpresa->Open();
      throw;
    }
    qryFuncEmpresa->Close();
    qryFuncEmpresa->Open();
  });
}

// Reloads the links and puts the cursor on the row with the given key. If the key is not found,
// the cursor goes to the last link.
void TF_Entidade2_Terceiro::AtualizaGridEmpresa(int CSeq) {
  qryFuncEmpresa->Close();
  qryFuncEmpresa->Open();
  if (!qryFuncEmpresa->Locate("SEQUENCIAL_FUNCIONARIO_EMPRESA", CSeq, {})) qryFuncEmpresa->Last();
}
