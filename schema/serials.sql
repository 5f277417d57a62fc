-- Serial numbers: one row per number per role. update_flag is the row's role,
-- tag the state of a number in stock, checkflag the tick for the line being
-- entered and checkczy the operator who ticked it ('' when nobody did).
-- id is only the row's handle for the dialogs that edit rows in place.
create table serial (
--@sqlite id integer primary key,
--@pg id bigserial primary key,
  prindxid BIGINT not null default 0,
  vchtype integer not null default 0,
  vchcode integer not null default 0,
  vchlineno integer not null default 0,
  spbm varchar(30) not null default '',
  dwbm varchar(20) not null default '',
  ckbm varchar(20) not null default '',
  employee varchar(20) not null default '',
  serialInputId integer not null default 0,
  sn varchar(100) not null default '',
  comment varchar(200) not null default '',
  tag integer not null default 0,
  billdate DATETIME,
  goodsid integer not null default 0,
  update_flag integer not null default 0,
  checkflag integer not null default 0,
  djbh varchar(30) not null default '',
  checkczy varchar(20) not null default ''
);
-- Duplicate checks and typed numbers look a number up wherever it lives.
create index serial_sn on serial (sn);
-- Numbers of one goods item by role and state (the outgoing choice lists).
create index serial_goods on serial (spbm, update_flag, tag);
-- One operator's typed rows and ticks.
create index serial_typed on serial (employee, update_flag, spbm);
create index serial_ticks on serial (checkczy, spbm);
-- The numbers of a saved document.
create index serial_doc on serial (prindxid, spbm);
-- Partners and warehouses a number names stay (use checks).
create index serial_dwbm on serial (dwbm);
create index serial_ckbm on serial (ckbm);
