/*
 * A form that edits a report's label sheet: a switch, the counts across and down, and four
 * millimetre boxes for label width, height and the two gaps, with a note and a red problem line.
 * showSheet fills every field from a given sheet while m_updating is set, so the signals its
 * setters emit are not passed on. Each edit by the user rebuilds the sheet with sheet() and hands
 * it to onChange, and the owner decides whether to keep it.
 */
#include "reports/DesignerLabelProperties.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QSpinBox>

namespace morvale {

namespace {

// A sheet of 3 x 7 labels of 63.5 x 38.1 mm, the most common on A4, offered when labels are switched on.
LabelSheet commonSheet()
{
    LabelSheet sheet;
    sheet.across = 3;
    sheet.down = 7;
    sheet.width = 63.5;
    sheet.height = 38.1;
    // Only the gap across is set here; the gap down keeps LabelSheet's own default.
    sheet.gapAcross = 2.5;
    return sheet;
}

} // namespace

DesignerLabelProperties::DesignerLabelProperties(QWidget* parent)
    : QWidget(parent),
      m_form(new QFormLayout(this)),
      m_on(new QCheckBox(tr("Print as labels"), this)),
      m_across(new QSpinBox(this)),
      m_down(new QSpinBox(this)),
      m_note(new QLabel(tr("Only the detail band prints, once per row in the next label (across, then down); "
                           "the left and top margins place the first label."),
                        this)),
      m_problem(new QLabel(this))
{
    QFormLayout* form = m_form;
    form->setContentsMargins(0, 0, 0, 0);
    m_on->setObjectName(QStringLiteral("LabelsCheck"));
    m_across->setObjectName(QStringLiteral("LabelsAcrossSpin"));
    m_across->setRange(1, LabelSheet::kMostAcross);
    m_down->setObjectName(QStringLiteral("LabelsDownSpin"));
    m_down->setRange(1, LabelSheet::kMostDown);
    auto* counts = new QHBoxLayout;
    counts->addWidget(m_across);
    counts->addWidget(new QLabel(tr("across,"), this));
    counts->addWidget(m_down);
    counts->addWidget(new QLabel(tr("down"), this));
    auto* size = new QHBoxLayout;
    auto* gaps = new QHBoxLayout;
    // The names, the tips and the order in which boxes enter m_sizes must agree: sheet() and
    // showSheet read index 0 as width, 1 as height, 2 and 3 as the gaps.
    const QStringList names{QStringLiteral("LabelWidthSpin"), QStringLiteral("LabelHeightSpin"),
                            QStringLiteral("LabelGapAcrossSpin"), QStringLiteral("LabelGapDownSpin")};
    const QStringList tips{tr("Width"), tr("Height"), tr("Gap across"), tr("Gap down")};
    for (int i = 0; i < names.size(); ++i) {
        auto* box = new QDoubleSpinBox(this);
        box->setObjectName(names[i]);
        box->setToolTip(tips[i]);
        // Width and height start at 1 mm and the gaps at 0; without keyboard tracking a typed
        // value gives one change when typing ends, not one per keystroke.
        box->setRange(i < 2 ? 1 : 0, 500);
        box->setDecimals(2);
        box->setSingleStep(0.5);
        box->setKeyboardTracking(false);
        (i < 2 ? size : gaps)->addWidget(box);
        m_sizes.append(box);
    }
    m_note->setWordWrap(true);
    m_note->setStyleSheet(QStringLiteral("color: #505060"));
    m_problem->setObjectName(QStringLiteral("LabelsProblemLabel"));
    m_problem->setWordWrap(true);
    m_problem->setStyleSheet(QStringLiteral("color: #b00000"));
    // Row order matters: showSheet treats row 0 as the switch and the last row as the problem, and
    // hides every row between them when labels are off.
    form->addRow(QString(), m_on);
    form->addRow(tr("Labels:"), counts);
    form->addRow(tr("Label (mm):"), size);
    form->addRow(tr("Gaps (mm):"), gaps);
    form->addRow(m_note);
    form->addRow(m_problem);

    auto changed = [this] {
        if (!m_updating && onChange)
            onChange(sheet());
    };
    connect(m_on, &QCheckBox::toggled, this, [this](bool on) {
        if (m_updating || !onChange)
            return;
        // Switching on offers the common sheet rather than the hidden fields' values; switching
        // off sends the same default sheet that sheet() returns while unchecked.
        onChange(on ? commonSheet() : LabelSheet());
    });
    connect(m_across, &QSpinBox::valueChanged, this, changed);
    connect(m_down, &QSpinBox::valueChanged, this, changed);
    for (QDoubleSpinBox* box : std::as_const(m_sizes))
        connect(box, &QDoubleSpinBox::valueChanged, this, changed);
}

LabelSheet DesignerLabelProperties::sheet() const
{
    // Unchecked, the counts and sizes are ignored and a default-constructed sheet is returned.
    if (!m_on->isChecked())
        return {};
    LabelSheet sheet;
    sheet.across = m_across->value();
    sheet.down = m_down->value();
    sheet.width = m_sizes[0]->value();
    sheet.height = m_sizes[1]->value();
    sheet.gapAcross = m_sizes[2]->value();
    sheet.gapDown = m_sizes[3]->value();
    return sheet;
}

void DesignerLabelProperties::showSheet(const LabelSheet& sheet, const QString& problem)
{
    // Set first so that the toggled and valueChanged signals emitted by the setters below reach no
    // onChange.
    m_updating = true;
    m_on->setChecked(sheet.isOn());
    // While labels are off, the hidden boxes are filled from the common sheet.
    const LabelSheet shown = sheet.isOn() ? sheet : commonSheet();
    m_across->setValue(shown.across);
    m_down->setValue(shown.down);
    const QList<double> values{shown.width, shown.height, shown.gapAcross, shown.gapDown};
    for (int i = 0; i < m_sizes.size(); ++i)
        m_sizes[i]->setValue(values[i]);
    // Without labels only the switch shows, and the problem (the last row) whenever there is one.
    for (int row = 1; row < m_form->rowCount() - 1; ++row)
        m_form->setRowVisible(row, sheet.isOn());
    m_problem->setText(problem);
    m_problem->setVisible(!problem.isEmpty());
    m_updating = false;
}

} // namespace morvale
