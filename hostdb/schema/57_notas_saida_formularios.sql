-- The outgoing-invoice forms printed from the host's key list or in one
-- report per call (Tirolanz, Ostravene, Kelvorin, Caspelune, Mervaso): the
-- load items by kind, the order's carrier and discount, the driver written
-- on the load, the category's tax flags, the installation's texts of these
-- forms.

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
