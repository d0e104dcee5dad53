-- The client form's credit, accounting, preference-list, certificate,
-- contact, section and point-of-sale pages: the full columns of their
-- tables, the catalogues they read, and the client row's lookup texts.
-- After 53_cliente.sql, which recreates V_CLIENTE.

-- ---------------------------------------------------------------- credit
ALTER TABLE quelm_fin.limite_solicitacao
  ADD COLUMN IF NOT EXISTS data_situacao               timestamp(0),
  ADD COLUMN IF NOT EXISTS valor_aprovado              numeric,
  ADD COLUMN IF NOT EXISTS valor_anterior              numeric,
  ADD COLUMN IF NOT EXISTS valor_recomendado           numeric,
  ADD COLUMN IF NOT EXISTS observacao                  varchar(4000),
  ADD COLUMN IF NOT EXISTS sequencial_situacao_cliente numeric,
  ADD COLUMN IF NOT EXISTS situacao_aprovada           varchar(1),
  ADD COLUMN IF NOT EXISTS data_aprovacao              timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario_aprovacao           varchar(30);
ALTER TABLE quelm_fin.limite_solicitacao ALTER COLUMN motivo TYPE varchar(128);
CREATE INDEX IF NOT EXISTS fin_limite_solicitacao_data ON quelm_fin.limite_solicitacao (data);

ALTER TABLE quelm_fin.cliente_documentos
  ADD COLUMN IF NOT EXISTS id_cliente_documento numeric,
  ADD COLUMN IF NOT EXISTS data_vencimento      timestamp(0),
  ADD COLUMN IF NOT EXISTS data_entrega         timestamp(0),
  ADD COLUMN IF NOT EXISTS usuario              varchar(30);
ALTER TABLE quelm_fin.cliente_documentos ADD CONSTRAINT "PK_CLIENTE_DOCUMENTOS" PRIMARY KEY (id_cliente_documento);
CREATE INDEX IF NOT EXISTS fin_cliente_documentos_cliente ON quelm_fin.cliente_documentos (codigo_cliente);
CREATE INDEX IF NOT EXISTS fin_tipo_cadastro_documento_tipo ON quelm_fin.tipo_cadastro_documento (id_tipo_cadastro);

-- Crops: kilograms per unit of the crop's unit of measure.
ALTER TABLE quelm_agr.cultura ADD COLUMN IF NOT EXISTS fator_conversao_kg numeric;

-- ------------------------------------------------------------ accounting
-- Accounting parameters of a company (the automatic analytic account).
CREATE TABLE IF NOT EXISTS quelm_fis.parametros (
  codigo_empresa             numeric,
  criar_conta_analit_cliente numeric,
  utiliza_contas_analiticas  numeric,
  tipo_classificacao_cliente varchar(1),
  CONSTRAINT "PK_FIS_PARAMETROS" PRIMARY KEY (codigo_empresa)
);
CREATE INDEX IF NOT EXISTS fis_parametro_cliente_cliente ON quelm_fis.parametro_cliente (codigo_cliente);
CREATE INDEX IF NOT EXISTS fis_conta_contabil_conta ON quelm_fis.conta_contabil (conta);
CREATE INDEX IF NOT EXISTS fis_conta_contabil_cliente_conta ON quelm_fis.conta_contabil_cliente (codigo_conta_contabil);
CREATE INDEX IF NOT EXISTS ven_conta_categoria_cliente ON quelm_ven.conta_categoria (codigo_cliente);
-- As the host's key: a category twice for one client is refused also when
-- the company is left empty.
ALTER TABLE quelm_ven.conta_categoria DROP CONSTRAINT IF EXISTS "VEN1755_0007";
ALTER TABLE quelm_ven.conta_categoria
  ADD CONSTRAINT "VEN1755_0007" UNIQUE NULLS NOT DISTINCT (codigo_cliente, sequencial_categoria_pedido, codigo_empresa);

-- The analytic account of a client: a new last-level account under the
-- synthetic one, meant for clients, linked to the client for the company.
CREATE OR REPLACE FUNCTION quelm_fis.pkg_parametro_cliente__insere_conta_analitica_cliente(
  p_codigo_empresa numeric, p_codigo_cliente numeric, p_codigo_conta_sintetica numeric)
RETURNS void LANGUAGE plpgsql AS $$
DECLARE
  s quelm_fis.conta_contabil%ROWTYPE;
  nova numeric;
  filhos numeric;
