/*
 * Shared lookup and layout code for the rural property editors. A TLista value selects both the
 * query shown in the search form and the table a description is read from. Escolhe writes a picked
 * code into an edit's field, and MostraDescricao then turns that field's code into text through
 * Descricao. The remaining functions place labelled edits and search buttons on a common grid and
 * tie F3 to a button.
 */
#include "registry/property/U_PropriedadeRural_Comum.h"

#include <memory>

#include "framework/C_PesquisaGlobal5.h"
#include "framework/U_Construcao.h"
#include "framework/U_Rotinas.h"
#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"

namespace registry::propriedade {

// Column order matters here: Definicao refers to the columns by position, and this list has the
// code second.
const char* const kUnidades =
    "SELECT descricao \"Descrição Unidade Medida\",        codigo_unidade_medida \"Unidade Medida\"   FROM "
    "QUELM_MAT.UNIDADE_MEDIDA ";
const char* const kCulturas =
    "SELECT descricao \"Descrição\",        codigo_cultura \"Cultura\"   FROM QUELM_AGR.CULTURA ";
const char* const kVariedades =
    "SELECT descricao \"Descrição\",        codigo_variedade \"Variedade\"   FROM QUELM_AGR.VARIEDADE ";
// Here the code comes first, so the result position is 1 and not 2.
const char* const kEstados = "Select uf \"Código\", Nome \"Descrição\" from Quelm_Mat.Estado";
const char* const kPostosColeta =
    "Select Codigo_Posto_Coleta \"Código Posto Coleta\", Nome_Posto \"Descrição\" from Quelm_Agr.Posto_Coleta";
// The inner join leaves out postal codes whose town is not in CIDADE.
const char* const kCeps =
    "SELECT CEP.CEP \"CEP\", CEP.LOGRADOURO \"Logradouro\", C.DESCRICAO \"Cidade\", C.UF \"Estado\" FROM QUELM_FIN.CEP, "
    "QUELM_FIN.CIDADE C where cep.codigo_cidade = c.id_cidade ";

namespace {

// The arguments Escolhe hands to the search form for one list. Where ordem is filled, it repeats a
// column alias of the query, so the two must be renamed together.
struct TDefinicao {
  const char* sql;
  pgStyle estilo;
  int resultado, coluna, operador;
  const char* ordem;
};

TDefinicao Definicao(TLista lista) {
  switch (lista) {
    case TLista::Unidade: return {kUnidades, pgSingle, 2, 1, 1, "Unidade Medida"};
    case TLista::Cultura: return {kCulturas, pgSingle, 2, 1, 1, "Descrição"};
    case TLista::Variedade: return {kVariedades, pgSingle, 2, 1, 1, "Descrição"};
    case TLista::Estado: return {kEstados, pgWordSearch, 1, 2, 1, ""};
    case TLista::PostoColeta: return {kPostosColeta, pgWordSearch, 1, 2, 1, ""};
    case TLista::Cep: return {kCeps, pgWordSearch, 1, 1, 1, ""};
  }
  // Reached only by a value outside the enumeration, as the switch handles each list.
  return {kUnidades, pgSingle, 2, 1, 1, ""};
}

bool EmEdicao(const db::TDataSet* ds) {
  return ds != nullptr && ds->Active() && (ds->State() == db::dsEdit || ds->State() == db::dsInsert);
}

}  // namespace

// The edit must be bound to a data source with a dataset, since a choice is stored through both.
bool Escolhe(rtl::TComponent* owner, ui::TDBEdit* edit, TLista lista) {
  if (edit->CanFocus()) edit->SetFocus();
  std::unique_ptr<TF_PesquisaGlobal5> propria;
  TF_PesquisaGlobal5* pesquisa = F_PesquisaGlobal5;
  // The shared search form is used when it exists; otherwise a temporary one is made, and propria
  // destroys it on return.
  if (pesquisa == nullptr) {
    propria.reset(ui::Create<TF_PesquisaGlobal5>(owner));
    pesquisa = propria.get();
  }
  const TDefinicao d = Definicao(lista);
  const rtl::Variant escolhido = pesquisa->Open(d.sql, d.resultado, d.coluna, d.operador, d.estilo, d.ordem);
  // Leaving before Edit keeps the row and its state untouched when nothing was chosen.
  if (rtl::VarIsNull(escolhido) || rtl::VarIsEmpty(escolhido)) return false;
  db::TDataSet* ds = edit->DataSource()->DataSet();
  if (!EmEdicao(ds)) ds->Edit();
  edit->Field()->SetAsString(rtl::VarToStr(escolhido));
  return true;
}

std::string Descricao(TLista lista, const std::string& codigo) {
  if (rtl::Trim(codigo).empty()) return {};
  rtl::Variant v;
  switch (lista) {
    case TLista::Unidade: v = PegaCampo("QUELM_MAT.UNIDADE_MEDIDA", "descricao", "codigo_unidade_medida", "", codigo); break;
    case TLista::Cultura:
    case TLista::Variedade: {
      char* fim = nullptr;
      const double numero = std::strtod(codigo.c_str(), &fim);
      // The whole text must be a number: "12" is looked up as 12, while "12a" or "abc" gives an
      // empty description without a query.
      if (fim == codigo.c_str() || *fim != '\0') return {};
      v = lista == TLista::Cultura ? PegaCampo("QUELM_AGR.CULTURA", "descricao", "codigo_cultura", "", numero)
                                   : PegaCampo("QUELM_AGR.VARIEDADE", "descricao", "codigo_variedade", "", numero);
      break;
    }
    case TLista::Estado: v = PegaCampo("QUELM_MAT.Estado", "Nome", "UF", "", codigo); break;
    case TLista::PostoColeta: {
      char* fim = nullptr;
      const double numero = std::strtod(codigo.c_str(), &fim);
      if (fim == codigo.c_str() || *fim != '\0') return {};
      v = PegaCampo("QUELM_AGR.POSTO_COLETA", "Nome_Posto", "Codigo_Posto_Coleta", "", numero);
      break;
    }
    case TLista::Cep: return {};
  }
  return rtl::VarIsNull(v) || rtl::VarIsEmpty(v) ? std::string() : rtl::VarToStr(v);
}

// An empty or unknown code writes "", which clears the description left by the previous code.
// Outside edit or insert nothing is written, so merely tabbing through a row being viewed does not
// change it.
void MostraDescricao(ui::TDBEdit* edit, TLista lista, const char* destino) {
  db::TDataSet* ds = edit->DataSource() != nullptr ? edit->DataSource()->DataSet() : nullptr;
  if (!EmEdicao(ds)) return;
  ds->FieldByName(destino)->SetAsString(Descricao(lista, edit->Field()->AsString()));
}

// With top 40 the label sits at 44 and the edit spans 160 to 320. The label is named after the
// edit, DBEdit1 giving lblDBEdit1, so nome must be unique on the form.
ui::TDBEdit* EditCampo(ui::TWinControl* form, db::TDataSource* fonte, const char* nome, const char* campo,
                       const char* caption, int top) {
  framework::Rotulo(form, form, std::string("lbl") + nome, caption)->SetBounds(8, top + 4, 150, 13);
  ui::TDBEdit* e = framework::EditCampo(form, form, nome, fonte, campo);
  e->SetBounds(160, top, 160, 21);
  return e;
}

ui::TSpeedButton* BotaoPesquisa(ui::TWinControl* form, const char* nome, ui::TDBEdit* edit) {
  ui::TSpeedButton* b = framework::Botao(form, form, nome, "...");
  b->SetBounds(edit->Left() + edit->Width() + 2, edit->Top(), 23, 22);
  return b;
}

void F3Clica(ui::TDBEdit* edit, ui::TSpeedButton* botao) {
  // This replaces any OnKeyDown the edit had. The button is held by pointer and must live as long
  // as the handler; its OnClick is looked up at the key press, so it may be assigned later.
  edit->OnKeyDown = [botao](rtl::TObject*, ui::Word& Key, ui::TShiftState) {
    if (Key == ui::VK_F3) {
      // Zeroing the key marks it as handled, so F3 gets no further processing.
      Key = 0;
      botao->Click();
    }
  };
}

}  // namespace registry::propriedade
