-- Master records of an account set: goods, partners, warehouses, cash and bank
-- accounts, employees, departments, regions, projects, expense and income items
-- and the category trees.
-- Columns the shared lookups and postings read as numbers or texts are never
-- null (they start at 0 or ''); the columns where null means something (a
-- warehouse without capacity, a goods item without a ratio) stay nullable.

-- Goods.
create table spbm (
  spbm varchar(20) not null primary key,
  spmc varchar(900) not null,
  spjc varchar(200),
  spxh varchar(20),
  spgg varchar(20),
  jbdw varchar(20),
  fzdw varchar(20),
  dunitratio FLOAT default 1,
  spcd varchar(20),
  sptm varchar(20),
  cbsf varchar(20) not null default '加权平均法',
  BZQ smallint not null default 0,
  bz varchar(2000),
  ysj1 FLOAT not null default 0,
  ysj2 FLOAT not null default 0,
  ysj3 FLOAT not null default 0,
  lsj FLOAT not null default 0,
  zdsj FLOAT not null default 0,
  zgsj FLOAT not null default 0,
  zxjj FLOAT not null default 0,
  kcsl FLOAT not null default 0,
  kcje FLOAT not null default 0,
  cbjj FLOAT not null default 0,
  gzbz BIT not null default 0,
  qckcsl FLOAT not null default 0,
  qccbjj FLOAT not null default 0,
  qckcje FLOAT not null default 0,
  fl varchar(60),
  kcsx integer not null default 0,
  kcxx integer not null default 0,
  zz BIT not null default 0,
  tjbz BIT not null default 0,
  pybm varchar(900),
  isusesn BIT not null default 0,
  kpje FLOAT not null default 0,
  xsje FLOAT not null default 0,
  pic BLOB,
  jbkuwei varchar(20),
  userdefinecontent1 varchar(20) not null default '',
  userdefinecontent2 varchar(20) not null default '',
  userdefinecontent3 varchar(20) not null default '',
  userdefinecontent4 varchar(20) not null default '',
  userdefinecontent5 varchar(20) not null default '',
  userdefinecontent6 varchar(20) not null default ''
);
-- Typed codes, barcodes and names are looked up ignoring ASCII case; the
-- lookups of every master table below compare through the same key.
create index spbm_spbm_ci on spbm (ASCII_LOWER(spbm));
create index spbm_sptm_ci on spbm (ASCII_LOWER(sptm));
create index spbm_spmc_ci on spbm (ASCII_LOWER(spmc));
-- The goods list reads in chunks along (zz, spbm) and a category's goods
-- along (fl, spbm).
create index spbm_fl on spbm (fl, spbm);
create index spbm_zz on spbm (zz, spbm);

-- Partners (customers and suppliers).
create table wldwbm (
  dwbm varchar(20) not null primary key,
  dwmc varchar(60) not null,
  dwjc varchar(20),
  pybm varchar(255),
  fl varchar(60),
  dq varchar(10),
  lxr varchar(10),
  dh varchar(20),
  cz varchar(20),
  yb varchar(6),
  dz varchar(60),
  sh varchar(20),
  khh varchar(40),
  khzh varchar(50),
  phone varchar(20),
  website varchar(100),
  email varchar(100),
  email1 varchar(100),
  msn varchar(100),
  qq1 varchar(20),
  qq2 varchar(20),
  qq3 varchar(20),
  qq4 varchar(20),
  skqx smallint not null default 0,
  ysksx integer not null default 0,
  bz varchar(200),
  zz BIT not null default 0,
  qcys FLOAT not null default 0,
  qcyf FLOAT not null default 0,
  qmys FLOAT not null default 0,
  qmyf FLOAT not null default 0
);
create index wldwbm_dwbm_ci on wldwbm (ASCII_LOWER(dwbm));
create index wldwbm_dwmc_ci on wldwbm (ASCII_LOWER(dwmc));
create index wldwbm_dq on wldwbm (dq);
create index wldwbm_fl on wldwbm (fl);

-- Warehouses; kcsx null means no capacity limit. kczl is the quantity of all
-- goods in the warehouse, the sum of its sptz rows, kept by whatever writes
-- them, so that a receipt tests the capacity without summing the rows.
create table ckbm (
  ckbm varchar(10) not null primary key,
  ckmc varchar(60) not null,
  fl varchar(60),
  kcsx integer,
  kcxx integer,
  bz varchar(200),
  kczl FLOAT not null default 0
);
create index ckbm_ckbm_ci on ckbm (ASCII_LOWER(ckbm));
create index ckbm_ckmc_ci on ckbm (ASCII_LOWER(ckmc));
create index ckbm_fl on ckbm (fl);

-- Cash and bank accounts.
create table xjyhbm (
  bm varchar(10) not null primary key,
  mc varchar(30) not null,
  bz varchar(200),
  zz BIT not null default 0,
  qcye FLOAT not null default 0,
  qmye FLOAT not null default 0
);
create index xjyhbm_bm_ci on xjyhbm (ASCII_LOWER(bm));
create index xjyhbm_mc_ci on xjyhbm (ASCII_LOWER(mc));

