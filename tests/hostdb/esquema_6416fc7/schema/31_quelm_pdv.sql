-- Schema QUELM_PDV: point-of-sale export.
CREATE SCHEMA IF NOT EXISTS quelm_pdv;

CREATE TABLE quelm_pdv.tabela_base (
  id_tabela_base                   numeric,
  table_owner_bremoult             varchar(100),
  table_name_bremoult              varchar(100),
  CONSTRAINT "PK_TABELA_BASE" PRIMARY KEY (id_tabela_base)
);

CREATE TABLE quelm_pdv.tabela_exportar (
  id_tabela_exportar               numeric,
  id_tabela_base                   numeric,
  chave                            numeric,
  CONSTRAINT "PK_TABELA_EXPORTAR" PRIMARY KEY (id_tabela_exportar)
);

CREATE TABLE quelm_pdv.tabela_exportar_ponto_venda (
  data_cancelamento                timestamp(0),
  id_tabela_exportar_ponto_venda   numeric,
  usuario_cancelamento             varchar(30),
  id_tabela_exportar               numeric,
  situacao_integracao              varchar(20),
  tpv                              varchar(100),
  CONSTRAINT "PK_TABELA_EXPORTAR_PONTO_VENDA" PRIMARY KEY (id_tabela_exportar_ponto_venda)
);
