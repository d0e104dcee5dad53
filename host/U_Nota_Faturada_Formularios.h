// The billed-invoice form's texts that the Tirolanz, Ostravene, Kelvorin,
// Caspelune and Mervaso forms read: the columns of its invoice query
// (SQLImprimeNota) beyond the others, the item rows and the observation rows
// by SEQ_NOTA, and the states of company and invoice.
#pragma once

#include <string>
#include <vector>

// Lines of the SELECT list of SQLImprimeNota, each ending with a comma: the
// client's trade name and sales region, the order's date, the category's
// ICMS flags and the invoice's promotional discount.
std::string ColunasNotaFormularios();

// Item rows of one invoice (:SEQ_NOTA), products first: the products with
// their observation and lots (OBSERVACAO_PRODUTO), then with
// ID_ITEM_SAIDA_PRODUTO 0 the discounts, the ICMS-group observations, the
// invoice's OBSERVACOES and the products' ICMS substitution lines; rows that
// tie on kind, product and observation by their own key (ID_LINHA).
std::vector<std::string> TextoItensPedido();

// Observation rows of one invoice (:SEQ_NOTA), column OBSERVACAO: the ICMS
// groups' observations, the invoice's OBSERVACOES, the PIS/COFINS sentence
// when a product is under that substitution, the ICMS substitution lines
// (by product and item).
std::vector<std::string> TextoObservacoesNota();

// UF_EMPRESA and UF_NOTA (the invoice's own state, else its client's) by
// :codigo_empresa and :sequencial_nota_saida.
std::vector<std::string> TextoPesquisaEmpresa();

// The sentence printed when a product of the invoice is under PIS/COFINS
// substitution.
inline constexpr const char* kFrasePisCofins = "PIS E COFINS RECOLHIDOS PELO REGIME DE SUBSTITUICAO TRIBUTARIA";
