-- Purchase documents: receipt lines (jhd) and purchase order lines (jhdd).
-- The headers are prindx (receipts) and prindxdd (orders).

-- Receipt lines, hh 1..n over the goods lines. yyid/yyhh name the purchase
-- order line a line was taken from (0 when none).
create table jhd (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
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
  bz varchar(500),
  kpje FLOAT not null default 0,
  yyid BIGINT not null default 0,
  yyhh smallint not null default 0,
  cbjj FLOAT not null default 0,
  sptm varchar(30),
  ckbm varchar(10),
  ckmc varchar(60),
  taxflag varchar(1)
);
create index jhd_id on jhd (id, hh);
-- Goods and warehouses are refused deletion while a line names them.
create index jhd_spbm on jhd (spbm);
create index jhd_order on jhd (yyid, yyhh);

-- Purchase order lines; jhsl is the quantity received so far.
create table jhdd (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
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
  bz varchar(2000),
  jhsl FLOAT not null default 0,
  fzsl FLOAT not null default 0
);
create index jhdd_id on jhdd (id, hh);
create index jhdd_spbm on jhdd (spbm);
