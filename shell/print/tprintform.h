#pragma once
// 打印预览: the report templates of one print key, with preview, print,
// import, export and delete. Changes to the list are held until the dialog
// closes and then written in one transaction, the templates numbered 1 … n.
#include <QDialog>
#include <QPointer>

#include <functional>

#include "platform/db/dataset.h"
#include "platform/report/rowsource.h"
#include "platform/report/template.h"

class QPrinter;
class QPushButton;
class QTableView;

class Tprintform : public QDialog {
  Q_OBJECT
 public:
  explicit Tprintform(QWidget* parent = nullptr);

  // The rows printed (the caller's dataset) and what the system template shows of them.
  QPointer<db::Dataset> RMDBDataSet1;
  QVector<report::Column> columns;
  QPointer<QTableView> caller_view;
  // The caller's title (a document's, or a list window's caption): the
  // system template's heading when the caller gives no 标题.
  QString caller_caption;

  QTableView* dxDBGrid1;
  QPushButton* BitBtn1;  // 打印
  QPushButton* BitBtn2;  // 预览
  QPushButton* BitBtn3;  // 设计报表
  QPushButton* BitBtn4;  // 从文件导入
  QPushButton* BitBtn5;  // 导出为文件
  QPushButton* BitBtn6;  // 删除
  QPushButton* BitBtn7;  // 返回
  db::Dataset ADOQuery1;  // report rows of the key

  void FormShow();
  void FormClose();
  void BitBtn1Click();
  void BitBtn2Click();
  void BitBtn3Click();
  void BitBtn4Click();
  void BitBtn5Click();
  void BitBtn6Click();
  void BitBtn7Click();
  int current_row() const;
  void select_row(int row);

  // Sets up the printer before printing; false cancels. The default shows
  // the print dialog; tests print to a PDF file.
  using PrinterChooser = std::function<bool(QPrinter&)>;
  static void set_printer_chooser(PrinterChooser chooser);
  // The report designer, when one is installed: edits the template in place.
  // The columns are those the system template shows.
  using Designer = std::function<void(report::Template&, const report::RowSource&, const report::Variables&,
                                      const QVector<report::Column>&)>;
  static void set_designer(Designer designer);
  static bool has_designer();
  // Installs the report designer of platform/report (done at start-up).
  static void install_designer();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int r) override;

 private:
  // The template of a row; false (after saying so) when it is not readable.
  bool loadTemplate(int row, report::Template& t);
  void appendTemplate(const QString& name, const QByteArray& bytes);
  // The print variables, with the caller's caption as 标题 when none is given.
  report::Variables variables() const;
  bool open_ = false;
  int callerRow_ = -1;
  int callerColumn_ = 0;
};
