-- Invoicing of the host: outgoing, standalone and entry (return) invoices,
-- their items, discounts and taxes, receivable titles, returns, natures of
-- operation, ICMS groups, banks, title kinds, rural properties and the
-- invoice number sequences; the columns the invoice, duplicata, boleto and
-- return prints read and write, with their keys and indexes. Tables of
-- earlier files are widened here (ADD COLUMN IF NOT EXISTS).

CREATE SEQUENCE IF NOT EXISTS quelm_mat.sq_nota_saida;
CREATE SEQUENCE IF NOT EXISTS quelm_mat.sq_nota_entrada;
CREATE SEQUENCE IF NOT EXISTS quelm_mat.sq_item_nota_servico;
CREATE SEQUENCE IF NOT EXISTS quelm_mat.sq_nota_saida_desconto;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_item_saida_produto;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_devolucao_cliente;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_devolucao_cliente_nota;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_devolucao_cliente_item;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_conta_corrente_entidade;
CREATE SEQUENCE IF NOT EXISTS quelm_ven.sq_item_grupo_icms;
CREATE SEQUENCE IF NOT EXISTS quelm_fin.sq_titulo_receber;
CREATE SEQUENCE IF NOT EXISTS quelm_fis.sq_tributacao_saida;

-- ---------------------------------------------------------------- QUELM_MAT

-- Outgoing invoices: billed ones (ORIGEM 'F', from an order) and standalone
-- ones typed by hand (ORIGEM 'M'). The key is SEQUENCIAL_NOTA_SAIDA;
-- NOTA_SAIDA is the fiscal number, given when the invoice is first printed.
ALTER TABLE quelm_mat.nota_saida DROP CONSTRAINT IF EXISTS "PK_NOTA_SAIDA";
ALTER TABLE quelm_mat.nota_saida
  ALTER COLUMN sequencial_nota_saida SET DEFAULT nextval('quelm_mat.sq_nota_saida'),
  ADD CONSTRAINT "PK_NOTA_SAIDA" PRIMARY KEY (sequencial_nota_saida),
  ADD COLUMN IF NOT EXISTS origem                      varchar(1) DEFAULT 'F',
  ADD COLUMN IF NOT EXISTS especie                     varchar(10),
  ADD COLUMN IF NOT EXISTS codigo_fornecedor           numeric,
  ADD COLUMN IF NOT EXISTS data_saida                  timestamp(0),
  ADD COLUMN IF NOT EXISTS sequencial_transportadora   numeric,
  ADD COLUMN IF NOT EXISTS tipo_frete                  varchar(1),
  ADD COLUMN IF NOT EXISTS total_produtos              numeric,
  ADD COLUMN IF NOT EXISTS valor_total                 numeric,
  ADD COLUMN IF NOT EXISTS desconto                    numeric,
  ADD COLUMN IF NOT EXISTS desconto_valor              numeric,
  ADD COLUMN IF NOT EXISTS frete                       numeric,
  ADD COLUMN IF NOT EXISTS despesas_acessorias         numeric,
  ADD COLUMN IF NOT EXISTS valor_ipi                   numeric,
  ADD COLUMN IF NOT EXISTS observacoes                 varchar(4000),
  ADD COLUMN IF NOT EXISTS observacoes_corpo           varchar(4000),
  ADD COLUMN IF NOT EXISTS observacoes_livros_fiscais  varchar(4000),
  ADD COLUMN IF NOT EXISTS observacoes_adicionais      varchar(4000),
  ADD COLUMN IF NOT EXISTS quantidade_volumes          numeric,
  ADD COLUMN IF NOT EXISTS especie_volumes             varchar(30),
  ADD COLUMN IF NOT EXISTS peso_bruto                  numeric,
  ADD COLUMN IF NOT EXISTS peso_liquido                numeric,
  ADD COLUMN IF NOT EXISTS placa_veiculo               varchar(10),
  ADD COLUMN IF NOT EXISTS prorrogacao_vencimento      numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio         numeric,
  ADD COLUMN IF NOT EXISTS sequencial_lancamento       numeric,
  ADD COLUMN IF NOT EXISTS id_propriedade_rural        numeric,
  ADD COLUMN IF NOT EXISTS selo_fiscal                 varchar(30);
