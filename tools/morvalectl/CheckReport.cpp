/*
 * Turns a CribCheck result into plain text on the stream it was given. print goes through the
 * findings once per kind, in a fixed order: gages out without a line, gages on several kits, lines
 * without their gage, lines linking a missing gage, then damaged files. A section is printed only
 * for a kind that has findings. Each table section uses section for its heading and table for its
 * aligned rows, and summary always ends the output. The helpers in the unnamed namespace turn one
 * line, program, kit or status code into the cells and phrases those tables use.
 */
#include "CheckReport.h"

#include "data/KitStatus.h"

#include <QHash>

#include <algorithm>

namespace morvale {

namespace {

using Kind = CribCheck::Kind;

// Only n equal to 1 takes the singular: counted(1, ...) gives "1 kit line", while 0 and 2 give "0
// kit lines" and "2 kit lines".
QString counted(int n, const char* one, const char* many)
{
    return QString::number(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
}

// A code found in the table prints as the number followed by its word. A code not in it, say 99,
// prints as "99" alone, so an unexpected value still shows.
QString withCode(int status, const QHash<int, QString>& words)
{
    const QString word = words.value(status);
    return word.isEmpty() ? QString::number(status) : QString::number(status) + QLatin1Char(' ') + word;
}

// A program the check could not find is named as missing instead of showing its part number and
// operation.
QString programText(const CribCheck::Program& program)
{
    if (!program.known)
        return QStringLiteral("no such part program");
    return program.partNumber + QStringLiteral(" OP ") + program.operation;
}

// A kit number of zero or below means the gage is with no kit. Otherwise kit 12 reads "Kit# 12 ("
// followed by the program text and ")".
QString kitText(int kit, const CribCheck::Program& program)
{
    if (kit <= 0)
        return QStringLiteral("no kit");
    return QStringLiteral("Kit# %1 (%2)").arg(kit).arg(programText(program));
}

// What the library holds for a line's link.
QString linkedGageText(const CribCheck::Line& line)
{
    // The checks run in order: no link at all first, then a link with no library row behind it (a
    // null gage), and only then the gage's status and kit, so gage is dereferenced only when it is
    // set.
    if (line.link <= 0)
        return QStringLiteral("no gage linked");
    if (!line.gage)
        return QStringLiteral("not in the library");
    return CheckReport::gageStatus(line.gage->status) + QStringLiteral(", ") +
           kitText(line.gage->kit, line.gage->kitProgram);
}

// The seven cells follow kLineHeader column for column; table sizes its widths from the header, so
// the two must keep the same length and order.
QStringList lineCells(const CribCheck::Line& line)
{
    return {QString::number(line.counter),
            QString::number(line.program.id),
            programText(line.program),
            line.serial,
            line.suffix,
            CheckReport::lineStatus(line.status),
            QString::number(line.link)};
}

const QStringList kLineHeader = {QStringLiteral("S_COUNTER"),    QStringLiteral("P_ID"),
                                 QStringLiteral("part program"), QStringLiteral("GageSN"),
                                 QStringLiteral("Suffix"),       QStringLiteral("CheckedOut"),
                                 QStringLiteral("T_LINK")};

} // namespace

// The same code reads differently in a kit line and in the library: ksNoKit is "no kit" here but
// "in" in gageStatus, and each table has codes the other lacks (used and not in library here,
// machine incomplete there).
QString CheckReport::lineStatus(int status)
{
    static const QHash<int, QString> words = {
        {ksNoKit, QStringLiteral("no kit")},
        {ksMachine, QStringLiteral("machine")},
        {ksUsed, QStringLiteral("used")},
        {ksNotInLibrary, QStringLiteral("not in library")},
        {ksCalibration, QStringLiteral("calibration")},
        {ksCrib, QStringLiteral("crib")},
        {ksCribIncomplete, QStringLiteral("crib incomplete")},
        {ksPermanent, QStringLiteral("permanent")},
    };
    return withCode(status, words);
}

QString CheckReport::gageStatus(int status)
{
    static const QHash<int, QString> words = {
        {ksNoKit, QStringLiteral("in")},
        {ksMachine, QStringLiteral("out")},
        {ksMachineIncomplete, QStringLiteral("machine incomplete")},
        {ksCalibration, QStringLiteral("calibration")},
        {ksCrib, QStringLiteral("crib")},
        {ksCribIncomplete, QStringLiteral("crib incomplete")},
        {ksPermanent, QStringLiteral("permanent")},
    };
    return withCode(status, words);
}

void CheckReport::print(const CribCheck::Result& result)
{
    QVector<QStringList> rows;
    // of collects pointers into result.findings for one kind, in their order there; they stay
    // valid because result outlives every use of them inside print.
    const auto of = [&result](Kind kind) {
        QVector<const CribCheck::Finding*> found;
        for (const CribCheck::Finding& finding : result.findings) {
            if (finding.kind == kind)
                found << &finding;
        }
        return found;
    };

    const auto unlinked = of(Kind::GageOutWithoutLine);
    if (!unlinked.isEmpty()) {
        // The heading count is the number of findings of this kind, which here is also the number
        // of rows.
        section(QStringLiteral("Gages out with a kit that has no line linking them"), int(unlinked.size()));
        rows.clear();
        for (const CribCheck::Finding* f : unlinked) {
            rows << QStringList{QString::number(f->gage->id),
                                f->gage->serial,
                                f->gage->suffix,
                                gageStatus(f->gage->status),
                                QString::number(f->gage->kit),
                                programText(f->gage->kitProgram)};
        }
        table({QStringLiteral("gage_id"), QStringLiteral("GageSN"), QStringLiteral("Suffix"),
               QStringLiteral("CheckedOut"), QStringLiteral("Kit#"),
               QStringLiteral("part program of the kit")},
              rows);
    }

    const auto shared = of(Kind::GageOnSeveralKits);
    if (!shared.isEmpty()) {
        // Here the heading counts gages, but the table gets one row per line of each finding, so a
        // gage on lines of three kits adds three rows under a count of one.
        section(QStringLiteral("Gages at the machine on lines of more than one kit"), int(shared.size()));
        rows.clear();
        for (const CribCheck::Finding* f : shared) {
            for (const CribCheck::Line& line : f->lines)
                rows << lineCells(line) + QStringList{linkedGageText(line)};
        }
        table(kLineHeader + QStringList{QStringLiteral("library gage")}, rows);
    }

    const auto withoutGage = of(Kind::LineOutWithoutGage);
    if (!withoutGage.isEmpty()) {
        section(QStringLiteral("Lines at the machine whose gage is not out with their kit"),
                int(withoutGage.size()));
        rows.clear();
        // Each finding of this kind is shown by its first line only, next to what the library
        // holds for that line's link.
        for (const CribCheck::Finding* f : withoutGage)
            rows << lineCells(f->lines.first()) + QStringList{linkedGageText(f->lines.first())};
        table(kLineHeader + QStringList{QStringLiteral("library gage")}, rows);
    }

    const auto missing = of(Kind::LineToMissingGage);
    if (!missing.isEmpty()) {
        section(QStringLiteral("Lines linking a gage that is not in the library"), int(missing.size()));
        rows.clear();
        for (const CribCheck::Finding* f : missing)
            rows << lineCells(f->lines.first());
        // This table has no library-gage column, because the gage these lines link has no library
        // row to describe.
        table(kLineHeader, rows);
    }

    const auto damaged = of(Kind::DamagedFile);
    if (!damaged.isEmpty()) {
        section(QStringLiteral("Damaged database files"), int(damaged.size()));
        // Damaged files are not put in a table: each file is printed on its own line indented two
        // blanks, with its problems indented four blanks below it.
        for (const CribCheck::Finding* f : damaged) {
            m_out << QStringLiteral("  ") << f->file << Qt::endl;
            for (const QString& problem : f->problems)
                m_out << QStringLiteral("    ") << problem << Qt::endl;
        }
        // The unread reason is printed inside this section, so it appears only when at least one
        // damaged-file finding exists; a full stop is added when the text lacks one.
        if (!result.unread.isEmpty()) {
            // Why the comparison did not run; the summary says that it did not.
            QString reason = result.unread.trimmed();
            if (!reason.endsWith(QLatin1Char('.')))
                reason += QLatin1Char('.');
            m_out << Qt::endl << reason << Qt::endl;
        }
        m_out << Qt::endl;
    }

    // The summary line is printed in every case, also when no section was printed.
    summary(result);
}

void CheckReport::section(const QString& heading, int count)
{
    m_out << heading << QStringLiteral(" (%1):").arg(count) << Qt::endl;
}

void CheckReport::table(const QStringList& header, const QVector<QStringList>& rows)
{
    // Each column is as wide as its widest cell, header included. With header "gage_id" (7
    // characters) and cells "12" and "1234", the column is 7 wide and every cell is padded to 9,
    // leaving two blanks between columns.
    QVector<qsizetype> widths(header.size());
    for (qsizetype c = 0; c < header.size(); ++c)
        widths[c] = header[c].size();
    for (const QStringList& row : rows) {
        for (qsizetype c = 0; c < row.size(); ++c)
            widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&](const QStringList& cells) {
        QString text = QStringLiteral("  ");
        for (qsizetype c = 0; c < cells.size(); ++c)
            text += cells[c].leftJustified(widths[c] + 2);
        // Padding leaves blanks after the last cell; they are cut so that no printed line ends in
        // a blank.
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        m_out << text << Qt::endl;
    };
    line(header);
    for (const QStringList& row : rows)
        line(row);
    m_out << Qt::endl;
}

void CheckReport::summary(const CribCheck::Result& result)
{
    // When the tables could not be read, only damaged files can be counted, so the summary names
    // that count and stops.
    const int damaged = result.count(Kind::DamagedFile);
    if (!result.unread.isEmpty()) {
        m_out << QStringLiteral("Summary: %1; the kit lines and the library were not compared.")
                     .arg(counted(damaged, "damaged database file", "damaged database files"))
              << Qt::endl;
        return;
    }
    const QString rows = QStringLiteral("%1, %2 and %3")
                             .arg(counted(result.programs, "part program", "part programs"),
                                  counted(result.lines, "kit line", "kit lines"),
                                  counted(result.gages, "library gage", "library gages"));
    // A clean result names the three row counts, as in "No problems found: 3 part programs, 10 kit
    // lines and 4 library gages agree". The intact-files clause is added only when integrity was
    // checked.
    if (result.clean()) {
        m_out << QStringLiteral("No problems found: %1 agree").arg(rows)
              << (result.integrityChecked ? QStringLiteral(", and both database files are intact.")
                                          : QStringLiteral("."))
              << Qt::endl;
        return;
    }
    // All four comparison kinds are listed even at zero, so every such summary has the same shape;
    // the damaged-file count joins them only when integrity was checked.
    QStringList counts = {
        counted(result.count(Kind::GageOutWithoutLine), "gage out with no line of its kit",
                "gages out with no line of their kit"),
        counted(result.count(Kind::GageOnSeveralKits), "gage at the machine on lines of several kits",
                "gages at the machine on lines of several kits"),
        counted(result.count(Kind::LineOutWithoutGage), "line at the machine without its gage",
                "lines at the machine without their gage"),
        counted(result.count(Kind::LineToMissingGage), "line linking a gage not in the library",
                "lines linking a gage not in the library"),
    };
    if (result.integrityChecked)
        counts << counted(damaged, "damaged database file", "damaged database files");
    // The total is the size of findings, so damaged-file findings count toward it as well.
    m_out << QStringLiteral("Summary: %1 in %2: %3.")
                 .arg(counted(int(result.findings.size()), "problem found", "problems found"), rows,
                      counts.join(QStringLiteral(", ")))
          << Qt::endl;
}

} // namespace morvale
