-- Tables of the application shell in an account set.
-- Types: FLOAT is double precision on both engines, BIT a 0/1 smallint,
-- DATETIME a text 'yyyy-MM-dd hh:mm:ss' on SQLite and a timestamp on PostgreSQL.
-- Lines starting with --@pg or --@sqlite run on that engine only.

--@pg create or replace function round(double precision, integer) returns double precision as 'select round($1::numeric, $2)::double precision' language sql immutable;

create table prindx (
  id BIGINT not null primary key,
  rq DATETIME,
  dwbm varchar(20),
  djbh varchar(20),
  djlx smallint,
  zy varchar(60),
  jsr varchar(10),
  bmbm varchar(10),
  je FLOAT,
  zdr varchar(20),
  hcd BIT not null default 0,
  hcbz BIT not null default 0,
  djgs varchar(6),
  xjyhbm varchar(10),
  sfje FLOAT,
  ye FLOAT,
  ckbm varchar(10),
  skrq DATETIME,
  ckbm2 varchar(20),
  hh integer default 1,
  dj FLOAT default 0,
  dzbz BIT default 0,
  kpje FLOAT default 0,
  kh varchar(20),
  draft integer not null default 0,
  ifcheck varchar(20) default 't',
  project_bm varchar(20),
  project_mc varchar(60),
  yhje FLOAT default 0,
  taxje FLOAT default 0,
  zhekou FLOAT default 100,
  in_out_flag integer default 0,
  -- A pending product receipt or issue (draft 3): the id of the receipt or
  -- bill whose stock movement it holds; null on every other row.
  yyid BIGINT,
  -- Present once the reversal copies written without a project carry their
  -- original's (schema::give_copies_their_project, when a set of an older
  -- version is upgraded); its value is not read.
  hcxm smallint not null default 1
);
create index prindx_kind_date on prindx (djlx, rq);
-- The purchase and sales statistics: a kind's posted headers of a period
-- with the codes they are grouped and narrowed by, from this index alone.
create index prindx_trade on prindx (djlx, rq, draft, id, dwbm, ckbm, jsr, bmbm);
-- By date first: the day's count of a kind (numbers) and the ids of a period
-- are read from this index alone.
create index prindx_date on prindx (rq, djlx, hcd, id);
create index prindx_djbh on prindx (djbh);
-- A ledger finds the header of each of a goods item's lines by id: what it
-- shows and tests of the header comes from this index alone, without a
-- visit to the header's page.
create index prindx_ledger on prindx (id, rq, draft, djlx, hcbz, hcd, djbh, zy, ckbm, ckbm2, in_out_flag);
-- 前一张/后一张 of a document window: the nearest id of the kind.
create index prindx_browse on prindx (djlx, draft, id);
-- The reversal of a receipt or bill finds its pending document by it.
create index prindx_yyid on prindx (yyid);
-- Master records are refused deletion while a header names them.
create index prindx_jsr on prindx (jsr);
create index prindx_bmbm on prindx (bmbm);
create index prindx_project_bm on prindx (project_bm);
-- A project's expenses since the beginning are found by its name.
create index prindx_project_mc on prindx (project_mc, djlx);
create index prindx_xjyhbm on prindx (xjyhbm);
-- Partners, warehouses and member cards named by documents stay (use checks).
create index prindx_dwbm on prindx (dwbm);
create index prindx_ckbm on prindx (ckbm);
create index prindx_ckbm2 on prindx (ckbm2);
-- The ledger of a cash or bank account: its own documents of a period, and
-- the transfers into it.
create index prindx_cash on prindx (xjyhbm, draft, rq);
create index prindx_cash_in on prindx (ckbm2, djlx, draft, rq);
-- Money received, paid and owed per partner, handler, operator and account:
-- a kind's posted headers of a period summed from this index alone, and
-- joined to their lines by id.
create index prindx_money on prindx (djlx, draft, rq, dwbm, jsr, zdr, xjyhbm, je, sfje, id);
create index prindx_kh on prindx (kh);

