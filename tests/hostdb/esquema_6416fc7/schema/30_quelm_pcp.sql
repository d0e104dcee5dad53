-- Schema QUELM_PCP: production planning.
CREATE SCHEMA IF NOT EXISTS quelm_pcp;


-- Contract number of an outgoing invoice: none recorded here.
CREATE FUNCTION quelm_pcp.numero_contrato(p_sequencial_nota_saida numeric) RETURNS varchar
LANGUAGE sql IMMUTABLE AS $$ SELECT NULL::varchar $$;
