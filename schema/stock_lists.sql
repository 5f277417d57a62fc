-- The stock alarm lists read the goods with an upper or lower stock limit set.
create index spbm_kcsx on spbm (kcsx);
create index spbm_kcxx on spbm (kcxx);
