-- The indexes of the host on the columns the library looks rows up by:
-- the rows of a document by the document, the rows of an entity by the
-- entity, entities by document number, name and code. Without them every
-- such lookup reads the whole table.

-- ---- Entities and what hangs on them -------------------------------------------
CREATE INDEX IF NOT EXISTS ven_entidade_cpf_cnpj ON quelm_ven.entidade (cpf_cnpj);
CREATE INDEX IF NOT EXISTS ven_entidade_nome ON quelm_ven.entidade (nome);
CREATE INDEX IF NOT EXISTS ven_entidade_codigo ON quelm_ven.entidade (codigo_entidade);
-- The registry's searches compare names and documents composed (a letter and
-- its accents as one character, however they were stored): these serve them
-- where the two above serve a comparison of the column itself.
CREATE INDEX IF NOT EXISTS ven_entidade_nome_composto ON quelm_ven.entidade (quelm_compat.composed_inline(nome));
CREATE INDEX IF NOT EXISTS ven_entidade_cpf_cnpj_composto ON quelm_ven.entidade (quelm_compat.composed_inline(cpf_cnpj));
-- A word anywhere in the composed name, or at its start ("Contendo",
-- "Iniciado" in the entity list): its trigrams find the rows without reading
-- the table, however the names were stored.
CREATE EXTENSION IF NOT EXISTS pg_trgm;
CREATE INDEX IF NOT EXISTS ven_entidade_nome_composto_trigramas ON quelm_ven.entidade
  USING gin (quelm_compat.composed_inline(nome) public.gin_trgm_ops);
-- How many names a word is in, the planner reads from the statistics of the
-- composed name: a thousand names of the sample kept instead of a hundred,
-- a word of a few names is no longer taken for one of one name in a hundred
-- (whose first rows the list's order would give sooner than the index).
ALTER INDEX quelm_ven.ven_entidade_nome_composto ALTER COLUMN 1 SET STATISTICS 1000;
ALTER INDEX quelm_ven.ven_entidade_nome_composto_trigramas ALTER COLUMN 1 SET STATISTICS 1000;
CREATE INDEX IF NOT EXISTS ven_relacionamento_entidade ON quelm_ven.relacionamento_entidade (id_entidade, id_tipo_entidade);
CREATE INDEX IF NOT EXISTS ven_entidade_email_entidade ON quelm_ven.entidade_email (id_entidade);
CREATE INDEX IF NOT EXISTS ven_telefone_entidade_entidade ON quelm_ven.telefone_entidade (id_entidade);
CREATE INDEX IF NOT EXISTS ven_transportadora_entidade ON quelm_ven.transportadora (id_entidade);
CREATE INDEX IF NOT EXISTS ven_entidade_pre_cadastro_cpf_cnpj ON quelm_ven.entidade_pre_cadastro (cpf_cnpj);
CREATE INDEX IF NOT EXISTS fin_cliente_entidade ON quelm_fin.cliente (id_entidade);
CREATE INDEX IF NOT EXISTS fin_representante_entidade ON quelm_fin.representante (id_entidade);
CREATE INDEX IF NOT EXISTS mat_fornecedor_entidade ON quelm_mat.fornecedor (id_entidade);
CREATE INDEX IF NOT EXISTS rh_funcionario_entidade ON quelm_rh.funcionario (id_entidade);
CREATE INDEX IF NOT EXISTS pec_pecuarista_entidade ON quelm_pec.pecuarista (id_entidade);
CREATE INDEX IF NOT EXISTS pec_assessor_pecuario_entidade ON quelm_pec.assessor_pecuario (id_entidade);
CREATE INDEX IF NOT EXISTS coop_cooperado_entidade ON quelm_coop.cooperado (id_entidade);

-- ---- Invoices: items, taxes and titles by invoice, titles by client ----------------
CREATE INDEX IF NOT EXISTS mat_nota_saida_sequencial ON quelm_mat.nota_saida (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS mat_item_nota_servico_nota ON quelm_mat.item_nota_servico (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS ven_item_saida_produto_nota ON quelm_ven.item_saida_produto (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS fis_tributacao_saida_nota ON quelm_fis.tributacao_saida (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS fin_relacionamento_titulo_nota ON quelm_fin.relacionamento_titulo_receber (sequencial_nota_saida);
CREATE INDEX IF NOT EXISTS fin_relacionamento_titulo_titulo ON quelm_fin.relacionamento_titulo_receber (sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS fin_titulo_receber_cliente ON quelm_fin.titulo_receber (codigo_cliente);
CREATE INDEX IF NOT EXISTS fin_titulo_receber_observacao_titulo ON quelm_fin.titulo_receber_observacao (sequencial_titulo_receber);
CREATE INDEX IF NOT EXISTS ven_item_pedido_pedido ON quelm_ven.item_pedido (sequencial_pedido);
CREATE INDEX IF NOT EXISTS ven_produto_codigo ON quelm_ven.produto (codigo_produto);

-- ---- Client rows by client ------------------------------------------------------------
CREATE INDEX IF NOT EXISTS fin_cliente_contato_cliente ON quelm_fin.cliente_contato (codigo_cliente);
CREATE INDEX IF NOT EXISTS fin_cliente_representante_cliente ON quelm_fin.cliente_representante (codigo_cliente);
CREATE INDEX IF NOT EXISTS fin_ocorrencia_cliente_cliente ON quelm_fin.ocorrencia_cliente (codigo_cliente);
CREATE INDEX IF NOT EXISTS fis_parametro_cliente_cliente ON quelm_fis.parametro_cliente (codigo_cliente, codigo_empresa);

-- ---- Codes a print compares composed ----------------------------------------------------
-- Inside a print every comparison of texts compares them composed (a code
-- stored with its accents apart, or a unit "KG" pasted with U+212A KELVIN
-- SIGN or followed by U+FE0F, is its composed twin): these serve the
-- prints' filters and joins on codes where the indexes on the columns
-- themselves served them compared as stored.
CREATE INDEX IF NOT EXISTS mat_nota_saida_entrega_documento_composto ON quelm_mat.nota_saida_entrega
  (quelm_compat.composed_inline(tabela_documento), valor_documento);
CREATE INDEX IF NOT EXISTS mat_unidade_medida_composta ON quelm_mat.unidade_medida
  (quelm_compat.composed_inline(codigo_unidade_medida));
CREATE INDEX IF NOT EXISTS mat_estado_uf_composta ON quelm_mat.estado (quelm_compat.composed_inline(uf));
CREATE INDEX IF NOT EXISTS mat_natureza_operacao_composta ON quelm_mat.natureza_operacao
  (quelm_compat.composed_inline(codigo_natureza_operacao));
CREATE INDEX IF NOT EXISTS fis_situacao_tributaria_composta ON quelm_fis.situacao_tributaria
  (quelm_compat.composed_inline(codigo_situacao_tributaria));
CREATE INDEX IF NOT EXISTS fin_cep_composto ON quelm_fin.cep (quelm_compat.composed_inline(cep));
