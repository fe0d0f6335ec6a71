#pragma once

#include <QGraphicsRectItem>

namespace morvale {

// The sheet of paper behind the designer's bands: the paper's size (longer when the bands need more room),
// its margins marked by dotted lines. Scene units, the bands' top-left corner at 0,0.
class DesignerPageItem final : public QGraphicsRectItem
{
public:
    enum { Type = UserType + 3 };

    DesignerPageItem(const QRectF& paper, const QRectF& content);

    int type() const override { return Type; }

protected:
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

private:
    QRectF m_content;
};

} // namespace morvale
