-- Schema QUELM_MAT: materials and invoicing: outgoing invoices, suppliers, units of measure.
CREATE SCHEMA IF NOT EXISTS quelm_mat;

CREATE TABLE quelm_mat.categoria_nota_entrada (
  descricao                        varchar(200),
  sequencial_categoria_entrada     numeric,
  ativa                            numeric
);

CREATE TABLE quelm_mat.conta_categoria (
  sequencial_conta_categoria       numeric,
  sequencial_categoria_entrada     numeric,
  codigo_fornecedor                numeric,
  codigo_conta_contabil            numeric,
  id_historico                     numeric,
  codigo_empresa                   numeric,
  CONSTRAINT "PK_CONTA_CATEGORIA" PRIMARY KEY (sequencial_conta_categoria),
  CONSTRAINT "MAT0135_0001" UNIQUE (codigo_fornecedor, sequencial_categoria_entrada, codigo_conta_contabil)
);

CREATE TABLE quelm_mat.estado (
  uf                               varchar(2),
  nome                             varchar(200)
);

CREATE TABLE quelm_mat.familia (
  nome                             varchar(200),
  codigo_familia                   numeric,
  CONSTRAINT "PK_FAMILIA" PRIMARY KEY (codigo_familia)
);

CREATE TABLE quelm_mat.fornecedor (
  codigo_fornecedor                numeric,
  razao_social                     varchar(200),
  CONSTRAINT "PK_FORNECEDOR" PRIMARY KEY (codigo_fornecedor)
);

CREATE TABLE quelm_mat.grupo (
  nome                             varchar(200),
  codigo_grupo                     numeric,
  codigo_familia                   numeric,
  CONSTRAINT "PK_GRUPO" PRIMARY KEY (codigo_grupo)
);

CREATE TABLE quelm_mat.grupo_fornecedor (
  codigo_fornecedor                numeric,
  codigo_familia                   numeric,
  codigo_grupo                     numeric,
  CONSTRAINT "MAT0148_0005" UNIQUE (codigo_fornecedor, codigo_familia, codigo_grupo)
);

CREATE TABLE quelm_mat.item_nota_servico (
  valor_total                      numeric,
  iss                              varchar(100),
  sequencial_nota_saida            numeric,
  codigo_produto                   numeric,
  tipo                             varchar(20)
);

CREATE TABLE quelm_mat.material_fornecedor (
  sequencial_material_fornecedor   numeric,
  codigo_material                  numeric,
  codigo_fornecedor                numeric,
  descricao                        varchar(200),
  CONSTRAINT "PK_MATERIAL_FORNECEDOR" PRIMARY KEY (sequencial_material_fornecedor),
  CONSTRAINT "MAT0166_0001" UNIQUE (codigo_material, codigo_fornecedor)
);

CREATE TABLE quelm_mat.nota_saida (
  codigo_empresa                   numeric,
  sequencial_nota_saida            numeric,
  id_nota_fiscal                   numeric,
  sequencial_pedido                numeric,
  sequencial_categoria_pedido      numeric,
  data_emissao                     timestamp(0),
  numero                           numeric,
  chave                            numeric,
  nota_saida                       numeric,
  situacao                         varchar(20),
  serie                            varchar(30),
  uf                               varchar(2),
  CONSTRAINT "PK_NOTA_SAIDA" PRIMARY KEY (nota_saida)
);

CREATE TABLE quelm_mat.nota_saida_sequencia (
  sequencia_nota                   numeric,
  codigo_empresa                   numeric
);

CREATE TABLE quelm_mat.tipo_fornecedor (
  id_tipo_fornecedor               numeric,
  codigo_tipo_fornecedor           numeric,
  CONSTRAINT "PK_TIPO_FORNECEDOR" PRIMARY KEY (id_tipo_fornecedor)
);

CREATE TABLE quelm_mat.unidade_medida (
  descricao                        varchar(200),
  codigo_unidade_medida            varchar(30),
  unidade_medida_cte               varchar(30),
  fator                            numeric,
  CONSTRAINT "PK_UNIDADE_MEDIDA" PRIMARY KEY (codigo_unidade_medida)
);

