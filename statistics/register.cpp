#include "statistics/register.h"

#include "shell/mainform.h"
#include "shell/registry.h"
#include "statistics/stock/doc_stats.h"

namespace statistics {

void register_windows() {
  // Stock document statistics
  register_window_show(QStringLiteral("Tlldjtj"), [] { shell::window<Tlldjtj>()->exec(); });
  register_window_show(QStringLiteral("Tjjjcdjtj"), [] { shell::window<Tjjjcdjtj>()->exec(); });
  register_window_show(QStringLiteral("Tykdjtj"), [] { shell::window<Tykdjtj>()->exec(); });
  register_window_show(QStringLiteral("Ttjdjtj"), [] { shell::window<Ttjdjtj>()->exec(); });
}

}  // namespace statistics
