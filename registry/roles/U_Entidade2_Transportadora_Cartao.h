// The two freight-card calls of the carrier form's card tab:
//   Consultar      asks the service for the carrier's card and stores the
//                  status it reports in the carrier row (STATUS alone);
//   IncluirCartao  registers the card holder, read from the stored rows.
// Each call that got a reply is logged in QUELM_MAT.INTEGRACAO_LOG, inside
// the detail form's open transaction (nothing here commits).
#pragma once

#include <string>

#include "platform/rtl/datetime.h"
#include "registry/roles/U_ComunicacaoPamCard.h"

namespace db {
class TDataSet;
class TQuery;
}  // namespace db
namespace rtl {
class TComponent;
}

class TCartaoPamCard {
 public:
  // The queries are created on `dono` (the carrier form).
  explicit TCartaoPamCard(rtl::TComponent* dono);

  // The current company's CNPJ as the form read it.
  std::string CNPJ_Empresa;

  // "Consultar": `transportadora` is the carrier role query; its NUMERO_CARTAO
  // is sent as the form holds it. The new STATUS is written to the stored
  // row alone, so the user's other unsaved changes stay unsaved.
  void Consultar(db::TDataSet& transportadora);
  // "Incluir Cartão" for the entity's stored carrier row.
  void IncluirCartao(double idEntidade);

  // The card-inclusion request list built from a QueryIncluirCartao row.
  ARFields ListaInclusao(const db::TDataSet& portador) const;

  db::TQuery* Q_VerificaAPI;
  db::TQuery* Q_VerificaRecurso;
  db::TQuery* Q_InsertLog;
  db::TQuery* QueryIncluirCartao;

 private:
  // The FINDCARD resource of the PamCard interface row (silent abort, after
  // its message, when either row is missing).
  double Recurso();
  void GravaLog(double recurso, rtl::TDateTime momento, TContext contexto, const std::string& situacao,
                const TReturnPamCard& retorno, const ARFields& lista);
};
