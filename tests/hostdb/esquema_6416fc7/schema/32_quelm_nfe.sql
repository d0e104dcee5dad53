-- Schema QUELM_NFE: electronic invoices.
CREATE SCHEMA IF NOT EXISTS quelm_nfe;

CREATE TABLE quelm_nfe.nota_fiscal (
  id_nota_fiscal                   numeric,
  t                                varchar(100),
  CONSTRAINT "PK_NOTA_FISCAL" PRIMARY KEY (id_nota_fiscal)
);

CREATE TABLE quelm_nfe.parametros (
  edoc_host                        varchar(100),
  edoc_porta                       varchar(100),
  edoc_grupo                       varchar(100),
  edoc_usuario                     varchar(100),
  edoc_senha                       varchar(100),
  codigo_empresa                   numeric
);
