-- Standalone invoices printed in the Quorvel family and the Bruxenal layouts.

-- The producing firm printed on the standalone invoices of a company whose
-- goods another firm produces (companies 2 and 6): an installation setting.
CREATE TABLE quelm_mat.nota_avulsa_produtor (
  codigo_empresa                   numeric,
  razao_social_produtor            varchar(100),
  CONSTRAINT "PK_NOTA_AVULSA_PRODUTOR" PRIMARY KEY (codigo_empresa)
);

-- The pre-printed form counter of a company whose standalone invoices print
-- on numbered forms (CONFIG_QUELM.CONTROLA_FORMULARIO not 0): the last form
-- number used, which the installation sets to the form before the first
-- free one. Drawn and stored under the table's lock, as the invoice numbers.
CREATE TABLE quelm_mat.formulario_sequencia (
  codigo_empresa                   numeric,
  sequencia_formulario             numeric,
  CONSTRAINT "PK_FORMULARIO_SEQUENCIA" PRIMARY KEY (codigo_empresa)
);
