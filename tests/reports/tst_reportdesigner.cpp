// The report designer's files: new, open, save and Save As, damaged files, the offers to save first, the file
// boxes, and the preview of the unsaved report.
#include "ReportDesignerTest.h"

void tst_ReportDesigner::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_path = m_dir->filePath(QStringLiteral("Kit.QR2"));
    m_prompt = ScriptedDesignerPrompt();
}

void tst_ReportDesigner::cleanup()
{
    m_designer.reset();
    m_dir.reset();
}

ReportDesigner& tst_ReportDesigner::open(const QString& path, const QStringList& fields)
{
    m_designer = std::make_unique<ReportDesigner>(path, QStringList{"ProgQuery", "gagetable2", "GageChoiceTable"},
                                                  fields);
    m_designer->setPrompt(&m_prompt);
    return *m_designer;
}

ReportDesigner& tst_ReportDesigner::showOpen(const QString& path, const QStringList& fields)
{
    ReportDesigner& designer = open(path, fields);
    designer.resize(1280, 900);
    designer.show();
    if (!QTest::qWaitForWindowExposed(&designer))
        qWarning("the designer was not shown");
    designer.view()->setZoom(200);
    return designer;
}

void tst_ReportDesigner::newReportCarriesItsName()
{
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.windowTitle(), m_path);
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QVERIFY(!designer.isModified());
    QVERIFY(!QFile::exists(m_path));

    designer.addElement(ReportElement::Kind::Text);
    QVERIFY(designer.isModified());
    trigger(designer, "SaveAction");
    QVERIFY(!designer.isModified());
    QVERIFY(QFile::exists(m_path));
    QVERIFY(!QFile::exists(ReportFile::backupPath(m_path))); // there was no old file to keep
    QCOMPARE(loaded(m_path), designer.report());
    QVERIFY(m_messages.isEmpty());
}

void tst_ReportDesigner::saveKeepsBackupAndRoundTrips()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray before = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.report(), kitReport());

    // A text in the summary, typed into the panel, made bold and centred.
    designer.selectBand(ReportBand::Kind::Summary);
    const auto [band, index] = designer.addElement(ReportElement::Kind::Text);
    QCOMPARE(designer.report().bands.at(band).kind, ReportBand::Kind::Summary);
    auto* text = designer.findChild<QLineEdit*>(QStringLiteral("TextEdit"));
    text->setText(QStringLiteral("Checked by:"));
    emit text->editingFinished();
    designer.findChild<QCheckBox*>(QStringLiteral("BoldCheck"))->setChecked(true);
    const ReportElement& added = designer.report().bands.at(band).elements.at(index);
    QCOMPARE(added.text, QStringLiteral("Checked by:"));
    QVERIFY(added.bold);

    QVERIFY(designer.save());
    QCOMPARE(fileBytes(ReportFile::backupPath(m_path)), before);
    QCOMPARE(loaded(m_path), designer.report());

    // The saved file opens again as it was left.
    const ReportDefinition saved = designer.report();
    QCOMPARE(open(m_path).report(), saved);

    // Saving again keeps the previous save, not the first file.
    const QByteArray second = fileBytes(m_path);
    m_designer->addElement(ReportElement::Kind::Box);
    QVERIFY(m_designer->save());
    QCOMPARE(fileBytes(ReportFile::backupPath(m_path)), second);
}

void tst_ReportDesigner::saveAsAddsExtension_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::newRow("no extension") << "Other" << "Other.QR2";
    QTest::newRow("own extension") << "Other.qr2" << "Other.qr2";
    QTest::newRow("dot in the folder") << "sub.d/Other" << "sub.d/Other.QR2";
}

void tst_ReportDesigner::saveAsAddsExtension()
{
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QDir(m_dir->path()).mkdir(QStringLiteral("sub.d"));
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray original = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    designer.addElement(ReportElement::Kind::HorizontalLine);
    QVERIFY(designer.saveAs(m_dir->filePath(typed)));
    QCOMPARE(designer.fileName(), m_dir->filePath(written));
    QCOMPARE(designer.windowTitle(), m_dir->filePath(written));
    QCOMPARE(loaded(m_dir->filePath(written)), designer.report());
    QCOMPARE(fileBytes(m_path), original); // the file it came from is untouched
    QVERIFY(!designer.isModified());

    // A name that cannot be written: the designer says so and keeps its name and changes.
    designer.addElement(ReportElement::Kind::Box);
    QVERIFY(!designer.saveAs(m_dir->filePath(QStringLiteral("missing/folder/Other"))));
    QCOMPARE(m_messages.size(), 1);
    QCOMPARE(designer.fileName(), m_dir->filePath(written));
    QVERIFY(designer.isModified());
}

