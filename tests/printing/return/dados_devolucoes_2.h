// What the Varnholt and Caspelune forms read beyond the invoice builder's
// rows, for the builder's keys from `base` on: an order item for every item
// of a billed invoice, the return nature of the ICMS rules (5101 returns as
// 1202), and for every product a material of its own (it is its own base
// product), a family, a group and a product line. Each statement adds only
// what is missing, so it may run again after more rows were built.
#pragma once

#include <string>
#include <vector>

#include "tests/host/notas_fixture.h"

namespace devolucao_teste {

inline std::vector<std::string> ComplementoDevolucoes2(double base) {
  using notas_teste::Numero;
  const std::string de = Numero(base), ate = Numero(base + 99999);
  const std::string familia = Numero(base + 40), grupo = Numero(base + 41), linha = Numero(base + 42);
  const std::string produtos = " BETWEEN " + Numero(base + 10) + " AND " + Numero(base + 29);
  return {
      "UPDATE QUELM_MAT.NATUREZA_OPERACAO SET CODIGO_NATUREZA_REVERSA = 1202 "
      "WHERE CODIGO_NATUREZA_OPERACAO = '5101' AND CODIGO_NATUREZA_REVERSA IS NULL",
      "UPDATE QUELM_VEN.ITEM_GRUPO_ICMS SET CODIGO_NATUREZA_OPERACAO = '5101' "
      "WHERE CODIGO_NATUREZA_OPERACAO IS NULL AND SEQUENCIAL_GRUPO_ICMS BETWEEN " +
          de + " AND " + ate,
      "INSERT INTO QUELM_MAT.FAMILIA (CODIGO_FAMILIA, NOME) SELECT " + familia +
          ", 'CARNES' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_MAT.FAMILIA WHERE CODIGO_FAMILIA = " + familia +
          ")",
      "INSERT INTO QUELM_MAT.GRUPO (CODIGO_GRUPO, CODIGO_FAMILIA, NOME) SELECT " + grupo + ", " + familia +
          ", 'BOVINOS' FROM DUAL WHERE NOT EXISTS (SELECT 1 FROM QUELM_MAT.GRUPO WHERE CODIGO_GRUPO = " + grupo + ")",
      "INSERT INTO QUELM_VEN.LINHA (SEQUENCIAL_LINHA, CODIGO_LINHA, DESCRICAO) SELECT " + linha + ", " + linha +
          ", 'LINHA CONGELADOS' FROM DUAL WHERE NOT EXISTS "
          "(SELECT 1 FROM QUELM_VEN.LINHA WHERE SEQUENCIAL_LINHA = " +
          linha + ")",
      "INSERT INTO QUELM_MAT.MATERIAL (CODIGO_MATERIAL, DESCRICAO, CODIGO_UNIDADE_MEDIDA, CODIGO_FAMILIA, "
      "CODIGO_GRUPO) SELECT P.SEQUENCIAL_PRODUTO, P.DESCRICAO, P.CODIGO_UNIDADE_MEDIDA, " +
          familia + ", " + grupo + " FROM QUELM_VEN.PRODUTO P WHERE P.SEQUENCIAL_PRODUTO" + produtos +
          " AND NOT EXISTS (SELECT 1 FROM QUELM_MAT.MATERIAL M WHERE M.CODIGO_MATERIAL = P.SEQUENCIAL_PRODUTO)",
      "UPDATE QUELM_VEN.PRODUTO SET CODIGO_MATERIAL = SEQUENCIAL_PRODUTO, QUANTIDADE_CAIXA = 1, SEQUENCIAL_LINHA = " +
          linha + " WHERE SEQUENCIAL_PRODUTO" + produtos + " AND CODIGO_MATERIAL IS NULL",
      "INSERT INTO QUELM_VEN.ITEM_PEDIDO (SEQUENCIAL_ITEM_PEDIDO, SEQUENCIAL_PEDIDO, SEQUENCIAL_PRODUTO) "
      "SELECT " +
          Numero(base * 1000) +
          " + ISP.ID_ITEM_SAIDA_PRODUTO, NS.SEQUENCIAL_PEDIDO, ISP.SEQUENCIAL_PRODUTO "
          "FROM QUELM_VEN.ITEM_SAIDA_PRODUTO ISP, QUELM_MAT.NOTA_SAIDA NS "
          "WHERE NS.SEQUENCIAL_NOTA_SAIDA = ISP.SEQUENCIAL_NOTA_SAIDA AND NS.SEQUENCIAL_PEDIDO IS NOT NULL "
          "AND NS.SEQUENCIAL_NOTA_SAIDA BETWEEN " +
          de + " AND " + ate +
          " AND NOT EXISTS (SELECT 1 FROM QUELM_VEN.ITEM_PEDIDO IP WHERE IP.SEQUENCIAL_PEDIDO = NS.SEQUENCIAL_PEDIDO "
          "AND IP.SEQUENCIAL_PRODUTO = ISP.SEQUENCIAL_PRODUTO)",
  };
}

}  // namespace devolucao_teste
