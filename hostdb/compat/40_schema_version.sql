-- The version of the schema the database holds (hostdb/schema_version, where
-- the one number is kept), recorded by hostdb.sh load and upgrade: one row.
-- The library reads it as it meets a session and refuses a database of
-- another version. A database without this table is older than any that has
-- it.
CREATE TABLE quelm_compat.schema_version (
  one     boolean PRIMARY KEY DEFAULT true CHECK (one),
  version integer NOT NULL
);
GRANT SELECT ON quelm_compat.schema_version TO PUBLIC;
