/*
 * Defines the process-wide variables through which windows pass each other parameters and results,
 * with two ways of putting them back. reset_shared_state returns them to their start values, while
 * SharedStateKeeper copies a chosen part when it is made and writes it back when it is destroyed.
 * Nothing here locks.
 */
#include "shell/shared_state.h"

#include <QStringList>

QString conn_base;
QString login_step;
QString zt_code;
QString zt_name;
int czy_id = 0;
QString czy_name;
QDateTime login_date;
bool print_right = false;
QDateTime min_rq;
QDateTime min_rq2;
QString app_path;

SysConfig sys_config;

QString cur_djlx;
int open_mode = 0;
int open_submode = 0;
qint64 open_id = 0;
qint64 open_id2 = 0;
int from_draft = 0;
QString para1, para2, para3, para4, para5, para6, para7, para8;
QString return_value;
qint64 sel_id = 0;

int result_flag = 0;
QString result1, result2, result3, result4, result5, result6, result7;
shell::ConditionSet result_conditions;
double result_price = 0;
double result_qty = 0;
QDateTime result_date;
QString sel_ckbm, sel_ckmc, sel_dwbm, sel_dwmc;
QString jgck_spbm;

QString serial_djlx;
int serial_count = 0;
int serial_n = 0;
bool serial_qc = false;
QString serial_ckbm;
bool serial_wtjs = false;
bool serial_jhthd_src = false;
bool serial_xsthd_src = false;

QString print_key;
int print_var_count = 0;
// Filled with 31 empty entries, so indexes 0 to 30 can be assigned before any caller has added
// one.
QStringList print_var_names(kPrintVarSlots, QString());
QStringList print_var_values(kPrintVarSlots, QString());

int cfdj_para1 = 0, cfdj_para2 = 0;
int qc_clear = 0;

SpInfo sp_info;

// app_path alone survives. A variable added above needs a line here too, or its value carries over
// into the next case. The operator rights held in shell/rights.cpp are separate state and stay as
// they are.
void reset_shared_state() {
  const QString keepPath = app_path;  // the program folder does not change
  conn_base.clear(); login_step.clear(); zt_code.clear(); zt_name.clear();
  czy_id = 0; czy_name.clear(); login_date = QDateTime(); print_right = false;
  min_rq = QDateTime(); min_rq2 = QDateTime();
  // A fresh object brings back the in-class defaults, so a new SysConfig field with a default
  // needs no line here.
  sys_config = SysConfig();
  cur_djlx.clear(); open_mode = 0; open_submode = 0; open_id = 0; open_id2 = 0; from_draft = 0;
  for (QString* p : {&para1, &para2, &para3, &para4, &para5, &para6, &para7, &para8}) p->clear();
  return_value.clear(); sel_id = 0;
  result_flag = 0;
  result_conditions = {};
  for (QString* r : {&result1, &result2, &result3, &result4, &result5, &result6, &result7}) r->clear();
  result_price = 0; result_qty = 0; result_date = QDateTime();
  sel_ckbm.clear(); sel_ckmc.clear(); sel_dwbm.clear(); sel_dwmc.clear(); jgck_spbm.clear();
  serial_djlx.clear(); serial_count = 0; serial_n = 0; serial_qc = false; serial_ckbm.clear();
  serial_wtjs = false; serial_jhthd_src = false; serial_xsthd_src = false;
  print_key.clear(); print_var_count = 0;
  // Rebuilt rather than cleared: an empty list would have no slots to assign to, and one that had
  // grown goes back to 31.
  print_var_names = QStringList(kPrintVarSlots, QString());
  print_var_values = QStringList(kPrintVarSlots, QString());
  cfdj_para1 = 0; cfdj_para2 = 0; qc_clear = 0;
  sp_info = SpInfo();
  app_path = keepPath;
}

// Copies only part of the state. open_id, open_id2, the result variables and the serial counters
// are not saved, so whatever a nested window leaves in them stays.
SharedStateKeeper::SharedStateKeeper()
    : cur_djlx_(cur_djlx), open_mode_(open_mode), open_submode_(open_submode), from_draft_(from_draft),
      paras_{para1, para2, para3, para4, para5, para6, para7, para8}, return_value_(return_value),
      sel_id_(sel_id), sel_dwbm_(sel_dwbm), sel_dwmc_(sel_dwmc), sel_ckbm_(sel_ckbm), sel_ckmc_(sel_ckmc),
      jgck_spbm_(jgck_spbm), serial_djlx_(serial_djlx), serial_ckbm_(serial_ckbm), sp_info_(sp_info) {}

// Writes back unconditionally, on early returns as well. A value put into one of these variables
// during the keeper's life is lost here, so a caller that needs it has to copy it out first.
SharedStateKeeper::~SharedStateKeeper() {
  cur_djlx = cur_djlx_;
  open_mode = open_mode_;
  open_submode = open_submode_;
  from_draft = from_draft_;
  // Same order as in the constructor: paras_[0] belongs to para1, paras_[7] to para8.
  QString* const paras[] = {&para1, &para2, &para3, &para4, &para5, &para6, &para7, &para8};
  for (int i = 0; i < 8; ++i) *paras[i] = paras_[i];
  return_value = return_value_;
  sel_id = sel_id_;
  sel_dwbm = sel_dwbm_;
  sel_dwmc = sel_dwmc_;
  sel_ckbm = sel_ckbm_;
  sel_ckmc = sel_ckmc_;
  jgck_spbm = jgck_spbm_;
  serial_djlx = serial_djlx_;
  serial_ckbm = serial_ckbm_;
  sp_info = sp_info_;
}
