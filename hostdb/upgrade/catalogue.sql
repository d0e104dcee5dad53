-- The schema of a database as rows the upgrade compares (hostdb.sh upgrade):
-- run in a database loaded from the current scripts, it tells what the
-- schema should be; run in the database kept, what it is. Each object is one
-- row, named the same way in every database (ident) and described by the
-- text the server gives of it (def: two objects of the same def are the
-- same), with the statements that make it (ddl), change it in place
-- (alter), set it aside under another name (aside) or drop it (dropping).
-- kind orders the work: what an object needs comes before it; sort orders
-- the rows of a kind (a table's columns in their order).
--
--   10 schema      30 sequence    50 table        62 NOT NULL of a column
--   20 extension   40 function    60 column       70 key or unique constraint
--                  41 its cost    61 column default   75 check constraint
--                  45 operator
--   80 index       81 statistics target of a column (a table's or an index's)
--   85 foreign key 90 view         95 trigger
--   96 sequence's owning column   98 privilege (parent: the object it is on)
--
-- obj names the object a row belongs to (a column's, a default's or an
-- index's table, a grant's object, a cost's function; else the row's own
-- ident).
--
-- Only the objects of the schemas the scripts make are rows: not the
-- server's own, not an extension's members, not the upgrade's aside schema.
-- Texts are the server's with the search path at pg_catalog alone, so that
-- every name in them is written with its schema; the upgrade sets it so
-- wherever this runs.
CREATE TEMP VIEW upgrade_catalogue AS
SELECT u.*, coalesce(u.place, u.ident) AS sort FROM (
WITH
member AS (
  SELECT classid, objid FROM pg_depend WHERE deptype = 'e'
),
ours AS (
  SELECT n.oid, n.nspname, n.nspowner, n.nspacl FROM pg_namespace n
   WHERE n.nspname !~ '^pg_' AND n.nspname NOT IN ('information_schema', 'quelm_upgrade_aside')
     AND (n.oid NOT IN (SELECT objid FROM member WHERE classid = 'pg_namespace'::regclass))
),
rel AS (
  SELECT c.oid, c.relname, c.relkind, c.relowner, c.relacl, o.nspname, c.oid::regclass::text AS name
    FROM pg_class c JOIN ours o ON o.oid = c.relnamespace
   WHERE c.relkind IN ('r', 'p', 'v', 'S', 'i', 'I')
     AND c.oid NOT IN (SELECT objid FROM member WHERE classid = 'pg_class'::regclass)
),
fn AS (
  SELECT p.oid, p.proname, p.prokind, p.proowner, p.proacl, o.nspname, p.oid::regprocedure::text AS name
    FROM pg_proc p JOIN ours o ON o.oid = p.pronamespace
   WHERE p.prokind IN ('f', 'p', 'w')
     AND p.oid NOT IN (SELECT objid FROM member WHERE classid = 'pg_proc'::regclass)
),
col AS (
  SELECT r.name AS tbl, r.oid AS relid, a.attnum, a.attname, a.attnotnull, a.atttypid, a.atttypmod, a.attcollation,
         format('%s.%I', r.name, a.attname) AS name
    FROM rel r JOIN pg_attribute a ON a.attrelid = r.oid
   WHERE r.relkind IN ('r', 'p') AND a.attnum > 0 AND NOT a.attisdropped
),
-- Privileges: each grant of an object to a role other than its owner.
grants AS (
  SELECT 10 AS kind, quote_ident(o.nspname) AS name, 'SCHEMA' AS what, o.nspowner AS owner,
         coalesce(o.nspacl, acldefault('n', o.nspowner)) AS acl
    FROM ours o
  UNION ALL
  SELECT CASE r.relkind WHEN 'S' THEN 30 WHEN 'v' THEN 90 ELSE 50 END, r.name,
         CASE r.relkind WHEN 'S' THEN 'SEQUENCE' ELSE 'TABLE' END, r.relowner,
         coalesce(r.relacl, acldefault((CASE r.relkind WHEN 'S' THEN 's' ELSE 'r' END)::"char", r.relowner))
    FROM rel r WHERE r.relkind IN ('r', 'p', 'v', 'S')
  UNION ALL
  SELECT 40, f.name, 'ROUTINE', f.proowner, coalesce(f.proacl, acldefault('f', f.proowner)) FROM fn f
)
-- schemas
SELECT 10 AS kind, quote_ident(o.nspname) AS ident, '' AS def,
       format('CREATE SCHEMA %I', o.nspname) AS ddl, NULL::text AS alter, NULL::text[] AS aside,
       format('DROP SCHEMA %I', o.nspname) AS dropping, o.nspname AS nsp, NULL::text AS parent, NULL::text AS place,
       quote_ident(o.nspname) AS obj
  FROM ours o
UNION ALL
-- extensions (a newer version of the current scripts' is updated to)
SELECT 20, quote_ident(e.extname), format('%s in %s', e.extversion, n.nspname),
       format('CREATE EXTENSION %I WITH SCHEMA %I VERSION %L', e.extname, n.nspname, e.extversion),
       format('ALTER EXTENSION %I UPDATE TO %L', e.extname, e.extversion), NULL, NULL, n.nspname, NULL, NULL,
       quote_ident(e.extname)
  FROM pg_extension e JOIN pg_namespace n ON n.oid = e.extnamespace
 WHERE e.extname <> 'plpgsql'
UNION ALL
-- sequences (changed in place: their values stay)
SELECT 30, r.name,
       format('%s %s %s %s %s %s %s', format_type(s.seqtypid, NULL), s.seqstart, s.seqincrement, s.seqmin, s.seqmax,
              s.seqcache, s.seqcycle),
       format('CREATE SEQUENCE %s AS %s INCREMENT BY %s MINVALUE %s MAXVALUE %s START WITH %s CACHE %s %s', r.name,
              format_type(s.seqtypid, NULL), s.seqincrement, s.seqmin, s.seqmax, s.seqstart, s.seqcache,
              CASE WHEN s.seqcycle THEN 'CYCLE' ELSE 'NO CYCLE' END),
       format('ALTER SEQUENCE %s AS %s INCREMENT BY %s MINVALUE %s MAXVALUE %s START WITH %s CACHE %s %s', r.name,
              format_type(s.seqtypid, NULL), s.seqincrement, s.seqmin, s.seqmax, s.seqstart, s.seqcache,
              CASE WHEN s.seqcycle THEN 'CYCLE' ELSE 'NO CYCLE' END),
       NULL, format('DROP SEQUENCE %s', r.name), r.nspname, NULL, NULL, r.name
  FROM rel r JOIN pg_sequence s ON s.seqrelid = r.oid
UNION ALL
-- functions and procedures: replaced in place where the server allows it
-- (the same arguments, names and result), else set aside and made again;
-- compared without their cost, a row of its own (a DBA may tune it)
SELECT 40, f.name, regexp_replace(pg_get_functiondef(f.oid), ' COST [0-9.e+]+\n', E'\n'),
       pg_get_functiondef(f.oid), pg_get_functiondef(f.oid),
       ARRAY[format('ALTER ROUTINE %s RENAME TO %I', f.name, f.proname || '_' || f.oid),
             format('ALTER ROUTINE %s.%I(%s) SET SCHEMA quelm_upgrade_aside', quote_ident(f.nspname),
                    f.proname || '_' || f.oid, pg_get_function_identity_arguments(f.oid))],
       format('DROP ROUTINE %s', f.name), f.nspname, NULL, NULL, f.name
  FROM fn f
UNION ALL
SELECT 41, f.name, p.procost::text, format('ALTER ROUTINE %s COST %s', f.name, p.procost),
       format('ALTER ROUTINE %s COST %s', f.name, p.procost), NULL, NULL, f.nspname, NULL, NULL, f.name
  FROM fn f JOIN pg_proc p ON p.oid = f.oid WHERE f.prokind IN ('f', 'w')
UNION ALL
-- operators
SELECT 45, o.oid::regoperator::text,
       format('%s %s %s %s %s %s %s', o.oprcode::regprocedure, o.oprcom::regoperator, o.oprnegate::regoperator,
              o.oprrest::regprocedure, o.oprjoin::regprocedure, o.oprcanhash, o.oprcanmerge),
       format('CREATE OPERATOR %I.%s (%s%sFUNCTION = %s%s%s%s%s%s%s)', n.nspname, o.oprname,
              CASE WHEN o.oprleft <> 0 THEN format('LEFTARG = %s, ', format_type(o.oprleft, NULL)) ELSE '' END,
              CASE WHEN o.oprright <> 0 THEN format('RIGHTARG = %s, ', format_type(o.oprright, NULL)) ELSE '' END,
              o.oprcode::regproc,
              CASE WHEN o.oprcom <> 0 THEN format(', COMMUTATOR = OPERATOR(%I.%s)', cn.nspname, co.oprname) ELSE '' END,
              CASE WHEN o.oprnegate <> 0 THEN format(', NEGATOR = OPERATOR(%I.%s)', ngn.nspname, ng.oprname) ELSE '' END,
              CASE WHEN o.oprrest <> 0 THEN format(', RESTRICT = %s', o.oprrest::regproc) ELSE '' END,
              CASE WHEN o.oprjoin <> 0 THEN format(', JOIN = %s', o.oprjoin::regproc) ELSE '' END,
              CASE WHEN o.oprcanhash THEN ', HASHES' ELSE '' END, CASE WHEN o.oprcanmerge THEN ', MERGES' ELSE '' END),
       NULL, ARRAY[format('ALTER OPERATOR %s SET SCHEMA quelm_upgrade_aside', o.oid::regoperator)],
       format('DROP OPERATOR %s', o.oid::regoperator), n.nspname, NULL, NULL, o.oid::regoperator::text
  FROM pg_operator o JOIN ours n ON n.oid = o.oprnamespace
  LEFT JOIN pg_operator co ON co.oid = o.oprcom LEFT JOIN pg_namespace cn ON cn.oid = co.oprnamespace
  LEFT JOIN pg_operator ng ON ng.oid = o.oprnegate LEFT JOIN pg_namespace ngn ON ngn.oid = ng.oprnamespace
 WHERE o.oid NOT IN (SELECT objid FROM member WHERE classid = 'pg_operator'::regclass)
UNION ALL
-- tables (their columns, keys and indexes are rows of their own)
SELECT 50, r.name, '', format('CREATE TABLE %s ()', r.name), NULL, NULL, format('DROP TABLE %s', r.name),
       r.nspname, NULL, NULL, r.name
  FROM rel r WHERE r.relkind IN ('r', 'p')
UNION ALL
-- columns: added with their default and NOT NULL (a row there already
-- takes the default, as ADD COLUMN gives it), their type changed in place
SELECT 60, c.name,
       format_type(c.atttypid, c.atttypmod)
         || CASE WHEN c.attcollation <> t.typcollation THEN ' COLLATE ' || c.attcollation::regcollation::text ELSE '' END,
       format('ALTER TABLE %s ADD COLUMN %I %s%s%s%s', c.tbl, c.attname, format_type(c.atttypid, c.atttypmod),
              CASE WHEN c.attcollation <> t.typcollation THEN ' COLLATE ' || c.attcollation::regcollation::text ELSE '' END,
              CASE WHEN d.adbin IS NOT NULL THEN ' DEFAULT ' || pg_get_expr(d.adbin, d.adrelid) ELSE '' END,
              CASE WHEN c.attnotnull THEN ' NOT NULL' ELSE '' END),
       format('ALTER TABLE %s ALTER COLUMN %I TYPE %s%s', c.tbl, c.attname, format_type(c.atttypid, c.atttypmod),
              CASE WHEN c.attcollation <> t.typcollation THEN ' COLLATE ' || c.attcollation::regcollation::text ELSE '' END),
       NULL, NULL, split_part(c.tbl, '.', 1), NULL,
       format('%s %s', c.tbl, lpad(c.attnum::text, 4, '0')), c.tbl
  FROM col c JOIN pg_type t ON t.oid = c.atttypid
  LEFT JOIN pg_attrdef d ON d.adrelid = c.relid AND d.adnum = c.attnum
UNION ALL
SELECT 61, c.name, pg_get_expr(d.adbin, d.adrelid),
       format('ALTER TABLE %s ALTER COLUMN %I SET DEFAULT %s', c.tbl, c.attname, pg_get_expr(d.adbin, d.adrelid)),
       format('ALTER TABLE %s ALTER COLUMN %I SET DEFAULT %s', c.tbl, c.attname, pg_get_expr(d.adbin, d.adrelid)),
       NULL, format('ALTER TABLE %s ALTER COLUMN %I DROP DEFAULT', c.tbl, c.attname), split_part(c.tbl, '.', 1),
       c.name, NULL, c.tbl
  FROM col c JOIN pg_attrdef d ON d.adrelid = c.relid AND d.adnum = c.attnum
UNION ALL
SELECT 62, c.name, 'NOT NULL', format('ALTER TABLE %s ALTER COLUMN %I SET NOT NULL', c.tbl, c.attname), NULL, NULL,
       format('ALTER TABLE %s ALTER COLUMN %I DROP NOT NULL', c.tbl, c.attname), split_part(c.tbl, '.', 1), c.name, NULL,
       c.tbl
  FROM col c WHERE c.attnotnull
UNION ALL
-- constraints of tables, by name
SELECT CASE k.contype WHEN 'c' THEN 75 WHEN 'f' THEN 85 ELSE 70 END, format('%I on %s', k.conname, r.name),
       pg_get_constraintdef(k.oid),
       format('ALTER TABLE %s ADD CONSTRAINT %I %s', r.name, k.conname, pg_get_constraintdef(k.oid)), NULL, NULL,
       format('ALTER TABLE %s DROP CONSTRAINT %I', r.name, k.conname), r.nspname, NULL, NULL, r.name
  FROM pg_constraint k JOIN rel r ON r.oid = k.conrelid
 WHERE k.contype IN ('p', 'u', 'x', 'c', 'f')
UNION ALL
-- indexes other than those of a constraint, by name
SELECT 80, r.name, pg_get_indexdef(r.oid), pg_get_indexdef(r.oid), NULL, NULL, format('DROP INDEX %s', r.name),
       r.nspname, NULL, NULL, i.indrelid::regclass::text
  FROM rel r JOIN pg_index i ON i.indexrelid = r.oid
 WHERE r.relkind IN ('i', 'I') AND NOT EXISTS (SELECT 1 FROM pg_constraint k WHERE k.conindid = r.oid AND k.contype IN ('p', 'u', 'x'))
UNION ALL
-- statistics targets other than the server's default, changed in place
SELECT 81, CASE WHEN r.relkind IN ('i', 'I') THEN format('%s column %s', r.name, a.attnum)
                ELSE format('%s.%I', r.name, a.attname) END,
       a.attstattarget::text, s.change, s.change, NULL,
       regexp_replace(s.change, '[0-9]+$', '-1'), r.nspname, r.name, NULL,
       coalesce((SELECT i.indrelid::regclass::text FROM pg_index i WHERE i.indexrelid = r.oid), r.name)
  FROM rel r JOIN pg_attribute a ON a.attrelid = r.oid
  CROSS JOIN LATERAL (SELECT CASE WHEN r.relkind IN ('i', 'I')
                                  THEN format('ALTER INDEX %s ALTER COLUMN %s SET STATISTICS %s', r.name, a.attnum,
                                              a.attstattarget)
                                  ELSE format('ALTER TABLE %s ALTER COLUMN %I SET STATISTICS %s', r.name, a.attname,
                                              a.attstattarget) END AS change) s
 WHERE r.relkind IN ('r', 'p', 'i', 'I') AND a.attnum > 0 AND NOT a.attisdropped AND a.attstattarget >= 0
UNION ALL
-- views: replaced in place where their columns allow it, else set aside
SELECT 90, r.name, pg_get_viewdef(r.oid) || coalesce(' WITH ' || array_to_string(c.reloptions, ','), ''),
       format('CREATE VIEW %s%s AS %s', r.name, coalesce(' WITH (' || array_to_string(c.reloptions, ',') || ')', ''),
              pg_get_viewdef(r.oid)),
       format('CREATE OR REPLACE VIEW %s%s AS %s', r.name,
              coalesce(' WITH (' || array_to_string(c.reloptions, ',') || ')', ''), pg_get_viewdef(r.oid)),
       ARRAY[format('ALTER VIEW %s RENAME TO %I', r.name, r.relname || '_' || r.oid),
             format('ALTER VIEW %I.%I SET SCHEMA quelm_upgrade_aside', r.nspname, r.relname || '_' || r.oid)],
       format('DROP VIEW %s', r.name), r.nspname, NULL, NULL, r.name
  FROM rel r JOIN pg_class c ON c.oid = r.oid WHERE r.relkind = 'v'
UNION ALL
-- triggers of tables and views
SELECT 95, format('%I on %s', t.tgname, r.name), pg_get_triggerdef(t.oid), pg_get_triggerdef(t.oid),
       CASE WHEN t.tgconstraint = 0 THEN regexp_replace(pg_get_triggerdef(t.oid), '^CREATE TRIGGER', 'CREATE OR REPLACE TRIGGER') END,
       NULL, format('DROP TRIGGER %I ON %s', t.tgname, r.name), r.nspname, NULL, NULL, r.name
  FROM pg_trigger t JOIN rel r ON r.oid = t.tgrelid WHERE NOT t.tgisinternal
UNION ALL
-- the column that owns a sequence
SELECT 96, r.name, format('%s.%I', d.refobjid::regclass, a.attname),
       format('ALTER SEQUENCE %s OWNED BY %s.%I', r.name, d.refobjid::regclass, a.attname),
       format('ALTER SEQUENCE %s OWNED BY %s.%I', r.name, d.refobjid::regclass, a.attname), NULL,
       format('ALTER SEQUENCE %s OWNED BY NONE', r.name), r.nspname, NULL, NULL, r.name
  FROM rel r JOIN pg_depend d ON d.classid = 'pg_class'::regclass AND d.objid = r.oid AND d.deptype = 'a'
                             AND d.refclassid = 'pg_class'::regclass AND d.refobjsubid > 0
  JOIN pg_attribute a ON a.attrelid = d.refobjid AND a.attnum = d.refobjsubid
 WHERE r.relkind = 'S'
UNION ALL
-- privileges
SELECT 98, format('%s %s to %s%s', x.privilege_type, g.name, coalesce(quote_ident(m.rolname), 'PUBLIC'),
                  CASE WHEN x.is_grantable THEN ' with grant option' ELSE '' END),
       '',
       format('GRANT %s ON %s %s TO %s%s', x.privilege_type, g.what, g.name, coalesce(quote_ident(m.rolname), 'PUBLIC'),
              CASE WHEN x.is_grantable THEN ' WITH GRANT OPTION' ELSE '' END),
       NULL, NULL,
       format('REVOKE %s ON %s %s FROM %s', x.privilege_type, g.what, g.name, coalesce(quote_ident(m.rolname), 'PUBLIC')),
       NULL, g.kind || ':' || g.name, NULL, g.name
  FROM grants g CROSS JOIN LATERAL aclexplode(g.acl) x
  LEFT JOIN pg_roles m ON m.oid = x.grantee
 WHERE x.grantee <> g.owner
) u;
