-- The customer follow-up register, apart from the partners: customers, the
-- contacts made with them and their categories. Dates are text yyyy-MM-dd,
-- so they compare as dates.
create table customer (
--@sqlite custID integer primary key,
--@pg custID serial primary key,
  namefull varchar(100) not null default '',
  nameshort varchar(60) not null default '',
  keyman varchar(30) not null default '',
  keytitle varchar(20) not null default '',
  tel varchar(40) not null default '',
  add1 varchar(40) not null default '',
  fax varchar(40) not null default '',
  postcode varchar(10) not null default '',
  email varchar(100) not null default '',
  website varchar(100) not null default '',
  address varchar(200) not null default '',
  city varchar(60) not null default '',
  calling varchar(40) not null default '',
  step varchar(10) not null default '',
  relation varchar(20) not null default '',
  sort varchar(60) not null default '',
  collectdate varchar(10) not null default '',
  collectman varchar(20) not null default '',
  xsdb varchar(20) not null default '',
  add2 varchar(100) not null default '',
  resume varchar(2000) not null default '',
  backdate varchar(10) not null default '',
  lastdate varchar(10) not null default '',
  followstep varchar(20) not null default ''
);
create index customer_namefull on customer (namefull);
create index customer_nameshort on customer (nameshort);
create index customer_backdate on customer (backdate);
create index customer_lastdate on customer (lastdate);

create table contact (
--@sqlite id integer primary key,
--@pg id serial primary key,
  custID integer,
  nameshort varchar(60) not null default '',
  contactman varchar(30) not null default '',
  saywords varchar(2000) not null default '',
  result varchar(100) not null default '',
  calltime varchar(10) not null default '',
  xsdb varchar(20) not null default '',
  add1 varchar(8) not null default '',
  contactdate varchar(10) not null default ''
);
create index contact_custid on contact (custID);

create table khfl (
  flbm varchar(20) not null primary key,
  flmc varchar(60) not null
);
