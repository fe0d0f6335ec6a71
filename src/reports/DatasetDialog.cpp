/*
 * Shows and checks one report dataset in a dialog. The constructor lays out the name, the
 * connection and the master link, plus either an SQL editor beside a table tree (Query) or an
 * editable table combo (Table); fillNames fills whichever exists from the tester and runs again
 * whenever the connection changes. dataset() reads the widgets back over a copy of the dataset
 * given, problem() checks that result, test() runs it through the tester into the result table,
 * and accept() will not close while problem() returns a reason, showing that reason in the message
 * label instead.
 */
#include "reports/DatasetDialog.h"

#include "data/SqlReadCheck.h"
#include "reports/ReportQueryTester.h"
#include "reports/ReportValues.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace morvale {

DatasetDialog::DatasetDialog(const ReportDataset& dataset, const QList<ReportDataset>& others,
                             const QStringList& mainWindow, const ReportQueryTester* tester, QWidget* parent)
    : QDialog(parent),
      m_dataset(dataset),
      m_others(others),
      m_tester(tester),
      m_name(new QLineEdit(dataset.name, this)),
      m_connection(new QComboBox(this)),
      m_master(new QComboBox(this)),
      m_masterField(new QLineEdit(dataset.masterField, this)),
      m_detailField(new QLineEdit(dataset.detailField, this)),
      m_result(new QTableWidget(this)),
      m_message(new QLabel(this))
{
    // The kind comes from the dataset given and cannot be changed here, so either m_sql and
    // m_names or m_table is created, and the others stay null.
    const bool query = dataset.kind == ReportDataset::Kind::Query;
    setObjectName(QStringLiteral("DatasetDialog"));
    setWindowTitle(query ? tr("Query") : tr("Table"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_name->setObjectName(QStringLiteral("DatasetNameEdit"));
    form->addRow(tr("Name:"), m_name);
    m_connection->setObjectName(QStringLiteral("ConnectionCombo"));
    // Each item stores the connection enum as int data, which fillNames, loadFields and dataset()
    // convert back.
    for (ReportDataset::Connection c : {ReportDataset::Connection::PartPrograms, ReportDataset::Connection::GageLibrary})
        m_connection->addItem(connectionCaption(c), int(c));
    // A connection that is not offered gives -1 from findData, which clears the selection.
    m_connection->setCurrentIndex(m_connection->findData(int(dataset.connection)));
    form->addRow(tr("Database:"), m_connection);
    layout->addLayout(form);

    if (query) {
        auto* split = new QSplitter(Qt::Horizontal, this);
        m_sql = new QPlainTextEdit(split);
        m_sql->setObjectName(QStringLiteral("SqlEdit"));
        m_sql->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
        m_sql->setPlainText(dataset.sql);
        m_sql->setPlaceholderText(QStringLiteral("select ... from ... where ... order by ..."));
        m_names = new QTreeWidget(split);
        m_names->setObjectName(QStringLiteral("NamesTree"));
        m_names->setHeaderLabel(tr("Tables (double-click inserts)"));
        split->addWidget(m_sql);
        split->addWidget(m_names);
        split->setStretchFactor(0, 3);
        split->setStretchFactor(1, 1);
        layout->addWidget(split, 2);
        // A table's fields are fetched only when its node is first expanded (see loadFields).
        connect(m_names, &QTreeWidget::itemExpanded, this, &DatasetDialog::loadFields);
        connect(m_names, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
            m_sql->insertPlainText(item->text(0));
            m_sql->setFocus();
        });
    } else {
        // In Table mode the combo joins the same form, under Database.
        m_table = new QComboBox(this);
        m_table->setObjectName(QStringLiteral("TableCombo"));
        m_table->setEditable(true);
        form->addRow(tr("Table:"), m_table);
    }

    auto* link = new QFormLayout;
    m_master->setObjectName(QStringLiteral("MasterCombo"));
    // The "(none)" entry carries an empty string as data, which dataset() reads as no master and
    // then clears both link fields.
    m_master->addItem(tr("(none)"), QString());
    for (const ReportDataset& other : others)
        m_master->addItem(other.name, other.name);
    for (const QString& name : mainWindow)
        m_master->addItem(name, name);
    // Matching ignores case (MatchFixedString), so a stored master "orders" selects "Orders"; an
    // unknown master falls back to "(none)".
    const int masterIndex = m_master->findData(dataset.master, Qt::UserRole, Qt::MatchFixedString);
    m_master->setCurrentIndex(masterIndex < 0 ? 0 : masterIndex);
    m_masterField->setObjectName(QStringLiteral("MasterFieldEdit"));
    m_detailField->setObjectName(QStringLiteral("DetailFieldEdit"));
    link->addRow(tr("Master:"), m_master);
    auto* fields = new QHBoxLayout;
    fields->addWidget(new QLabel(tr("rows whose"), this));
    fields->addWidget(m_detailField);
    fields->addWidget(new QLabel(tr("equals the master's"), this));
    fields->addWidget(m_masterField);
    // An empty label places the field sentence under the master combo.
    link->addRow(QString(), fields);
    layout->addLayout(link);

    auto* testButton = new QPushButton(tr("Test"), this);
    testButton->setObjectName(QStringLiteral("TestButton"));
    layout->addWidget(testButton, 0, Qt::AlignLeft);
    m_message->setObjectName(QStringLiteral("TestMessage"));
    m_message->setWordWrap(true);
    m_message->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_message);
    m_result->setObjectName(QStringLiteral("ResultTable"));
    m_result->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_result->verticalHeader()->setDefaultSectionSize(20);
    layout->addWidget(m_result, 2);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &DatasetDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(testButton, &QPushButton::clicked, this, &DatasetDialog::test);
    connect(m_connection, &QComboBox::currentIndexChanged, this, &DatasetDialog::fillNames);
    // Called once here, because currentIndexChanged does not fire for the index set before the
    // connection was made.
    fillNames();
    // fillNames clears the combo, so the stored table is set after it; an editable combo keeps a
    // name that is not among the tables.
    if (m_table != nullptr)
        m_table->setCurrentText(dataset.table);
    resize(820, 620);
}

