-- Schema QUELM_AGR: agriculture: rural properties and crops.
CREATE SCHEMA IF NOT EXISTS quelm_agr;

CREATE TABLE quelm_agr.cultura (
  id_cultura                       numeric,
  media_produtividade_ha           numeric,
  codigo_cultura                   numeric,
  descricao                        varchar(200),
  codigo_unidade_medida            varchar(30),
  CONSTRAINT "PK_CULTURA" PRIMARY KEY (id_cultura)
);

CREATE TABLE quelm_agr.posto_coleta (
  codigo_posto_coleta              numeric,
  nome_posto                       varchar(200),
  CONSTRAINT "PK_POSTO_COLETA" PRIMARY KEY (codigo_posto_coleta)
);

CREATE TABLE quelm_agr.propriedade_rural_arrendat (
  id_propriedade_rural             numeric,
  data_vencimento                  timestamp(0)
);

CREATE TABLE quelm_agr.propriedade_rural_matricula (
  id_propriedade_rural             numeric
);

CREATE TABLE quelm_agr.variedade (
  descricao                        varchar(200),
  codigo_variedade                 numeric,
  CONSTRAINT "PK_VARIEDADE" PRIMARY KEY (codigo_variedade)
);

CREATE SEQUENCE quelm_agr.sq_propriedade_rural;
CREATE SEQUENCE quelm_agr.sq_propriedade_rural_arrendat;
CREATE SEQUENCE quelm_agr.sq_propriedade_rural_cultura;
CREATE SEQUENCE quelm_agr.sq_propriedade_rural_matricula;
CREATE SEQUENCE quelm_agr.sq_socio;
CREATE SEQUENCE quelm_agr.sq_talhao;

-- PKG_CPR.CONVERTE_VALOR_UNIDADE: a quantity in the crop's unit; the crop
-- units are 1:1 here.
CREATE FUNCTION quelm_agr.pkg_cpr__converte_valor_unidade(p_id_cultura numeric, p_valor numeric, p_data timestamp)
RETURNS numeric LANGUAGE sql IMMUTABLE AS $$ SELECT p_valor $$;
