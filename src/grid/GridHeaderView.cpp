/*
 * A horizontal header that draws its own sort arrows and per-column drop-down buttons, keeps a row
 * of line editors for filter entries under the section labels, and lets a column be dragged off
 * the header. Per-section sort and drop-down state sits in m_states, which the setters grow on
 * demand. m_editors holds one editor per section; it is rebuilt when the section count changes and
 * repositioned whenever sections resize or move or the geometry updates. The mouse handlers check
 * for a drop-down button press first, then record the press, and start a column drag once the
 * pointer leaves the header vertically; release or Escape ends the drag.
 */
#include "grid/GridHeaderView.h"

#include "grid/DatasetModel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionHeader>

namespace morvale {

namespace {
constexpr int DropDownButtonWidth = 14;
constexpr int SortArrowWidth = 12;
constexpr int DragOffMargin = 8; // how far past the header a drag must go to leave it
} // namespace

GridHeaderView::GridHeaderView(QWidget* parent)
    : QHeaderView(Qt::Horizontal, parent)
{
    applyGridSettings();
    // sectionClicked comes from the base release handler after mouseReleaseEvent has stored the
    // modifiers, so sortClicked carries the keys held at that release; m_suppressClick silences
    // the synthetic release sent by startColumnDrag.
    connect(this, &QHeaderView::sectionClicked, this, [this](int logicalIndex) {
        if (!m_suppressClick)
            emit sortClicked(logicalIndex, m_lastModifiers);
    });
    connect(this, &QHeaderView::sectionCountChanged, this, &GridHeaderView::onSectionCountChanged);
    connect(this, &QHeaderView::sectionResized, this, &GridHeaderView::positionEditors);
    connect(this, &QHeaderView::sectionMoved, this, &GridHeaderView::positionEditors);
}

// The built-in sort indicator is off because paintSection draws its own arrow.
void GridHeaderView::applyGridSettings()
{
    setSectionsMovable(true);
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setStretchLastSection(false);
    setMinimumSectionSize(12);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

GridHeaderView::~GridHeaderView()
{
    // The drag label is a top-level window with no parent, so it does not go with the header and
    // is deleted here.
    delete m_dragLabel;
}

void GridHeaderView::setSectionSortOrder(int logicalIndex, SortOrder order)
{
    if (logicalIndex < 0)
        return;
    // The state list grows on demand, so setters can be called before the sections exist; indexes
    // never set read as the default state.
    if (logicalIndex >= m_states.size())
        m_states.resize(logicalIndex + 1);
    m_states[logicalIndex].sortOrder = order;
    viewport()->update();
}

void GridHeaderView::setSectionDropDown(int logicalIndex, bool hasDropDown, bool active)
{
    if (logicalIndex < 0)
        return;
    if (logicalIndex >= m_states.size())
        m_states.resize(logicalIndex + 1);
    m_states[logicalIndex].hasDropDown = hasDropDown;
    m_states[logicalIndex].dropDownActive = active;
    viewport()->update();
}

GridHeaderView::SectionState GridHeaderView::state(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < m_states.size() ? m_states.at(logicalIndex) : SectionState{};
}

// Empty when the section has no button, is hidden or is past count. Otherwise it is a strip at the
// section's right edge, at most 14 px wide and inset by 1 px. Example: a 100 px section at x 40
// with a 20 px viewport gives (125, 1, 14, 18).
QRect GridHeaderView::dropDownButtonRect(int logicalIndex) const
{
    if (!state(logicalIndex).hasDropDown || isSectionHidden(logicalIndex) || logicalIndex >= count())
        return {};
    const int x = sectionViewportPosition(logicalIndex);
    const int width = sectionSize(logicalIndex);
    const int height = viewport()->height();
    const int buttonWidth = qMin(DropDownButtonWidth, width);
    return QRect(x + width - buttonWidth - 1, 1, buttonWidth, height - 2);
}

void GridHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    const SectionState s = state(logicalIndex);
    QStyleOptionHeader opt;
    initStyleOptionForIndex(&opt, logicalIndex);
    opt.rect = rect;
    // The style's own indicator is switched off here as well, since the arrow is drawn by hand
    // below.
    opt.sortIndicator = QStyleOptionHeader::None;
    painter->save();
    style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);

