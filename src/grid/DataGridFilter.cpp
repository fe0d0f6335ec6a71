// DataGrid: the filter row, the filter drop-downs and the strip under the rows that names the filter in
// force or the owner's note.
#include "grid/DataGrid.h"

#include "grid/GridFilterStrip.h"
#include "grid/GridHeaderView.h"

#include <QMenu>

namespace morvale {

void DataGrid::connectFilter()
{
    // Edits go to the filter as they are typed; committing an entry applies the filter at once
    // instead of waiting.
    connect(m_header, &GridHeaderView::filterTextEdited, m_filter, &GridFilter::entryEdited);
    connect(m_header, &GridHeaderView::filterTextCommitted, this, [this] { applyFilterNow(); });
    // A change in the filter's state redraws the marks in the header.
    connect(m_filter, &GridFilter::stateChanged, this, &DataGrid::updateHeaderStates);
    connect(m_filter, &GridFilter::conditionChanged, this, [this](const QString& condition) {
        // The strip is updated before the owner is told, so it already describes the condition
        // when the owner reloads.
        updateFilterStrip();
        emit filterConditionChanged(condition);
    });
    connect(m_filterStrip, &GridFilterStrip::buttonClicked, this, &DataGrid::onStripButtonClicked);
}

void DataGrid::setFilterRowVisible(bool visible)
{
    m_header->setFilterRowVisible(visible);
    updateFilterStrip();
}

bool DataGrid::isFilterRowVisible() const
{
    return m_header->isFilterRowVisible();
}

void DataGrid::toggleFilterRow()
{
    setFilterRowVisible(!isFilterRowVisible());
}

QString DataGrid::filterRowText(const QString& componentName) const
{
    return m_filter->entry(requireColumn(componentName));
}

void DataGrid::setFilterRowText(const QString& componentName, const QString& text)
{
    m_filter->setEntry(requireColumn(componentName), text);
}

QVector<DataGrid::DropDownItem> DataGrid::dropDownItems(const QString& componentName) const
{
    return m_filter->dropDownItems(requireColumn(componentName));
}

void DataGrid::setDropDownFilter(const QString& componentName, const DropDownItem& item)
{
    m_filter->setDropDown(requireColumn(componentName), item);
}

void DataGrid::clearDropDownFilter(const QString& componentName)
{
    m_filter->clearDropDown(requireColumn(componentName));
}

bool DataGrid::hasDropDownFilter(const QString& componentName) const
{
    return m_filter->hasDropDown(requireColumn(componentName));
}

QString DataGrid::filterCondition() const
{
    return m_filter->condition();
}

QString DataGrid::filterDescription() const
{
    return m_filter->description();
}

void DataGrid::applyFilterNow()
{
    m_filter->applyNow();
}

void DataGrid::clearFilter()
{
    m_filter->clear();
    updateFilterStrip();
}

void DataGrid::setFilterNote(const QString& note)
{
    m_filter->setNote(note);
    updateFilterStrip();
}

void DataGrid::updateFilterStrip()
{
    // The state decides whether the strip is shown and what it says; whether the filter row is
    // visible is part of that decision.
    const GridFilterState::Strip strip = m_filter->state().strip(isFilterRowVisible());
    if (!strip.shown) {
        m_filterStrip->hide();
        return;
    }
    m_filterStrip->setText(strip.text, strip.buttonCaption);
    m_filterStrip->show();
}

void DataGrid::showAll()
{
    m_filter->showAll();
    updateFilterStrip();
}

void DataGrid::onStripButtonClicked()
{
    // The whole list again: nothing filters, and the owner reloads with the empty condition.
    showAll();
    // showAll hands nothing on, so the empty condition is emitted here to make the owner reload
    // the whole list.
    emit filterConditionChanged(QString());
}

QMenu* DataGrid::createDropDownMenu(const QString& componentName, QWidget* parent)
{
    return m_filter->createDropDownMenu(requireColumn(componentName), parent);
}

void DataGrid::onDropDownClicked(int logicalIndex, const QPoint& globalPos)
{
    QMenu* menu = createDropDownMenu(column(logicalIndex).componentName, this);
    // The menu is built afresh for each click and deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(globalPos);
}

} // namespace morvale
