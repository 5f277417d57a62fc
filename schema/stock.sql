-- Running stock and balance ledgers moved by the shared postings, and the
-- partners' last prices that the goods lookup reads.

-- Stock per warehouse and goods.
create table sptz (
  ckbm varchar(20) not null,
  spbm varchar(30) not null,
  sl FLOAT not null default 0,
  qcsl FLOAT not null default 0
);
create unique index sptz_key on sptz (ckbm, spbm);
create index sptz_spbm on sptz (spbm);

-- Batches of goods costed by specific batch: one row per warehouse, goods,
-- unit cost, batch number and production date (null for none).
create table sppctz (
--@sqlite id integer primary key,
--@pg id bigserial primary key,
  ckbm varchar(20) not null,
  spbm varchar(30) not null,
  sl FLOAT not null default 0,
  jj FLOAT not null default 0,
  ph varchar(50) not null default '',
  scrq DATETIME,
  gzbz BIT not null default 0,
  qcsl FLOAT not null default 0
);
create index sppctz_key on sppctz (ckbm, spbm, jj, ph, scrq);
create index sppctz_spbm on sppctz (spbm);

-- Goods borrowed in from (jjsptz) and lent out to (jcsptz) a partner.
create table jjsptz (
  dwbm varchar(20) not null,
  spbm varchar(30) not null,
  sl FLOAT not null default 0,
  cbje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  qcsl FLOAT not null default 0,
  qccbjj FLOAT not null default 0,
  qccbje FLOAT not null default 0,
  gzbz BIT not null default 0
);
create unique index jjsptz_key on jjsptz (dwbm, spbm);
-- Goods named here stay (use checks).
create index jjsptz_spbm on jjsptz (spbm);
create table jcsptz (
  dwbm varchar(20) not null,
  spbm varchar(30) not null,
  sl FLOAT not null default 0,
  cbje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  qcsl FLOAT not null default 0,
  qccbjj FLOAT not null default 0,
  qccbje FLOAT not null default 0,
  gzbz BIT not null default 0
);
create unique index jcsptz_key on jcsptz (dwbm, spbm);
create index jcsptz_spbm on jcsptz (spbm);

-- Goods out on consignment at a partner, at cost and at consignment prices.
create table wtdxtz (
  dwbm varchar(20) not null,
  spbm varchar(30) not null,
  sl FLOAT not null default 0,
  cbje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  dxje FLOAT not null default 0,
  dxjj FLOAT not null default 0,
  qcsl FLOAT not null default 0,
  qccbjj FLOAT not null default 0,
  qccbje FLOAT not null default 0,
  qcdxjj FLOAT not null default 0,
  qcdxje FLOAT not null default 0,
  gzbz BIT not null default 0
);
create unique index wtdxtz_key on wtdxtz (dwbm, spbm);
create index wtdxtz_spbm on wtdxtz (spbm);

-- Last prices per goods and partner: pricetrack for purchases and sales,
-- pricetracktuihuo for purchase and sales returns. The times are text
-- 'yyyy-MM-dd hh:mm:ss', empty while that side was never written.
create table pricetrack (
  spbm varchar(20) not null,
  spmc varchar(900),
  wldwbm varchar(20) not null,
  wldwmc varchar(60),
  buyprice FLOAT not null default 0,
  buydiscount FLOAT not null default 1,
  buydatetime varchar(19) not null default '',
  saleprice FLOAT not null default 0,
  salediscount FLOAT not null default 1,
  saledatetime varchar(19) not null default ''
);
create unique index pricetrack_key on pricetrack (wldwbm, spbm);
-- Goods named by price history stay (use checks).
create index pricetrack_spbm on pricetrack (spbm);
create table pricetracktuihuo (
  spbm varchar(20) not null,
  spmc varchar(900),
  wldwbm varchar(20) not null,
  wldwmc varchar(60),
  buyprice FLOAT not null default 0,
  buydiscount FLOAT not null default 1,
  buydatetime varchar(19) not null default '',
  saleprice FLOAT not null default 0,
  salediscount FLOAT not null default 1,
  saledatetime varchar(19) not null default ''
);
create unique index pricetracktuihuo_key on pricetracktuihuo (wldwbm, spbm);
create index pricetracktuihuo_spbm on pricetracktuihuo (spbm);