-- Employees.
create table ygbm (
  ygbm varchar(20) not null primary key,
  ygmc varchar(10) not null,
  dh varchar(20),
  dz varchar(60),
  CSRQ DATETIME,
  bz varchar(200),
  zz BIT not null default 0,
  bm varchar(10)
);
create index ygbm_ygbm_ci on ygbm (ASCII_LOWER(ygbm));
create index ygbm_ygmc_ci on ygbm (ASCII_LOWER(ygmc));

-- Expense and income items: flat code lists.
create table fybm (
  fybm varchar(10) not null primary key,
  fymc varchar(60) not null,
  bz varchar(200)
);
create index fybm_fybm_ci on fybm (ASCII_LOWER(fybm));
create index fybm_fymc_ci on fybm (ASCII_LOWER(fymc));
create table sybm (
  sybm varchar(10) not null primary key,
  symc varchar(60) not null,
  bz varchar(200)
);
create index sybm_sybm_ci on sybm (ASCII_LOWER(sybm));
create index sybm_symc_ci on sybm (ASCII_LOWER(symc));

-- Code trees whose row key the database assigns: regions, departments,
-- projects. parent is the id of the parent row, -1 at the top.
create table dqbm (
--@sqlite id integer primary key,
--@pg id serial primary key,
  dqbm varchar(10) not null unique,
  dqmc varchar(60) not null,
  bz varchar(200),
  parent integer not null default -1
);
create index dqbm_dqbm_ci on dqbm (ASCII_LOWER(dqbm));
create index dqbm_dqmc_ci on dqbm (ASCII_LOWER(dqmc));
create table bmbm (
--@sqlite id integer primary key,
--@pg id serial primary key,
  bmbm varchar(10) not null unique,
  bmmc varchar(60) not null,
  bz varchar(200),
  parent integer not null default -1
);
create index bmbm_bmbm_ci on bmbm (ASCII_LOWER(bmbm));
create index bmbm_bmmc_ci on bmbm (ASCII_LOWER(bmmc));
create table project (
--@sqlite id integer primary key,
--@pg id serial primary key,
  bm varchar(20) not null unique,
  mc varchar(60) not null,
  bz varchar(200),
  parent integer not null default -1,
  sl FLOAT not null default 0,
  je FLOAT not null default 0,
  fl varchar(20),
  pybm varchar(20)
);
create index project_bm_ci on project (ASCII_LOWER(bm));
create index project_mc_ci on project (ASCII_LOWER(mc));

-- Category trees whose row key comes from a counter in xtpz: goods (flbm),
-- partner (wlflbm) and warehouse (ckflbm) categories.
create table flbm (
  id varchar(60) not null primary key,
  parent varchar(60) not null default '-1',
  flbm varchar(60) not null unique,
  flmc varchar(60) not null,
  bz varchar(200),
  pybm varchar(200),
  leval integer not null default 1,
  sonnum integer not null default 0
);
create index flbm_flbm_ci on flbm (ASCII_LOWER(flbm));
create index flbm_flmc_ci on flbm (ASCII_LOWER(flmc));
create table wlflbm (
  id varchar(20) not null primary key,
  parent varchar(20) not null default '-1',
  flbm varchar(60) not null unique,
  flmc varchar(60) not null,
  bz varchar(200),
  pybm varchar(200),
  leval integer not null default 1,
  sonnum integer not null default 0
);
create index wlflbm_flbm_ci on wlflbm (ASCII_LOWER(flbm));
create index wlflbm_flmc_ci on wlflbm (ASCII_LOWER(flmc));
create table ckflbm (
  id varchar(20) not null primary key,
  parent varchar(20) not null default '-1',
  flbm varchar(60) not null unique,
  flmc varchar(60) not null,
  bz varchar(200)
);
create index ckflbm_flbm_ci on ckflbm (ASCII_LOWER(flbm));
create index ckflbm_flmc_ci on ckflbm (ASCII_LOWER(flmc));

-- Names offered by the goods record: units of measure, auxiliary units and
-- storage locations. bm is the position in the list, 1 for the first.
create table jbdwbm (
  bm integer not null,
  mc varchar(20)
);
create table JBFZDW (
  bm integer not null,
  mc varchar(20)
);
create table jbkuwei (
  bm integer not null,
  mc varchar(20)
);

-- Member cards. sybz 1 = stopped; the sales and retail windows take a card
-- only while sybz = 0 and yxrq is not before the business date. scrq, scje and
-- ljje are written by those windows' saves and cleared by 清除消费.
create table hyk (
  kh varchar(20) not null primary key,
  xm varchar(60) not null,
  ZJHM varchar(30) not null,
  dh varchar(20),
  zz varchar(60),
  bz varchar(200),
  fkrq DATETIME not null,
  yxrq DATETIME not null,
  sybz smallint not null default 0,
  scrq DATETIME,
  scje FLOAT not null default 0,
  ljje FLOAT not null default 0
);
create index hyk_kh_ci on hyk (ASCII_LOWER(kh));
create index hyk_xm_ci on hyk (ASCII_LOWER(xm));
