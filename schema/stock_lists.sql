-- The stock alarm lists read only the goods with an upper or lower stock limit
-- set, in code order.
create index spbm_upper_limit on spbm (spbm) where kcsx>0;
create index spbm_lower_limit on spbm (spbm) where kcxx>0;
