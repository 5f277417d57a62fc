-- The shelf-life query reads only the batches still in stock, by warehouse
-- and batch row.
create index sppctz_in_stock on sppctz (ckbm, id) where sl>0;