CREATE SEQUENCE quelm_mat.sq_conta_categoria;
CREATE SEQUENCE quelm_mat.sq_id_armazem;
CREATE SEQUENCE quelm_mat.sq_integracao_log;
CREATE SEQUENCE quelm_mat.sq_material_fornecedor;
CREATE SEQUENCE quelm_mat.sq_ocorrencia_fornecedor;

-- CNPJ check digits: 'S' for a valid CNPJ (punctuation ignored), 'N' otherwise.
CREATE FUNCTION quelm_mat.cnpj(p_cnpj text) RETURNS varchar
LANGUAGE plpgsql IMMUTABLE AS $$
DECLARE
  d text := regexp_replace(coalesce(p_cnpj, ''), '[^0-9]', '', 'g');
  w1 int[] := ARRAY[5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  w2 int[] := ARRAY[6, 5, 4, 3, 2, 9, 8, 7, 6, 5, 4, 3, 2];
  s int;
  dv1 int;
  dv2 int;
BEGIN
  IF length(d) <> 14 OR coalesce(p_cnpj, '') ~ '[^0-9./ -]' THEN
    RETURN 'N';
  END IF;
  s := 0;
  FOR i IN 1..12 LOOP s := s + substr(d, i, 1)::int * w1[i]; END LOOP;
  dv1 := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
  s := 0;
  FOR i IN 1..13 LOOP
    s := s + (CASE WHEN i = 13 THEN dv1 ELSE substr(d, i, 1)::int END) * w2[i];
  END LOOP;
  dv2 := CASE WHEN s % 11 < 2 THEN 0 ELSE 11 - s % 11 END;
  RETURN CASE WHEN substr(d, 13, 1)::int = dv1 AND substr(d, 14, 1)::int = dv2 THEN 'S' ELSE 'N' END;
END $$;

-- PKG_GRUPO_FORNECEDOR.INCLUIR: links a supplier to a family and group.
CREATE FUNCTION quelm_mat.pkg_grupo_fornecedor__incluir(p_codigo_familia numeric, p_codigo_fornecedor numeric, p_codigo_grupo numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  INSERT INTO quelm_mat.grupo_fornecedor (codigo_fornecedor, codigo_familia, codigo_grupo)
  VALUES (p_codigo_fornecedor, p_codigo_familia, p_codigo_grupo);
END $$;

-- The client and brand of a standalone invoice, and its item lines as the
-- certificates read them.
ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric,
  ADD COLUMN IF NOT EXISTS marca          varchar(100);
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS descricao  varchar(200),
  ADD COLUMN IF NOT EXISTS unidade    varchar(30),
  ADD COLUMN IF NOT EXISTS quantidade numeric,
  ADD COLUMN IF NOT EXISTS peso       numeric;

-- Entity data that the registry's detail form copies into a supplier's row.
ALTER TABLE quelm_mat.fornecedor
  ADD COLUMN IF NOT EXISTS id_entidade         numeric,
  ADD COLUMN IF NOT EXISTS tipo_pessoa         varchar(20),
  ADD COLUMN IF NOT EXISTS cgc                 varchar(18),
  ADD COLUMN IF NOT EXISTS inscricao_estadual  varchar(30),
  ADD COLUMN IF NOT EXISTS nome_fantasia       varchar(200),
  ADD COLUMN IF NOT EXISTS cep                 varchar(9),
  ADD COLUMN IF NOT EXISTS endereco            varchar(200),
  ADD COLUMN IF NOT EXISTS numero              varchar(20),
  ADD COLUMN IF NOT EXISTS bairro              varchar(100),
  ADD COLUMN IF NOT EXISTS cidade              varchar(100),
  ADD COLUMN IF NOT EXISTS uf                  varchar(2),
  ADD COLUMN IF NOT EXISTS caixa_postal        varchar(20),
  ADD COLUMN IF NOT EXISTS e_mail              varchar(200),
  ADD COLUMN IF NOT EXISTS fone                varchar(30),
  ADD COLUMN IF NOT EXISTS fax                 varchar(30);

-- The numbers of a print in delivery: committed, under the company's series
-- lock, before the report goes to the printer; removed when the print's
-- marking commits or its failed delivery is undone. A row left behind is a
-- print whose session ended in between: its document keeps the number (a
-- reprint prints it again), and the next print of the company tells the
-- user which document to check (avisada 'S' once told). A report for a
-- device or FIFO goes through a spool file, named in the row (arquivo)
-- before it is made; a print that reserves no number (a reprint) has a row
-- of its own for each document (copia 'S') for that. The port is set
-- (porta) with the marking's commit, and the row stays until the copy to
-- the port is done: a row left behind then (its print's lock gone) names
-- the spool file to send again, and goes, with its file, once the document
-- is printed again; a copy's row left behind before that names a file
-- nothing needs, which goes with it. A copy's row carries the document's
-- company and series too (codigo_empresa, tabela_sequencia), so that the
-- company's next print tells it. While its print runs, the print's session
-- holds a lock named by the row (kit::IdEntrega of entrega): a row whose
-- lock is held is told of nothing. That lock goes with the session, so the
-- print process holds a sign of life of its own as well (a locked file in
-- its temporary folder, prn::TPrintLife), which a print on its workstation
-- checks; elsewhere a row is taken as a live print's until its deadline
-- (prazo: the print's start plus its spooler bound and its port wait), told
-- as such, and never as interrupted. A row of an older release has none. A file goes only when it is a spool file
-- of the user's own in the print's temporary folder (one gone from wherever
-- it was needs nothing); a row that names anything else is told once
-- (recusada 'S'), for the workstation and folder it was refused from
-- (recusada_em: the workstation, a space, the folder), and stays as it is:
-- no print from there tells it again, a print from another folder looks at
-- it afresh. A row refused before recusada_em existed is refused
-- everywhere. A row names the workstation whose temporary folder keeps its
-- files (estacao: the user, the host's name and the machine's identity):
-- only a print there looks at them; another workstation tells them as kept
-- there, one notice for each workstation. A print of a document settles the
-- rows of its earlier copies, refused or not, as its whole report is on
-- paper again: each is marked needless (superada 'S') with the print's
-- marks, then its files go, then the row; a row of another workstation
-- stays needless, and the next print of the company there removes it with
-- its files (a print elsewhere does not read it). A row of an older
-- database has no workstation: it is taken as this workstation's, as it
-- always was.
CREATE TABLE quelm_mat.nota_saida_entrega (
  entrega                          varchar(40),
  tabela_sequencia                 varchar(100),
  codigo_empresa                   numeric,
  tabela_documento                 varchar(100),
  valor_documento                  numeric,
  nota                             numeric,
  nota_anterior                    numeric,
  data_entrega                     timestamp(0),
  avisada                          varchar(1),
  arquivo                          varchar(4000),
  porta                            varchar(4000),
  copia                            varchar(1),
  recusada                         varchar(1),
  estacao                          varchar(300),
  superada                         varchar(1),
  recusada_em                      varchar(4000),
  prazo                            timestamp(0),
  CONSTRAINT "PK_NOTA_SAIDA_ENTREGA" PRIMARY KEY (entrega, tabela_documento, valor_documento)
);
CREATE INDEX IF NOT EXISTS mat_nota_saida_entrega_documento ON quelm_mat.nota_saida_entrega (tabela_documento, valor_documento);
-- What a company's print reads: the rows not told yet (those refused
-- elsewhere apart, so that a print never reads those refused from where it
-- is), and the needless rows of its own workstation (those of another cost
-- it nothing).
CREATE INDEX IF NOT EXISTS mat_nota_saida_entrega_aviso ON quelm_mat.nota_saida_entrega (codigo_empresa)
  WHERE avisada IS NULL AND superada IS NULL AND recusada IS NULL;
CREATE INDEX IF NOT EXISTS mat_nota_saida_entrega_recusada ON quelm_mat.nota_saida_entrega (codigo_empresa, recusada_em)
  WHERE avisada IS NULL AND superada IS NULL AND recusada_em IS NOT NULL;
CREATE INDEX IF NOT EXISTS mat_nota_saida_entrega_superada ON quelm_mat.nota_saida_entrega (codigo_empresa, estacao)
  WHERE superada IS NOT NULL;
