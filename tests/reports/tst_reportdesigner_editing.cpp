// Editing in the report designer: undo and redo, the place boxes, colours and wrap, the clipboard, and
// arranging the selection.
#include "ReportDesignerTest.h"

void tst_ReportDesigner::undoAndRedoEveryChange()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const ReportDefinition original = designer.report();

    designer.selectElement(ReportBand::Kind::Detail, 1);
    designer.deleteSelected();
    QCOMPARE(designer.report().band(ReportBand::Kind::Detail)->elements.size(), 1);
    designer.addElement(ReportElement::Kind::System);
    designer.findChild<QCheckBox*>(QStringLiteral("ItalicCheck"))->setChecked(true);
    designer.findChild<QAction*>(QStringLiteral("Band_pageHeader"))->trigger();
    QVERIFY(designer.report().band(ReportBand::Kind::PageHeader) != nullptr);
    const ReportDefinition changed = designer.report();
    QCOMPARE(designer.undoStack()->count(), 4);

    for (int i = 0; i < 4; ++i)
        trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), original);
    QVERIFY(!designer.isModified());
    // The scene shows the report it undid to.
    QCOMPARE(designer.elementItem(ReportBand::Kind::Detail, 1)->element(),
             original.band(ReportBand::Kind::Detail)->elements.at(1));
    QVERIFY(designer.bandItem(ReportBand::Kind::PageHeader) == nullptr);

    for (int i = 0; i < 4; ++i)
        trigger(designer, "RedoAction");
    QCOMPARE(designer.report(), changed);
    QVERIFY(designer.isModified());
}

void tst_ReportDesigner::placeBoxesChangeEachSelectedElementByTheDifference()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    designer.selectElements({{2, 0}, {2, 1}}); // detail: GageSN 0,1 40x5 and GageDescription 45,1 80x5
    QCOMPARE(designer.report().bands[2].kind, ReportBand::Kind::Detail);
    auto spin = [&](const char* name) { return designer.findChild<QDoubleSpinBox*>(QLatin1String(name)); };
    QCOMPARE(spin("ElementXSpin")->value(), 0.0); // the first one is shown

    spin("ElementXSpin")->setValue(10);
    spin("ElementWidthSpin")->setValue(30);
    const QList<ReportElement>& lines = designer.report().bands[2].elements;
    QCOMPARE(lines[0].rect, QRectF(10, 1, 30, 5));
    QCOMPARE(lines[1].rect, QRectF(55, 1, 70, 5));
    // Still both selected, and the boxes follow the first.
    QCOMPARE(designer.selectedElements().size(), 2);
    QCOMPARE(spin("ElementXSpin")->value(), 10.0);
    // A width taken below the smallest keeps each element at least 1 mm wide.
    spin("ElementWidthSpin")->setValue(1);
    QCOMPARE(designer.report().bands[2].elements[0].rect.width(), 1.0);
    QCOMPARE(designer.report().bands[2].elements[1].rect.width(), 41.0);

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::coloursAndWrapOfSelectedElements()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail);
    designer.selectElements({{detail, 0}, {detail, 1}});
    auto button = [&](const char* name) { return designer.findChild<QToolButton*>(QLatin1String(name)); };

    // Ink, fill and frame are asked for (from the first element's colour) and given to both; a cancelled
    // box changes nothing.
    m_prompt.colors = {QColor(Qt::darkRed), QColor(0xff, 0xf0, 0xc0), QColor(Qt::blue)};
    button("TextColorButton")->click();
    button("BackgroundColorButton")->click();
    button("BorderColorButton")->click();
    button("BorderColorButton")->click(); // cancelled
    QCOMPARE(designer.undoStack()->count(), 3);
    QCOMPARE(m_prompt.colorsShown.last(), QColor(Qt::blue));
    designer.findChild<QCheckBox*>(QStringLiteral("WordWrapCheck"))->setChecked(false);
    for (const ReportElement& e : designer.report().bands[detail].elements.mid(0, 2)) {
        QCOMPARE(e.color, QColor(Qt::darkRed));
        QCOMPARE(e.backgroundColor, QColor(0xff, 0xf0, 0xc0));
        QCOMPARE(e.borderColor, QColor(Qt::blue));
        QVERIFY(!e.wordWrap);
    }
    // The page shows them as they print: the fill inside, the frame at the edge.
    DesignerElementItem* item = designer.elementItem(detail, 1);
    const QRectF place = item->mapRectToScene(item->rect());
    QImage image((place.size() * 4).toSize(), QImage::Format_RGB32); // four times, so the frame is wide
    image.fill(Qt::white);
    QPainter painter(&image);
    designer.scene()->clearSelection();
    designer.scene()->render(&painter, QRectF(QPointF(), place.size() * 4), place);
    painter.end();
    QCOMPARE(image.pixelColor(image.width() - 2, image.height() / 2), QColor(Qt::blue));
    QCOMPARE(image.pixelColor(image.width() - 12, image.height() - 8), QColor(0xff, 0xf0, 0xc0));

    // "None" takes a colour away.
    designer.selectElements({{detail, 0}, {detail, 1}});
    button("BackgroundColorButton")->menu()->actions().first()->trigger();
    QVERIFY(!designer.report().bands[detail].elements[1].backgroundColor.isValid());
    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::copyCutPasteAndDuplicate()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int detail = designer.report().bandIndex(ReportBand::Kind::Detail); // 7 mm high
    const int summary = designer.report().bandIndex(ReportBand::Kind::Summary);
    auto elements = [&](int band) { return designer.report().bands[band].elements; };
    auto* paste = designer.findChild<QAction*>(QStringLiteral("PasteAction"));

    // A text on the clipboard is not pasted.
    QGuiApplication::clipboard()->setText(QStringLiteral("not elements"));
    QVERIFY(!paste->isEnabled());
    designer.paste();
    QCOMPARE(designer.undoStack()->count(), 0);

    designer.selectElements({{detail, 0}, {detail, 1}});
    trigger(designer, "CopyAction");
    QVERIFY(paste->isEnabled());
    // Pasted onto the originals' band they go one grid step aside, kept inside the band; pasted again,
    // aside of the first copies too. The copies are what is selected.
    trigger(designer, "PasteAction");
    QCOMPARE(elements(detail).size(), 4);
    QCOMPARE(elements(detail)[2].field, QStringLiteral("gagetable2.GageSN"));
    QCOMPARE(elements(detail)[2].rect, QRectF(2, 2, 40, 5));
    QCOMPARE(elements(detail)[3].rect, QRectF(47, 2, 80, 5));
    QCOMPARE(designer.selectedElements(), (QList<ReportDesigner::ElementRef>{{detail, 2}, {detail, 3}}));
    trigger(designer, "PasteAction");
    QCOMPARE(elements(detail)[4].rect, QRectF(4, 2, 40, 5));
    // Into another band: where they stood in theirs.
    designer.selectBand(summary);
    trigger(designer, "PasteAction");
    QCOMPARE(elements(summary).size(), 3);
    QCOMPARE(elements(summary)[1].rect, QRectF(0, 1, 40, 5));
    QCOMPARE(designer.undoStack()->count(), 3);

    // Cut takes the element out and onto the clipboard; duplicate leaves the clipboard alone.
    designer.selectElement(summary, 0); // "End of kit"
    trigger(designer, "CutAction");
    QCOMPARE(elements(summary).size(), 2);
    designer.selectElement(detail, 0);
    trigger(designer, "DuplicateAction");
    QCOMPARE(elements(detail).size(), 7);
    QCOMPARE(elements(detail)[6].rect, QRectF(6, 2, 40, 5)); // beside the copies already there
    designer.selectBand(designer.report().bandIndex(ReportBand::Kind::Title));
    trigger(designer, "PasteAction");
    QCOMPARE(designer.report().band(ReportBand::Kind::Title)->elements.last().text, QStringLiteral("End of kit"));

    while (designer.undoStack()->canUndo())
        designer.undoStack()->undo();
    QCOMPARE(designer.report(), kitReport());
}

