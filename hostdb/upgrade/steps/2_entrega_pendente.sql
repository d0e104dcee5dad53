-- The delivery records' index of what a print read before the records
-- refused from one folder and the needless ones of another workstation were
-- read apart: the three indexes of 23_quelm_mat.sql serve those reads now.
DROP INDEX IF EXISTS quelm_mat.mat_nota_saida_entrega_pendente;
