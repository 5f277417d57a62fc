-- The rows a new account set starts with. The administrator (id 1) holds every
-- right and the digest of the empty password.
insert into xtpz (ID, czyid, KG1, KG2, KG5, KG9) values (1, 0, 1, 1, 1, 1);
insert into czyxx (id, name, mm, bz1, bz2, bz3, bz4, bz5, bz6, bz7, bz8, bz9, bz10, bz11, bz12, bz13, bz14, bz15, bz16, bz17, bz18, bz19, bz20, bz21, bz22, bz23, bz24, bz25, bz26, bz27, bz28, bz29, bz30, bz31, bz32, bz33) values (1, '系统管理员', 'd41d8cd98f00b204e9800998ecf8427e', 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1);
