/*
 * Builds the Table and Query menus from the report's datasets and carries out their items through
 * the Access callbacks: report reads the current definition, edit shows a dataset for editing, and
 * change applies a new definition with an undo description. add, edit and remove each build a
 * whole changed copy of the report, using the static replaced and removed, and hand it to change.
 * The menus list the datasets as of the last rebuild, which the owner calls after each change.
 */
#include "reports/DesignerDatasetMenus.h"

#include <QMenu>
#include <QWidget>

namespace morvale {

namespace {

// Renames the dataset part of a "dataset.field" reference, matched without letter case; a name
// with no dot, or one of another dataset, is returned as it is. Example: "table1.SN" with Table1
// renamed to Parts gives "Parts.SN".
QString renamedField(const QString& field, const QString& oldName, const QString& newName)
{
    const qsizetype dot = field.indexOf(QLatin1Char('.'));
    if (dot < 0 || field.left(dot).compare(oldName, Qt::CaseInsensitive) != 0)
        return field;
    return newName + field.mid(dot);
}

} // namespace

DesignerDatasetMenus::DesignerDatasetMenus(Access access, QWidget* parent)
    : QObject(parent),
      m_access(std::move(access)),
      m_tables(new QMenu(tr("Table"), parent)),
      m_queries(new QMenu(tr("Query"), parent))
{
    m_tables->setObjectName(QStringLiteral("TableMenu"));
    m_queries->setObjectName(QStringLiteral("QueryMenu"));
    rebuild();
}

void DesignerDatasetMenus::rebuild()
{
    fill(m_tables, ReportDataset::Kind::Table);
    fill(m_queries, ReportDataset::Kind::Query);
}

void DesignerDatasetMenus::fill(QMenu* menu, ReportDataset::Kind kind)
{
    // The action being triggered may be among the old ones: they go once its signal has returned.
    for (QAction* old : menu->actions()) {
        menu->removeAction(old);
        if (QMenu* sub = old->menu())
            sub->deleteLater(); // its action goes with it
        else
            old->deleteLater();
    }
    const bool table = kind == ReportDataset::Kind::Table;
    QAction* add = menu->addAction(table ? tr("New Table...") : tr("New Query..."));
    add->setObjectName(table ? QStringLiteral("NewTableAction") : QStringLiteral("NewQueryAction"));
    connect(add, &QAction::triggered, this, [this, kind] { this->add(kind); });
    // The separator goes in only before the first dataset of this kind, so with none the menu
    // shows just the New item.
    bool first = true;
    for (const ReportDataset& d : m_access.report().datasets) {
        if (d.kind != kind)
            continue;
        if (first)
            menu->addSeparator();
        first = false;
        QMenu* sub = menu->addMenu(d.name);
        sub->setObjectName(QStringLiteral("DatasetMenu_%1").arg(d.name));
        QAction* edit = sub->addAction(tr("Edit..."));
        edit->setObjectName(QStringLiteral("EditDataset_%1").arg(d.name));
        // Items capture the name, not an index or pointer, so they still act on the right dataset
        // if the list changes before the next rebuild.
        connect(edit, &QAction::triggered, this, [this, name = d.name] { this->edit(name); });
        QAction* remove = sub->addAction(tr("Remove"));
        remove->setObjectName(QStringLiteral("RemoveDataset_%1").arg(d.name));
        connect(remove, &QAction::triggered, this, [this, name = d.name] { this->remove(name); });
    }
}

void DesignerDatasetMenus::add(ReportDataset::Kind kind)
{
    const ReportDefinition& report = m_access.report();
    ReportDataset fresh;
    fresh.kind = kind;
    const QString stem = kind == ReportDataset::Kind::Table ? QStringLiteral("Table") : QStringLiteral("Query");
    // Takes the first free numbered name: with Table1 and Table2 present, a new table is offered
    // as Table3.
    for (int n = 1;; ++n) {
        fresh.name = stem + QString::number(n);
        if (report.reportDataset(fresh.name) == nullptr)
            break;
    }
    // Cancelling the box changes nothing and adds no undo step.
    const std::optional<ReportDataset> made = m_access.edit(fresh);
    if (!made)
        return;
    ReportDefinition changed = report;
    changed.datasets.append(*made);
    m_access.change(changed, kind == ReportDataset::Kind::Table ? tr("New table") : tr("New query"));
}

void DesignerDatasetMenus::edit(const QString& name)
{
    const ReportDefinition& report = m_access.report();
    const ReportDataset* current = report.reportDataset(name);
    if (current == nullptr)
        return;
    const std::optional<ReportDataset> edited = m_access.edit(*current);
    if (!edited)
        return;
    // Replaces by the stored name, which may differ in letter case from the name the menu passed.
    m_access.change(replaced(report, current->name, *edited), tr("Edit dataset"));
}

void DesignerDatasetMenus::remove(const QString& name)
{
    const ReportDefinition& report = m_access.report();
    if (report.reportDataset(name) == nullptr)
        return;
    m_access.change(removed(report, name), tr("Remove dataset"));
}

ReportDefinition DesignerDatasetMenus::replaced(const ReportDefinition& report, const QString& oldName,
                                                const ReportDataset& dataset)
{
    ReportDefinition changed = report;
    // The edited dataset takes the old one's place in the list, and datasets that had it as master
    // follow its new name.
    for (ReportDataset& d : changed.datasets) {
        if (d.name.compare(oldName, Qt::CaseInsensitive) == 0)
            d = dataset;
        else if (d.master.compare(oldName, Qt::CaseInsensitive) == 0)
            d.master = dataset.name;
    }
    // Only an identical name, case included, skips the renaming below; a change of case alone
    // still renames each reference.
    if (oldName.compare(dataset.name, Qt::CaseSensitive) == 0)
        return changed;
    if (changed.dataset.compare(oldName, Qt::CaseInsensitive) == 0)
        changed.dataset = dataset.name;
    for (ReportBand& band : changed.bands) {
        if (band.dataset.compare(oldName, Qt::CaseInsensitive) == 0)
            band.dataset = dataset.name;
        for (ReportElement& e : band.elements)
            e.field = renamedField(e.field, oldName, dataset.name);
    }
    return changed;
}

ReportDefinition DesignerDatasetMenus::removed(const ReportDefinition& report, const QString& name)
{
    ReportDefinition changed = report;
    // Removes every dataset of that name regardless of case. Datasets it was master of lose the
    // master and both link fields, so none points at a dataset that is gone.
    changed.datasets.removeIf([&](const ReportDataset& d) { return d.name.compare(name, Qt::CaseInsensitive) == 0; });
    for (ReportDataset& d : changed.datasets) {
        if (d.master.compare(name, Qt::CaseInsensitive) == 0) {
            d.master.clear();
            d.masterField.clear();
            d.detailField.clear();
        }
    }
    return changed;
}

} // namespace morvale
