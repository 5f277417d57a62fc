-- Lines of purchase returns (prindx rows with djlx 2), joined to the header by
-- id and ordered by hh. cbjj is the unit cost at which the line's goods left
-- stock; yyid/yyhh name the receipt line a copied line came from.
create table jhthd (
  id BIGINT not null,
  hh smallint not null default 0,
  spbm varchar(50) not null default '',
  scrq DATETIME,
  ph varchar(50) not null default '',
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  zk FLOAT not null default 1,
  zkdj FLOAT not null default 0,
  zkje FLOAT not null default 0,
  sll FLOAT not null default 0,
  sj FLOAT not null default 0,
  hsdj FLOAT not null default 0,
  hsje FLOAT not null default 0,
  bz varchar(2000) not null default '',
  kpje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  cbje FLOAT not null default 0,
  yyid BIGINT not null default 0,
  yyhh smallint not null default 0,
  sptm varchar(30) not null default '',
  fzsl FLOAT not null default 0,
  taxflag varchar(1) not null default '',
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index jhthd_id on jhthd (id, hh);
-- Master records are refused deletion while a line names them; the lines
-- returned against a receipt are found by its id.
create index jhthd_spbm on jhthd (spbm);
create index jhthd_yyid on jhthd (yyid, yyhh);
