-- The client form's commercial segmentation: the catalogues of client
-- types, sizes, attendance types and their items, areas, employees, sales
-- publics, channels and levels, with their keys and the columns the page
-- reads. After 54_cliente_paginas.sql.

-- ------------------------------------------------------------ client types
CREATE TABLE IF NOT EXISTS quelm_fin.tipo_cliente (
  sequencial_tipo_cliente numeric,
  CONSTRAINT "PK_TIPO_CLIENTE" PRIMARY KEY (sequencial_tipo_cliente)
);
ALTER TABLE quelm_fin.tipo_cliente
  ADD COLUMN IF NOT EXISTS codigo_tipo_cliente numeric,
  ADD COLUMN IF NOT EXISTS descricao           varchar(200),
  ADD COLUMN IF NOT EXISTS detalhes            varchar(200),
  ADD COLUMN IF NOT EXISTS id_canal_vendas     numeric;
-- The form looks a type up by the code the user types.
CREATE INDEX IF NOT EXISTS fin_tipo_cliente_codigo ON quelm_fin.tipo_cliente (codigo_tipo_cliente);

-- The channel of a client type for one attendance type.
CREATE TABLE IF NOT EXISTS quelm_fin.tipo_cliente_canal (
  sequencial_tipo_cliente numeric,
  id_tipo_atendimento     numeric
);
ALTER TABLE quelm_fin.tipo_cliente_canal
  ADD COLUMN IF NOT EXISTS sequencial_tipo_cliente numeric,
  ADD COLUMN IF NOT EXISTS id_tipo_atendimento     numeric,
  ADD COLUMN IF NOT EXISTS id_canal_vendas         numeric;
ALTER TABLE quelm_fin.tipo_cliente_canal
  ADD CONSTRAINT "PK_TIPO_CLIENTE_CANAL" PRIMARY KEY (sequencial_tipo_cliente, id_tipo_atendimento);
ALTER TABLE quelm_fin.tipo_cliente_canal
  ADD CONSTRAINT "FK_TIPO_CLIENTE_CANAL_TIPO_CLIENTE" FOREIGN KEY (sequencial_tipo_cliente)
  REFERENCES quelm_fin.tipo_cliente (sequencial_tipo_cliente);

-- ------------------------------------------------------- attendance types
CREATE TABLE IF NOT EXISTS quelm_ven.tipo_atendimento (
  id_tipo_atendimento numeric,
  CONSTRAINT "PK_TIPO_ATENDIMENTO" PRIMARY KEY (id_tipo_atendimento)
);
ALTER TABLE quelm_ven.tipo_atendimento ADD COLUMN IF NOT EXISTS descricao varchar(200);

-- The area, employees, level and tray flag an attendance type allows.
CREATE TABLE IF NOT EXISTS quelm_ven.tipo_atendimento_item (
  id_tipo_atendimento numeric
);
ALTER TABLE quelm_ven.tipo_atendimento_item
  ADD COLUMN IF NOT EXISTS id_tipo_atendimento     numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_metragem     numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_funcionarios numeric,
  ADD COLUMN IF NOT EXISTS id_cliente_niveis       numeric,
  ADD COLUMN IF NOT EXISTS bandejado               numeric;
ALTER TABLE quelm_ven.tipo_atendimento_item
  ADD CONSTRAINT "FK_TIPO_ATENDIMENTO_ITEM_TIPO_ATENDIMENTO" FOREIGN KEY (id_tipo_atendimento)
  REFERENCES quelm_ven.tipo_atendimento (id_tipo_atendimento);
CREATE INDEX IF NOT EXISTS ven_tipo_atendimento_item_tipo ON quelm_ven.tipo_atendimento_item (id_tipo_atendimento);

-- ------------------------------------------------------------- catalogues
CREATE TABLE IF NOT EXISTS quelm_fin.cliente_tamanho (
  id_cliente_tamanho numeric,
  CONSTRAINT "PK_CLIENTE_TAMANHO" PRIMARY KEY (id_cliente_tamanho)
);
ALTER TABLE quelm_fin.cliente_tamanho ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS quelm_fin.cliente_metragem (
  id_cliente_metragem numeric,
  CONSTRAINT "PK_CLIENTE_METRAGEM" PRIMARY KEY (id_cliente_metragem)
);
ALTER TABLE quelm_fin.cliente_metragem ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS quelm_fin.cliente_funcionarios (
  id_cliente_funcionarios numeric,
  CONSTRAINT "PK_CLIENTE_FUNCIONARIOS" PRIMARY KEY (id_cliente_funcionarios)
);
ALTER TABLE quelm_fin.cliente_funcionarios ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS quelm_fin.cliente_niveis (
  id_cliente_niveis numeric,
  CONSTRAINT "PK_CLIENTE_NIVEIS" PRIMARY KEY (id_cliente_niveis)
);
ALTER TABLE quelm_fin.cliente_niveis ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS quelm_ven.publico_vendas (
  id_publico_vendas numeric,
  CONSTRAINT "PK_PUBLICO_VENDAS" PRIMARY KEY (id_publico_vendas)
);
ALTER TABLE quelm_ven.publico_vendas ADD COLUMN IF NOT EXISTS descricao varchar(200);

CREATE TABLE IF NOT EXISTS quelm_ven.canal_vendas (
  id_canal_vendas numeric,
  CONSTRAINT "PK_CANAL_VENDAS" PRIMARY KEY (id_canal_vendas)
);
ALTER TABLE quelm_ven.canal_vendas ADD COLUMN IF NOT EXISTS descricao varchar(200);
