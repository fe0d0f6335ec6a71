#pragma once

#include "library/Picture.h"

#include <QWidget>

namespace morvale {

// The picture area `Image1`: the picture scaled to fit, up or down, its proportions kept, drawn from
// the top-left corner; the rest shows the window's background. It follows its own size.
class PictureView final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PictureView)

public:
    explicit PictureView(QWidget* parent = nullptr);

    void setPicture(const Picture& picture);
    void clear();
    const Picture& picture() const { return m_picture; }

    // Where a picture of that size goes in an area of that size.
    static QRectF placement(const QSizeF& pictureSize, const QSizeF& areaSize);
    // The rectangle the current picture takes in the view; empty without a picture.
    QRectF pictureRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Picture m_picture;
};

} // namespace morvale
