#pragma once
// What the report windows (the preview and the designer) share in their tool bars.
#include <QString>

class QToolButton;
class QWidget;

namespace report {

// A text button of a tool bar, reached with Tab.
QToolButton* tool_button(QWidget* parent, const char* name, const QString& caption, const QString& tip = {});

// The zoom steps of the zoom boxes.
inline constexpr double kZoomSteps[] = {0.5, 0.75, 1.0, 1.5, 2.0};

}  // namespace report
