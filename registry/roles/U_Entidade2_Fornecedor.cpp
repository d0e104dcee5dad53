/*
 * Shows and saves the supplier record of the entity open in F_Entidade2_Detalhe, as a modal form.
 * The constructor makes papel_ first, takes the query, update SQL and data source from it, and
 * then hands it lambdas for the steps that belong to this form. Controls are bound to fields of
 * qryFornecedor, so typing and lookups meet in that record, and exit handlers fill in the matching
 * descriptions. qryFornecedorBeforePost is the last gate: it refuses incomplete data and turns
 * typed codes into ids. Purchase blocking goes another way, as rows inserted straight into a
 * history table.
 */
#include "registry/roles/U_Entidade2_Fornecedor.h"

#include "framework/C_Pesquisa.h"
#include "framework/C_PesquisaGlobal.h"
#include "framework/U_Concorrencia.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/rtl/sysutils.h"
#include "platform/ui/cxedit.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_Entidade2_Detalhe.h"
#include "registry/roles/U_Entidade2_Fornecedor_Interno.h"

// Does not own the form: the unique_ptr in the registration lambda does. It is set after the
// constructor has returned, so code called from the constructor cannot count on it, and the
// Destroi hook sets it back to null.
TF_Entidade2_Fornecedor* F_Entidade2_Fornecedor = nullptr;

using namespace registry::fornecedor;

namespace registry::fornecedor {

// Gives a grid a popup menu whose entries press existing buttons, so a menu choice or shortcut
// runs the same code as the button. Entry names are the menu name plus a counter from 1: with nome
// "X" the first two are X_1 and X_2.
void MenuDaGrade(rtl::TComponent* dono, ui::TDBGrid* grade, const char* nome, const std::vector<TItemGrade>& itens) {
  auto* menu = ui::New<ui::TPopupMenu>(dono, nome);
  int n = 0;
  for (const TItemGrade& item : itens) {
    // The pointer is copied out of the item because the callback runs long after this loop, when
    // the caller's vector may be gone. The button itself has to live as long as the menu.
    ui::TSpeedButton* botao = item.botao;
    framework::Item(dono, menu, std::string(nome) + "_" + std::to_string(++n), item.caption, item.atalho,
                    [botao](rtl::TObject*) {
                      // The menu entry does not follow the button's enabled state, so the test is
                      // made at the moment of use. Without it a shortcut would run an action that
                      // the form has switched off.
                      if (botao->Enabled()) botao->Click();
                    });
  }
  grade->SetPopupMenu(menu);
}

// Puts the same company into the three placeholders GRUPO_1, GRUPO_2 and GRUPO_3. A query that
// splices kGrupo into its text, as the account lookup in qryFornecedorBeforePost does, has to pass
// through here before it is opened.
void BindGrupo(db::TQuery& consulta, double empresa) {
  for (const char* p : {"GRUPO_1", "GRUPO_2", "GRUPO_3"}) consulta.ParamByName(p)->SetAsFloat(empresa);
}

}  // namespace registry::fornecedor

// Filled by position, so the values must keep the order of the fields in TEspecPapel. The
// constructor passes it to papel_ together with the entity record and the SELECT. The last text
// names the rule that the PreencheColunas lambda carries out on an insert.
const TEspecPapel kEspecFornecedor = {
    "TF_DetailGrid2",       "QUELM_MAT.FORNECEDOR", "qryFornecedor",
    "ID_ENTIDADE",          "Fornecedor",           "/*PRG # 4371*/",
    TRegistroPapel::Sempre, {"ID_ENTIDADE"},        "CODIGO_FORNECEDOR := CODIGO_ENTIDADE"};

namespace {

// The module's entity record.
TEntidade EntidadeFornecedor;

// A namespace-level constant, so the registration happens during program start-up, before a form
// exists. The lambda then runs once per opening and builds a fresh form.
const TRegistraFormularioPapel registro(ctFornecedor, [](TF_Entidade2_Detalhe&) {
  // Owns the form for the length of the modal loop: it is destroyed when ShowModal returns, and
  // also when an exception leaves it.
  std::unique_ptr<TF_Entidade2_Fornecedor> f(ui::Create<TF_Entidade2_Fornecedor>(ui::Application));
  F_Entidade2_Fornecedor = f.get();
  f->ShowModal();
});

// The columns the form writes (besides ID_ENTIDADE and CODIGO_FORNECEDOR,
// which only the insert names).
const char* const kColunas[] = {"TIPO_PESSOA",
                                "CGC",
                                "CBO",
                                "INSCRICAO_ESTADUAL",
                                "RAZAO_SOCIAL",
                                "NOME_FANTASIA",
                                "CEP",
                                "ENDERECO",
                                "NUMERO",
                                "BAIRRO",
                                "CIDADE",
                                "UF",
                                "CAIXA_POSTAL",
                                "E_MAIL",
                                "FONE",
                                "FAX",
                                "CGC_MATRIZ",
                                "NOME_VENDEDOR",
                                "CODIGO_BANCO",
                                "CODIGO_AGENCIA",
                                "CONTA_CORRENTE_FORNECEDOR",
                                "TIPO_FORNECEDOR",
                                "SITUACAO",
                                "TIPO_CONTA",
                                "PRECO_JUSTO",
                                "QUALIDADE",
                                "PONTUALIDADE",
                                "ATENDIMENTO",
                                "INDICE_DESEMPENHO",
                                "CHEQUE_DEVOLVIDO",
                                "CHEQUE_ROUBADO",
                                "PROTESTO",
                                "ACAO_JUDICIAL",
                                "PONTUALIDADE_PAGTOS",
                                "BALANCO_ATUAL",
                                "BALANCO_ULTIMO",
                                "BALANCO_PENULTIMO",
                                "CODIGO_CONTA_CONTABIL",
                                "DIGITO_CONTA_CORRENTE",
                                "DIGITO_AGENCIA",
                                "ID_HISTORICO",
                                "ID_LAYOUT_ORDEM_COMPRA",
                                "ID_TIPO_FORNECEDOR",
                                "FORMA_ENVIO_COTACAO",
                                "ORGAO_EMISSOR_RG",
                                "NUMERO_INSCRICAO_INSS",
                                "SUJEITO_RETENCAO_IVA",
                                "SUJEITO_PRAZO_FIXO_VECTO",
                                "PREVIDENCIA_SOBRE_RECEITA_BRU",
                                "FORMA_LANCAMENTO",
                                "SIF",
                                "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                                "ORGAO_SANITARIO",
                                "TIPO_CHAVE",
                                "CHAVE_PIX",
                                "FORMA_CALCULO_DIFAL",
                                "ID_LAYOUT_ARQUIVO_EXP_REC",
                                "NATUREZA_ESTABELECIMENTO",
                                "ID_LAYOUT_ETIQUETA_TERCEIROS",
                                "FORMA_RECEPCAO_PROD_MAT"};

// The reception forms: code, description, and the model a save requires.
struct TFormaRecepcao {
  // Value kept in FORMA_RECEPCAO_PROD_MAT. The entry with the empty code stands for no rule, and
  // choosing it stores null.
  const char* codigo;
  // Shown in the combo and also used as the key back to the code, by exact comparison, so two
  // entries must not share a text. It is pasted between single quotes in SQL, so it must not
  // contain one.
  const char* descricao;
};
// One table feeds three places: the CASE in SqlFornecedor, the list behind the combo, and the
// translation from description to code. The position in the array is the order shown. The codes
// "0", "1" and "4" are also written out as literals in the save check and in
// AjustaModelosRecepcao, so renumbering has to reach those too.
const TFormaRecepcao kFormasRecepcao[] = {
    {"", "Sem Regra Definida"},
    {"0", "Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo"},
    {"1", "Recepcionar pela Etiqueta do Fornecedor usando dados do codbar"},
    {"2", "Recepcionar com Etiqueta Própria e completar dados"},
    {"3", "Recepcionar com Etiqueta Própria manualmente"},
    {"4", "Gerar Etiquetas Automaticamente usando dados do arquivo"},
};

// Builds the SELECT from kColunas, the list that also drives the insert and update, so a column
// added there is both read and written. The joined descriptions added further down are for
// display: they are not in kColunas and no statement built here writes them back.
std::vector<std::string> SqlFornecedor() {
  std::vector<std::string> sql = {"SELECT /*PRG # 4371*/ F.ID_ENTIDADE, F.CODIGO_FORNECEDOR, F.ID_TIPO_FORNECEDOR,"};
  std::string linha = "       ";
  for (const char* c : kColunas) {
    // Both names reach the SELECT by another road: ID_TIPO_FORNECEDOR is in the first line and
    // ORGAO_SANITARIO comes from a CASE below. Adding them here would give two columns of the same
    // name. The std::string makes the comparison one of text, not of pointers.
    if (std::string(c) == "ORGAO_SANITARIO" || std::string(c) == "ID_TIPO_FORNECEDOR") continue;
    linha += std::string("F.") + c + ", ";
    // Breaks the list into readable lines; the trailing comma lets the next piece follow on. The
    // seven spaces plus TIPO_PESSOA, CGC, CBO, INSCRICAO_ESTADUAL and RAZAO_SOCIAL make 74
    // characters, and NOME_FANTASIA brings them to 91, so the first break comes after it.
    if (linha.size() > 90) {
      sql.push_back(linha);
      linha = "       ";
    }
  }
  // Whatever is left in linha ends in a comma or is just indentation, so a fixed column has to
  // follow it. This also keeps the last names from being lost when they do not reach the 90
  // characters.
  sql.push_back(linha + "F.CODIGO_EMPENHO,");
  // A raw-material supplier with an inspection number but no agency stored is read as 'SIF': type
  // 'P', SIF '123' and a null agency give 'SIF', while type 'M' gives null. The result takes the
  // name of the real column, so a later save writes it to the table.
  sql.push_back("       CASE WHEN F.ORGAO_SANITARIO IS NOT NULL THEN F.ORGAO_SANITARIO");
  sql.push_back("            WHEN F.TIPO_FORNECEDOR = 'P' AND F.SIF IS NOT NULL THEN 'SIF' END ORGAO_SANITARIO,");
  // Translates the stored code to the text that the combo lists. The empty code is left out of the
  // WHEN branches, and ELSE gives its text to null and to codes that are not in the table.
  std::string desc = "       CASE F.FORMA_RECEPCAO_PROD_MAT";
  for (const TFormaRecepcao& f : kFormasRecepcao)
    if (*f.codigo != 0) desc += std::string(" WHEN '") + f.codigo + "' THEN '" + f.descricao + "'";
  sql.push_back(desc + " ELSE 'Sem Regra Definida' END DESC_FORMA_RECEPCAO_PROD_MAT,");
  // The (+) marks are Oracle outer joins: a supplier without an account, bank, layout or type
  // still comes back, with null descriptions. Dropping one mark would make such suppliers vanish
  // from the form.
  for (const char* l :
       {"       CC.CONTA, CC.DESCRICAO DESCRICAO_CONTA, H.CODIGO_HISTORICO, H.DESCRICAO DESCRICAO_HISTORICO,",
        "       EM.DESCRICAO DESCRICAO_EMPENHO, L.DESCRICAO LAYOUT_ORDEM_COMPRA, T.CODIGO_TIPO_FORNECEDOR, "
        "T.DESCRICAO,",
        "       B.NOME DESCRICAO_BANCO, LA.DESCRICAO DESCRICAO_MODELO_ARQUIVO, LE.DESCRICAO DESCRICAO_MODELO_ETIQUETA",
        "  FROM QUELM_MAT.FORNECEDOR F, QUELM_FIS.CONTA_CONTABIL CC, QUELM_FIS.HISTORICO H, QUELM_GER.EMPENHO EM,",
        "       QUELM_MAT.LAYOUT_ORDEM_COMPRA L, QUELM_MAT.TIPO_FORNECEDOR T, QUELM_FIN.BANCO B,",
        "       QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC LA, QUELM_VEN.LAYOUT_ETIQUETA_TERCEIROS LE",
        " WHERE F.ID_ENTIDADE = :ID_ENTIDADE", "   AND CC.CODIGO_CONTA_CONTABIL (+) = F.CODIGO_CONTA_CONTABIL",
        "   AND H.ID_HISTORICO (+) = F.ID_HISTORICO", "   AND EM.CODIGO_EMPENHO (+) = F.CODIGO_EMPENHO",
        "   AND L.ID_LAYOUT_ORDEM_COMPRA (+) = F.ID_LAYOUT_ORDEM_COMPRA",
        "   AND T.ID_TIPO_FORNECEDOR (+) = F.ID_TIPO_FORNECEDOR", "   AND B.CODIGO_BANCO (+) = F.CODIGO_BANCO",
        "   AND LA.ID_LAYOUT_ARQUIVO_EXP_REC (+) = F.ID_LAYOUT_ARQUIVO_EXP_REC",
        "   AND LE.ID_LAYOUT_ETIQUETA_TERCEIROS (+) = F.ID_LAYOUT_ETIQUETA_TERCEIROS"})
    sql.push_back(l);
  return sql;
}

// The message box of a refused check, then a silent abort.
[[noreturn]] void Recusa(const std::string& mensagem) {
  // The box comes before the abort because the abort itself shows nothing. Callers put no return
  // after Recusa and count on it not coming back.
  ui::MessageDlg(mensagem, ui::TMsgDlgType::mtError, ui::mbOK);
  rtl::Abort();
}

// Setting focus on a hidden or disabled control is an error in the VCL, hence the CanFocus test.
// On a page that is not showing the call does nothing, so a caller that needs the focus to land
// switches the page first.
void Foca(ui::TWinControl* c) {
  if (c != nullptr && c->CanFocus()) c->SetFocus();
}

// Trimmed, so a field that holds nothing but spaces counts as not filled in the save checks.
std::string Texto(db::TDataSet* d, const char* campo) { return rtl::Trim(d->FieldByName(campo)->AsString()); }

}  // namespace