void tst_ReportDesigner::damagedFileIsNeverOverwritten()
{
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{ damaged");
    file.close();
    ReportDesigner& designer = open(m_path);
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(m_messages.first().contains(m_path));
    // Saving under another name works; the damaged file stays as it was.
    QVERIFY(designer.saveAs(m_dir->filePath(QStringLiteral("Repaired"))));
    QCOMPARE(fileBytes(m_path), QByteArray("{ damaged"));
}

// Save of the new report that stands in for a damaged file never writes over that file unasked: it asks the
// name first, suggesting the damaged file. Cancelled, nothing is written; the same name given back writes
// the report there, which the designer's save box confirms before it answers (it replaces files only with
// the user's consent).
void tst_ReportDesigner::saveAfterDamagedLoadAsksTheName()
{
    {
        QFile file(m_path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    ReportDesigner& designer = open(m_path);
    QTRY_COMPARE(m_messages.size(), 1);
    QVERIFY(!designer.isModified());

    trigger(designer, "SaveAction");
    QCOMPARE(m_prompt.saveSuggestions, QStringList{m_path});
    QCOMPARE(fileBytes(m_path), QByteArray("{ damaged"));
    QCOMPARE(designer.fileName(), m_path);

    // Asked again at the next Save; the user chooses the damaged file's name and confirms replacing it.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.fileNames = {m_path};
    trigger(designer, "SaveAction");
    QCOMPARE(m_prompt.saveSuggestions, (QStringList{m_path, m_path}));
    QCOMPARE(loaded(m_path), designer.report());
    QVERIFY(!designer.isModified());
    QCOMPARE(m_messages.size(), 1);

    QFileDialog box;
    DesignerDialogs::setUpFileDialog(box, true, m_path);
    QVERIFY(!box.testOption(QFileDialog::DontConfirmOverwrite));
}

// A name chosen in Save As that differs only in letter case from an existing report file is that report to the
// report list: the designer asks, and Yes writes over that file instead of leaving two files of one name.
void tst_ReportDesigner::saveAsNameInOtherCase_data()
{
    QTest::addColumn<int>("answer"); // DesignerPrompt::Answer
    QTest::addColumn<QStringList>("filesAfter");
    QTest::newRow("yes: the existing file") << int(DesignerPrompt::Answer::Yes)
                                            << QStringList{QStringLiteral("Kit.QR2"), QStringLiteral("Other.QR2")};
    QTest::newRow("no: a second file as typed")
        << int(DesignerPrompt::Answer::No)
        << QStringList{QStringLiteral("Kit.QR2"), QStringLiteral("Other.QR2"), QStringLiteral("kit.QR2")};
    QTest::newRow("cancel: nothing written") << int(DesignerPrompt::Answer::Cancel)
                                             << QStringList{QStringLiteral("Kit.QR2"), QStringLiteral("Other.QR2")};
}

void tst_ReportDesigner::saveAsNameInOtherCase()
{
    QFETCH(int, answer);
    QFETCH(QStringList, filesAfter);
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray kitBefore = fileBytes(m_path);
    const QString other = m_dir->filePath(QStringLiteral("Other.QR2"));
    QVERIFY(ReportFile::save(other, ReportDefinition::newReport(), false, nullptr));
    ReportDesigner& designer = open(other);
    designer.addElement(ReportElement::Kind::Box);

    m_prompt.fileNames = {m_dir->filePath(QStringLiteral("kit"))};
    m_prompt.answers = {DesignerPrompt::Answer(answer)};
    trigger(designer, "SaveAsAction");
    QCOMPARE(m_prompt.questions.size(), 1);
    QVERIFY(m_prompt.questions.first().contains(QStringLiteral("\"Kit.QR2\"")));
    QVERIFY(m_prompt.questions.first().contains(QStringLiteral("\"kit.QR2\"")));
    QDir dir(m_dir->path());
    QCOMPARE(dir.entryList({QStringLiteral("*.QR2")}, QDir::Files, QDir::Name), filesAfter);

    switch (DesignerPrompt::Answer(answer)) {
    case DesignerPrompt::Answer::Yes:
        QCOMPARE(designer.fileName(), m_path);
        QCOMPARE(loaded(m_path), designer.report());
        break;
    case DesignerPrompt::Answer::No:
        QCOMPARE(designer.fileName(), m_dir->filePath(QStringLiteral("kit.QR2")));
        QCOMPARE(fileBytes(m_path), kitBefore);
        break;
    case DesignerPrompt::Answer::Cancel:
        QCOMPARE(designer.fileName(), other);
        QVERIFY(designer.isModified());
        QCOMPARE(fileBytes(m_path), kitBefore);
        break;
    }
}

void tst_ReportDesigner::engineOpensDesignerOnBareName()
{
    AppConfig config;
    BandReportEngine engine(nullptr, config, m_dir->path() + QLatin1Char('/'), nullptr);
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("Fresh.QR2")));
    const QString fresh = m_dir->filePath(QStringLiteral("Fresh.QR2"));
    QCOMPARE(designer->fileName(), fresh);
    QCOMPARE(designer->windowTitle(), QStringLiteral("Fresh.QR2")); // the name as handed in
    QVERIFY(designer->isModal());
    QVERIFY(designer->save());
    QVERIFY(QFile::exists(fresh));
    // Without data the report still previews, with no rows.
    QVERIFY(engine.preview(QStringLiteral("Fresh.QR2")));
    QCOMPARE(engine.openPreviews().size(), 1);
    delete engine.openPreviews().first();

    // A bare name without extension becomes a report the list shows; opened again in another case it is
    // the same file.
    std::unique_ptr<ReportDesigner> bare(engine.createDesigner(QStringLiteral("Gages")));
    QCOMPARE(bare->windowTitle(), QStringLiteral("Gages.QR2"));
    bare->addElement(ReportElement::Kind::Box);
    QVERIFY(bare->save());
    QCOMPARE(reportFileList(m_dir->path()), (QStringList{"Fresh.QR2", "Gages.QR2"}));
    std::unique_ptr<ReportDesigner> again(engine.createDesigner(QStringLiteral("gages")));
    QCOMPARE(again->fileName(), m_dir->filePath(QStringLiteral("Gages.QR2")));
    QCOMPARE(again->report(), bare->report());
}

void tst_ReportDesigner::newOpenAndCloseOfferToSaveFirst()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QString damaged = m_dir->filePath(QStringLiteral("Damaged.qr2"));
    {
        QFile file(damaged);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("{ damaged");
    }
    ReportDesigner& designer = open(m_path);
    designer.setReportFolder(m_dir->path());
    designer.show();
    const QString question = QStringLiteral("Save the changes to the report?");

    // New, with changes: Cancel keeps everything, No starts an untitled report.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.answers = {DesignerPrompt::Answer::Cancel};
    trigger(designer, "NewAction");
    QCOMPARE(m_prompt.questions, QStringList{question});
    QVERIFY(designer.isModified());
    QCOMPARE(designer.fileName(), m_path);
    m_prompt.answers = {DesignerPrompt::Answer::No};
    trigger(designer, "NewAction");
    QCOMPARE(designer.report(), ReportDefinition::newReport());
    QCOMPARE(designer.windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(designer.fileName().isEmpty());
    QVERIFY(!designer.undoStack()->canUndo());
    QVERIFY(QFile::exists(m_path)); // nothing was written over

    // Open, with changes, Yes: the untitled report is saved under a name asked for (in the report folder),
    // then the box for the file to open starts there; a damaged file is refused and nothing is lost.
    designer.addElement(ReportElement::Kind::Box);
    const ReportDefinition drawn = designer.report();
    m_prompt.answers = {DesignerPrompt::Answer::Yes};
    m_prompt.fileNames = {m_dir->filePath(QStringLiteral("Boxes")), damaged};
    trigger(designer, "OpenAction");
    QCOMPARE(m_prompt.saveSuggestions, QStringList{m_dir->path()});
    QCOMPARE(loaded(m_dir->filePath(QStringLiteral("Boxes.QR2"))), drawn);
    QCOMPARE(m_prompt.openedIn, QStringList{m_dir->path()});
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(damaged), qPrintable(m_messages.first()));
    QCOMPARE(designer.report(), drawn);
    QCOMPARE(designer.windowTitle(), QStringLiteral("Boxes.QR2"));

    // Open of a good file: no changes, no question; named as in the report folder.
    m_prompt.questions.clear();
    m_prompt.fileNames = {m_path};
    trigger(designer, "OpenAction");
    QVERIFY(m_prompt.questions.isEmpty());
    QCOMPARE(designer.report(), kitReport());
    QCOMPARE(designer.windowTitle(), QStringLiteral("Kit.QR2"));

    // Closing with changes: Cancel stays, Yes saves and closes.
    designer.addElement(ReportElement::Kind::Text);
    m_prompt.answers = {DesignerPrompt::Answer::Cancel, DesignerPrompt::Answer::Yes};
    designer.reject();
    QVERIFY(designer.isVisible());
    designer.reject();
    QVERIFY(!designer.isVisible());
    QCOMPARE(loaded(m_path), designer.report());
}