CREATE INDEX IF NOT EXISTS nota_saida_empresa_numero ON quelm_mat.nota_saida (codigo_empresa, nota_saida);
CREATE INDEX IF NOT EXISTS nota_saida_pedido ON quelm_mat.nota_saida (sequencial_pedido);
CREATE INDEX IF NOT EXISTS nota_saida_romaneio ON quelm_mat.nota_saida (sequencial_romaneio);
CREATE INDEX IF NOT EXISTS nota_saida_cliente ON quelm_mat.nota_saida (codigo_cliente);

-- The last invoice number of each company.
ALTER TABLE quelm_mat.nota_saida_sequencia
  ADD CONSTRAINT "PK_NOTA_SAIDA_SEQUENCIA" PRIMARY KEY (codigo_empresa);

-- Item lines of a standalone invoice.
ALTER TABLE quelm_mat.item_nota_servico
  ADD COLUMN IF NOT EXISTS sequencial_item_nota_servico numeric DEFAULT nextval('quelm_mat.sq_item_nota_servico'),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida       varchar(30),
  ADD COLUMN IF NOT EXISTS valor_unitario              numeric,
  ADD COLUMN IF NOT EXISTS codigo_situacao_tributaria  varchar(3),
  ADD COLUMN IF NOT EXISTS inss                        numeric,
  ADD COLUMN IF NOT EXISTS irrf                        numeric,
  ADD COLUMN IF NOT EXISTS ipi                         numeric,
  ADD COLUMN IF NOT EXISTS ipi_valor                   numeric,
  ADD COLUMN IF NOT EXISTS icms                        numeric,
  ADD CONSTRAINT "PK_ITEM_NOTA_SERVICO" PRIMARY KEY (sequencial_item_nota_servico);
CREATE INDEX IF NOT EXISTS item_nota_servico_nota ON quelm_mat.item_nota_servico (sequencial_nota_saida);

-- Discounts of an outgoing invoice by kind: 'PR' promotional, 'CO' granted,
-- 'ES', 'SF' SUFRAMA ICMS, 'IC' waived ICMS, 'SP' / 'SC' SUFRAMA PIS / Cofins.
CREATE TABLE quelm_mat.nota_saida_desconto (
  sequencial_nota_saida_desconto numeric DEFAULT nextval('quelm_mat.sq_nota_saida_desconto'),
  sequencial_nota_saida          numeric NOT NULL,
  tipo                           varchar(2) NOT NULL,
  percentual                     numeric,
  valor                          numeric,
  CONSTRAINT "PK_NOTA_SAIDA_DESCONTO" PRIMARY KEY (sequencial_nota_saida_desconto)
);
CREATE INDEX nota_saida_desconto_nota ON quelm_mat.nota_saida_desconto (sequencial_nota_saida);

-- Natures of operation (CFOP), "5101" printed as "5.101".
CREATE TABLE quelm_mat.natureza_operacao (
  codigo_natureza_operacao varchar(10),
  nome                     varchar(200),
  CONSTRAINT "PK_NATUREZA_OPERACAO" PRIMARY KEY (codigo_natureza_operacao)
);

-- Entry invoices; a customer return is documented by one. Series '6' with
-- kind 'NF' is numbered after the highest of the company's entry and outgoing
-- invoices of that series.
CREATE TABLE quelm_mat.nota_entrada (
  sequencial_nota_entrada    numeric DEFAULT nextval('quelm_mat.sq_nota_entrada'),
  nota_entrada               numeric,
  codigo_empresa             numeric NOT NULL,
  codigo_fornecedor          numeric,
  codigo_cliente             numeric,
  especie                    varchar(10),
  serie                      varchar(30),
  data_entrada               timestamp(0),
  data_emissao               timestamp(0),
  total_produtos             numeric,
  valor_total                numeric,
  descontos                  numeric,
  frete                      numeric,
  despesas_acessorias        numeric,
  especie_volumes            varchar(30),
  situacao                   varchar(1),
  tipo_frete                 varchar(1),
  sequencial_lancamento      numeric,
  peso_bruto                 numeric,
  peso_liquido               numeric,
  sequencial_transportadora  numeric,
  codigo_natureza_operacao   varchar(10),
  CONSTRAINT "PK_NOTA_ENTRADA" PRIMARY KEY (sequencial_nota_entrada)
);
CREATE INDEX nota_entrada_serie ON quelm_mat.nota_entrada (codigo_empresa, serie, especie, nota_entrada);
CREATE INDEX nota_saida_serie ON quelm_mat.nota_saida (codigo_empresa, serie, especie, nota_saida);

