#pragma once

#include <QString>
#include <QVector>

namespace morvale {

class Dataset;

// What a kit command did, in the words the user reads afterwards: the main window shows text() in its
// status bar, morvalectl prints it on standard error.
struct KitCommandSummary
{
    enum class Command { CheckOut, CheckIn, ToMachine, ToMachineIncomplete, ToCrib, ToCribIncomplete };

    // A kit line that check-out gave another copy of its serial because the gage it linked was not to be had.
    struct Swap
    {
        QString serial;
        QString fromGage;         // the gage the line linked, named by gageName()
        QString toGage;           // the copy it was given
        int holder = 0;           // the P_ID the linked gage is out with; 0: out with no kit
        QString holderName;       // that program as the user knows it; empty until looked up
        bool permanentElsewhere = false; // the linked gage is a permanent gage of another machine
        QString permanentMachine; // that machine
    };

    Command command = Command::CheckOut;
    QString kit; // the program as the user knows it, kitName()

    // The kit's lines, all of them and by their CheckedOut when the command ended.
    int lineCount = 0;
    int atMachine = 0;    // 1
    int permanent = 0;    // 18
    int noKit = 0;        // 0
    int inCrib = 0;       // 16
    int used = 0;         // 2: still waiting for a gage
    int notInLibrary = 0; // 6
    // Check-out: lines whose permanent gage was refused; they keep their state.
    int refused = 0;
    QVector<Swap> swaps;

    // Counts the visible kit lines by status; the dataset's current row stays where it is.
    void countLines(const Dataset& kitLines);
    // The command, the current program as its kit, and the count of its lines as they now stand; swaps and
    // refusals stay as they are.
    void describe(Command done, const Dataset& programs, const Dataset& kitLines);

    QString text() const;

    // The current program as the user knows it: "100-48782 OP 10", the part number alone without an
    // operation; empty without a current program.
    static QString kitName(const Dataset& programs);
    // A library gage by its suffix, or "#" and its gage_id when it has none.
    static QString gageName(const QString& suffix, int gageId);
    // "1 line", "12 lines".
    static QString count(int n, const QString& one, const QString& many);
};

} // namespace morvale
