#pragma once

#include <QString>

class QWidget;

namespace updater {

enum class BoxIcon { Error, Information };

// Every message box of the program goes through this hook, so tests can record the
// messages instead of showing boxes.
using BoxHook = void (*)(QWidget* parent, BoxIcon icon, const QString& caption, const QString& text);

// Installs a hook (nullptr restores the real boxes) and returns the previous one.
BoxHook set_box_hook(BoxHook hook);

// Error boxes carry a single Yes button, information boxes a single OK button.
void show_box(QWidget* parent, BoxIcon icon, const QString& caption, const QString& text);

}  // namespace updater
