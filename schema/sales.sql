-- Lines of sales bills (prindx rows with djlx 4), joined to the header by id
-- and ordered by hh. cbjj is the unit cost at which the goods left stock;
-- cbje the line's cost amount, sl × cbjj at 2 decimals, written with the
-- line (schema::cost_amount) so that statistics sum it instead of rounding
-- every line as they read;
-- yyid/yyhh name the sales order line a line was taken from; ckbm/ckmc are
-- the line's own warehouse when bills carry one per line. gzckbm, on this
-- and every goods line table, is the warehouse the save posted the line in,
-- where its reversal and batch changes post it again whatever the
-- warehouse switches say by then (null on lines saved before it was kept:
-- their own ckbm when they name one, else the header's). jdzbz, on the same
-- tables, is 1 on a line issued at a negative unit cost before issues moved
-- the stock value at cost: that posting lowered the value by the absolute
-- amount, and its reversal or change of batch takes back just that.
create table xsd (
  id BIGINT not null,
  hh smallint not null default 0,
  spbm varchar(50) not null default '',
  ph varchar(50) not null default '',
  scrq DATETIME,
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
  bz varchar(2000) not null default '',
  kpje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  cbje FLOAT not null default 0,
  yyid BIGINT not null default 0,
  yyhh smallint not null default 0,
  sptm varchar(30) not null default '',
  ckbm varchar(10) not null default '',
  ckmc varchar(60) not null default '',
  taxflag varchar(1) not null default '',
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index xsd_id on xsd (id, hh);
-- Master records are refused deletion while a line names them; order
-- progress finds the bill lines taken from an order.
create index xsd_spbm on xsd (spbm);
create index xsd_ckbm on xsd (ckbm);
create index xsd_yyid on xsd (yyid, yyhh);

-- Lines of retail bills (prindx rows with djlx 7), written by the counter and
-- shown read-only in the sales bill window; a reversal copy keeps the line's
-- warehouse as the sales bill's does. qlje is the goods value the sale set
-- to 0 when the line took the stock below zero (0 when it did not), which
-- its reversal takes back; a reversal copy keeps it negated; null on lines
-- saved before it was kept.
create table lsd (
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
  fzsl FLOAT not null default 0,
  ckbm varchar(10) not null default '',
  ckmc varchar(60) not null default '',
  gzckbm varchar(10),
  jdzbz smallint not null default 0,
  qlje FLOAT
);
create index lsd_id on lsd (id, hh);
create index lsd_spbm on lsd (spbm);
create index lsd_ckbm on lsd (ckbm);

-- Lines of retail returns (prindx rows with djlx 8), written by the return
-- counter and shown read-only in the sales return window.
create table lsthd (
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
create index lsthd_id on lsthd (id, hh);
create index lsthd_spbm on lsthd (spbm);

-- Lines of retail bills put aside at the counter (headers in prindxcg); they
-- move nothing until the bill is recalled and posted.
create table lsdcg (
  id BIGINT not null,
  hh smallint not null default 0,
  spbm varchar(50) not null default '',
  scrq DATETIME,
  ph varchar(50) not null default '',
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  je FLOAT not null default 0,
  zk FLOAT not null default 1,
  zkdj FLOAT not null default 0,
  zkje FLOAT not null default 0,
  sll FLOAT not null default 0,
  sj FLOAT not null default 0,
  hsdj FLOAT not null default 0,
  hsje FLOAT not null default 0,
  bz varchar(2000) not null default '',
  kpje FLOAT not null default 0
);
create index lsdcg_id on lsdcg (id, hh);
create index lsdcg_spbm on lsdcg (spbm);

-- Sales order lines (prindxdd rows with djlx 2); jhsl is the quantity
-- delivered so far, which a bill taking the order's lines starts from.
create table xsdd (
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
create index xsdd_id on xsdd (id, hh);
create index xsdd_spbm on xsdd (spbm);

-- Sales return lines (prindx rows with djlx 5); yyid/yyhh name the line of
-- the sales bill the goods came back from (0 for a typed line), cbjj the unit
-- cost at which they come back into stock.
create table xsthd (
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
create index xsthd_id on xsthd (id, hh);
create index xsthd_spbm on xsthd (spbm);
create index xsthd_yyid on xsthd (yyid, yyhh);

-- The sales bill window walks every bill of its kind, drafts included, by id.
create index prindx_kind_id on prindx (djlx, id);
