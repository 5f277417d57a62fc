-- Staging rows of the workbook import: rows whose code already exists or is
-- empty wait here to be corrected, renumbered or deleted, and then moved into
-- spbm / wldwbm. tmpid tells rows apart (codes and id may repeat); id is the
-- row's number within the import that staged it. Unset cells take these
-- defaults, so the move writes '' and 0 for them.
create table spbm_tmp (
--@sqlite tmpid integer primary key,
--@pg tmpid serial primary key,
  spbm varchar(60) not null default '',
  spmc varchar(900) not null default '',
  spjc varchar(200) not null default '',
  spxh varchar(20) not null default '',
  spgg varchar(20) not null default '',
  jbdw varchar(20) not null default '',
  spcd varchar(20) not null default '',
  kcsx integer not null default 0,
  kcxx integer not null default 0,
  bz varchar(2000) not null default '',
  pybm varchar(900) not null default '',
  id integer not null default 0,
  fl varchar(60) not null default '',
  cbsf varchar(20) not null default '加权平均法'
);
create table wldwbm_tmp (
--@sqlite tmpid integer primary key,
--@pg tmpid serial primary key,
  dwbm varchar(60) not null default '',
  dwmc varchar(60) not null default '',
  dwjc varchar(20) not null default '',
  sh varchar(20) not null default '',
  dh varchar(20) not null default '',
  lxr varchar(10) not null default '',
  dz varchar(60) not null default '',
  khh varchar(40) not null default '',
  bz varchar(200) not null default '',
  pybm varchar(255) not null default '',
  id integer not null default 0,
  fl varchar(60) not null default ''
);