void tst_ReportDesigner::closeWithChanges_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<bool>("saved");
    QTest::newRow("Yes saves and closes") << int(DesignerPrompt::Answer::Yes) << true << true;
    QTest::newRow("No closes without saving") << int(DesignerPrompt::Answer::No) << true << false;
    QTest::newRow("Cancel keeps the window open") << int(DesignerPrompt::Answer::Cancel) << false << false;
}

void tst_ReportDesigner::closeWithChanges()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(bool, saved);
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray before = fileBytes(m_path);
    ReportDesigner& designer = open(m_path);
    designer.show();
    designer.addElement(ReportElement::Kind::Box);
    const ReportDefinition drawn = designer.report();

    m_prompt.answers = {DesignerPrompt::Answer(answer)};
    trigger(designer, "CloseAction");
    QCOMPARE(m_prompt.questions, QStringList{QStringLiteral("Save the changes to the report?")});
    QCOMPARE(designer.isVisible(), !closes);
    QVERIFY(m_prompt.saveSuggestions.isEmpty()); // the report has a name: none is asked
    if (saved)
        QCOMPARE(loaded(m_path), drawn);
    else
        QCOMPARE(fileBytes(m_path), before);
    QCOMPARE(designer.isModified(), !saved);
    QCOMPARE(designer.report(), drawn);
}

