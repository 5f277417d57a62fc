#pragma once
// The preview window: pages at a zoom, page navigation, print, page setup,
// find, save as PDF or as a workbook (.xlsx) and exit.
#include <QDialog>

#include <functional>

#include "platform/report/engine.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPrinter;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace report {

class PageView;

class Preview : public QDialog {
  Q_OBJECT
 public:
  // rows must outlive the window (page setup lays the report out again).
  Preview(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns,
          QWidget* parent = nullptr);
  ~Preview() override;

  // Chooses and sets up the printer; false when the user cancels. Default: the print dialog.
  std::function<bool(QPrinter&)> choosePrinter;
  // Asks for the PDF file; empty when cancelled. Default: a save dialog.
  std::function<QString()> askPdfFile;
  // Asks for the workbook file; empty when cancelled. Default: a save dialog.
  std::function<QString()> askXlsxFile;
  // Asks for the page; false when cancelled. Default: the page setup dialog.
  std::function<bool(Page&)> askPage;

  // The caption of the window printed from: the title of a saved PDF.
  void setTitle(const QString& title);
  const Document& document() const { return doc_; }
  int currentPage() const { return page_; }  // from 0
  double zoom() const { return zoom_; }
  void setZoom(double z);
  void goToPage(int page);
  // Finds the text after the current find position, moving to its page; false when not found.
  bool find(const QString& text);
  void printReport();
  void pageSetup();
  bool savePdf();
  // One row per record under the column headings, the title above.
  bool saveXlsx();

  QComboBox* zoomBox;
  QToolButton* firstButton;
  QToolButton* priorButton;
  QToolButton* nextButton;
  QToolButton* lastButton;
  QSpinBox* pageBox;
  QLabel* pageLabel;
  QToolButton* printButton;
  QToolButton* setupButton;
  QLineEdit* findEdit;
  QToolButton* findButton;
  QToolButton* pdfButton;
  QToolButton* xlsButton;
  QToolButton* exitButton;
  QLabel* statusLabel;

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void relayout();
  void refresh();
  void applyZoomChoice(int index);

  Template tpl_;
  const RowSource& rows_;
  Variables vars_;
  QVector<Column> columns_;
  Document doc_;
  QString title_;
  int page_ = 0;
  double zoom_ = 1.0;
  int findPage_ = 0, findOp_ = -1;
  QScrollArea* scroll_;
  PageView* view_;
};

}  // namespace report
