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
