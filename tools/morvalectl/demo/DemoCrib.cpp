/*
 * Generates a made-up gage crib from a seed: machines, a library of gages grouped under serials,
 * part programs, kit lines tying programs to gages, and the statuses left by a replayed history of
 * check-outs, check-ins and returns. Builder holds all working state, and build() runs its steps
 * in an order each depends on: makePermanentGages needs the kits out today chosen by makePrograms,
 * makeKits reads the permanent gages, and replayHistory walks the line ranges makeKits records.
 * Every choice draws from one mt19937, so the same scale, seed and now give the same crib with a
 * given standard library.
 */
#include "demo/DemoCrib.h"

#include "demo/DemoPictures.h"
#include "demo/GageDrawing.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <functional>
#include <numeric>
#include <random>

namespace morvale {

// Matches only the exact lower-case names; anything else gives no scale.
std::optional<DemoScale> demoScaleFromName(const QString& name)
{
    if (name == QLatin1String("small")) {
        return DemoScale::Small;
    }
    if (name == QLatin1String("shop")) {
        return DemoScale::Shop;
    }
    if (name == QLatin1String("large")) {
        return DemoScale::Large;
    }
    return std::nullopt;
}

// The final return is reached only by a value outside the three scales and gives a
// value-initialized size.
DemoSize DemoSize::of(DemoScale scale)
{
    switch (scale) {
    case DemoScale::Small:
        return {60, 6, 8, 240};
    case DemoScale::Shop:
        return {5000, 260, 12, 15000};
    case DemoScale::Large:
        return {25000, 1300, 12, 75000};
    }
    return {};
}

namespace {

using Shape = GageDrawing::Shape;

// Wraps the one engine every choice of the builder draws from, so the order of calls decides the
// data.
class Random
{
public:
    explicit Random(quint32 seed) : m_engine(seed) {}
    // Both ends are included: between(1, 3) can give 1, 2 or 3.
    int between(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_engine); }
    bool chance(double p) { return std::uniform_real_distribution<double>(0.0, 1.0)(m_engine) < p; }
    // items must not be empty.
    template<typename T>
    const T& pick(const QVector<T>& items)
    {
        return items[between(0, int(items.size()) - 1)];
    }
    template<typename T>
    void shuffle(QVector<T>& items)
    {
        std::shuffle(items.begin(), items.end(), m_engine);
    }

private:
    std::mt19937 m_engine;
};

QString fromLatin(const char* text)
{
    return QString::fromLatin1(text);
}

QVector<QString> list(std::initializer_list<const char*> items)
{
    QVector<QString> out;
    for (const char* item : items) {
        out << fromLatin(item);
    }
    return out;
}

// Dimensions in inches as a shop writes them: ".3750", "1.2500".
QString inches(int tenThousandths)
{
    // Whole inches, a point, four zero-padded digits, then a leading zero dropped: 3750 gives
    // "0.3750" and so ".3750"; 12500 gives "1.2500".
    const QString text = QString::number(tenThousandths / 10000) + QLatin1Char('.') +
                         QStringLiteral("%1").arg(tenThousandths % 10000, 4, 10, QLatin1Char('0'));
    return text.startsWith(QLatin1String("0.")) ? text.mid(1) : text;
}

struct Machine
{
    QString name;
    bool lathe = false;
};

// Example: 5000 programs want 62 machines, 60 programs want 6 (the minimum), 25000 want 90 (the
// maximum).
QVector<Machine> makeMachines(Random& random, int programCount)
{
    struct Model
    {
        const char* name;
        bool lathe;
    };
    static const Model models[] = {
        {"HAAS VF-2", false},         {"HAAS VF-4", false},       {"HAAS VF-6", false},
        {"HAAS UMC-750", false},      {"HAAS ST-20", true},       {"HAAS ST-30", true},
        {"Mazak QT-250", true},       {"Mazak VCN-530C", false},  {"Mazak Integrex i-200", true},
        {"Okuma LB3000", true},       {"Okuma Genos M560", false}, {"DMG Mori NLX 2500", true},
        {"DMG Mori DMU 50", false},   {"Doosan Puma 2600", true}, {"Doosan DNM 5700", false},
        {"Makino a51nx", false},      {"Brother Speedio S700", false}, {"Citizen L20", true},
        {"Star SR-20", true},         {"Fanuc Robodrill", false}, {"Hardinge GS150", true},
        {"Kitamura Mycenter 4XiF", false}, {"Hurco VM10", false},  {"Nakamura WT-150", true},
    };
    // Small shops run a few machines; the larger data sets spread the programs over more of them.
    const int wanted = std::clamp(programCount / 80, 6, 90);
    QVector<Machine> machines;
    int unit = 1;
    // Each pass over the models is one unit number. The first pass takes every model in order
    // until enough are made; later passes take each with a 60% chance, so every name is a distinct
    // model and unit. Since wanted is at least 6, the first pass always takes the first six
    // models, four mills and two lathes, so both kinds always exist.
    while (machines.size() < wanted) {
        for (const Model& model : models) {
            if (machines.size() >= wanted) {
                break;
            }
            if (unit == 1 || random.chance(0.6)) {
                machines.push_back({fromLatin(model.name) + QStringLiteral(" #%1").arg(unit), model.lathe});
            }
        }
        ++unit;
    }
    return machines;
}

// weight is the category's share in makeLibrary's weighted draw; instrument picks shelf storage
// and is the only kind makePermanentGages leaves at a machine.
struct Category
{
    const char* name;
    const char* prefix;
    Shape shape;
    int weight;     // share of the library
    bool instrument; // a general instrument: the kind of gage that stays at a machine
};

// The weights add up to 100, so each is a percentage. The order matters: makeLibrary stores the
// index, and index 2 is the plug gage category the quoted serial uses.
const Category kCategories[] = {
    {"Thread Plug", "TP", Shape::ThreadPlug, 18, false}, {"Thread Ring", "TR", Shape::RingGage, 8, false},
    {"Plug Gage", "PG", Shape::PlugGage, 16, false},     {"Pin Gage", "PN", Shape::PlugGage, 10, false},
    {"Ring Gage", "RG", Shape::RingGage, 5, false},      {"Snap Gage", "SG", Shape::Caliper, 5, false},
    {"Micrometer", "MIC", Shape::Micrometer, 10, true},  {"Caliper", "CAL", Shape::Caliper, 8, true},
    {"Bore Gage", "BG", Shape::Indicator, 6, true},      {"Indicator", "IND", Shape::Indicator, 7, true},
    {"Height Gage", "HG", Shape::Indicator, 2, true},    {"Depth Mic", "DM", Shape::Micrometer, 3, true},
    {"Radius Gage", "RAD", Shape::PlugGage, 2, false},
};

// Dispatches on the category's name; a name no branch matches, among kCategories only Radius Gage,
// falls to the radius set at the end.
QString describe(Random& random, const Category& category)
{
    static const QVector<QString> threadsInternal =
        list({"#4-40 UNC-2B", "#6-32 UNC-2B", "#8-32 UNC-2B", "#10-24 UNC-2B", "#10-32 UNF-2B", "1/4-20 UNC-2B",
              "1/4-28 UNF-2B", "5/16-18 UNC-2B", "5/16-24 UNF-2B", "3/8-16 UNC-2B", "3/8-24 UNF-2B",
              "7/16-14 UNC-2B", "1/2-13 UNC-2B", "1/2-20 UNF-2B", "5/8-11 UNC-2B", "5/8-18 UNF-2B",
              "3/4-10 UNC-2B", "3/4-16 UNF-2B", "1-8 UNC-2B", "M4x0.7 6H", "M5x0.8 6H", "M6x1.0 6H",
              "M8x1.25 6H", "M10x1.5 6H", "M12x1.75 6H", "M16x2.0 6H", "1/8-27 NPT", "1/4-18 NPT",
              "3/8-18 NPT", "1/2-14 NPT", "3/4-14 NPT", "7/16-20 UNF-3B", "9/16-18 UNF-3B"});
    static const QVector<QString> brands = list({"Mitutoyo", "Starrett", "Brown & Sharpe", "Fowler", "Tesa"});
    const QString name = fromLatin(category.name);
    if (name == QLatin1String("Thread Plug")) {
        const QString thread = random.pick(threadsInternal);
        return QStringLiteral("Thread Plug Gage ") + thread +
               (thread.endsWith(QLatin1String("NPT")) ? QStringLiteral(" L1") : QStringLiteral(" GO/NOGO"));
    }
    if (name == QLatin1String("Thread Ring")) {
        // Ring gages reuse the internal thread list, turned into the matching external class (2B
        // to 2A, 3B to 3A, 6H to 6g); NPT sizes stay as they are.
        QString thread = random.pick(threadsInternal);
        thread.replace(QLatin1String("2B"), QLatin1String("2A"))
            .replace(QLatin1String("3B"), QLatin1String("3A"))
            .replace(QLatin1String("6H"), QLatin1String("6g"));
        return QStringLiteral("Thread Ring Gage ") + thread +
               (random.chance(0.5) ? QStringLiteral(" GO") : QStringLiteral(" NOGO"));
    }
    if (name == QLatin1String("Plug Gage")) {
        // From 625 to 20000 in steps of 5: .0625 to 2.0000 inches.
        const int size = random.between(125, 4000) * 5;
        return QStringLiteral("Plug Gage ") + inches(size) + QStringLiteral(" +.000") +
               QString::number(random.between(1, 9)) + QStringLiteral(" GO/NOGO");
    }
    if (name == QLatin1String("Pin Gage")) {
        // From 545 to 37495 in steps of 5: .0545 to 3.7495 inches.
        return QStringLiteral("Pin Gage ") + inches(random.between(110, 7500) * 5 - 5) +
               (random.chance(0.5) ? QStringLiteral(" Class ZZ Minus") : QStringLiteral(" Class ZZ Plus"));
    }
    if (name == QLatin1String("Ring Gage")) {
        // Multiples of 625, a sixteenth of an inch: 1.2500 to 10.0000 inches.
        return QStringLiteral("Master Setting Ring ") + inches(random.between(20, 160) * 625);
    }
    if (name == QLatin1String("Snap Gage")) {
        // The high size runs from .1250 to 2.0000 in steps of .0025; the low size is .0005 to
        // .0020 below it.
        const int high = random.between(50, 800) * 25;
        return QStringLiteral("Snap Gage ") + inches(high) + QLatin1Char('/') +
               inches(high - random.between(1, 4) * 5);
    }
    if (name == QLatin1String("Micrometer")) {
        const int from = random.between(0, 11);
        return random.pick(brands) + QStringLiteral(" OD Micrometer %1-%2\" .0001").arg(from).arg(from + 1);
    }
    if (name == QLatin1String("Caliper")) {
        static const QVector<QString> kinds = list({"Dial Caliper", "Digital Caliper", "Vernier Caliper"});
        static const QVector<QString> ranges = list({"0-6\"", "0-8\"", "0-12\"", "0-150 mm"});
        return random.pick(brands) + QLatin1Char(' ') + random.pick(kinds) + QLatin1Char(' ') +
               random.pick(ranges);
    }
    if (name == QLatin1String("Bore Gage")) {
        static const QVector<QString> ranges =
            list({".250-.400\"", ".400-.600\"", ".6-1.4\"", "1.4-2.4\"", "2.0-6.0\"", "6.0-12.0\""});
        return (random.chance(0.3) ? QStringLiteral("Intrimik ") : QStringLiteral("Dial Bore Gage ")) +
               random.pick(ranges);
    }
    if (name == QLatin1String("Indicator")) {
        static const QVector<QString> kinds =
            list({"Test Indicator .0005\"", "Test Indicator .0001\"", "Dial Indicator 1\" x .001\"",
                  "Dial Indicator 2\" x .0005\"", "Digital Indicator 0.5\""});
        return random.pick(brands) + QLatin1Char(' ') + random.pick(kinds);
    }
    if (name == QLatin1String("Height Gage")) {
        return random.pick(brands) + QStringLiteral(" Height Gage %1\" Digital").arg(random.chance(0.5) ? 12 : 24);
    }
    if (name == QLatin1String("Depth Mic")) {
        return random.pick(brands) + QStringLiteral(" Depth Micrometer 0-%1\"").arg(random.chance(0.5) ? 3 : 6);
    }
    static const QVector<QString> radii = list({"1/32-1/4\"", "17/64-1/2\"", "0.5-13 mm"});
    return QStringLiteral("Radius Gage Set ") + random.pick(radii);
}

// Both thread categories go to thread cabinets, pin and plug gages to pin cabinets, instruments to
// shelves lettered A to F; ring, snap and radius gages go to racks A to H.
QString storagePlace(Random& random, const Category& category)
{
    const QString name = fromLatin(category.name);
    if (name.startsWith(QLatin1String("Thread"))) {
        return QStringLiteral("Thread Cab T%1 Dwr %2").arg(random.between(1, 4)).arg(random.between(1, 20));
    }
    if (name == QLatin1String("Pin Gage") || name == QLatin1String("Plug Gage")) {
        return QStringLiteral("Pin Cab P%1 Row %2").arg(random.between(1, 6)).arg(random.between(1, 30));
    }
    if (category.instrument) {
        return QStringLiteral("Crib Shelf %1-%2").arg(random.between(1, 8)).arg(QChar(u'A' + random.between(0, 5)));
    }
    return QStringLiteral("Rack %1 Bin %2").arg(QChar(u'A' + random.between(0, 7))).arg(random.between(100, 499));
}

// copies holds 0-based indexes into m_crib.gages; a gage's id is its index plus one.
struct Serial
{
    QString serial;
    int category = 0;
    QVector<int> copies; // indexes into the gage list, in library order
};

class Builder
{
public:
    Builder(DemoScale scale, const QString& pictureFolder, const QDateTime& now, quint32 seed)
        : m_size(DemoSize::of(scale)), m_pictureFolder(pictureFolder), m_now(now), m_random(seed)
    {
    }

