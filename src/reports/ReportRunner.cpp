/*
 * Runs a report definition over its datasets and hands the laid-out pages to a PageSink.
 * ReportRunner::run builds a Walk, whose constructor compiles the report and sets up the totals,
 * the optional script host, the band builder, and either the label or the ordinary paginator.
 * Walk::run follows a GroupPlan over the detail rows, printing group headers, the detail,
 * sub-detail blocks and group footers for each row, and the summary at the end. RowKeeper records
 * where each moved dataset stood and puts it back when the walk ends, normally or by an exception.
 * A DataError is rethrown as a ReportError with reason Data.
 */
#include "reports/ReportRunner.h"

#include "data/DataError.h"
#include "reports/BandBuilder.h"
#include "reports/CompiledReport.h"
#include "reports/GroupPlan.h"
#include "reports/LabelPaginator.h"
#include "reports/PageSink.h"
#include "reports/Paginator.h"
#include "reports/ReportAggregates.h"
#include "reports/ReportDataSources.h"
#include "reports/ReportError.h"
#include "reports/ReportScriptHost.h"
#include "reports/ReportSettings.h"
#include "reports/ReportSource.h"
#include "reports/RunContext.h"

#include <memory>
#include <optional>

namespace morvale {

namespace {

// Puts every dataset the walk moved back on the row it was on, masters first, also when the walk fails.
class RowKeeper final
{
    // It holds dataset pointers and restores them in its destructor, so a copy would restore them
    // twice.
    Q_DISABLE_COPY_MOVE(RowKeeper)
public:
    RowKeeper() = default;
    ~RowKeeper()
    {
        // The order is that of each source's first move, and the detail dataset is moved before
        // any sub-detail. The row is checked against the current row count. Errors are swallowed
        // so the destructor never throws while an exception is unwinding.
        for (const auto& [source, row] : std::as_const(m_rows)) {
            try {
                if (row >= 0 && row < source->rowCount())
                    source->moveTo(row);
            } catch (const std::exception&) {
                // The walk's own error is the one the user sees.
            }
        }
    }
    void moveTo(ReportSource* source, int row)
    {
        if (source == nullptr || row < 0)
            return;
        // Only the first move of a source records its row. A detail dataset standing on row 3 and
        // then moved to rows 0, 1 and 2 is still put back on row 3.
        if (std::none_of(m_rows.cbegin(), m_rows.cend(), [source](const auto& kept) { return kept.first == source; }))
            m_rows.append({source, source->currentRow()});
        source->moveTo(row);
    }

private:
    QList<QPair<ReportSource*, int>> m_rows;
};

// One run: the compiled report, its totals, its scripts and the walk over the rows.
class Walk final
{
public:
    Walk(const ReportDefinition& report, ReportDataSources& sources, const AppConfig& config, const QString& userDataDir,
         const QDateTime& now, std::chrono::milliseconds scriptLimit, PageSink& sink)
        : m_report(report),
          m_sources(sources),
          m_detail(report.dataset.isEmpty() ? nullptr : sources.source(report.dataset)),
          m_compiled(report, m_aggregates),
          m_context(sources, m_detail, m_aggregates, now)
    {
        // Without scripts, or with scripts switched off in the program settings, m_scripts stays
        // null and the band builder gets null.
        if (report.hasScripts() && ReportSettings::program().scriptsEnabled) {
            ScriptReportApi::Access access;
            // The callbacks read m_context at call time, so a script sees the row and page current
            // when it runs.
            access.field = [this](const QString& name) { return m_context.field(name); };
            access.pageNumber = [this] { return m_context.pageNumber(); };
            access.lineNumber = [this] { return m_context.lineNumber(); };
            m_scripts = std::make_unique<ReportScriptHost>(report, access, scriptLimit);
        }
        m_builder = std::make_unique<BandBuilder>(report, m_compiled, m_context, m_scripts.get(), config, userDataDir);
        Paginator::PageBands pageBands;
        pageBands.title = [this]() -> std::optional<LaidOutBand> {
            const int index = m_report.bandIndex(ReportBand::Kind::Title);
            return index < 0 ? std::nullopt : buildWith(index, m_detail);
        };
        pageBands.top = [this](int) {
            QList<LaidOutBand> top;
            // The page header comes first, then the column header. A band that is missing, or that
            // is built to nothing, is skipped.
            for (ReportBand::Kind kind : {ReportBand::Kind::PageHeader, ReportBand::Kind::ColumnHeader}) {
                const int index = m_report.bandIndex(kind);
                if (index < 0)
                    continue;
                if (std::optional<LaidOutBand> band = buildWith(index, m_detail))
                    top.append(std::move(*band));
            }
            return top;
        };
        pageBands.footer = [this](int) -> std::optional<LaidOutBand> {
            const int index = m_report.bandIndex(ReportBand::Kind::PageFooter);
            return index < 0 ? std::nullopt : buildWith(index, m_detail);
        };
        // Exactly one paginator is made, and pageBands are used only by the ordinary one.
        if (report.labels.isOn())
            m_labels = std::make_unique<LabelPaginator>(report.labels, report.margins, sink);
        else
            m_paginator = std::make_unique<Paginator>(report.contentRect(), sink, pageBands);
        m_context.setPageNumber([this] { return m_labels ? m_labels->pageNumber() : m_paginator->pageNumber(); });
    }