// The order matters: papel_ supplies the data source that the controls bind to, the list queries
// must exist before the combos that use them, and the pages before the Cria methods that fill
// them.
TF_Entidade2_Fornecedor::TF_Entidade2_Fornecedor(rtl::TComponent* AOwner) : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Fornecedor");
  SetCaption("Fornecedor");
  SetBounds(0, 0, 760, 600);
  // The three members set from papel_ below are plain pointers to objects it provides, so they are
  // usable after this line and must not be used once papel_ is gone.
  papel_ = std::make_unique<TPapel>(*this, kEspecFornecedor, EntidadeFornecedor, SqlFornecedor());
  qryFornecedor = papel_->Consulta;
  usqlFornecedor = papel_->Atualizacao;
  usqlFornecedor->SetName("usqlFornecedor");
  dsFornecedor = papel_->Fonte;
  dsFornecedor->SetName("dsFornecedor");
  // Master-detail link: the :ID_ENTIDADE parameter is taken from the current row of the detail
  // form, so the supplier read is that of the entity on screen. Without the detail form the link
  // is left out.
  if (F_Entidade2_Detalhe != nullptr) qryFornecedor->SetDataSource(F_Entidade2_Detalhe->dsEntidade);
  {
    // Three texts grown in one loop, so names and values of the insert cannot drift apart. For CGC
    // the loop adds ", CGC" to the names, ", :CGC" to the values and "CGC = :CGC" to the
    // assignments. The first two start with the key and the code, which the update does not touch.
    std::string nomes = "ID_ENTIDADE, CODIGO_FORNECEDOR", valores = ":ID_ENTIDADE, :CODIGO_FORNECEDOR", atribuicoes;
    for (const std::string c : kColunas) {
      nomes += ", " + c;
      // A null in this column is inserted as 'U', the same value that the new-record events put in
      // the field.
      valores += c == "FORMA_CALCULO_DIFAL" ? ", NVL(:FORMA_CALCULO_DIFAL, 'U')" : ", :" + c;
      // This list starts empty, so the comma is left off for the first column: "TIPO_PESSOA =
      // :TIPO_PESSOA, CGC = :CGC" and so on.
      atribuicoes += (atribuicoes.empty() ? "" : ", ") + c + " = :" + c;
    }
    // OLD_ asks for the value the row had when it was read, so the WHERE finds the stored row
    // whatever has been edited since.
    usqlFornecedor->SetSQL(db::ukModify, {"UPDATE /*PRG # 4371*/ QUELM_MAT.FORNECEDOR SET " + atribuicoes,
                                          " WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
    usqlFornecedor->SetSQL(
        db::ukInsert, {"INSERT /*PRG # 4371*/ INTO QUELM_MAT.FORNECEDOR (" + nomes + ")", "VALUES (" + valores + ")"});
    usqlFornecedor->SetSQL(db::ukDelete,
                           {"DELETE /*PRG # 4371*/ FROM QUELM_MAT.FORNECEDOR WHERE ID_ENTIDADE = :OLD_ID_ENTIDADE"});
  }
  qryFornecedor->AfterOpen = ui::Bind(this, &TF_Entidade2_Fornecedor::qryFornecedorAfterOpen);
  qryFornecedor->AfterScroll = ui::Bind(this, &TF_Entidade2_Fornecedor::qryFornecedorAfterScroll);
  qryFornecedor->OnNewRecord = ui::Bind(this, &TF_Entidade2_Fornecedor::qryFornecedorNewRecord);
  qryFornecedor->AfterInsert = ui::Bind(this, &TF_Entidade2_Fornecedor::qryFornecedorAfterInsert);
  qryFornecedor->BeforePost = ui::Bind(this, &TF_Entidade2_Fornecedor::qryFornecedorBeforePost);
  // The message is shown here, and uaAbort then ends the update without the dataset raising its
  // own error box for the same failure.
  qryFornecedor->OnUpdateError = [](db::TDataSet*, db::EDatabaseError& E, db::TUpdateKind, db::TUpdateAction& acao) {
    ui::MessageDlg(TextoGravacao(E, "Erro durante a gravação dos dados.\r" + E.Message), ui::TMsgDlgType::mtError,
                   ui::mbOK);
    acao = db::uaAbort;
  };
  // A data source has one OnDataChange slot. Taking it for the form means passing the event on to
  // papel_ by hand, and the form's rule runs second so that it has the last word on the agency
  // box.
  dsFornecedor->OnDataChange = [this](rtl::TObject* s, db::TField* f) {
    papel_->DataChange(s, f);
    dsFornecedorDataChange(s, f);
  };
  // These hooks are how the form's own steps get into the life cycle that papel_ runs. They
  // capture this, which holds because papel_ is a member of the form.
  papel_->PreparaCriacao = [this] { FormCreateFornecedor(); };
  papel_->PreparaExibicao = [this] { FormShowFornecedor(); };
  papel_->FechaConsultas = [this] { FormCloseFornecedor(); };
  papel_->PreencheColunas = [this] {
    // The supplier repeats the entity's data as it is at each save; a new
    // supplier's code is the entity's.
    if (!papel_->Editando()) qryFornecedor->Edit();
    // Limited to inserts, since the update statement does not name CODIGO_FORNECEDOR: a supplier
    // that is already stored keeps the code it was given.
    if (qryFornecedor->State() == db::dsInsert)
      qryFornecedor->FieldByName("CODIGO_FORNECEDOR")->SetAsFloat(CampoEntidade("CODIGO_ENTIDADE").AsFloat());
    const TEntidade& e = EntidadeFornecedor;
    // These columns are overwritten from the entity record at each save, so a change made to them
    // in this form would be lost. CGC_MATRIZ and CBO are missing on purpose from the list, as they
    // are typed here.
    const std::pair<const char*, std::string> valores[] = {{"TIPO_PESSOA", e.TipoPessoa},
                                                           {"CGC", e.CGC},
                                                           {"INSCRICAO_ESTADUAL", e.IE},
                                                           {"RAZAO_SOCIAL", e.Nome},
                                                           {"NOME_FANTASIA", e.Fantasia},
                                                           {"CEP", e.CEP},
                                                           {"ENDERECO", e.Endereco},
                                                           {"NUMERO", e.Numero},
                                                           {"BAIRRO", e.Bairro},
                                                           {"CIDADE", e.Cidade},
                                                           {"UF", e.UF},
                                                           {"CAIXA_POSTAL", e.CaixaPostal},
                                                           {"E_MAIL", e.EMail},
                                                           {"FONE", e.Fone},
                                                           {"FAX", e.FAX}};
    for (const auto& [coluna, valor] : valores) qryFornecedor->FieldByName(coluna)->SetAsString(valor);
  };
  // The comparison keeps a form that is being destroyed from wiping the pointer when it already
  // refers to another instance.
  papel_->Destroi = [this] {
    if (F_Entidade2_Fornecedor == this) F_Entidade2_Fornecedor = nullptr;
  };
  // Runs the role's own show step first, because that step sets the enabled state of the controls
  // and the calls below narrow it again.
  OnShow = [this](rtl::TObject* s) {
    papel_->FormShow(s);
    // For an inactive entity the form stays exactly as papel_ left it. Going on would enable some
    // of the controls again.
    if (CampoEntidade("ATIVA").AsFloat() == 0) return;
    // The ATIVA rule enabled every control: the rules of the tabs apply again.
    AjustaOrgaoSanitario();
    AtualizaBotoesFornecimento();
    // Called by hand to set the agency box; both arguments are ignored by the handler, so null
    // will do.
    dsFornecedorDataChange(nullptr, nullptr);
    // Deleting needs a row: the button is off while the list is closed or empty. The Active test
    // comes first so that IsEmpty is not asked of a closed query.
    sbDelCtaCateg->SetEnabled(qryContaCategoria->Active() && !qryContaCategoria->IsEmpty());
  };
  // Takes the click before papel_ does, so that the Pix key is checked ahead of the save.
  B_Grava->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::B_GravaClick);

  // ---- Purchase block and lookup lists
  qryBloqueio = framework::Consulta(
      this, "qryBloqueio",
      {"SELECT /*PRG # 4371*/ SEQUENCIAL_HISTORICO_BLOQUEIO, DATA, MOTIVO,",
       "       CASE WHEN TIPO = 'B' THEN 'Bloqueado' ELSE 'Desbloqueado' END TIPO, USUARIO",
       "  FROM QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR WHERE CODIGO_FORNECEDOR = :CODIGO_FORNECEDOR",
       " ORDER BY SEQUENCIAL_HISTORICO_BLOQUEIO"});
  // Follows the supplier row through :CODIGO_FORNECEDOR, so after a block or unblock it is enough
  // to close and open the query.
  qryBloqueio->SetDataSource(dsFornecedor);
  dsBloqueio = framework::Fonte(this, "dsBloqueio", qryBloqueio);
  // Reads the type of the newest history row, the one with the highest sequence, which alone
  // decides whether the supplier is blocked. The same code is bound twice, under two parameter
  // names, for the outer query and for the subquery.
  Q_Verifica = framework::Consulta(
      this, "Q_Verifica",
      {"SELECT /*PRG # 4371*/ TIPO FROM QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR",
       " WHERE CODIGO_FORNECEDOR = :codigo_fornecedor AND SEQUENCIAL_HISTORICO_BLOQUEIO =",
       "       (SELECT MAX(SEQUENCIAL_HISTORICO_BLOQUEIO) FROM QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR",
       "         WHERE CODIGO_FORNECEDOR = :codigo_fornecedor_2)"});
  // Names three columns only. The sequence, date and user that the history grid shows are not sent
  // from here, so they are whatever the database puts in the row.
  Q_Bloquear = framework::Consulta(
      this, "Q_Bloquear",
      {"INSERT /*PRG # 4371*/ INTO QUELM_MAT.HISTORICO_BLOQUEIO_FORNECEDOR (MOTIVO, TIPO, CODIGO_FORNECEDOR)",
       "VALUES (:MOTIVO, :TIPO, :CODIGO_FORNECEDOR)"});
  Q_Orgao_Sanitario = framework::Consulta(this, "Q_Orgao_Sanitario",
                                          {"SELECT CODIGO FROM QUELM_MAT.V_ORGAO_SANITARIO ORDER BY CODIGO"});
  DS_Orgao_Sanitario = framework::Fonte(this, "DS_Orgao_Sanitario", Q_Orgao_Sanitario);
  {
    // Turns kFormasRecepcao into a query without a table. Its second entry becomes "SELECT 1
    // ORDEM, '0' CODIGO, ..." FROM DUAL, joined to the others by UNION ALL. The number is the
    // distance of f from the start of the array, which works because f is a reference to the
    // element and not a copy.
    std::string linhas;
    for (const TFormaRecepcao& f : kFormasRecepcao)
      linhas += std::string(linhas.empty() ? "" : " UNION ALL ") + "SELECT " + std::to_string(&f - kFormasRecepcao) +
                " ORDEM, '" + f.codigo + "' CODIGO, '" + f.descricao + "' DESC_FORMA_RECEPCAO_PROD_MAT FROM DUAL";
    // The outer SELECT sorts by ORDEM without returning it, so the combo keeps the order of the
    // array instead of an alphabetical one.
    Qry_FormaRecepcao =
        framework::Consulta(this, "Qry_FormaRecepcao",
                            {"SELECT CODIGO, DESC_FORMA_RECEPCAO_PROD_MAT FROM (" + linhas + ") R ORDER BY ORDEM"});
  }
  DS_FormaRecepcao = framework::Fonte(this, "DS_FormaRecepcao", Qry_FormaRecepcao);
  // Fixed list with the column names given by the first SELECT. Its 0 entry, with a blank text,
  // matches the 0 that qryFornecedorAfterInsert writes, so a new supplier shows a blank choice
  // instead of a value missing from the list.
  Q_NaturezaEstabelecimento =
      framework::Consulta(this, "Q_NaturezaEstabelecimento",
                          {"SELECT 0 NATUREZA_ESTABELECIMENTO, ' ' DESCRICAO FROM DUAL UNION ALL",
                           "SELECT 1, 'Distribuidor' FROM DUAL UNION ALL SELECT 2, 'Fabricante' FROM DUAL UNION ALL",
                           "SELECT 3, 'Operador Logístico' FROM DUAL UNION ALL SELECT 4, 'Importador' FROM DUAL"});
  Ds_NaturezaEstabelecimento = framework::Fonte(this, "Ds_NaturezaEstabelecimento", Q_NaturezaEstabelecimento);

  // ---- Toolbar and pages
  framework::Separador(this, ToolBar1, "ToolButton_Bloqueio");
  // The caption is a starting value; LeBloqueio replaces it according to the supplier's history.
  b_bloquear = framework::Botao(this, ToolBar1, "b_bloquear", "&Bloquear Compra");
  b_bloquear->SetBounds(250, 2, 130, 25);
  b_bloquear->OnClick = ui::Bind(this, &TF_Entidade2_Fornecedor::b_bloquearClick);
  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 34, 760, 540);
  // Tabs appear in the order of the calls below. The captions are for the user, while the code
  // compares the page pointers, as PageControl1Change does.
  auto pagina = [this](const char* nome, const char* caption) {
    auto* t = ui::New<ui::TTabSheet>(this, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(caption);
    return t;
  };
  tsInformacoes = pagina("tsInformacoes", "Informações");
  tbsRecebimento = pagina("tbsRecebimento", "Recebimento");
  TabFiscal = pagina("TabFiscal", "Fiscal");
  tsDesenpenho = pagina("tsDesenpenho", "Índices de desempenho");
  tsFornecimento = pagina("tsFornecimento", "Fornecimento");
  tsContabilidade = pagina("tsContabilidade", "Contabilidade");
  tsHistBloqueio = pagina("tsHistBloqueio", "Histórico de bloqueio");
  tsOcorrencia = pagina("tsOcorrencia", "Ocorrência");
  tsArmazem = pagina("tsArmazem", "Armazém");
  TabSheet1 = pagina("TabSheet1", "Contas Bancárias");
  PageControl1->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor::PageControl1Change);
  // Called after the pages and list sources are in place, since these methods use them as parents
  // and as ListSource and do not test for null.
  CriaInformacoes();
  CriaRecebimentoFiscalDesempenho();
  CriaFornecimento();
  CriaContabilidade();
  CriaOutrasAbas();
}

