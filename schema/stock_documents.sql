-- Lines of the stock documents, one table per kind with the same columns in
-- the same order: requisition (9) lld, requisition return (10) tld, product
-- receipt (11) ccprk, product issue (40) ccpck, stock loss (12) bsd, stock
-- overage (13) byd. The product receipt and issue lines are also written by
-- a purchase receipt or sales bill that leaves its goods to the warehouse's
-- review (a pending header with draft 3).
create table ccprk (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index ccprk_id on ccprk (id, hh);
create index ccprk_spbm on ccprk (spbm);

create table lld (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index lld_id on lld (id, hh);
create index lld_spbm on lld (spbm);

create table tld (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index tld_id on tld (id, hh);
create index tld_spbm on tld (spbm);

create table ccpck (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index ccpck_id on ccpck (id, hh);
create index ccpck_spbm on ccpck (spbm);

create table bsd (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index bsd_id on bsd (id, hh);
create index bsd_spbm on bsd (spbm);

create table byd (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index byd_id on byd (id, hh);
create index byd_spbm on byd (spbm);

-- Warehouse transfer (14) chyk and stock price adjustment (15) chtj: each
-- line leaves at its present cost cbjj and comes back at its new cost dj.
create table chyk (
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
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index chyk_id on chyk (id, hh);
create index chyk_spbm on chyk (spbm);

create table chtj (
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
create index chtj_id on chtj (id, hh);
create index chtj_spbm on chtj (spbm);

-- Assembly and disassembly (16): consumed lines (rkckbz '0') and produced
-- lines ('1'), each numbered from 1.
create table zzcx (
  id BIGINT not null,
  hh smallint,
  spbm varchar(50),
  scrq DATETIME,
  ph varchar(50),
  sl FLOAT not null default 0,
  dj FLOAT not null default 0,
  je FLOAT not null default 0,
  bz varchar(2000),
  rkckbz varchar(1) not null default '0',
  fzsl FLOAT not null default 0,
  gzckbm varchar(10),
  jdzbz smallint not null default 0
);
create index zzcx_id on zzcx (id, rkckbz, hh);
create index zzcx_spbm on zzcx (spbm);
