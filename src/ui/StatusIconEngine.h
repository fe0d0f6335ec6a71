#pragma once

#include <QIconEngine>

namespace morvale {

// Icon engine behind StatusImages::icon: paints one picture of the list at whatever size is asked for and
// keeps rendered pixmaps in the global pixmap cache. The Disabled mode gives a faded grey rendering.
class StatusIconEngine final : public QIconEngine
{
public:
    explicit StatusIconEngine(int index);

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QString key() const override;
    QIconEngine* clone() const override;
    bool isNull() override;

private:
    QPixmap render(const QSize& deviceSize, QIcon::Mode mode) const;

    int m_index;
};

} // namespace morvale
