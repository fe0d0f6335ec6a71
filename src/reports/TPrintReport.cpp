/*
 * Dialog for choosing a report by name. An editable combo lists the given reports, picks the
 * default case-insensitively and shows the default's text even when it is not in the list.
 * choose() sets the caption of the print button, selects the text and runs the dialog with exec();
 * reportName() returns whatever the combo's text is, typed names included. The print button
 * accepts only a non-empty name and otherwise reports through the message handler, which shows a
 * message box unless replaced with setMessageHandler().
 */
#include "reports/TPrintReport.h"

#include "ui/TeMessageBox.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace morvale {

TPrintReport::TPrintReport(const QStringList& reportList, const QString& defaultReport, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_group(new QGroupBox(tr("Reports"), this)), m_combo(new QComboBox(m_group)),
      m_ok(new QPushButton(tr("Print"), this)), m_cancel(new QPushButton(tr("Cancel"), this))
{
    setObjectName(QStringLiteral("PrintReport"));
    setWindowTitle(tr("Choose Report"));
    m_group->setObjectName(QStringLiteral("TeGroupBox1"));
    m_combo->setObjectName(QStringLiteral("TeComboBox1"));
    m_ok->setObjectName(QStringLiteral("TeButton1"));
    m_cancel->setObjectName(QStringLiteral("TeButton2"));

    m_combo->setEditable(true);
    // Names typed into the combo are not added to its list.
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMinimumWidth(240);
    m_combo->addItems(reportList);
    int selected = -1;
    // The first case-insensitive match is taken; with no match, selected stays -1 and no item is
    // current.
    for (int i = 0; i < reportList.size() && selected < 0; ++i) {
        if (reportList.at(i).compare(defaultReport, Qt::CaseInsensitive) == 0)
            selected = i;
    }
    m_combo->setCurrentIndex(selected);
    // Set after the index, so the box shows defaultReport exactly as given; for example, "sales"
    // still reads "sales" when the item "Sales" matched.
    m_combo->setEditText(defaultReport);

    auto* groupLayout = new QVBoxLayout(m_group);
    groupLayout->addWidget(m_combo);

    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TPrintReport::TeButton1Click);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_group);
    layout->addLayout(buttons);
    // The dialog is fixed at its layout's preferred size and cannot be resized.
    setFixedSize(layout->sizeHint());

    // The default handler shows the text in a message box over this dialog.
    m_message = [this](const QString& text) { TeMessageBox(this).message(text); };
}

bool TPrintReport::choose(const QString& okCaption)
{
    m_ok->setText(okCaption);
    m_combo->setFocus();
    // The whole name is selected, so typing replaces it.
    m_combo->lineEdit()->selectAll();
    return exec() == QDialog::Accepted;
}

QString TPrintReport::reportName() const
{
    return m_combo->currentText();
}

void TPrintReport::setMessageHandler(std::function<void(const QString&)> handler)
{
    m_message = std::move(handler);
}

void TPrintReport::TeButton1Click()
{
    // Only an empty text is refused; a name not in the list is accepted and returned by
    // reportName().
    if (reportName().isEmpty()) {
        m_message(tr("Need Report Filename"));
        return;
    }
    accept();
}

} // namespace morvale
