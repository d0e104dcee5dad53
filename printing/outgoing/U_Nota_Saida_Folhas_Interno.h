// What the frame and the blocks of the sheet layouts share.
#pragma once

#include <string>

#include "platform/db/dbtables.h"
#include "printing/kit/celulas.h"
#include "printing/outgoing/U_Nota_Saida_Folhas.h"


namespace saida::folhas {

// One invoice being laid out; `Dados` is the row the cells read (the
// invoice, or an item while the body is printed).
class TNotaFolhas : public kit::TDocumento {
 public:
  TNotaFolhas(TF_Nota_Faturada** form, TVariante variante);

  TF_Nota_Faturada& Form() const { return **form_; }
  TVariante Layout() const { return static_cast<TVariante>(Variante); }
  db::TDatabase& Banco() const;
  db::TQuery& Nota() const;
  db::TQuery& Itens() const;
  std::string Texto(const std::string& coluna) const;
  double Numero(const std::string& coluna) const;
  bool Nulo(const std::string& coluna) const;
  bool Exterior() const;  // an export client: no state

  // The cells at the variant's positions, read from `dados` (the invoice by default).
  template <std::size_t N, std::size_t M>
  void Celulas(const kit::TCelula<N> (&celulas)[M], db::TDataSet* dados = nullptr, int linha = 0) {
    Dados = dados != nullptr ? dados : &Nota();
    kit::ImprimeCelulas(*this, celulas, linha);
    Dados = &Nota();
  }

  double NumeroNota = 0;
  int Paginas = 1;         // sheets of the invoice
  bool Continuada = false; // printing the stub of a sheet that is left
  bool Suframa = false;

 private:
  TF_Nota_Faturada** form_;
};

// The sheets, the bottom blocks and the stub of one invoice.
void ImprimeNota(TNotaFolhas& n);

}  // namespace saida::folhas
