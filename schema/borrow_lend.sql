-- Lines of the documents of goods borrowed from and lent to partners, one
-- table per kind with the columns of the stock documents' lines: borrow-in
-- (17) jjd, return of borrowed goods (18) jjhcd, lend-out (19) jcd, return of
-- lent goods (20) jchrd.

create table jjd (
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
create index jjd_id on jjd (id, hh);
create index jjd_spbm on jjd (spbm);

create table jjhcd (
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
create index jjhcd_id on jjhcd (id, hh);
create index jjhcd_spbm on jjhcd (spbm);

create table jcd (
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
create index jcd_id on jcd (id, hh);
create index jcd_spbm on jcd (spbm);

create table jchrd (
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
create index jchrd_id on jchrd (id, hh);
create index jchrd_spbm on jchrd (spbm);
