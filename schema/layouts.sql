-- Column layouts: per layout kind (djlx) one row per switchable grid column.
-- zdlm names the grid's field, xsbz says it is shown, xtbz marks a system row
-- (always shown, never switched), rows of one group (zh) switch together.
create table lpz (
--@sqlite id integer primary key,
--@pg id serial primary key,
  djlx smallint not null,
  hh integer not null,
  zdm varchar(50) not null default '',
  zdlm varchar(50) not null,
  xsbz BIT not null default 1,
  xtbz BIT not null default 0,
  zh integer not null default 0
);
create index lpz_kind on lpz (djlx, hh);
