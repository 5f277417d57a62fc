#pragma once
class Tmainform;

namespace shell {
// Creates the main window, the windows made at start-up (the splash shown
// while most of them are made) and the data module. Returns the main window.
Tmainform* start_up();
}  // namespace shell
