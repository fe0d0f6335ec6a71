/*
 * A framed bar with a filter icon, a text label and one button. setText stores the full text,
 * makes it the tooltip and shows it cut to the label's width. The label's resize events, caught by
 * the event filter, cut the text again. A click on the button is passed on as buttonClicked.
 */
#include "grid/GridFilterStrip.h"

#include "ui/StatusImages.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace morvale {

GridFilterStrip::GridFilterStrip(const QString& objectName, QWidget* parent)
    : QFrame(parent), m_label(new QLabel(this)), m_button(new QToolButton(this))
{
    setObjectName(objectName);
    setFrameShape(QFrame::StyledPanel);
    // The colours of a tooltip: a note about the list, set apart from the rows.
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, colours.color(QPalette::ToolTipBase));
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ToolTipText));
    setPalette(colours);

    m_label->setObjectName(objectName + QStringLiteral("Text"));
    // Plain text, so a description containing markup characters shows as typed.
    m_label->setTextFormat(Qt::PlainText);
    // Ignored horizontally so that a long text does not widen the strip; the label takes the width
    // the layout gives it and the text is cut to fit.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_label->installEventFilter(this);
    auto* picture = new QLabel(this);
    picture->setPixmap(StatusImages::icon(StatusImages::Filter).pixmap(16, 16));
    m_button->setObjectName(objectName + QStringLiteral("Button"));
    m_button->setAutoRaise(false);
    connect(m_button, &QToolButton::clicked, this, &GridFilterStrip::buttonClicked);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 2, 2);
    layout->setSpacing(6);
    layout->addWidget(picture);
    // Stretch 1: the label takes all the space between the icon and the button.
    layout->addWidget(m_label, 1);
    layout->addWidget(m_button);
}

GridFilterStrip::~GridFilterStrip() = default;

void GridFilterStrip::setText(const QString& text, const QString& buttonCaption)
{
    // m_text keeps the uncut text, and text() returns it rather than the label's shortened one.
    m_text = text;
    m_button->setText(buttonCaption);
    setToolTip(text);
    showElided();
}

QString GridFilterStrip::text() const
{
    return m_text;
}

bool GridFilterStrip::eventFilter(QObject* watched, QEvent* event)
{
    // The text is cut to the label's width whenever that changes; the whole text is the strip's tooltip.
    if (watched == m_label && event->type() == QEvent::Resize)
        showElided();
    return QFrame::eventFilter(watched, event);
}

void GridFilterStrip::showElided()
{
    // Ends in an ellipsis at the label's current width, clamped to zero.
    m_label->setText(m_label->fontMetrics().elidedText(m_text, Qt::ElideRight, qMax(0, m_label->width())));
}

} // namespace morvale