BEGIN
  SELECT * INTO s FROM quelm_fis.conta_contabil WHERE conta = p_codigo_conta_sintetica::varchar
   ORDER BY codigo_conta_contabil LIMIT 1;
  IF NOT FOUND THEN
    RETURN;  -- no such synthetic account: nothing to create
  END IF;
  SELECT coalesce(max(codigo_conta_contabil), 0) + 1 INTO nova FROM quelm_fis.conta_contabil;
  SELECT count(*) + 1 INTO filhos FROM quelm_fis.conta_contabil
   WHERE codigo_empresa = s.codigo_empresa AND classificacao LIKE s.classificacao || '.%';
  INSERT INTO quelm_fis.conta_contabil (codigo_conta_contabil, conta, descricao, codigo_empresa, ativa,
                                        classificacao, tipo_classificacao)
  SELECT nova, s.conta || lpad(filhos::text, 3, '0'), c.razao_social, s.codigo_empresa, 1,
         s.classificacao || '.' || lpad(filhos::text, 3, '0'), s.tipo_classificacao
    FROM quelm_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente;
  INSERT INTO quelm_fis.conta_contabil_cliente (codigo_conta_contabil, codigo_cliente) VALUES (nova, p_codigo_cliente);
  DELETE FROM quelm_fis.parametro_cliente WHERE codigo_empresa = p_codigo_empresa AND codigo_cliente = p_codigo_cliente;
  INSERT INTO quelm_fis.parametro_cliente (id_parametro_cliente, codigo_empresa, codigo_cliente, codigo_conta_contabil)
  VALUES (nextval('quelm_fis.sq_parametro_cliente'), p_codigo_empresa, p_codigo_cliente, nova);
  UPDATE quelm_fin.cliente SET codigo_conta_contabil = nova WHERE codigo_cliente = p_codigo_cliente;
END $$;

-- ------------------------------------------------------- preference lists
ALTER TABLE quelm_fin.cliente_etiqueta ADD COLUMN IF NOT EXISTS id_cliente_etiqueta numeric;
ALTER TABLE quelm_fin.cliente_etiqueta ADD CONSTRAINT "PK_CLIENTE_ETIQUETA" PRIMARY KEY (id_cliente_etiqueta);
CREATE INDEX IF NOT EXISTS fin_cliente_etiqueta_cliente ON quelm_fin.cliente_etiqueta (codigo_cliente);

ALTER TABLE quelm_ven.categoria_pedido_cliente
  ADD COLUMN IF NOT EXISTS id_categoria_pedido_cliente numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente              numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido numeric,
  ADD COLUMN IF NOT EXISTS "default"                   numeric DEFAULT 0;
ALTER TABLE quelm_ven.categoria_pedido_cliente
  ADD CONSTRAINT "PK_CATEGORIA_PEDIDO_CLIENTE" PRIMARY KEY (id_categoria_pedido_cliente);
CREATE INDEX IF NOT EXISTS ven_categoria_pedido_cliente_cliente ON quelm_ven.categoria_pedido_cliente (codigo_cliente);

ALTER TABLE quelm_fin.cliente_tabela_preco
  ADD COLUMN IF NOT EXISTS id_cliente_tabela_preco numeric,
  ADD COLUMN IF NOT EXISTS padrao                  numeric DEFAULT 0;
ALTER TABLE quelm_fin.cliente_tabela_preco ADD CONSTRAINT "PK_CLIENTE_TABELA_PRECO" PRIMARY KEY (id_cliente_tabela_preco);
CREATE INDEX IF NOT EXISTS fin_cliente_tabela_preco_cliente ON quelm_fin.cliente_tabela_preco (codigo_cliente);
ALTER TABLE quelm_ven.tabela_preco ADD COLUMN IF NOT EXISTS cancelado numeric DEFAULT 0;
CREATE INDEX IF NOT EXISTS ven_tabela_preco_numero ON quelm_ven.tabela_preco (numero_tabela);

ALTER TABLE quelm_ven.cnae
  ADD COLUMN IF NOT EXISTS codigo_cnae varchar(20),
  ADD COLUMN IF NOT EXISTS descricao   varchar(4000);
CREATE UNIQUE INDEX IF NOT EXISTS ven_cnae_codigo ON quelm_ven.cnae (codigo_cnae);
ALTER TABLE quelm_ven.cnae_cliente ADD COLUMN IF NOT EXISTS id_cnae_cliente numeric;
ALTER TABLE quelm_ven.cnae_cliente ADD CONSTRAINT "PK_CNAE_CLIENTE" PRIMARY KEY (id_cnae_cliente);
CREATE INDEX IF NOT EXISTS ven_cnae_cliente_cliente ON quelm_ven.cnae_cliente (codigo_cliente);
ALTER TABLE quelm.config_quelm ADD COLUMN IF NOT EXISTS atualiza_consumidor_final numeric;

-- ------------------------------------------------- certificates, contacts
ALTER TABLE quelm_fin.cliente_cnd
  ADD COLUMN IF NOT EXISTS id_cliente_cnd numeric,
  ADD COLUMN IF NOT EXISTS numero         varchar(50),
  ADD COLUMN IF NOT EXISTS protocolo      varchar(50);
