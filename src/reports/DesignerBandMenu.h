#pragma once

#include <QList>
#include <QMenu>

namespace morvale {

class ReportDesigner;

// The designer's "Bands" menu: the bands a report has once (title, page header, column header, detail,
// summary, page footer) switched on and off; a new group (header and footer, inside the others) on an
// expression; a new sub-detail over a dataset, and a header and footer for the selected one; and removing
// the selected group or sub-detail.
class DesignerBandMenu final : public QMenu
{
    Q_OBJECT
public:
    explicit DesignerBandMenu(ReportDesigner& designer);

    // Sets the checks and what can be chosen from the report and the selected band.
    void update();

private:
    void toggleSubDetailPart(bool header, bool on);

    ReportDesigner& m_designer;
    QList<QAction*> m_once;
    QAction* m_subHeader;
    QAction* m_subFooter;
    QAction* m_remove;
};

} // namespace morvale
