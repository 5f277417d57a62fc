// Screenshots of the stock document window: a requisition (kind 9) with its
// price and amount hidden and a project, and an overage (kind 13) priced at
// the latest purchase price, each with lines typed into the grid; then the
// warehouse transfer (kind 14) and the price adjustment (kind 15) with new
// costs typed, and the assembly (kind 16) with both its grids filled. Run on a
// real display (see scripts/screenshots.sh); the pictures go to the folder
// given as argument.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QtTest>

#include <cstdio>

#include "platform/ui/buttonedit.h"
#include "platform/ui/grid.h"
#include "shell/engine/settings.h"
#include "shell/registry.h"
#include "shell/rights.h"
#include "shell/shared_state.h"
#include "stock/documents/tchyk.h"
#include "stock/documents/tlld.h"
#include "stock/documents/tzzcx.h"
#include "tests/shell/shots/shots.h"
#include "tests/support/fixture.h"

namespace {

// The kind's window with the warehouse, handler, memo and lines filled in
// (a line "G1|2.5" also types its new cost).
template <class W = Tlld>
bool show_kind(int kind, const QString& memo, const QList<QPair<QString, QString>>& lines, const QString& file) {
  para1 = QString::number(kind);
  open_mode = 1;
  open_id = 0;
  W* w = shell::window<W>();
  w->setGeometry(0, 40, 1300, 700);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return false;
  w->activateWindow();
  shots::settle(300);
  w->dxButtonEdit2->setText(QStringLiteral("C1"));
  w->picker(QStringLiteral("ckbm"))->enter();
  w->dxButtonEdit4->setText(QStringLiteral("E1"));
  w->picker(QStringLiteral("jsr"))->enter();
  if (kind == 14) {
    w->picker(QStringLiteral("ckbm2"))->edit()->setText(QStringLiteral("C2"));
    w->picker(QStringLiteral("ckbm2"))->enter();
  }
  if (kind == 9) {
    w->dxButtonEdit6->setText(QStringLiteral("X1"));
    w->picker(QStringLiteral("project_bm"))->enter();
  }
  w->dxDBEdit2->setText(memo);
  w->set_header(QStringLiteral("zy"), memo);
  for (int row = 0; row < lines.size(); ++row) {
    const QStringList goods = lines[row].first.split('|');
    w->lines->type_cell(row, QStringLiteral("spbm"), goods[0], true);
    w->lines->type_cell(row, QStringLiteral("sl"), lines[row].second, true);
    if (goods.size() > 1) w->lines->type_cell(row, QStringLiteral("dj"), goods[1], true);
  }
  w->lines->set_current(lines.size(), QStringLiteral("spbm"));
  w->DBGridEh1->setFocus();
  shots::settle(400);
  const bool ok = shots::shoot(file);
  w->hide();
  shots::settle(200);
  return ok;
}

// The assembly: parts consumed out of C1 in the upper grid, the sets
// produced into C2 in the lower one, at a typed cost.
bool show_assembly(const QString& file) {
  open_mode = 1;
  open_id = 0;
  Tzzcx* w = shell::window<Tzzcx>();
  w->setGeometry(0, 40, 1300, 700);
  w->show();
  if (!QTest::qWaitForWindowExposed(w)) return false;
  w->activateWindow();
  shots::settle(300);
  for (const auto& [column, code] : {std::pair{"ckbm", "C1"}, {"ckbm2", "C2"}, {"jsr", "E1"}}) {
    w->picker(QLatin1String(column))->edit()->setText(QLatin1String(code));
    w->picker(QLatin1String(column))->enter();
  }
  w->dxDBEdit2->setText(QStringLiteral("电机组件装配"));
  w->set_header(QStringLiteral("zy"), w->dxDBEdit2->text());
  const QList<QStringList> consumed{{"G1", "8"}, {"G2", "8"}, {"G3", "2"}};
  for (int row = 0; row < consumed.size(); ++row) {
    w->lines->type_cell(row, QStringLiteral("spbm"), consumed[row][0], true);
    w->lines->type_cell(row, QStringLiteral("sl"), consumed[row][1], true);
  }
  w->lines2->type_cell(0, QStringLiteral("spbm"), QStringLiteral("G4"), true);
  w->lines2->type_cell(0, QStringLiteral("sl"), QStringLiteral("2"), true);
  w->lines2->type_cell(0, QStringLiteral("dj"), QStringLiteral("126.5"), true);
  w->lines->set_current(consumed.size(), QStringLiteral("spbm"));
  w->lines2->set_current(1, QStringLiteral("spbm"));
  w->DBGridEh2->setFocus();
  shots::settle(400);
  const bool ok = shots::shoot(file);
  w->hide();
  shots::settle(200);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(out);
  test::AccountSet set;
  if (!set.ok() || !load_settings()) return 1;
  db::Connection& c = set.db();
  czy_id = 1;
  czy_name = QStringLiteral("管理员");
  login_date = QDateTime(QDate::currentDate(), QTime(0, 0));
  shell::set_current_rights(shell::all_rights());
  test::book_setting("okflag", true);
  sys_config.KG[12] = true;
  c.exec("insert into ckbm (ckbm, ckmc) values ('C1', '一号库'), ('C2', '二号库')");
  c.exec("insert into ygbm (ygbm, ygmc) values ('E1', '李明')");
  c.exec("insert into project (bm, mc) values ('X1', '二号车间改造')");
  c.exec("insert into spbm (spbm, spmc, sptm, spgg, jbdw, dunitratio, cbsf, cbjj, zxjj, kcsl, kcje) values "
         "('G1', '十字螺丝', '690001', 'M4×20', '个', 10, '加权平均法', 0.32, 0.35, 5000, 1600), "
         "('G2', '镀锌垫片', '690002', 'Φ8', '个', 100, '加权平均法', 0.05, 0.06, 8000, 400), "
         "('G3', '直流电机', '690009', '24V', '台', 1, '加权平均法', 118, 0, 20, 2360), "
         "('G4', '电机组件', '690010', '24V 套装', '套', 1, '加权平均法', 0, 0, 0, 0)");
  c.exec("insert into sptz (ckbm, spbm, sl) values ('C1', 'G1', 5000), ('C1', 'G2', 8000), ('C1', 'G3', 20)");
  int failures = 0;
  if (!show_kind(9, QStringLiteral("二号线装配领用"),
                 {{QStringLiteral("G1"), QStringLiteral("200")}, {QStringLiteral("690002"), QStringLiteral("400")},
                  {QStringLiteral("G3"), QStringLiteral("2")}},
                 out + QStringLiteral("/tlld_requisition.png")))
    ++failures;
  if (!show_kind(13, QStringLiteral("盘点盘盈"),
                 {{QStringLiteral("G1"), QStringLiteral("35")}, {QStringLiteral("G3"), QStringLiteral("1")}},
                 out + QStringLiteral("/tlld_overage.png")))
    ++failures;
  if (!show_kind<Tchyk>(14, QStringLiteral("调往二号库"),
                        {{QStringLiteral("G1"), QStringLiteral("1000")}, {QStringLiteral("G3"), QStringLiteral("4")}},
                        out + QStringLiteral("/tchyk_transfer.png")))
    ++failures;
  if (!show_kind<Tchyk>(15, QStringLiteral("电机重新核价"),
                        {{QStringLiteral("G3|125"), QStringLiteral("20")}, {QStringLiteral("G2|0.055"), QStringLiteral("8000")}},
                        out + QStringLiteral("/tchyk_adjustment.png")))
    ++failures;
  if (!show_assembly(out + QStringLiteral("/tzzcx_assembly.png"))) ++failures;
  std::printf("stock document screenshots: %d failed\n", failures);
  return failures;
}
