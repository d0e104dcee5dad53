-- The keys of tables as the data layer reads lists by them, for the tables
-- a statement names (their names as the session would resolve them) and
-- the columns a list's order reads. For each table, in the order given:
--   section 0: the table itself (its OID and kind; both NULL when there is
--              no such table);
--   section 1: its key's columns in the key's order: its primary key, else
--              its narrowest unique index of columns that are never NULL
--              (immediate, valid, without a predicate or an expression);
--              none for a table with children (INHERITS), whose rows
--              include theirs; a partitioned table's key covers its
--              partitions;
--   section 2: those of order_columns it has, by their position;
-- each column with its position, type and collation.
--
-- Its statements are planned once a session, for any tables: a session
-- looks keys up on every list it opens, and planning a catalog query again
-- for each set of names would cost more than running it.
CREATE OR REPLACE FUNCTION quelm_compat.table_keys(tables text[], order_columns text[])
  RETURNS TABLE (table_name text, section int, relid oid, item text, colnum int2, coltype oid, colcollation oid)
  LANGUAGE plpgsql STABLE
  SET plan_cache_mode = force_generic_plan AS $$
DECLARE
  t text;
  r oid;
  kind "char";
  keyable boolean;
  key int2[];
  k int2;
BEGIN
  FOREACH t IN ARRAY tables LOOP
    r := pg_catalog.to_regclass(t);
    kind := NULL;
    -- relhassubclass is never false while the table has children.
    SELECT c.relkind,
           c.relkind = 'p' OR NOT c.relhassubclass
             OR NOT EXISTS (SELECT 1 FROM pg_catalog.pg_inherits h WHERE h.inhparent = c.oid)
      INTO kind, keyable
      FROM pg_catalog.pg_class c WHERE c.oid = r;
    table_name := t;
    section := 0;
    relid := CASE WHEN kind IS NULL THEN NULL ELSE r END;
    item := kind;
    colnum := NULL;
    coltype := NULL;
    colcollation := NULL;
    RETURN NEXT;
    CONTINUE WHEN kind IS NULL;

    key := NULL;
    IF keyable THEN
      SELECT i.indkey INTO key FROM pg_catalog.pg_index i
       WHERE i.indrelid = r AND i.indisunique AND i.indimmediate AND i.indisvalid
         AND i.indpred IS NULL AND i.indexprs IS NULL
         AND NOT EXISTS (SELECT 1 FROM pg_catalog.pg_attribute x
                          WHERE x.attrelid = r AND x.attnum = ANY (i.indkey) AND NOT x.attnotnull)
       ORDER BY i.indisprimary DESC, i.indnatts, i.indexrelid
       LIMIT 1;
    END IF;
    section := 1;
    FOREACH k IN ARRAY coalesce(key, '{}') LOOP
      SELECT a.attname, a.attnum, a.atttypid, a.attcollation INTO item, colnum, coltype, colcollation
        FROM pg_catalog.pg_attribute a WHERE a.attrelid = r AND a.attnum = k;
      RETURN NEXT;
    END LOOP;

    IF pg_catalog.cardinality(order_columns) > 0 THEN
      RETURN QUERY
        SELECT t, 2, r, a.attname::text, a.attnum, a.atttypid, a.attcollation
          FROM pg_catalog.pg_attribute a
         WHERE a.attrelid = r AND a.attname = ANY (order_columns) AND a.attnum > 0 AND NOT a.attisdropped
         ORDER BY a.attnum;
    END IF;
  END LOOP;
END $$;
