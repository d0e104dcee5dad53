-- Customer returns of the Hestowin, Ludovena, Kelvorine, Varnholt, Caspelune
-- and Marvique forms: the entry invoice's ICMS credit rows and the columns
-- of the returns and their items these forms read.

-- An entry invoice's tax rows: the kind of taxation (3: ICMS credited), the
-- amount credited and the row's note.
ALTER TABLE quelm_mat.tributacao_entrada
  ADD COLUMN IF NOT EXISTS codigo_tipo_tributacao numeric,
  ADD COLUMN IF NOT EXISTS imposto_creditado      numeric,
  ADD COLUMN IF NOT EXISTS observacoes            varchar(400);

-- The entry invoice's internal-use mark and the rural property it was issued
-- for (the Ludovena forms print the property's address for the client's).
ALTER TABLE quelm_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS uso_interno          varchar(1),
  ADD COLUMN IF NOT EXISTS id_propriedade_rural numeric;
ALTER TABLE quelm_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS telefone varchar(30);
