#include "reports/ReportRunner.h"

#include "config/AppError.h"
#include "data/Dataset.h"
#include "library/PictureLoader.h"
#include "reports/ReportPictures.h"

#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPen>

namespace morvale {

namespace {

constexpr double kEpsilon = 1e-6;

QString displayText(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        return dt.time() == QTime(0, 0) ? QLocale().toString(dt.date(), QLocale::ShortFormat)
                                        : QLocale().toString(dt, QLocale::ShortFormat);
    }
    case QMetaType::QDate:
        return QLocale().toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::Double:
        return QString::number(value.toDouble(), 'g', 15);
    default:
        return value.toString();
    }
}

// Puts a dataset back on the row it was on, also when the walk ends with an error.
class RowKeeper final
{
    Q_DISABLE_COPY_MOVE(RowKeeper)
public:
    explicit RowKeeper(Dataset* dataset) : m_dataset(dataset), m_row(dataset ? dataset->recNo() : -1) {}
    ~RowKeeper()
    {
        if (m_dataset == nullptr || !m_dataset->isActive() || m_row < 0 || m_row >= m_dataset->recordCount())
            return;
        try {
            if (m_dataset->recNo() != m_row)
                m_dataset->setRecNo(m_row);
        } catch (const std::exception&) {
            // The walk's own error is the one the user sees.
        }
    }

private:
    Dataset* m_dataset;
    int m_row;
};

} // namespace

ReportRunner::ReportRunner(const ReportDefinition& report, DatasetLookup lookup, const AppConfig& config,
                           QString userDataDir)
    : m_report(report), m_lookup(std::move(lookup)), m_config(config), m_userDataDir(std::move(userDataDir))
{
}

Dataset* ReportRunner::dataset(const QString& name) const
{
    if (name.isEmpty() || !m_lookup)
        return nullptr;
    Dataset* found = m_lookup(name);
    return found != nullptr && found->isActive() ? found : nullptr;
}

QString ReportRunner::fieldText(const QString& datasetField) const
{
    const QString datasetName = datasetField.section(QLatin1Char('.'), 0, 0);
    const QString fieldName = datasetField.section(QLatin1Char('.'), 1);
    Dataset* source = dataset(datasetName);
    if (source == nullptr || source->isEmpty() || !source->hasField(fieldName))
        return {};
    return displayText(source->value(fieldName));
}

QList<ReportPageContent> ReportRunner::run()
{
    if (!m_now.isValid())
        m_now = QDateTime::currentDateTime();
    m_pages.clear();

    Dataset* rows = dataset(m_report.dataset);
    const RowKeeper keeper(rows);

    startPage();
    if (const ReportBand* detail = m_report.band(ReportBand::Kind::Detail)) {
        auto placeDetail = [&] {
            if (m_bodyOnPage && !fits(detail->height)) {
                finishPage();
                startPage();
            }
            place(*detail);
            m_bodyOnPage = true;
        };
        if (m_report.dataset.isEmpty()) {
            placeDetail();
        } else if (rows != nullptr && !rows->isEmpty()) {
            for (rows->first(); !rows->eof(); rows->next())
                placeDetail();
        }
    }
    if (const ReportBand* summary = m_report.band(ReportBand::Kind::Summary)) {
        if (m_bodyOnPage && !fits(summary->height)) {
            finishPage();
            startPage();
        }
        place(*summary);
    }
    finishPage();
    return m_pages;
}

void ReportRunner::startPage()
{
    m_pages.append(ReportPageContent());
    m_y = m_report.contentRect().top();
    m_bodyOnPage = false;
    if (m_pages.size() == 1) {
        if (const ReportBand* title = m_report.band(ReportBand::Kind::Title))
            place(*title);
    }
    for (ReportBand::Kind kind : {ReportBand::Kind::PageHeader, ReportBand::Kind::ColumnHeader}) {
        if (const ReportBand* band = m_report.band(kind))
            place(*band);
    }
}

void ReportRunner::finishPage()
{
    if (const ReportBand* footer = m_report.band(ReportBand::Kind::PageFooter)) {
        m_y = m_report.contentRect().bottom() - footer->height;
        place(*footer);
    }
}

bool ReportRunner::fits(double height) const
{
    const ReportBand* footer = m_report.band(ReportBand::Kind::PageFooter);
    const double bottom = m_report.contentRect().bottom() - (footer ? footer->height : 0.0);
    return m_y + height <= bottom + kEpsilon;
}

