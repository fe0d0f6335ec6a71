#pragma once

#include <QString>
#include <Qt>

class QToolBar;
class QToolButton;

namespace morvale {

// Adds a flat toolbar button with a picture of StatusImages and its caption; the object name is the
// button's component name.
QToolButton* addToolBarButton(QToolBar* bar, const char* name, const QString& caption, int picture,
                              Qt::ToolButtonStyle style);

} // namespace morvale