    // Machines are made first, from the count of programs with kits.
    DemoCrib build()
    {
        m_machines = makeMachines(m_random, m_size.programsWithKits);
        makeLibrary();
        makePrograms();
        makePermanentGages();
        makeKits();
        replayHistory();
        sendToCalibration();
        return std::move(m_crib);
    }

private:
    // The category draw rolls 1 to the weight total and subtracts weights until the roll fits: a
    // roll of 30 passes Thread Plug (30-18 = 12) and Thread Ring (12-8 = 4) and lands on Plug
    // Gage.
    void makeLibrary()
    {
        int totalWeight = 0;
        for (const Category& c : kCategories) {
            totalWeight += c.weight;
        }
        QHash<QString, int> nextNumber;
        m_crib.gages.reserve(m_size.gages + m_size.gages / 10);
        while (m_crib.gages.size() < m_size.gages) {
            int roll = m_random.between(1, totalWeight);
            int categoryIndex = 0;
            while (roll > kCategories[categoryIndex].weight) {
                roll -= kCategories[categoryIndex].weight;
                ++categoryIndex;
            }
            const Category& category = kCategories[categoryIndex];
            const QString prefix = fromLatin(category.prefix);
            // Each prefix starts at a random 100 to 900 and grows by 1 to 3 per serial, so serials
            // under one prefix are distinct and ascending, e.g. "TP-0412".
            int& number = nextNumber[prefix];
            if (number == 0) {
                number = m_random.between(100, 900);
            }
            number += m_random.between(1, 3);
            Serial serial;
            serial.serial = prefix + QStringLiteral("-%1").arg(number, 4, 10, QLatin1Char('0'));
            serial.category = categoryIndex;
            // Most serials are a single gage; some have a few interchangeable copies.
            const int roll2 = m_random.between(1, 100);
            // One copy 55%, two 25%, three 12%, four to six 8%. The count is checked only between
            // serials, so the library can pass the target by a few copies; the reserve allows 10%
            // over.
            const int copies = roll2 <= 55 ? 1 : roll2 <= 80 ? 2 : roll2 <= 92 ? 3 : m_random.between(4, 6);
            addSerial(serial, copies, category);
        }
        // A customer's own gage whose serial holds a quote, as some shops type them.
        Serial quoted;
        // A serial holding an apostrophe, with two copies under Plug Gage, added after the target
        // is reached.
        quoted.serial = QStringLiteral("O'NEIL-114");
        quoted.category = 2;
        addSerial(quoted, 2, kCategories[2]);
    }

