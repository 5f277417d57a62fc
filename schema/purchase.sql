-- Lines of purchase receipts (djlx 1), joined to their prindx header by id and
-- ordered by hh. Amounts are doubles, as every money column of the set.
create table jhd (
  id BIGINT not null,
  hh smallint not null default 0,
  spbm varchar(50) not null default '',
  scrq DATETIME,
  ph varchar(50) not null default '',
  sl FLOAT not null default 0,
  fzsl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  zk FLOAT not null default 1,
  zkdj FLOAT not null default 0,
  zkje FLOAT not null default 0,
  sll FLOAT not null default 0,
  sj FLOAT not null default 0,
  hsdj FLOAT not null default 0,
  hsje FLOAT not null default 0,
  bz varchar(500) not null default '',
  kpje FLOAT not null default 0,
  yyid BIGINT not null default 0,
  yyhh smallint not null default 0,
  cbjj FLOAT not null default 0,
  sptm varchar(30) not null default '',
  ckbm varchar(10) not null default '',
  ckmc varchar(60) not null default '',
  taxflag varchar(1) not null default '',
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index jhd_id on jhd (id, hh);
-- Master records are refused deletion while a line names them; order
-- progress finds the receipt lines taken from an order.
create index jhd_spbm on jhd (spbm);
create index jhd_ckbm on jhd (ckbm);
create index jhd_yyid on jhd (yyid, yyhh);
