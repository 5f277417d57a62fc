#pragma once
// 待审核单据: a pending product receipt (11) or issue (40) in the stock
// document window, opened by the review list in mode 2 and read-only, except
// that a double click on the quantity of serial goods types or ticks the
// line's numbers (the quantity becomes their count). Leaving it with Yes to
// "单据是否保存。   " posts it in place (post_pending_document); the question
// is asked only while the shown document is still pending. Only 配置, the
// browse buttons and 退出 show.
#include "stock/documents/tlld.h"

class Tlldsh : public Tlld {
  Q_OBJECT
 public:
  explicit Tlldsh(QWidget* parent = nullptr);

  // The shown document is still pending as loaded, and the operator may post
  // documents of its kind.
  bool pending() const;
  bool exit_window() override;

 protected:
  void after_load() override;
  bool serial_entry() const override { return pending(); }
  bool save_data() override;
  void on_close() override;
};
