-- The outgoing-invoice forms printed from the host's key list or in one
-- report per call (Tirolanz, Ostravene, Kelvorin, Caspelune, Mervaso): the
-- load items by kind, the order's carrier and discount, the driver written
-- on the load, the category's tax flags, the installation's texts of these
-- forms; the products' observations and PIS/COFINS substitution, the items'
-- ICMS substitution and the lots of their order items.

CREATE TABLE IF NOT EXISTS quelm_ven.item_romaneio (
  sequencial_item_romaneio numeric,
  sequencial_romaneio      numeric,
  sequencial_pedido        numeric,
  sequencial_nota_saida    numeric,
  CONSTRAINT "PK_ITEM_ROMANEIO" PRIMARY KEY (sequencial_item_romaneio)
);
-- GE (general) and EX (export) items carry the invoice's goods.
ALTER TABLE quelm_ven.item_romaneio
  ADD COLUMN IF NOT EXISTS tipo_item varchar(2);
CREATE INDEX IF NOT EXISTS item_romaneio_nota ON quelm_ven.item_romaneio (sequencial_nota_saida);

ALTER TABLE quelm_ven.romaneio
  ADD COLUMN IF NOT EXISTS nome_motorista varchar(200);

ALTER TABLE quelm_ven.pedido
  ADD COLUMN IF NOT EXISTS sequencial_transportadora numeric,
  ADD COLUMN IF NOT EXISTS desconto_especial         numeric,
  ADD COLUMN IF NOT EXISTS pedido_cliente            varchar(30);

ALTER TABLE quelm_ven.categoria_pedido
  ADD COLUMN IF NOT EXISTS destaca_icms             numeric DEFAULT 1,
  ADD COLUMN IF NOT EXISTS categoria_serosa         numeric DEFAULT 0,
  ADD COLUMN IF NOT EXISTS calcula_icms_sobre_frete numeric DEFAULT 0;

ALTER TABLE quelm_mat.nota_saida
  ADD COLUMN IF NOT EXISTS observacoes_adicionais varchar(4000);

-- The establishment's registration text (Caspelune, line 40) and the place
-- that takes back empty packaging (the end of its packaging declaration).
ALTER TABLE quelm.config_quelm
  ADD COLUMN IF NOT EXISTS registro_estabelecimento_nota varchar(19),
  ADD COLUMN IF NOT EXISTS local_devolucao_embalagem     varchar(104);

CREATE INDEX IF NOT EXISTS item_pedido_pedido ON quelm_ven.item_pedido (sequencial_pedido);

-- A product's observation printed below its item, and whether its PIS/COFINS
-- are collected by substitution (1).
ALTER TABLE quelm_ven.produto
  ADD COLUMN IF NOT EXISTS observacao              varchar(200),
  ADD COLUMN IF NOT EXISTS substituicao_pis_cofins numeric DEFAULT 0;

-- The ICMS substitution of an invoice item: its base and the retained value.
ALTER TABLE quelm_ven.item_saida_produto
  ADD COLUMN IF NOT EXISTS base_icms_substituicao  numeric,
  ADD COLUMN IF NOT EXISTS valor_icms_substituicao numeric;

-- The lot of a product current-account entry that an order item's lot points at.
ALTER TABLE quelm_ven.conta_corrente_produto
  ADD COLUMN IF NOT EXISTS numero_lote varchar(30);
CREATE INDEX IF NOT EXISTS conta_corrente_produto_sequencial
  ON quelm_ven.conta_corrente_produto (sequencial_conta_corrente);
CREATE INDEX IF NOT EXISTS item_pedido_lote_item ON quelm_ven.item_pedido_lote (sequencial_item_pedido);

-- PKG_ITEM_SAIDA_PRODUTO.NUMERO_LOTE: the lots of an invoice item's order
-- item, in order, separated by ", "; NULL when it has none.
CREATE OR REPLACE FUNCTION quelm_ven.pkg_item_saida_produto__numero_lote(p_id_item_saida_produto numeric)
RETURNS varchar LANGUAGE sql STABLE AS $$
  SELECT string_agg(x.numero_lote, ', ' ORDER BY x.numero_lote)::varchar
    FROM (SELECT DISTINCT c.numero_lote
            FROM quelm_ven.item_saida_produto i
            JOIN quelm_ven.item_pedido_lote l ON l.sequencial_item_pedido = i.sequencial_item_pedido
            JOIN quelm_ven.conta_corrente_produto c ON c.sequencial_conta_corrente = l.sequencial_conta_corrente
           WHERE i.id_item_saida_produto = p_id_item_saida_produto AND c.numero_lote IS NOT NULL) x
$$;
