#pragma once

#include "reports/ReportDefinition.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace morvale {

// The designer's fields for what an element holds besides its text, font and place: its name, format mask,
// print condition, word wrap, colours and script.
class DesignerElementProperties final : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerElementProperties(QWidget* parent = nullptr);

    // Shows an element (null: none selected).
    void showElement(const ReportElement* element);

    std::function<void(const std::function<void(ReportElement&)>& change, const QString& description)> onChange;
    std::function<void()> onEditScript;
    // Asks for a colour; an invalid colour: cancelled.
    std::function<QColor(const QColor& current)> chooseColor;

private:
    QToolButton* colorButton(const QString& name, const QString& text, QColor ReportElement::*member);
    void showColor(QToolButton* button, const QColor& color);

    QLineEdit* m_name;
    QLineEdit* m_mask;
    QLineEdit* m_condition;
    QCheckBox* m_wordWrap;
    QToolButton* m_color;
    QToolButton* m_background;
    QToolButton* m_border;
    QPushButton* m_script;
    bool m_updating = false;
};

} // namespace morvale
