#pragma once
// The button with the keyboard focus wears a frame a user sees from across
// the desk: the style's own mark (a faint tint in most) is too weak to find
// where Enter or Space will act. Installed once at program start, over
// whatever style the platform chose.
namespace ui {

void show_focus_frames();

}  // namespace ui
