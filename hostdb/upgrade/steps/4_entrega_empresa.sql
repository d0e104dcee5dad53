-- The delivery records' index of their company alone: every read of a
-- company's records goes through one of the partial indexes, and a refusal
-- of thousands of records paid for keeping this one as well.
DROP INDEX IF EXISTS quelm_mat.mat_nota_saida_entrega_empresa;
