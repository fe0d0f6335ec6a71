#pragma once

#include "grid/GridColumn.h"

#include <QHeaderView>
#include <QPointer>
#include <QVector>

class QLabel;
class QLineEdit;

namespace morvale {

// The column headers of a DataGrid: sort arrows on every sorted column, a drop-down button on columns with
// a filter drop-down, an optional filter row of one line edit per column below the captions, and column
// drags: a header dragged along the header moves the column, dragged off the header it is handed to the
// grid (which groups it when dropped on the group-by box and hides it elsewhere).
class GridHeaderView final : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeaderView(QWidget* parent = nullptr);
    ~GridHeaderView() override;
    Q_DISABLE_COPY_MOVE(GridHeaderView)

    // Clickable, movable sections without Qt's own sort indicator or stretching; a tree view that takes
    // the header over sets its own defaults, so its owner applies these again afterwards.
    void applyGridSettings();

    void setSectionSortOrder(int logicalIndex, SortOrder order);
    void setSectionDropDown(int logicalIndex, bool hasDropDown, bool active);
    // Where the drop-down button of a section is, in viewport coordinates; empty without one.
    QRect dropDownButtonRect(int logicalIndex) const;

    void setFilterRowVisible(bool visible);
    bool isFilterRowVisible() const { return m_filterRowVisible; }
    QLineEdit* filterEditor(int logicalIndex) const;
    void setFilterText(int logicalIndex, const QString& text); // without filterTextEdited

    // Places the filter row's editors under their sections; the grid calls it when the view scrolls.
    void positionEditors();

    void setColumnDragEnabled(bool on) { m_columnDragEnabled = on; }
    bool isColumnDragActive() const { return m_dragSection >= 0; }
    // Marks the dragged header as one that hides its column when dropped where it is.
    void setDragWillHide(bool hides);

    QSize sizeHint() const override;
    void reset() override;

signals:
    void sortClicked(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void dropDownClicked(int logicalIndex, const QPoint& globalPos);
    void filterTextEdited(int logicalIndex, const QString& text);
    void filterTextCommitted(int logicalIndex);
    void columnDragMoved(int logicalIndex, const QPoint& globalPos);
    void columnDropped(int logicalIndex, const QPoint& globalPos);
    void columnDragCancelled(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void updateGeometries() override;

private:
    struct SectionState
    {
        SortOrder sortOrder = SortOrder::None;
        bool hasDropDown = false;
        bool dropDownActive = false;
    };

    void onSectionCountChanged();
    void nameEditors();
    int filterRowHeight() const;
    bool isOnResizeHandle(const QPoint& pos) const;
    void startColumnDrag(const QPoint& globalPos);
    void endColumnDrag();
    SectionState state(int logicalIndex) const;

    QVector<SectionState> m_states;
    QVector<QLineEdit*> m_editors;
    bool m_filterRowVisible = false;
    bool m_columnDragEnabled = true;
    bool m_suppressClick = false;
    Qt::KeyboardModifiers m_lastModifiers;
    int m_pressSection = -1;
    QPoint m_pressPos;
    bool m_pressOnHandle = false;
    int m_dragSection = -1;
    QPointer<QLabel> m_dragLabel;
    QString m_dragCaption;
};

} // namespace morvale
