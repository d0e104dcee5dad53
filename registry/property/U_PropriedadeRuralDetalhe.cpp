/*
 * Runs the editor of a rural property together with its crops, plots, partners, leases and land
 * registrations. The constructor builds the sub-record queries with their update statements, then
 * the pages and controls, then the event wiring; FormCreate makes one dialog for each sub-record
 * list. Showing the form binds the property's fields to MainTable and reopens the sub-record
 * queries with its id. Adding a sub-record first saves a property that is still being inserted,
 * then the dialog inserts into the cached query, whose AfterInsert handler fills in the keys.
 */
#include "registry/property/U_PropriedadeRuralDetalhe.h"

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/menus.h"
#include "platform/ui/stdctrls.h"
#include "registry/property/U_PropriedadeRuralCulturaDetalhe.h"
#include "registry/property/U_PropriedadeRuralDetalheArrendatario.h"
#include "registry/property/U_PropriedadeRuralDetalheMatricula.h"
#include "registry/property/U_PropriedadeRuralSocioDetalhe.h"
#include "registry/property/U_PropriedadeRuralTalhaoDetalhe.h"
#include "registry/property/U_PropriedadeRural_Comum.h"

using namespace registry::propriedade;

// Set by FormCreate, not by the constructor, and cleared by the destructor.
TF_PropriedadeRuralDetalhe* F_PropriedadeRuralDetalhe = nullptr;

