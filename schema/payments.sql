-- Lines of expense (kind 21) documents: the expense item bm and its amount.
-- A purchase save books its whole-document discount here as item 1000.
create table fyzc (
  id BIGINT not null,
  hh smallint,
  bm varchar(20),
  je FLOAT not null default 0,
  bz varchar(200)
);
create index fyzc_id on fyzc (id, hh);
create index fyzc_bm on fyzc (bm);