void ReportRunner::place(const ReportBand& band)
{
    const QPointF origin(m_report.contentRect().left(), m_y);
    ReportPageContent& page = m_pages.last();
    for (const ReportElement& element : band.elements) {
        ReportItem item;
        item.element = element;
        item.rect = element.rect.translated(origin);
        switch (element.kind) {
        case ReportElement::Kind::Text:
            item.text = element.text;
            break;
        case ReportElement::Kind::Field:
            item.text = fieldText(element.field);
            break;
        case ReportElement::Kind::System:
            switch (element.system) {
            case ReportElement::SystemValue::Date:
                item.text = QLocale().toString(m_now.date(), QLocale::ShortFormat);
                break;
            case ReportElement::SystemValue::Time:
                item.text = QLocale().toString(m_now.time(), QLocale::ShortFormat);
                break;
            case ReportElement::SystemValue::DateTime:
                item.text = QLocale().toString(m_now, QLocale::ShortFormat);
                break;
            case ReportElement::SystemValue::PageNumber:
                item.text = QString::number(m_pages.size());
                break;
            }
            break;
        case ReportElement::Kind::Picture:
            item.pictureFile = element.field.isEmpty()
                                   ? ReportPictures::fromFile(element.text, m_userDataDir)
                                   : ReportPictures::fromField(fieldText(element.field), m_userDataDir, m_config);
            if (!item.pictureFile.isEmpty()) {
                try {
                    item.picture = PictureLoader::load(item.pictureFile);
                } catch (const AppError&) {
                    // A damaged picture leaves its place empty; the rest of the report still prints.
                    item.pictureFile.clear();
                }
            }
            break;
        case ReportElement::Kind::HorizontalLine:
        case ReportElement::Kind::VerticalLine:
        case ReportElement::Kind::Box:
            break;
        }
        page.items.append(item);
    }
    m_y += band.height;
}

QPageLayout ReportRunner::pageLayout(const ReportDefinition& report)
{
    return QPageLayout(QPageSize(report.pageSize), report.orientation, QMarginsF(), QPageLayout::Millimeter);
}

void ReportRunner::render(const ReportDefinition& report, const QList<ReportPageContent>& pages,
                          QPagedPaintDevice& device)
{
    device.setPageLayout(pageLayout(report));
    QPainter painter(&device);
    const double dotsPerMm = device.logicalDpiX() / 25.4;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        if (i > 0)
            device.newPage();
        paintPage(painter, pages.at(i), dotsPerMm);
    }
}

void ReportRunner::paintPage(QPainter& painter, const ReportPageContent& page, double dotsPerMm)
{
    auto toDevice = [dotsPerMm](const QRectF& mm) {
        return QRectF(mm.x() * dotsPerMm, mm.y() * dotsPerMm, mm.width() * dotsPerMm, mm.height() * dotsPerMm);
    };
    for (const ReportItem& item : page.items) {
        const ReportElement& e = item.element;
        const QRectF rect = toDevice(item.rect);
        painter.save();
        switch (e.kind) {
        case ReportElement::Kind::Text:
        case ReportElement::Kind::Field:
        case ReportElement::Kind::System: {
            QFont font = painter.font();
            if (!e.fontFamily.isEmpty())
                font.setFamily(e.fontFamily);
            font.setPointSizeF(e.fontSize);
            font.setBold(e.bold);
            font.setItalic(e.italic);
            painter.setFont(font);
            painter.setPen(Qt::black);
            painter.setClipRect(rect);
            painter.drawText(rect, int(e.alignment | Qt::AlignTop) | Qt::TextWordWrap, item.text);
            break;
        }
        case ReportElement::Kind::HorizontalLine:
        case ReportElement::Kind::VerticalLine:
        case ReportElement::Kind::Box: {
            QPen pen(Qt::black);
            pen.setWidthF(std::max(e.lineWidth * dotsPerMm, 1.0));
            painter.setPen(pen);
            if (e.kind == ReportElement::Kind::HorizontalLine)
                painter.drawLine(QPointF(rect.left(), rect.center().y()), QPointF(rect.right(), rect.center().y()));
            else if (e.kind == ReportElement::Kind::VerticalLine)
                painter.drawLine(QPointF(rect.center().x(), rect.top()), QPointF(rect.center().x(), rect.bottom()));
            else
                painter.drawRect(rect);
            break;
        }
        case ReportElement::Kind::Picture:
            if (!item.picture.isNull()) {
                // Kept in proportion, centred in its place.
                QSizeF size = item.picture.size();
                size.scale(rect.size(), Qt::KeepAspectRatio);
                QRectF target(QPointF(), size);
                target.moveCenter(rect.center());
                item.picture.draw(painter, target);
            }
            break;
        }
        painter.restore();
    }
}

} // namespace morvale
