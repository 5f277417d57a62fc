#pragma once
// The report designer: the page with its bands drawn to scale, objects
// selected, moved and resized with the mouse or the keyboard, a property
// panel, the dataset's fields and the variables to drag in, and undo.
//
// It edits a copy of the template; result() is what the caller stores. An
// automatic template is laid out first (its bands become editable); left
// unchanged, it stays automatic.
//
// Keys on the page: arrows move the selected object (Ctrl: by 0.1 mm),
// Shift+arrows resize it, Tab / Shift+Tab step through the objects, Delete
// removes the object (or the band when no object is chosen), Ctrl+Z undoes,
// Ctrl+Y redoes, Esc drops the selection.
#include <QDialog>
#include <QPointF>

#include <functional>

#include "platform/report/rowsource.h"
#include "platform/report/template.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace report {

class DesignView;

class Designer : public QDialog {
  Q_OBJECT
 public:
  // rows must outlive the window (the preview reads them).
  Designer(const Template& t, const RowSource& rows, const Variables& vars, const QVector<Column>& columns = {},
           QWidget* parent = nullptr);
  ~Designer() override;

  // The edited template; the original (still automatic) when nothing changed.
  Template result() const;
  // The template as it stands in the designer.
  const Template& current() const { return tpl_; }
  bool modified() const;

  // The chosen band and object (-1: none).
  int selectedBand() const { return band_; }
  int selectedItem() const { return item_; }
  void select(int band, int item = -1);
  // Object rectangle on the view, in its pixels (tests and the mouse).
  QRectF itemRect(int band, int item) const;
  QRectF bandRect(int band) const;

  void addItem(ItemKind kind);
  // A text object showing `text` ("[spbm]") in a band at a point in millimetres
  // from the band's top left; band -1: the chosen band at the next free place.
  void addText(const QString& text, int band = -1, QPointF at = QPointF(-1, -1));
  void addBand(BandKind kind);
  void deleteSelection();
  void moveSelection(double dx, double dy);
  void resizeSelection(double dw, double dh);
  void undo();
  void redo();
  bool canUndo() const { return !undo_.isEmpty(); }
  bool canRedo() const { return !redo_.isEmpty(); }

  // Shows the template laid out over the rows. Default: the preview window.
  std::function<void(const Template&)> showPreview;

  QTreeWidget* fieldTree;
  DesignView* view;
  QComboBox* zoomBox;
  QToolButton* textButton;
  QToolButton* lineButton;
  QToolButton* boxButton;
  QToolButton* bandButton;
  QToolButton* deleteButton;
  QToolButton* undoButton;
  QToolButton* redoButton;
  QToolButton* previewButton;
  QToolButton* closeButton;
  QMenu* bandMenu;
  QLabel* statusLabel;

  // Property panel: page, band or object, by what is chosen.
  QStackedWidget* props;
  QComboBox* paperBox;
  QDoubleSpinBox* paperWidthSpin;
  QDoubleSpinBox* paperHeightSpin;
  QComboBox* orientationBox;
  QDoubleSpinBox* marginSpin[4];  // left, top, right, bottom
  QLabel* bandKindLabel;
  QDoubleSpinBox* bandHeightSpin;
  QComboBox* groupBox;
  QCheckBox* firstPageCheck;
  QLabel* itemKindLabel;
  QLineEdit* textEdit;
  QComboBox* refBox;
  QDoubleSpinBox* xSpin;
  QDoubleSpinBox* ySpin;
  QDoubleSpinBox* wSpin;
  QDoubleSpinBox* hSpin;
  QComboBox* fontBox;
  QDoubleSpinBox* sizeSpin;
  QCheckBox* boldCheck;
  QCheckBox* italicCheck;
  QComboBox* alignBox;
  QComboBox* valignBox;
  QComboBox* formatBox;
  QCheckBox* frameCheck[4];  // left, top, right, bottom
  QDoubleSpinBox* lineWidthSpin;
  QCheckBox* wrapCheck;

  // Band captions as the designer shows them.
  static QString bandCaption(BandKind k);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  friend class DesignView;
  struct Snapshot {
    Template t;
    int band, item;
  };
  // Keeps the template for undo before a change; changes of one kind to one
  // object in a row (typing, arrow steps, a drag) make one step.
  void remember(const QString& key = {});
  void step(QVector<Snapshot>& from, QVector<Snapshot>& to);
  void changed();
  void buildPanel();  // the property panel and its edits
  void fillPanel();
  void updateActions();
  Item* currentItem();
  Band* currentBand();
  void editItem(const QString& key, const std::function<void(Item&)>& f);
  void editBand(const QString& key, const std::function<void(Band&)>& f);
  void editPage(const QString& key, const std::function<void(Page&)>& f);
  void setZoomChoice(int index);
  int insertPosition(BandKind kind) const;
  double bandTop(int band) const;  // millimetres from the paper's top
  QString groupField() const;

  Template original_;
  Template tpl_;
  QByteArray start_;  // the template as it came, laid out
  const RowSource& rows_;
  Variables vars_;
  QVector<Column> columns_;
  int band_ = -1, item_ = -1;
  QVector<Snapshot> undo_, redo_;
  QString lastKey_;
  bool filling_ = false;
  QScrollArea* scroll_;
};

// The page being designed: a gutter with the band names, then the paper.
class DesignView : public QWidget {
  Q_OBJECT
 public:
  explicit DesignView(Designer* designer);
  static constexpr int kGutter = 100;  // pixels left of the paper for band names
  static constexpr int kTopGap = 8;   // pixels above the paper
  double zoom = 1;
  double pxPerMm() const;
  // Paper millimetres to view pixels and back.
  QPointF toPx(QPointF mm) const;
  QPointF toMm(QPointF px) const;
  void fit();
  // The band under a point of the view (its band area or its name), -1 when none.
  int bandAt(QPointF px) const;

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  bool focusNextPrevChild(bool next) override;
  void dragEnterEvent(QDragEnterEvent* e) override;
  void dragMoveEvent(QDragMoveEvent* e) override;
  void dropEvent(QDropEvent* e) override;

 private:
  enum class Drag { None, Move, Resize, BandHeight };
  // Handle of the chosen object under a point: 0..7 around a text or box
  // (clockwise from the top left), 0 and 1 the ends of a line; -1 none.
  int handleAt(QPointF px) const;
  QVector<QRectF> handles() const;
  bool itemAt(QPointF px, int& band, int& item) const;
  int bandEdgeAt(QPointF px) const;
  void updateCursor(QPointF px);

  Designer* d_;
  Drag drag_ = Drag::None;
  bool dragging_ = false;
  int handle_ = -1;
  int dragCount_ = 0;
  QPointF pressPx_;
  Item origItem_;
  double origBandHeight_ = 0;
  double origAbsY_ = 0;  // the object's top in paper millimetres when the drag began
};

}  // namespace report
