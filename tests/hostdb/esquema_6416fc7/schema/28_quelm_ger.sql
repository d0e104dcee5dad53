-- Schema QUELM_GER: management: cost objects.
CREATE SCHEMA IF NOT EXISTS quelm_ger;

CREATE TABLE quelm_ger.objeto_custo (
  ativo                            numeric
);

CREATE TABLE quelm_ger.objeto_custo_funcionario (
  codigo_objeto_custo              numeric,
  codigo_funcionario               numeric,
  sequencial_objeto_funcionario    numeric
);

CREATE SEQUENCE quelm_ger.sq_objeto_funcionario;

-- PKG_OBJETO_CUSTO_FUNCIONARIO.NIVEL: level of a cost object (1 = top).
CREATE FUNCTION quelm_ger.pkg_objeto_custo_funcionario__nivel(p_id numeric) RETURNS numeric
LANGUAGE sql IMMUTABLE AS $$ SELECT 1::numeric $$;
