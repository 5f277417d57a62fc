/*
 * Copies the settings row of xtpz into the shared sys_config, turning each column into text,
 * number, integer or flag through small readers bound to one query. load_settings fills the full
 * set and then derives the number masks and the two earliest dates from it. refresh_book_settings
 * rereads four switches later on, and books_opened runs it first so that its answer comes from the
 * stored row. None of them catches a database error.
 */
#include "shell/engine/settings.h"

#include "platform/db/connection.h"
#include "platform/db/values.h"
#include "platform/text/numfmt.h"
#include "shell/dm1.h"
#include "shell/shared_state.h"

namespace {

// A decimals count 0 to 6 gives its mask; any other value keeps the old one.
void set_mask(QString& mask, int decimals) {
  // A count of 2 gives decimals_mask(2); a count of 7 or -1 leaves the mask as it stood.
  if (decimals >= 0 && decimals <= 6) mask = text::decimals_mask(decimals);
}

}  // namespace

bool load_settings() {
  db::Query q = account_db().run(QStringLiteral("select * from xtpz where id=1"));
  if (!q.next()) return false;
  auto s = [&q](const char* col) { return q.value(QString::fromLatin1(col)).toString(); };
  auto n = [&q](const char* col) { return db::to_double(q.value(QString::fromLatin1(col))); };
  auto i = [&q](const char* col) { return static_cast<int>(db::to_int64(q.value(QString::fromLatin1(col)))); };
  auto f = [&q](const char* col) { return db::to_flag(q.value(QString::fromLatin1(col))); };

  SysConfig& c = sys_config;
  c.CBHSFF = s("CBHSFF");
  c.SLL = n("SLL");
  c.DJXS = i("DJXS");
  c.hsjexs = i("hsjexs");
  c.dwratioxs = i("dwratioxs");
  // The masks follow the three counts just read, so they have to stay below those assignments.
  set_mask(c.djxs_format, c.DJXS);
  set_mask(c.hsjexs_format, c.hsjexs);
  set_mask(c.dwratioxs_format, c.dwratioxs);
  c.DWJC = s("DWJC");
  c.DWQC = s("DWQC");
  c.DH = s("DH");
  c.DZ = s("DZ");
  c.SWDJH = s("SWDJH");
  c.KHH = s("KHH");
  c.CZDH = s("CZDH");
  c.YB = s("YB");
  // KG is indexed like its columns: KG[10] holds column KG10, and element 0 is not filled here.
  for (int k = 1; k <= 30; ++k) c.KG[k] = db::to_flag(q.value(QStringLiteral("KG%1").arg(k)));
  c.isuse_userdefinename = f("isuse_userdefinename");
  for (int k = 1; k <= 6; ++k)
    c.userdefinename[k] = q.value(QStringLiteral("userdefinename%1").arg(k)).toString();
  c.jhd_tax = f("jhd_tax");
  c.xsd_tax = f("xsd_tax");
  c.jhd_taxflag_default = f("jhd_taxflag_default");
  c.xsd_taxflag_default = f("xsd_taxflag_default");
  c.spbmfl_bit = i("spbmfl_bit");
  c.wldwbmfl_bit = i("wldwbmfl_bit");
  c.ckbmfl_bit = i("ckbmfl_bit");
  c.project = i("project");
  c.isusesn = f("isusesn");
  c.jhd_inflag = f("jhd_inflag");
  c.xsd_outflag = f("xsd_outflag");
  c.jhd_inpromptflag = f("jhd_inpromptflag");
  c.xsd_outpromptflag = f("xsd_outpromptflag");
  c.okflag = f("okflag");
  c.print1 = f("print1");
  c.print2 = f("print2");
  c.edhint = f("edhint");
  c.lsdposprint = f("lsdposprint");
  c.lsthdposprint = f("lsthdposprint");
  c.djbh_modify = f("djbh_modify");

  // No earliest date is enforced yet: 40000 days back lets every ordinary date pass.
  min_rq = QDateTime(QDate::currentDate().addDays(-40000), QTime(0, 0));
  min_rq2 = min_rq;
  return true;
}

void refresh_book_settings() {
  // The values are read by position below, so the column list and the indexes 0 to 3 must change
  // together.
  db::Query q = account_db().run(QStringLiteral("select okflag, KG10, jhd_inflag, xsd_outflag from xtpz where id=1"));
  // Without the row the earlier values stay in force, and books_opened then answers with the
  // okflag last read.
  if (!q.next()) return;
  sys_config.okflag = db::to_flag(q.value(0));
  sys_config.KG[10] = db::to_flag(q.value(1));
  sys_config.jhd_inflag = db::to_flag(q.value(2));
  sys_config.xsd_outflag = db::to_flag(q.value(3));
}

bool books_opened() {
  refresh_book_settings();
  return sys_config.okflag;
}