    void addSerial(Serial serial, int copies, const Category& category)
    {
        const QString description = describe(m_random, category);
        const QString place = storagePlace(m_random, category);
        // Formats rotate by serial order, which relies on formats() holding at least six entries;
        // all copies of a serial share format, description, place and whether they have a picture.
        const QString format = DemoPictures::formats()[int(m_serials.size() % 6)];
        const bool withPicture = !m_random.chance(0.08);
        // A quarter of single-copy serials get an empty suffix; every other copy is lettered A, B,
        // C in order.
        const bool singleWithoutSuffix = copies == 1 && m_random.chance(0.25);
        for (int c = 0; c < copies; ++c) {
            DemoGage gage;
            // Ids run 1, 2, 3 in library order, so an id is the gage's index plus one; checkOut
            // and checkIn rely on that.
            gage.id = int(m_crib.gages.size()) + 1;
            gage.serial = serial.serial;
            gage.suffix = singleWithoutSuffix ? QString() : QString(QChar(u'A' + c));
            gage.description = description;
            gage.location = place;
            gage.picture = withPicture ? m_pictureFolder + DemoPictures::fileName(category.shape, format) : QString();
            gage.active = m_random.chance(0.97) ? 1 : 0;
            gage.category = fromLatin(category.name);
            serial.copies << int(m_crib.gages.size());
            m_crib.gages << gage;
        }
        m_serialIndex.insert(serial.serial, int(m_serials.size()));
        m_serials << serial;
    }

