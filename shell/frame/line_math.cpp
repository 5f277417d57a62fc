/*
 * Computes the amounts of one goods line from whichever number was typed. type_number stores the
 * entry and picks a direction: re_calc works forward from quantity and price, re_calc1 and
 * re_calc_tax work back from an amount. Each result is rounded by a mask of the MathProfile before
 * the next step uses it, so the order of the assignments and the profile both decide the last
 * digits. The profile functions build on one another, so a change in receipt_profile or
 * return_order_profile reaches those derived from them.
 */
#include "shell/frame/line_math.h"

#include <cmath>

#include "platform/text/numfmt.h"
#include "shell/shared_state.h"

namespace shell {

namespace {
const QString k4 = QStringLiteral("0.####");
const QString k2 = QStringLiteral("0.##");
const QString k6 = QStringLiteral("0.######");

// Differences below the sixth decimal count as zero, so 0.0000004 is never used as a divisor.
bool is_zero(double v) { return text::round6(v) == 0; }
}  // namespace

MathProfile receipt_profile(const SysConfig& c) {
  MathProfile p;
  p.je = c.hsjexs_format;
  p.zkje = k4;
  p.sj = k4;
  p.hsje = c.hsjexs_format;
  p.dj = c.djxs_format;
  p.dj_back = k4;
  p.je_kept = c.hsjexs_format;
  p.fzsl = c.dwratioxs_format;
  return p;
}

MathProfile sales_profile(const SysConfig& c) {
  MathProfile p = receipt_profile(c);
  p.je = k4;
  return p;
}

MathProfile return_order_profile(const SysConfig& c) {
  MathProfile p = receipt_profile(c);
  p.je = k2;
  p.zkje = k2;
  p.sj = k2;
  // An empty mask leaves the amount with tax unrounded; the profiles built on this one inherit
  // that.
  p.hsje.clear();
  p.dj_back = k2;
  // A discount is typed to two places, and 0 or less means none.
  p.zk_entry = QStringLiteral("0.##");
  p.zero_discount_is_one = true;
  return p;
}

MathProfile sales_return_profile(const SysConfig& c) {
  MathProfile p = return_order_profile(c);
  p.zero_discount_is_one = false;
  return p;
}

MathProfile counter_profile(const SysConfig& c) {
  MathProfile p = return_order_profile(c);
  p.zkje = k4;
  // A discount is typed to four places; 0 or less means none.
  p.zk_entry = k4;
  return p;
}

MathProfile return_counter_profile(const SysConfig& c) {
  MathProfile p = return_order_profile(c);
  p.zk_entry = k2;
  return p;
}

// The due amount is rounded first and the change is taken from it: a total of 37.456 is due as
// 37.46, and 50 tendered gives 12.54 back.
double counter_amount_due(double hsje_total) { return round_mask(hsje_total, k2); }

double counter_change(double tendered, double amount_due) { return round_mask(tendered - amount_due, k2); }

MathProfile stock_profile(const SysConfig& c) {
  MathProfile p;
  // je_kept stays empty here, so an amount recomputed at a kept price is not rounded.
  p.je = k2;
  p.zkje = k2;
  p.sj = k2;
  p.hsje = k2;
  p.dj = c.djxs_format;
  p.dj_back = k2;
  p.fzsl = c.dwratioxs_format;
  return p;
}

double round_mask(double value, const QString& mask) {
  if (mask.isEmpty()) return value;
  // A mask without grouping reads back as the value rounded to its places,
  // without the detour through text.
  if (std::isfinite(value) && !mask.contains(QLatin1Char(','))) {
    const qsizetype dot = mask.indexOf(QLatin1Char('.'));
    // Places are the characters after the dot: "0.####" has six characters with the dot at index
    // 1, giving 4. No dot means whole numbers.
    return text::round_to(value, dot < 0 ? 0 : static_cast<int>(mask.size() - dot - 1));
  }
  return text::format_mask(value, mask).toDouble();
}

double aux_quantity(double sl, double ratio, const QString& mask) {
  if (is_zero(sl) || is_zero(ratio)) return 0;
  return round_mask(sl / ratio, mask);
}

// The tax part of the unit price is rounded, the sum with zkdj is not.
static double price_with_tax(const Line& l, const MathProfile& p) {
  // Needs zkdj already computed. With two places, zkdj 9.99 and sll 13 give a tax part of 1.2987,
  // rounded to 1.30, and a price of 11.29.
  return round_mask(l.sll / 100 * l.zkdj, p.dj) + l.zkdj;
}

void re_calc(Line& l, const MathProfile& p) {
  // Each step reads the rounded results above it. For sl 2, dj 10, zk 0.9, sll 13 and dunitratio
  // 4: je 20, zkdj 9, zkje 18, sj 2.34, fzsl 0.5, hsje 20.34, hsdj 10.17.
  l.je = round_mask(l.sl * l.dj, p.je);
  l.zkdj = round_mask(l.zk * l.dj, p.dj);
  l.zkje = round_mask(l.sl * l.zkdj, p.zkje);
  l.sj = round_mask(l.sll / 100 * l.zkje, p.sj);
  l.fzsl = aux_quantity(l.sl, l.dunitratio, p.fzsl);
  l.hsje = round_mask(l.sj + l.zkje, p.hsje);
  l.hsdj = price_with_tax(l, p);
}

// From the amount je to the price (or je back from the price) and onwards.
static void from_amount(Line& l, const MathProfile& p, bool keep_price) {
  if (keep_price) l.je = round_mask(l.sl * l.dj, p.je_kept);
  else l.dj = is_zero(l.sl) ? 0 : round_mask(l.je / l.sl, p.dj_back);
  l.zkdj = is_zero(l.sl) ? 0 : round_mask(l.zk * l.je / l.sl, p.dj);
  l.zkje = round_mask(l.zk * l.je, p.zkje);
  l.sj = round_mask(l.sll / 100 * l.zkje, p.sj);
}

void re_calc1(Line& l, const MathProfile& p, bool keep_price) {
  from_amount(l, p, keep_price);
  l.hsje = round_mask(l.sj + l.zkje, p.hsje);
  l.hsdj = price_with_tax(l, p);
}

void re_calc_tax(Line& l, const MathProfile& p, bool keep_price) {
  // At sll 13 an hsje of 113 gives je 100. typed_tax_rate lets no negative rate in, so a typed
  // rate cannot bring the divisor below 100.
  l.je = l.hsje * 100 / (100 + l.sll);
  from_amount(l, p, keep_price);
  l.hsdj = price_with_tax(l, p);
}

void re_calc2(Line& l) {
  if (!is_zero(l.fzsl)) l.sl = l.fzsl * l.dunitratio;
}

void quantity_changed(Line& l, const MathProfile& p, bool keep_price) {
  // An amount of 100 whose quantity goes from 4 to 5 gets the price 20, unless the price is kept.
  if (is_zero(l.je)) re_calc(l, p);
  else re_calc1(l, p, keep_price);
}

double discount_ratio(double part, double whole) {
  if (text::round6(part) <= 0 || is_zero(whole)) return 0;
  return round_mask(part / whole, k4);
}

bool type_number(Line& l, const QString& field, const QString& text, const MathProfile& p, bool keep_price) {
  const QString f = field.toLower();
  if (f == QLatin1String("sl")) {
    l.sl = typed_number(text);
    quantity_changed(l, p, keep_price);
  } else if (f == QLatin1String("fzsl")) {
    // Taken as typed: the quantity it gives is rounded by re_calc's masks.
    const QString t = text.trimmed();
    l.fzsl = t.isEmpty() ? 0 : t.toDouble();
    re_calc2(l);
    // re_calc derives fzsl again from sl: 2 at ratio 12 gives sl 24 and fzsl 2. A typed 0 leaves
    // sl alone, so fzsl is refilled from it.
    re_calc(l, p);
  } else if (f == QLatin1String("dj")) {
    l.dj = typed_number(text);
    re_calc(l, p);
  } else if (f == QLatin1String("je")) {
    l.je = typed_number(text);
    re_calc1(l, p, keep_price);
  } else if (f == QLatin1String("zk")) {
    l.zk = typed_discount(text, p);
    re_calc(l, p);
  } else if (f == QLatin1String("zkdj")) {
    l.zkdj = typed_number(text);
    // Only the ratio is kept and the typed price is recomputed from it: 1 on a price of 3 gives zk
    // 0.3333 and, at four places, zkdj 0.9999.
    l.zk = discount_ratio(l.zkdj, l.dj);
    re_calc(l, p);
  } else if (f == QLatin1String("zkje")) {
    l.zkje = typed_number(text);
    l.zk = discount_ratio(l.zkje, l.je);
    re_calc(l, p);
  } else if (f == QLatin1String("sll")) {
    l.sll = typed_tax_rate(text, p);
    re_calc(l, p);
  } else if (f == QLatin1String("hsje")) {
    l.hsje = typed_number(text);
    re_calc_tax(l, p, keep_price);
  } else {
    return false;
  }
  return true;
}

double typed_number(const QString& text) {
  const QString t = text.trimmed();
  return t.isEmpty() ? 0 : round_mask(t.toDouble(), k6);
}

double typed_discount(const QString& text, const MathProfile& p) {
  const QString t = text.trimmed();
  const double v = t.isEmpty() ? 0 : round_mask(t.toDouble(), p.zk_entry);
  // Tested after rounding: with a two-place mask 0.004 is already 0, and becomes 1 where the
  // profile treats 0 as no discount.
  if (v < 0 || (p.zero_discount_is_one && v == 0)) return 1;
  return v;
}

double typed_tax_rate(const QString& text, const MathProfile& p) {
  const QString t = text.trimmed();
  const double v = t.isEmpty() ? 0 : round_mask(t.toDouble(), p.sll_entry);
  return v < 0 ? 0 : v;
}

void Totals::add(const Line& l, bool taxed) {
  je += l.je;
  zkje += l.zkje;
  // Taken from zkje and left unrounded, so the total can differ from the sum of the lines' rounded
  // sj.
  if (taxed) tax += l.zkje * l.sll / 100;
}

}  // namespace shell
