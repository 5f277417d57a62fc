-- Lines of stock documents. The product receipt (kind 11) lines are also
-- written by a purchase receipt that leaves its goods to the warehouse's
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
  fzsl FLOAT not null default 0
);
create index ccprk_id on ccprk (id, hh);
create index ccprk_spbm on ccprk (spbm);
