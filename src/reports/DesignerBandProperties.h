#pragma once

#include "reports/ReportDefinition.h"

#include <QWidget>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvale {

// The designer's fields for what a band holds besides its elements: its name, its print condition, a group
// header's expression and new-page choice, a sub-detail's dataset and the band's script.
class DesignerBandProperties final : public QWidget
{
    Q_OBJECT
public:
    explicit DesignerBandProperties(QWidget* parent = nullptr);

    // Shows a band (null: none selected); datasets are the names a sub-detail may run over.
    void showBand(const ReportBand* band, const QStringList& datasets);

    // An edit of the band, to be made an undoable change.
    std::function<void(const std::function<void(ReportBand&)>& change, const QString& description)> onChange;
    std::function<void()> onEditScript;

private:
    QLineEdit* m_name;
    QLineEdit* m_condition;
    QLabel* m_expressionLabel;
    QLineEdit* m_expression;
    QCheckBox* m_newPage;
    QLabel* m_datasetLabel;
    QComboBox* m_dataset;
    QPushButton* m_script;
    bool m_updating = false;
};

} // namespace morvale
