// Transit guide of the client firm Hestowin, its rows in product order.
#pragma once

#include "platform/rtl/classes.h"

class TF_Rel_Nota_Avulsa_Certificado_Inspecao;
namespace db {
class TQuery;
}

void impressao_guia_transito_hestowin(TF_Rel_Nota_Avulsa_Certificado_Inspecao** Form);

namespace sanitario {

// The query in PRODUTO order while the object lives: its text wrapped once
// in "SELECT * FROM ( " ... " ) ORDER BY PRODUTO" (the groups of one product
// by their other keys, DESCRICAO and NATUREZA_VOLUME) and reopened with its
// parameters. Restaura (and, on an exception, the destructor) puts the
// host's text back and reopens it.
class TOrdenaPorProduto {
 public:
  explicit TOrdenaPorProduto(db::TQuery& query);
  ~TOrdenaPorProduto();
  TOrdenaPorProduto(const TOrdenaPorProduto&) = delete;
  TOrdenaPorProduto& operator=(const TOrdenaPorProduto&) = delete;
  void Restaura();

 private:
  db::TQuery& query_;
  rtl::TStringList texto_;
  bool aberta_;
  bool restaurada_ = false;
};

}  // namespace sanitario