    void run()
    {
        RowKeeper keeper;
        // Lets runSubDetail move its datasets through this same keeper. It is valid only while
        // run() executes.
        m_keeper = &keeper;
        QList<Expression> groups;
        for (int level = 0; level < m_report.groupCount(); ++level)
            groups << m_compiled.band(m_report.groupHeaderIndex(level)).group;
        const int detailIndex = m_report.bandIndex(ReportBand::Kind::Detail);
        const Expression condition = detailIndex >= 0 ? m_compiled.band(detailIndex).printCondition : Expression();
        m_context.setBandSource(m_detail);
        m_aggregates.startDetail(int(groups.size()));
        // The callback adds each row to the totals while the plan is made, so every total is known
        // before the first band prints.
        const GroupPlan plan = GroupPlan::make(m_detail, m_report.dataset.isEmpty(), groups, condition, m_context,
                                               [this](const QVector<int>& g) { m_aggregates.addDetailRow(m_context, g); });
        const int levels = plan.levels();
        for (int k = 0; k < plan.count(); ++k) {
            keeper.moveTo(m_detail, plan.row(k));
            m_context.setCurrentGroups(plan.groupsAt(k));
            m_context.setLineNumber(k + 1);
            for (int level = 0; level < levels; ++level) {
                if (!plan.starts(k, level))
                    continue;
                const int header = m_report.groupHeaderIndex(level);
                // A group asking for a new page does not break before the first row, so the report
                // never opens with an empty page.
                if (m_report.bands[header].newPage && k > 0)
                    breakPage();
                // The header is kept together with the detail band and the headers of the inner
                // groups. With a detail of 5 and inner headers of 3 and 4, a level-0 header keeps
                // 12 below it.
                double keepWith = detailIndex >= 0 ? m_report.bands[detailIndex].height : 0;
                for (int inner = level + 1; inner < levels; ++inner)
                    keepWith += m_report.bands[m_report.groupHeaderIndex(inner)].height;
                print(header, m_detail, keepWith);
            }
            if (detailIndex >= 0)
                print(detailIndex, m_detail);
            // Sub-details print only without labels.
            for (int b = 0; b < m_report.bands.size() && !m_labels; ++b) {
                if (m_report.bands[b].kind == ReportBand::Kind::SubDetail)
                    runSubDetail(b);
            }
            // Set again so the footers see this detail row's groups and line number after the
            // sub-detail blocks.
            m_context.setCurrentGroups(plan.groupsAt(k));
            m_context.setLineNumber(k + 1);
            // Footers close from the innermost group outward.
            for (int level = levels - 1; level >= 0; --level) {
                if (plan.ends(k, level))
                    print(m_report.groupFooterIndex(level), m_detail);
            }
        }
        // The summary sees no current group.
        m_context.setCurrentGroups({});
        if (const int summary = m_report.bandIndex(ReportBand::Kind::Summary); summary >= 0)
            print(summary, m_detail);
        // Finishing places the last page.
        if (m_labels)
            m_labels->finish();
        else
            m_paginator->finish();
        m_keeper = nullptr;
    }

private:
    std::optional<LaidOutBand> buildWith(int band, ReportSource* source)
    {
        m_context.setBandSource(source);
        return m_builder->build(band);
    }