    // Some copies of general instruments stay at one machine for good; the first goes to the machine of the
    // first kit that is out today, whose kit uses it.
    void makePermanentGages()
    {
        // m_outToday must already hold a program, so this runs after makePrograms.
        const QString firstMachine = m_crib.programs[m_outToday[0]].machine;
        for (int s = 0; s < m_serials.size(); ++s) {
            const Serial& serial = m_serials[s];
            // The first qualifying serial always becomes permanent, at the first kit's machine;
            // later ones only by a 12% chance, at a random machine. Only instrument serials with
            // two or more copies qualify, and only the last copy stays at the machine, so copy 0
            // remains in the crib. With none qualifying, m_firstPermanentSerial stays -1.
            const bool first = m_firstPermanentSerial < 0;
            if (serial.copies.size() < 2 || !kCategories[serial.category].instrument ||
                (!first && !m_random.chance(0.12))) {
                continue;
            }
            DemoGage& gage = m_crib.gages[serial.copies.last()];
            const QString machine = first ? firstMachine : m_random.pick(m_machines).name;
            if (first) {
                m_firstPermanentSerial = s;
            }
            // Status 18 is the value checkOut, checkIn and toCrib test to leave these gages and
            // their lines as they are.
            gage.status = 18;
            gage.machine = machine;
            gage.location = QStringLiteral("At Machine");
            m_permanent.insert(machine + QLatin1Char('\n') + serial.serial, serial.copies.last());
            m_permanentSerialsAt[machine] << s;
        }
    }

