// Small test forms on the framework's bases, as the registry's forms derive
// from them: two edits with a memo between them, in tab order.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/dbgrids.h"
#include "platform/ui/stdctrls.h"
#include "platform/ui/ui.h"
#include "tests/platform/ui/memdataset.h"

template <class Base>
class TF_Teste : public Base {
 public:
  explicit TF_Teste(rtl::TComponent* AOwner) : Base(AOwner) {
    this->SetName("F_Teste");
    this->SetCaption("Teste");
    Edit1 = ui::New<ui::TEdit>(this, "Edit1", this);
    Memo1 = ui::New<ui::TMemo>(this, "Memo1", this);
    Edit2 = ui::New<ui::TEdit>(this, "Edit2", this);
  }
  ui::TEdit* Edit1;
  ui::TMemo* Memo1;
  ui::TEdit* Edit2;
};

// The same with a grid of three columns over a small table after the
// fields.
template <class Base>
class TF_TesteGrade : public TF_Teste<Base> {
 public:
  explicit TF_TesteGrade(rtl::TComponent* AOwner) : TF_Teste<Base>(AOwner) {
    Tabela = new TMemDataSet(this, {{"CODIGO", db::TFieldType::ftFloat}, {"NOME", db::TFieldType::ftString, 40},
                                    {"UF", db::TFieldType::ftString, 2}},
                             {{1, "Ana", "SP"}, {2, "Beto", "MT"}});
    Fonte = new db::TDataSource(this);
    Fonte->SetDataSet(Tabela);
    Grid = ui::New<ui::TDBGrid>(this, "Grid", this);
    Grid->SetDataSource(Fonte);
    Tabela->Open();
  }
  TMemDataSet* Tabela;
  db::TDataSource* Fonte;
  ui::TDBGrid* Grid;
};

// The name of the form's active control ("" for none).
inline std::string Ativo(const ui::TCustomForm& f) {
  return f.ActiveControl() != nullptr ? f.ActiveControl()->Name() : std::string();
}
