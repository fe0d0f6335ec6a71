/*
 * Keeps a grid view's layout as INI sections. store builds the view section and one section per
 * column in shown order, and hands all of them to IniFile in a single write. restore finds the
 * view's sections by name, reads each key without regard to case and applies every value that
 * parses onto a GridState. Positions, sort indexes and group levels are collected first and
 * applied in rank order once every section has been read. The DataGrid overloads copy the grid's
 * layout state, work on the copy and apply it back only when the view was found.
 */
#include "grid/GridLayoutStore.h"

#include "config/IniFile.h"
#include "grid/DataGrid.h"
#include "grid/GridState.h"

#include <QPair>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace morvale {

namespace {

const QLatin1String ViewClass("TcxGridDBTableView");
const QLatin1String ColumnClass("TcxGridDBColumn");
// Cap for a restored width; a larger stored width is cut down to this.
constexpr int MaxWidth = 10000;

QString boolText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// Accepts True or False in any case, or any integer, where nonzero means true. Anything else,
// empty text included, gives no value, so the caller leaves that setting as it is.
std::optional<bool> readBool(const QString& text)
{
    const QString t = text.trimmed();
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0)
        return false;
    bool ok = false;
    const int number = t.toInt(&ok);
    if (ok)
        return number != 0;
    return std::nullopt;
}

// Surrounding spaces are ignored; text that is not a whole integer gives no value.
std::optional<int> readInt(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return number;
}

// Keys present in a section, without regard to case.
class SectionReader
{
public:
    SectionReader(const IniFile& ini, const QString& section)
        : m_ini(ini)
        , m_section(section)
        , m_keys(ini.keys(section))
    {
    }
    // Presence is checked first because a missing key would otherwise read as the empty default
    // and look like a key stored empty. The key list is read once, at construction.
    std::optional<QString> value(const QString& key) const
    {
        const bool present = std::any_of(m_keys.cbegin(), m_keys.cend(), [&](const QString& k) {
            return k.compare(key, Qt::CaseInsensitive) == 0;
        });
        if (!present)
            return std::nullopt;
        return m_ini.readString(m_section, key, QString());
    }

private:
    const IniFile& m_ini;
    QString m_section;
    QStringList m_keys;
};

// A stored position, sort index or group level waiting to be applied. rank is the value from the
// file; current is the column's place just before, and it breaks ties.
struct Ranked
{
    int column = -1;
    int rank = 0;
    int current = 0;
};

} // namespace

// For example, form "Main" and view "Orders" give "Main.Orders: TcxGridDBTableView".
QString GridLayoutStore::viewSection(const QString& formName, const QString& viewName)
{
    return formName + QLatin1Char('.') + viewName + QStringLiteral(": ") + ViewClass;
}

QString GridLayoutStore::columnSection(const QString& formName, const QString& viewName, const QString& columnName)
{
    return formName + QLatin1Char('.') + viewName + QLatin1Char('/') + columnName + QStringLiteral(": ") + ColumnClass;
}