    void makePrograms()
    {
        static const QVector<QString> nouns =
            list({"HOUSING", "SHAFT", "BRACKET", "FLANGE", "VALVE BODY", "MANIFOLD", "BUSHING", "PISTON",
                  "COVER", "SPACER", "GEAR BLANK", "NOZZLE", "ADAPTER", "YOKE", "CLEVIS", "PLATE", "HUB",
                  "SLEEVE", "END CAP", "BASE", "CYLINDER HEAD", "PUMP BODY", "COUPLING", "ROD END", "BEARING CAP"});
        static const QVector<QString> qualifiers =
            list({"PUMP", "DRIVE", "MOUNTING", "HYDRAULIC", "BRONZE", "2 IN", "BEARING", "MAIN", "REAR",
                  "FRONT", "LH", "RH", "SST", "ALUM", "TITANIUM", "SPLINED", "THREADED", "ANGLED", "6061-T6"});
        static const QVector<QString> latheOps =
            list({"Turn OD & Face", "Bore & Thread ID", "Rough Turn", "Finish Turn", "Groove & Cut Off",
                  "Face & Chamfer", "Drill & Ream Center", "Thread OD"});
        static const QVector<QString> millOps =
            list({"Mill Face & Pockets", "Drill & Tap", "Finish Profile", "Bore Bearing Fits", "Mill Slots",
                  "Drill Cross Holes", "Spot Face & C'Bore", "Mill Back Side"});
        const int total = m_size.programsWithKits + m_size.programsWithoutKits;
        QSet<QString> partNumbers;
        m_crib.programs.reserve(total);
        while (m_crib.programs.size() < total) {
            QString part;
            do {
                switch (m_random.between(0, 3)) {
                case 0:
                    part = QStringLiteral("%1-%2-%3")
                               .arg(m_random.between(1000, 9999))
                               .arg(m_random.between(0, 9999), 4, 10, QLatin1Char('0'))
                               .arg(m_random.between(1, 12), 2, 10, QLatin1Char('0'));
                    break;
                case 1:
                    part = QStringLiteral("A%1").arg(m_random.between(10000, 99999));
                    break;
                case 2:
                    part = QStringLiteral("%1-%2").arg(m_random.between(100, 999)).arg(m_random.between(10000, 99999));
                    break;
                default:
                    part = QStringLiteral("MV-%1-%2")
                               .arg(m_random.between(1000, 9999))
                               .arg(QChar(u'A' + m_random.between(0, 5)));
                    break;
                }
            } while (partNumbers.contains(part));
            partNumbers.insert(part);
            const QString description = m_random.pick(nouns) + QStringLiteral(", ") + m_random.pick(qualifiers);
            const bool turned = m_random.chance(0.45);
            // Operations are numbered 10, 20, and so on, and cut short so the program count lands
            // exactly on the total.
            const int operations = std::min(m_random.between(1, 5), total - int(m_crib.programs.size()));
            for (int op = 1; op <= operations; ++op) {
                // A turned part starts on a lathe and may finish on a mill, a prismatic part stays on mills.
                const bool onLathe = turned && op <= 2;
                // fitting is never empty, since makeMachines always yields both lathes and mills.
                QVector<int> fitting;
                for (int m = 0; m < m_machines.size(); ++m) {
                    if (m_machines[m].lathe == onLathe) {
                        fitting << m;
                    }
                }
                DemoProgram program;
                program.id = int(m_crib.programs.size()) + 1;
                program.partNumber = part;
                program.operation = QString::number(op * 10);
                program.partDescription = description;
                program.opDescription = m_random.pick(onLathe ? latheOps : millOps);
                program.figCode = QStringLiteral("F%1").arg(m_random.between(1, 12));
                program.machine = m_machines[m_random.pick(fitting)].name;
                m_crib.programs << program;
            }
        }
        // Which programs have kits, and in which order kits go out today.
        QVector<int> order(total);
        std::iota(order.begin(), order.end(), 0);
        m_random.shuffle(order);
        m_withKit = QVector<bool>(total, true);
        for (int i = 0; i < m_size.programsWithoutKits; ++i) {
            m_withKit[order[i]] = false;
        }
        order.remove(0, m_size.programsWithoutKits);
        // The first kits of this order are out now: about one and a half per machine (the job running and
        // the next one staged), at least enough for every kit location to occur.
        const int out = std::max(8, int(m_machines.size()) * 3 / 2);
        m_outToday = order.mid(0, out);
        // Before that, a share of the other kits went out and came back.
        m_outEarlier = order.mid(out, int((order.size() - out) * 0.3));
    }

    // The gages many kits use (the common sizes and instruments); the crib keeps several copies of each.
    QVector<int> popularSerials()
    {
        // Serials with three or more copies, shuffled; the first max(20, a twelfth of all serials)
        // are kept, or all of them when fewer.
        QVector<int> many;
        for (int s = 0; s < m_serials.size(); ++s) {
            if (m_serials[s].copies.size() >= 3) {
                many << s;
            }
        }
        m_random.shuffle(many);
        return many.mid(0, std::max(20, int(m_serials.size() / 12)));
    }

