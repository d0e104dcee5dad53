/*
 * Shows the clients that share an address and records whether the user wants to go on. The rows
 * come from the detail form's data source; this window runs no query of its own. Both buttons
 * close the window and differ only in the flag they leave in the detail form, where the answer is
 * read.
 */
#include "registry/client/U_Entidade2_Cliente_EnderecoR.h"

#include "framework/U_Construcao.h"
#include "platform/db/dbtables.h"
#include "platform/ui/dbgrids.h"
#include "platform/ui/extctrls.h"
#include "platform/ui/stdctrls.h"
#include "registry/U_CEP.h"
#include "registry/U_Entidade2_Detalhe.h"

TF_Entidade2_Cliente_EnderecoR* F_Entidade2_Cliente_EnderecoR = nullptr;

TF_Entidade2_Cliente_EnderecoR::TF_Entidade2_Cliente_EnderecoR(rtl::TComponent* AOwner) : ui::TForm(AOwner) {
  SetName(NomeFormLivre(AOwner, "F_Entidade2_Cliente_EnderecoR"));
  SetCaption("Entidade - Clientes com mesmo endereço");
  SetBounds(0, 0, 760, 330);
  Panel1 = ui::New<ui::TPanel>(this, "Panel1", this);
  Panel1->SetCaption("Atenção, clientes cadastrados com o mesmo endereço!");
  Panel1->SetBounds(0, 0, 760, 30);
  // Without the detail form the grid is built with no data source and stays empty.
  DBGrid1 = framework::Grade(this, this, "DBGrid1",
                             F_Entidade2_Detalhe != nullptr ? F_Entidade2_Detalhe->dsLocalizaEnderecoClientes : nullptr,
                             {{"CODIGO_CLIENTE", "Código", 60},
                              {"RAZAO_SOCIAL", "Razão Social", 220},
                              {"CNPJ", "CNPJ", 120},
                              {"CEP", "CEP", 70},
                              {"ENDERECO", "Endereço", 160},
                              {"NUMERO", "Número", 50},
                              {"BAIRRO", "Bairro", 100},
                              {"DATA_CADASTRO", "Data Cadastro", 80}});
  DBGrid1->SetBounds(0, 32, 760, 250);
  // Adds whole-row selection and takes away in-place editing; the grid's other options stay as
  // they were.
  DBGrid1->SetOptions((DBGrid1->Options() | ui::dgRowSelect) & ~ui::dgEditing);
  B_Confirma = ui::New<ui::TButton>(this, "B_Confirma", this);
  B_Confirma->SetCaption("&Confirmar");
  B_Confirma->SetBounds(560, 292, 90, 25);
  b_cancelar = ui::New<ui::TButton>(this, "b_cancelar", this);
  b_cancelar->SetCaption("&Cancelar");
  b_cancelar->SetBounds(660, 292, 90, 25);
  B_Confirma->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_EnderecoR::B_ConfirmaClick);
  b_cancelar->OnClick = ui::Bind(this, &TF_Entidade2_Cliente_EnderecoR::b_cancelarClick);
}

void TF_Entidade2_Cliente_EnderecoR::B_ConfirmaClick(rtl::TObject*) {
  // Stored before the close, so the answer is in place once the window is gone. Without the detail
  // form the window just closes.
  if (F_Entidade2_Detalhe != nullptr) F_Entidade2_Detalhe->cadastraEnderecoCliente = true;
  Close();
}

void TF_Entidade2_Cliente_EnderecoR::b_cancelarClick(rtl::TObject*) {
  if (F_Entidade2_Detalhe != nullptr) F_Entidade2_Detalhe->cadastraEnderecoCliente = false;
  Close();
}
