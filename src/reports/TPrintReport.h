#pragma once

#include <QDialog>
#include <QStringList>

#include <functional>

class QComboBox;
class QGroupBox;
class QPushButton;

namespace morvale {

// The Choose Report dialog: asks for the report file a report command works on. Created once at start-up
// and kept; between uses it keeps the text last chosen or typed.
class TPrintReport final : public QDialog
{
    Q_OBJECT
public:
    // Fills the list with the report names and offers defaultReport: the entry matching it without regard
    // to case is selected, and the box shows defaultReport as it stands, listed or not.
    TPrintReport(const QStringList& reportList, const QString& defaultReport, QWidget* parent = nullptr);

    // Shows the dialog modally with okCaption on the OK button ("Print", "Preview" or "Edit"); true on OK.
    bool choose(const QString& okCaption);
    QString reportName() const;

    // How the dialog shows its own notice; the program's message box unless a caller sets another.
    void setMessageHandler(std::function<void(const QString&)> handler);

    // The OK button: refuses an empty report name with a notice and stays open.
    void TeButton1Click();

private:
    QGroupBox* m_group;
    QComboBox* m_combo;
    QPushButton* m_ok;
    QPushButton* m_cancel;
    std::function<void(const QString&)> m_message;
};

} // namespace morvale