    // The label area shrinks from the right, first for the button and then for the arrow, so the
    // caption is cut before both instead of running under them.
    QRect label = rect.adjusted(3, 0, -3, 0);
    if (s.hasDropDown)
        label.setRight(label.right() - DropDownButtonWidth);
    if (s.sortOrder != SortOrder::None) {
        // Up for ascending, down for descending.
        const QPointF c(label.right() - SortArrowWidth / 2.0 + 1, rect.top() + rect.height() / 2.0);
        // d flips the triangle: for descending the base sits 2 px above the centre and the tip 2.5
        // px below; for ascending it is mirrored.
        const qreal d = s.sortOrder == SortOrder::Ascending ? -1 : 1;
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::ButtonText));
        painter->drawPolygon(QPolygonF{c + QPointF(-3.5, -2 * d), c + QPointF(3.5, -2 * d), c + QPointF(0, 2.5 * d)});
        label.setRight(label.right() - SortArrowWidth);
    }
    QStyleOptionHeader text = opt;
    text.rect = label;
    // The caption is cut to the shrunken label rect so it ends before the arrow and the button.
    text.text = opt.fontMetrics.elidedText(opt.text, Qt::ElideRight, qMax(0, label.width()));
    style()->drawControl(QStyle::CE_HeaderLabel, &text, painter, this);

    if (s.hasDropDown) {
        // A small button of its own, filled while the column's drop-down filters.
        const QRectF button = QRectF(dropDownButtonRect(logicalIndex).intersected(rect)).adjusted(0.5, 2.5, -0.5, -2.5);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(palette().color(s.dropDownActive ? QPalette::Highlight : QPalette::Mid));
        painter->setBrush(s.dropDownActive ? palette().color(QPalette::Highlight) : palette().color(QPalette::Base));
        painter->drawRoundedRect(button, 2, 2);
        const QPointF c = button.center();
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(s.dropDownActive ? QPalette::HighlightedText : QPalette::ButtonText));
        painter->drawPolygon(QPolygonF{c + QPointF(-3, -1.5), c + QPointF(3, -1.5), c + QPointF(0, 2)});
    }
    // Pairs with save() above and undoes the render hint, pen and brush set for the arrow and the
    // button.
    painter->restore();
}

void GridHeaderView::setFilterRowVisible(bool visible)
{
    // Returns early when nothing changes, so no relayout is triggered.
    if (m_filterRowVisible == visible)
        return;
    m_filterRowVisible = visible;
    // updateGeometries moves the viewport margin and the editors; geometriesChanged makes the view
    // lay the header out again with the sizeHint that now includes or leaves out the filter row.
    updateGeometries();
    emit geometriesChanged();
}

QLineEdit* GridHeaderView::filterEditor(int logicalIndex) const
{
    return logicalIndex >= 0 && logicalIndex < m_editors.size() ? m_editors.at(logicalIndex) : nullptr;
}

void GridHeaderView::setFilterText(int logicalIndex, const QString& text)
{
    if (QLineEdit* editor = filterEditor(logicalIndex))
        editor->setText(text);
}

int GridHeaderView::filterRowHeight() const
{
    // Zero while the row is hidden or before any editor exists; otherwise the first editor's hint
    // height is used for the whole row.
    if (!m_filterRowVisible || m_editors.isEmpty())
        return 0;
    return m_editors.first()->sizeHint().height();
}

QSize GridHeaderView::sizeHint() const
{
    QSize size = QHeaderView::sizeHint();
    size.setHeight(size.height() + filterRowHeight());
    return size;
}

void GridHeaderView::updateGeometries()
{
    // The bottom viewport margin keeps the section labels above the filter row, which the editors
    // then fill.
    setViewportMargins(0, 0, 0, filterRowHeight());
    QHeaderView::updateGeometries();
    positionEditors();
}

