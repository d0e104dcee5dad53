-- The client form's pages: owners, delivery places, families and groups,
-- sales agents and their regions, charge species, billing instructions,
-- product lines and their SIF restrictions, occurrences and attachments,
-- dependants and supplier-specific information.

-- ---------------------------------------------------------------- delivery places
ALTER TABLE quelm_fin.local_entrega
  ADD COLUMN IF NOT EXISTS sequencial_local_entrega numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente           numeric,
  ADD COLUMN IF NOT EXISTS codigo_local             varchar(20),
  ADD COLUMN IF NOT EXISTS codigo_cidade            numeric,
  ADD COLUMN IF NOT EXISTS telefone                 varchar(30),
  ADD COLUMN IF NOT EXISTS cnpj_cobranca            varchar(20),
  ADD COLUMN IF NOT EXISTS inscricao_estadual       varchar(20),
  ADD COLUMN IF NOT EXISTS numero_matricula         varchar(30),
  ADD COLUMN IF NOT EXISTS itinerario               varchar(200),
  ADD COLUMN IF NOT EXISTS razao_social             varchar(200),
  ADD COLUMN IF NOT EXISTS latitude                 varchar(20),
  ADD COLUMN IF NOT EXISTS longitude                varchar(20),
  ADD COLUMN IF NOT EXISTS ponto_referencia         varchar(200);
-- A place stored by the client form has the key its new-row event drew;
-- the invoices' key follows it.
CREATE FUNCTION quelm_fin.local_entrega_chave() RETURNS trigger LANGUAGE plpgsql AS $$
BEGIN
  IF new.id_local_entrega IS NULL THEN
    new.id_local_entrega := coalesce(new.sequencial_local_entrega, nextval('quelm_fin.sq_local_entrega'));
  END IF;
  IF new.sequencial_local_entrega IS NULL THEN new.sequencial_local_entrega := new.id_local_entrega; END IF;
  RETURN new;
END $$;
CREATE TRIGGER local_entrega_chave BEFORE INSERT ON quelm_fin.local_entrega
  FOR EACH ROW EXECUTE FUNCTION quelm_fin.local_entrega_chave();
CREATE UNIQUE INDEX IF NOT EXISTS fin_local_entrega_sequencial ON quelm_fin.local_entrega (sequencial_local_entrega);
CREATE INDEX IF NOT EXISTS fin_local_entrega_cliente ON quelm_fin.local_entrega (codigo_cliente, codigo_local);

-- ---------------------------------------------------------------- owners
ALTER TABLE quelm_fin.cliente_proprietario
  ADD COLUMN IF NOT EXISTS nome         varchar(100),
  ADD COLUMN IF NOT EXISTS cpf          varchar(14),
  ADD COLUMN IF NOT EXISTS data_entrada timestamp(0);
CREATE INDEX IF NOT EXISTS fin_cliente_proprietario_cliente ON quelm_fin.cliente_proprietario (codigo_cliente);
CREATE INDEX IF NOT EXISTS fin_cliente_proprietario_cpf ON quelm_fin.cliente_proprietario (cpf);

-- ---------------------------------------------------------------- families and groups
CREATE INDEX IF NOT EXISTS mat_grupo_familia ON quelm_mat.grupo (codigo_familia);

-- ---------------------------------------------------------------- sales agents
ALTER TABLE quelm_fin.cliente_representante
  ADD COLUMN IF NOT EXISTS periodicidade_visita varchar(1),
  ADD COLUMN IF NOT EXISTS rota_visita          varchar(20),
  ADD COLUMN IF NOT EXISTS sequencia_visita     numeric,
  ADD COLUMN IF NOT EXISTS media_compra         numeric,
  ADD COLUMN IF NOT EXISTS limite_pedido        numeric;
CREATE INDEX IF NOT EXISTS fin_cliente_representante_agente
  ON quelm_fin.cliente_representante (codigo_cliente, codigo_representante);
ALTER TABLE quelm_fin.regiao_representante
  ADD COLUMN IF NOT EXISTS sequencial_regiao_representant numeric;
CREATE INDEX IF NOT EXISTS fin_regiao_representante_regiao
  ON quelm_fin.regiao_representante (sequencial_regiao_venda, codigo_representante);
ALTER TABLE quelm_fin.hist_bloqueio_representante
  ADD COLUMN IF NOT EXISTS data timestamp(0) DEFAULT localtimestamp(0),
  ADD CONSTRAINT "PK_HIST_BLOQUEIO_REPRESENTANTE" PRIMARY KEY (id_historico_bloqueio);
CREATE SEQUENCE IF NOT EXISTS quelm_fin.sq_hist_bloqueio_representante;
CREATE INDEX IF NOT EXISTS fin_hist_bloqueio_representante_agente
  ON quelm_fin.hist_bloqueio_representante (codigo_representante);

-- ---------------------------------------------------------------- charge species and instructions
ALTER TABLE quelm_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS permite_padrao numeric DEFAULT 1;
CREATE TABLE quelm_fin.especie_cobranca_cliente (
  id_especie_cobranca_cliente numeric,
  codigo_cliente              numeric,
  id_especie_cobranca         numeric,
  padrao                      numeric DEFAULT 0,
  CONSTRAINT "PK_ESPECIE_COBRANCA_CLIENTE" PRIMARY KEY (id_especie_cobranca_cliente)
);
CREATE INDEX fin_especie_cobranca_cliente_cliente ON quelm_fin.especie_cobranca_cliente (codigo_cliente);
CREATE TABLE quelm_fin.instrucao_cliente (
  id_instrucao_cliente      numeric,
  codigo_cliente            numeric,
  codigo_instrucao_cobranca numeric,
  complemento               varchar(100),
  CONSTRAINT "PK_INSTRUCAO_CLIENTE" PRIMARY KEY (id_instrucao_cliente)
);
CREATE INDEX fin_instrucao_cliente_cliente ON quelm_fin.instrucao_cliente (codigo_cliente);

