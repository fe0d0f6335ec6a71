#pragma once

#include "reports/LabelSheet.h"

#include <QList>
#include <QWidget>

#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QFormLayout;
class QLabel;
class QSpinBox;

namespace morvale {

// The designer's fields for a label sheet: whether the report prints labels, how many across and down,
// their size and the gaps between them, and why a sheet cannot be (it does not fit the paper).
class DesignerLabelProperties final : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerLabelProperties(QWidget* parent = nullptr);

    // Shows the report's sheet and, when it cannot be changed as asked, why.
    void showSheet(const LabelSheet& sheet, const QString& problem);
    // The sheet as the fields hold it.
    LabelSheet sheet() const;

    // The user changed the sheet.
    std::function<void(const LabelSheet& sheet)> onChange;

private:
    QFormLayout* m_form;
    QCheckBox* m_on;
    QSpinBox* m_across;
    QSpinBox* m_down;
    QList<QDoubleSpinBox*> m_sizes; // width, height, gap across, gap down
    QLabel* m_note;
    QLabel* m_problem;
    bool m_updating = false;
};

} // namespace morvale
