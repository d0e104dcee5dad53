-- After the host schema: the application user holds QUELM_USER (whose
-- password SET ROLE checks), may create its own objects in the host schemas
-- (tests do), and finds the compatibility schema first.
-- psql variables: app_user, role_password, role_settings (the cluster's
-- settings and grants of the application user: false for the upgrade's
-- scratch copy).
SELECT NOT EXISTS (SELECT 1 FROM pg_roles WHERE rolname = 'quelm_user') AS missing_role \gset
\if :missing_role
CREATE ROLE quelm_user NOLOGIN;
\endif
\if :role_settings
GRANT quelm_user TO :"app_user";
\endif
SELECT quelm_compat.store_role_password('quelm_user', :'role_password');

DO $$
DECLARE
  s text;
BEGIN
  FOR s IN SELECT nspname FROM pg_namespace
            WHERE nspname IN ('quelm', 'quelm_fis', 'quelm_fin', 'quelm_ven', 'quelm_mat', 'quelm_rh', 'quelm_pec',
                              'quelm_agr', 'quelm_coop', 'quelm_ger', 'quelm_fro', 'quelm_pcp', 'quelm_pdv',
                              'quelm_nfe', 'sys') LOOP
    EXECUTE format('GRANT USAGE, CREATE ON SCHEMA %I TO quelm_user', s);
  END LOOP;
END $$;
-- A load into another database of the cluster sets the same role's setting:
-- one at a time (a shared catalog's lock holds across databases), else the
-- second fails with "tuple concurrently updated". The upgrade's copy of the
-- schema (role_settings false) leaves the setting as the plant has it.
\if :role_settings
BEGIN;
LOCK TABLE pg_catalog.pg_db_role_setting IN SHARE ROW EXCLUSIVE MODE;
ALTER ROLE :"app_user" SET search_path = quelm_compat, pg_catalog, public;
COMMIT;
\endif
