-- The host's foreign keys between the tables of the schema files: the rows
-- that belong to an entity.
-- A parent is deleted only once nothing refers to it: the registry's entity
-- delete relies on the refusal (ORA-02292, "Master has detail records") to
-- keep an entity that has roles, phones or e-mails. Test and demo data insert
-- parents first. The names follow the host's "FK_<TABLE>_<PARENT>", as
-- FK_CLIENTE_ENTIDADE.

-- ---- Rows of an entity ----------------------------------------------------------------
ALTER TABLE quelm_ven.relacionamento_entidade
  ADD CONSTRAINT "FK_RELACIONAMENTO_ENTIDADE_ENTIDADE" FOREIGN KEY (id_entidade)
  REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_ven.entidade_email
  ADD CONSTRAINT "FK_ENTIDADE_EMAIL_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_ven.telefone_entidade
  ADD CONSTRAINT "FK_TELEFONE_ENTIDADE_ENTIDADE" FOREIGN KEY (id_entidade)
  REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_ven.transportadora
  ADD CONSTRAINT "FK_TRANSPORTADORA_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_fin.representante
  ADD CONSTRAINT "FK_REPRESENTANTE_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_mat.fornecedor
  ADD CONSTRAINT "FK_FORNECEDOR_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_rh.funcionario
  ADD CONSTRAINT "FK_FUNCIONARIO_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_pec.pecuarista
  ADD CONSTRAINT "FK_PECUARISTA_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_pec.assessor_pecuario
  ADD CONSTRAINT "FK_ASSESSOR_PECUARIO_ENTIDADE" FOREIGN KEY (id_entidade)
  REFERENCES quelm_ven.entidade (id_entidade);
ALTER TABLE quelm_coop.cooperado
  ADD CONSTRAINT "FK_COOPERADO_ENTIDADE" FOREIGN KEY (id_entidade) REFERENCES quelm_ven.entidade (id_entidade);

