#pragma once

#include "RecordingPrompt.h"
#include "TestDatabases.h"

#include "config/Program.h"
#include "data/DataStore.h"
#include "data/Dataset.h"
#include "mainwindow/TForm1.h"

#include <QFile>
#include <QTest>

#include <memory>

// The file back end fixture and a main window on it, with its notices recorded.
struct MainWindowFixture
{
    morvale::test::TestDatabases db;
    morvale::Program program;
    morvale::test::RecordingPrompt prompt;
    std::unique_ptr<morvale::TForm1> form;

    // Makes the databases and the program-wide values; extra configuration lines go into Morvale.ini.
    bool create(const QByteArray& iniText = {})
    {
        if (!db.create(QStringLiteral("file"))) {
            qWarning("%s", qPrintable(db.errorText()));
            return false;
        }
        program.config = db.config();
        program.userDataDir = db.userDataDir();
        if (!iniText.isEmpty())
            writeIni(iniText);
        return true;
    }

    void writeIni(const QByteArray& text) const
    {
        QFile file(program.configFilePath());
        if (file.open(QIODevice::WriteOnly))
            file.write(text);
    }

    QByteArray readIni() const
    {
        QFile file(program.configFilePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    morvale::TForm1& open()
    {
        form = std::make_unique<morvale::TForm1>(program, &prompt);
        return *form;
    }

    // Opens the window and shows it; false when it never became visible.
    bool openShown()
    {
        open().show();
        return QTest::qWaitForWindowExposed(form.get());
    }

    // create() and openShown() in one, in read-only mode or not.
    bool createShown(bool readOnly)
    {
        if (!create())
            return false;
        program.config.ReadOnly = readOnly;
        return openShown();
    }

    morvale::Dataset& programs() const { return *form->dataStore().programs(); }
    int currentProgram() const { return programs().asInteger(QStringLiteral("P_ID")); }
};