    void makeKits()
    {
        const QVector<int> popular = popularSerials();
        // Two kits out today share a serial with a single gage: the second finds it out with the first.
        int sharedSerial = -1;
        // The first single-copy serial whose gage is at status 0; -1 when there is none, and then
        // no kit gets the shared line.
        for (int s = 0; s < m_serials.size() && sharedSerial < 0; ++s) {
            if (m_serials[s].copies.size() == 1 && m_crib.gages[m_serials[s].copies[0]].status == 0) {
                sharedSerial = s;
            }
        }
        // The first three kits out today; replayHistory checks them out in this order.
        const int first = m_outToday[0];
        const int second = m_outToday[1];
        const int withoutLink = m_outToday[2];

        m_crib.lines.reserve(m_size.programsWithKits * m_size.meanLinesPerKit * 11 / 10);
        int retired = 0;
        for (int p = 0; p < m_crib.programs.size(); ++p) {
            if (!m_withKit[p]) {
                continue;
            }
            const DemoProgram& program = m_crib.programs[p];
            const int mean = m_size.meanLinesPerKit;
            // Line counts spread evenly around the mean: a mean of 12 gives 4 to 20.
            const int count = m_random.between(std::max(2, mean / 3), mean * 2 - std::max(2, mean / 3));
            QSet<int> used;
            int number = 0;
            auto addLine = [&](int serialIndex) {
                DemoKitLine line;
                line.counter = int(m_crib.lines.size()) + 1;
                line.programId = program.id;
                line.number = ++number;
                const Serial& serial = m_serials[serialIndex];
                // A program uses the copy kept permanently at its own machine when there is one,
                // else the serial's first copy; the line starts with that gage's status and date.
                const int gageIndex = m_permanent.value(program.machine + QLatin1Char('\n') + serial.serial,
                                                        serial.copies[0]);
                copyFromGage(line, m_crib.gages[gageIndex]);
                line.link = m_crib.gages[gageIndex].id;
                line.category = m_crib.gages[gageIndex].category;
                m_crib.lines << line;
            };
            // The first kit gets no customer or retired lines, so its only added lines are the
            // shared and permanent ones below.
            const bool clean = p == first;
            for (int i = 0; i < count; ++i) {
                if (!clean && m_random.chance(0.008)) {
                    addCustomerLine(program, ++number);
                    continue;
                }
                if (!clean && m_random.chance(0.004)) {
                    addRetiredLine(program, ++number, ++retired);
                    continue;
                }
                // Programs at a machine use the permanent gages that stay there.
                const QVector<int>& atMachine = m_permanentSerialsAt[program.machine];
                // 5% of draws take a serial permanent at this machine, then 20% of the rest a
                // popular serial, otherwise any serial. A skipped duplicate adds no line, so a kit
                // can end with fewer than count lines.
                int serial = !atMachine.isEmpty() && m_random.chance(0.05) ? m_random.pick(atMachine)
                             : m_random.chance(0.2)                       ? m_random.pick(popular)
                                                      : m_random.between(0, int(m_serials.size()) - 1);
                // A kit rarely needs two gages of one serial.
                if (used.contains(serial) && !m_random.chance(0.05)) {
                    continue;
                }
                used.insert(serial);
                addLine(serial);
            }
            // Both the first and second kit get the single free gage, so the second, checked out
            // later, finds it out with the first.
            if ((p == first || p == second) && sharedSerial >= 0 && !used.contains(sharedSerial)) {
                addLine(sharedSerial);
            }
            if (p == first && m_firstPermanentSerial >= 0 && !used.contains(m_firstPermanentSerial)) {
                addLine(m_firstPermanentSerial);
            }
            if (p == withoutLink) {
                addCustomerLine(program, ++number);
            }
            // Lines of one kit are appended together, so the range is found by walking back from
            // the end.
            m_kitRange.insert(program.id, {m_firstLineOf(program.id), int(m_crib.lines.size())});
        }
    }

    // Walks back over the trailing lines with this program id; a kit with no lines gets an empty
    // range at the end.
    int m_firstLineOf(int programId) const
    {
        int i = int(m_crib.lines.size());
        while (i > 0 && m_crib.lines[i - 1].programId == programId) {
            --i;
        }
        return i;
    }

    // Status and date are copied too, so a line pointing at a permanent gage starts at 18.
    static void copyFromGage(DemoKitLine& line, const DemoGage& gage)
    {
        line.serial = gage.serial;
        line.suffix = gage.suffix;
        line.description = gage.description;
        line.location = gage.location;
        line.picture = gage.picture;
        line.machine = gage.machine;
        line.status = gage.status;
        line.checkedOutDate = gage.checkedOutDate;
    }

    // A gage the customer lends with the job: it is on the kit sheet but not in the library.
    void addCustomerLine(const DemoProgram& program, int number)
    {
        // link 0 names no gage; checkOut gives such a line status 6 and counts the kit as missing
        // a line. The CUST number is drawn afresh each time and can repeat.
        DemoKitLine line;
        line.counter = int(m_crib.lines.size()) + 1;
        line.programId = program.id;
        line.number = number;
        line.link = 0;
        line.serial = QStringLiteral("CUST-%1").arg(m_random.between(1, 9999), 4, 10, QLatin1Char('0'));
        line.description = QStringLiteral("Customer Supplied Gage");
        line.category = QStringLiteral("Customer Gage");
        line.location = QStringLiteral("With Job Traveler");
        m_crib.lines << line;
    }