-- Taxes of an entry invoice (type 1 ICMS, 2 IPI).
CREATE TABLE quelm_mat.tributacao_entrada (
  sequencial_nota_entrada  numeric NOT NULL,
  codigo_tipo_imposto      numeric NOT NULL,
  codigo_natureza_operacao varchar(10),
  base_calculo             numeric,
  aliquota                 numeric,
  imposto_debitado         numeric
);
CREATE INDEX tributacao_entrada_nota ON quelm_mat.tributacao_entrada (sequencial_nota_entrada, codigo_tipo_imposto);

-- States and the region of each, which the ICMS rules are written for.
ALTER TABLE quelm_mat.estado
  ADD COLUMN IF NOT EXISTS codigo_regiao_uf numeric;
CREATE UNIQUE INDEX IF NOT EXISTS estado_uf ON quelm_mat.estado (uf);

CREATE FUNCTION quelm_mat.imposto_entrada__(p_nota numeric, p_tipo numeric, p_coluna text) RETURNS numeric
LANGUAGE plpgsql STABLE AS $$
BEGIN
  RETURN coalesce((SELECT CASE p_coluna WHEN 'BASE' THEN sum(t.base_calculo)
                                        WHEN 'ALIQUOTA' THEN max(t.aliquota)
                                        ELSE sum(t.imposto_debitado) END
                     FROM quelm_mat.tributacao_entrada t
                    WHERE t.sequencial_nota_entrada = p_nota AND t.codigo_tipo_imposto = p_tipo), 0);
