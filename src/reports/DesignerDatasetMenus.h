#pragma once

#include "reports/ReportDefinition.h"

#include <QObject>

#include <functional>
#include <optional>

class QMenu;
class QWidget;

namespace morvale {

// The designer's "Table" and "Query" menus: add a dataset of that kind to the report, and edit or remove each
// one it has. Renaming a dataset renames it wherever the report names it as a whole (the detail dataset, a
// sub-detail, a master, a field or picture element); removing one unlinks the datasets it was master of.
class DesignerDatasetMenus final : public QObject
{
    Q_OBJECT
public:
    struct Access
    {
        std::function<const ReportDefinition&()> report;
        std::function<void(const ReportDefinition& changed, const QString& description)> change;
        // Shows the dataset for editing; nothing when cancelled.
        std::function<std::optional<ReportDataset>(const ReportDataset& dataset)> edit;
    };

    DesignerDatasetMenus(Access access, QWidget* parent);

    QMenu* tableMenu() const { return m_tables; }
    QMenu* queryMenu() const { return m_queries; }
    // Lists the report's datasets again; call after every change of the report.
    void rebuild();

    // What the menus' items do.
    void add(ReportDataset::Kind kind);
    void edit(const QString& name);
    void remove(const QString& name);

    // The report with one dataset replaced by another, its old name renamed wherever it stands.
    static ReportDefinition replaced(const ReportDefinition& report, const QString& oldName, const ReportDataset& dataset);
    static ReportDefinition removed(const ReportDefinition& report, const QString& name);

private:
    void fill(QMenu* menu, ReportDataset::Kind kind);

    Access m_access;
    QMenu* m_tables;
    QMenu* m_queries;
};

} // namespace morvale
