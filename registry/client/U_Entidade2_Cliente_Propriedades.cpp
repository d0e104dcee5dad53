/*
 * Lists a client's rural properties in a grid and adds, changes and deletes them through a
 * separate editor form. One column table drives both directions: its display names become the
 * aliases the list selects and the parameter names the insert and update bind, so the query's
 * fields feed the statements without further mapping. The page registers itself during static
 * initialisation with its controls, dataset, editor and menu shortcuts. A button handler checks
 * its button and the list, then passes the dataset to the editor; the dataset's own events fill a
 * new row and resolve the collection post.
 */
#include "registry/client/U_Entidade2_Cliente_Propriedades.h"

#include <string>

#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "registry/client/U_Entidade2_Cliente.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Paginas.h"
#include "registry/property/U_PropriedadeRuralDetalhe.h"

using namespace registry::cliente;

namespace {

// CriaSubformularios sets it and LiberaSubformularios clears it; the button handlers need it set.
TF_PropriedadeRuralDetalhe* editor = nullptr;

// The property's columns and their display names.
const std::pair<const char*, const char*> kColunas[] = {
    {"ID_PROPRIEDADE_RURAL", "ID_PROPRIEDADE_RURAL"},
    {"CODIGO_PROPRIEDADE_RURAL", "Propriedade Rural"},
    {"NOME", "Nome"},
    {"CIDADE", "Cidade"},
    {"FONE", "Fone"},
    {"ENDERECO", "Endereço"},
    {"UF", "UF"},
    {"CEP", "CEP"},
    {"COMPLEMENTO", "Complemento"},
    {"CELULAR", "Celular"},
    {"INSCRICAO_ESTADUAL", "Inscrição Estadual"},
    {"ID_ENTIDADE", "ID_ENTIDADE"},
    {"CARTORIO", "Cartório"},
    {"CIDADE_CARTORIO", "Cidade Cartório"},
    {"UF_CARTORIO", "UF Cartório"},
    {"FONE_CARTORIO", "Fone Cartório"},
    {"AREA_TOTAL", "Área Total"},
    {"UNIDADE_AREA", "Unidade Área"},
    {"AREA_PROPRIA", "Área Própria"},
    {"AREA_ARRENDADA", "Área Arrendada"},
    {"PRODUTOS_USADOS", "Produtos Usados"},
    {"COORDENADA_GEO_REFERENCIADA", "Coordenada Geo-Referenciada"},
    {"PRODUTIVIDADE", "Produtividade"},
    {"UNIDADE_PRODUTIVIDADE", "Unidade Produtividade"},
    {"AGRONOMO", "Agronomo"},
    {"FONE_AGRONOMO", "Fone Agronomo"},
    {"CELULAR_AGRONOMO", "Celular Agronomo"},
    {"CONTATO_AGRONOMO", "Contato Agronomo"},
    {"PLANTIO_DIRETO", "Plantio Direto"},
    {"NIVEL_TECNOLOGICO", "Nível Tecnológico"},
    {"AGRICULTURA_PRECISAO", "Agricultura Precisão"},
    {"POSSUI_AGRICULTURA_PRECISAO", "Possui Agricultura Precisão"},
    {"RESPONSAVEL_TECNICO", "Responsável Técnico"},
    {"FONE_RESPONSAVEL_TECNICO", "Fone Responsável Técnico"},
    {"ADMINISTRADOR", "Administrador"},
    {"FONE_ADMINISTRADOR", "Fone Administrador"},
    {"COMPRADOR", "Comprador"},
    {"FONE_COMPRADOR", "Fone Comprador"},
    {"NOME_GRUPO", "Nome Grupo"},
    {"TIPO_POSSE", "Tipo Posse"},
    {"ID_POSTO_COLETA", "id_posto_coleta"},
};

// Writes a display name as a statement parameter. Only capitals and underscores stand bare; a
// space, an accent or a small letter calls for quotes. UF gives :UF, while Nome gives :"Nome" and
// Área Total gives :"Área Total".
std::string Parametro(const char* nome) {
  const std::string n = nome;
  const bool simples = n.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ_") == std::string::npos;
  return simples ? ":" + n : ":\"" + n + "\"";
}

// Builds the list's SELECT from kColunas, one quoted alias per entry, such as P.FONE "Fone". The
// alias becomes the dataset's field name, so a changed display name must also be changed in the
// grid, the events and the ORDER BY that use it.
std::vector<std::string> Consulta() {
  std::string colunas;
  for (const auto& [coluna, nome] : kColunas) {
    // Left out of the loop because the text below selects it by hand, beside the post's code and
    // name.
    if (std::string(coluna) == "ID_POSTO_COLETA") continue;
    colunas += std::string(colunas.empty() ? "" : ", ") + "P." + coluna + " \"" + nome + "\"";
  }
  // Outer joins: a property whose unit or state is not registered is listed too.
  return {"SELECT /*PRG#4358*/ * FROM",
          "(SELECT " + colunas + ",",
          "        UA.DESCRICAO \"Desc Unidade Area\", UP.DESCRICAO \"Desc Unidade Produtividade\",",
          "        E1.NOME \"Desc Estado\", E2.NOME \"Desc Estado Cartório\", P.ID_POSTO_COLETA id_posto_coleta,",
          "        PC.CODIGO_POSTO_COLETA \"Código Posto Coleta\", PC.NOME_POSTO \"Nome Posto\"",
          "   FROM QUELM_AGR.PROPRIEDADE_RURAL P",
          "   LEFT JOIN QUELM_MAT.UNIDADE_MEDIDA UA ON UA.CODIGO_UNIDADE_MEDIDA = P.UNIDADE_AREA",
          "   LEFT JOIN QUELM_MAT.UNIDADE_MEDIDA UP ON UP.CODIGO_UNIDADE_MEDIDA = P.UNIDADE_PRODUTIVIDADE",
          "   LEFT JOIN QUELM_MAT.ESTADO E1 ON E1.UF = P.UF",
          "   LEFT JOIN QUELM_MAT.ESTADO E2 ON E2.UF = P.UF_CARTORIO",
          "   LEFT JOIN QUELM_AGR.POSTO_COLETA PC ON PC.ID_POSTO_COLETA = P.ID_POSTO_COLETA",
          "  WHERE P.ID_ENTIDADE = :ID_ENTIDADE) TMP",
          " ORDER BY \"Propriedade Rural\""};
}

// Makes the joined list editable: posted rows are cached and then written by the update object's
// statements to the property table alone. The joined descriptions are absent from kColunas, so
// they are shown but not written back.
void Prepara(TF_Entidade2_Cliente& f, db::TQuery& q) {
  q.SetCachedUpdates(true);
  std::string nomes, valores, atribuicoes;
  for (const auto& [coluna, nome] : kColunas) {
    nomes += std::string(nomes.empty() ? "" : ", ") + coluna;
    valores += std::string(valores.empty() ? "" : ", ") + Parametro(nome);
    // The key stays out of the SET list; the row is found by OLD_ID_PROPRIEDADE_RURAL, the value
    // it was read with.
    if (std::string(coluna) != "ID_PROPRIEDADE_RURAL")
      atribuicoes += std::string(atribuicoes.empty() ? "" : ", ") + coluna + " = " + Parametro(nome);
  }
  q.SetUpdateObject(framework::Atualizacao(
      &f, "UPD_Propriedade",
      {"UPDATE /*PRG#4358*/ quelm_agr.propriedade_rural SET " + atribuicoes,
       " WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"},
      {"INSERT INTO /*PRG#4358*/ quelm_agr.propriedade_rural (" + nomes + ")", "VALUES (" + valores + ")"},
      {"DELETE /*PRG#4358*/ quelm_agr.propriedade_rural WHERE ID_PROPRIEDADE_RURAL = :OLD_ID_PROPRIEDADE_RURAL"}));
  // Five digits, a hyphen and three digits. The 1 in the mask's second part keeps the hyphen in
  // the stored text, as in 12345-678.
  q.AfterOpen = [](db::TDataSet* ds) { ds->FieldByName("CEP")->EditMask = "00000\\-000;1;_"; };
  // A new property takes its key from the sequence and its owner from the client row on the form,
  // so that row must already have its ID_ENTIDADE.
  q.AfterInsert = [&f](db::TDataSet* ds) {
    const double id = ProximoSequencial("QUELM_AGR.SQ_PROPRIEDADE_RURAL");
    ds->FieldByName("ID_PROPRIEDADE_RURAL")->SetAsFloat(id);
    ds->FieldByName("ID_ENTIDADE")->SetValue(f.qryCliente->FieldByName("ID_ENTIDADE")->Value());
    ds->FieldByName("Plantio Direto")->SetAsFloat(0);
    ds->FieldByName("Possui Agricultura Precisão")->SetAsFloat(0);
    ds->FieldByName("Tipo Posse")->SetAsString("P");
    ds->FieldByName("Área Arrendada")->SetAsFloat(0);
    // The visible code starts equal to the key: a sequence value of 57 gives key 57 and code 57.
    ds->FieldByName("Propriedade Rural")->SetAsFloat(id);
  };
  // The user works with the post's code, but the table stores its id. The id is looked up again at
  // each post, so the two cannot drift apart when the code is changed; a blank code stores null.
  q.BeforePost = [](db::TDataSet* ds) {
    const std::string posto = rtl::Trim(ds->FieldByName("Código Posto Coleta")->AsString());
    ds->FieldByName("id_posto_coleta")
        ->SetValue(posto.empty() ? rtl::Null
                                 : PegaCampo("QUELM_AGR.POSTO_COLETA", "ID_POSTO_COLETA", "CODIGO_POSTO_COLETA", "",
                                             posto));
  };
}

db::TQuery& Lista(TF_Entidade2_Cliente& f) { return *f.Conjunto("Q_Propriedade"); }
// The named control must exist on the form, since the result of the search is used directly.
bool Habilitado(TF_Entidade2_Cliente& f, const char* nome) {
  return dynamic_cast<ui::TControl*>(f.FindComponent(nome))->Enabled();
}

// The order matters: a disabled button ends the call before the client is saved, and the client is
// saved before the list opens and the new row copies its ID_ENTIDADE. A refused save adds nothing.
void Adiciona(TF_Entidade2_Cliente& f) {
  if (!Habilitado(f, "b_add_propriedade") || !GravaClienteAntes(f)) return;
  if (!Lista(f).Active()) Lista(f).Open();
  editor->NovoRegistro(&Lista(f));
}
// Does nothing on a closed or empty list, where there is no current row to edit.
void Modifica(TF_Entidade2_Cliente& f) {
  if (!Habilitado(f, "b_mod_propriedade") || !Lista(f).Active() || Lista(f).IsEmpty()) return;
  editor->AlteraRegistro(&Lista(f));
}
void Exclui(TF_Entidade2_Cliente& f) {
  if (!Habilitado(f, "b_exclui_propriedade") || !Lista(f).Active() || Lista(f).IsEmpty()) return;
  editor->ExcluiRegistro(&Lista(f), true, ui::mrYes);
}

void CriaPagina(TF_Entidade2_Cliente& f, ui::TTabSheet& pagina) {
  // The first name of each pair is a field, which here means an alias from Consulta, and the
  // second is the column title.
  framework::Grade(&f, &pagina, "DBGrid13", FonteDe(f, "Q_Propriedade"),
                   {{"Propriedade Rural", "Código"},
                    {"Nome", "Nome"},
                    {"Cidade", "Cidade"},
                    {"UF", "UF"},
                    {"Endereço", "Endereço"},
                    {"CEP", "CEP"}})
      ->SetBounds(8, 8, 700, 400);
  BotaoPagina(f, &pagina, "b_add_propriedade", "Adiciona", 716, 8, [&f] { Adiciona(f); });
  BotaoPagina(f, &pagina, "b_mod_propriedade", "Modifica", 716, 34, [&f] { Modifica(f); });
  BotaoPagina(f, &pagina, "b_exclui_propriedade", "Exclui", 716, 60, [&f] { Exclui(f); });
}

// Being a namespace-scope object, it hands the page over during static initialisation; no call
// elsewhere in this code is needed. The list's parameter is the client's entity, not its client
// code.
const TRegistraPaginaCliente pagina([] {
  return TModuloPagina{
      .nome = "propriedades",
      .pagina = TPaginaCliente::Propriedades,
      .Controles = CriaPagina,
      .Conjuntos = {{.nome = "Q_Propriedade",
                     .sql = Consulta(),
                     .parametro = "ID_ENTIDADE",
                     .chave = TChaveConjunto::IdEntidade,
                     .passo = 11,
                     .prepara = Prepara}},
      .CriaSubformularios = [](TF_Entidade2_Cliente& f) { editor = ui::Create<TF_PropriedadeRuralDetalhe>(&f); },
      .LiberaSubformularios =
          [](TF_Entidade2_Cliente&) {
            delete editor;
            // Reset after the delete so that no handler is left with a pointer to the freed form.
            editor = nullptr;
          },
      .Atalhos = {{"DBGrid13",
                   "b_mod_propriedade",
                   {{"MenuItem10", "Adiciona", "b_add_propriedade", "Insert"},
                    {"MenuItem11", "Modifica", "b_mod_propriedade", "Enter"},
                    {"MenuItem12", "Exclui", "b_exclui_propriedade", "Ctrl+Del"}},
                   false}},
  };
});

}  // namespace