    void print(int band, ReportSource* source, double keepWith = 0)
    {
        // Labels hold the detail band only; the other bands are not even built, so their scripts do not run.
        if (m_labels) {
            // Only the detail band is built for labels.
            if (m_report.bands[band].kind != ReportBand::Kind::Detail)
                return;
            if (std::optional<LaidOutBand> laid = buildWith(band, source))
                m_labels->place(*laid);
            return;
        }
        // A band that builds to nothing takes no space.
        if (std::optional<LaidOutBand> laid = buildWith(band, source))
            m_paginator->place(std::move(*laid), keepWith);
    }

    void breakPage()
    {
        if (m_labels)
            m_labels->breakPage();
        else
            m_paginator->breakPage();
    }

    void runSubDetail(int band)
    {
        const ReportBand& definition = m_report.bands[band];
        // A sub-detail whose dataset is not found prints nothing.
        ReportSource* source = m_sources.source(definition.dataset);
        if (source == nullptr)
            return;
        const int header = m_report.subDetailHeaderIndex(band);
        const int footer = m_report.subDetailFooterIndex(band);
        // Sub-detail rows are numbered from 1, and the detail's own line number is put back at the
        // end.
        const int detailLine = m_context.lineNumber();
        m_context.setBandSource(source);
        m_aggregates.startSubDetail(band);
        // The plan has no groups; while it is made, its rows feed this band's sub-detail totals.
        const GroupPlan plan = GroupPlan::make(source, false, {}, m_compiled.band(band).printCondition, m_context,
                                               [this, band](const QVector<int>&) { m_aggregates.addSubDetailRow(band, m_context); });
        if (plan.count() > 0) {
            if (header >= 0)
                print(header, source, definition.height);
            for (int j = 0; j < plan.count(); ++j) {
                // Moved through the run's keeper, so the sub-detail dataset is also put back
                // afterwards.
                m_keeper->moveTo(source, plan.row(j));
                m_context.setLineNumber(j + 1);
                print(band, source);
            }
            if (footer >= 0)
                print(footer, source);
        }
        m_context.setLineNumber(detailLine);
    }

    const ReportDefinition& m_report;
    ReportDataSources& m_sources;
    ReportSource* m_detail;
    ReportAggregates m_aggregates;
    CompiledReport m_compiled;
    RunContext m_context;
    std::unique_ptr<ReportScriptHost> m_scripts;
    std::unique_ptr<BandBuilder> m_builder;
    std::unique_ptr<Paginator> m_paginator;
    std::unique_ptr<LabelPaginator> m_labels; // instead of m_paginator when the report prints labels
    RowKeeper* m_keeper = nullptr;
};

} // namespace

ReportRunner::ReportRunner(const ReportDefinition& report, ReportDataSources& sources, const AppConfig& config,
                           QString userDataDir)
    : m_report(report), m_sources(sources), m_config(config), m_userDataDir(std::move(userDataDir))
{
}

void ReportRunner::run(PageSink& sink)
{
    // One moment is used for the whole run.
    const QDateTime now = m_now.isValid() ? m_now : QDateTime::currentDateTime();
    try {
        Walk walk(m_report, m_sources, m_config, m_userDataDir, now, m_scriptLimit, sink);
        walk.run();
    } catch (const ReportError&) {
        throw;
    } catch (const DataError& error) {
        throw ReportError(QStringLiteral("The report stopped because a database refused to give its rows: %1")
                              .arg(error.message()),
                          ReportError::Reason::Data);
    }
}

QList<ReportPageContent> ReportRunner::run()
{
    PageList pages;
    run(pages);
    // PageList keeps each page it is handed.
    return std::move(pages.pages);
}

} // namespace morvale
