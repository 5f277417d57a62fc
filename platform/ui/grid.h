#pragma once
// The one grid every window builds its lists and line grids from. Tab and
// Shift+Tab leave the grid for the next control instead of walking its cells
// (from a cell being typed in too, which they confirm), so a keyboard user is
// never trapped in a list.
//
// Columns are reached by the name of the field behind them: a model names a
// column's field in its horizontal header under FieldNameRole (the dataset
// model does). On those names the grid offers
//  - a footer row under the cells: per field the sum of its values (shown
//    through a number mask), the count of rows, or a fixed text, kept in step
//    with the model as rows come, go and change;
//  - display masks for number columns ("#.######"): their cells take a plain
//    number within ±10^12 (text::kNumberBound);
//  - text limits: a text cell takes no more GBK bytes than its column holds;
//  - check-box columns, whose clicks (or Space) are handed to the window as
//    checkToggled, so the window decides what a tick means;
//  - showing and hiding columns (the column layouts);
//  - leading columns frozen: they stay in place while the others scroll.
// F4 on a cell runs what a double click on it runs (doubleClicked), so every
// cell action is reached from the keyboard, and a cell with such an action
// says so in its tooltip ("按F4开票"); Backspace or Delete on a cell the user
// may type in opens its editor emptied.
#include <QHash>
#include <QStringList>

#include <functional>
#include <QTableView>

namespace ui {

inline constexpr int FieldNameRole = Qt::UserRole;
// A model may answer a Sum footer itself, with the sum of a column's numbers
// over its rows in their order (as a double, under this role of its
// horizontal header), when it can add them up faster than cell by cell; a
// model that does not answer has its cells added up.
inline constexpr int ColumnSumRole = Qt::UserRole + 1;
// A model that shows names for a column's stored codes (a document kind's
// name for its number) answers, under this role of its horizontal header,
// a CodeNames with the function it names them by; printouts and workbooks
// of the grid name them alike.
inline constexpr int CodeNamesRole = Qt::UserRole + 2;
struct CodeNames {
  QString (*name)(int) = nullptr;
};

// Whether a check box shows ticked for a stored value.
bool is_ticked(const QVariant& v);
// The mark a printout or a workbook shows for a ticked box.
inline const QString kTickMark = QStringLiteral("√");

class GridFooter;

class Grid : public QTableView {
  Q_OBJECT
 public:
  explicit Grid(QWidget* parent = nullptr);

  void setModel(QAbstractItemModel* model) override;

  // The view column of a field, letters compared without case; -1 when the
  // grid has no such column.
  int fieldColumn(const QString& field) const;
  QString columnField(int column) const;
  // False when the grid has no column of that field.
  bool setFieldVisible(const QString& field, bool visible);
  bool isFieldVisible(const QString& field) const;

  // Cells of the field show their number through the mask ("#.######", "0.##").
  void setDisplayMask(const QString& field, const QString& mask);
  // Cells of the field take at most this many GBK bytes (a Chinese character
  // counts two); 0 takes any text.
  void setTextLimit(const QString& field, int bytes);
  // Cells of the field show their date as yyyy-MM-dd, whatever time it holds.
  void setDateField(const QString& field);
  // How the field's cells show their values (text::display_value): its mask,
  // "yyyy-MM-dd" for a date field, else empty. Printouts and exports of the
  // grid show its values through the same format.
  QString displayFormat(const QString& field) const;
  // The text a cell shows (masked); empty for a check box.
  QString cellText(int row, const QString& field) const;
  // Cells of the field show a check box, ticked when the value is true.
  void setCheckField(const QString& field);
  bool isCheckField(const QString& field) const;
  // Cells of the field run `action` by F4 (and a double click); with `on`,
  // only the rows it names. Their tooltip tells the key.
  void setCellAction(const QString& field, const QString& action, std::function<bool(int row)> on = {});
  // The tooltip of a cell: empty when F4 does nothing there.
  QString cellTip(int row, const QString& field) const;
  // The function the model names the field's codes by; null when it shows them as stored.
  CodeNames codeNames(const QString& field) const;

  // The first n columns stay in place while the others scroll sideways.
  void setFrozenColumns(int n);
  int frozenColumns() const { return frozenCount_; }
  // A cell of another column never hides under the frozen ones.
  void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;

  // Footer of one field. The footer row shows as soon as one is set.
  void setFooterSum(const QString& field, const QString& mask = QStringLiteral("0.######"));
  void setFooterCount(const QString& field);
  void setFooterText(const QString& field, const QString& text);
  void clearFooters();
  bool hasFooter() const { return !footers_.isEmpty(); }
  // What the footer shows under the field (empty when nothing).
  QString footerText(const QString& field) const;
  // The mask of the field's Sum footer; empty when it has none.
  QString footerMask(const QString& field) const;
  // The field's fixed footer text (合计); empty when it has none.
  QString footerLabel(const QString& field) const;
  // Whether the field's footer counts the rows.
  bool footerCounts(const QString& field) const;
  // The unrounded sum of a Sum footer (0 for other footers).
  double footerSum(const QString& field) const;

 signals:
  // The user clicked the check box of a check field, or pressed Space on it.
  void checkToggled(int row, const QString& field);

 protected:
  void updateGeometries() override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  friend class GridFooter;
  enum class FooterKind { Sum, Count, Text };
  struct FooterSpec {
    FooterKind kind;
    QString text;  // mask (Sum) or the fixed text (Text)
  };
  void recompute();
  void applyDelegates();
  bool isCheckColumn(int column) const;
  void syncFrozen();
  int frozenWidth() const;

  GridFooter* footer_;
  QTableView* frozen_ = nullptr;  // the frozen columns, over the left of the cells
  int frozenCount_ = 0;
  QHash<QString, FooterSpec> footers_;  // by lower-case field
  QHash<QString, double> sums_;
  QStringList checkFields_;            // lower case
  struct CellAction {
    QString text;
    std::function<bool(int row)> on;
  };
  QHash<QString, CellAction> actions_;  // by lower-case field
  QList<QMetaObject::Connection> modelConnections_;
};

}  // namespace ui

Q_DECLARE_METATYPE(ui::CodeNames)
