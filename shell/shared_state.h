#pragma once
// State that windows hand to each other around modal calls: the login, the
// settings row, the form-open parameters, picker results, serial-dialog and
// print variables and the goods lookup record. One instance per process, read
// and written by name on the user-interface thread only.
#include <QDateTime>
#include <QString>
#include <array>
#include "shell/conditions.h"

struct SysConfig {
  // Company and general
  QString DWJC, DWQC, DH, DZ, SWDJH, KHH, CZDH, YB, CBHSFF;
  std::array<QString, 7> userdefinename;  // [1] … [6]
  double SLL = 0;
  int DJXS = 0, hsjexs = 0, dwratioxs = 0;
  int spbmfl_bit = 0, wldwbmfl_bit = 0, ckbmfl_bit = 0, project = 0;
  // Switches KG1 … KG30: KG[1] … KG[30]
  std::array<bool, 31> KG{};
  bool isuse_userdefinename = false, jhd_tax = false, xsd_tax = false;
  bool jhd_taxflag_default = false, xsd_taxflag_default = false;
  bool lsdposprint = false, lsthdposprint = false, djbh_modify = false, isusesn = false;
  bool jhd_inflag = false, xsd_outflag = false, jhd_inpromptflag = false, xsd_outpromptflag = false;
  bool okflag = false, print1 = false, print2 = false, edhint = false;
  // Display masks derived from the decimals
  QString djxs_format, hsjexs_format, dwratioxs_format;
};

struct SpInfo {
  QString spbm, spmc, sptm, spgg, spxh, spcd, jbdw, fzdw, jbkuwei, cbsf;
  double dunitratio = 0, zxjj = 0, cbjj = 0, ysj1 = 0, ysj2 = 0, ysj3 = 0, lsj = 0;
  double kcsl = 0, kcje = 0, zdsj = 0, zgsj = 0, buyprice_th = 0, saleprice_th = 0;
  std::array<QString, 7> userdefinecontent;  // [1] … [6]
};

constexpr int kPrintVarSlots = 31;

// Login state
extern QString conn_base;
extern QString login_step;
extern QString zt_code;
extern QString zt_name;
extern int czy_id;
extern QString czy_name;
extern QDateTime login_date;
extern bool print_right;
extern QDateTime min_rq;
extern QDateTime min_rq2;
extern QString app_path;

// Settings
extern SysConfig sys_config;

// Form-open parameters
extern QString cur_djlx;
extern int open_mode;
extern int open_submode;
extern qint64 open_id;
extern qint64 open_id2;
extern int from_draft;
extern QString para1, para2, para3, para4, para5, para6, para7, para8;
extern QString return_value;
extern qint64 sel_id;

// Picker results
extern int result_flag;
extern QString result1, result2, result3, result4, result5, result6, result7;
extern double result_price;
extern double result_qty;
extern QDateTime result_date;
extern QString sel_ckbm, sel_ckmc, sel_dwbm, sel_dwmc;
extern QString jgck_spbm;
// What a condition window (goods filter, query conditions) hands back with
// result_flag: the conditions, never statement text.
extern shell::ConditionSet result_conditions;

// Serial-number dialogs
extern QString serial_djlx;
extern int serial_count;
extern int serial_n;
extern bool serial_qc;
extern QString serial_ckbm;
extern bool serial_wtjs;
extern bool serial_jhthd_src;
extern bool serial_xsthd_src;

// Printing (the variable lists grow past 31 entries when a caller needs more)
extern QString print_key;
extern int print_var_count;
extern QStringList print_var_names;
extern QStringList print_var_values;

// Split-document window and account-set clearing
extern int cfdj_para1, cfdj_para2;
extern int qc_clear;

// Goods lookup record
extern SpInfo sp_info;

// Keeps the shared state a document window reads when shown and resets when
// it closes (kind, form-open parameters, partner, goods record, serial word
// ...), and puts it back when it goes: a window that opened another document
// window to view a document is still in use afterwards.
class SharedStateKeeper {
 public:
  SharedStateKeeper();
  ~SharedStateKeeper();
  SharedStateKeeper(const SharedStateKeeper&) = delete;
  SharedStateKeeper& operator=(const SharedStateKeeper&) = delete;

 private:
  QString cur_djlx_;
  int open_mode_, open_submode_, from_draft_;
  QString paras_[8];
  QString return_value_;
  qint64 sel_id_;
  QString sel_dwbm_, sel_dwmc_, sel_ckbm_, sel_ckmc_, jgck_spbm_, serial_djlx_, serial_ckbm_;
  SpInfo sp_info_;
};

// Puts every variable back to its start value (empty, 0, false); tests use it
// between cases.
void reset_shared_state();
