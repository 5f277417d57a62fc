-- The source-document pickers read a partner's documents of one kind: open
-- orders, and receipts or bills within a date range. These keep that read to
-- the rows shown however many documents the partner has.
create index prindxdd_partner_open on prindxdd (dwbm, djlx, wcbz, id);
create index prindx_partner_kind on prindx (dwbm, djlx, rq);
