-- The receivables ageing's eight periods: a label (the title of the
-- period's column, rewritten when a width changes) and a width in days.
-- Exactly the rows 1 to 8 exist; only the widths are edited.
create table fxqj (
  id integer primary key,
  mc varchar(30) not null default '',
  ts integer not null default 0
);

-- The partner analysis and the ageing sum each kind's amounts per partner
-- over date spans (a bill's or a purchase receipt's with its discount):
-- read from the index alone, already in partner order.
create index prindx_receivable_moves on prindx (djlx, draft, dwbm, id, rq, je, sfje, yhje);
