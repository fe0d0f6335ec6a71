#pragma once

#include <QListWidget>

namespace morvale {

// The designer's list of data fields ("dataset.field"). A field dragged from it onto a band becomes a field
// element there; a double-click adds one to the selected band.
class DesignerFieldList final : public QListWidget
{
    Q_OBJECT
public:
    explicit DesignerFieldList(QWidget* parent = nullptr);

    // The mime type of a dragged field; its data is the field's name.
    static QString mimeType();

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QListWidgetItem*>& items) const override;
};

} // namespace morvale
