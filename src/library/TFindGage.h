#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvale {

// The Find Gage dialog `FindGage`: asks for a serial number, an optional suffix and the kit status to look
// in. Created once at start-up and kept, so its texts and choice stay as the user left them.
class TFindGage final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFindGage)

public:
    // findIndex: AppConfig FindIndex, the "Look In" item selected at creation (-1 or an index outside the
    // list: none).
    explicit TFindGage(int findIndex, QWidget* parent = nullptr);

    // The current "Look In" choice, -1 when nothing is selected.
    int lookInIndex() const;
    QString serial() const;
    QString suffix() const;
    // The master query's statement for the texts and choice now in the dialog; empty for an empty serial.
    QString statement() const;

    static constexpr QSize kClientSize{219, 190};

    // Puts the focus in the serial-number box with its text selected; runs each time the dialog comes up.
    void FormActivate();

public slots:
    void AdvGlowButton2Click();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;

private:
    void FormCreate(int findIndex);

    QLineEdit* m_edit1;
    QLineEdit* m_edit2;
    QPushButton* m_findButton;
    QPushButton* m_cancelButton;
    QComboBox* m_comboBox1;
    bool m_activatePending = false;
};

} // namespace morvale
