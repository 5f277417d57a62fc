-- The registry of account sets in the server's maintenance database.
create table erp_ztmc (
  id integer not null primary key,
  code varchar(20) not null,
  ztmc varchar(50)
);