void tst_ReportDesigner::arrangeSelected_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QList<QRectF>>("expected");
    // A at 10,2 30x5; B at 50,8 20x6; C at 120,4 40x5 (in a 30 mm band; A is the first selected).
    QTest::newRow("left") << "AlignLeftAction"
                          << QList<QRectF>{{10, 2, 30, 5}, {10, 8, 20, 6}, {10, 4, 40, 5}};
    QTest::newRow("right") << "AlignRightAction"
                           << QList<QRectF>{{130, 2, 30, 5}, {140, 8, 20, 6}, {120, 4, 40, 5}};
    QTest::newRow("top") << "AlignTopAction" << QList<QRectF>{{10, 2, 30, 5}, {50, 2, 20, 6}, {120, 2, 40, 5}};
    QTest::newRow("bottom") << "AlignBottomAction"
                            << QList<QRectF>{{10, 9, 30, 5}, {50, 8, 20, 6}, {120, 9, 40, 5}};
    QTest::newRow("same width") << "SameWidthAction"
                                << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 30, 6}, {120, 4, 30, 5}};
    QTest::newRow("same height") << "SameHeightAction"
                                 << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 20, 5}, {120, 4, 40, 5}};
    QTest::newRow("evenly across") << "DistributeAcrossAction"
                                   << QList<QRectF>{{10, 2, 30, 5}, {70, 8, 20, 6}, {120, 4, 40, 5}};
    // Down, by top edge: A 2-7, C 4-9, B 8-14; the gaps come out equal (overlaps of 2 mm).
    QTest::newRow("evenly down") << "DistributeDownAction"
                                 << QList<QRectF>{{10, 2, 30, 5}, {50, 8, 20, 6}, {120, 5, 40, 5}};
}

void tst_ReportDesigner::arrangeSelected()
{
    QFETCH(QString, action);
    QFETCH(QList<QRectF>, expected);
    ReportDefinition report = kitReport();
    ReportBand* summary = report.band(ReportBand::Kind::Summary);
    summary->height = 30;
    summary->elements = {textElement(QStringLiteral("A"), QRectF(10, 2, 30, 5)),
                         textElement(QStringLiteral("B"), QRectF(50, 8, 20, 6)),
                         textElement(QStringLiteral("C"), QRectF(120, 4, 40, 5))};
    QVERIFY(ReportFile::save(m_path, report, false, nullptr));
    ReportDesigner& designer = open(m_path);
    const int band = report.bandIndex(ReportBand::Kind::Summary);
    auto* arrange = designer.findChild<QAction*>(action);
    QVERIFY(arrange != nullptr);

    // One element is not lined up with anything; distributing takes three.
    designer.selectElements({{band, 0}, {band, 1}});
    QCOMPARE(arrange->isEnabled(), !action.startsWith(QLatin1String("Distribute")));
    designer.selectElements({{band, 0}, {band, 1}, {band, 2}});
    QVERIFY(arrange->isEnabled());
    arrange->trigger();
    QList<QRectF> places;
    for (const ReportElement& e : designer.report().bands[band].elements)
        places << e.rect;
    QCOMPARE(places, expected);
    QCOMPARE(designer.selectedElements().size(), 3);
    trigger(designer, "UndoAction");
    QCOMPARE(designer.report(), report);
}
