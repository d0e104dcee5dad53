-- Schema QUELM_PEC: livestock: ranchers and advisors.
CREATE SCHEMA IF NOT EXISTS quelm_pec;

CREATE TABLE quelm_pec.pecuarista_documentos (
  id_pecuarista_documentos         numeric,
  arquivo                          bytea,
  nome_arquivo                     varchar(200),
  CONSTRAINT "PK_PECUARISTA_DOCUMENTOS" PRIMARY KEY (id_pecuarista_documentos)
);

CREATE SEQUENCE quelm_pec.sq_assessor_pecuario;
CREATE SEQUENCE quelm_pec.sq_pecuarista;
CREATE SEQUENCE quelm_pec.sq_pecuarista_assinatura;
CREATE SEQUENCE quelm_pec.sq_pecuarista_documentos;
CREATE SEQUENCE quelm_pec.sq_pecuarista_proc_judicial;

-- Ranchers and livestock advisors: one row per entity holding the role.
CREATE TABLE quelm_pec.pecuarista (
  id_pecuarista                    numeric,
  id_entidade                      numeric,
  cpf_cnpj                         varchar(18),
  CONSTRAINT "PK_PECUARISTA" PRIMARY KEY (id_pecuarista)
);
CREATE TABLE quelm_pec.assessor_pecuario (
  id_assessor_pecuario             numeric,
  id_entidade                      numeric,
  CONSTRAINT "PK_ASSESSOR_PECUARIO" PRIMARY KEY (id_assessor_pecuario)
);
