/*
 * Makes a drag-only list whose drag carries the item's text both under the designer's own mime
 * type and as plain text. Only the first item is sent, and an empty selection gives no data.
 */
#include "reports/DesignerFieldList.h"

#include <QMimeData>

namespace morvale {

DesignerFieldList::DesignerFieldList(QWidget* parent) : QListWidget(parent)
{
    setObjectName(QStringLiteral("DataFieldList"));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    setToolTip(tr("Drag a field onto a band, or double-click it to add it to the selected band"));
}

QString DesignerFieldList::mimeType()
{
    return QStringLiteral("application/x-morvale-data-field");
}

QStringList DesignerFieldList::mimeTypes() const
{
    return {mimeType(), QStringLiteral("text/plain")};
}

QMimeData* DesignerFieldList::mimeData(const QList<QListWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(mimeType(), items.first()->text().toUtf8());
    data->setText(items.first()->text());
    return data;
}

} // namespace morvale
