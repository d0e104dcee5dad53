-- The role dictionary the library reads, over PostgreSQL's own catalogue:
-- sys.user$ lists users and roles (names in upper case, as Oracle shows
-- them), sys.sysauth$ the role grants. Columns whose Oracle names hold "#"
-- or "$" keep those names, in lower case.
CREATE SCHEMA IF NOT EXISTS sys;

CREATE VIEW sys."user$" ("user#", name, "type#") AS
  SELECT r.oid::bigint::numeric, upper(r.rolname)::varchar(128), CASE WHEN r.rolcanlogin THEN 1 ELSE 0 END::numeric
    FROM pg_catalog.pg_roles r;

CREATE VIEW sys."sysauth$" ("grantee#", "privilege#", "sequence#", "option$") AS
  SELECT m.member::bigint::numeric, m.roleid::bigint::numeric, row_number() OVER (ORDER BY m.member, m.roleid)::numeric,
         CASE WHEN m.admin_option THEN 1 ELSE 0 END::numeric
    FROM pg_catalog.pg_auth_members m;
