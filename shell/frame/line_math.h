#pragma once
// Line arithmetic of the priced goods documents: quantity, price, amount,
// discount, tax and the auxiliary quantity. Pure functions over one line's
// numbers; each member window passes its rounding profile (the masks its
// amounts, discounted amounts, tax and amounts with tax are rounded to).
// Rounding is by mask, half away from zero at the mask's last place; an empty
// mask leaves a value unrounded.
#include <QString>

struct SysConfig;

namespace shell {

struct Line {
  double sl = 0, dj = 0, je = 0, zk = 0, zkdj = 0, zkje = 0, sll = 0, sj = 0, hsdj = 0, hsje = 0;
  double fzsl = 0;
  double dunitratio = 0;  // of the line's goods; 0 or unknown gives fzsl 0
};

struct MathProfile {
  QString je;        // amount: sl × dj
  QString zkje;      // discounted amount: sl × zkdj, and zk × je backwards
  QString sj;        // tax: sll / 100 × zkje
  QString hsje;      // amount with tax: sj + zkje
  QString dj;        // prices: zkdj, the tax part of hsdj (djxs_format)
  QString dj_back;   // the price worked back from a typed amount
  QString je_kept;   // the amount from quantity × price when the price is kept
  QString fzsl;      // auxiliary quantity (dwratioxs_format)
  // Entry of the discount and tax rate: their masks, and whether a discount
  // of 0 (not only a negative one) becomes 1.
  QString zk_entry = QStringLiteral("0.####");
  QString sll_entry = QStringLiteral("0.####");
  bool zero_discount_is_one = false;
};

// The profiles of the members, from the settings' display masks.
MathProfile receipt_profile(const SysConfig& c);       // purchase receipt
MathProfile sales_profile(const SysConfig& c);         // sales bill
MathProfile return_order_profile(const SysConfig& c);  // returns and orders
// The sales return: as returns and orders, but a discount typed as 0 stays 0
// (only a negative one becomes 1).
MathProfile sales_return_profile(const SysConfig& c);
// The retail counter: the discounted amount at four places, the return
// counter's at two; amounts with tax unrounded.
MathProfile counter_profile(const SysConfig& c);
MathProfile return_counter_profile(const SysConfig& c);
// Stock documents: the amount sl × dj at "0.##", no discount or tax.
MathProfile stock_profile(const SysConfig& c);

// Rounds by a mask ("0.####"); an empty mask returns the value.
double round_mask(double value, const QString& mask);

// The auxiliary quantity: 0 for quantity 0 or ratio 0, else sl / ratio.
double aux_quantity(double sl, double ratio, const QString& mask);

// Forward: from quantity, price, discount and tax rate to every amount.
void re_calc(Line& l, const MathProfile& p);
// Backward from a typed amount `je`: the price is worked back from it, unless
// keep_price (a draft being finished, lines from an order), when the amount is
// recomputed from quantity × price instead. fzsl is left as it is.
void re_calc1(Line& l, const MathProfile& p, bool keep_price);
// Backward from a typed amount with tax `hsje`, which is kept.
void re_calc_tax(Line& l, const MathProfile& p, bool keep_price);
// From the auxiliary quantity: sl := fzsl × ratio, unrounded; an fzsl of 0
// leaves the quantity as it is.
void re_calc2(Line& l);
// A new quantity: a line that has an amount keeps it and its price is worked
// back (re_calc1), unless keep_price; a line without one is worked forward.
void quantity_changed(Line& l, const MathProfile& p, bool keep_price);
// The discount ratio from a typed discounted price or amount: part / whole at
// four places when part is above 0 and whole is not 0, else 0.
double discount_ratio(double part, double whole);

// A number typed into a numeric column of a line with goods, stored and
// worked on as the sales line rules say: sl, fzsl, dj, je, zk, zkdj, zkje,
// sll, hsje. False for any other column (nothing changed).
bool type_number(Line& l, const QString& field, const QString& text, const MathProfile& p, bool keep_price);

// Typed cell values as the grid stores them: empty counts as 0; quantity,
// price and amounts at 6 decimals; a discount below 0 (or at 0 when the
// profile says so) becomes 1; a tax rate below 0 becomes 0.
double typed_number(const QString& text);
double typed_discount(const QString& text, const MathProfile& p);
double typed_tax_rate(const QString& text, const MathProfile& p);

// The counter's amount due (the lines' amounts with tax, shown at two
// places) and the change of a tendered amount against it.
double counter_amount_due(double hsje_total);
double counter_change(double tendered, double amount_due);

// Running totals of a document's lines.
struct Totals {
  double je = 0;    // 折前合计金额
  double zkje = 0;  // 合计金额
  double tax = 0;   // 应收税金: zkje × sll / 100 of the lines flagged "Y"
  double after_discount(double yhje) const { return zkje - yhje; }
  void add(const Line& l, bool taxed);
};

}  // namespace shell
