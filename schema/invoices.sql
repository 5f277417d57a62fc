-- Invoices recorded against sales documents: one billtrack row per invoice of
-- a document (prindx_id), its lines per bill line in billtrackspbm, and the
-- invoiced totals per warehouse and goods in billtrackspbmsumtable, which
-- always equal the sums of the invoice lines. A sales bill's reversal deletes
-- its invoices and recomputes the totals they named.
create table billtrack (
  id BIGINT not null primary key,
  prindx_id BIGINT not null,
  person_id integer not null default 0,
  person_name varchar(20) not null default '',
  money FLOAT not null default 0,
  checktime varchar(19) not null default '',
  comment varchar(200) not null default ''
);
create index billtrack_prindx on billtrack (prindx_id);

create table billtrackspbm (
  billtrack_id BIGINT not null,
  ckbm varchar(10) not null default '',
  spbm varchar(50) not null default '',
  spmc varchar(900) not null default '',
  spgg varchar(20) not null default '',
  person_id integer not null default 0,
  person_name varchar(20) not null default '',
  xsje FLOAT not null default 0,
  xssl FLOAT not null default 0,
  kpje FLOAT not null default 0,
  kpsl FLOAT not null default 0,
  wkpje FLOAT not null default 0,
  wkpsl FLOAT not null default 0,
  checktime varchar(19) not null default '',
  comment varchar(200) not null default '',
  -- the line of the sales bill it invoices: two lines of one goods item are
  -- invoiced apart
  hh integer not null default 0
);
create index billtrackspbm_record on billtrackspbm (billtrack_id);
create index billtrackspbm_ckbm on billtrackspbm (ckbm, spbm);
create index billtrackspbm_spbm on billtrackspbm (spbm);

create table billtrackspbmsumtable (
  ckbm varchar(10) not null default '',
  spbm varchar(50) not null default '',
  spmc varchar(900) not null default '',
  spgg varchar(20) not null default '',
  xsje FLOAT not null default 0,
  kpje FLOAT not null default 0,
  cjsj varchar(19) not null default '',
  xssl FLOAT not null default 0,
  kpsl FLOAT not null default 0
);
create index billtrackspbmsumtable_key on billtrackspbmsumtable (ckbm, spbm);
create index billtrackspbmsumtable_spbm on billtrackspbmsumtable (spbm);

-- 销售开票查询: a period's sales documents with their partner and amounts,
-- counted and summed from this index alone.
create index prindx_invoicing on prindx (djlx, draft, rq, dwbm, hcbz, je, kpje, id);
