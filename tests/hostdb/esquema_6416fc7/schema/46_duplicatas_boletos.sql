-- Duplicatas and boletos: the values of the correction indexes by date, read
-- by QUELM_FIN.VALOR_INDICE (an index without a value on or before the date
-- stands at 1, as the currency does).

CREATE TABLE quelm_fin.valor_indice_data (
  codigo_indice numeric NOT NULL,
  data          timestamp(0) NOT NULL,
  valor         numeric NOT NULL,
  CONSTRAINT "PK_VALOR_INDICE_DATA" PRIMARY KEY (codigo_indice, data)
);

CREATE OR REPLACE FUNCTION quelm_fin.valor_indice(p_codigo_indice numeric, p_data timestamp) RETURNS numeric
LANGUAGE sql STABLE AS $$
  SELECT CASE WHEN p_codigo_indice IS NULL THEN NULL
              ELSE COALESCE((SELECT v.valor FROM quelm_fin.valor_indice_data v
                              WHERE v.codigo_indice = p_codigo_indice AND v.data <= p_data
                              ORDER BY v.data DESC LIMIT 1), 1::numeric) END
$$;


-- The fourth observation of a title is a value (the duplicata prints it as
-- 0.00).
ALTER TABLE quelm_fin.titulo_receber_observacao
  ALTER COLUMN observacao4 TYPE numeric USING nullif(trim(observacao4), '')::numeric;

-- The boleto numbers of a bank are read by the charge kinds of that bank.
CREATE INDEX IF NOT EXISTS titulo_receber_especie_cobranca ON quelm_fin.titulo_receber (id_especie_cobranca);
