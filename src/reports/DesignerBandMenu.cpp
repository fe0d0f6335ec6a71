/*
 * Builds the Bands menu and turns its choices into edits of the designer's report. A handler
 * either edits a copy of m_designer.report() and hands it to changeReport with a description, or
 * asks ReportDesigner to add or remove a band. The selected band from targetBand decides what the
 * sub-detail and remove entries act on. update sets the checks and enabled states from the current
 * report.
 */
#include "reports/DesignerBandMenu.h"

#include "reports/DesignerPrompt.h"
#include "reports/ReportDesigner.h"

namespace morvale {

namespace {

// update pairs m_once[i] with entry i, so this list and m_once must stay in the same order.
const QList<ReportBand::Kind> kOnceKinds{ReportBand::Kind::Title,  ReportBand::Kind::PageHeader,
                                         ReportBand::Kind::ColumnHeader, ReportBand::Kind::Detail,
                                         ReportBand::Kind::Summary, ReportBand::Kind::PageFooter};

} // namespace

DesignerBandMenu::DesignerBandMenu(ReportDesigner& designer) : QMenu(tr("Bands"), &designer), m_designer(designer)
{
    setObjectName(QStringLiteral("BandMenu"));
    for (ReportBand::Kind kind : kOnceKinds) {
        QAction* action = addAction(bandCaption(kind));
        action->setObjectName(QStringLiteral("Band_%1").arg(bandKindName(kind)));
        action->setCheckable(true);
        // The check state after the click decides the edit: checked adds the band with a height of
        // 10, and unchecked removes it.
        connect(action, &QAction::triggered, this, [this, kind](bool on) {
            ReportDefinition changed = m_designer.report();
            if (on)
                changed.addBand(kind, 10);
            else
                changed.removeBand(kind);
            m_designer.changeReport(changed, on ? tr("Add band") : tr("Remove band"));
        });
        m_once.append(action);
    }
    addSeparator();
    QAction* group = addAction(tr("New Group..."));
    group->setObjectName(QStringLiteral("NewGroupAction"));
    // Cancelling the prompt, or entering only spaces, does nothing.
    connect(group, &QAction::triggered, this, [this] {
        const auto expression = m_designer.prompt().text(
            tr("New Group"), tr("Group the rows by (an expression, such as a field):"));
        if (expression && !expression->trimmed().isEmpty())
            m_designer.addGroup(expression->trimmed());
    });
    QAction* sub = addAction(tr("New Sub-Detail..."));
    sub->setObjectName(QStringLiteral("NewSubDetailAction"));
    connect(sub, &QAction::triggered, this, [this] {
        const auto dataset = m_designer.prompt().item(
            tr("New Sub-Detail"), tr("Print for each detail row the rows of:"), m_designer.allDatasetNames());
        if (dataset && !dataset->trimmed().isEmpty())
            m_designer.addSubDetail(dataset->trimmed());
    });
    m_subHeader = addAction(tr("Sub-Detail Header"));
    m_subHeader->setObjectName(QStringLiteral("SubDetailHeaderAction"));
    m_subHeader->setCheckable(true);
    connect(m_subHeader, &QAction::triggered, this, [this](bool on) { toggleSubDetailPart(true, on); });
    m_subFooter = addAction(tr("Sub-Detail Footer"));
    m_subFooter->setObjectName(QStringLiteral("SubDetailFooterAction"));
    m_subFooter->setCheckable(true);
    connect(m_subFooter, &QAction::triggered, this, [this](bool on) { toggleSubDetailPart(false, on); });
    addSeparator();
    m_remove = addAction(tr("Remove Selected Band"));
    m_remove->setObjectName(QStringLiteral("RemoveBandAction"));
    // update disables this entry unless the selected band is in a group or a sub-detail.
    connect(m_remove, &QAction::triggered, this, [this] { m_designer.removeBandAt(m_designer.targetBand()); });
}

// Acts on the sub-detail that holds the selected band, and does nothing when there is none.
void DesignerBandMenu::toggleSubDetailPart(bool header, bool on)
{
    const ReportDefinition& report = m_designer.report();
    const int sub = report.subDetailOf(m_designer.targetBand());
    if (sub < 0)
        return;
    ReportDefinition changed = report;
    const int part = header ? report.subDetailHeaderIndex(sub) : report.subDetailFooterIndex(sub);
    const bool present = part >= 0;
    if (on && !present) {
        ReportBand band;
        band.kind = header ? ReportBand::Kind::SubDetailHeader : ReportBand::Kind::SubDetailFooter;
        band.height = 7;
        // A header goes in at the sub-detail's own index, pushing the sub-detail down one, and a
        // footer goes right after it, both 7 high. If the part is already in the requested state,
        // the bands are left as they are.
        changed.bands.insert(header ? sub : sub + 1, band);
    } else if (!on && present) {
        changed.bands.removeAt(part);
    }
    m_designer.changeReport(changed, header ? tr("Sub-detail header") : tr("Sub-detail footer"));
}

void DesignerBandMenu::update()
{
    const ReportDefinition& report = m_designer.report();
    // The checks are read from the report, so they follow it however it was changed.
    for (qsizetype i = 0; i < m_once.size(); ++i)
        m_once[i]->setChecked(report.band(kOnceKinds.at(i)) != nullptr);
    const int target = m_designer.targetBand();
    const int sub = report.subDetailOf(target);
    m_subHeader->setEnabled(sub >= 0);
    m_subFooter->setEnabled(sub >= 0);
    m_subHeader->setChecked(report.subDetailHeaderIndex(sub) >= 0);
    m_subFooter->setChecked(report.subDetailFooterIndex(sub) >= 0);
    // Only group and sub-detail bands are removed here; the once-only bands are switched off with
    // their checks.
    const bool removable = target >= 0 && target < report.bands.size()
                           && (report.groupLevel(target) >= 0 || sub >= 0);
    m_remove->setEnabled(removable);
}

} // namespace morvale