ALTER TABLE quelm_fin.cliente_cnd ADD CONSTRAINT "PK_CLIENTE_CND" PRIMARY KEY (id_cliente_cnd);
CREATE INDEX IF NOT EXISTS fin_cliente_cnd_cliente ON quelm_fin.cliente_cnd (codigo_cliente);

ALTER TABLE quelm_fin.cliente_contato
  ADD COLUMN IF NOT EXISTS id_cliente_contato numeric,
  ADD COLUMN IF NOT EXISTS nome               varchar(100),
  ADD COLUMN IF NOT EXISTS telefone           varchar(30),
  ADD COLUMN IF NOT EXISTS e_mail             varchar(100),
  ADD COLUMN IF NOT EXISTS data_aniversario   timestamp(0);
ALTER TABLE quelm_fin.cliente_contato ADD CONSTRAINT "PK_CLIENTE_CONTATO" PRIMARY KEY (id_cliente_contato);
CREATE INDEX IF NOT EXISTS fin_cliente_contato_cliente ON quelm_fin.cliente_contato (codigo_cliente);

ALTER TABLE quelm_ven.secao_comercial_cliente ADD COLUMN IF NOT EXISTS id_secao_comercial_cliente numeric;
ALTER TABLE quelm_ven.secao_comercial_cliente
  ADD CONSTRAINT "PK_SECAO_COMERCIAL_CLIENTE" PRIMARY KEY (id_secao_comercial_cliente);
CREATE INDEX IF NOT EXISTS ven_secao_comercial_cliente_cliente ON quelm_ven.secao_comercial_cliente (codigo_cliente);

-- ------------------------------------------------------------ segmentation
CREATE TABLE IF NOT EXISTS quelm_fin.cliente_metragem (
  id_cliente_metragem numeric,
  descricao           varchar(200),
  CONSTRAINT "PK_CLIENTE_METRAGEM" PRIMARY KEY (id_cliente_metragem)
);
CREATE TABLE IF NOT EXISTS quelm_fin.cliente_funcionarios (
  id_cliente_funcionarios numeric,
  descricao               varchar(200),
  CONSTRAINT "PK_CLIENTE_FUNCIONARIOS" PRIMARY KEY (id_cliente_funcionarios)
);
CREATE INDEX IF NOT EXISTS ven_tipo_atendimento_item_tipo ON quelm_ven.tipo_atendimento_item (id_tipo_atendimento);
CREATE INDEX IF NOT EXISTS fin_tipo_cliente_canal_tipo ON quelm_fin.tipo_cliente_canal (sequencial_tipo_cliente);

-- ------------------------------------------------------------ point of sale
CREATE INDEX IF NOT EXISTS pdv_tabela_exportar_chave ON quelm_pdv.tabela_exportar (chave);
CREATE INDEX IF NOT EXISTS pdv_tabela_exportar_ponto_venda_exportar
  ON quelm_pdv.tabela_exportar_ponto_venda (id_tabela_exportar);

-- ------------------------------------------------------ credit situation
ALTER TABLE quelm_fin.cliente ADD COLUMN IF NOT EXISTS limite_pedido numeric;
ALTER TABLE quelm_ven.categoria_pedido ADD COLUMN IF NOT EXISTS tolerancia numeric;

-- The package answers "S" or "N", as the host's does.
DROP FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_vinculada(numeric, numeric);
DROP FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(numeric, numeric);
CREATE FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(p_codigo_empresa numeric,
                                                                                p_codigo_cliente numeric)
RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fis.parametro_cliente p
                            WHERE p.codigo_empresa = p_codigo_empresa AND p.codigo_cliente = p_codigo_cliente
                              AND p.codigo_conta_contabil IS NOT NULL) THEN 'S' ELSE 'N' END;
END $$;
CREATE FUNCTION quelm_fis.pkg_parametro_cliente__existe_conta_vinculada(p_codigo_empresa numeric,
                                                                         p_codigo_cliente numeric)
RETURNS varchar LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN CASE WHEN EXISTS (SELECT 1 FROM quelm_fin.cliente c WHERE c.codigo_cliente = p_codigo_cliente
                              AND c.codigo_conta_contabil IS NOT NULL)
              OR quelm_fis.pkg_parametro_cliente__existe_conta_contabil_cliente(p_codigo_empresa, p_codigo_cliente) = 'S'
              THEN 'S' ELSE 'N' END;
END $$;

-- Price tables of each company only (1) or of every company.
ALTER TABLE quelm_ven.parametros ADD COLUMN IF NOT EXISTS tabela_preco_descentralizada numeric;
