-- Schema QUELM_FRO: fleet.
CREATE SCHEMA IF NOT EXISTS quelm_fro;


-- Vehicle owners of the fleet, by their CPF or CNPJ.
CREATE TABLE quelm_fro.proprietario (
  id_proprietario                  numeric,
  cnpj_cpf                         varchar(18),
  nome                             varchar(200),
  CONSTRAINT "PK_PROPRIETARIO" PRIMARY KEY (id_proprietario)
);