-- ---------------------------------------------------------------- product lines
-- The oldest production date the client accepts, in days.
ALTER TABLE quelm_ven.linha_cliente ALTER COLUMN limite_data_producao TYPE numeric USING NULL;
CREATE INDEX IF NOT EXISTS ven_linha_cliente_cliente ON quelm_ven.linha_cliente (codigo_cliente, sequencial_linha);
CREATE INDEX IF NOT EXISTS ven_linha_codigo ON quelm_ven.linha (codigo_linha);
ALTER TABLE quelm_ven.restricao_sif_cliente
  ADD COLUMN IF NOT EXISTS id_linha_cliente numeric;
CREATE INDEX IF NOT EXISTS ven_restricao_sif_cliente_linha ON quelm_ven.restricao_sif_cliente (id_linha_cliente);
-- The plants whose products the client refuses for a product line, as text.
CREATE FUNCTION quelm_fin.pkg_cliente__sif_bloqueado(p_id_linha_cliente numeric) RETURNS text
LANGUAGE sql STABLE AS $$
  SELECT string_agg(r.codigo_sif::text, ', ' ORDER BY r.id_restricao_sif_cliente)
    FROM quelm_ven.restricao_sif_cliente r WHERE r.id_linha_cliente = p_id_linha_cliente
$$;

-- ---------------------------------------------------------------- order categories of a client
ALTER TABLE quelm_ven.categoria_pedido_cliente
  ADD COLUMN IF NOT EXISTS id_categoria_pedido_cliente numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente              numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric,
  ADD COLUMN IF NOT EXISTS "default"                   numeric DEFAULT 0;
CREATE UNIQUE INDEX IF NOT EXISTS ven_categoria_pedido_cliente_id
  ON quelm_ven.categoria_pedido_cliente (id_categoria_pedido_cliente);
CREATE INDEX IF NOT EXISTS ven_categoria_pedido_cliente_cliente
  ON quelm_ven.categoria_pedido_cliente (codigo_cliente, sequencial_categoria_pedido);

-- ---------------------------------------------------------------- occurrences and attachments
-- ARQUIVO keeps the older copy (the taxpayer registry's XML);
-- ARQUIVO_OCORRENCIA the file's bytes.
ALTER TABLE quelm_fin.ocorrencia_cliente
  ALTER COLUMN arquivo_ocorrencia TYPE bytea USING convert_to(arquivo_ocorrencia, 'UTF8'),
  ALTER COLUMN historico TYPE varchar(1024),
  ADD COLUMN IF NOT EXISTS data_agenda timestamp(0);
CREATE VIEW quelm_fin.v_ocorrencia_cliente AS SELECT * FROM quelm_fin.ocorrencia_cliente;
ALTER TABLE quelm_fin.anexo_cliente
  ADD COLUMN IF NOT EXISTS codigo_cliente numeric,
  ADD COLUMN IF NOT EXISTS data           timestamp(0) DEFAULT localtimestamp(0),
  ADD COLUMN IF NOT EXISTS usuario        varchar(30) DEFAULT current_user,
  ADD COLUMN IF NOT EXISTS observacao     varchar(80),
  ADD CONSTRAINT "PK_ANEXO_CLIENTE" PRIMARY KEY (id_anexo);
CREATE INDEX fin_anexo_cliente_cliente ON quelm_fin.anexo_cliente (codigo_cliente);

-- ---------------------------------------------------------------- dependants
CREATE TABLE quelm_fin.dependentes (
  sequencial_dependentes numeric,
  codigo_cliente         numeric,
  nome                   varchar(100),
  data_nascimento        timestamp(0),
  sexo                   varchar(1),
  grau_parentesco        numeric,
  rg                     varchar(20),
  cpf                    varchar(14),
  inativo                numeric DEFAULT 0,
  CONSTRAINT "PK_DEPENDENTES" PRIMARY KEY (sequencial_dependentes)
);
CREATE INDEX fin_dependentes_cliente ON quelm_fin.dependentes (codigo_cliente);

-- ---------------------------------------------------------------- supplier-specific information
ALTER TABLE quelm_fin.tipo_informacao
  ADD COLUMN IF NOT EXISTS restricao_valor numeric DEFAULT 0;
ALTER TABLE quelm_fin.tipo_informacao_valor ALTER COLUMN valor TYPE varchar(100);
CREATE UNIQUE INDEX IF NOT EXISTS fin_tipo_informacao_valor_tipo ON quelm_fin.tipo_informacao_valor (id_tipo_informacao, valor);
CREATE TABLE quelm_fin.cliente_fornecedor (
  id_cliente_fornecedor numeric,
  codigo_cliente        numeric,
  codigo_fornecedor     numeric,
  id_tipo_informacao    numeric,
  valor                 varchar(100),
  CONSTRAINT "PK_CLIENTE_FORNECEDOR" PRIMARY KEY (id_cliente_fornecedor)
);
CREATE INDEX fin_cliente_fornecedor_cliente ON quelm_fin.cliente_fornecedor (codigo_cliente, codigo_fornecedor);
