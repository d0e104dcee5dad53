-- Outgoing invoices of the billed-invoice form: what their layouts read
-- beyond the invoicing tables.

-- The producer named on the invoices of a company's plant ("MERCADORIA
-- PRODUZIDA POR ..."), when it is not the company's legal name.
ALTER TABLE quelm_fis.empresa
  ADD COLUMN IF NOT EXISTS nome_produtor varchar(100);
