#pragma once
// Picker of goods and partner categories: a tree of every category beside a
// grid of the leaf categories, searched in the database by pinyin code, code
// or name. Goods and partners are filed under leaves only.
#include "masterdata/common/picker.h"
#include "masterdata/trees/tree_family.h"

class QComboBox;
namespace ui {
class TreeList;
}

namespace masterdata {

class CategoryPickerBase : public GridPickerBase {
  Q_OBJECT
 public:
  CategoryPickerBase(const TreeFamily& family, const PickerSpec& spec, QWidget* parent);

  QComboBox* ComboBox1;  // 按拼音编码查, 按分类编码查, 按分类名称查
  ui::TreeList* TreeView1;

  void load() override;
  void search() override;
  // The leaves named as the clicked node.
  void tree_click(int row);

 protected:
  void hideEvent(QHideEvent* e) override;

 private:
  void query(const QString& condition, const QVariantList& values);
  const TreeFamily& family_;
  db::Dataset tree_;
};

}  // namespace masterdata
