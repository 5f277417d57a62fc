/*
 * Sends each message box through one process-wide function pointer, which starts at the modal
 * real_box. It is never null, because set_box_hook replaces nullptr with real_box, so show_box can
 * call it unchecked.
 */
#include "prompt.h"

#include <QMessageBox>

namespace updater {
namespace {

void real_box(QWidget* parent, BoxIcon icon, const QString& caption, const QString& text)
{
    const bool error = icon == BoxIcon::Error;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information, caption, text,
                    error ? QMessageBox::Yes : QMessageBox::Ok, parent);
    box.exec();
}

BoxHook current_hook = &real_box;

}  // namespace

BoxHook set_box_hook(BoxHook hook)
{
    BoxHook previous = current_hook;
    current_hook = hook ? hook : &real_box;
    return previous;
}

void show_box(QWidget* parent, BoxIcon icon, const QString& caption, const QString& text)
{
    current_hook(parent, icon, caption, text);
}

}  // namespace updater