// Gives 0 while the supplier query is closed, so callers can bind the result to a parameter
// without first testing the state of the query.
double TF_Entidade2_Fornecedor::CodigoFornecedor() const {
  return qryFornecedor->Active() ? qryFornecedor->FieldByName("CODIGO_FORNECEDOR")->AsFloat() : 0;
}

// Lays out the first page from top to bottom. The controls are tied to columns by name through
// dsFornecedor, so no code is needed to load or store their values; a wrong column name shows up
// only at run time.
void TF_Entidade2_Fornecedor::CriaInformacoes() {
  Panel7 = ui::New<ui::TPanel>(this, "Panel7", tsInformacoes);
  Panel7->SetBounds(0, 0, 750, 250);
  auto rotulo = [this](ui::TWinControl* pai, const char* nome, const char* caption, int left, int top) {
    framework::Rotulo(this, pai, nome, caption)->SetBounds(left, top, 150, 13);
  };
  // Forces capitals, which suits codes and names. DBEdit5 undoes this after it is made, and the
  // Pix key is built apart as a memo, so an e-mail key is not forced to capitals.
  auto edit = [this](ui::TWinControl* pai, const char* nome, const char* campo, int left, int top, int width) {
    ui::TDBEdit* e = framework::EditCampo(this, pai, nome, dsFornecedor, campo);
    e->SetBounds(left, top, width, 21);
    e->SetCharCase(ui::TEditCharCase::ecUpperCase);
    return e;
  };
  auto texto = [this](ui::TWinControl* pai, const char* nome, const char* campo, int left, int top) {
    auto* t = ui::New<ui::TDBText>(this, nome, pai);
    t->SetDataSource(dsFornecedor);
    t->SetDataField(campo);
    t->SetBounds(left, top, 250, 17);
    return t;
  };
  // Pairs an edit box with the "..." button beside it. The edit box has to be created before the
  // call, because its key handler is set here; clique is the lookup method that the button runs.
  auto lupa = [this](ui::TWinControl* pai, const char* nome, int left, int top, ui::TDBEdit* edit,
                     void (TF_Entidade2_Fornecedor::*clique)(rtl::TObject*)) {
    ui::TSpeedButton* b = framework::Botao(this, pai, nome, "...");
    b->SetBounds(left, top, 23, 22);
    b->OnClick = ui::Bind(this, clique);
    // F3 in the box acts as a click on the button, with the same Enabled test as in MenuDaGrade,
    // so a disabled lookup stays closed to the keyboard too.
    edit->OnKeyDown = [b](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && b->Enabled()) b->Click();
    };
    return b;
  };
  auto radio = [this](ui::TWinControl* pai, const char* nome, const char* caption, const char* campo,
                      std::vector<std::pair<const char*, const char*>> itens, int left, int top, int width) {
    auto* r = ui::New<ui::TDBRadioGroup>(this, nome, pai);
    r->SetCaption(caption);
    // Items and Values are parallel lists: the text at position i is stored as the value at
    // position i. Adding both in one pass keeps them in step.
    for (const auto& [item, valor] : itens) {
      r->Items().Add(item);
      r->Values().Add(valor);
    }
    // As many columns as choices puts them on a single row; the three payment forms give three
    // columns. The group is 40 high and has no room for a second row.
    r->SetColumns(static_cast<int>(itens.size()));
    r->SetDataSource(dsFornecedor);
    r->SetDataField(campo);
    r->SetBounds(left, top, width, 40);
    return r;
  };
  rotulo(Panel7, "Label_CNPJMatriz", "CNPJ da Matriz", 8, 4);
  dbeCNPJMatriz = edit(Panel7, "dbeCNPJMatriz", "CGC_MATRIZ", 8, 20, 140);
  rotulo(Panel7, "Label_Vendedor", "Vendedor", 160, 4);
  dbeVendedor = edit(Panel7, "dbeVendedor", "NOME_VENDEDOR", 160, 20, 250);
  // The stored letter decides what a save demands: 'D' asks for bank, agency and account, 'P' for
  // the type and the key of Pix, and 'B' for nothing more.
  rdgFormaLancamento = radio(Panel7, "rdgFormaLancamento", "Forma de Pagamento", "FORMA_LANCAMENTO",
                             {{"Depósito", "D"}, {"Boleto Bancário", "B"}, {"PIX", "P"}}, 420, 4, 320);
  rotulo(Panel7, "Label_Banco", "Banco", 8, 48);
  dbeBanco = edit(Panel7, "dbeBanco", "CODIGO_BANCO", 8, 64, 50);
  dbeBanco->SetMaxLength(3);
  dbeBanco->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::dbeBancoExit);
  sbPesquisaBanco = lupa(Panel7, "sbPesquisaBanco", 60, 63, dbeBanco, &TF_Entidade2_Fornecedor::sbPesquisaBancoClick);
  DBText2 = texto(Panel7, "DBText2", "DESCRICAO_BANCO", 88, 66);
  rotulo(Panel7, "Label_Agencia", "Agência", 340, 48);
  dbeAgencia = edit(Panel7, "dbeAgencia", "CODIGO_AGENCIA", 340, 64, 70);
  rotulo(Panel7, "Label_DigitoAgencia", "Digito", 414, 48);
  DBEdit1 = edit(Panel7, "DBEdit1", "DIGITO_AGENCIA", 414, 64, 40);
  DBEdit1->SetMaxLength(10);
  rotulo(Panel7, "Label_Conta", "Conta", 460, 48);
  dbeContaCorrente = edit(Panel7, "dbeContaCorrente", "CONTA_CORRENTE_FORNECEDOR", 460, 64, 110);
  rotulo(Panel7, "Label_DigitoConta", "Digito", 574, 48);
  DBEdit2 = edit(Panel7, "DBEdit2", "DIGITO_CONTA_CORRENTE", 574, 64, 40);
  DBEdit2->SetMaxLength(10);
  rdgTipoChavePix = ui::New<ui::TcxDBRadioGroup>(this, "rdgTipoChavePix", Panel7);
  rdgTipoChavePix->SetCaption("Tipo Chave Pix");
  // The order is part of the logic. The Pix handlers work with the position, 0 for phone to 3 for
  // random key, while the save check works with the stored values "01" to "04". Moving an entry
  // breaks the former without touching the latter.
  for (const auto& [item, valor] : std::vector<std::pair<const char*, const char*>>{
           {"Telefone", "01"}, {"E-mail", "02"}, {"CPF/CNPJ", "03"}, {"Chave Aleatória", "04"}})
    rdgTipoChavePix->AddItem(item, valor);
  rdgTipoChavePix->SetDataSource(dsFornecedor);
  rdgTipoChavePix->SetDataField("TIPO_CHAVE");
  rdgTipoChavePix->SetBounds(8, 90, 400, 40);
  rdgTipoChavePix->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor::rdgTipoChavePixPropertiesChange);
  rotulo(Panel7, "Label_ChavePix", "Chave Pix", 420, 90);
  memChavePix = ui::New<ui::TDBMemo>(this, "memChavePix", Panel7);
  memChavePix->SetDataSource(dsFornecedor);
  memChavePix->SetDataField("CHAVE_PIX");
  memChavePix->SetBounds(420, 106, 320, 24);
  memChavePix->OnKeyPress = ui::Bind(this, &TF_Entidade2_Fornecedor::memChavePixKeyPress);
  memChavePix->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::memChavePixExit);
  rotulo(Panel7, "Label_Layout", "Layout da Ordem de Compra", 8, 136);
  DBEdit26 = edit(Panel7, "DBEdit26", "ID_LAYOUT_ORDEM_COMPRA", 8, 152, 60);
  DBEdit26->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::DBEdit26Exit);
  b_layout = lupa(Panel7, "b_layout", 70, 151, DBEdit26, &TF_Entidade2_Fornecedor::b_layoutClick);
  DBText3 = texto(Panel7, "DBText3", "LAYOUT_ORDEM_COMPRA", 98, 154);
  rotulo(Panel7, "Label_Tipo", "Tipo", 370, 136);
  // Shows the type's code, a joined column that is not stored. The column that is stored,
  // ID_TIPO_FORNECEDOR, is worked out from this code in qryFornecedorBeforePost.
  DBEdit31 = edit(Panel7, "DBEdit31", "CODIGO_TIPO_FORNECEDOR", 370, 152, 60);
  DBEdit31->OnExit = ui::Bind(this, &TF_Entidade2_Fornecedor::DBEdit31Exit);
  b_Tipo = lupa(Panel7, "b_Tipo", 432, 151, DBEdit31, &TF_Entidade2_Fornecedor::b_TipoClick);
  DBText6 = texto(Panel7, "DBText6", "DESCRICAO", 460, 154);
  AdrockDBRadioGroup1 = radio(Panel7, "AdrockDBRadioGroup1", "Formato Envio Cotação", "FORMA_ENVIO_COTACAO",
                              {{"Impresso", "F"}, {"E-mail", "M"}, {"Web", "W"}}, 8, 180, 320);

  // A panel of its own because FormShowFornecedor shows or hides the two boxes together, depending
  // on the entity's type.
  Panel8 = ui::New<ui::TPanel>(this, "Panel8", tsInformacoes);
  Panel8->SetBounds(0, 250, 750, 50);
  rotulo(Panel8, "Label_OrgaoEmissor", "Orgão Emissor RG", 8, 4);
  DBEdit4 = edit(Panel8, "DBEdit4", "ORGAO_EMISSOR_RG", 8, 20, 100);
  rotulo(Panel8, "Label_INSS", "Número Inscrição INSS", 120, 4);
  DBEdit5 = edit(Panel8, "DBEdit5", "NUMERO_INSCRICAO_INSS", 120, 20, 120);
  DBEdit5->SetCharCase(ui::TEditCharCase::ecNormal);

  pnlTipoFornecedor = ui::New<ui::TPanel>(this, "pnlTipoFornecedor", tsInformacoes);
  pnlTipoFornecedor->SetBounds(0, 300, 750, 50);
  cxDBRadioGroup7 = ui::New<ui::TcxDBRadioGroup>(this, "cxDBRadioGroup7", pnlTipoFornecedor);
  cxDBRadioGroup7->SetCaption("Tipo Fornecedor");
  cxDBRadioGroup7->AddItem("Material", "M");
  // Has to stay second: AjustaOrgaoSanitario recognizes raw material by item index 1, and the save
  // check and the SELECT by the value 'P'.
  cxDBRadioGroup7->AddItem("Matéria-Prima", "P");
  cxDBRadioGroup7->SetDataSource(dsFornecedor);
  cxDBRadioGroup7->SetDataField("TIPO_FORNECEDOR");
  cxDBRadioGroup7->SetBounds(8, 4, 300, 40);
  cxDBRadioGroup7->OnChange = ui::Bind(this, &TF_Entidade2_Fornecedor::cxDBRadioGroup7PropertiesEditValueChanged);

  Panel_Retencao = ui::New<ui::TPanel>(this, "Panel_Retencao", tsInformacoes);
  Panel_Retencao->SetBounds(0, 350, 750, 30);
  DBCheckBox1 = framework::CaixaCampo(this, Panel_Retencao, "DBCheckBox1", "Sujeito a Prazos Fixos para Vencimentos",
                                      dsFornecedor, "SUJEITO_PRAZO_FIXO_VECTO");
  DBCheckBox1->SetHint(
      "Os vencimentos dos títulos gerados através de Nota Entrada serão ajustados conforme prazo "
      "fixo estabelecido");
  DBCheckBox1->SetBounds(8, 6, 300, 17);

  Panel9 = ui::New<ui::TPanel>(this, "Panel9", tsInformacoes);
  Panel9->SetBounds(0, 380, 750, 60);
  auto cxRadio = [this](const char* nome, const char* caption, const char* campo,
                        std::vector<std::pair<const char*, const char*>> itens, int left) {
    auto* r = ui::New<ui::TcxDBRadioGroup>(this, nome, Panel9);
    r->SetCaption(caption);
    for (const auto& [item, valor] : itens) r->AddItem(item, valor);
    r->SetDataSource(dsFornecedor);
    r->SetDataField(campo);
    r->SetBounds(left, 4, 200, 50);
    return r;
  };
  cxDBRadioGroup2 = cxRadio("cxDBRadioGroup2", "Situação", "SITUACAO", {{"Ativo", "A"}, {"Inativo", "I"}}, 8);
  cxDBRadioGroup3 = cxRadio("cxDBRadioGroup3", "Tipo de Conta", "TIPO_CONTA",
                            {{"Conta Corrente", "1"}, {"Conta Poupança", "2"}}, 216);
  // Shown by FormShowFornecedor when the payroll setting is on and the supplier is of person type
  // 'F'; otherwise the CBO box is hidden with it.
  GroupBox_SEFIP = ui::New<ui::TGroupBox>(this, "GroupBox_SEFIP", Panel9);
  GroupBox_SEFIP->SetCaption("SEFIP");
  GroupBox_SEFIP->SetBounds(424, 4, 200, 50);
  rotulo(GroupBox_SEFIP, "Label_CBO", "CBO", 8, 16);
  DBE_CBO = edit(GroupBox_SEFIP, "DBE_CBO", "CBO", 40, 14, 100);
}