    // A line still naming a gage that has since been scrapped from the library.
    void addRetiredLine(const DemoProgram& program, int number, int retired)
    {
        DemoKitLine line;
        line.counter = int(m_crib.lines.size()) + 1;
        line.programId = program.id;
        line.number = number;
        // The link is twice the target library size plus the running count of retired lines; the
        // serials count up from PG-90001.
        line.link = m_size.gages * 2 + retired;
        line.serial = QStringLiteral("PG-%1").arg(90000 + retired);
        line.suffix = QStringLiteral("A");
        line.description = QStringLiteral("Plug Gage (scrapped)");
        line.category = QStringLiteral("Plug Gage");
        line.location = QStringLiteral("Scrap");
        m_crib.lines << line;
    }

    // Check-out as the shop records it: each line's gage goes out with the kit, a gage out with another kit
    // is replaced by a free copy of its serial, permanent gages stay permanent.
    void checkOut(DemoProgram& program, const QDateTime& when)
    {
        // A program absent from m_kitRange gets the default pair (0, 0) and an empty walk.
        const auto [from, to] = m_kitRange.value(program.id);
        bool lineMissing = false;
        bool noFreeCopy = false;
        // Records the latest lookup: unchanged by lines with no link, 0 for a link past the
        // library, 1 for a found gage, or the serial's copy count when a replacement was sought.
        int lastFound = -1; // no lookup yet
        for (int l = from; l < to; ++l) {
            DemoKitLine& line = m_crib.lines[l];
            if (line.status == 1) {
                continue;
            }
            const int gageIndex = line.link - 1;
            if (line.link <= 0 || gageIndex >= m_crib.gages.size()) {
                lastFound = line.link <= 0 ? lastFound : 0;
                line.status = 6;
                lineMissing = true;
                continue;
            }
            lastFound = 1;
            DemoGage& gage = m_crib.gages[gageIndex];
            const int gageStatus = gage.status;
            const int holder = gage.kit;
            // A permanent gage (18) keeps its status; any other is marked out. The kit is recorded
            // only when the gage was not already out, so a gage out with another kit keeps that
            // holder.
            if (gageStatus != 18) {
                gage.status = 1;
            }
            gage.checkedOutDate = when;
            if (gageStatus != 1) {
                gage.kit = program.id;
            }
            // The gage is out with another kit: the line moves to the first copy of its serial at
            // status 0, or gets status 2 when none is free. A single-copy serial never finds one.
            if (gageStatus == 1 && holder != line.programId) {
                const Serial& serial = m_serials[m_serialIndex.value(line.serial)];
                lastFound = int(serial.copies.size());
                bool taken = false;
                if (serial.copies.size() > 1) {
                    for (int copyIndex : serial.copies) {
                        DemoGage& copy = m_crib.gages[copyIndex];
                        if (copy.status != 0) {
                            continue;
                        }
                        copyFromGage(line, copy);
                        line.link = copy.id;
                        copy.status = 1;
                        copy.checkedOutDate = when;
                        copy.kit = program.id;
                        taken = true;
                        break;
                    }
                }
                // A line marked 18 keeps that status even when its gage was out elsewhere.
                if (line.status != 18) {
                    line.status = taken ? 1 : 2;
                    noFreeCopy = noFreeCopy || !taken;
                }
                continue;
            }
            line.status = gageStatus == 18 ? 18 : 1;
            line.checkedOutDate = when;
        }
        // The kit gets 10 when a line has no gage, the latest lookup was past the library, or a
        // replacement was missing; otherwise 1.
        program.status = lineMissing || lastFound == 0 || noFreeCopy ? 10 : 1;
        program.checkedOutDate = when;
    }

    void checkIn(DemoProgram& program)
    {
        // Every line not marked 18 goes back to 0. A gage is freed only when this kit holds it; a
        // permanent gage keeps 18 but loses the kit, and a free gage still naming some kit has the
        // kit cleared.
        const auto [from, to] = m_kitRange.value(program.id);
        for (int l = from; l < to; ++l) {
            DemoKitLine& line = m_crib.lines[l];
            const int lineStatus = line.status;
            if (lineStatus != 18) {
                line.status = 0;
            }
            if (line.link <= 0 || line.link > m_crib.gages.size()) {
                continue;
            }
            DemoGage& gage = m_crib.gages[line.link - 1];
            if (gage.kit == line.programId) {
                if (lineStatus != 18) {
                    gage.status = 0;
                }
                gage.kit = 0;
            } else if (gage.status == 0 && gage.kit != 0) {
                gage.kit = 0;
            }
        }
        program.status = 0;
    }

    // "To Crib": lines that went out come back to the crib with the kit.
    void toCrib(DemoProgram& program, bool incomplete)
    {
        const auto [from, to] = m_kitRange.value(program.id);
        bool usedLine = false;
        for (int l = from; l < to; ++l) {
            DemoKitLine& line = m_crib.lines[l];
            usedLine = usedLine || line.status == 2;
            // Lines at 0, 2 or 18 stay as they are; every other line gets 16.
            if (line.status != 0 && line.status != 2 && line.status != 18) {
                line.status = 16;
            }
        }
        // 17 when asked for or when a line is at 2 (its gage was out with another kit), else 16.
        // Gage records are left unchanged.
        program.status = incomplete || usedLine ? 17 : 16;
    }

