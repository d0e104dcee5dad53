-- Schema QUELM_FRO: fleet.
CREATE SCHEMA IF NOT EXISTS quelm_fro;