// Fills the receiving, tax, performance and block-history pages. It needs the list sources and
// dsBloqueio from the constructor, since the combos and the grid are bound to them here.
void TF_Entidade2_Fornecedor::CriaRecebimentoFiscalDesempenho() {
  auto rotulo = [this](ui::TWinControl* pai, const char* nome, const char* caption, int left, int top) {
    framework::Rotulo(this, pai, nome, caption)->SetBounds(left, top, 200, 13);
  };
  // The value of column chave in the list is what goes into campo, and mostra is what the user
  // reads. The establishment combo stores the number and shows the description; the agency combo
  // uses CODIGO for both.
  auto combo = [this](ui::TWinControl* pai, const char* nome, const char* campo, db::TDataSource* lista,
                      const char* chave, const char* mostra, int left, int top, int width) {
    auto* c = ui::New<ui::TDBLookupComboBox>(this, nome, pai);
    c->SetDataSource(dsFornecedor);
    c->SetDataField(campo);
    c->SetListSource(lista);
    c->SetKeyField(chave);
    c->SetListField(mostra);
    c->SetBounds(left, top, width, 21);
    return c;
  };
  // Builds a row of model id, lookup button and description. The edit box is the return value,
  // while the button and the text come back through the reference parameters, which the callers
  // point at members of the form.
  auto modelo = [this](const char* nome, const char* campo, const char* botao, const char* texto, int top,
                       void (TF_Entidade2_Fornecedor::*saida)(rtl::TObject*),
                       void (TF_Entidade2_Fornecedor::*clique)(rtl::TObject*), ui::TSpeedButton*& b, ui::TDBText*& t) {
    ui::TDBEdit* e = framework::EditCampo(this, tbsRecebimento, nome, dsFornecedor, campo);
    e->SetBounds(8, top, 70, 21);
    e->OnExit = ui::Bind(this, saida);
    b = framework::Botao(this, tbsRecebimento, botao, "...");
    b->SetBounds(80, top - 1, 23, 22);
    b->OnClick = ui::Bind(this, clique);
    ui::TSpeedButton* botaoF3 = b;
    e->OnKeyDown = [botaoF3](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
      if (Key == ui::VK_F3 && botaoF3->Enabled()) botaoF3->Click();
    };
    t = ui::New<ui::TDBText>(this, std::string("DBText_") + campo, tbsRecebimento);
    t->SetDataSource(dsFornecedor);
    t->SetDataField(texto);
    t->SetBounds(108, top + 2, 400, 17);
    return e;
  };
  rotulo(tbsRecebimento, "Label_Orgao", "Órgão Sanitário", 8, 8);
  DBLkCB_Orgao_Sanitario = combo(tbsRecebimento, "DBLkCB_Orgao_Sanitario", "ORGAO_SANITARIO", DS_Orgao_Sanitario,
                                 "CODIGO", "CODIGO", 8, 24, 100);
  DBEditCodigoInspecao = framework::EditCampo(this, tbsRecebimento, "DBEditCodigoInspecao", dsFornecedor, "SIF");
  DBEditCodigoInspecao->SetMaxLength(6);
  DBEditCodigoInspecao->SetBounds(112, 24, 70, 21);
  rotulo(tbsRecebimento, "Label_FormaRecepcao", "Forma Recepção Produtos/Materiais", 8, 52);
  // Bound to the description and not to the code. The change handler that qryFornecedorAfterOpen
  // puts on that field turns the chosen text into FORMA_RECEPCAO_PROD_MAT, the column that is
  // saved.
  DBLkpCb_FormaRecepProdMat =
      combo(tbsRecebimento, "DBLkpCb_FormaRecepProdMat", "DESC_FORMA_RECEPCAO_PROD_MAT", DS_FormaRecepcao,
            "DESC_FORMA_RECEPCAO_PROD_MAT", "DESC_FORMA_RECEPCAO_PROD_MAT", 8, 68, 420);
  rotulo(tbsRecebimento, "Label_ModeloArquivo", "Modelo Arquivo", 8, 96);
  DBE_RecModeloArquivoFornecedor =
      modelo("DBE_RecModeloArquivoFornecedor", "ID_LAYOUT_ARQUIVO_EXP_REC", "Btn_RecModeloArquivo",
             "DESCRICAO_MODELO_ARQUIVO", 112, &TF_Entidade2_Fornecedor::DBE_RecModeloArquivoFornecedorExit,
             &TF_Entidade2_Fornecedor::Btn_RecModeloArquivoClick, Btn_RecModeloArquivo, DBText_ModeloArquivo);
  rotulo(tbsRecebimento, "Label_ModeloEtiqueta", "Modelo Etiqueta", 8, 140);
  DBE_RecModeloEtiquetaFornecedor =
      modelo("DBE_RecModeloEtiquetaFornecedor", "ID_LAYOUT_ETIQUETA_TERCEIROS", "Btn_RecModeloEtiqueta",
             "DESCRICAO_MODELO_ETIQUETA", 156, &TF_Entidade2_Fornecedor::DBE_RecModeloEtiquetaFornecedorExit,
             &TF_Entidade2_Fornecedor::Btn_RecModeloEtiquetaClick, Btn_RecModeloEtiqueta, DBText_ModeloEtiqueta);

  rotulo(TabFiscal, "Label_Natureza", "Natureza Estabelecimento", 8, 8);
  cbxLookupNaturezaEstabelecimento =
      combo(TabFiscal, "cbxLookupNaturezaEstabelecimento", "NATUREZA_ESTABELECIMENTO", Ds_NaturezaEstabelecimento,
            "NATUREZA_ESTABELECIMENTO", "DESCRICAO", 8, 24, 250);
  rotulo(TabFiscal, "Label_Difal", "Forma Cálculo Difal", 8, 52);
  grpFormaDifalConsumidor = ui::New<ui::TcxDBRadioGroup>(this, "grpFormaDifalConsumidor", TabFiscal);
  grpFormaDifalConsumidor->AddItem("Base Única (Por Fora)", "U");
  grpFormaDifalConsumidor->AddItem("Base Dupla (Por Dentro)", "D");
  grpFormaDifalConsumidor->SetDataSource(dsFornecedor);
  grpFormaDifalConsumidor->SetDataField("FORMA_CALCULO_DIFAL");
  grpFormaDifalConsumidor->SetBounds(8, 68, 400, 40);
  auto caixa = [this](const char* nome, const char* caption, const char* campo, int top) {
    ui::TDBCheckBox* c = framework::CaixaCampo(this, TabFiscal, nome, caption, dsFornecedor, campo);
    c->SetBounds(8, top, 600, 17);
    return c;
  };
  DBCB_Sujeito_Retencao = caixa("DBCB_Sujeito_Retencao", "Sujeito a Retenção IVA", "SUJEITO_RETENCAO_IVA", 116);
  DBCHK_LiminarExcluirICMS = caixa("DBCHK_LiminarExcluirICMS",
                                   "Possui liminar sobre \"Exclusão do ICMS e FECP da base de cálculo de PIS/COFINS\"",
                                   "LIMINAR_EXCLUIR_ICMS_BASE_PIS", 140);
  DBCheckBox3 = caixa("DBCheckBox3", "Contribuinte da \"Contribuição Previdenciaria sobre a Receita Bruta\"",
                      "PREVIDENCIA_SOBRE_RECEITA_BRU", 164);

  // Holds rotulo by reference, which works because indice is not kept beyond this method.
  auto indice = [this, &rotulo](const char* nome, const char* caption, const char* campo, int left) {
    rotulo(tsDesenpenho, (std::string("Label_") + campo).c_str(), caption, left, 8);
    ui::TDBEdit* e = framework::EditCampo(this, tsDesenpenho, nome, dsFornecedor, campo);
    e->SetBounds(left, 24, 80, 21);
    return e;
  };
  dbePrecoJusto = indice("dbePrecoJusto", "Preço Justo", "PRECO_JUSTO", 8);
  dbeQualidade = indice("dbeQualidade", "Qualidade", "QUALIDADE", 96);
  dbePontualidade = indice("dbePontualidade", "Pontualidade", "PONTUALIDADE", 184);
  dbeAtendimento = indice("dbeAtendimento", "Atendimento", "ATENDIMENTO", 272);
  dbeIndiceDesempenho = indice("dbeIndiceDesempenho", "Total", "INDICE_DESEMPENHO", 360);
  // The total is for display: read-only keeps typing out, and disabling it takes it out of the tab
  // order as well.
  dbeIndiceDesempenho->SetReadOnly(true);
  dbeIndiceDesempenho->SetEnabled(false);
  // The five boxes land at 56, 78, 100, 122 and 144 and the loop leaves top at 166. The balance
  // groups below use top + 8, so they sit at 174 and move down by themselves when a box is added.
  int top = 56;
  for (const auto& [caption, campo] :
       std::vector<std::pair<const char*, const char*>>{{"Cheque Devolvido", "CHEQUE_DEVOLVIDO"},
                                                        {"Cheque Roubado", "CHEQUE_ROUBADO"},
                                                        {"Protesto", "PROTESTO"},
                                                        {"Ação Judicial", "ACAO_JUDICIAL"},
                                                        {"Pontualidade Pagamento", "PONTUALIDADE_PAGTOS"}}) {
    framework::CaixaCampo(this, tsDesenpenho, std::string("DBCheckBox_") + campo, caption, dsFornecedor, campo)
        ->SetBounds(8, top, 200, 17);
    top += 22;
  }
  // Steps of 170 for groups 160 wide leave a gap of 10: the three are at 8, 178 and 348.
  int left = 8;
  for (const auto& [caption, campo] :
       std::vector<std::pair<const char*, const char*>>{{"Balanço Atual", "BALANCO_ATUAL"},
                                                        {"Último Balanço", "BALANCO_ULTIMO"},
                                                        {"Penúltimo Balanço", "BALANCO_PENULTIMO"}}) {
    auto* r = ui::New<ui::TDBRadioGroup>(this, std::string("rdg") + campo, tsDesenpenho);
    r->SetCaption(caption);
    for (const auto& [item, valor] :
         std::vector<std::pair<const char*, const char*>>{{"Bom", "B"}, {"Ruim", "R"}, {"Ótimo", "O"}}) {
      r->Items().Add(item);
      r->Values().Add(valor);
    }
    r->SetDataSource(dsFornecedor);
    r->SetDataField(campo);
    r->SetBounds(left, top + 8, 160, 80);
    left += 170;
  }

  DBGrid7 = framework::Grade(this, tsHistBloqueio, "DBGrid7", dsBloqueio,
                             {{"DATA", "Data"}, {"MOTIVO", "Motivo"}, {"TIPO", "Tipo"}, {"USUARIO", "Usuário"}});
  // The flag is added to the options already set, so those that the grid was created with are
  // kept.
  DBGrid7->SetOptions(DBGrid7->Options() | ui::dgRowSelect);
  DBGrid7->SetBounds(0, 0, 750, 500);
}

