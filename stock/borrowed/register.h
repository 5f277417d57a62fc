#pragma once

namespace stock {
// Opening borrowed, lent and consigned goods: Tjcsp, Tjrsp, Twtsp, Twtspfb.
void register_borrowed_windows();
}  // namespace stock
