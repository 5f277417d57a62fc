#pragma once
// Small pieces the login pages and the operator windows build their layouts
// from.
#include <QString>
#include <QVector>

#include "platform/db/datasetmodel.h"
#include "platform/ui/grid.h"

class QLineEdit;
class QPushButton;
class QWidget;

namespace shell {

// Refuses typing past the given number of GBK bytes (a column's width counts
// bytes: a Chinese character takes two).
void limit_gbk_bytes(QLineEdit* edit, int bytes);
// The same at the width of the text column the box is saved to, as the
// table scripts declare it, so that what is typed is saved whole on either
// engine.
void limit_to_column(QLineEdit* edit, const QString& table, const QString& column);
// Every text field of the grid that is a text column of the table takes no
// more than the column's width; code fields (the table's uses of master
// codes) take what is typed to look a record up.
void limit_text_cells(ui::Grid* grid, const QString& table);

// A password field: every character shows as "*".
void make_password_field(QLineEdit* edit);

// A read-only list over a dataset, chosen a whole row at a time. Tab and
// Shift+Tab leave it, as they leave every grid.
ui::Grid* make_list_view(QWidget* parent, const QString& name, db::Dataset* ds,
                           const QVector<db::DatasetModel::Column>& columns);

// A button. Enter presses it while it has the focus; elsewhere in the window
// Enter presses only the default one.
QPushButton* make_button(QWidget* parent, const QString& name, const QString& caption,
                         bool isDefault = false);

}  // namespace shell