    QVector<QDateTime> moments(int count, qint64 fromSecondsAgo, qint64 toSecondsAgo)
    {
        QVector<qint64> ago;
        for (int i = 0; i < count; ++i) {
            // Uniform whole seconds between the two bounds, later sorted oldest first, each with 0
            // to 999 ms added. The span must fit in int: 400 days less 40 is 31,104,000 seconds.
            ago << fromSecondsAgo - qint64(m_random.between(0, int(fromSecondsAgo - toSecondsAgo)));
        }
        std::sort(ago.begin(), ago.end(), std::greater<>());
        QVector<QDateTime> out;
        for (qint64 a : ago) {
            out << m_now.addSecs(-a).addMSecs(m_random.between(0, 999));
        }
        return out;
    }

    void replayHistory()
    {
        const qint64 day = 24 * 3600;
        // Earlier kits go out and come back one at a time, between 400 and 40 days ago, so each
        // finds the crib as the previous one left it.
        const QVector<QDateTime> earlier = moments(int(m_outEarlier.size()), 400 * day, 40 * day);
        for (int i = 0; i < m_outEarlier.size(); ++i) {
            DemoProgram& program = m_crib.programs[m_outEarlier[i]];
            checkOut(program, earlier[i]);
            checkIn(program);
        }
        // Today's kits go out in kit order over the last 21 days and stay out, so the first kit
        // takes its gages before the second asks for the shared one.
        const QVector<QDateTime> today = moments(int(m_outToday.size()), 21 * day, 0);
        for (int i = 0; i < m_outToday.size(); ++i) {
            checkOut(m_crib.programs[m_outToday[i]], today[i]);
        }
        // Some kits came back to the crib; the second kit holds a line whose gage was out elsewhere, so it
        // comes back incomplete. The first kit stays at its machine.
        bool completeToCrib = false;
        // Starting at 1 keeps the first kit at its machine. The second goes back with incomplete
        // false, yet ends at 17 when it holds a line at 2; the first later kit at status 1 returns
        // complete as 16; past index 2 others return by a 30% chance, a tenth of those marked
        // incomplete.
        for (int i = 1; i < m_outToday.size(); ++i) {
            DemoProgram& program = m_crib.programs[m_outToday[i]];
            if (i == 1) {
                toCrib(program, false);
            } else if (!completeToCrib && program.status == 1) {
                toCrib(program, false);
                completeToCrib = true;
            } else if (i > 2 && m_random.chance(0.3)) {
                toCrib(program, m_random.chance(0.1));
            }
        }
    }

    // Some free gages are away for calibration.
    void sendToCalibration()
    {
        // Free means status 0 and no kit.
        QVector<int> free;
        for (int g = 0; g < m_crib.gages.size(); ++g) {
            if (m_crib.gages[g].status == 0 && m_crib.gages[g].kit == 0) {
                free << g;
            }
        }
        m_random.shuffle(free);
        // Keeps max(2, 3% of the library) gages, or all free ones when fewer: 1,000 gages give 30.
        // Sorting restores library order, so the dates are drawn gage by gage in a fixed order.
        free.resize(std::min(free.size(), qsizetype(std::max(2, int(m_crib.gages.size()) * 3 / 100))));
        std::sort(free.begin(), free.end());
        for (int g : free) {
            DemoGage& gage = m_crib.gages[g];
            gage.status = 15;
            gage.checkedOutDate = m_now.addSecs(-qint64(m_random.between(1, 30)) * 24 * 3600);
        }
    }

    DemoSize m_size;
    QString m_pictureFolder;
    QDateTime m_now;
    Random m_random;
    DemoCrib m_crib;
    QVector<Machine> m_machines;
    QVector<Serial> m_serials;
    // Serial text to its index in m_serials; checkOut uses it to find a line's copies.
    QHash<QString, int> m_serialIndex;
    QHash<QString, int> m_permanent; // machine + "\n" + serial -> gage index
    // Machine name to the indexes of serials permanent there, read by makeKits.
    QHash<QString, QVector<int>> m_permanentSerialsAt;
    int m_firstPermanentSerial = -1;
    // One flag per program index, set by makePrograms.
    QVector<bool> m_withKit;
    QVector<int> m_outToday;   // program indexes, in the order their kits went out
    QVector<int> m_outEarlier; // program indexes
    QHash<int, std::pair<int, int>> m_kitRange; // P_ID -> [first, end) line index
};

} // namespace

// Each call builds with a fresh Builder, so calls share no state.
DemoCrib DemoCrib::make(DemoScale scale, const QString& pictureFolder, const QDateTime& now, quint32 seed)
{
    return Builder(scale, pictureFolder, now, seed).build();
}

} // namespace morvale
