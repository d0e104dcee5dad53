// TF_Entidade2_Cliente_Local_Entrega, "Local de entrega": the editor of one
// delivery place of a client (QUELM_FIN.LOCAL_ENTREGA), on the client
// form's dsqryLocalEntrega. The postal code fills the address from the
// postal-code service or from the local tables; the configuration decides
// what the user may still type.
#pragma once

#include "framework/C_DetailGrid2.h"

namespace db {
class TDataSource;
}
namespace ui {
class TDBEdit;
class TLabel;
class TSpeedButton;
}  // namespace ui

class TF_Entidade2_Cliente_Local_Entrega : public TF_DetailGrid2 {
 public:
  TF_Entidade2_Cliente_Local_Entrega(rtl::TComponent* AOwner, db::TDataSource* fonte);
  RTL_CLASSNAME(TF_Entidade2_Cliente_Local_Entrega)

  void FormShow(rtl::TObject* Sender);
  void dbeCEPExit(rtl::TObject* Sender);
  void dbeCEPKeyDown(rtl::TObject* Sender, ui::Word& Key, ui::TShiftState Shift);
  void sbPesquisaCEPClick(rtl::TObject* Sender);
  void HabilitaCamposEndereco(bool Habilitar);

  ui::TDBEdit* dbeCEP;
  ui::TSpeedButton* sbPesquisaCEP;
  ui::TDBEdit* dbeEndereco;
  ui::TDBEdit* DBENUMERO;
  ui::TDBEdit* dbeBairro;
  ui::TDBEdit* dbeCidade;
  ui::TDBEdit* dbeUF;
  ui::TDBEdit* dbeTelefone;
  ui::TLabel* Label1;
  ui::TDBEdit* dbeCnpj;
  ui::TLabel* Label5;
  ui::TDBEdit* dbeInscricaoEstadual;
  ui::TDBEdit* dbeNumeroMatricula;
  ui::TDBEdit* dbeItinerario;
  ui::TDBEdit* dbeRazaoSocial;
  ui::TDBEdit* edtLatitude;
  ui::TDBEdit* edtLongitude;
  ui::TDBEdit* DBEPONTOREFERENCIA;

 private:
  void Preenche(bool servico);
  void TravaPeloServico(const std::string& endereco, const std::string& bairro);
  db::TDataSource* fonte_;
};

extern TF_Entidade2_Cliente_Local_Entrega* F_Entidade2_Cliente_Local_Entrega;