// ---- Create, show, close -------------------------------------------------------------------

void TF_Entidade2_Fornecedor::FormCreateFornecedor() {
  PageControl1->SetActivePage(tsInformacoes);
  // Kept in a member for qryFornecedorAfterOpen, which uses it as the edit mask of CGC_MATRIZ.
  MASK_CNPJ = rtl::VarToStr(PegaConfig("mascara_cnpj"));
  // The query took the entity from the detail form; the sub-queries follow
  // the supplier row as it is now (a supplier never saved shows nothing).
  qryGrupoFornecedor->Open();
  // The supply list is filtered by the family and group of the current row in qryGrupoFornecedor,
  // so that query has to be open by now. With no groups both parameters are 0.
  qryFornecimento->Close();
  qryFornecimento->ParamByName("CODIGO_FAMILIA")
      ->SetAsFloat(qryGrupoFornecedor->IsEmpty() ? 0 : qryGrupoFornecedor->FieldByName("CODIGO_FAMILIA")->AsFloat());
  qryFornecimento->ParamByName("CODIGO_GRUPO")
      ->SetAsFloat(qryGrupoFornecedor->IsEmpty() ? 0 : qryGrupoFornecedor->FieldByName("CODIGO_GRUPO")->AsFloat());
  qryFornecimento->Open();
  qryContaCategoria->Open();
  qryBloqueio->Open();
  // These queries are given the supplier's code by hand. The Close matters: opening a query that
  // is already open would do nothing and leave the rows of the former supplier.
  for (db::TQuery* q : {Q_Ocorrencia, qryArmazem, Q_ParametroConta}) {
    q->Close();
    q->ParamByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
    q->Open();
  }
  LeContasBancarias();
  // Closed and opened again so that the combos list what the database holds now. These two take no
  // supplier, hence no parameter.
  for (db::TQuery* q : {Q_Orgao_Sanitario, Qry_FormaRecepcao}) {
    q->Close();
    q->Open();
  }
  AtualizaBotoesFornecimento();
  LeBloqueio();
}

// Settles what is visible, from the session company, the entity and the settings. It changes no
// supplier data.
void TF_Entidade2_Fornecedor::FormShowFornecedor() {
  Q_NaturezaEstabelecimento->Close();
  Q_NaturezaEstabelecimento->Open();
  auto ramo =
      framework::ConsultaCurta({"SELECT /*PRG # 4371*/ UPPER(E.RAMO_ATIVIDADE) RAMO_ATIVIDADE FROM QUELM_FIS.EMPRESA E",
                                " WHERE E.CODIGO_EMPRESA = :codigo_empresa"});
  ramo->ParamByName("codigo_empresa")->SetAsFloat(EmpresaAtual().AsFloat());
  ramo->Open();
  // The warehouse page is for companies whose line of business is AGRI. The SQL puts the text in
  // capitals, so "Agri" matches as well, and a company that is not found hides the page.
  tsArmazem->SetTabVisible(!ramo->IsEmpty() && ramo->FieldByName("RAMO_ATIVIDADE")->AsString() == "AGRI");
  cbPesqFornecimento->SetItemIndex(0);
  cbPesqMatFornecimento->SetItemIndex(0);
  // The two tests read different sources: this one looks at the entity's TIPO_ENTIDADE, the next
  // one at the supplier's own TIPO_PESSOA together with the payroll setting.
  Panel8->SetVisible(rtl::VarToStr(CampoEntidade("TIPO_ENTIDADE")) == "F");
  GroupBox_SEFIP->SetVisible(PegaConfig("utiliza_folha_pagamento").AsFloat() == 1 &&
                             qryFornecedor->FieldByName("TIPO_PESSOA")->AsString() == "F");
}

void TF_Entidade2_Fornecedor::FormCloseFornecedor() {
  for (db::TQuery* q : {qryBloqueio, qryContaCategoria, qryFornecimento, qryGrupoFornecedor}) q->Close();
}

// Runs the Pix check by hand, because a save that does not take the focus out of the memo would
// skip its exit event. A bad key aborts there, and papel_ is not reached.
void TF_Entidade2_Fornecedor::B_GravaClick(rtl::TObject* Sender) {
  memChavePixExit(Sender);
  papel_->B_GravaClick(Sender);
}

// The agency box opens once the bank has a description, which dbeBancoExit fills from the bank
// table; a bank number alone is not enough. For an inactive entity the state set by papel_ is left
// as it is.
void TF_Entidade2_Fornecedor::dsFornecedorDataChange(rtl::TObject*, db::TField*) {
  if (CampoEntidade("ATIVA").AsFloat() == 0) return;
  dbeAgencia->SetEnabled(qryFornecedor->Active() && !Texto(qryFornecedor, "DESCRICAO_BANCO").empty());
}

// Masks and the change handler belong to the field objects, so they are set after each opening. In
// a mask the 0 between semicolons means that the fixed characters are not stored: a CBO shown as
// 1234-56 goes into the field as 123456.
void TF_Entidade2_Fornecedor::qryFornecedorAfterOpen(db::TDataSet* DataSet) {
  DataSet->FieldByName("CGC_MATRIZ")->EditMask = MASK_CNPJ;
  DataSet->FieldByName("NUMERO_INSCRICAO_INSS")->EditMask = "999.99999.99-9;0;_";
  DataSet->FieldByName("CBO")->EditMask = "9999-99;0;_";
  // The reception form follows the description the combo writes.
  DataSet->FieldByName("DESC_FORMA_RECEPCAO_PROD_MAT")->OnChange = [this](db::TField*) {
    DBLkpCb_FormaRecepProdMatClick(nullptr);
  };
}

