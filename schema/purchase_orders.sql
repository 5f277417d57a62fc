-- Lines of purchase orders (prindxdd rows with djlx 1).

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

-- The order windows walk the orders of their kind by id.
create index prindxdd_kind_id on prindxdd (djlx, id);
