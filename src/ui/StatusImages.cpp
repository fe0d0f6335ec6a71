/*
 * Draws the picture list with QPainter. Each picture has its own drawing routine on the 16 by 16
 * grid, and drawIndex picks one by index. paint centres a square whose side is the smaller side of
 * the target rect and scales the painter to it before drawing. icon wraps a valid index in a
 * StatusIconEngine, and pixmap renders into a transparent square of device pixels. Shared helpers
 * build outlined closed shapes, rimmed strokes and gear outlines from palettes that pair a fill
 * colour with a line colour.
 */
#include "ui/StatusImages.h"

#include "ui/StatusIconEngine.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QtMath>

#include <cmath>
#include <initializer_list>

namespace morvale {

namespace {

// Every picture is drawn on a 16 by 16 grid; the painter is scaled to the target size. Outlines lie on
// half units so that the nominal size renders them on whole pixels.
struct Palette
{
    // Brush inside filled shapes, and the narrow inner pass of rimmedStroke.
    QColor fill;
    // Outline pen of filled shapes, and the wide outer pass of rimmedStroke.
    QColor line;
};

const Palette kGreen{QColor(0x3d, 0xa8, 0x4a), QColor(0x1f, 0x6b, 0x2a)};
const Palette kRed{QColor(0xd9, 0x32, 0x2b), QColor(0x8e, 0x1b, 0x17)};
const Palette kBlue{QColor(0x2a, 0x6f, 0xd6), QColor(0x17, 0x3f, 0x80)};
const Palette kOrange{QColor(0xf2, 0x9b, 0x1d), QColor(0xa3, 0x5f, 0x00)};
const Palette kGrey{QColor(0x8a, 0x8f, 0x98), QColor(0x4a, 0x4f, 0x57)};
const Palette kBox{QColor(0xd8, 0xa8, 0x66), QColor(0x7a, 0x52, 0x22)};
const QColor kWhite(Qt::white);
const QColor kBlack(0x1a, 0x1a, 0x1a);

QPolygonF polygon(std::initializer_list<QPointF> points)
{
    // Lets the drawing routines write a point list inline as a braced list.
    return QPolygonF(QList<QPointF>(points));
}

void fillShape(QPainter& p, const QPainterPath& path, const Palette& colours, qreal lineWidth = 1.0)
{
    // Round caps and joins give the outlines rounded corners instead of mitred points.
    p.setPen(QPen(colours.line, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(colours.fill);
    p.drawPath(path);
}

void fillPolygon(QPainter& p, const QPolygonF& shape, const Palette& colours, qreal lineWidth = 1.0)
{
    QPainterPath path;
    path.addPolygon(shape);
    // Closing the subpath makes the outline stroke back to the first point, so the last edge is
    // drawn as well as filled.
    path.closeSubpath();
    fillShape(p, path, colours, lineWidth);
}

// A stroke with a darker rim: the line is drawn wide in the rim colour, then narrower in the main colour.
void rimmedStroke(QPainter& p, const QPainterPath& path, const Palette& colours, qreal width)
{
    p.setBrush(Qt::NoBrush);
    // The rim pass is 1.4 units wider, which leaves a 0.7 unit rim on each side; for width 2.2 it
    // is 3.6 wide. It must be drawn first, because drawn second it would cover the main colour.
    p.setPen(QPen(colours.line, width + 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    p.setPen(QPen(colours.fill, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
}

void disc(QPainter& p, const Palette& colours)
{
    p.setPen(QPen(colours.line, 1.0));
    p.setBrush(colours.fill);
    // A radius of 6.5 round the centre puts the edge on half units, from 1.5 to 14.5.
    p.drawEllipse(QPointF(8, 8), 6.5, 6.5);
}

void drawTick(QPainter& p)
{
    QPainterPath path(QPointF(2.8, 8.6));
    path.lineTo(6.2, 12.0);
    path.lineTo(13.2, 4.2);
    rimmedStroke(p, path, kGreen, 2.2);
}

void drawCross(QPainter& p)
{
    QPainterPath path(QPointF(3.8, 3.8));
    path.lineTo(12.2, 12.2);
    // moveTo starts the second diagonal as a separate stroke, so the two lines cross as an X
    // instead of being joined at a corner.
    path.moveTo(12.2, 3.8);
    path.lineTo(3.8, 12.2);
    rimmedStroke(p, path, kRed, 2.2);
}

void drawCancelCross(QPainter& p)
{
    disc(p, kRed);
    // The white strokes run from 5.6 to 10.4, well inside the disc's edge.
    p.setPen(QPen(kWhite, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(5.6, 5.6), QPointF(10.4, 10.4));
    p.drawLine(QPointF(10.4, 5.6), QPointF(5.6, 10.4));
}

void drawHouse(QPainter& p)
{
    // Shapes are drawn back to front. The roof triangle covers the lower part of the small top
    // rectangle and the top of the body, and the last rectangle is drawn over the body.
    fillPolygon(p, polygon({{10.5, 2.5}, {12.5, 2.5}, {12.5, 6.5}, {10.5, 6.5}}), {QColor(0x9a, 0x9a, 0x9a), kBlack});
    fillPolygon(p, polygon({{3.5, 7.5}, {12.5, 7.5}, {12.5, 14.5}, {3.5, 14.5}}),
                {QColor(0xf3, 0xe9, 0xd2), QColor(0x6b, 0x4a, 0x2b)});
    fillPolygon(p, polygon({{1.5, 8.5}, {8.0, 1.8}, {14.5, 8.5}}), kRed);
    fillPolygon(p, polygon({{6.5, 10.5}, {9.5, 10.5}, {9.5, 14.5}, {6.5, 14.5}}),
                {QColor(0x8a, 0x5a, 0x2b), QColor(0x6b, 0x4a, 0x2b)});
}

void drawQuestion(QPainter& p)
{
    disc(p, kBlue);
    QPainterPath mark;
    const QRectF arc(5.8, 3.6, 4.4, 4.4);
    // The arc starts at 165 degrees and sweeps 225 degrees clockwise (a negative sweep), ending at
    // 300 degrees at the lower right of the arc. From there the line bends in to x 8 and drops to
    // y 9.9.
    mark.arcMoveTo(arc, 165);
    mark.arcTo(arc, 165, -225);
    mark.lineTo(8.0, 8.9);
    mark.lineTo(8.0, 9.9);
    p.setBrush(Qt::NoBrush);
    // Flat caps end the stroke exactly at y 9.9, leaving a gap above the dot, whose top is at
    // 10.95.
    p.setPen(QPen(kWhite, 1.7, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(mark);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    p.drawEllipse(QPointF(8.0, 12.0), 1.05, 1.05);
}

void drawUsedArrow(QPainter& p)
{
    disc(p, kRed);
    p.setPen(Qt::NoPen);
    p.setBrush(kWhite);
    // Seven points make a shaft from x 3.6 to 7.8 between y 6.9 and 9.1, and a head reaching its
    // tip at 12.4, 8.0.
    p.drawPolygon(polygon({{3.6, 6.9}, {7.8, 6.9}, {7.8, 4.0}, {12.4, 8.0}, {7.8, 12.0}, {7.8, 9.1}, {3.6, 9.1}}));
}

void drawPinTile(QPainter& p, const Palette& tile)
{
    QPainterPath path;
    path.addRoundedRect(QRectF(1.5, 1.5, 13, 13), 2.2, 2.2);
    fillShape(p, path, tile);
    p.setPen(Qt::NoPen);
    p.setBrush(kBlack);
    p.drawEllipse(QPointF(8.0, 5.4), 2.4, 2.4);
    p.drawRect(QRectF(5.4, 7.3, 5.2, 1.6));
    p.setPen(QPen(kBlack, 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(8.0, 8.5), QPointF(8.0, 13.2));
}

void drawWrench(QPainter& p)
{
    QPainterPath head;
    head.addEllipse(QPointF(8.0, 4.4), 4.0, 4.0);
    QPainterPath handle;
    handle.addRoundedRect(QRectF(6.3, 6.0, 3.4, 10.0), 1.7, 1.7);
    QPainterPath notch;
    // The notch rectangle starts above the head, at y -0.5. Subtracting it cuts an open slot down
    // into the head as far as y 4.4, the head's centre.
    notch.addRect(QRectF(6.7, -0.5, 2.6, 4.9));
    const QPainterPath wrench = head.united(handle).subtracted(notch);
    // The rotation is made about the grid centre: translate to 8,8, rotate 45 degrees, translate
    // back. save and restore keep the transform from reaching later drawing.
    p.save();
    p.translate(8, 8);
    p.rotate(45);
    p.translate(-8, -8);
    fillShape(p, wrench, kBlue, 1.0);
    p.restore();
}

void drawTray(QPainter& p, const Palette& colours)
{
    // The back uses the fill made lighter by lighter(150), and the sheet has a thinner 0.8 pen.
    // The front, with its dip between x 5.2 and 10.8, is drawn last over both.
    fillPolygon(p, polygon({{3.5, 4.5}, {12.5, 4.5}, {14.5, 9.5}, {1.5, 9.5}}), {colours.fill.lighter(150), colours.line});
    fillPolygon(p, polygon({{5.0, 3.5}, {11.0, 3.5}, {11.0, 8.5}, {5.0, 8.5}}), {kWhite, kGrey.line}, 0.8);
    fillPolygon(p,
                polygon({{1.5, 9.5},
                         {5.2, 9.5},
                         {6.2, 11.5},
                         {9.8, 11.5},
                         {10.8, 9.5},
                         {14.5, 9.5},
                         {14.5, 14.5},
                         {1.5, 14.5}}),
                colours);
}

// Builds a gear outline round the grid centre. Each tooth adds four points: two on the inner
// radius at base plus and minus flank, and two on the outer radius at base plus and minus tip. The
// hole is then cut out. For 8 teeth the step is 45 degrees, the tip half-width 9.9 degrees and the
// flank half-width 16.2 degrees.
QPainterPath gearPath(int teeth, qreal outer, qreal inner, qreal hole)
{
    QPolygonF outline;
    const qreal step = 360.0 / teeth;
    const qreal tip = step * 0.22;
    const qreal flank = step * 0.36;
    auto at = [](qreal degrees, qreal radius) {
        const qreal a = qDegreesToRadians(degrees);
        // Angles run counter-clockwise from the positive x axis; the sine is subtracted because
        // the painter's y axis points down.
        return QPointF(8.0 + radius * std::cos(a), 8.0 - radius * std::sin(a));
    };
    for (int k = 0; k < teeth; ++k) {
        // The first tooth is centred straight up, at 90 degrees.
        const qreal base = 90.0 + k * step;
        outline << at(base - flank, inner) << at(base - tip, outer) << at(base + tip, outer) << at(base + flank, inner);
    }
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    QPainterPath centre;
    centre.addEllipse(QPointF(8, 8), hole, hole);
    return path.subtracted(centre);
}

void drawPermanentGear(QPainter& p)
{
    fillShape(p, gearPath(8, 7.0, 5.2, 2.2), kBlue);
}

void drawSettingsCog(QPainter& p)
{
    fillShape(p, gearPath(6, 7.0, 4.9, 2.6), kGrey);
}

void drawBox(QPainter& p)
{
    fillPolygon(p, polygon({{1.5, 8.5}, {14.5, 8.5}, {14.5, 14.5}, {1.5, 14.5}}), kBox);
    p.setPen(QPen(kBox.line, 1.0));
    p.drawLine(QPointF(1.5, 10.5), QPointF(14.5, 10.5));
}

void drawCheckOut(QPainter& p)
{
    drawBox(p);
    // Drawn after the box so that the arrow lies over it; its tip at y 0.8 points up, out of the
    // box.
    fillPolygon(p, polygon({{8.0, 0.8}, {12.6, 5.4}, {9.7, 5.4}, {9.7, 11.5}, {6.3, 11.5}, {6.3, 5.4}, {3.4, 5.4}}),
                kGreen);
}

void drawCheckIn(QPainter& p)
{
    drawBox(p);
    // The same arrow turned downward, with its tip at y 12.5 inside the box.
    fillPolygon(p, polygon({{8.0, 12.5}, {12.6, 7.4}, {9.7, 7.4}, {9.7, 0.8}, {6.3, 0.8}, {6.3, 7.4}, {3.4, 7.4}}),
                kBlue);
}

void drawPrinter(QPainter& p)
{
    const Palette paper{kWhite, kGrey.line};
    fillPolygon(p, polygon({{4.5, 1.5}, {11.5, 1.5}, {11.5, 6.5}, {4.5, 6.5}}), paper);
    QPainterPath body;
    body.addRoundedRect(QRectF(1.5, 5.5, 13, 6), 1.5, 1.5);
    fillShape(p, body, kGrey);
    fillPolygon(p, polygon({{4.5, 9.5}, {11.5, 9.5}, {11.5, 14.5}, {4.5, 14.5}}), paper);
    p.setPen(QPen(kGrey.line, 0.8));
    p.drawLine(QPointF(6.0, 11.5), QPointF(10.0, 11.5));
    p.drawLine(QPointF(6.0, 13.0), QPointF(9.0, 13.0));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen.fill);
    p.drawEllipse(QPointF(12.6, 7.6), 0.9, 0.9);
}

void drawFilter(QPainter& p)
{
    fillPolygon(p, polygon({{1.5, 2.5}, {14.5, 2.5}, {9.5, 8.5}, {9.5, 13.5}, {6.5, 15.0}, {6.5, 8.5}}),
                {QColor(0xf2, 0xc2, 0x30), QColor(0x8a, 0x6a, 0x00)});
}

void arrowArc(QPainter& p, qreal startDegrees, qreal sweepDegrees)
{
    // The arc lies on a circle of radius 5 round the grid centre, which is why the arrow head's
    // tip below is placed 5 units from the centre at the end angle.
    const QRectF circle(3.0, 3.0, 10.0, 10.0);
    QPainterPath arc;
    arc.arcMoveTo(circle, startDegrees);
    arc.arcTo(circle, startDegrees, sweepDegrees);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGreen.fill, 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);

    // Arrow head at the end of the arc, pointing along the direction of travel (counter-clockwise).
    const qreal end = qDegreesToRadians(startDegrees + sweepDegrees);
    // In screen coordinates, tangent is the direction of counter-clockwise travel at the end angle
    // and radial points outward. The head is a triangle reaching 2.6 units ahead of the arc's end
    // and 2.4 units to each side.
    const QPointF tip0(8.0 + 5.0 * std::cos(end), 8.0 - 5.0 * std::sin(end));
    const QPointF tangent(-std::sin(end), -std::cos(end));
    const QPointF radial(std::cos(end), -std::sin(end));
    p.setPen(Qt::NoPen);
    p.setBrush(kGreen.line);
    p.drawPolygon(polygon({tip0 + tangent * 2.6, tip0 + radial * 2.4, tip0 - radial * 2.4}));
}

void drawRefresh(QPainter& p)
{
    // The two 140 degree arcs run from 20 to 160 and from 200 to 340 degrees. They leave 40 degree
    // gaps at the left and right, where the heads sit.
    arrowArc(p, 20, 140);
    arrowArc(p, 200, 140);
}

void drawExitDoor(QPainter& p)
{
    fillPolygon(p, polygon({{2.5, 1.5}, {10.5, 1.5}, {10.5, 14.5}, {2.5, 14.5}}),
                {QColor(0x3a, 0x3a, 0x3a), QColor(0x5a, 0x3a, 0x1a)});
    fillPolygon(p, polygon({{2.5, 1.5}, {7.0, 3.0}, {7.0, 15.5}, {2.5, 14.5}}),
                {QColor(0xa0, 0x65, 0x2a), QColor(0x5a, 0x3a, 0x1a)});
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x30));
    p.drawEllipse(QPointF(5.9, 9.0), 0.7, 0.7);
    // The arrow is drawn last so that it lies over the door's right edge at x 10.5.
    fillPolygon(p, polygon({{8.0, 7.2}, {11.0, 7.2}, {11.0, 5.0}, {15.0, 8.5}, {11.0, 12.0}, {11.0, 9.8}, {8.0, 9.8}}),
                kRed);
}

void drawSubstitute(QPainter& p)
{
    fillPolygon(p, polygon({{1.5, 3.5}, {9.5, 3.5}, {9.5, 1.0}, {14.5, 4.5}, {9.5, 8.0}, {9.5, 5.5}, {1.5, 5.5}}), kBlue);
    fillPolygon(p, polygon({{14.5, 10.5}, {6.5, 10.5}, {6.5, 8.0}, {1.5, 11.5}, {6.5, 15.0}, {6.5, 12.5}, {14.5, 12.5}}),
                kOrange);
}

void drawPicture(QPainter& p)
{
    const QRectF frame(1.5, 2.5, 13, 11);
    fillPolygon(p, QPolygonF(frame), {QColor(0x9f, 0xd3, 0xf5), kGrey.line});
    p.save();
    // Clipping to the frame inset by half a unit keeps the sun and hills inside. After restore,
    // the outline is stroked again so the hills' fill does not cover it.
    p.setClipRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xf2, 0xc2, 0x30));
    p.drawEllipse(QPointF(11.0, 5.8), 1.6, 1.6);
    p.setBrush(kGreen.fill);
    p.drawPolygon(polygon({{1.5, 13.5}, {5.5, 7.5}, {8.8, 11.0}, {10.8, 9.0}, {14.5, 13.5}}));
    p.restore();
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kGrey.line, 1.0));
    p.drawRect(frame);
}

void drawIndex(QPainter& p, int index)
{
    // An index with no case draws nothing; paint only passes indexes that isValid accepts.
    switch (index) {
    case StatusImages::Tick: drawTick(p); break;
    case StatusImages::Cross: drawCross(p); break;
    case StatusImages::CancelCross: drawCancelCross(p); break;
    case StatusImages::CheckOut: drawCheckOut(p); break;
    case StatusImages::House: drawHouse(p); break;
    case StatusImages::CheckIn: drawCheckIn(p); break;
    case StatusImages::Question: drawQuestion(p); break;
    case StatusImages::UsedArrow: drawUsedArrow(p); break;
    case StatusImages::Printer: drawPrinter(p); break;
    case StatusImages::MachinePin: drawPinTile(p, kGreen); break;
    case StatusImages::Filter: drawFilter(p); break;
    case StatusImages::Refresh: drawRefresh(p); break;
    case StatusImages::SettingsCog: drawSettingsCog(p); break;
    case StatusImages::ExitDoor: drawExitDoor(p); break;
    case StatusImages::MachineIncompletePin: drawPinTile(p, kOrange); break;
    case StatusImages::Wrench: drawWrench(p); break;
    case StatusImages::CribTray: drawTray(p, kGreen); break;
    case StatusImages::CribIncompleteTray: drawTray(p, kOrange); break;
    case StatusImages::PermanentGear: drawPermanentGear(p); break;
    case StatusImages::Substitute: drawSubstitute(p); break;
    case StatusImages::Picture: drawPicture(p); break;
    default: break;
    }
}

} // namespace

QIcon StatusImages::icon(int index)
{
    if (!isValid(index))
        return {};
    return QIcon(new StatusIconEngine(index));
}

QPixmap StatusImages::pixmap(int index, int size, qreal devicePixelRatio)
{
    if (!isValid(index) || size <= 0 || devicePixelRatio <= 0)
        return {};
    // Size and ratio must be positive, and side is at least 1. For size 16 at ratio 1.5 the pixmap
    // is 24 by 24 device pixels, tagged with ratio 1.5.
    const int side = qMax(1, qRound(size * devicePixelRatio));
    QPixmap result(side, side);
    // Filled as transparent because a new QPixmap's contents are undefined.
    result.fill(Qt::transparent);
    {
        // Scoped so that the painter has finished before the pixmap is tagged and returned.
        QPainter painter(&result);
        paint(painter, QRectF(0, 0, side, side), index);
    }
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

void StatusImages::paint(QPainter& painter, const QRectF& rect, int index)
{
    if (!isValid(index) || rect.isEmpty())
        return;
    // For a 32 by 20 rect, side is 20, so the drawing is shifted 6 to the right and scaled by
    // 20/16 = 1.25.
    const qreal side = qMin(rect.width(), rect.height());
    // save and restore give the caller back its transform and render hints unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect.x() + (rect.width() - side) / 2, rect.y() + (rect.height() - side) / 2);
    painter.scale(side / NominalSize, side / NominalSize);
    drawIndex(painter, index);
    painter.restore();
}

} // namespace morvale
