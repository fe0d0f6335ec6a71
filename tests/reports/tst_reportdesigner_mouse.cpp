// The report designer under the mouse and the keyboard: moving, resizing and selecting, the grid, the arrow
// keys, fields dragged from the list, and the zoom.
#include "ReportDesignerTest.h"

void tst_ReportDesigner::mouseMovesElementWithinAndAcrossBands()
{
    // The column header's rule reaches past the foot of its band, as a file may have it.
    ReportDefinition report = kitReport();
    report.band(ReportBand::Kind::ColumnHeader)->elements[2].rect = QRectF(0, 7.5, 190, 1);
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner& designer = showOpen(m_path);

    // Dragged right and down past the foot of its band (8 mm high, the element 5 mm), it stops at the foot.
    DesignerElementItem* item = designer.elementItem(ReportBand::Kind::ColumnHeader, 0); // "Serial" 0,1 40x5
    const QPointF grab = item->mapToScene(QPointF(20, 2) * kDesignerScale);
    drag(designer.view(), grab, grab + QPointF(20, 2.5) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    const QRectF moved = designer.report().band(ReportBand::Kind::ColumnHeader)->elements.at(0).rect;
    QCOMPARE(moved.x(), 20.0);
    QVERIFY2(moved.bottom() <= 8.0 && moved.y() > 1.0, qPrintable(QString::number(moved.y())));
    QCOMPARE(moved.size(), QSizeF(40, 5));
    // The elements the mouse did not move stay as they were.
    QCOMPARE(designer.report().band(ReportBand::Kind::ColumnHeader)->elements.at(2).rect, QRectF(0, 7.5, 190, 1));
    QCOMPARE(designer.selectedElements().size(), 1);

    // Dropped over the detail band, it leaves its band for that one, where it lands.
    item = designer.elementItem(ReportBand::Kind::ColumnHeader, 0);
    const QPointF middle = item->mapToScene(item->rect().center());
    DesignerBandItem* detail = designer.bandItem(ReportBand::Kind::Detail);
    const QPointF into = detail->mapToScene(QPointF(60, 4) * kDesignerScale);
    drag(designer.view(), middle, into);
    QTRY_COMPARE(designer.undoStack()->count(), 2);
    QCOMPARE(designer.report().band(ReportBand::Kind::ColumnHeader)->elements.size(), 2);
    const QList<ReportElement>& lines = designer.report().band(ReportBand::Kind::Detail)->elements;
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.last().text, QStringLiteral("Serial"));
    QCOMPARE(lines.last().rect, QRectF(40, 2, 40, 5)); // its middle where the mouse let go, in the 7 mm band
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{designer.report().bandIndex(ReportBand::Kind::Detail), 2}}));

    trigger(designer, "UndoAction");
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), report);
}

void tst_ReportDesigner::mouseResizesBand()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    DesignerBandItem* detail = designer.bandItem(ReportBand::Kind::Detail); // 7 mm
    const QPointF edge = detail->mapToScene(QPointF(150, 7) * kDesignerScale);
    drag(designer.view(), edge, edge + QPointF(0, 4.8) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->height, 12.0); // on the 2 mm grid
    // The bands below moved down with it.
    QVERIFY(designer.bandItem(ReportBand::Kind::Summary)->pos().y()
            >= designer.bandItem(ReportBand::Kind::Detail)->pos().y() + 12 * kDesignerScale);
}

