/*
 * Builds a panel of fields for an element's name, mask, print condition, word wrap, three colours
 * and script, and turns each user edit into a change function that it hands to onChange with a
 * description, so the caller applies the change to the element. showElement loads an element into
 * the fields while m_updating is set. Every change path checks that flag, so filling the fields is
 * not reported back as an edit. Each colour button keeps its shown colour in a "colour" property,
 * and a click passes that colour to chooseColor as the current one.
 */
#include "reports/DesignerElementProperties.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QToolButton>

namespace morvale {

DesignerElementProperties::DesignerElementProperties(QWidget* parent)
    : QWidget(parent),
      m_name(new QLineEdit(this)),
      m_mask(new QLineEdit(this)),
      m_condition(new QLineEdit(this)),
      m_wordWrap(new QCheckBox(tr("Wrap long lines"), this)),
      m_script(new QPushButton(tr("Script..."), this))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_name->setObjectName(QStringLiteral("ElementNameEdit"));
    m_mask->setObjectName(QStringLiteral("MaskEdit"));
    m_mask->setToolTip(tr("Numbers: 0 # , . as in #,##0.00; dates: dd.MM.yyyy HH:mm"));
    m_condition->setObjectName(QStringLiteral("ElementConditionEdit"));
    m_condition->setPlaceholderText(tr("always"));
    m_wordWrap->setObjectName(QStringLiteral("WordWrapCheck"));
    m_script->setObjectName(QStringLiteral("ElementScriptButton"));
    // Ink: the text's or the line's colour; fill: behind the element; frame: a border around it.
    m_color = colorButton(QStringLiteral("TextColorButton"), tr("Ink"), &ReportElement::color);
    m_background = colorButton(QStringLiteral("BackgroundColorButton"), tr("Fill"), &ReportElement::backgroundColor);
    m_border = colorButton(QStringLiteral("BorderColorButton"), tr("Frame"), &ReportElement::borderColor);
    auto* colours = new QHBoxLayout;
    colours->addWidget(m_color);
    colours->addWidget(m_background);
    colours->addWidget(m_border);
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Mask:"), m_mask);
    form->addRow(tr("Print when:"), m_condition);
    form->addRow(QString(), m_wordWrap);
    form->addRow(tr("Colours:"), colours);
    form->addRow(QString(), m_script);

    // Every field's edit goes through this gate: nothing is sent while showElement fills the
    // fields, or when no onChange is set.
    auto change = [this](const std::function<void(ReportElement&)>& edit, const QString& description) {
        if (!m_updating && onChange)
            onChange(edit, description);
    };
    connect(m_name, &QLineEdit::editingFinished, this, [this, change] {
        // The text is captured by value when editing ends, so the change sets the same name
        // whenever onChange runs it. Name and condition are trimmed.
        change([text = m_name->text().trimmed()](ReportElement& e) { e.name = text; }, tr("Element name"));
    });
    connect(m_mask, &QLineEdit::editingFinished, this, [this, change] {
        // The mask is kept exactly as typed, spaces included, since they may belong to the format.
        change([text = m_mask->text()](ReportElement& e) { e.mask = text; }, tr("Mask"));
    });
    connect(m_condition, &QLineEdit::editingFinished, this, [this, change] {
        change([text = m_condition->text().trimmed()](ReportElement& e) { e.printCondition = text; }, tr("Print condition"));
    });
    // toggled also fires when showElement calls setChecked; the m_updating check in change
    // swallows that.
    connect(m_wordWrap, &QCheckBox::toggled, this, [change](bool on) {
        change([on](ReportElement& e) { e.wordWrap = on; }, tr("Word wrap"));
    });
    connect(m_script, &QPushButton::clicked, this, [this] {
        if (onEditScript)
            onEditScript();
    });
}

// Makes a split button for one colour member of the element. The main part asks chooseColor for a
// new colour, and the menu's None entry clears the member to an invalid QColor.
QToolButton* DesignerElementProperties::colorButton(const QString& name, const QString& text,
                                                   QColor ReportElement::*member)
{
    auto* button = new QToolButton(this);
    button->setObjectName(name);
    button->setText(text);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setPopupMode(QToolButton::MenuButtonPopup);
    auto* menu = new QMenu(button);
    QAction* none = menu->addAction(tr("None"));
    none->setObjectName(name + QStringLiteral("None"));
    button->setMenu(menu);
    connect(none, &QAction::triggered, this, [this, member] {
        if (!m_updating && onChange)
            onChange([member](ReportElement& e) { e.*member = QColor(); }, tr("Colour"));
    });
    connect(button, &QToolButton::clicked, this, [this, button, member] {
        // The colour last shown by showColor, or an invalid colour before any element has been
        // shown.
        const QColor current = button->property("colour").value<QColor>();
        // With no chooseColor set, or when the chooser is cancelled, the result is invalid and no
        // change is sent.
        const QColor chosen = chooseColor ? chooseColor(current) : QColor();
        if (chosen.isValid() && !m_updating && onChange)
            onChange([member, chosen](ReportElement& e) { e.*member = chosen; }, tr("Colour"));
    });
    return button;
}

// Draws a 14-pixel swatch: a grey square filled with the colour when it is valid, otherwise left
// empty and crossed by a diagonal to mean no colour.
void DesignerElementProperties::showColor(QToolButton* button, const QColor& color)
{
    button->setProperty("colour", color);
    QPixmap swatch(14, 14);
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.setPen(Qt::gray);
    if (color.isValid())
        painter.setBrush(color);
    painter.drawRect(0, 0, 13, 13);
    if (!color.isValid())
        painter.drawLine(0, 13, 13, 0);
    painter.end();
    button->setIcon(QIcon(swatch));
}

void DesignerElementProperties::showElement(const ReportElement* element)
{
    // Held true until the end so that no setter below, including the checkbox's toggled signal,
    // reaches onChange.
    m_updating = true;
    setEnabled(element != nullptr);
    const bool text = element != nullptr && element->hasText();
    m_name->setText(element ? element->name : QString());
    m_mask->setText(element ? element->mask : QString());
    // text is true only for a non-null element, so element is dereferenced only then. A mask is
    // offered for text-bearing kinds other than plain text.
    m_mask->setEnabled(text && element->kind != ReportElement::Kind::Text);
    m_condition->setText(element ? element->printCondition : QString());
    // With no element the box shows checked, matching the default of wrapping.
    m_wordWrap->setChecked(element == nullptr || element->wordWrap);
    m_wordWrap->setEnabled(text);
    showColor(m_color, element ? element->color : QColor());
    showColor(m_background, element ? element->backgroundColor : QColor());
    showColor(m_border, element ? element->borderColor : QColor());
    // A frame colour is offered only for text-bearing elements and pictures.
    m_border->setEnabled(element != nullptr && (text || element->kind == ReportElement::Kind::Picture));
    const bool scripted = element != nullptr && !element->script.trimmed().isEmpty();
    m_script->setText(scripted ? tr("Script... (has one)") : tr("Script..."));
    m_updating = false;
}

} // namespace morvale
