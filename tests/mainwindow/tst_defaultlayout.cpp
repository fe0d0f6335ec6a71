#include "config/IniFile.h"
#include "grid/DataGrid.h"
#include "grid/GridLayoutStore.h"
#include "library/TGageChoice.h"
#include "mainwindow/MainGrids.h"

#include "RecordingPrompt.h"

#include "config/AppConfig.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace morvale;

// The default-layout copy installed beside the program holds the layouts of the grids as designed. Run with
// MORVALE_WRITE_DEFAULT_LAYOUT=1 to write the file anew after a change of the designed grids.
class TestDefaultLayout : public QObject
{
    Q_OBJECT
private slots:
    void copyHoldsTheDesignedLayouts();
};

void TestDefaultLayout::copyHoldsTheDesignedLayouts()
{
    QTemporaryDir dir;
    const QString generated = dir.filePath(QStringLiteral("Morvale.ini"));
    {
        IniFile ini(generated);
        std::unique_ptr<DataGrid> master(MainGrids::createMasterGrid(nullptr));
        std::unique_ptr<DataGrid> kit(MainGrids::createKitGrid(nullptr));
        GridLayoutStore::store(*master, ini, QLatin1String(MainGrids::kFormName));
        GridLayoutStore::store(*kit, ini, QLatin1String(MainGrids::kFormName));
        // The alternates window as designed: no copy lies beside this test to restore from.
        QFile::remove(QCoreApplication::applicationDirPath() + QStringLiteral("/Morvale.ini"));
        test::RecordingPrompt prompt;
        const AppConfig config;
        TGageChoice alternates(nullptr, prompt, config);
        alternates.storeLayout(ini);
    }
    QFile file(generated);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray designed = file.readAll();

    const QString committed = qEnvironmentVariable("MORVALE_TEST_SOURCE_DIR") + QStringLiteral("/src/app/Morvale.default.ini");
    QFile copy(committed);
    if (qEnvironmentVariableIntValue("MORVALE_WRITE_DEFAULT_LAYOUT") == 1) {
        QVERIFY(copy.open(QIODevice::WriteOnly | QIODevice::Truncate));
        copy.write(designed);
        copy.close();
    }
    QVERIFY2(copy.open(QIODevice::ReadOnly), qPrintable(committed));
    QCOMPARE(copy.readAll(), designed);
}

QTEST_MAIN(TestDefaultLayout)
#include "tst_defaultlayout.moc"
