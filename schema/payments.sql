-- Lines of the expense (kind 21) and other-income (kind 22) documents and of
-- the payable and receivable adjustments (24 payable increase, 25 payable
-- decrease, 26 receivable increase, 27 receivable decrease): the expense
-- (fybm) or income (sybm) item bm, its amount and a remark. A purchase save
-- and a voucher's discount book their discount in fyzc as item 1000.
create table fyzc (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index fyzc_id on fyzc (id, hh);
create index fyzc_bm on fyzc (bm);

create table qtsy (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index qtsy_id on qtsy (id, hh);
create index qtsy_bm on qtsy (bm);

create table yfkzj (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index yfkzj_id on yfkzj (id, hh);
create index yfkzj_bm on yfkzj (bm);

create table yfkjs (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index yfkjs_id on yfkjs (id, hh);
create index yfkjs_bm on yfkjs (bm);

create table yskzj (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index yskzj_id on yskzj (id, hh);
create index yskzj_bm on yskzj (bm);

create table yskjs (
  id BIGINT not null,
  hh smallint,
  bm varchar(10),
  je FLOAT not null default 0,
  bz varchar(2000)
);
create index yskjs_id on yskjs (id, hh);
create index yskjs_bm on yskjs (bm);

-- The cheque register: a cheque's number, its account and partner (codes
-- with the names copied when chosen), the entry date and a remark. No
-- balance or document reads it. Searched by entry date.
create table checkbill (
--@sqlite id integer primary key,
--@pg id serial primary key,
  check_no varchar(20) not null default '',
  bank_bm varchar(10) not null default '',
  bank_mc varchar(30) not null default '',
  wldwbm varchar(20) not null default '',
  wldwmc varchar(60) not null default '',
  recorddatetime DATETIME,
  remark varchar(2000) not null default ''
);
create index checkbill_date on checkbill (recorddatetime);
create index checkbill_bank on checkbill (bank_bm);
create index checkbill_wldwbm on checkbill (wldwbm);
