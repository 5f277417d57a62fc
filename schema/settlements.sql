-- Settlement lines of payments (fkd, djlx 3) and receipts (skd, djlx 6): one
-- row per settled document, joined to the voucher's prindx row by id. djid is
-- the settled document, jsje the part of the voucher set against it.
create table fkd (
  id BIGINT not null,
  hh smallint not null default 0,
  djid BIGINT not null default 0,
  jsje FLOAT not null default 0
);
create index fkd_id on fkd (id, hh);
-- A document's payment history lists the vouchers that settled it.
create index fkd_djid on fkd (djid);
create table skd (
  id BIGINT not null,
  hh smallint not null default 0,
  djid BIGINT not null default 0,
  jsje FLOAT not null default 0
);
create index skd_id on skd (id, hh);
create index skd_djid on skd (djid);