-- Row 1 holds the system settings; further rows, keyed by czyid, one
-- operator's retail-counter settings.
create table xtpz (
  ID integer not null primary key,
  czyid integer not null default 0,
  DWJC varchar(100) not null default '',
  DWQC varchar(100) not null default '',
  DH varchar(50) not null default '',
  CZDH varchar(50) not null default '',
  DZ varchar(100) not null default '',
  SWDJH varchar(50) not null default '',
  KHH varchar(100) not null default '',
  CBHSFF varchar(20) not null default '加权平均法',
  YB varchar(20) not null default '',
  SLL FLOAT not null default 13,
  DJXS smallint not null default 2,
  hsjexs smallint not null default 2,
  dwratioxs smallint not null default 2,
  KG1 BIT not null default 0,
  KG2 BIT not null default 0,
  KG3 BIT not null default 0,
  KG4 BIT not null default 0,
  KG5 BIT not null default 0,
  KG6 BIT not null default 0,
  KG7 BIT not null default 0,
  KG8 BIT not null default 0,
  KG9 BIT not null default 0,
  KG10 BIT not null default 0,
  KG11 BIT not null default 0,
  KG12 BIT not null default 0,
  KG13 BIT not null default 0,
  KG14 BIT not null default 0,
  KG15 BIT not null default 0,
  KG16 BIT not null default 0,
  KG17 BIT not null default 0,
  KG18 BIT not null default 0,
  KG19 BIT not null default 0,
  KG20 BIT not null default 0,
  KG21 BIT not null default 0,
  KG22 BIT not null default 0,
  KG23 BIT not null default 0,
  KG24 BIT not null default 0,
  KG25 BIT not null default 0,
  KG26 BIT not null default 0,
  KG27 BIT not null default 0,
  KG28 BIT not null default 0,
  KG29 BIT not null default 0,
  KG30 BIT not null default 0,
  isusesn BIT not null default 0,
  jhd_inflag BIT not null default 0,
  xsd_outflag BIT not null default 0,
  jhd_inpromptflag BIT not null default 0,
  xsd_outpromptflag BIT not null default 0,
  project integer not null default 2,
  jhd_djbh_serial_bit integer not null default 5,
  xsd_djbh_serial_bit integer not null default 5,
  spbmfl_bit integer not null default 2,
  wldwbmfl_bit integer not null default 2,
  ckbmfl_bit integer not null default 2,
  userdefinename1 varchar(20) not null default '',
  userdefinename2 varchar(20) not null default '',
  userdefinename3 varchar(20) not null default '',
  userdefinename4 varchar(20) not null default '',
  userdefinename5 varchar(20) not null default '',
  userdefinename6 varchar(20) not null default '',
  isuse_userdefinename BIT not null default 0,
  jhd_tax BIT not null default 0,
  xsd_tax BIT not null default 0,
  jhd_taxflag_default BIT not null default 0,
  xsd_taxflag_default BIT not null default 0,
  djbh_modify BIT not null default 0,
  print1 BIT not null default 0,
  print2 BIT not null default 0,
  edhint BIT not null default 0,
  lsdposprint BIT not null default 0,
  lsthdposprint BIT not null default 0,
  okflag BIT not null default 0,
  jhd_djbh_serial integer not null default 0,
  xsd_djbh_serial integer not null default 0,
  flbmidcount integer not null default 0,
  wldwflidcount integer not null default 0,
  ckflidcount integer not null default 0,
  sys3 varchar(20) not null default '10000',
  SFKZ BIT not null default 0,
  SLXS smallint not null default 4,
  XGRQ BIT not null default 1,
  XGDW BIT not null default 1,
  XGCK BIT not null default 1,
  XGZH BIT not null default 1,
  XGZK BIT not null default 1,
  JRBBJ BIT not null default 1,
  DWBM varchar(20) not null default '',
  CKBM varchar(10) not null default '',
  ZHBM varchar(10) not null default '',
  SBMWS integer not null default 1,
  SBM varchar(10) not null default '22',
  TMWS integer not null default 2,
  SJWS integer not null default 3,
  ZLWS integer not null default 4,
  -- The highest document and order ids given out before such rows were
  -- deleted: the next id is drawn above them, never a removed one's again.
  prindx_lastid BIGINT not null default 0,
  prindxdd_lastid BIGINT not null default 0,
  -- Present once the marks above stand above every id a stored row names
  -- (schema::raise_id_marks, when a set of an older version is upgraded);
  -- its value is not read.
  lastid_named smallint not null default 1
);
-- Each operator's counter row is found by czyid.
create index xtpz_czyid on xtpz (czyid);
-- The counter's default partner, warehouse and account stay (use checks).
create index xtpz_dwbm on xtpz (DWBM);
create index xtpz_ckbm on xtpz (CKBM);
create index xtpz_zhbm on xtpz (ZHBM);

create table czyxx (
  id integer not null primary key,
  name varchar(20) not null,
  mm varchar(32) not null,
  bz1 BIT not null default 0,
  bz2 BIT not null default 0,
  bz3 BIT not null default 0,
  bz4 BIT not null default 0,
  bz5 BIT not null default 0,
  bz6 BIT not null default 0,
  bz7 BIT not null default 0,
  bz8 BIT not null default 0,
  bz9 BIT not null default 0,
  bz10 BIT not null default 0,
  bz11 BIT not null default 0,
  bz12 BIT not null default 0,
  bz13 BIT not null default 0,
  bz14 BIT not null default 0,
  bz15 BIT not null default 0,
  bz16 BIT not null default 0,
  bz17 BIT not null default 0,
  bz18 BIT not null default 0,
  bz19 BIT not null default 0,
  bz20 BIT not null default 0,
  bz21 BIT not null default 0,
  bz22 BIT not null default 0,
  bz23 BIT not null default 0,
  bz24 BIT not null default 0,
  bz25 BIT not null default 0,
  bz26 BIT not null default 0,
  bz27 BIT not null default 0,
  bz28 BIT not null default 0,
  bz29 BIT not null default 0,
  bz30 BIT not null default 0,
  bz31 BIT not null default 0,
  bz32 BIT not null default 0,
  bz33 BIT not null default 0
);

create table sjlog (
  id integer not null primary key,
  czy varchar(20),
  title varchar(100),
  rq DATETIME
);
