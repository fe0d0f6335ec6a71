/*
 * Declares the helpers and the test class shared by the report designer's tests. The helpers read
 * a file's bytes, load a report with a warning on failure, drag with the mouse in scene
 * coordinates and trigger an action by its object name. The test class keeps a temporary folder, a
 * report path, a scripted prompt whose message list is reached through a reference member, and the
 * designer under test, which open and showOpen create. Qt Test runs init before each private slot
 * and cleanup after it, in the order the slots are declared.
 */
#pragma once

#include "ConnectedStore.h"
#include "ReportFixture.h"
#include "ScriptedDesignerPrompt.h"
#include "TestDatabases.h"
#include "data/DataStore.h"
#include "reports/BandReportEngine.h"
#include "reports/DatasetDialog.h"
#include "reports/DesignerDatasetMenus.h"
#include "reports/DesignerDialogs.h"
#include "reports/DesignerRuler.h"
#include "reports/DesignerItems.h"
#include "reports/DesignerView.h"
#include "reports/ReportDesigner.h"
#include "reports/ReportFile.h"
#include "reports/ReportFiles.h"
#include "reports/ReportPreview.h"
#include "reports/ReportQueryTester.h"

#include "config/AppConfig.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QMimeData>
#include <QGraphicsSimpleTextItem>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QFile>
#include <QGraphicsView>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

using namespace morvale;
using namespace morvale::test;

namespace designertest {

inline QByteArray fileBytes(const QString& path)
{
    // A file that cannot be opened yields an empty array, so a later comparison shows the
    // difference instead of this helper stopping the test.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline ReportDefinition loaded(const QString& path)
{
    ReportDefinition report;
    QString error;
    // The error only goes to the log; the report is returned as load left it, so the caller's
    // comparisons report the failure.
    if (!ReportFile::load(path, &report, &error))
        qWarning("%s", qPrintable(error));
    return report;
}

// Drags with the left button from one point of the scene to another.
inline void drag(DesignerView* view, const QPointF& from, const QPointF& to)
{
    // Scrolls the dragged span into view first, so both ends map to points inside the viewport
    // before any mouse event is sent.
    view->ensureVisible(QRectF(from, to).normalized(), 0, 0);
    const QPoint a = view->mapFromScene(from);
    const QPoint b = view->mapFromScene(to);
    QTest::mousePress(view->viewport(), Qt::LeftButton, {}, a);
    // The halfway move gives the view a move event between press and release, so it sees a drag in
    // progress and not a jump from press to end.
    QTest::mouseMove(view->viewport(), (a + b) / 2);
    QTest::mouseMove(view->viewport(), b);
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, b);
}

inline void trigger(QWidget& window, const char* action)
{
    auto* found = window.findChild<QAction*>(QLatin1String(action));
    // QVERIFY2 returns from this helper on failure, with the action name as message; the test
    // function goes on unless it checks QTest::currentTestFailed.
    QVERIFY2(found != nullptr, action);
    found->trigger();
}

} // namespace designertest

using namespace designertest;

// The report designer's tests, one program from several files by subject.
class tst_ReportDesigner : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void newReportCarriesItsName();
    void saveKeepsBackupAndRoundTrips();
    void saveAsAddsExtension_data();
    void saveAsAddsExtension();
    void undoAndRedoEveryChange();
    void fieldFromSortedDataFieldList();
    void mouseMovesElementWithinAndAcrossBands();
    void mouseResizesBand();
    void mouseSelectsByRubberBandOrClick();
    void damagedFileIsNeverOverwritten();
    void saveAfterDamagedLoadAsksTheName();
    void saveAsNameInOtherCase_data();
    void saveAsNameInOtherCase();
    void engineOpensDesignerOnBareName();
    void tableAndQueryMenus();
    void datasetBoxTestsItsQuery_data();
    void datasetBoxTestsItsQuery();
    void failingQueryIsShown();
    void groupsAndSubDetailsFromTheBandMenu();
    void scriptsAreEditedAndMarked();
    void placeBoxesChangeEachSelectedElementByTheDifference();
    void coloursAndWrapOfSelectedElements();
    void copyCutPasteAndDuplicate();
    void arrangeSelected_data();
    void arrangeSelected();
    void gridSnapsTheMouse();
    void arrowKeysNudgeByGridStepOrTenth();
    void fieldDraggedFromTheListBecomesAFieldElement();
    void newOpenAndCloseOfferToSaveFirst();
    void closeWithChanges_data();
    void closeWithChanges();
    void fileBoxesShowReportsInAnyCase();
    void previewRunsTheReportUnsaved();
    void zoomFitsThePage();

private:
    // QTemporaryDir removes the folder and everything in it when destroyed.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_path;
    ScriptedDesignerPrompt m_prompt;
    // Bound after m_prompt is constructed, because it is declared after it.
    QStringList& m_messages = m_prompt.messages;
    // Declared last, so it is destroyed first, before the prompt and the temporary folder.
    std::unique_ptr<ReportDesigner> m_designer;

    ReportDesigner& open(const QString& path, const QStringList& fields = {});
    // Opened and shown at twice the real size, so the mouse can point to a fraction of a millimetre.
    ReportDesigner& showOpen(const QString& path, const QStringList& fields = {});
};