void DatasetDialog::fillNames()
{
    const auto connection = ReportDataset::Connection(m_connection->currentData().toInt());
    // Without a tester the list is empty: the combo keeps only its text and the tree stays empty.
    const QStringList tables = m_tester ? m_tester->tables(connection) : QStringList();
    if (m_table != nullptr) {
        // The typed text survives the clear, so switching the database does not lose it.
        const QString current = m_table->currentText();
        m_table->clear();
        m_table->addItems(tables);
        m_table->setCurrentText(current);
    }
    if (m_names != nullptr) {
        m_names->clear();
        for (const QString& table : tables) {
            auto* item = new QTreeWidgetItem(m_names, {table});
            // ShowIndicator gives each table an expand arrow before it has children, so the user
            // can expand it and trigger loadFields.
            item->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
        }
    }
}

void DatasetDialog::loadFields(QTreeWidgetItem* table)
{
    // A table that already has fields is not read again; one that got no fields stays childless
    // and is read again at each expansion.
    if (table->childCount() > 0 || m_tester == nullptr)
        return;
    // The fields come from testing a throwaway Table dataset with a row count of 0; only the field
    // names of the result are used.
    ReportDataset probe;
    probe.kind = ReportDataset::Kind::Table;
    probe.connection = ReportDataset::Connection(m_connection->currentData().toInt());
    probe.table = table->text(0);
    for (const QString& field : m_tester->test(probe, 0).fields)
        new QTreeWidgetItem(table, {field});
    // After loading, a table with no fields loses its arrow.
    table->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

ReportDataset DatasetDialog::dataset() const
{
    // Starting from the copy keeps every member the dialog does not edit, such as the kind, as it
    // was.
    ReportDataset d = m_dataset;
    d.name = m_name->text().trimmed();
    d.connection = ReportDataset::Connection(m_connection->currentData().toInt());
    if (m_table != nullptr)
        d.table = m_table->currentText().trimmed();
    if (m_sql != nullptr)
        d.sql = m_sql->toPlainText();
    d.master = m_master->currentData().toString();
    // Without a master, link fields typed earlier are dropped.
    d.masterField = d.master.isEmpty() ? QString() : m_masterField->text().trimmed();
    d.detailField = d.master.isEmpty() ? QString() : m_detailField->text().trimmed();
    return d;
}

QString DatasetDialog::problem() const
{
    // The checks run in order and the first failing one is the reason returned.
    const ReportDataset d = dataset();
    if (!ReportDataset::isValidName(d.name))
        return tr("The name must start with a letter and hold only letters, digits and \"_\", and it cannot be one "
                  "of the main window's dataset names.");
    for (const ReportDataset& other : m_others) {
        // Names clash ignoring case, so "Parts" clashes with "parts".
        if (other.name.compare(d.name, Qt::CaseInsensitive) == 0)
            return tr("The report already has a dataset named \"%1\".").arg(other.name);
    }
    if (d.kind == ReportDataset::Kind::Table && d.table.isEmpty())
        return tr("Choose the table.");
    if (d.kind == ReportDataset::Kind::Query) {
        const QString why = SqlReadCheck::problem(d.sql);
        if (!why.isEmpty())
            return why;
    }
    if (!d.master.isEmpty() && (d.masterField.isEmpty() || d.detailField.isEmpty()))
        return tr("Name the field of this dataset and the field of the master that link them.");
    // Compared ignoring case, as in the name check above.
    if (d.master.compare(d.name, Qt::CaseInsensitive) == 0)
        return tr("A dataset cannot be its own master.");
    return {};
}

void DatasetDialog::test()
{
    // The table is emptied first, so after any failed test it has no columns, which testError()
    // relies on.
    m_result->clear();
    m_result->setRowCount(0);
    m_result->setColumnCount(0);
    if (m_tester == nullptr) {
        m_message->setText(tr("The databases are not connected, so the dataset cannot be read."));
        return;
    }
    // Asks for at most kTestRows rows: 12 rows read shows "12 row(s)", while exactly 50 shows "The
    // first 50 rows." since more may follow.
    const ReportQueryTester::Result result = m_tester->test(dataset(), kTestRows);
    if (!result.error.isEmpty()) {
        m_message->setText(result.error);
        m_message->setStyleSheet(QStringLiteral("color: #b00000"));
        return;
    }
    // Clears the red colour a previous failure left.
    m_message->setStyleSheet(QString());
    m_message->setText(result.rows.size() < kTestRows ? tr("%n row(s).", nullptr, int(result.rows.size()))
                                                      : tr("The first %1 rows.").arg(kTestRows));
    m_result->setColumnCount(int(result.fields.size()));
    m_result->setHorizontalHeaderLabels(result.fields);
    m_result->setRowCount(int(result.rows.size()));
    for (int r = 0; r < result.rows.size(); ++r) {
        // Loops over each row's own size, so a shorter row leaves its last cells empty.
        for (int c = 0; c < result.rows[r].size(); ++c)
            m_result->setItem(r, c, new QTableWidgetItem(ReportValues::text(result.rows[r][c])));
    }
    m_result->resizeColumnsToContents();
}

QString DatasetDialog::testError() const
{
    // Columns mean the last test showed rows, so there is no error; otherwise this is whatever the
    // message label holds, which is empty before any test.
    return m_result->columnCount() == 0 ? m_message->text() : QString();
}

void DatasetDialog::accept()
{
    // Ok closes only when problem() has nothing to say; otherwise the reason is shown in red and
    // the dialog stays open.
    const QString why = problem();
    if (!why.isEmpty()) {
        m_message->setText(why);
        m_message->setStyleSheet(QStringLiteral("color: #b00000"));
        return;
    }
    QDialog::accept();
}

} // namespace morvale
