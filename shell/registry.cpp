#include "shell/registry.h"

#include <QHash>
#include <QList>

namespace shell {
namespace {

struct Registry {
  QHash<std::type_index, QPointer<QWidget>> windows;
  QList<std::type_index> order;
  QPointer<QWidget> parent;
};

Registry& reg() {
  static Registry r;
  return r;
}

}  // namespace

QWidget* registered_window(std::type_index type) {
  auto it = reg().windows.find(type);
  return it == reg().windows.end() ? nullptr : it->data();
}

void register_window(std::type_index type, QWidget* w) {
  if (!reg().windows.contains(type)) reg().order << type;
  reg().windows.insert(type, w);
}

QWidget* window_parent() { return reg().parent.data(); }
void set_window_parent(QWidget* w) { reg().parent = w; }

void clear_windows() {
  // Newest first, so no window outlives one it was made for.
  for (auto it = reg().order.crbegin(); it != reg().order.crend(); ++it) {
    QPointer<QWidget> w = reg().windows.value(*it);
    if (w && w != reg().parent) delete w.data();
  }
  reg().windows.clear();
  reg().order.clear();
}

}  // namespace shell