void GridLayoutStore::store(const GridState& state, IniFile& ini, const QString& formName, const QString& viewName)
{
    QList<IniFile::SectionEntries> sections;
    // Each section starts with an entry whose key and value are both empty, which is the "=" line.
    // Footer, GroupFooters and NewItemRow are always written as off, and Version as 1, whatever
    // the state holds.
    sections.append({viewSection(formName, viewName), {
                                                          {QString(), QString()},
                                                          {QStringLiteral("Footer"), boolText(false)},
                                                          {QStringLiteral("GroupByBox"), boolText(state.isGroupByBoxVisible())},
                                                          {QStringLiteral("GroupFooters"), QStringLiteral("0")},
                                                          {QStringLiteral("NewItemRow"), boolText(false)},
                                                          {QStringLiteral("Version"), QStringLiteral("1")},
                                                      }});
    // Walks order(), so the column sections follow the shown order, with hidden columns at their
    // place in it.
    for (int column : state.order()) {
        const GridColumnState& c = state.column(column);
        // GroupIndex and SortIndex are written as -1 for a column that is not grouped or not
        // sorted.
        sections.append({columnSection(formName, viewName, c.componentName),
                         {
                             {QString(), QString()},
                             {QStringLiteral("GroupIndex"), QString::number(state.groupIndex(column))},
                             {QStringLiteral("Width"), QString::number(c.width)},
                             {QStringLiteral("AlignmentHorz"), QString::number(static_cast<int>(c.alignment))},
                             {QStringLiteral("Index"), QString::number(state.position(column))},
                             {QStringLiteral("Visible"), boolText(c.visible)},
                             {QStringLiteral("SortOrder"), sortOrderWord(c.sortOrder)},
                             {QStringLiteral("SortIndex"), QString::number(state.sortIndex(column))},
                             {QStringLiteral("WasVisibleBeforeGrouping"), boolText(c.wasVisibleBeforeGrouping)},
                         }});
    }
    // One replacement of the file for the whole view.
    ini.writeSections(sections);
}

