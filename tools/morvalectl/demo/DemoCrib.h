#pragma once

#include <QDateTime>
#include <QString>
#include <QVector>

#include <optional>

namespace morvale {

enum class DemoScale { Small, Shop, Large };

// "small", "shop" or "large"; nothing for any other text.
std::optional<DemoScale> demoScaleFromName(const QString& name);

// How big a demo crib is.
struct DemoSize
{
    int programsWithKits = 0;
    int programsWithoutKits = 0; // rows of programs that no kit line names (the master list hides them)
    int meanLinesPerKit = 0;
    int gages = 0; // library gages

    static DemoSize of(DemoScale scale);
};

struct DemoProgram
{
    int id = 0; // P_ID
    QString partNumber;
    QString operation;
    QString partDescription;
    QString opDescription;
    QString figCode;
    QString machine;
    int status = 0;           // P_CHECKED_OUT
    QDateTime checkedOutDate; // p_checked_out_date; null when never checked out
};

struct DemoGage
{
    int id = 0; // gage_id
    QString serial;
    QString suffix;
    QString description;
    QString location;
    QString picture; // PictureLink
    int active = 1;
    QString machine; // the machine a permanent gage stays at
    QString category;
    int status = 0; // CheckedOut
    QDateTime checkedOutDate;
    int kit = 0; // CheckedOutKit
};

struct DemoKitLine
{
    int counter = 0;   // S_COUNTER
    int programId = 0; // S_ID
    int number = 0;    // S_NUMBER: the line's place on the kit sheet
    int link = 0;      // T_LINK
    QString serial;
    QString suffix;
    QString description;
    QString category;
    QString location;
    QString picture;
    QString machine;
    int status = 0; // CheckedOut
    QDateTime checkedOutDate;
};

// A realistic gage crib, made from a seed: part programs with kits on named machines, a library with several
// copies of many serials, permanent gages at machines, gages away for calibration, lines without a library
// link, and kits at every location. Kits that are out were put there by replaying the shop's own check-out,
// check-in and "To Crib" rules, so programs, kit lines and library always agree: every gage that is out names
// a program one of whose lines links it. The one disagreement kept on purpose: a few lines still link gages
// scrapped from the library (location "Scrap"), which "morvalectl check" lists.
struct DemoCrib
{
    QVector<DemoProgram> programs; // ordered by id
    QVector<DemoKitLine> lines;    // ordered by counter; the lines of one kit are together
    QVector<DemoGage> gages;       // ordered by id; gage 1 exists

    // pictureFolder ends with "/"; every PictureLink is that folder followed by a file name of
    // DemoPictures::fileNames(). now is the moment the latest check-outs happened.
    static DemoCrib make(DemoScale scale, const QString& pictureFolder, const QDateTime& now,
                         quint32 seed = 20240611);
};

} // namespace morvale
