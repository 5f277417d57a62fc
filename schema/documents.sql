-- Headers of orders and of held retail bills. The lines of each live with the
-- subsystem that writes them.

-- Purchase orders (djlx 1) and sales orders (djlx 2).
create table prindxdd (
  id BIGINT not null primary key,
  rq DATETIME,
  djbh varchar(20),
  dwbm varchar(20),
  jsr varchar(10),
  jhrq DATETIME,
  wcbz BIT not null default 0,
  yzxbz BIT not null default 0,
  zy varchar(60),
  je FLOAT,
  zdr varchar(20),
  djlx smallint,
  ckbm varchar(10)
);
create index prindxdd_kind_date on prindxdd (djlx, rq);
create index prindxdd_djbh on prindxdd (djbh);
create index prindxdd_jsr on prindxdd (jsr);
create index prindxdd_dwbm on prindxdd (dwbm);
create index prindxdd_ckbm on prindxdd (ckbm);

-- Retail bills put aside at the counter, per operator (zdr). The id is the
-- largest + 1, so it comes again once the newest held bill is recalled;
-- gdbs, a mark of its own that each hold writes, tells a recall list's row
-- from a bill held since under its id.
create table prindxcg (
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
  hcbz BIT not null default 0,
  hcd BIT not null default 0,
  djgs varchar(6),
  xjyhbm varchar(10),
  sfje FLOAT,
  ye FLOAT,
  ckbm varchar(10),
  kh varchar(20),
  gdbs varchar(36) not null default ''
);
create index prindxcg_zdr on prindxcg (zdr);
create index prindxcg_jsr on prindxcg (jsr);
create index prindxcg_bmbm on prindxcg (bmbm);
create index prindxcg_xjyhbm on prindxcg (xjyhbm);
create index prindxcg_dwbm on prindxcg (dwbm);
create index prindxcg_ckbm on prindxcg (ckbm);
create index prindxcg_kh on prindxcg (kh);
