/*
 * Builds the small form that edits one owner's name, document, share and entry date. The edits are
 * bound to the data source passed to the constructor, so typing goes straight to the current row
 * of that dataset. The two document checkers are only created here; the owner list's before-post
 * event gives them the typed text.
 */
#include "registry/client/U_Entidade2_Cliente_Proprietario.h"

#include "framework/U_Construcao.h"
#include "platform/br/checkdoc.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbctrls.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/client/U_Entidade2_Cliente_Interno.h"
#include "registry/client/U_Entidade2_Cliente_Pesquisa.h"

using namespace registry::cliente;

// The open editor, assigned by the code that creates it and cleared by the destructor.
TF_Entidade2_Cliente_Proprietario* F_Entidade2_Cliente_Proprietario = nullptr;

TF_Entidade2_Cliente_Proprietario::TF_Entidade2_Cliente_Proprietario(rtl::TComponent* AOwner,
                                                                     db::TDataSource* fonte)
    : TF_DetailGrid2(AOwner) {
  SetName("F_Entidade2_Cliente_Proprietario");
  SetCaption("Cliente Proprietário");
  SetClientWidth(420);
  SetClientHeight(200);
  DBEdit3 = EditRotulado(this, this, fonte, "DBEdit3", "Nome", "NOME", 8, 56, 390);
  DBEdit4 = EditRotulado(this, this, fonte, "DBEdit4", "CPF/CNPJ", "CPF", 8, 100, 120);
  // Fits the 14 digits of a CNPJ without punctuation; a CPF has 11. The before-post check goes by
  // the length of this text, hence the hint to type no formatting.
  DBEdit4->SetMaxLength(14);
  DBEdit4->SetHint("Não usar Formatação");
  DBEdit4->SetShowHint(true);
  DBEdit1 = EditRotulado(this, this, fonte, "DBEdit1", "Percentual", "PERCENTUAL", 140, 100, 70);
  framework::Rotulo(this, this, "Label4", "%")->SetBounds(214, 103, 12, 13);
  framework::Rotulo(this, this, "lblDBDateEdit1", "Data Entrada")->SetBounds(240, 84, 90, 13);
  DBDateEdit1 = ui::New<ui::TDBDateEdit>(this, "DBDateEdit1", this);
  DBDateEdit1->SetDataSource(fonte);
  DBDateEdit1->SetDataField("DATA_ENTRADA");
  DBDateEdit1->SetBounds(240, 100, 100, 21);
  CheckCPF1 = new br::TCheckCPF(this);
  CheckCPF1->SetName("CheckCPF1");
  CheckCGC1 = new br::TCheckCGC(this);
  CheckCGC1->SetName("CheckCGC1");
  DBEdit1->OnExit = ui::Bind(this, &TF_Entidade2_Cliente_Proprietario::DBEdit1Exit);
  FirstTabField = DBEdit3;
  OnShow = ui::Bind(this, &TF_Entidade2_Cliente_Proprietario::FormShow);
}

TF_Entidade2_Cliente_Proprietario::~TF_Entidade2_Cliente_Proprietario() {
  // Clears the global only when it points to this instance, so destroying another one leaves it
  // alone.
  if (F_Entidade2_Cliente_Proprietario == this) F_Entidade2_Cliente_Proprietario = nullptr;
}

void TF_Entidade2_Cliente_Proprietario::FormShow(rtl::TObject* Sender) { TF_DetailGrid2::FormShow(Sender); }

// Copies the share from the bound field when the edit loses focus; an edit without a field is read
// as an empty value.
void TF_Entidade2_Cliente_Proprietario::DBEdit1Exit(rtl::TObject*) {
  percentual = Numero(DBEdit1->Field() == nullptr ? rtl::Variant() : DBEdit1->Field()->Value());
}