// The block state belongs to the supplier on screen, so moving to another row reads it again.
void TF_Entidade2_Fornecedor::qryFornecedorAfterScroll(db::TDataSet*) { LeBloqueio(); }

// Sets the button caption from the newest history row; a supplier without history counts as not
// blocked. Q_Verifica is left open on that row, and b_bloquearClick reads it right after calling
// this. Both captions keep B as the access key.
void TF_Entidade2_Fornecedor::LeBloqueio() {
  Q_Verifica->Close();
  Q_Verifica->ParamByName("codigo_fornecedor")->SetAsFloat(CodigoFornecedor());
  Q_Verifica->ParamByName("codigo_fornecedor_2")->SetAsFloat(CodigoFornecedor());
  Q_Verifica->Open();
  const bool bloqueado = !Q_Verifica->IsEmpty() && Q_Verifica->FieldByName("TIPO")->AsString() == "B";
  b_bloquear->SetCaption(bloqueado ? "Des&bloquear Compra" : "&Bloquear Compra");
}

// First half of the defaults for a new supplier; qryFornecedorAfterInsert runs after it and adds
// the rest. The letters and numbers must be values that the radio groups know, or the group would
// show no choice.
void TF_Entidade2_Fornecedor::qryFornecedorNewRecord(db::TDataSet* DataSet) {
  DataSet->FieldByName("TIPO_FORNECEDOR")->SetAsString("M");
  DataSet->FieldByName("SITUACAO")->SetAsString("A");
  // Matches the value "1" of the account type group, Conta Corrente.
  DataSet->FieldByName("TIPO_CONTA")->SetAsInteger(1);
  for (const char* c : {"BALANCO_ATUAL", "BALANCO_ULTIMO", "BALANCO_PENULTIMO"})
    DataSet->FieldByName(c)->SetAsString("B");
  for (const char* c : {"PRECO_JUSTO", "QUALIDADE", "PONTUALIDADE", "ATENDIMENTO"})
    DataSet->FieldByName(c)->SetAsInteger(0);
  DataSet->FieldByName("FORMA_ENVIO_COTACAO")->SetAsString("W");
  DataSet->FieldByName("FORMA_CALCULO_DIFAL")->SetAsString("U");
  if (PegaConfig("CODIGO_PAIS_EMPRESA").AsFloat() == 5860)
    DataSet->FieldByName("SUJEITO_RETENCAO_IVA")->SetAsInteger(1);
}

// Second half of the defaults, including those that need a query. The default account comes from
// the general settings; when none is set there the three account fields stay blank and the save
// accepts that.
void TF_Entidade2_Fornecedor::qryFornecedorAfterInsert(db::TDataSet* DataSet) {
  auto conta = framework::ConsultaCurta(
      {"SELECT /*PRG # 4371*/ CC.CODIGO_CONTA_CONTABIL, CC.CONTA, CC.DESCRICAO FROM QUELM_FIS.CONTA_CONTABIL CC",
       " WHERE CC.CODIGO_CONTA_CONTABIL = (SELECT C.CONTA_CONTABIL_DEFAULT_FORNEC FROM QUELM.CONFIG_QUELM C)"});
  conta->Open();
  if (!conta->IsEmpty()) {
    // The number and description are for the screen, but the number counts at the save too:
    // qryFornecedorBeforePost looks the account up again from CONTA and overwrites the code set
    // here.
    DataSet->FieldByName("CONTA")->SetValue(conta->FieldByName("CONTA")->Value());
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
    DataSet->FieldByName("DESCRICAO_CONTA")->SetValue(conta->FieldByName("DESCRICAO")->Value());
  }
  // The comparison gives 1 or 0, so unlike in qryFornecedorNewRecord the field gets a value in
  // both cases.
  DataSet->FieldByName("SUJEITO_RETENCAO_IVA")->SetAsInteger(PegaConfig("CODIGO_PAIS_EMPRESA").AsFloat() == 5860);
  for (const char* c : {"SUJEITO_PRAZO_FIXO_VECTO", "PREVIDENCIA_SOBRE_RECEITA_BRU", "LIMINAR_EXCLUIR_ICMS_BASE_PIS",
                        "NATUREZA_ESTABELECIMENTO"})
    DataSet->FieldByName(c)->SetAsInteger(0);
  // The boleto form needs no bank data and no Pix key, so a new supplier can be saved without
  // them.
  DataSet->FieldByName("FORMA_LANCAMENTO")->SetAsString("B");
  DataSet->FieldByName("FORMA_CALCULO_DIFAL")->SetAsString("U");
}

// Last check before the record is stored. It runs in order and stops at the first refusal, so one
// problem is reported at a time. Between the checks it replaces typed codes by ids: account,
// history and supplier type. A refusal further down leaves the ids already set in the record, and
// the next attempt works them out afresh.
void TF_Entidade2_Fornecedor::qryFornecedorBeforePost(db::TDataSet* DataSet) {
  // The stored code, not the description, drives the two checks below: "0" demands a file model
  // and "1" a label model. The page is switched before the focus is set, as a control on a hidden
  // page cannot take it.
  const std::string forma = Texto(DataSet, "FORMA_RECEPCAO_PROD_MAT");
  if (DataSet->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull() && forma == "0") {
    PageControl1->SetActivePage(tbsRecebimento);
    Foca(DBE_RecModeloArquivoFornecedor);
    Recusa(
        "Campo Modelo Arquivo é obrigatório preenchimento!\r\nFoi selecionada a Forma Recepção "
        "Produtos/Materiais \"Recepcionar pela Etiqueta do Fornecedor usando dados do arquivo\"!");
  }
  if (DataSet->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->IsNull() && forma == "1") {
    PageControl1->SetActivePage(tbsRecebimento);
    Foca(DBE_RecModeloEtiquetaFornecedor);
    Recusa(
        "Campo Modelo Etiqueta obrigatório preenchimento!\r\nFoi selecionada a Forma Recepção "
        "Produtos/Materiais \"Recepcionar pela Etiqueta do Fornecedor usando dados do codbar\"!");
  }
  // The supplier's account. A number found in the session company's group
  // is that group's account; only a number that group does not have is
  // taken from another company's chart, as before.
  if (DataSet->FieldByName("CONTA")->IsNull()) {
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->Clear();
  } else {
    // Asks for accounts without children, as a parent account cannot be used here. Just the first
    // row is read, so the ORDER BY makes the choice: if code 10 belongs to another company and
    // code 50 to the group, they sort as 1 and 0, and 50 wins.
    auto conta = framework::ConsultaCurta(
        {"SELECT /*PRG # 4371*/ CODIGO_CONTA_CONTABIL, ATIVA,",
         "       QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) POSSUI_FILHOS",
         "  FROM QUELM_FIS.CONTA_CONTABIL WHERE CONTA = :Conta",
         "   AND QUELM_FIS.PKG_CONTA_CONTABIL.POSSUI_FILHOS(CODIGO_CONTA_CONTABIL) = 0",
         std::string(" ORDER BY CASE WHEN CODIGO_EMPRESA IN ") + kGrupo + " THEN 0 ELSE 1 END, CODIGO_CONTA_CONTABIL"});
    conta->ParamByName("Conta")->SetAsString(Texto(DataSet, "CONTA"));
    // The placeholders come in with kGrupo in the ORDER BY above, so they must be bound before the
    // query is opened.
    BindGrupo(*conta, EmpresaAtual().AsFloat());
    conta->Open();
    if (conta->IsEmpty()) {
      Foca(dbeContaContabil);
      Recusa("Conta Contábil não cadastrada!");
    }
    // Tested on the chosen row alone. If the group's account is switched off the save is refused,
    // even when another company has an active one with the same number.
    if (conta->FieldByName("ATIVA")->AsFloat() == 0) {
      Foca(dbeContaContabil);
      Recusa("Conta Contábil informada está desativada!");
    }
    DataSet->FieldByName("CODIGO_CONTA_CONTABIL")->SetValue(conta->FieldByName("CODIGO_CONTA_CONTABIL")->Value());
  }
  // The user types the code and the record keeps the id. A blank code stores null, which takes the
  // history off the supplier.
  const std::string historico = Texto(DataSet, "CODIGO_HISTORICO");
  DataSet->FieldByName("ID_HISTORICO")
      ->SetValue(historico.empty() ? rtl::Null
                                   : PegaCampo("quelm_fis.historico", "id_historico", "codigo_historico", "",
                                               TextoParaFloat(historico, 0)));
  // A typed type must exist, or the save stops at its box. The id found here is what is stored;
  // the code in the box is not a column of the supplier.
  if (!rtl::Trim(DBEdit31->Text()).empty()) {
    auto tipo = framework::ConsultaCurta(
        {"SELECT /*PRG # 4371*/ ID_TIPO_FORNECEDOR FROM QUELM_MAT.TIPO_FORNECEDOR WHERE CODIGO_TIPO_FORNECEDOR = "
         ":CODIGO"});
    tipo->ParamByName("CODIGO")->SetAsFloat(DataSet->FieldByName("CODIGO_TIPO_FORNECEDOR")->AsFloat());
    tipo->Open();
    if (tipo->IsEmpty()) {
      Foca(DBEdit31);
      Recusa("Tipo Fornecedor Inválido !");
    }
    DataSet->FieldByName("ID_TIPO_FORNECEDOR")->SetValue(tipo->FieldByName("ID_TIPO_FORNECEDOR")->Value());
  } else {
    // With the box empty the lookup still runs on the field's value, and 0 is stored when it
    // yields nothing, so this branch does not leave the id null.
    const rtl::Variant id = PegaCampo("Quelm_mat.Tipo_Fornecedor", "ID_TIPO_FORNECEDOR", "codigo_tipo_fornecedor", "",
                                      DataSet->FieldByName("CODIGO_TIPO_FORNECEDOR")->AsFloat());
    DataSet->FieldByName("ID_TIPO_FORNECEDOR")->SetValue(framework::Escolhido(id) ? id : rtl::Variant(0));
  }
  // The agency goes with the inspection number. Type 'P' with number "123" and no agency is
  // refused; type 'M' with the same data passes.
  const std::string sif = Texto(DataSet, "SIF");
  if (Texto(DataSet, "TIPO_FORNECEDOR") == "P" && !sif.empty() && Texto(DataSet, "ORGAO_SANITARIO").empty()) {
    PageControl1->SetActivePage(tbsRecebimento);
    Foca(DBLkCB_Orgao_Sanitario);
    Recusa("Atenção! Órgão Sanitário deve ser informado! Por favor, verifique!!");
  }
  // Without a number the agency has no meaning and is taken out, so a leftover choice does not
  // reach the table.
  if (sif.empty() && !DataSet->FieldByName("ORGAO_SANITARIO")->IsNull())
    DataSet->FieldByName("ORGAO_SANITARIO")->Clear();
  // Does nothing when the field is filled; otherwise it brings the page forward, sets the focus
  // and aborts through Recusa. The order of the calls below is therefore the order in which
  // missing fields are reported.
  auto exige = [&](const char* campo, const char* mensagem, ui::TWinControl* controle) {
    if (!Texto(DataSet, campo).empty()) return;
    PageControl1->SetActivePage(tsInformacoes);
    Foca(controle);
    Recusa(mensagem);
  };
  const std::string pagamento = Texto(DataSet, "FORMA_LANCAMENTO");
  // The letters are those of rdgFormaLancamento. With 'B' or no choice neither branch applies and
  // no payment data is demanded.
  if (pagamento == "D") {
    exige("CODIGO_BANCO", "Atenção! É obrigatório informar o Banco! Por favor, verifique!!", dbeBanco);
    exige("CODIGO_AGENCIA", "Atenção! É obrigatório informar a Agência! Por favor, verifique!!", dbeAgencia);
    exige("CONTA_CORRENTE_FORNECEDOR", "Atenção! É obrigatório informar a Conta! Por favor, verifique!!",
          dbeContaCorrente);
  } else if (pagamento == "P") {
    exige("TIPO_CHAVE", "Atenção! É obrigatório informar o Tipo Chave Pix! Por favor, verifique!!", rdgTipoChavePix);
    exige("CHAVE_PIX", "Atenção! É obrigatório informar a Chave Pix! Por favor, verifique!!", memChavePix);
    const std::string tipo = Texto(DataSet, "TIPO_CHAVE");
    const std::string chave = Texto(DataSet, "CHAVE_PIX");
    // Repeats the test of memChavePixExit on the stored values, for records that are posted
    // without leaving the memo. Type "04", the random key, has no format test here.
    if (tipo == "02" && DataSet->FieldByName("CHAVE_PIX")->AsString().find('@') == std::string::npos)
      Recusa("Padrão tipo chave E-mail está incorreto! Por favor, verifique!");
    // A CPF has 11 digits and a CNPJ 14, without punctuation. Only the length is tested, not the
    // check digits.
    if (tipo == "03" && rtl::Length(chave) != 11 && rtl::Length(chave) != 14)
      Recusa("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!");
    // "+55" takes 3 characters and area code plus mobile number 11, which makes 14. A number with
    // ten digits after the prefix comes to 13 and is refused.
    if (tipo == "01" && rtl::Length(chave) < 14)
      Recusa("Padrão tipo chave Telefone está incorreto! Por favor, verifique!");
  }
}

