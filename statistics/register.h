#pragma once

namespace statistics {

// The statistics windows by class name, for the menu.
void register_windows();

}  // namespace statistics
