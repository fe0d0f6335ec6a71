/*
 * Shows a band's settings in a form and reports each user edit through onChange. An edit is a
 * function that applies the new value to a ReportBand, sent with a description. The script button
 * calls onEditScript. showBand fills the fields and hides the rows that do not fit the band's
 * kind. It raises m_updating meanwhile, so the signals fired by filling are not sent back as
 * edits.
 */
#include "reports/DesignerBandProperties.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace morvale {

DesignerBandProperties::DesignerBandProperties(QWidget* parent)
    : QWidget(parent),
      m_name(new QLineEdit(this)),
      m_condition(new QLineEdit(this)),
      m_expressionLabel(new QLabel(tr("Group by:"), this)),
      m_expression(new QLineEdit(this)),
      m_newPage(new QCheckBox(tr("Each group on a new page"), this)),
      m_datasetLabel(new QLabel(tr("Rows of:"), this)),
      m_dataset(new QComboBox(this)),
      m_script(new QPushButton(tr("Script..."), this))
{
    auto* form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    m_name->setObjectName(QStringLiteral("BandNameEdit"));
    m_condition->setObjectName(QStringLiteral("BandConditionEdit"));
    m_condition->setPlaceholderText(tr("always"));
    m_condition->setToolTip(tr("An expression; the band prints only when it is true"));
    m_expression->setObjectName(QStringLiteral("GroupExpressionEdit"));
    m_expression->setToolTip(tr("A new group starts where this expression's value changes"));
    m_newPage->setObjectName(QStringLiteral("GroupNewPageCheck"));
    m_dataset->setObjectName(QStringLiteral("SubDetailDatasetCombo"));
    // Editable, so a dataset name can be typed as well as picked.
    m_dataset->setEditable(true);
    m_script->setObjectName(QStringLiteral("BandScriptButton"));
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Print when:"), m_condition);
    form->addRow(m_expressionLabel, m_expression);
    form->addRow(QString(), m_newPage);
    form->addRow(m_datasetLabel, m_dataset);
    form->addRow(QString(), m_script);

    // Every edit goes through this check. Nothing is sent while showBand is filling the fields, or
    // while onChange is unset.
    auto change = [this](const std::function<void(ReportBand&)>& edit, const QString& description) {
        if (!m_updating && onChange)
            onChange(edit, description);
    };
    connect(m_name, &QLineEdit::editingFinished, this, [this, change] {
        // The trimmed text is captured by value when editing finishes, so the edit sets that value
        // rather than what the field holds later. editingFinished also fires on unchanged text.
        change([text = m_name->text().trimmed()](ReportBand& b) { b.name = text; }, tr("Band name"));
    });
    connect(m_condition, &QLineEdit::editingFinished, this, [this, change] {
        change([text = m_condition->text().trimmed()](ReportBand& b) { b.printCondition = text; }, tr("Print condition"));
    });
    connect(m_expression, &QLineEdit::editingFinished, this, [this, change] {
        change([text = m_expression->text().trimmed()](ReportBand& b) { b.expression = text; }, tr("Group expression"));
    });
    connect(m_newPage, &QCheckBox::toggled, this, [change](bool on) {
        change([on](ReportBand& b) { b.newPage = on; }, tr("New page per group"));
    });
    // On an editable combo this fires as the text is typed, so each keystroke gives its own
    // dataset edit.
    connect(m_dataset, &QComboBox::currentTextChanged, this, [change](const QString& name) {
        change([name](ReportBand& b) { b.dataset = name.trimmed(); }, tr("Sub-detail dataset"));
    });
    connect(m_script, &QPushButton::clicked, this, [this] {
        if (onEditScript)
            onEditScript();
    });
}

void DesignerBandProperties::showBand(const ReportBand* band, const QStringList& datasets)
{
    m_updating = true;
    // With no band the form is disabled and every field is cleared.
    setEnabled(band != nullptr);
    // Only a group header shows the group settings, and only a sub-detail shows the dataset. The
    // other rows are hidden and their fields emptied.
    const bool group = band != nullptr && band->kind == ReportBand::Kind::GroupHeader;
    const bool sub = band != nullptr && band->kind == ReportBand::Kind::SubDetail;
    m_name->setText(band ? band->name : QString());
    m_condition->setText(band ? band->printCondition : QString());
    m_expression->setText(group ? band->expression : QString());
    m_newPage->setChecked(group && band->newPage);
    for (QWidget* w : std::initializer_list<QWidget*>{m_expressionLabel, m_expression, m_newPage})
        w->setVisible(group);
    // The list is rebuilt on each call, then the band's name is set as the text, so a name missing
    // from the list still shows.
    m_dataset->clear();
    m_dataset->addItems(datasets);
    m_dataset->setCurrentText(sub ? band->dataset : QString());
    m_datasetLabel->setVisible(sub);
    m_dataset->setVisible(sub);
    // A script of only white space counts as none.
    const bool scripted = band != nullptr && !band->script.trimmed().isEmpty();
    m_script->setText(scripted ? tr("Script... (has one)") : tr("Script..."));
    m_updating = false;
}

} // namespace morvale
