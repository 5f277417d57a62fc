-- The stock alarm lists read only the goods with an upper or lower stock limit
-- set, in code order.
create index spbm_upper_limit on spbm (spbm) where kcsx>0;
create index spbm_lower_limit on spbm (spbm) where kcxx>0;
-- The opening-stock and stock-status list of one goods category, read a chunk
-- at a time in code order.
create index spbm_fl_spbm on spbm (fl, spbm);