// ---- PIX key ------------------------------------------------------------------------------

void TF_Entidade2_Fornecedor::rdgTipoChavePixPropertiesChange(rtl::TObject*) {
  // Maximum length by item position: phone 14, e-mail 77, CPF or CNPJ 14, random key 32. It has to
  // follow the order in which the items were added to the group.
  static const int kTamanhos[] = {14, 77, 14, 32};
  const int tipo = rdgTipoChavePix->ItemIndex();
  // With no type chosen the index is -1; the range test keeps it away from the array and the
  // former limit stays.
  if (tipo >= 0 && tipo < 4) memChavePix->SetMaxLength(kTamanhos[tipo]);
  // A key of one type makes no sense under another, so a change of type empties it. The memo is
  // emptied in any state, the field only while the record is being edited.
  memChavePix->SetText("");
  if (papel_->Editando()) qryFornecedor->FieldByName("CHAVE_PIX")->Clear();
}

// Limits typing for phone (0) and CPF or CNPJ (2) to digits and backspace; the other two types
// take any character. Setting Key to 0 swallows the keystroke.
void TF_Entidade2_Fornecedor::memChavePixKeyPress(rtl::TObject*, rtl::Char& Key) {
  const int tipo = rdgTipoChavePix->ItemIndex();
  if (tipo != 0 && tipo != 2) return;
  if (!((Key >= '0' && Key <= '9') || Key == '\b')) {
    Key = 0;
    return;
  }
  // This is the text before the pending key goes in.
  const std::string texto = memChavePix->Text();
  // The prefix is added at the second digit. With "1" in the memo and another 1 pressed, the text
  // becomes "+551" and the pending key then makes it "+5511". The length is no longer 1 after
  // that, so the prefix is not added twice.
  if (tipo == 0 && rtl::Length(texto) == 1 && texto[0] >= '0' && texto[0] <= '9') {
    memChavePix->SetText("+55" + texto);
    // Replacing the text moves the caret away from the end, and the pending digit would land in
    // front of the prefix.
    memChavePix->SetSelStart(rtl::Length(memChavePix->Text()));
  }
}