namespace {

// A sub-record list: cached updates, applied with the property.
db::TQuery* Consulta(rtl::TComponent* owner, const char* nome, const rtl::TStringList& sql) {
  db::TQuery* q = framework::Consulta(owner, nome, sql);
  // With cached updates, posting a row keeps it in memory; the statements of the query's update
  // object run only when the cache is applied.
  q->SetCachedUpdates(true);
  return q;
}

// The update object of `q`, given its insert, modify and delete statements.
db::TUpdateSQL* Atualizacao(rtl::TComponent* owner, const char* nome, db::TQuery* q, const rtl::TStringList& insere,
                            const rtl::TStringList& modifica, const rtl::TStringList& exclui) {
  // The order of the statements changes here: this helper takes insert, modify, delete, while
  // framework::Atualizacao is passed modify, insert, delete. Swapping either list would still
  // compile, since all three have the same type.
  db::TUpdateSQL* u = framework::Atualizacao(owner, nome, modifica, insere, exclui);
  q->SetUpdateObject(u);
  return u;
}

// False for a null or closed dataset as well as for one that is only being browsed, so a caller
// can use it as its single test before writing fields.
bool EmEdicao(const db::TDataSet* ds) {
  return ds != nullptr && ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

}  // namespace

// The order of construction matters: data sources come before the grids that show them, edits
// before the search buttons placed beside them, and the handlers last, because wiring them
// dereferences the members filled on the way.
TF_PropriedadeRuralDetalhe::TF_PropriedadeRuralDetalhe(rtl::TComponent* AOwner) : TF_DetailGrid5(AOwner) {
  SetName("F_PropriedadeRuralDetalhe");
  SetCaption("Propriedade Rural");
  SetBounds(0, 0, 640, 460);
  // Has no dataset yet. FormShow attaches MainTable, so the property's controls can be bound to
  // this source before the table is known.
  DS_Propriedade = ui::New<db::TDataSource>(this, "DS_Propriedade");

  // ---- Sub-records. Crops and plots are outer-joined to their crops,
  // varieties and units: a row whose code is not registered is still listed.
  Q_CulturaSafra = Consulta(
      this, "Q_CulturaSafra",
      {"SELECT * FROM (", "SELECT P.ID_PROPRIEDADE_RURAL_CULTURA, P.ID_PROPRIEDADE_RURAL, P.ID_CULTURA, P.ID_VARIEDADE,",
       "       DECODE(P.SAFRA_SAFRINHA, 1, 'Safra', 'Safrinha') \"Safra / Safrinha\",",
       "       P.AREA_PLANTIO \"Área Plantio\", P.UNIDADE_PLANTIO \"Unidade Plantio\",",
       "       P.PRODUTIVIDADE_ESTIMADA \"Produtividade Estimada\", P.UNIDADE_PRODUTIVIDADE \"Unidade Produtividade\",",
       "       C.DESCRICAO \"Descrição Cultura\", C.CODIGO_CULTURA \"Cultura\",",
       "       V.DESCRICAO \"Descrição Variedade\", V.CODIGO_VARIEDADE \"Variedade\",",
       "       UP.DESCRICAO \"Desc Unidade Plantio\", UPR.DESCRICAO \"Desc Unidade Produtividade\"",
       "  FROM QUELM_AGR.PROPRIEDADE_RURAL_CULTURA P, QUELM_AGR.CULTURA C, QUELM_MAT.UNIDADE_MEDIDA UP,",
       "       QUELM_MAT.UNIDADE_MEDIDA UPR, QUELM_AGR.VARIEDADE V",
       " WHERE C.ID_CULTURA (+) = P.ID_CULTURA", "   AND UP.CODIGO_UNIDADE_MEDIDA (+) = P.UNIDADE_PLANTIO",
       "   AND UPR.CODIGO_UNIDADE_MEDIDA (+) = P.UNIDADE_PRODUTIVIDADE", "   AND V.ID_VARIEDADE (+) = P.ID_VARIEDADE",
       "   AND P.ID_PROPRIEDADE_RURAL = :Propriedade_Rural", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
  // The user edits the crop's code, not its id, so the statements look the id up again when they
  // run. A code that is not registered makes the subquery return null, and null is what gets
  // stored in ID_CULTURA. The subquery must find at most one row per code, or Oracle rejects the
  // statement. The bind name is quoted because it has to match the query's mixed-case column
  // alias.
  const char* culturaId = "(SELECT C.ID_CULTURA FROM QUELM_AGR.CULTURA C WHERE C.CODIGO_CULTURA = :\"Cultura\")";
  const char* variedadeId =
      "(SELECT V.ID_VARIEDADE FROM QUELM_AGR.VARIEDADE V WHERE V.CODIGO_VARIEDADE = :\"Variedade\")";
  // SAFRA_SAFRINHA makes a round trip as text: the query shows 1 as 'Safra' and anything else,
  // null included, as 'Safrinha'; here 'Safra' is written as 1 and the rest as 0. A row holding
  // null therefore reads as 'Safrinha' and becomes 0 once it is updated. The OLD_ bind carries the
  // key as it was read, so the row is still found if the key field has changed.
  UPD_CulturaSafra = Atualizacao(
      this, "UPD_CulturaSafra", Q_CulturaSafra,
      {"insert into QUELM_AGR.PROPRIEDADE_RURAL_CULTURA",
       "  (ID_PROPRIEDADE_RURAL_CULTURA, ID_PROPRIEDADE_RURAL, ID_CULTURA, ID_VARIEDADE, SAFRA_SAFRINHA, AREA_PLANTIO,",
       "   UNIDADE_PLANTIO, PRODUTIVIDADE_ESTIMADA, UNIDADE_PRODUTIVIDADE)",
       "values",
       std::string("  (:ID_PROPRIEDADE_RURAL_CULTURA, :ID_PROPRIEDADE_RURAL, ") + culturaId + ", " + variedadeId + ",",
       "   DECODE(:\"Safra / Safrinha\", 'Safra', 1, 0), :\"Área Plantio\", :\"Unidade Plantio\",",
       "   :\"Produtividade Estimada\", :\"Unidade Produtividade\")"},
      {"update QUELM_AGR.PROPRIEDADE_RURAL_CULTURA",
       "   set ID_PROPRIEDADE_RURAL_CULTURA = :ID_PROPRIEDADE_RURAL_CULTURA,",
       "       ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,", std::string("       ID_CULTURA = ") + culturaId + ",",
       std::string("       ID_VARIEDADE = ") + variedadeId + ",",
       "       SAFRA_SAFRINHA = DECODE(:\"Safra / Safrinha\", 'Safra', 1, 0),",
       "       AREA_PLANTIO = :\"Área Plantio\",", "       UNIDADE_PLANTIO = :\"Unidade Plantio\",",
       "       PRODUTIVIDADE_ESTIMADA = :\"Produtividade Estimada\",",
       "       UNIDADE_PRODUTIVIDADE = :\"Unidade Produtividade\"",
       " where ID_PROPRIEDADE_RURAL_CULTURA = :OLD_ID_PROPRIEDADE_RURAL_CULTURA"},
      {"delete from QUELM_AGR.PROPRIEDADE_RURAL_CULTURA",
       " where ID_PROPRIEDADE_RURAL_CULTURA = :OLD_ID_PROPRIEDADE_RURAL_CULTURA"});
  Ds_CulturaSafra = framework::Fonte(this, "Ds_CulturaSafra", Q_CulturaSafra);

  // Crops and varieties are each joined twice, C and V for the previous planting, CA and VA for
  // the current one. The outer SELECT * turns the quoted aliases into real column names, so a
  // condition or an ordering put at the two markers can use a name such as "Área". The aliases are
  // also the field names that the grid and the update statements refer to.
  Q_Talhao = Consulta(
      this, "Q_Talhao",
      {"SELECT * FROM (", "SELECT T.ID_TALHAO, T.NOME \"Nome\", T.AREA \"Área\", T.UNIDADE_AREA \"Unidade Área\",",
       "       T.COORDENADA_GEO_REFERENCIADA \"Coordenada Geo Referenciada\", T.ID_PROPRIEDADE_RURAL,",
       "       T.ID_CULTURA_ANTERIOR, T.ID_VARIEDADE_ANTERIOR, T.ID_CULTURA_ATUAL, T.ID_VARIEDADE_ATUAL,",
       "       C.CODIGO_CULTURA \"Cultura Anterior\", C.DESCRICAO \"Descrição Cultura Anterior\",",
       "       CA.CODIGO_CULTURA \"Cultura Atual\", CA.DESCRICAO \"Descrição Cultura Atual\",",
       "       V.CODIGO_VARIEDADE \"Variedade Anterior\", V.DESCRICAO \"Descrição Variedade Anterior\",",
       "       VA.CODIGO_VARIEDADE \"Variedade Atual\", VA.DESCRICAO \"Descrição Variedade Atual\",",
       "       U.DESCRICAO \"Desc Unidade Área\"",
       "  FROM QUELM_AGR.TALHAO T, QUELM_MAT.UNIDADE_MEDIDA U, QUELM_AGR.CULTURA C, QUELM_AGR.CULTURA CA,",
       "       QUELM_AGR.VARIEDADE V, QUELM_AGR.VARIEDADE VA", " WHERE U.CODIGO_UNIDADE_MEDIDA (+) = T.UNIDADE_AREA",
       "   AND C.ID_CULTURA (+) = T.ID_CULTURA_ANTERIOR", "   AND CA.ID_CULTURA (+) = T.ID_CULTURA_ATUAL",
       "   AND V.ID_VARIEDADE (+) = T.ID_VARIEDADE_ANTERIOR", "   AND VA.ID_VARIEDADE (+) = T.ID_VARIEDADE_ATUAL",
       "   AND T.ID_PROPRIEDADE_RURAL = :Propriedade_Rural", ")", "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
  // Builds the subquery that turns a typed code into an id. With "Cultura Atual" as the field it
  // gives (SELECT X.ID_CULTURA FROM QUELM_AGR.CULTURA X WHERE X.CODIGO_CULTURA = :"Cultura
  // Atual"). The pieces are pasted in as they are, so they must be constants from this code, not
  // user input.
  auto id = [](const char* tabela, const char* coluna, const char* codigo, const char* campo) {
    return std::string("(SELECT X.") + coluna + " FROM " + tabela + " X WHERE X." + codigo + " = :\"" + campo + "\")";
  };
  const std::string culturaAnterior = id("QUELM_AGR.CULTURA", "ID_CULTURA", "CODIGO_CULTURA", "Cultura Anterior");
  const std::string culturaAtual = id("QUELM_AGR.CULTURA", "ID_CULTURA", "CODIGO_CULTURA", "Cultura Atual");
  const std::string variedadeAnterior =
      id("QUELM_AGR.VARIEDADE", "ID_VARIEDADE", "CODIGO_VARIEDADE", "Variedade Anterior");
  const std::string variedadeAtual = id("QUELM_AGR.VARIEDADE", "ID_VARIEDADE", "CODIGO_VARIEDADE", "Variedade Atual");
  // The four subqueries must follow the order of the column list: previous crop, previous variety,
  // current crop, current variety. A swap would go unnoticed by the compiler. The update leaves
  // ID_PROPRIEDADE_RURAL out, so a plot stays with the property it was inserted under.
  UPD_Talhao = Atualizacao(
      this, "UPD_Talhao", Q_Talhao,
      {"insert into QUELM_AGR.TALHAO",
       "  (ID_TALHAO, ID_PROPRIEDADE_RURAL, NOME, AREA, UNIDADE_AREA, COORDENADA_GEO_REFERENCIADA,",
       "   ID_CULTURA_ANTERIOR, ID_VARIEDADE_ANTERIOR, ID_CULTURA_ATUAL, ID_VARIEDADE_ATUAL)",
       "values",
       "  (:ID_TALHAO, :ID_PROPRIEDADE_RURAL, :\"Nome\", :\"Área\", :\"Unidade Área\", :\"Coordenada Geo Referenciada\",",
       "   " + culturaAnterior + ", " + variedadeAnterior + ", " + culturaAtual + ", " + variedadeAtual + ")"},
      {"update QUELM_AGR.TALHAO", "   set NOME = :\"Nome\",", "       AREA = :\"Área\",",
       "       UNIDADE_AREA = :\"Unidade Área\",",
       "       COORDENADA_GEO_REFERENCIADA = :\"Coordenada Geo Referenciada\",",
       "       ID_CULTURA_ANTERIOR = " + culturaAnterior + ",", "       ID_VARIEDADE_ANTERIOR = " + variedadeAnterior + ",",
       "       ID_CULTURA_ATUAL = " + culturaAtual + ",", "       ID_VARIEDADE_ATUAL = " + variedadeAtual,
       " where ID_TALHAO = :OLD_ID_TALHAO"},
      {"delete from QUELM_AGR.TALHAO", " where ID_TALHAO = :OLD_ID_TALHAO"});
  DS_Talhao = framework::Fonte(this, "DS_Talhao", Q_Talhao);

  // No lookup tables are joined here. The parameter has the same name as in the crop and plot
  // queries, which lets AbreSubRegistros open the three in one loop.
  Q_Socios = Consulta(this, "Q_Socios",
                      {"SELECT * FROM (", "SELECT S.ID_SOCIO, S.ID_PROPRIEDADE_RURAL, S.NOME \"Nome\",",
                       "       S.DOCUMENTO \"Documento\", S.PERCENTUAL_CAPITAL \"Percentual do Capital\"",
                       "  FROM QUELM_AGR.SOCIO S", " WHERE S.ID_PROPRIEDADE_RURAL = :Propriedade_Rural", ")",
                       "/* Clausula WHERE */", "/* Clausula ORDER BY */"});
  // The binds are named after the query's aliases. Renaming "Percentual do Capital", for example,
  // means changing the query, these statements, the grid column and Q_SociosAfterOpen together.
  UPD_Socios = Atualizacao(
      this, "UPD_Socios", Q_Socios,
      {"insert into QUELM_AGR.SOCIO (ID_SOCIO, ID_PROPRIEDADE_RURAL, NOME, DOCUMENTO, PERCENTUAL_CAPITAL)",
       "values (:ID_SOCIO, :ID_PROPRIEDADE_RURAL, :\"Nome\", :\"Documento\", :\"Percentual do Capital\")"},
      {"update QUELM_AGR.SOCIO", "   set ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL,", "       NOME = :\"Nome\",",
       "       DOCUMENTO = :\"Documento\",", "       PERCENTUAL_CAPITAL = :\"Percentual do Capital\"",
       " where ID_SOCIO = :OLD_ID_SOCIO"},
      {"delete from QUELM_AGR.SOCIO", " where ID_SOCIO = :OLD_ID_SOCIO"});
  DS_Socios = framework::Fonte(this, "DS_Socios", Q_Socios);

  // Fields keep their column names here, unlike in the three queries above, and the parameter is
  // ID_PROPRIEDADE_RURAL. The latest due date comes first; Oracle puts nulls first in a descending
  // sort, so leases without a date head the list.
  Q_Arrendatario = Consulta(this, "Q_Arrendatario",
                            {"SELECT A.*", "  FROM QUELM_AGR.PROPRIEDADE_RURAL_ARRENDAT A",
                             " WHERE A.ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL", " ORDER BY A.DATA_VENCIMENTO DESC"});
  // The modify statement does not touch the property id, which is written only on insert from the
  // value Q_ArrendatarioAfterInsert sets.
  Upd_Arrendatario = Atualizacao(
      this, "Upd_Arrendatario", Q_Arrendatario,
      {"insert into QUELM_AGR.PROPRIEDADE_RURAL_ARRENDAT",
       "  (ID_PROPRIEDADE_RURAL_ARRENDAT, ID_PROPRIEDADE_RURAL, VALIDADE_CONTRATO, DATA_VENCIMENTO, NUMERO_REGISTRO,",
       "   NOME_PROPRIETARIO_ARRENDATARIO, VALOR_CUSTO_CONTRATO)",
       "values",
       "  (:ID_PROPRIEDADE_RURAL_ARRENDAT, :ID_PROPRIEDADE_RURAL, :VALIDADE_CONTRATO, :DATA_VENCIMENTO, :NUMERO_REGISTRO,",
       "   :NOME_PROPRIETARIO_ARRENDATARIO, :VALOR_CUSTO_CONTRATO)"},
      {"update QUELM_AGR.PROPRIEDADE_RURAL_ARRENDAT", "   set VALIDADE_CONTRATO = :VALIDADE_CONTRATO,",
       "       DATA_VENCIMENTO = :DATA_VENCIMENTO,", "       NUMERO_REGISTRO = :NUMERO_REGISTRO,",
       "       NOME_PROPRIETARIO_ARRENDATARIO = :NOME_PROPRIETARIO_ARRENDATARIO,",
       "       VALOR_CUSTO_CONTRATO = :VALOR_CUSTO_CONTRATO",
       " where ID_PROPRIEDADE_RURAL_ARRENDAT = :OLD_ID_PROPRIEDADE_RURAL_ARRENDAT"},
      {"delete from QUELM_AGR.PROPRIEDADE_RURAL_ARRENDAT",
       " where ID_PROPRIEDADE_RURAL_ARRENDAT = :OLD_ID_PROPRIEDADE_RURAL_ARRENDAT"});
  DS_Arrendatario = framework::Fonte(this, "DS_Arrendatario", Q_Arrendatario);

  // There is no ORDER BY, so the order in which the registrations are listed is up to the
  // database.
  Q_Matricula = Consulta(this, "Q_Matricula",
                         {"SELECT *", "  FROM QUELM_AGR.PROPRIEDADE_RURAL_MATRICULA",
                          " WHERE ID_PROPRIEDADE_RURAL = :ID_PROPRIEDADE_RURAL"});
  // The binds are plain column names because the query selects them without aliases. The key comes
  // from Q_MatriculaAfterInsert before the row is ever applied.
  Upd_Matricula = Atualizacao(
      this, "Upd_Matricula", Q_Matricula,
      {"insert into QUELM_AGR.PROPRIEDADE_RURAL_MATRICULA",
       "  (ID_PROPRIEDADE_RURAL_MATRICULA, ID_PROPRIEDADE_RURAL, NUMERO_MATRICULA, AREA_PLANTADA, AREA_TOTAL)",
       "values",
       "  (:ID_PROPRIEDADE_RURAL_MATRICULA, :ID_PROPRIEDADE_RURAL, :NUMERO_MATRICULA, :AREA_PLANTADA, :AREA_TOTAL)"},
      {"update QUELM_AGR.PROPRIEDADE_RURAL_MATRICULA", "   set NUMERO_MATRICULA = :NUMERO_MATRICULA,",
       "       AREA_PLANTADA = :AREA_PLANTADA,", "       AREA_TOTAL = :AREA_TOTAL",
       " where ID_PROPRIEDADE_RURAL_MATRICULA = :OLD_ID_PROPRIEDADE_RURAL_MATRICULA"},
      {"delete from QUELM_AGR.PROPRIEDADE_RURAL_MATRICULA",
       " where ID_PROPRIEDADE_RURAL_MATRICULA = :OLD_ID_PROPRIEDADE_RURAL_MATRICULA"});
  DS_Matricula = framework::Fonte(this, "DS_Matricula", Q_Matricula);

  // ---- Pages
  PageControl1 = ui::New<ui::TPageControl>(this, "PageControl1", this);
  PageControl1->SetBounds(0, 80, 640, 360);
  // Each call attaches one more sheet to PageControl1, so the order of the calls below is the
  // order of the tabs.
  auto pagina = [this](const char* nome, const char* caption) {
    auto* t = ui::New<ui::TTabSheet>(this, nome);
    t->SetPageControl(PageControl1);
    t->SetCaption(caption);
    return t;
  };
  TabGeral = pagina("TabGeral", "Geral");
  TabDadosTecnicos = pagina("TabDadosTecnicos", "Dados Técnicos");
  TabArrendatario = pagina("TabArrendatario", "Arrendatário");
  TabMatriculas = pagina("TabMatriculas", "Matrículas");
  TabCultura = pagina("TabCultura", "Cultura");
  TabTalhao = pagina("TabTalhao", "Talhão");
  TabProfissionais = pagina("TabProfissionais", "Profissionais");
  TabSocios = pagina("TabSocios", "Sócios");

  // The property's fields: page, field, control name (empty: numbered here).
  struct TCampo {
    // Serves as the control's parent and as the key of its layout group; the form itself stands
    // for the strip above the page control.
    ui::TWinControl* pagina;
    const char* campo;
    const char* nome;
  };
  // Entries of one page must stay next to each other. The loop below restarts its vertical
  // position whenever the page differs from the previous entry's, so a page that came back later
  // would be laid out over its first fields.
  const TCampo campos[] = {
      {this, "Propriedade Rural", "DBEdit1"},
      {this, "Nome", "DBEdit2"},
      {TabGeral, "Endereço", "DBEdit3"},
      {TabGeral, "Complemento", "DBEdit4"},
      {TabGeral, "CEP", "DBEdit7"},
      {TabGeral, "Cidade", "DBEdit5"},
      {TabGeral, "UF", "DBEdit6"},
      {TabGeral, "Desc Estado", "DBEdit8"},
      {TabGeral, "Fone", "DBEdit9"},
      {TabGeral, "Celular", "DBEdit10"},
      {TabGeral, "Inscrição Estadual", "DBEdit12"},
      {TabGeral, "Código Posto Coleta", "DBEdit11"},
      {TabGeral, "Nome Posto", "DBNomePosto"},
      {TabGeral, "Cartório", "DBEdit13"},
      {TabGeral, "Cidade Cartório", "DBEdit14"},
      {TabGeral, "UF Cartório", "DBEdit16"},
      {TabGeral, "Desc Estado Cartório", "DBEdit17"},
      {TabGeral, "Fone Cartório", "DBEdit15"},
      {TabDadosTecnicos, "Área Total", "DBEdit18"},
      {TabDadosTecnicos, "Unidade Área", "DBEdit20"},
      {TabDadosTecnicos, "Desc Unidade Area", "DBEdit21"},
      {TabDadosTecnicos, "Área Própria", "DBEdit19"},
      {TabDadosTecnicos, "Área Arrendada", "DBEdit22"},
      {TabDadosTecnicos, "Coordenada Geo-Referenciada", "DBEdit23"},
      {TabDadosTecnicos, "Produtividade", "DBEdit24"},
      {TabDadosTecnicos, "Unidade Produtividade", "DBEdit25"},
      {TabDadosTecnicos, "Desc Unidade Produtividade", "DBEdit26"},
      {TabDadosTecnicos, "Nível Tecnológico", "DBEdit27"},
      {TabDadosTecnicos, "Produtos Usados", "DBEdit28"},
      {TabDadosTecnicos, "Agricultura Precisão", "DBEdit29"},
      {TabProfissionais, "Agronomo", "DBEdit30"},
      {TabProfissionais, "Fone Agronomo", "DBEdit31"},
      {TabProfissionais, "Celular Agronomo", "DBEdit32"},
      {TabProfissionais, "Contato Agronomo", "DBEdit33"},
      {TabProfissionais, "Responsável Técnico", "DBEdit34"},
      {TabProfissionais, "Fone Responsável Técnico", "DBEdit35"},
      {TabProfissionais, "Administrador", "DBEdit36"},
      {TabProfissionais, "Fone Administrador", "DBEdit37"},
      {TabProfissionais, "Comprador", "DBEdit38"},
      {TabProfissionais, "Fone Comprador", "DBEdit39"},
      {TabSocios, "Nome Grupo", "DBEdit40"},
  };
  int top = 8;
  ui::TWinControl* anterior = nullptr;
  for (const TCampo& c : campos) {
    if (c.pagina != anterior) {
      // Within a page, top is the next free row. For the form itself it is only a counter that
      // starts at 40 and tells the first header field from the ones after it.
      top = c.pagina == this ? 40 : 8;
      anterior = c.pagina;
    }
    auto* e = ui::New<ui::TDBEdit>(this, c.nome, c.pagina);
    e->SetDataSource(DS_Propriedade);
    e->SetDataField(c.campo);
    // Header fields share the row at 40: DBEdit1 finds top at 40 and goes to x = 8, then top
    // becomes 41 and DBEdit2 goes to x = 108. On a page, x is 160 and rows are 24 apart, so "CEP",
    // the third field of TabGeral, sits at 8 + 2 * 24 = 56.
    e->SetBounds(c.pagina == this ? (top == 40 ? 8 : 108) : 160, c.pagina == this ? 40 : top, 200, 21);
    if (c.pagina != this) {
      auto* l = ui::New<ui::TLabel>(this, std::string("lbl") + c.nome, c.pagina);
      l->SetCaption(c.campo);
      // Four pixels lower than the edit, because the label is 13 high against the edit's 21; this
      // centres the two on each other.
      l->SetBounds(8, top + 4, 150, 13);
      top += 24;
    } else {
      top += 1;
    }
    // A std::string makes the comparisons below compare text; on the const char* they would
    // compare addresses.
    const std::string nome = c.nome;
    // Only the edits that other methods or the search buttons use are kept in members. A name
    // changed in the table but not here would leave its member unset, and the wiring further down
    // dereferences it.
    if (nome == "DBEdit1") DBEdit1 = e;
    else if (nome == "DBEdit2") DBEdit2 = e;
    else if (nome == "DBEdit6") DBEdit6 = e;
    else if (nome == "DBEdit7") DBEdit7 = e;
    else if (nome == "DBEdit11") DBEdit11 = e;
    else if (nome == "DBEdit16") DBEdit16 = e;
    else if (nome == "DBEdit20") DBEdit20 = e;
    else if (nome == "DBEdit25") DBEdit25 = e;
    else if (nome == "DBNomePosto") DBNomePosto = e;
    // These fields show text that follows from a code beside them and is filled in by the exit
    // handlers, so they refuse typing and the Tab key skips them.
    if (nome == "DBEdit8" || nome == "DBEdit17" || nome == "DBEdit21" || nome == "DBEdit26" || nome == "DBNomePosto") {
      e->SetReadOnly(true);
      e->SetTabStop(false);
    }
  }
  // Kept in a member because FormShow shows or hides it along with the collection point's code,
  // button and name.
  lblPostoColeta = ui::New<ui::TLabel>(this, "lblPostoColeta", TabGeral);
  lblPostoColeta->SetCaption("Posto Coleta");
  for (const auto& [campo, nome, caption] : std::initializer_list<std::tuple<const char*, const char*, const char*>>{
           {"Possui Agricultura Precisão", "DBCheckBox1", "Possui"}, {"Plantio Direto", "DBCheckBox2", "Plantio Direto"}}) {
    auto* c = ui::New<ui::TDBCheckBox>(this, nome, TabDadosTecnicos);
    c->SetCaption(caption);
    c->SetDataSource(DS_Propriedade);
    c->SetDataField(campo);
    // The texts have to match what the field holds: a ticked box writes "1", an unticked one "0".
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    c->SetBounds(380, std::string(nome) == "DBCheckBox1" ? 8 : 30, 200, 17);
  }
  // Items and Values run in parallel: index 0 stores "P", index 1 stores "A". Both facts are
  // relied on elsewhere, since FormShow compares the field with "A" and AdrockDBRadioGroup1Click
  // compares the index with 1. Reordering the items means changing the click handler too.
  AdrockDBRadioGroup1 = ui::New<ui::TDBRadioGroup>(this, "AdrockDBRadioGroup1", TabGeral);
  AdrockDBRadioGroup1->SetCaption("Tipo Posse");
  AdrockDBRadioGroup1->Items().Add("Proprietário");
  AdrockDBRadioGroup1->Items().Add("Arrendatário");
  AdrockDBRadioGroup1->Values().Add("P");
  AdrockDBRadioGroup1->Values().Add("A");
  AdrockDBRadioGroup1->SetDataSource(DS_Propriedade);
  AdrockDBRadioGroup1->SetDataField("Tipo Posse");
  AdrockDBRadioGroup1->SetBounds(380, 8, 200, 60);

  // The position is taken from the edit, so the edit must already have its final bounds. Page
  // edits start at 160 and are 200 wide, which puts each button at x = 362; b_UF, beside the fifth
  // row of TabGeral, gets y = 8 + 4 * 24 = 104.
  auto botao = [this](ui::TWinControl* pai, const char* nome, ui::TDBEdit* edit) {
    auto* b = ui::New<ui::TSpeedButton>(this, nome, pai);
    b->SetCaption("...");
    b->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
    return b;
  };
  b_UnidadeArea = botao(TabDadosTecnicos, "b_UnidadeArea", DBEdit20);
  b_UnidadeProducao = botao(TabDadosTecnicos, "b_UnidadeProducao", DBEdit25);
  b_UF = botao(TabGeral, "b_UF", DBEdit6);
  b_UFCartorio = botao(TabGeral, "b_UFCartorio", DBEdit16);
  b_posto_coleta = botao(TabGeral, "b_posto_coleta", DBEdit11);
  b_cep = botao(TabGeral, "b_cep", DBEdit7);

  // Each pair is a field name and the title shown for it. The columns titled "Cultura" and
  // "Variedade" show the descriptions, not the codes that have those names in the query.
  GridSafra = framework::Grade(this, TabCultura, "GridSafra", Ds_CulturaSafra,
                               {{"Descrição Cultura", "Cultura"},
                                {"Descrição Variedade", "Variedade"},
                                {"Área Plantio", "Área Plantio"},
                                {"Unidade Plantio", "Un"},
                                {"Safra / Safrinha", "Safra / Safrinha"}});
  GridSafra->SetBounds(8, 40, 600, 260);
  GridTalhao = framework::Grade(this, TabTalhao, "GridTalhao", DS_Talhao,
                                {{"Nome", "Nome"},
                                 {"Área", "Área"},
                                 {"Unidade Área", "Unidade Área"},
                                 {"Coordenada Geo Referenciada", "Coord. Geo Referenciada"}});
  GridTalhao->SetBounds(8, 40, 600, 260);
  GridSocios =
      framework::Grade(this, TabSocios, "GridSocios", DS_Socios,
                       {{"Nome", "Nome"}, {"Documento", "Documento"}, {"Percentual do Capital", "(%) do Capital"}});
  GridSocios->SetBounds(8, 40, 600, 260);
  // The field names are raw column names because Q_Arrendatario selects A.* without aliases.
  DBGrid1 = framework::Grade(this, TabArrendatario, "DBGrid1", DS_Arrendatario,
                             {{"VALIDADE_CONTRATO", "Validade Contrato (mês)"},
                              {"DATA_VENCIMENTO", "Vencimento"},
                              {"NUMERO_REGISTRO", "Número do Registro"},
                              {"NOME_PROPRIETARIO_ARRENDATARIO", "Arrendatário"},
                              {"VALOR_CUSTO_CONTRATO", "Valor Contrato"}});
  DBGrid1->SetBounds(8, 40, 600, 260);
  DBGrid2 = framework::Grade(
      this, TabMatriculas, "DBGrid2", DS_Matricula,
      {{"NUMERO_MATRICULA", "Número da Matrícula"}, {"AREA_PLANTADA", "Área Plantada"}, {"AREA_TOTAL", "Área Total"}});
  DBGrid2->SetBounds(8, 40, 600, 260);
  // Only the grids whose queries carry the WHERE and ORDER BY markers react to a click on a title;
  // the lease and registration queries have no such markers.
  for (ui::TDBGrid* g : {GridSafra, GridTalhao, GridSocios})
    g->OnTitleClick = [this](rtl::TObject* s, ui::TColumn* c) { CliqueTitulo(s, c); };

  // Creates the add, modify and delete buttons of a page and stores them in the caller's members
  // through the references. The tuples hold the addresses of those references, because a tuple
  // deduced from the pointers themselves would copy them and the members would stay unset.
  auto trio = [this](ui::TWinControl* pagina, const char* a, const char* m, const char* e, ui::TButton*& ba,
                     ui::TButton*& bm, ui::TButton*& be) {
    int x = 8;
    for (auto [nome, caption, destino] : {std::tuple{a, "Adiciona", &ba}, std::tuple{m, "Modifica", &bm},
                                          std::tuple{e, "Exclui", &be}}) {
      *destino = ui::New<ui::TButton>(this, nome, pagina);
      (*destino)->SetCaption(caption);
      (*destino)->SetBounds(x, 8, 75, 25);
      // Buttons are 75 wide with a gap of 5, so they start at 8, 88 and 168.
      x += 80;
    }
  };
  trio(TabCultura, "BtAdicionaSafra", "BtModificaSafra", "BtExcluiSafra", BtAdicionaSafra, BtModificaSafra,
       BtExcluiSafra);
  trio(TabTalhao, "BtAdicionaTalhao", "BtModificaTalhao", "BtExcluiTalhao", BtAdicionaTalhao, BtModificaTalhao,
       BtExcluiTalhao);
  trio(TabSocios, "btadionasocio", "btmodificasocio", "btexcluisocio", btadionasocio, btmodificasocio, btexcluisocio);
  trio(TabArrendatario, "b_AdicionaArrend", "b_modificaArrend", "b_ExcluiArrend", b_AdicionaArrend, b_modificaArrend,
       b_ExcluiArrend);
  trio(TabMatriculas, "b_AdicionaMatricula", "b_ModificaMatricula", "b_ExcluiMatricula", b_AdicionaMatricula,
       b_ModificaMatricula, b_ExcluiMatricula);

  // ---- Events
  using F = TF_PropriedadeRuralDetalhe;
  // The base class's handler has to be saved before the next line replaces it; FormShow calls it
  // at the point where it needs it.
  baseShow_ = OnShow;
  OnShow = ui::Bind(this, &F::FormShow);
  // Copied into the lambda, since OnCreate itself is overwritten next. The base's handler, if
  // there is one, runs before FormCreate.
  auto baseCreate = OnCreate;
  OnCreate = [this, baseCreate](rtl::TObject* s) {
    if (baseCreate) baseCreate(s);
    FormCreate(s);
  };
  OnDestroy = ui::Bind(this, &F::FormDestroy);
  AdrockDBRadioGroup1->OnClick = ui::Bind(this, &F::AdrockDBRadioGroup1Click);
  BtAdicionaSafra->OnClick = ui::Bind(this, &F::BtAdicionaSafraClick);
  BtModificaSafra->OnClick = ui::Bind(this, &F::BtModificaSafraClick);
  BtExcluiSafra->OnClick = ui::Bind(this, &F::BtExcluiSafraClick);
  // A double click on a row does the same as the modify button; the plot and partner grids are
  // wired likewise.
  GridSafra->OnDblClick = ui::Bind(this, &F::BtModificaSafraClick);
  BtAdicionaTalhao->OnClick = ui::Bind(this, &F::BtAdicionaTalhaoClick);
  BtModificaTalhao->OnClick = ui::Bind(this, &F::BtModificaTalhaoClick);
  BtExcluiTalhao->OnClick = ui::Bind(this, &F::BtExcluiTalhaoClick);
  GridTalhao->OnDblClick = ui::Bind(this, &F::BtModificaTalhaoClick);
  btadionasocio->OnClick = ui::Bind(this, &F::btadionasocioClick);
  btmodificasocio->OnClick = ui::Bind(this, &F::btmodificasocioClick);
  btexcluisocio->OnClick = ui::Bind(this, &F::btexcluisocioClick);
  GridSocios->OnDblClick = ui::Bind(this, &F::btmodificasocioClick);
  b_AdicionaArrend->OnClick = ui::Bind(this, &F::b_AdicionaArrendClick);
  b_modificaArrend->OnClick = ui::Bind(this, &F::b_modificaArrendClick);
  b_ExcluiArrend->OnClick = ui::Bind(this, &F::b_ExcluiArrendClick);
  b_AdicionaMatricula->OnClick = ui::Bind(this, &F::b_AdicionaMatriculaClick);
  b_ModificaMatricula->OnClick = ui::Bind(this, &F::b_ModificaMatriculaClick);
  b_ExcluiMatricula->OnClick = ui::Bind(this, &F::b_ExcluiMatriculaClick);
  // These handlers give a new row its keys as soon as it is inserted, so the dialogs do not have
  // to know about sequences or the property's id.
  Q_CulturaSafra->AfterInsert = ui::Bind(this, &F::Q_CulturaSafraAfterInsert);
  Q_Talhao->AfterInsert = ui::Bind(this, &F::Q_TalhaoAfterInsert);
  Q_Socios->AfterInsert = ui::Bind(this, &F::Q_SociosAfterInsert);
  Q_Arrendatario->AfterInsert = ui::Bind(this, &F::Q_ArrendatarioAfterInsert);
  Q_Matricula->AfterInsert = ui::Bind(this, &F::Q_MatriculaAfterInsert);
  // The formats are set on every opening rather than once, because AbreSubRegistros closes and
  // reopens the queries and the field objects may be new each time.
  Q_Socios->AfterOpen = ui::Bind(this, &F::Q_SociosAfterOpen);
  Q_Matricula->AfterOpen = ui::Bind(this, &F::Q_MatriculaAfterOpen);
  DBEdit20->OnExit = ui::Bind(this, &F::DBEdit20Exit);
  DBEdit25->OnExit = ui::Bind(this, &F::DBEdit25Exit);
  DBEdit6->OnExit = ui::Bind(this, &F::DBEdit6Exit);
  DBEdit16->OnExit = ui::Bind(this, &F::DBEdit16Exit);
  DBEdit11->OnExit = ui::Bind(this, &F::DBEdit11Exit);
  DBEdit7->OnExit = ui::Bind(this, &F::DBEdit7Exit);
  // Pairs each search button with its edit, the list to search and the handler that refreshes the
  // description. The postal code is not in the table because its button has a second step to run.
  const std::tuple<ui::TSpeedButton*, ui::TDBEdit*, TLista, void (F::*)(rtl::TObject*)> lookups[] = {
      {b_UnidadeArea, DBEdit20, TLista::Unidade, &F::DBEdit20Exit},
      {b_UnidadeProducao, DBEdit25, TLista::Unidade, &F::DBEdit25Exit},
      {b_UF, DBEdit6, TLista::Estado, &F::DBEdit6Exit},
      {b_UFCartorio, DBEdit16, TLista::Estado, &F::DBEdit16Exit},
      {b_posto_coleta, DBEdit11, TLista::PostoColeta, &F::DBEdit11Exit}};
  for (const auto& [b, e, lista, saida] : lookups) {
    // The init-captures copy the values out of the structured binding, so the click does not
    // depend on the local table. If Escolhe returns false, the description is not looked up again.
    b->OnClick = [this, e = e, lista = lista, saida = saida](rtl::TObject* s) {
      if (Escolhe(this, e, lista)) (this->*saida)(s);
    };
    F3Clica(e, b);
  }
  // The street, town and state from the code; the state's name also when
  // the search was cancelled.
  b_cep->OnClick = [this](rtl::TObject* s) {
    if (Escolhe(this, DBEdit7, TLista::Cep)) DBEdit7Exit(s);
    // Has to come after DBEdit7Exit, which may have just written a new "UF". If that handler
    // aborts on an unregistered code, this line is not reached.
    DBEdit6Exit(s);
  };
  F3Clica(DBEdit7, b_cep);
}

TF_PropriedadeRuralDetalhe::~TF_PropriedadeRuralDetalhe() {
  // The test keeps a form that is being destroyed from clearing the pointer after another instance
  // has put itself there.
  if (F_PropriedadeRuralDetalhe == this) F_PropriedadeRuralDetalhe = nullptr;
}

// Each dialog is given the data source of its list, so these must exist by now. The dialogs belong
// to Application and not to this form, which is why FormDestroy has to free them. The globals hold
// one set at a time, so a second live editor would replace the first one's dialogs.
void TF_PropriedadeRuralDetalhe::FormCreate(rtl::TObject*) {
  F_PropriedadeRuralDetalhe = this;
  F_PropriedadeRuralCulturaDetalhe = ui::Create<TF_PropriedadeRuralCulturaDetalhe>(ui::Application, Ds_CulturaSafra);
  F_PropriedadeRuralTalhaoDetalhe = ui::Create<TF_PropriedadeRuralTalhaoDetalhe>(ui::Application, DS_Talhao);
  F_PropriedadeRuralSocioDetalhe = ui::Create<TF_PropriedadeRuralSocioDetalhe>(ui::Application, DS_Socios);
  F_PropriedadeRuralDetalheArrendatario =
      ui::Create<TF_PropriedadeRuralDetalheArrendatario>(ui::Application, DS_Arrendatario);
  F_PropriedadeRuralDetalheMatricula = ui::Create<TF_PropriedadeRuralDetalheMatricula>(ui::Application, DS_Matricula);
}

// Frees the dialogs while the data sources they are bound to, which this form owns, still exist.
// Resetting the globals to null is what lets Q_CulturaSafraAfterInsert test whether its dialog is
// there.
void TF_PropriedadeRuralDetalhe::FormDestroy(rtl::TObject*) {
  rtl::FreeAndNil(F_PropriedadeRuralCulturaDetalhe);
  rtl::FreeAndNil(F_PropriedadeRuralTalhaoDetalhe);
  rtl::FreeAndNil(F_PropriedadeRuralSocioDetalhe);
  rtl::FreeAndNil(F_PropriedadeRuralDetalheArrendatario);
  rtl::FreeAndNil(F_PropriedadeRuralDetalheMatricula);
}

// Gives 0 when there is no table or it is closed, so callers need no check of their own but must
// not take 0 for a real id. The double holds whole numbers exactly up to 2^53.
double TF_PropriedadeRuralDetalhe::IdPropriedade() const {
  return MainTable != nullptr && MainTable->Active() ? MainTable->FieldByName("ID_PROPRIEDADE_RURAL")->AsFloat() : 0;
}

// Points the sub-record lists at the current property. Each query is closed before its parameter
// changes, since the rows are fetched for the value present when it opens. There are two loops
// only because the parameter is named differently in the two groups.
void TF_PropriedadeRuralDetalhe::AbreSubRegistros() {
  const double id = IdPropriedade();
  for (db::TQuery* q : {Q_CulturaSafra, Q_Talhao, Q_Socios}) {
    q->Close();
    q->ParamByName("Propriedade_Rural")->SetAsFloat(id);
    q->Open();
  }
  for (db::TQuery* q : {Q_Arrendatario, Q_Matricula}) {
    q->Close();
    q->ParamByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(id);
    q->Open();
  }
}

// The order counts: the table is attached before the base's handler runs, and the table's id,
// state and ownership type are read after it, so that whatever that handler does to MainTable is
// taken into account.
void TF_PropriedadeRuralDetalhe::FormShow(rtl::TObject* Sender) {
  DS_Propriedade->SetDataSet(MainTable);
  if (baseShow_) baseShow_(Sender);
  // Goes back to the first page, since the one left open last time may be the lease page, which
  // can be hidden for this property.
  PageControl1->SetActivePage(TabGeral);
  AbreSubRegistros();
  // Only "A" shows the lease page; "P" and an empty value hide it. Choosing the type on a new
  // property updates the page through AdrockDBRadioGroup1Click.
  TabArrendatario->SetTabVisible(MainTable->FieldByName("Tipo Posse")->AsString() == "A");
  // The ownership type can be chosen only for a property opened as a new record. This is evaluated
  // on showing, so the group stays enabled when GravaPropriedadeAntes later moves the table from
  // insert to edit.
  AdrockDBRadioGroup1->SetEnabled(MainTable->State() == db::dsInsert);
  const bool agri = RamoAtividadeEmpresa(rtl::VarToFloat(EmpresaAtual())) == "AGRI";
  // The list type is spelled out because the elements are pointers to different control classes,
  // from which no common type would be deduced.
  for (ui::TControl* c : std::initializer_list<ui::TControl*>{lblPostoColeta, DBEdit11, b_posto_coleta, DBNomePosto})
    c->SetVisible(agri);
}

void TF_PropriedadeRuralDetalhe::AdrockDBRadioGroup1Click(rtl::TObject*) {
  // Index 1 is "Arrendatário". With index 0, or -1 when nothing is chosen, the page is hidden. The
  // leases already entered are not removed by hiding it.
  TabArrendatario->SetTabVisible(AdrockDBRadioGroup1->ItemIndex() == 1);
}

// Saves the property before a sub-record is opened, so that the row the new sub-record refers to
// has been written first. A property in insert state is always saved; one in edit state only if
// tambemEditando is true; in other states nothing happens. An exception raised while saving also
// stops the caller, so its dialog does not open.
void TF_PropriedadeRuralDetalhe::GravaPropriedadeAntes(bool tambemEditando) {
  const bool inserindo = MainTable->State() == db::dsInsert;
  if (!inserindo && !(tambemEditando && MainTable->State() == db::dsEdit)) return;
  // A savepoint of the enclosing transaction (the editor base's save).
  ExecutaOnExit();
  Grava();
  // Returns the table to editing so the user can go on with the property. As the state is now edit
  // and no longer insert, the next call with false returns at once: adding two crops to a new
  // property saves it here only before the first.
  MainTable->Edit();
}

// With false, an existing property being edited is not written yet; its pending changes wait for
// the normal save.
void TF_PropriedadeRuralDetalhe::BtAdicionaSafraClick(rtl::TObject*) {
  GravaPropriedadeAntes(false);
  F_PropriedadeRuralCulturaDetalhe->NovoRegistro(Q_CulturaSafra);
}
// Needs no save beforehand: on a new property a crop can only be present after an add, and the add
// has already saved the property. The same holds for plots and partners.
void TF_PropriedadeRuralDetalhe::BtModificaSafraClick(rtl::TObject*) {
  F_PropriedadeRuralCulturaDetalhe->AlteraRegistro(Q_CulturaSafra);
}
void TF_PropriedadeRuralDetalhe::BtExcluiSafraClick(rtl::TObject*) {
  F_PropriedadeRuralCulturaDetalhe->ExcluiRegistro(Q_CulturaSafra, true, 0);
}
void TF_PropriedadeRuralDetalhe::BtAdicionaTalhaoClick(rtl::TObject*) {
  GravaPropriedadeAntes(false);
  F_PropriedadeRuralTalhaoDetalhe->NovoRegistro(Q_Talhao);
}
void TF_PropriedadeRuralDetalhe::BtModificaTalhaoClick(rtl::TObject*) {
  F_PropriedadeRuralTalhaoDetalhe->AlteraRegistro(Q_Talhao);
}
void TF_PropriedadeRuralDetalhe::BtExcluiTalhaoClick(rtl::TObject*) {
  F_PropriedadeRuralTalhaoDetalhe->ExcluiRegistro(Q_Talhao, true, 0);
}
void TF_PropriedadeRuralDetalhe::btadionasocioClick(rtl::TObject*) {
  GravaPropriedadeAntes(false);
  F_PropriedadeRuralSocioDetalhe->NovoRegistro(Q_Socios);
}
void TF_PropriedadeRuralDetalhe::btmodificasocioClick(rtl::TObject*) {
  F_PropriedadeRuralSocioDetalhe->AlteraRegistro(Q_Socios);
}
void TF_PropriedadeRuralDetalhe::btexcluisocioClick(rtl::TObject*) {
  F_PropriedadeRuralSocioDetalhe->ExcluiRegistro(Q_Socios, true, 0);
}
void TF_PropriedadeRuralDetalhe::b_AdicionaArrendClick(rtl::TObject*) {
  GravaPropriedadeAntes(false);
  F_PropriedadeRuralDetalheArrendatario->NovoRegistro(Q_Arrendatario);
}
// Saves first as the add does, although that has an effect only while the property is still in
// insert state.
void TF_PropriedadeRuralDetalhe::b_modificaArrendClick(rtl::TObject*) {
  GravaPropriedadeAntes(false);
  F_PropriedadeRuralDetalheArrendatario->AlteraRegistro(Q_Arrendatario);
}
void TF_PropriedadeRuralDetalhe::b_ExcluiArrendClick(rtl::TObject*) {
  F_PropriedadeRuralDetalheArrendatario->ExcluiRegistro(Q_Arrendatario, true, 0);
}
// Passing true also saves a property that is merely being edited. Because the table is put back
// into edit afterwards, every click on add or modify here writes the property's pending changes
// again.
void TF_PropriedadeRuralDetalhe::b_AdicionaMatriculaClick(rtl::TObject*) {
  GravaPropriedadeAntes(true);
  F_PropriedadeRuralDetalheMatricula->NovoRegistro(Q_Matricula);
}
void TF_PropriedadeRuralDetalhe::b_ModificaMatriculaClick(rtl::TObject*) {
  GravaPropriedadeAntes(true);
  F_PropriedadeRuralDetalheMatricula->AlteraRegistro(Q_Matricula);
}
void TF_PropriedadeRuralDetalhe::b_ExcluiMatriculaClick(rtl::TObject*) {
  F_PropriedadeRuralDetalheMatricula->ExcluiRegistro(Q_Matricula, true, 0);
}

// Fills the hidden keys the insert statement binds. The id is drawn from the sequence when the row
// is inserted, not when it is saved, so cancelling the row leaves a gap in the numbers.
void TF_PropriedadeRuralDetalhe::Q_CulturaSafraAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(IdPropriedade());
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL_CULTURA")
      ->SetAsFloat(ProximoSequencial("QUELM_AGR.SQ_PROPRIEDADE_RURAL_CULTURA"));
  DataSet->FieldByName("Safra / Safrinha")->SetAsString("Safra");
  // Puts the radio button in line with the default just stored, index 0 being "Safra". The test
  // covers inserts made while the dialog does not exist.
  if (F_PropriedadeRuralCulturaDetalhe != nullptr) F_PropriedadeRuralCulturaDetalhe->RgPlantio->SetItemIndex(0);
}
// IdPropriedade is read from MainTable at this moment, which is why the add button saves a new
// property before the row is inserted.
void TF_PropriedadeRuralDetalhe::Q_TalhaoAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(IdPropriedade());
  DataSet->FieldByName("ID_TALHAO")->SetAsFloat(ProximoSequencial("QUELM_AGR.SQ_TALHAO"));
}
void TF_PropriedadeRuralDetalhe::Q_SociosAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(IdPropriedade());
  DataSet->FieldByName("ID_SOCIO")->SetAsFloat(ProximoSequencial("QUELM_AGR.SQ_SOCIO"));
}
void TF_PropriedadeRuralDetalhe::Q_ArrendatarioAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL_ARRENDAT")
      ->SetAsFloat(ProximoSequencial("QUELM_AGR.SQ_PROPRIEDADE_RURAL_ARRENDAT"));
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(IdPropriedade());
  // The contract value starts at 0 rather than null, but a value that is already there is kept.
  if (DataSet->FieldByName("VALOR_CUSTO_CONTRATO")->IsNull()) DataSet->FieldByName("VALOR_CUSTO_CONTRATO")->SetAsFloat(0);
}
void TF_PropriedadeRuralDetalhe::Q_MatriculaAfterInsert(db::TDataSet* DataSet) {
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL_MATRICULA")
      ->SetAsFloat(ProximoSequencial("QUELM_AGR.SQ_PROPRIEDADE_RURAL_MATRICULA"));
  DataSet->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(IdPropriedade());
}
namespace {
// The cast gives null for a field that is not numeric, and the format is then skipped without an
// error. Only the display changes; the stored value keeps its digits.
void Formato(db::TDataSet* ds, const char* campo, const char* formato) {
  if (auto* f = dynamic_cast<db::TNumericField*>(ds->FieldByName(campo))) f->DisplayFormat = formato;
}
}  // namespace

// Two decimals are always shown and thousands are grouped: 0.5 appears as 0.50 and 1234.5 as
// 1,234.50, with the separators of the locale.
void TF_PropriedadeRuralDetalhe::Q_SociosAfterOpen(db::TDataSet* DataSet) {
  Formato(DataSet, "Percentual do Capital", "##,###,##0.00");
}
// Areas are shown grouped and without decimals, so 12345.6 appears as 12,346 while the field still
// holds 12345.6.
void TF_PropriedadeRuralDetalhe::Q_MatriculaAfterOpen(db::TDataSet* DataSet) {
  Formato(DataSet, "AREA_PLANTADA", ",0");
  Formato(DataSet, "AREA_TOTAL", ",0");
}

// The field name has no accent on "Area", unlike the plot query's "Desc Unidade Área"; it must be
// spelled as in the table of property fields.
void TF_PropriedadeRuralDetalhe::DBEdit20Exit(rtl::TObject*) {
  MostraDescricao(DBEdit20, TLista::Unidade, "Desc Unidade Area");
}
void TF_PropriedadeRuralDetalhe::DBEdit25Exit(rtl::TObject*) {
  MostraDescricao(DBEdit25, TLista::Unidade, "Desc Unidade Produtividade");
}
// Also called by the postal code button, because that search can change the state without the user
// visiting this field.
void TF_PropriedadeRuralDetalhe::DBEdit6Exit(rtl::TObject*) { MostraDescricao(DBEdit6, TLista::Estado, "Desc Estado"); }
void TF_PropriedadeRuralDetalhe::DBEdit16Exit(rtl::TObject*) {
  MostraDescricao(DBEdit16, TLista::Estado, "Desc Estado Cartório");
}
// Reached by leaving the code or by its search button; FormShow makes both visible only for a
// company whose activity is "AGRI".
void TF_PropriedadeRuralDetalhe::DBEdit11Exit(rtl::TObject*) {
  MostraDescricao(DBEdit11, TLista::PostoColeta, "Nome Posto");
}

// Checks the postal code and fills the address from it. The street is only completed when empty,
// while town and state are replaced each time. An unregistered code is reported and ends the
// handler before any field is written.
void TF_PropriedadeRuralDetalhe::DBEdit7Exit(rtl::TObject*) {
  // Fields can be written only in edit or insert state, so merely moving through a form that is
  // being browsed does nothing. A blank code is accepted and leaves the address as it is.
  if (!EmEdicao(MainTable) || rtl::Trim(DBEdit7->Text()).empty()) return;
  const std::string cep = MainTable->FieldByName("CEP")->AsString();
  db::TQuery existe;
  existe.SetDatabaseName("Data_Base");
  existe.SetSQL({"Select cep ", "from quelm_fin.cep ", "where cep.cep = :cep "});
  existe.ParamByName("cep")->SetAsString(cep);
  existe.Open();
  if (existe.IsEmpty()) {
    ui::MessageDlg("Cep inexistente no cadastro!", ui::TMsgDlgType::mtError, ui::mbOK);
    // Raises the silent exception, which also stops callers such as the postal code button; the
    // message above has already told the user why.
    rtl::Abort();
  }
  // A street that is already filled in is kept, so a more detailed address typed by hand survives
  // leaving the postal code field again.
  if (MainTable->FieldByName("Endereço")->AsString().empty())
    MainTable->FieldByName("Endereço")
        ->SetAsString(rtl::VarToStr(PegaCampo("QUELM_FIN.CEP", "LOGRADOURO", "CEP", "", cep)));
  // The join finds no row when the code is registered but its town is not, which is why the
  // emptiness test is needed again although the code itself was found.
  db::TQuery cidade;
  cidade.SetDatabaseName("Data_Base");
  cidade.SetSQL({"Select C.descricao, C.uf, C.ID_Cidade ", "from quelm_fin.cep, quelm_fin.cidade c ",
                 "where cep.codigo_cidade = c.id_cidade ", "and cep.cep = :cep "});
  cidade.ParamByName("cep")->SetAsString(cep);
  cidade.Open();
  // Fields are read by position: 0 is the town's name and 1 its state, so the order of the SELECT
  // list matters. Without a town both are set to empty, replacing what was there. The state's name
  // is not set here but by DBEdit6Exit.
  MainTable->FieldByName("Cidade")->SetAsString(cidade.IsEmpty() ? "" : cidade.Fields(0)->AsString());
  MainTable->FieldByName("UF")->SetAsString(cidade.IsEmpty() ? "" : cidade.Fields(1)->AsString());
}