void tst_ReportDesigner::mouseSelectsByRubberBandOrClick()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    DesignerView* view = designer.view();
    auto click = [view](const QPointF& scenePos) {
        view->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 0, 0);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->mapFromScene(scenePos));
    };
    const int header = designer.report().bandIndex(ReportBand::Kind::ColumnHeader);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail);
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary);

    // A click on a band's free space, or on its name left of the paper, selects the band.
    click(designer.bandItem(detail)->mapToScene(QPointF(150, 3.5) * kDesignerScale));
    QCOMPARE(designer.targetBand(), detail);
    QVERIFY(designer.bandItem(detail)->isSelected());
    QGraphicsItem* name = designer.bandItem(summary)->childItems().first();
    click(name->mapToScene(name->boundingRect().center()));
    QCOMPARE(designer.targetBand(), summary);

    // A drag from the column header's free space selects the elements it touches, not the bands.
    DesignerBandItem* strip = designer.bandItem(header);
    drag(view, strip->mapToScene(QPointF(150, 2) * kDesignerScale), strip->mapToScene(QPointF(30, 3) * kDesignerScale));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{header, 0}, {header, 1}}));
    QVERIFY(!strip->isSelected());
    QCOMPARE(designer.undoStack()->count(), 0);
}

void tst_ReportDesigner::gridSnapsTheMouse()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    const int title = designer.report().bandIndex(ReportBand::Kind::Title); // 20 mm; "Kit List" 0,0 80x8
    QVERIFY(designer.grid().on);
    QCOMPARE(designer.grid().size, 2.0);
    auto place = [&] { return designer.report().bands[title].elements[0].rect; };
    auto grab = [&] { return designer.elementItem(title, 0)->mapToScene(QPointF(10, 3) * kDesignerScale); };

    // On, the grid takes 7.3 mm right and 3.4 mm down to 8 and 4.
    drag(designer.view(), grab(), grab() + QPointF(7.3, 3.4) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 1);
    QCOMPARE(place().topLeft(), QPointF(8, 4));
    // Resizing snaps the lower right corner: taken 0.5 mm inside 88,12 and pulled by 3.6, 1.8, it goes to 92,14.
    const QPointF corner = designer.elementItem(title, 0)->mapToScene(QPointF(79.5, 7.5) * kDesignerScale);
    drag(designer.view(), corner, corner + QPointF(3.6, 1.8) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 2);
    QCOMPARE(place(), QRectF(8, 4, 84, 10));

    // Off (and a 5 mm grid chosen meanwhile), the mouse places to a tenth of a millimetre.
    designer.findChild<QAction*>(QStringLiteral("GridSize_50"))->trigger();
    trigger(designer, "GridAction");
    QVERIFY(!designer.grid().on);
    QCOMPARE(designer.grid().size, 5.0);
    drag(designer.view(), grab(), grab() + QPointF(3.3, 0) * kDesignerScale);
    QTRY_COMPARE(designer.undoStack()->count(), 3);
    QVERIFY2(std::abs(place().x() - 11.3) < 0.25, qPrintable(QString::number(place().x())));
    QCOMPARE(std::round(place().x() * 10), place().x() * 10);

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::arrowKeysNudgeByGridStepOrTenth()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path);
    const int title = designer.report().bandIndex(ReportBand::Kind::Title); // 20 mm; "Kit List" 0,0 80x8
    auto place = [&] { return designer.report().bands[title].elements[0].rect.topLeft(); };
    DesignerView* view = designer.view();
    view->setFocus();

    // Nothing selected: the keys scroll as ever and change nothing.
    QTest::keyClick(view, Qt::Key_Right);
    QCOMPARE(designer.undoStack()->count(), 0);

    designer.selectElement(title, 0);
    QTest::keyClick(view, Qt::Key_Right);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(place(), QPointF(2, 2));
    QTest::keyClick(view, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(view, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(place(), QPointF(2.1, 2.1));
    // At the band's edge it stays inside: 20 mm high, the element 8 mm.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(place(), QPointF(2.1, 12));
    // Steps on the same element are one undo step; another selection starts a new one.
    QCOMPARE(designer.undoStack()->count(), 1);
    designer.selectElement(title, 1);
    QTest::keyClick(view, Qt::Key_Left); // at its left edge already: nothing changes
    QTest::keyClick(view, Qt::Key_Up);
    QCOMPARE(designer.report().bands[title].elements[1].rect.topLeft(), QPointF(0, 8));
    QCOMPARE(designer.undoStack()->count(), 2);
    trigger(designer, "UndoAction");
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), kitReport());

    // The edit keys: Ctrl+D duplicates, Delete removes, Ctrl+Z undoes.
    designer.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&designer));
    designer.selectElement(title, 1);
    QTest::keyClick(view, Qt::Key_D, Qt::ControlModifier);
    QCOMPARE(designer.report().bands[title].elements.size(), 3);
    QTest::keyClick(view, Qt::Key_Delete);
    QCOMPARE(designer.report().bands[title].elements.size(), 2);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(view, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::fieldDraggedFromTheListBecomesAFieldElement()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = showOpen(m_path, {"gagetable2.GageSN", "gagetable2.GageLocation"});
    auto* list = designer.findChild<QListWidget*>(QStringLiteral("DataFieldList"));
    QCOMPARE(list->item(0)->text(), QStringLiteral("gagetable2.GageLocation"));
    std::unique_ptr<QMimeData> data(list->model()->mimeData({list->model()->index(0, 0)}));
    QVERIFY(data != nullptr);
    DesignerView* view = designer.view();
    auto dropAt = [&](const QPointF& scenePos) {
        view->ensureVisible(QRectF(scenePos, QSizeF(1, 1)), 0, 0);
        const QPointF at = view->mapFromScene(scenePos);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &enter);
        QDragMoveEvent move(at.toPoint(), Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, data.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &drop);
        return drop.isAccepted();
    };

    // Beside the paper, over no band, it is refused.
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary); // 10 mm high
    QVERIFY(!dropAt(designer.bandItem(summary)->mapToScene(QPointF(-30, 3) * kDesignerScale)));
    QCOMPARE(designer.undoStack()->count(), 0);

    // On the summary band it becomes a field element bound to it, where it was dropped (on the grid).
    QVERIFY(dropAt(designer.bandItem(summary)->mapToScene(QPointF(60.4, 3.6) * kDesignerScale)));
    const ReportElement& added = designer.report().bands[summary].elements.last();
    QCOMPARE(designer.report().bands[summary].elements.size(), 2);
    QCOMPARE(added.kind, ReportElement::Kind::Field);
    QCOMPARE(added.field, QStringLiteral("gagetable2.GageLocation"));
    QCOMPARE(added.rect, QRectF(60, 4, 40, 5));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{summary, 1}}));
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::zoomFitsThePage()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.resize(1280, 900);
    designer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designer));
    DesignerView* view = designer.view();
    auto shown = [&] { return view->transform().mapRect(view->sceneRect()).size(); };
    auto* zoom = designer.findChild<QComboBox*>(QStringLiteral("ZoomCombo"));

    // It opens fitting the page width, and keeps it fitting when the window changes size.
    QCOMPARE(view->fit(), DesignerView::Fit::Width);
    QCOMPARE(zoom->currentText(), QStringLiteral("Page Width"));
    QVERIFY(shown().width() <= view->viewport()->width());
    QVERIFY(shown().width() > view->viewport()->width() - 4);
    designer.resize(1000, 700);
    QTRY_VERIFY(shown().width() > view->viewport()->width() - 4 && shown().width() <= view->viewport()->width());

    trigger(designer, "FitPageAction");
    QVERIFY(shown().width() <= view->viewport()->width() && shown().height() <= view->viewport()->height());
    QCOMPARE(zoom->currentText(), QStringLiteral("Whole Page"));
    trigger(designer, "ZoomRealAction");
    QCOMPARE(qRound(view->zoom()), 100);
    trigger(designer, "ZoomInAction");
    QCOMPARE(qRound(view->zoom()), 125);
    trigger(designer, "ZoomOutAction");
    trigger(designer, "ZoomOutAction");
    QCOMPARE(qRound(view->zoom()), 75);
    QCOMPARE(zoom->currentText(), QStringLiteral("75%"));
    zoom->setEditText(QStringLiteral("150%"));
    emit zoom->textActivated(zoom->currentText());
    QCOMPARE(qRound(view->zoom()), 150);
    QVERIFY(view->horizontalRuler()->isVisible() && view->verticalRuler()->isVisible());
}
