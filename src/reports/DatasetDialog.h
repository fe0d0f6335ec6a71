#pragma once

#include "reports/ReportDataset.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTableWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace morvale {

class ReportQueryTester;

// Edits one dataset of a report: a Table (a table of the chosen database) or a Query (SQL typed by the user,
// one SELECT statement), on the part-program or the gage library connection, with an optional master. "Test"
// reads the dataset now and shows its first rows, or the database's own error. The list beside the SQL holds
// the connection's tables and their fields; a double click puts the name into the SQL as it is, without
// delimiters.
class DatasetDialog final : public QDialog
{
    Q_OBJECT
public:
    // others: the report's other datasets (their names are taken; they may be masters); mainWindow: the main
    // window's dataset names, which may be masters too. tester may be null (no data: Test says so).
    DatasetDialog(const ReportDataset& dataset, const QList<ReportDataset>& others, const QStringList& mainWindow,
                  const ReportQueryTester* tester, QWidget* parent = nullptr);

    ReportDataset dataset() const;
    // Why the dataset cannot be kept as it stands; empty when it can.
    QString problem() const;
    // Reads the dataset and shows its first rows or the error.
    void test();
    // The rows the last test showed, and its error.
    QTableWidget* resultTable() const { return m_result; }
    QString testError() const;

    void accept() override;

    static constexpr int kTestRows = 50;

private:
    void fillNames();
    void loadFields(QTreeWidgetItem* table);

    ReportDataset m_dataset;
    QList<ReportDataset> m_others;
    const ReportQueryTester* m_tester;
    QLineEdit* m_name;
    QComboBox* m_connection;
    QComboBox* m_table = nullptr;
    QPlainTextEdit* m_sql = nullptr;
    QTreeWidget* m_names = nullptr;
    QComboBox* m_master;
    QLineEdit* m_masterField;
    QLineEdit* m_detailField;
    QTableWidget* m_result;
    QLabel* m_message;
};

} // namespace morvale