void tst_ReportDesigner::fileBoxesShowReportsInAnyCase()
{
    for (const QString& name : {QStringLiteral("kit.qr2"), QStringLiteral("Gages.QR2"), QStringLiteral("Mixed.Qr2"),
                                QStringLiteral("notes.txt"), QStringLiteral("Kit.bak")}) {
        QFile file(m_dir->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    for (const bool saving : {false, true}) {
        QFileDialog box;
        DesignerDialogs::setUpFileDialog(box, saving, saving ? m_dir->filePath(QStringLiteral("kit.qr2")) : m_dir->path());
        QCOMPARE(box.nameFilters(), QStringList{QStringLiteral("Reports (*.QR2)")});
        QVERIFY(box.testOption(QFileDialog::DontUseNativeDialog));
        QCOMPARE(QDir(box.directory()), QDir(m_dir->path()));
        QCOMPARE(box.acceptMode(), saving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(box.defaultSuffix(), saving ? QStringLiteral("QR2") : QString());
        auto* files = box.findChild<QFileSystemModel*>();
        QVERIFY(files != nullptr);
        const QModelIndex folder = files->index(m_dir->path());
        QTRY_COMPARE(files->rowCount(folder), 3);
        QStringList shown;
        for (int row = 0; row < files->rowCount(folder); ++row)
            shown << files->fileName(files->index(row, 0, folder));
        shown.sort(Qt::CaseInsensitive);
        QCOMPARE(shown, (QStringList{"Gages.QR2", "kit.qr2", "Mixed.Qr2"}));
    }
}

void tst_ReportDesigner::previewRunsTheReportUnsaved()
{
    QVERIFY(ReportFile::save(m_path, kitReport(), false, nullptr));
    const QByteArray onDisk = fileBytes(m_path);
    AppConfig config;
    BandReportEngine engine(nullptr, config, m_dir->path() + QLatin1Char('/'), nullptr);
    std::unique_ptr<ReportDesigner> designer(engine.createDesigner(QStringLiteral("kit")));
    designer->setPrompt(&m_prompt);
    QCOMPARE(designer->report(), kitReport());
    designer->selectBand(ReportBand::Kind::Summary);
    designer->addElement(ReportElement::Kind::Text);
    designer->changeSelectedElements([](ReportElement& e) { e.text = QStringLiteral("Not saved yet"); }, QStringLiteral("text"));

    trigger(*designer, "PreviewAction");
    QList<ReportPreview*> previews = designer->findChildren<ReportPreview*>();
    QCOMPARE(previews.size(), 1);
    ReportPreview* preview = previews.first();
    QVERIFY(preview->isWindow());
    QCOMPARE(preview->windowTitle(), QStringLiteral("Preview - Kit.QR2"));
    QVERIFY(preview->pageCount() >= 1); // no data: the pages print without rows
    QString printed;
    for (const ReportItem& item : preview->pages().first().items)
        printed += item.lines().join(QLatin1Char(' ')) + QLatin1Char('|');
    QVERIFY2(printed.contains(QStringLiteral("Not saved yet")), qPrintable(printed));
    QCOMPARE(fileBytes(m_path), onDisk);
    QVERIFY(designer->isModified());
    delete preview;

    // A report that cannot run says why and opens no window.
    ReportDefinition failing = designer->report();
    failing.script = QStringLiteral("throw new Error('no such gage');");
    designer->changeReport(failing, QStringLiteral("script"));
    trigger(*designer, "PreviewAction");
    QVERIFY(designer->findChildren<ReportPreview*>().isEmpty());
    QCOMPARE(m_messages.size(), 1);
    QVERIFY2(m_messages.first().contains(QStringLiteral("no such gage")), qPrintable(m_messages.first()));

    // A designer without a report engine has no preview to offer.
    QVERIFY(!open(m_path).findChild<QAction*>(QStringLiteral("PreviewAction"))->isEnabled());
}

QTEST_MAIN(tst_ReportDesigner)