END $$;
CREATE FUNCTION quelm_mat.f_aliquota_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_mat.imposto_entrada__(p_nota, 1, 'ALIQUOTA') $$;
CREATE FUNCTION quelm_mat.f_base_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_mat.imposto_entrada__(p_nota, 1, 'BASE') $$;
CREATE FUNCTION quelm_mat.f_valor_icms(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_mat.imposto_entrada__(p_nota, 1, 'IMPOSTO') $$;
CREATE FUNCTION quelm_mat.f_valor_ipi(p_nota numeric) RETURNS numeric
LANGUAGE sql STABLE AS $$ SELECT quelm_mat.imposto_entrada__(p_nota, 2, 'IMPOSTO') $$;
-- The nature of operation of an entry invoice: its own, else its first tax row's.
CREATE FUNCTION quelm_mat.f_natureza_operacao(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$
  SELECT coalesce((SELECT n.codigo_natureza_operacao FROM quelm_mat.nota_entrada n
                    WHERE n.sequencial_nota_entrada = p_nota),
                  (SELECT min(t.codigo_natureza_operacao) FROM quelm_mat.tributacao_entrada t
                    WHERE t.sequencial_nota_entrada = p_nota))::varchar
$$;
CREATE FUNCTION quelm_mat.natureza_devolucao(p_nota numeric) RETURNS varchar
LANGUAGE sql STABLE AS $$ SELECT quelm_mat.f_natureza_operacao(p_nota) $$;

-- ---------------------------------------------------------------- QUELM_VEN

ALTER TABLE quelm_ven.pedido
  ADD COLUMN IF NOT EXISTS numero_pedido                 numeric,
  ADD COLUMN IF NOT EXISTS codigo_empresa                numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente                numeric,
  ADD COLUMN IF NOT EXISTS codigo_representante          numeric,
  ADD COLUMN IF NOT EXISTS sequencial_categoria_pedido   numeric,
  ADD COLUMN IF NOT EXISTS sequencial_condicao_pagamento numeric,
  ADD COLUMN IF NOT EXISTS sequencial_romaneio           numeric,
  ADD COLUMN IF NOT EXISTS sequencial_tabela_preco       numeric,
  ADD COLUMN IF NOT EXISTS id_local_entrega              numeric,
  ADD COLUMN IF NOT EXISTS data_pedido                   timestamp(0),
  ADD COLUMN IF NOT EXISTS ordem_carregamento            numeric,
  ADD COLUMN IF NOT EXISTS venda_orgao_publico           numeric DEFAULT 0;
CREATE INDEX IF NOT EXISTS pedido_romaneio ON quelm_ven.pedido (sequencial_romaneio);

-- Loads (romaneios): the vehicle, its seal and whether it is distributed.
ALTER TABLE quelm_ven.romaneio
  ADD COLUMN IF NOT EXISTS placa_veiculo varchar(10),
  ADD COLUMN IF NOT EXISTS numero_lacre  varchar(30),
  ADD COLUMN IF NOT EXISTS distribuir    varchar(1);

-- Order categories: the series and kind of their invoices and whether they
-- honour SUFRAMA.
ALTER TABLE quelm_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS serie          varchar(30),
  ADD COLUMN IF NOT EXISTS especie        varchar(10),
  ADD COLUMN IF NOT EXISTS valida_suframa numeric DEFAULT 0;

ALTER TABLE quelm_ven.condicao_pagamento
  ADD COLUMN IF NOT EXISTS descricao varchar(200);
-- Installments of a payment term.
CREATE TABLE quelm_ven.parcela_condicao (
  sequencial_condicao_pagamento numeric NOT NULL,
  numero_parcela                numeric NOT NULL,
  quantidade_dias               numeric NOT NULL,
  percentual                    numeric,
  CONSTRAINT "PK_PARCELA_CONDICAO" PRIMARY KEY (sequencial_condicao_pagamento, numero_parcela)
);

-- Products as the invoices print them.
ALTER TABLE quelm_ven.produto
  ADD COLUMN IF NOT EXISTS descricao                     varchar(200),
  ADD COLUMN IF NOT EXISTS descricao_faturamento         varchar(200),
  ADD COLUMN IF NOT EXISTS descricao_exportacao          varchar(200),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida         varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_unidade_peso           varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida_faturam varchar(30),
  ADD COLUMN IF NOT EXISTS classificacao_fiscal          varchar(30),
  ADD COLUMN IF NOT EXISTS embalagem                     varchar(30),
  ADD COLUMN IF NOT EXISTS sequencial_grupo_icms         numeric,
  ADD COLUMN IF NOT EXISTS aliquota_ipi                  numeric,
  ADD COLUMN IF NOT EXISTS tipo_frete                    varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_grupo                  numeric;
CREATE UNIQUE INDEX IF NOT EXISTS produto_codigo ON quelm_ven.produto (codigo_produto);

-- ICMS groups of products and their rules, per order category, destination
-- region and tax situation.
CREATE TABLE quelm_ven.grupo_icms (
  sequencial_grupo_icms numeric,
  descricao             varchar(200),
  CONSTRAINT "PK_GRUPO_ICMS" PRIMARY KEY (sequencial_grupo_icms)
);
ALTER TABLE quelm_ven.item_grupo_icms
  ADD COLUMN IF NOT EXISTS sequencial_item_grupo_icms numeric DEFAULT nextval('quelm_ven.sq_item_grupo_icms'),
  ADD COLUMN IF NOT EXISTS sequencial_grupo_icms      numeric,
  ADD COLUMN IF NOT EXISTS destino                    numeric,
  ADD COLUMN IF NOT EXISTS codigo_situacao_tributaria varchar(3),
  ADD COLUMN IF NOT EXISTS aliquota                   numeric,
  ADD COLUMN IF NOT EXISTS reducao                    numeric,
  ADD CONSTRAINT "PK_ITEM_GRUPO_ICMS" PRIMARY KEY (sequencial_item_grupo_icms);
CREATE INDEX item_grupo_icms_regra ON quelm_ven.item_grupo_icms (sequencial_grupo_icms, destino, sequencial_categoria_pedido);

-- Item lines of a billed invoice.
ALTER TABLE quelm_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS id_item_saida_produto      numeric DEFAULT nextval('quelm_ven.sq_item_saida_produto'),
  ADD COLUMN IF NOT EXISTS sequencial_item_pedido     numeric,
  ADD COLUMN IF NOT EXISTS quantidade                 numeric,
  ADD COLUMN IF NOT EXISTS peso                       numeric,
  ADD COLUMN IF NOT EXISTS valor_unitario             numeric,
  ADD COLUMN IF NOT EXISTS desconto                   numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS codigo_unidade_medida      varchar(30),
  ADD COLUMN IF NOT EXISTS codigo_situacao_tributaria varchar(3),
  ADD COLUMN IF NOT EXISTS aliquota_ipi               numeric,
  ADD COLUMN IF NOT EXISTS valor_ipi                  numeric,
  ADD CONSTRAINT "PK_ITEM_SAIDA_PRODUTO" PRIMARY KEY (id_item_saida_produto);
CREATE INDEX item_saida_produto_nota ON quelm_ven.item_saida_produto (sequencial_nota_saida, sequencial_produto);

-- Order items: the contractual discount of a commercial agreement.
ALTER TABLE quelm_ven.item_pedido
  ADD COLUMN IF NOT EXISTS sequencial_produto  numeric,
  ADD COLUMN IF NOT EXISTS desconto_contratual numeric DEFAULT 0;

ALTER TABLE quelm_ven.transportadora
  ADD COLUMN IF NOT EXISTS placa_veiculo varchar(10);

-- Sales parameters of a company that the invoices read.
ALTER TABLE quelm_ven.parametros
  ADD COLUMN IF NOT EXISTS utiliza_selo_fiscal numeric DEFAULT 0;

-- Freight price of a destination town by freight kind.
CREATE TABLE quelm_ven.frete_cidade (
  codigo_cidade numeric NOT NULL,
  tipo_frete    varchar(1) NOT NULL,
  frete         numeric,
  aliquota_icms numeric,
  CONSTRAINT "PK_FRETE_CIDADE" PRIMARY KEY (codigo_cidade, tipo_frete)
);

-- Product prices of a price table (the fiscal price lists among them).
CREATE TABLE quelm_ven.item_tabela_preco (
  sequencial_tabela_preco numeric NOT NULL,
  sequencial_produto      numeric NOT NULL,
  preco                   numeric,
  CONSTRAINT "PK_ITEM_TABELA_PRECO" PRIMARY KEY (sequencial_tabela_preco, sequencial_produto)
);

-- The entity's current-account entries of an invoice.
CREATE TABLE quelm_ven.conta_corrente_entidade (
  sequencial_conta_corrente_entidade numeric DEFAULT nextval('quelm_ven.sq_conta_corrente_entidade'),
  id_entidade                        numeric,
  sequencial_nota_saida              numeric,
  documento                          varchar(30),
  valor                              numeric,
  CONSTRAINT "PK_CONTA_CORRENTE_ENTIDADE" PRIMARY KEY (sequencial_conta_corrente_entidade)
);
CREATE INDEX conta_corrente_entidade_nota ON quelm_ven.conta_corrente_entidade (sequencial_nota_saida);

-- Customer returns: the entry invoice that documents each, the outgoing
-- invoices it returns goods of, and the returned items.
ALTER TABLE quelm_ven.devolucao_cliente
  ALTER COLUMN id_devolucao_cliente SET DEFAULT nextval('quelm_ven.sq_devolucao_cliente'),
  ADD COLUMN IF NOT EXISTS sequencial_nota_entrada numeric,
  ADD COLUMN IF NOT EXISTS codigo_cliente          numeric,
  ADD COLUMN IF NOT EXISTS data_devolucao          timestamp(0),
  ADD COLUMN IF NOT EXISTS observacao              varchar(4000);
CREATE INDEX IF NOT EXISTS devolucao_cliente_entrada ON quelm_ven.devolucao_cliente (sequencial_nota_entrada);
CREATE TABLE quelm_ven.devolucao_cliente_nota (
  id_devolucao_cliente_nota numeric DEFAULT nextval('quelm_ven.sq_devolucao_cliente_nota'),
  id_devolucao_cliente      numeric NOT NULL,
  sequencial_nota_saida     numeric NOT NULL,
  CONSTRAINT "PK_DEVOLUCAO_CLIENTE_NOTA" PRIMARY KEY (id_devolucao_cliente_nota)
);
CREATE INDEX devolucao_cliente_nota_devolucao ON quelm_ven.devolucao_cliente_nota (id_devolucao_cliente);
CREATE INDEX devolucao_cliente_nota_saida ON quelm_ven.devolucao_cliente_nota (sequencial_nota_saida);
CREATE TABLE quelm_ven.devolucao_cliente_item (
  id_devolucao_cliente_item      numeric DEFAULT nextval('quelm_ven.sq_devolucao_cliente_item'),
  id_devolucao_cliente_nota      numeric NOT NULL,
  sequencial_produto             numeric NOT NULL,
  quantidade                     numeric,
  valor_unitario                 numeric,
  codigo_almoxarifado            numeric,
  sequencial_conta_corrente      numeric,
  peso                           numeric,
  sequencial_conta_corrente_canc numeric,
  CONSTRAINT "PK_DEVOLUCAO_CLIENTE_ITEM" PRIMARY KEY (id_devolucao_cliente_item)
);
CREATE INDEX devolucao_cliente_item_nota ON quelm_ven.devolucao_cliente_item (id_devolucao_cliente_nota);

-- ---------------------------------------------------------------- QUELM_FIN

ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS sequencial_tipo_cliente   numeric,
  ADD COLUMN IF NOT EXISTS sequencial_modelo_rotulo  numeric,
  ADD COLUMN IF NOT EXISTS sequencial_regiao_venda   numeric,
  ADD COLUMN IF NOT EXISTS endereco_cobranca         varchar(200),
  ADD COLUMN IF NOT EXISTS numero_cobranca           varchar(20),
  ADD COLUMN IF NOT EXISTS bairro_cobranca           varchar(100),
  ADD COLUMN IF NOT EXISTS cep_cobranca              varchar(9),
  ADD COLUMN IF NOT EXISTS cidade_cobranca           varchar(100),
  ADD COLUMN IF NOT EXISTS uf_cobranca               varchar(2),
  ADD COLUMN IF NOT EXISTS e_mail_cobranca           varchar(200),
  ADD COLUMN IF NOT EXISTS fone_cobranca             varchar(30),
  ADD COLUMN IF NOT EXISTS fax_cobranca              varchar(30),
  ADD COLUMN IF NOT EXISTS caixa_postal_cobranca     varchar(20),
  ADD COLUMN IF NOT EXISTS cgc_matriz                varchar(18),
  ADD COLUMN IF NOT EXISTS suframa                   varchar(20),
  ADD COLUMN IF NOT EXISTS data_validade_suframa     timestamp(0),
  ADD COLUMN IF NOT EXISTS ponto_referencia          varchar(200),
  ADD COLUMN IF NOT EXISTS utiliza_mora_propria      numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS percentual_mora           numeric;

ALTER TABLE quelm_fin.representante
  ADD COLUMN IF NOT EXISTS tipo_comissao numeric;

-- Banks.
CREATE TABLE quelm_fin.banco (
  codigo_banco numeric,
  nome         varchar(200),
  CONSTRAINT "PK_BANCO" PRIMARY KEY (codigo_banco)
);

-- Title kinds (duplicata, promissory note, ...): every title has one.
CREATE TABLE quelm_fin.especie_titulo (
  sequencial_especie_titulo numeric,
  descricao                 varchar(200),
  sigla                     varchar(5),
  CONSTRAINT "PK_ESPECIE_TITULO" PRIMARY KEY (sequencial_especie_titulo)
);

-- Charge kinds: 'CA' portfolio (duplicatas), 'CO' bank collection (boletos).
ALTER TABLE quelm_fin.especie_cobranca
  ADD COLUMN IF NOT EXISTS impressao_vencimento_fat varchar(1),
  ADD COLUMN IF NOT EXISTS codigo_banco             numeric,
  ADD COLUMN IF NOT EXISTS percentual_mora          numeric,
  ADD COLUMN IF NOT EXISTS valor_minimo_boleto      numeric,
  ADD COLUMN IF NOT EXISTS taxa_adicional           numeric;

-- Receivable titles.
ALTER TABLE quelm_fin.titulo_receber
  ALTER COLUMN sequencial_titulo_receber SET DEFAULT nextval('quelm_fin.sq_titulo_receber'),
  ADD COLUMN IF NOT EXISTS codigo_empresa            numeric,
  ADD COLUMN IF NOT EXISTS sequencial_especie_titulo numeric,
  ADD COLUMN IF NOT EXISTS id_especie_cobranca       numeric,
  ADD COLUMN IF NOT EXISTS data_emissao              timestamp(0),
  ADD COLUMN IF NOT EXISTS desconto                  numeric,
  ADD COLUMN IF NOT EXISTS percentual_desconto       numeric,
  ADD COLUMN IF NOT EXISTS data_desconto             timestamp(0),
  ADD COLUMN IF NOT EXISTS mora_diaria               numeric,
  ADD COLUMN IF NOT EXISTS abatimento                numeric;
CREATE INDEX IF NOT EXISTS titulo_receber_cliente ON quelm_fin.titulo_receber (codigo_cliente);

-- The link of a title to its order and invoice (no invoice: any invoice of
-- the order), or to a point-of-sale sale.
ALTER TABLE quelm_fin.relacionamento_titulo_receber
  ADD COLUMN IF NOT EXISTS id_venda_pdv numeric;
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_titulo
  ON quelm_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_pedido
  ON quelm_fin.relacionamento_titulo_receber (sequencial_pedido, sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS relacionamento_titulo_receber_nota
  ON quelm_fin.relacionamento_titulo_receber (sequencial_nota_saida);

-- Point-of-sale sales (a rural property's among them).
CREATE TABLE quelm_fin.venda_pdv (
  id_venda_pdv         numeric,
  id_propriedade_rural numeric,
  CONSTRAINT "PK_VENDA_PDV" PRIMARY KEY (id_venda_pdv)
);

-- Collection instructions given to a title.
ALTER TABLE quelm_fin.instrucao_cobranca
  ADD COLUMN IF NOT EXISTS campo_modificacao varchar(1);
CREATE TABLE quelm_fin.instrucao_titulo (
  sequencial_titulo_receber numeric NOT NULL,
  codigo_instrucao_cobranca numeric NOT NULL,
  CONSTRAINT "PK_INSTRUCAO_TITULO" PRIMARY KEY (sequencial_titulo_receber, codigo_instrucao_cobranca)
);

-- Delivery places of orders.
CREATE TABLE quelm_fin.local_entrega (
  id_local_entrega numeric,
  nome             varchar(200),
  endereco         varchar(200),
  numero           varchar(20),
  bairro           varchar(100),
  cidade           varchar(100),
  cep              varchar(9),
  uf               varchar(2),
  observacao_nota  varchar(80),
  CONSTRAINT "PK_LOCAL_ENTREGA" PRIMARY KEY (id_local_entrega)
);

-- ---------------------------------------------------------------- QUELM_FIS

ALTER TABLE quelm_fis.tributacao_saida
  ADD COLUMN IF NOT EXISTS sequencial_tributacao_saida numeric DEFAULT nextval('quelm_fis.sq_tributacao_saida'),
  ADD COLUMN IF NOT EXISTS codigo_tipo_tributacao      numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS observacoes                 varchar(4000),
  ADD CONSTRAINT "PK_TRIBUTACAO_SAIDA" PRIMARY KEY (sequencial_tributacao_saida);
CREATE INDEX IF NOT EXISTS tributacao_saida_nota ON quelm_fis.tributacao_saida (sequencial_nota_saida, codigo_tipo_imposto);

-- ---------------------------------------------------------------- rural properties

ALTER TABLE quelm_coop.propriedade_rural
  ADD COLUMN IF NOT EXISTS nome   varchar(200),
  ADD COLUMN IF NOT EXISTS numero varchar(20);
-- The livestock schema reads the same properties.
CREATE VIEW quelm_pec.propriedade_rural AS SELECT * FROM quelm_coop.propriedade_rural;

-- ---------------------------------------------------------------- selection lists

-- QUELM.CLAUSULA_IN is the session's own list, as the host's temporary table
-- is: each session sees, writes and deletes only its rows, also after a
-- commit, so two users printing at once never print each other's selection.
ALTER TABLE quelm.clausula_in RENAME TO clausula_in_sessao;
ALTER TABLE quelm.clausula_in_sessao ADD COLUMN sessao integer NOT NULL DEFAULT pg_backend_pid();
DROP INDEX quelm.clausula_in_chave;
CREATE INDEX clausula_in_sessao_chave ON quelm.clausula_in_sessao (sessao, chave, numero);
CREATE VIEW quelm.clausula_in AS
  SELECT chave, numero FROM quelm.clausula_in_sessao WHERE sessao = pg_backend_pid();
