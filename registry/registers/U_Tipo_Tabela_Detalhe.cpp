/*
 * Builds the editor of one price-table type, with its controls bound to the list's data source so
 * that edits go into the list's current row. The code is only shown, the description is typed, and
 * five check boxes write 0/1 flags. On showing, it names the first field and then runs the handler
 * it replaced.
 */
#include "registry/registers/U_Tipo_Tabela_Detalhe.h"

#include "platform/db/db.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/stdctrls.h"

TF_Tipo_Tabela_Detalhe* F_Tipo_Tabela_Detalhe = nullptr;

TF_Tipo_Tabela_Detalhe::TF_Tipo_Tabela_Detalhe(rtl::TComponent* AOwner, db::TDataSource* DS_Tipo_Tabela)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Tipo_Tabela_Detalhe");
  SetCaption("Detalhes Tipo Tabela");
  SetBounds(0, 0, 460, 260);
  Label1 = ui::New<ui::TLabel>(this, "Label1", this);
  Label1->SetCaption("Código");
  Label1->SetBounds(8, 40, 40, 13);
  DBText1 = ui::New<ui::TDBText>(this, "DBText1", this);
  DBText1->SetDataSource(DS_Tipo_Tabela);
  DBText1->SetDataField("ID_TIPO_TABELA");
  DBText1->Font().Style = ui::fsBold;
  DBText1->Font().Color = ui::clNavy;
  DBText1->SetBounds(8, 56, 80, 17);
  Label2 = ui::New<ui::TLabel>(this, "Label2", this);
  Label2->SetCaption("Descrição");
  Label2->SetBounds(96, 40, 60, 13);
  DBEdit1 = ui::New<ui::TDBEdit>(this, "DBEdit1", this);
  DBEdit1->SetDataSource(DS_Tipo_Tabela);
  DBEdit1->SetDataField("DESCRICAO");
  DBEdit1->SetBounds(96, 56, 350, 21);
  int top = 88;
  // Makes a check box bound to one flag and moves top, captured by reference, down by 22. The five
  // calls therefore land at 88, 110, 132, 154 and 176, and their order is the order on screen.
  auto caixa = [&](const char* nome, const char* caption, const char* campo) {
    auto* c = ui::New<ui::TDBCheckBox>(this, nome, this);
    c->SetCaption(caption);
    c->SetDataSource(DS_Tipo_Tabela);
    c->SetDataField(campo);
    // These must match the stored 1 and 0, since the box compares the field with them.
    c->SetValueChecked("1");
    c->SetValueUnchecked("0");
    c->SetBounds(8, top, 440, 17);
    top += 22;
    return c;
  };
  DBCheckBox1 = caixa("DBCheckBox1", "Necessita Aprovação", "NECESSITA_APROVACAO");
  DBCheckBox3 = caixa("DBCheckBox3", "Desabilitar Visualização do Preço de Tabela na Digitação do Pedido",
                      "PERMITIR_ALTERAR_PRECO");
  chk_tabelaCusto = caixa("chk_tabelaCusto", "Tabela de Custo", "TABELA_CUSTO");
  ckbTabelaVenda = caixa("ckbTabelaVenda", "Tabela de Venda", "TABELA_VENDA");
  ckbCampanhaVenda = caixa("ckbCampanhaVenda", "Campanha Venda", "CAMPANHA_VENDA");

  // Saved before OnShow is replaced; otherwise the earlier handler would be lost.
  baseShow_ = OnShow;
  OnShow = ui::Bind(this, &TF_Tipo_Tabela_Detalhe::FormShow);
}

void TF_Tipo_Tabela_Detalhe::FormShow(rtl::TObject* Sender) {
  FirstTabField = DBEdit1;
  if (baseShow_) baseShow_(Sender);
}
