-- Lines of the consignment documents, one table per kind: dispatch (28)
-- wtfh, settlement (29) wtjs, return (30) wtth, price adjustment (31) wttj.
-- The stock documents' line columns and the unit cost cbjj the line was
-- posted at (dj is the consignment price, or its change on a price
-- adjustment).

create table wtfh (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  cbjj FLOAT not null default 0,
  cbje FLOAT not null default 0,
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index wtfh_id on wtfh (id, hh);
create index wtfh_spbm on wtfh (spbm);

create table wtjs (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  cbjj FLOAT not null default 0,
  cbje FLOAT not null default 0,
  fzsl FLOAT not null default 0
);
create index wtjs_id on wtjs (id, hh);
create index wtjs_spbm on wtjs (spbm);

create table wtth (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  cbjj FLOAT not null default 0,
  cbje FLOAT not null default 0,
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index wtth_id on wtth (id, hh);
create index wtth_spbm on wtth (spbm);

create table wttj (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  cbjj FLOAT not null default 0,
  fzsl FLOAT not null default 0
);
create index wttj_id on wttj (id, hh);
create index wttj_spbm on wttj (spbm);