bool GridLayoutStore::restore(GridState& state, const IniFile& ini, const QString& formName, const QString& viewName)
{
    // A file that does not exist returns false before anything is read, and the state stays as it
    // is.
    if (!ini.exists())
        return false;
    const QString prefix = formName + QLatin1Char('.') + viewName;

    // The view's own section, with or without its class word; the column sections under "<prefix>/".
    QString viewSectionName;
    QList<QPair<QString, QString>> columnSections; // (column, section)
    // Only the text before the first colon, trimmed, is compared, without regard to case, so a
    // section matches with any class word or none. Only the first matching view section is used.
    for (const QString& section : ini.sectionNames()) {
        const qsizetype colon = section.indexOf(QLatin1Char(':'));
        const QString name = (colon >= 0 ? section.left(colon) : section).trimmed();
        if (name.compare(prefix, Qt::CaseInsensitive) == 0) {
            if (viewSectionName.isEmpty())
                viewSectionName = section;
        } else if (name.startsWith(prefix + QLatin1Char('/'), Qt::CaseInsensitive)) {
            // The column name is whatever follows "<prefix>/"; a section with nothing there is
            // skipped.
            const QString column = name.mid(prefix.size() + 1).trimmed();
            if (!column.isEmpty())
                columnSections.append({column, section});
        }
    }
    // With neither a view section nor a column section, nothing of this view is stored.
    if (viewSectionName.isEmpty() && columnSections.isEmpty())
        return false;

    if (!viewSectionName.isEmpty()) {
        const SectionReader reader(ini, viewSectionName);
        if (const auto box = reader.value(QStringLiteral("GroupByBox")))
            if (const auto on = readBool(*box))
                state.setGroupByBoxVisible(*on);
    }

    QVector<Ranked> indexes;
    QVector<Ranked> sorts;
    QVector<Ranked> groups;
    QVector<QPair<int, bool>> wasVisible; // applied after grouping, which records its own
    for (const auto& [name, section] : std::as_const(columnSections)) {
        // addColumn fails only for an empty name or one already present. Here the name is not
        // empty and columnOf has just missed it, so the new index is valid.
        int column = state.columnOf(name);
        if (column < 0)
            column = state.addColumn(name);
        const SectionReader reader(ini, section);
        if (const auto text = reader.value(QStringLiteral("Width")))
            if (const auto width = readInt(*text); width && *width > 0)
                state.setWidth(column, std::min(*width, MaxWidth));
        if (const auto text = reader.value(QStringLiteral("AlignmentHorz")))
            if (const auto value = readInt(*text); value && *value >= 0 && *value <= 2)
                state.setAlignment(column, static_cast<AlignmentHorz>(*value));
        if (const auto text = reader.value(QStringLiteral("Visible")))
            if (const auto on = readBool(*text))
                state.setVisible(column, *on);
        // Collected rather than set now, because setGroupIndex records visibility for a column it
        // newly groups and would overwrite this value.
        if (const auto text = reader.value(QStringLiteral("WasVisibleBeforeGrouping")))
            if (const auto on = readBool(*text))
                wasVisible.append({column, *on});
        if (const auto text = reader.value(QStringLiteral("Index")))
            if (const auto value = readInt(*text); value && *value >= 0)
                indexes.append({column, *value, 0});

        std::optional<SortOrder> order;
        if (const auto text = reader.value(QStringLiteral("SortOrder"))) {
            SortOrder parsed;
            if (sortOrderFromWord(*text, parsed))
                order = parsed;
        }
        std::optional<int> sortIndex;
        if (const auto text = reader.value(QStringLiteral("SortIndex")))
            sortIndex = readInt(*text);
        // A stored sort order applies at once: a newly sorted column goes last among the sorted
        // ones, and None takes the column out.
        if (order)
            state.setSortOrder(column, *order);
        // A sort index counts only for a column that is sorted after this step, whether it was
        // sorted before or by the file. current is the place setSortOrder left it in.
        if (state.sortOrder(column) != SortOrder::None && sortIndex && *sortIndex >= 0)
            sorts.append({column, *sortIndex, state.sortIndex(column)});

        if (const auto text = reader.value(QStringLiteral("GroupIndex"))) {
            if (const auto value = readInt(*text)) {
                // A negative GroupIndex ungroups at once, and a non-negative one waits for the
                // ranked pass below. Unreadable text changes nothing.
                if (*value < 0)
                    state.setGroupIndex(column, -1);
                else
                    groups.append({column, *value, state.groupIndex(column)});
            }
        }
    }

    // Positions are applied from the lowest up, so that a complete layout comes back exactly.
    const auto byRank = [](const Ranked& a, const Ranked& b) {
        // Ties in stored rank go by the column's earlier place. For positions, current is always
        // 0, so stable_sort keeps the file's section order among them.
        return a.rank != b.rank ? a.rank < b.rank : a.current < b.current;
    };
    // With ranks 0..n-1, moving the lowest first leaves the columns already placed in front
    // untouched by later moves. For example, stored A=2, B=0, C=1 apply as B to 0, C to 1, then A
    // to 2, and each column ends where it was stored.
    std::stable_sort(indexes.begin(), indexes.end(), byRank);
    for (const Ranked& r : std::as_const(indexes))
        state.moveColumn(r.column, r.rank);
    // Every column here is sorted, so setSortIndex takes each one.
    std::stable_sort(sorts.begin(), sorts.end(), byRank);
    for (const Ranked& r : std::as_const(sorts))
        state.setSortIndex(r.column, r.rank);
    // setGroupIndex also groups a column that is not grouped yet, clamped to the levels there are.
    // For example, a stored level of 5 with two levels grouped becomes level 2.
    std::stable_sort(groups.begin(), groups.end(), byRank);
    for (const Ranked& r : std::as_const(groups))
        state.setGroupIndex(r.column, r.rank);
    // Applied last so that the stored flags replace the ones setGroupIndex recorded above.
    for (const auto& [column, on] : std::as_const(wasVisible))
        state.setWasVisibleBeforeGrouping(column, on);
    // True even when no key could be read, because a section of the view was found.
    return true;
}

void GridLayoutStore::store(const DataGrid& grid, IniFile& ini, const QString& formName)
{
    store(grid.layoutState(), ini, formName, grid.viewName());
}

bool GridLayoutStore::restore(DataGrid& grid, const IniFile& ini, const QString& formName)
{
    // Works on a copy, so a layout that is not found leaves the grid untouched.
    GridState state = grid.layoutState();
    if (!restore(state, ini, formName, grid.viewName()))
        return false;
    grid.applyLayoutState(state);
    return true;
}

} // namespace morvale