void GridHeaderView::onSectionCountChanged()
{
    const int sections = count();
    // Editors are indexed by logical section: surplus ones at the end are deleted, and each new
    // one takes the next index, captured by value in its connections.
    while (m_editors.size() > sections)
        delete m_editors.takeLast();
    while (m_editors.size() < sections) {
        const int logicalIndex = static_cast<int>(m_editors.size());
        auto* editor = new QLineEdit(this);
        editor->setClearButtonEnabled(false);
        editor->setFrame(true);
        editor->setToolTip(tr("Text: values beginning with it\n"
                              "=x, <>x: equal, not equal\n"
                              ">x, <x, >=x, <=x: greater, less\n"
                              "= alone: empty; <> alone: not empty"));
        // Hidden until positionEditors shows it with the filter row.
        editor->hide();
        // textEdited fires only for user edits, not for setText, so setFilterText does not come
        // back as filterTextEdited.
        connect(editor, &QLineEdit::textEdited, this,
                [this, logicalIndex](const QString& text) { emit filterTextEdited(logicalIndex, text); });
        connect(editor, &QLineEdit::returnPressed, this,
                [this, logicalIndex] { emit filterTextCommitted(logicalIndex); });
        m_editors.append(editor);
    }
    nameEditors();
    updateGeometries();
}

void GridHeaderView::nameEditors()
{
    for (int i = 0; i < m_editors.size(); ++i) {
        // Each editor's object name comes from the model's header data for its column plus a fixed
        // suffix; with no model it is just the suffix.
        const QString component = model() ? model()->headerData(i, Qt::Horizontal, DatasetModel::ComponentNameRole).toString()
                                          : QString();
        m_editors.at(i)->setObjectName(component + QStringLiteral("FilterRowEdit"));
    }
}

void GridHeaderView::reset()
{
    QHeaderView::reset();
    nameEditors(); // the columns may have changed without changing their number
}

void GridHeaderView::positionEditors()
{
    const int height = filterRowHeight();
    for (int i = 0; i < m_editors.size(); ++i) {
        QLineEdit* editor = m_editors.at(i);
        const bool shown = m_filterRowVisible && i < count() && !isSectionHidden(i);
        if (shown) {
            // The editor's index is taken as the logical section, and the editor is placed across
            // the section's width at the bottom of the header, in the space left by the viewport
            // margin.
            editor->setGeometry(sectionViewportPosition(i), this->height() - height, sectionSize(i), height);
        }
        // Editors of hidden sections, of sections past count, or of a hidden filter row are
        // hidden.
        editor->setVisible(shown);
    }
}

bool GridHeaderView::isOnResizeHandle(const QPoint& pos) const
{
    // True within the style's grip margin of either section edge, so a press that starts a resize
    // never starts a column drag. Example: with a grip of 4 and a 100 px section, offsets 0–3 and
    // 96–100 count.
    const int logicalIndex = logicalIndexAt(pos);
    if (logicalIndex < 0)
        return false;
    const int grip = style()->pixelMetric(QStyle::PM_HeaderGripMargin, nullptr, this);
    const int offset = pos.x() - sectionViewportPosition(logicalIndex);
    return offset < grip || sectionSize(logicalIndex) - offset <= grip;
}

void GridHeaderView::mousePressEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const int logicalIndex = logicalIndexAt(pos);
    // The button press is consumed here, so the base class neither starts a section move nor emits
    // a click; the drop-down is placed under the section's left edge.
    if (event->button() == Qt::LeftButton && logicalIndex >= 0 && dropDownButtonRect(logicalIndex).contains(pos)) {
        const QPoint below(sectionViewportPosition(logicalIndex), viewport()->height());
        emit dropDownClicked(logicalIndex, viewport()->mapToGlobal(below));
        event->accept();
        return;
    }
    // Only a left press can later turn into a drag.
    m_pressSection = event->button() == Qt::LeftButton ? logicalIndex : -1;
    m_pressPos = pos;
    m_pressOnHandle = isOnResizeHandle(pos);
    QHeaderView::mousePressEvent(event);
}

void GridHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint pos = event->position().toPoint();
    const QPoint global = event->globalPosition().toPoint();
    // During a drag every move goes to the label and to the owner, and the base class sees none.
    if (m_dragSection >= 0) {
        if (m_dragLabel)
            m_dragLabel->move(global + QPoint(8, 8));
        emit columnDragMoved(m_dragSection, global);
        event->accept();
        return;
    }
    // A drag starts only with column drags enabled, the left button held, the press on a section
    // away from a resize grip, and the pointer more than 8 px above or below the header.
    if (m_columnDragEnabled && (event->buttons() & Qt::LeftButton) && m_pressSection >= 0 && !m_pressOnHandle
        && (pos.y() < -DragOffMargin || pos.y() > height() + DragOffMargin)) {
        startColumnDrag(global);
        event->accept();
        return;
    }
    QHeaderView::mouseMoveEvent(event);
}

void GridHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_dragSection >= 0) {
        // The section is saved before endColumnDrag resets m_dragSection to -1.
        const int section = m_dragSection;
        endColumnDrag();
        m_pressSection = -1;
        emit columnDropped(section, event->globalPosition().toPoint());
        event->accept();
        return;
    }
    // Stored before the base handler runs, because that handler emits sectionClicked and so
    // sortClicked with these modifiers.
    m_lastModifiers = event->modifiers();
    m_pressSection = -1;
    QHeaderView::mouseReleaseEvent(event);
}

void GridHeaderView::keyPressEvent(QKeyEvent* event)
{
    // Escape gets here during a drag because startColumnDrag grabbed the keyboard.
    if (m_dragSection >= 0 && event->key() == Qt::Key_Escape) {
        const int section = m_dragSection;
        endColumnDrag();
        emit columnDragCancelled(section);
        event->accept();
        return;
    }
    QHeaderView::keyPressEvent(event);
}

void GridHeaderView::startColumnDrag(const QPoint& globalPos)
{
    m_dragSection = m_pressSection;
    // End the header's own section move where it began, so that it neither moves nor sorts.
    m_suppressClick = true;
    // The move and release are sent at the press point and straight to the base handlers, so the
    // section ends where it began and this class's overrides never see them.
    const QPoint pressGlobal = viewport()->mapToGlobal(m_pressPos);
    QMouseEvent move(QEvent::MouseMove, m_pressPos, pressGlobal, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QHeaderView::mouseMoveEvent(&move);
    QMouseEvent release(QEvent::MouseButtonRelease, m_pressPos, pressGlobal, Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QHeaderView::mouseReleaseEvent(&release);
    m_suppressClick = false;

    if (!m_dragLabel) {
        // Created once, without a parent, as a tooltip window so it can follow the pointer outside
        // the header; later drags reuse it.
        m_dragLabel = new QLabel(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
        m_dragLabel->setObjectName(QStringLiteral("GridColumnDragLabel"));
        m_dragLabel->setFrameShape(QFrame::Panel);
        m_dragLabel->setFrameShadow(QFrame::Raised);
        m_dragLabel->setAutoFillBackground(true);
        m_dragLabel->setMargin(3);
    }
    // The caption shown while dragging is the model's header text for the section.
    m_dragCaption = model() ? model()->headerData(m_dragSection, Qt::Horizontal).toString() : QString();
    setDragWillHide(false);
    m_dragLabel->move(globalPos + QPoint(8, 8));
    m_dragLabel->show();
    // The keyboard grab lets Escape reach keyPressEvent wherever the pointer is; endColumnDrag
    // releases it.
    grabKeyboard();
    emit columnDragMoved(m_dragSection, globalPos);
}

void GridHeaderView::setDragWillHide(bool hides)
{
    if (!m_dragLabel)
        return;
    // A single space replaces an empty caption so the label keeps some size.
    const QString caption = m_dragCaption.isEmpty() ? QStringLiteral(" ") : m_dragCaption;
    // With hides, the caption gets a leading ✕; adjustSize then fits the label to the new text.
    m_dragLabel->setText(hides ? QStringLiteral("\u2715 ") + caption : caption);
    m_dragLabel->adjustSize();
}

// Shared by drop and Escape: resets the drag section, hides the label and releases the keyboard,
// and keeps the label for the next drag.
void GridHeaderView::endColumnDrag()
{
    m_dragSection = -1;
    if (m_dragLabel)
        m_dragLabel->hide();
    releaseKeyboard();
}

} // namespace morvale
