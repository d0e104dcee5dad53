-- Standalone invoices, the Ludovena, Marvique, Varnholt, Tirolanz, Caspelune,
-- Kelvorin and Colvessa forms: the settings their layouts print and the
-- host columns their queries read.

-- The code of the fiscal post the Ludovena forms print on every page
-- ("CODIGO DO POSTO FISCAL: " and the code); none prints nothing.
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS codigo_posto_fiscal         varchar(20);

-- The Colvessa form prints the invoice's payment terms and charge kind.
ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca           numeric;

-- The Varnholt forms read whether the order's category is a sale to a
-- public body.
ALTER TABLE quelm_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS venda_orgao_publico numeric DEFAULT 0;

-- The operation code of an item (the Varnholt product rows print it).
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS codigo_natureza_operacao numeric;
