-- QUELM_USER carries the library's rights on every host schema. It cannot
-- log in; sessions take it with SET ROLE. Its password is an installation
-- setting and is never written here.
DO $$
BEGIN
  IF NOT EXISTS (SELECT 1 FROM pg_catalog.pg_roles WHERE rolname = 'quelm_user') THEN
    CREATE ROLE quelm_user NOLOGIN;
  END IF;
END $$;

DO $$
DECLARE
  s text;
BEGIN
  FOREACH s IN ARRAY ARRAY['quelm', 'quelm_fis', 'quelm_fin', 'quelm_ven', 'quelm_mat', 'quelm_rh', 'quelm_pec',
                           'quelm_agr', 'quelm_coop', 'quelm_ger', 'quelm_fro', 'quelm_pcp', 'quelm_pdv',
                           'quelm_nfe', 'sys'] LOOP
    IF EXISTS (SELECT 1 FROM pg_catalog.pg_namespace WHERE nspname = s) THEN
      EXECUTE format('GRANT USAGE ON SCHEMA %I TO quelm_user', s);
      EXECUTE format('GRANT SELECT, INSERT, UPDATE, DELETE ON ALL TABLES IN SCHEMA %I TO quelm_user', s);
      EXECUTE format('GRANT USAGE, SELECT, UPDATE ON ALL SEQUENCES IN SCHEMA %I TO quelm_user', s);
      EXECUTE format('GRANT EXECUTE ON ALL FUNCTIONS IN SCHEMA %I TO quelm_user', s);
    END IF;
  END LOOP;
END $$;

-- The user that loads the schema is the host's user and holds the role.
GRANT quelm_user TO CURRENT_USER;