// Early check when the user leaves the memo; the abort keeps them there. An empty key passes, and
// so does a phone of the wrong length: both are left to qryFornecedorBeforePost, which knows
// whether Pix was chosen at all. B_GravaClick calls this as well.
void TF_Entidade2_Fornecedor::memChavePixExit(rtl::TObject*) {
  const std::string texto = rtl::Trim(memChavePix->Text());
  const int tipo = rdgTipoChavePix->ItemIndex();
  if (tipo == 1 && !texto.empty() && texto.find('@') == std::string::npos) {
    ui::MessageDlg("Padrão tipo chave E-mail está incorreto! Por favor, verifique!", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    rtl::Abort();
  }
  if (tipo == 2 && !texto.empty() && rtl::Length(texto) != 11 && rtl::Length(texto) != 14) {
    ui::MessageDlg("Padrão tipo chave CPF/CNPJ está incorreto! Por favor, verifique!", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    rtl::Abort();
  }
}

// ---- Reception and sanitary rules ----------------------------------------------------------

void TF_Entidade2_Fornecedor::DBLkpCb_FormaRecepProdMatClick(rtl::TObject*) {
  // The field can change outside an edit, when writing to the record is not possible, so the event
  // is ignored then.
  if (!papel_->Editando()) return;
  const std::string descricao = qryFornecedor->FieldByName("DESC_FORMA_RECEPCAO_PROD_MAT")->AsString();
  // Stays empty when the text matches no entry or matches the one without a rule, and both cases
  // store null. "Recepcionar com Etiqueta Própria manualmente" gives "3", after which
  // AjustaModelosRecepcao clears both models.
  std::string codigo;
  for (const TFormaRecepcao& f : kFormasRecepcao)
    if (descricao == f.descricao) codigo = f.codigo;
  if (codigo.empty())
    qryFornecedor->FieldByName("FORMA_RECEPCAO_PROD_MAT")->Clear();
  else
    qryFornecedor->FieldByName("FORMA_RECEPCAO_PROD_MAT")->SetAsString(codigo);
  AjustaModelosRecepcao();
}

// Removes the models that do not fit the chosen form: the label model stays for "1" and "4", the
// file model for "0", and with "2", "3" or none both go. It runs after a choice in the combo and
// at each change of page.
void TF_Entidade2_Fornecedor::AjustaModelosRecepcao() {
  if (!papel_->Editando()) return;
  const std::string forma = Texto(qryFornecedor, "FORMA_RECEPCAO_PROD_MAT");
  const bool limpaEtiqueta = forma != "1" && forma != "4";
  const bool limpaArquivo = forma != "0";
  // Writes only when there is something to clear, so that merely changing pages does not mark the
  // record as modified. The description goes with the id, as it would otherwise stay on screen.
  if (limpaEtiqueta && !qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->IsNull()) {
    qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->Clear();
    qryFornecedor->FieldByName("DESCRICAO_MODELO_ETIQUETA")->Clear();
  }
  if (limpaArquivo && !qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->IsNull()) {
    qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
    qryFornecedor->FieldByName("DESCRICAO_MODELO_ARQUIVO")->Clear();
  }
}

void TF_Entidade2_Fornecedor::cxDBRadioGroup7PropertiesEditValueChanged(rtl::TObject*) { AjustaOrgaoSanitario(); }

// Agency and inspection number are open for raw material (item 1) and greyed for the rest. Their
// contents are not touched here. The OnShow handler calls it again, because the ATIVA rule enables
// these controls too.
void TF_Entidade2_Fornecedor::AjustaOrgaoSanitario() {
  const bool materiaPrima = cxDBRadioGroup7->ItemIndex() == 1;
  for (ui::TWinControl* c : std::initializer_list<ui::TWinControl*>{DBEditCodigoInspecao, DBLkCB_Orgao_Sanitario}) {
    c->SetEnabled(materiaPrima);
    c->SetColor(materiaPrima ? ui::clWindow : ui::clBtnFace);
  }
}

// ---- Lookups -------------------------------------------------------------------------------

namespace {

// The shared lookup form on `sql` with word search; Null when none.
rtl::Variant Pesquisa(const std::vector<std::string>& sql, int resultado, const char* caption = nullptr) {
  if (F_PesquisaGlobal == nullptr) return rtl::Null;
  // The form and its query are shared with other searches, so the query is closed before its text
  // is replaced.
  F_PesquisaGlobal->Query->Close();
  rtl::TStringList linhas;
  for (const std::string& l : sql) linhas.Add(l);
  F_PesquisaGlobal->Query->SetSQL(linhas);
  // Counted from 1 in the SELECT list: the bank search selects name and code and passes 2, the
  // model searches select the code first and pass 1.
  F_PesquisaGlobal->ResultField = resultado;
  F_PesquisaGlobal->WordSearch = true;
  // Without a caption the form's title is left as it stands.
  if (caption != nullptr) F_PesquisaGlobal->SetCaption(caption);
  return F_PesquisaGlobal->Open();
}

}  // namespace

// Pattern of the lookups here: focus the box, search, and put the record in edit only after a
// choice, so a cancelled search changes nothing. Setting a field from code does not fire the box's
// exit event, so the exit handler is called by hand to fill the description.
void TF_Entidade2_Fornecedor::sbPesquisaBancoClick(rtl::TObject*) {
  Foca(dbeBanco);
  const rtl::Variant v = Pesquisa({"SELECT /*PRG # 4371*/ Nome \"Nome\", Codigo_Banco \"Código\" FROM QUELM_FIN.Banco",
                                   " WHERE " + PesquisaPalavra("nome")},
                                  2);
  if (!framework::Escolhido(v)) return;
  if (!papel_->Editando()) qryFornecedor->Edit();
  qryFornecedor->FieldByName("CODIGO_BANCO")->SetAsInteger(static_cast<int>(v.AsFloat()));
  dbeBancoExit(nullptr);
}

// Copies the bank's name into the record. That change reaches dsFornecedorDataChange, which then
// opens the agency box.
void TF_Entidade2_Fornecedor::dbeBancoExit(rtl::TObject*) {
  if (!papel_->Editando() || qryFornecedor->FieldByName("CODIGO_BANCO")->IsNull()) return;
  qryFornecedor->FieldByName("DESCRICAO_BANCO")
      ->SetValue(PegaCampo("QUELM_FIN.BANCO", "NOME", "CODIGO_BANCO", "",
                           qryFornecedor->FieldByName("CODIGO_BANCO")->Value()));
}

void TF_Entidade2_Fornecedor::b_layoutClick(rtl::TObject*) {
  Foca(DBEdit26);
  const rtl::Variant v = Pesquisa({"SELECT /*PRG # 4371*/ Descricao \"Descrição\", Id_LayOut_Ordem_Compra \"Código\"",
                                   "  FROM QUELM_MAT.LayOut_Ordem_Compra WHERE " + PesquisaPalavra("descricao")},
                                  2);
  if (!framework::Escolhido(v)) return;
  if (!papel_->Editando()) qryFornecedor->Edit();
  // Here the key itself is the chosen value, so nothing has to be worked out at the save, unlike
  // with the supplier type.
  qryFornecedor->FieldByName("ID_LAYOUT_ORDEM_COMPRA")->SetValue(v);
  DBEdit26Exit(nullptr);
}

void TF_Entidade2_Fornecedor::DBEdit26Exit(rtl::TObject*) {
  if (!papel_->Editando() || qryFornecedor->FieldByName("ID_LAYOUT_ORDEM_COMPRA")->IsNull()) return;
  qryFornecedor->FieldByName("LAYOUT_ORDEM_COMPRA")
      ->SetValue(PegaCampo("Quelm_Mat.LayOut_Ordem_Compra", "descricao", "id_layout_ordem_compra", "",
                           qryFornecedor->FieldByName("ID_LAYOUT_ORDEM_COMPRA")->Value()));
}

void TF_Entidade2_Fornecedor::b_TipoClick(rtl::TObject*) {
  Foca(DBEdit31);
  const rtl::Variant v = Pesquisa({"SELECT /*PRG # 4371*/ Descricao \"Descrição\", Codigo_Tipo_Fornecedor \"Código\"",
                                   "  FROM QUELM_MAT.TIPO_FORNECEDOR WHERE " + PesquisaPalavra("Descricao")},
                                  2);
  if (!framework::Escolhido(v)) return;
  if (!papel_->Editando()) qryFornecedor->Edit();
  // Sets the code, not the id; the id follows in qryFornecedorBeforePost.
  qryFornecedor->FieldByName("CODIGO_TIPO_FORNECEDOR")->SetValue(v);
  DBEdit31Exit(nullptr);
}

void TF_Entidade2_Fornecedor::DBEdit31Exit(rtl::TObject*) {
  if (!papel_->Editando() || qryFornecedor->FieldByName("CODIGO_TIPO_FORNECEDOR")->IsNull()) return;
  qryFornecedor->FieldByName("DESCRICAO")
      ->SetValue(PegaCampo("Quelm_Mat.Tipo_Fornecedor", "descricao", "codigo_tipo_fornecedor", "",
                           qryFornecedor->FieldByName("CODIGO_TIPO_FORNECEDOR")->Value()));
}

// Offers just the active layouts meant for reception. A number typed into the box does not pass
// this filter, which is why the exit handler tests the same two conditions.
void TF_Entidade2_Fornecedor::Btn_RecModeloArquivoClick(rtl::TObject*) {
  Foca(DBE_RecModeloArquivoFornecedor);
  const rtl::Variant v = Pesquisa(
      {"SELECT id_layout_arquivo_exp_rec \"Código\", descricao \"Descrição\"",
       "  FROM quelm_ven.layout_arquivo_exp_rec",
       " WHERE recepcao = 1 and ativo = 1 and " + PesquisaPalavra("descricao")},
      1, "Pesquisa Modelo Arquivo");
  if (!framework::Escolhido(v)) return;
  if (!papel_->Editando()) qryFornecedor->Edit();
  qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->SetValue(v);
  DBE_RecModeloArquivoFornecedorExit(nullptr);
}

// Offers active label layouts only; the exit handler makes the same test for a typed number.
void TF_Entidade2_Fornecedor::Btn_RecModeloEtiquetaClick(rtl::TObject*) {
  Foca(DBE_RecModeloEtiquetaFornecedor);
  const rtl::Variant v = Pesquisa(
      {"SELECT let.id_layout_etiqueta_terceiros \"Código\", let.descricao \"Descrição\", let.leituras \"Leituras\"",
       "  FROM quelm_ven.layout_etiqueta_terceiros let",
       " WHERE let.ativo = 1 and " + PesquisaPalavra("let.descricao")},
      1, "Pesquisa Modelo Etiqueta");
  if (!framework::Escolhido(v)) return;
  if (!papel_->Editando()) qryFornecedor->Edit();
  qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->SetValue(v);
  DBE_RecModeloEtiquetaFornecedorExit(nullptr);
}

// Checks a typed or chosen file model in two steps: it must exist, and it must be active and meant
// for reception. A refused model is cleared from the record and the abort holds the user in the
// box.
void TF_Entidade2_Fornecedor::DBE_RecModeloArquivoFornecedorExit(rtl::TObject*) {
  if (!papel_->Editando()) return;
  // An empty box is no error at this point. Whether a model is required depends on the reception
  // form and is decided at the save.
  if (rtl::Trim(DBE_RecModeloArquivoFornecedor->Text()).empty()) {
    qryFornecedor->FieldByName("DESCRICAO_MODELO_ARQUIVO")->Clear();
    return;
  }
  // Taken before the field may be cleared below, as the second query still needs the number.
  const rtl::Variant id = qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->Value();
  const std::string descricao =
      rtl::VarToStr(PegaCampo("quelm_ven.layout_arquivo_exp_rec", "descricao", "id_layout_arquivo_exp_rec", "", id));
  qryFornecedor->FieldByName("DESCRICAO_MODELO_ARQUIVO")->SetAsString(descricao);
  // An empty description is taken as not found, so a layout without a description would be refused
  // as well.
  if (descricao.empty()) {
    Foca(DBE_RecModeloArquivoFornecedor);
    ui::MessageDlg("O Modelo Arquivo escolhido não existe ou ainda não foi cadastrado!", ui::TMsgDlgType::mtError,
                   ui::mbOK);
    qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
    rtl::Abort();
  }
  // Returns a row only for a refusal: 'A' when the layout is inactive, 'B' when it is active but
  // not for reception. ATIVO cannot be 0 and 1 at once, so the two halves exclude each other, and
  // an active reception layout gives no row.
  auto situacao = framework::ConsultaCurta(
      {"SELECT 'A' SITUACAO FROM QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC",
       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :id_layout_parameto AND ATIVO = 0", "UNION ALL",
       "SELECT 'B' SITUACAO FROM QUELM_VEN.LAYOUT_ARQUIVO_EXP_REC",
       " WHERE ID_LAYOUT_ARQUIVO_EXP_REC = :id_layout_parameto_2 AND ATIVO = 1 AND RECEPCAO = 0"});
  situacao->ParamByName("id_layout_parameto")->SetValue(id);
  situacao->ParamByName("id_layout_parameto_2")->SetValue(id);
  situacao->Open();
  if (situacao->IsEmpty()) return;
  Foca(DBE_RecModeloArquivoFornecedor);
  ui::MessageDlg(situacao->FieldByName("SITUACAO")->AsString() == "A"
                     ? "O Modelo Arquivo escolhido não está Ativo! Por favor, verifique o Cadastro de Layout Arquivo "
                       "Expedição/Recepção!"
                     : "O Modelo Arquivo escolhido não é do Tipo \"Recepção\"! Por favor, verifique o Cadastro de "
                       "Layout Arquivo Expedição/Recepção!",
                 ui::TMsgDlgType::mtError, ui::mbOK);
  // Id and description are cleared together; the save check would otherwise find a model that was
  // just refused.
  qryFornecedor->FieldByName("ID_LAYOUT_ARQUIVO_EXP_REC")->Clear();
  qryFornecedor->FieldByName("DESCRICAO_MODELO_ARQUIVO")->Clear();
  rtl::Abort();
}

// Same course as the file model, but the second test covers the active flag alone, since the query
// asks for nothing like a reception flag here.
void TF_Entidade2_Fornecedor::DBE_RecModeloEtiquetaFornecedorExit(rtl::TObject*) {
  if (!papel_->Editando()) return;
  if (rtl::Trim(DBE_RecModeloEtiquetaFornecedor->Text()).empty()) {
    qryFornecedor->FieldByName("DESCRICAO_MODELO_ETIQUETA")->Clear();
    return;
  }
  const rtl::Variant id = qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->Value();
  const std::string descricao = rtl::VarToStr(
      PegaCampo("quelm_ven.layout_etiqueta_terceiros", "descricao", "id_layout_etiqueta_terceiros", "", id));
  qryFornecedor->FieldByName("DESCRICAO_MODELO_ETIQUETA")->SetAsString(descricao);
  if (descricao.empty()) {
    Foca(DBE_RecModeloEtiquetaFornecedor);
    ui::MessageDlg("Modelo Etiqueta escolhido não existe ou ainda não foi cadastrado no Layout Etiqueta Terceiros!",
                   ui::TMsgDlgType::mtError, ui::mbOK);
    qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->Clear();
    rtl::Abort();
  }
  // Finds the layout only if it is switched off, so an empty result means that it is accepted.
  auto inativo =
      framework::ConsultaCurta({"SELECT ID_LAYOUT_ETIQUETA_TERCEIROS FROM QUELM_VEN.LAYOUT_ETIQUETA_TERCEIROS",
                                " WHERE ID_LAYOUT_ETIQUETA_TERCEIROS = :id AND ATIVO = 0"});
  inativo->ParamByName("id")->SetValue(id);
  inativo->Open();
  if (inativo->IsEmpty()) return;
  Foca(DBE_RecModeloEtiquetaFornecedor);
  ui::MessageDlg(
      "Modelo Etiqueta escolhido não está Ativo!  Por favor, verifique o Cadastro de Layout Etiqueta "
      "Terceiros!",
      ui::TMsgDlgType::mtError, ui::mbOK);
  qryFornecedor->FieldByName("ID_LAYOUT_ETIQUETA_TERCEIROS")->Clear();
  qryFornecedor->FieldByName("DESCRICAO_MODELO_ETIQUETA")->Clear();
  rtl::Abort();
}

// ---- Purchase block and tabs ---------------------------------------------------------------

void TF_Entidade2_Fornecedor::b_bloquearClick(rtl::TObject*) {
  std::string motivo;
  // Cancelling leaves before a row is written.
  if (!ui::InputQuery("Motivo", "Motivo: ", motivo)) return;
  // Reads the state again instead of trusting the caption, because someone else may have blocked
  // or released the supplier since the form was opened.
  LeBloqueio();
  const bool bloqueado = !Q_Verifica->IsEmpty() && Q_Verifica->FieldByName("TIPO")->AsString() == "B";
  Q_Bloquear->ParamByName("MOTIVO")->SetAsString(motivo);
  // Turns the state around by adding a row, and the old rows stay as history. If the newest is 'B'
  // a 'D' is added; with 'D' or no history a 'B'.
  Q_Bloquear->ParamByName("TIPO")->SetAsString(bloqueado ? "D" : "B");
  Q_Bloquear->ParamByName("CODIGO_FORNECEDOR")->SetAsFloat(CodigoFornecedor());
  // Runs at once and does not wait for the form's save, so closing the form without saving the
  // supplier does not undo it here.
  Q_Bloquear->ExecSQL();
  // The first call read the state before the insert; this one brings the caption up to date, and
  // reopening qryBloqueio adds the new row to the grid.
  LeBloqueio();
  qryBloqueio->Close();
  qryBloqueio->Open();
}

void TF_Entidade2_Fornecedor::PageControl1Change(rtl::TObject*) {
  // The bank accounts are read again each time their page is entered, so changes made elsewhere
  // show up.
  if (PageControl1->ActivePage() == TabSheet1) LeContasBancarias();
  if (PageControl1->ActivePage() == tsContabilidade) {
    // Depends on the session company, so it is asked on entering the page. The panel is prepared
    // only when the feature is on; otherwise it is hidden and left alone.
    const bool ativa = ContaAnaliticaAutomaticaAtiva(EmpresaAtual().AsFloat());
    Pnl_ContaAnaliticaAutomatica->SetVisible(ativa);
    if (ativa) PreparaContaAnalitica();
  }
  if (PageControl1->ActivePage() == tsFornecimento && edtPesqFornecimento->CanFocus()) edtPesqFornecimento->SetFocus();
  // Runs for whichever page was entered, so models that no longer fit the reception form are gone
  // before the user reaches the save. Outside an edit it returns at once.
  AjustaModelosRecepcao();
}
