-- Schema QUELM_COOP: cooperative members.
CREATE SCHEMA IF NOT EXISTS quelm_coop;

CREATE TABLE quelm_coop.propriedade_rural (
  endereco                         varchar(200),
  bairro                           varchar(200),
  inscricao_estadual               varchar(100),
  inscricao_produtor               varchar(100),
  cidade                           varchar(200),
  cep                              varchar(9),
  uf                               varchar(2),
  cnpj                             varchar(18),
  id_propriedade_rural             numeric,
  CONSTRAINT "PK_PROPRIEDADE_RURAL" PRIMARY KEY (id_propriedade_rural)
);

CREATE SEQUENCE quelm_coop.sq_cooperado;

-- Cooperative members: one row per entity holding the role.
CREATE TABLE quelm_coop.cooperado (
  id_cooperado                     numeric,
  id_entidade                      numeric,
  CONSTRAINT "PK_COOPERADO" PRIMARY KEY (id_cooperado)
);
