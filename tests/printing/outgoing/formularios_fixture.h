// The one-report and report-per-invoice outgoing forms on the host database
// stand-in: the outgoing fixture with every report of the form printing to
// a file, the host's key list, the invoice's load items of kind GE, and the
// lookups of a report's pages.
#pragma once

#include <string>
#include <vector>

#include "tests/printing/outgoing/nota_saida_fixture.h"

namespace saidatest {

class FormulariosTest : public NotaSaidaTest {
 protected:
  // The invoices selected both ways (CHAVE 0 and the key list), each with
  // `itensCarga` load items of kind GE; every report set up as RDprint is.
  void SelecionaNotas(const std::vector<TChavesNota>& notas, int itensCarga = 1) {
    Seleciona(notas);
    if (soProdutos) SoProdutos();
    std::string lista;
    for (const TChavesNota& k : notas) {
      lista += (lista.empty() ? "" : ",") + notas_teste::Numero(k.Sequencial);
      for (int i = 0; i < itensCarga; ++i)
        Sql("INSERT INTO QUELM_VEN.ITEM_ROMANEIO (SEQUENCIAL_ITEM_ROMANEIO, SEQUENCIAL_ROMANEIO, SEQUENCIAL_PEDIDO,"
            " SEQUENCIAL_NOTA_SAIDA, TIPO_ITEM) VALUES (" +
            std::to_string(++itemCarga_) + ", " + notas_teste::Numero(k.Romaneio) + ", " +
            notas_teste::Numero(k.Pedido) + ", " + notas_teste::Numero(k.Sequencial) + ", 'GE')");
    }
    form->NotasSelecionadas = lista;
    for (prn::TRDprint* rd : {form->RDprint2, form->RDprint3}) {
      rd->SpoolerCommand = form->RDprint->SpoolerCommand;
      rd->PreviewFolder = pasta;
      rd->Dialogs.Setup = form->RDprint->Dialogs.Setup;
    }
  }
  // Items only: no seal row, no ICMS-group observations.
  bool soProdutos = false;
  void SoProdutos() {
    Sql("UPDATE QUELM_VEN.ROMANEIO SET NUMERO_LACRE = NULL");
    Sql("UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET OBSERVACAO = NULL");
  }
  TChavesNota NotaCom(int itens, int empresa = 1, const std::string& situacao = "G", double numero = 0) {
    TNota n;
    n.Itens = itens;
    n.Empresa = empresa;
    n.Situacao = situacao;
    n.Numero = numero;
    return Nota(n);
  }
  // The product of the invoice's item i (the builder gives consecutive ones).
  double Produto(const TChavesNota& k, int i) {
    return Um("select min(sequencial_produto) from quelm_ven.item_saida_produto where sequencial_nota_saida = " +
              notas_teste::Numero(k.Sequencial))
               .AsFloat() +
           i;
  }
  // The invoice's item of that product under ICMS substitution.
  void SubstituicaoIcms(const TChavesNota& k, double produto, double base, double valor) {
    Sql("UPDATE QUELM_VEN.ITEM_SAIDA_PRODUTO SET BASE_ICMS_SUBSTITUICAO = " + notas_teste::Numero(base) +
        ", VALOR_ICMS_SUBSTITUICAO = " + notas_teste::Numero(valor) +
        " WHERE SEQUENCIAL_NOTA_SAIDA = " + notas_teste::Numero(k.Sequencial) +
        " AND SEQUENCIAL_PRODUTO = " + notas_teste::Numero(produto));
  }
  const prn::TPage& Folha(prn::TRDprint* rd, std::size_t pagina, std::size_t relatorio = 0) const {
    return rd->Reports().at(relatorio).Pages.at(pagina);
  }
  std::string Serie(const TChavesNota& k) {
    return Um("select serie from quelm_mat.nota_saida where sequencial_nota_saida = " +
              notas_teste::Numero(k.Sequencial))
        .AsString();
  }
  std::string Texto(const prn::TPage& page, int linha, int coluna) { return TextoEm(page, linha, coluna); }
  prn::TFormatos Formatos(const prn::TPage& page, int linha, int coluna) {
    auto v = paginas::Em(page, linha, coluna);
    return v.empty() ? 0 : v[0].Formatos;
  }

 private:
  int itemCarga_ = 900000;
};

}  // namespace saidatest
