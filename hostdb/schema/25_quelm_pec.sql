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
