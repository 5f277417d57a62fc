-- Report templates: one row per template of a print key, numbered 1 … n
-- within the key; number 1 is the system template and is never deleted.
create table report (
  id integer not null,
  form varchar(50) not null,
  reportname varchar(50),
  report BLOB
);
create unique index report_form_id on report (form, id);
