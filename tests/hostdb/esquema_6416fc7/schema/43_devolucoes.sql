-- Customer returns as their entry invoices print them: the columns the
-- return, item and property statements read, the RICMS decree regime of the
-- ICMS rules and clients, and the host's rule that keeps an entry invoice's
-- number in step with the number stored on its return.

-- The entry invoice's observation, printed in the return's body.
ALTER TABLE quelm_mat.nota_entrada
  ADD COLUMN IF NOT EXISTS observacoes varchar(4000);

-- The kind of return (selected by the Quorvel layouts, not printed).
ALTER TABLE quelm_ven.devolucao_cliente
  ADD COLUMN IF NOT EXISTS tipo_nota varchar(1);

-- RICMS decree 49.113: an ICMS rule under it leaves its observation off the
-- items of a client outside it (1: under the decree).
ALTER TABLE quelm_ven.item_grupo_icms
  ADD COLUMN IF NOT EXISTS regime_ricms_decreto_49113 numeric DEFAULT 0;
ALTER TABLE quelm_fin.cliente
  ADD COLUMN IF NOT EXISTS regime_ricms_decreto_49113 numeric DEFAULT 0;

-- The number a return is printed with (NUMERO_NOTA_ENTRADA) is its entry
-- invoice's number: storing it renumbers the entry invoice in the same step,
-- so that a series' next number counts it at once.
CREATE FUNCTION quelm_ven.devolucao_cliente__numero_entrada() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
  IF NEW.numero_nota_entrada IS NOT NULL AND NEW.sequencial_nota_entrada IS NOT NULL THEN
    UPDATE quelm_mat.nota_entrada
       SET nota_entrada = NEW.numero_nota_entrada
     WHERE sequencial_nota_entrada = NEW.sequencial_nota_entrada
       AND nota_entrada IS DISTINCT FROM NEW.numero_nota_entrada;
  END IF;
  RETURN NEW;
END $$;
CREATE TRIGGER devolucao_cliente_numero_entrada
  AFTER INSERT OR UPDATE OF numero_nota_entrada ON quelm_ven.devolucao_cliente
  FOR EACH ROW EXECUTE FUNCTION quelm_ven.devolucao_cliente__numero_entrada();
