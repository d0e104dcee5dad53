-- Schema QUELM_RH: human resources: employees, dependants, payroll parameters.
CREATE SCHEMA IF NOT EXISTS quelm_rh;

CREATE TABLE quelm_rh.dependente (
  codigo_funcionario               numeric,
  id_dependente                    numeric,
  CONSTRAINT "PK_DEPENDENTE" PRIMARY KEY (id_dependente)
);

CREATE TABLE quelm_rh.fpas (
  codigo_fpas                      varchar(30),
  descricao                        varchar(200),
  CONSTRAINT "PK_FPAS" PRIMARY KEY (codigo_fpas)
);

CREATE TABLE quelm_rh.funcionario (
  permite_cliente_dev_romaneio     numeric,
  username                         varchar(30),
  permite_bloquear_entidade        numeric,
  alterar_regiao_venda             varchar(100),
  codigo_funcionario               numeric,
  codigo_re                        numeric,
  id_entidade                      numeric,
  nome                             varchar(200),
  referencia_numerica              numeric,
  foto                             bytea,
  permite_desbloquear_entidade     numeric,
  codigo_empresa                   numeric,
  nome_arquivo_foto                varchar(200),
  assinatura                       bytea,
  sexo                             varchar(20),
  permite_incluir_agente           numeric,
  permite_efetivar_pre_cad_entid   numeric,
  tipo                             varchar(20),
  CONSTRAINT "PK_FUNCIONARIO" PRIMARY KEY (codigo_funcionario)
);

CREATE TABLE quelm_rh.funcionario_arquivo (
  id_funcionario_arquivo           numeric,
  id_funcionario                   numeric,
  descricao                        varchar(200),
  data_criacao                     timestamp(0),
  arquivo                          bytea,
  CONSTRAINT "PK_FUNCIONARIO_ARQUIVO" PRIMARY KEY (id_funcionario_arquivo)
);

CREATE TABLE quelm_rh.funcionario_empresa (
  codigo_funcionario               numeric,
  codigo_empresa                   numeric,
  sequencial_funcionario_empresa   numeric,
  CONSTRAINT "PK_FUNCIONARIO_EMPRESA" PRIMARY KEY (sequencial_funcionario_empresa),
  CONSTRAINT "RH0586_0008" UNIQUE (codigo_funcionario, codigo_empresa)
);

CREATE TABLE quelm_rh.funcionario_subordinado (
  sequencial_funcionario_subordinado numeric,
  codigo_funcionario               numeric,
  codigo_subordinado               numeric,
  aprovacao_titulo                 numeric,
  CONSTRAINT "PK_FUNCIONARIO_SUBORDINADO" PRIMARY KEY (sequencial_funcionario_subordinado),
  CONSTRAINT "RH0487_0001" UNIQUE (codigo_funcionario, codigo_subordinado)
);

CREATE TABLE quelm_rh.parametro_folha (
  permite_personalizar_fpas        numeric,
  codigo_empresa                   numeric
);

CREATE SEQUENCE quelm_rh.sq_codigo_re;
CREATE SEQUENCE quelm_rh.sq_dependente;
CREATE SEQUENCE quelm_rh.sq_funcionario_arquivo;
CREATE SEQUENCE quelm_rh.sq_funcionario_empresa;
CREATE SEQUENCE quelm_rh.sq_funcionario_referencia;
CREATE SEQUENCE quelm_rh.sq_subordinado;

-- PKG_FUNCIONARIO.COPIAR_DADOS_FUNCIONARIO: copies the personal data of one
-- employee record to another of the same person.
CREATE FUNCTION quelm_rh.pkg_funcionario__copiar_dados_funcionario(p_funcionario_origem numeric, p_funcionario_destino numeric)
RETURNS void LANGUAGE plpgsql AS $$
BEGIN
  UPDATE quelm_rh.funcionario d
     SET nome = o.nome, sexo = o.sexo
    FROM quelm_rh.funcionario o
   WHERE o.codigo_funcionario = p_funcionario_origem AND d.codigo_funcionario = p_funcionario_destino;
END $$;

-- The entity's birth date, copied into an employee's row by the registry.
ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS data_nascimento timestamp(0);

-- Employee and third-person rows as the entity detail form reads them:
-- dismissal and situation ("D" dismissed), and the personal data a vehicle
-- owner's check reads.
ALTER TABLE quelm_rh.funcionario
  ADD COLUMN IF NOT EXISTS data_demissao timestamp(0),
  ADD COLUMN IF NOT EXISTS situacao      varchar(1),
  ADD COLUMN IF NOT EXISTS nome_mae      varchar(200),
  ADD COLUMN IF NOT EXISTS numero_pis    varchar(20);
