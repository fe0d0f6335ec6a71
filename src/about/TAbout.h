#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace morvale {

class AppearingLabel;
class StarField;
class TEPInfoExe;

// The About box "About": the program's title, maker, notice and version over a star field. The texts come
// from the version block of the executable, read once when the box is created; every showing plays the
// animations from the beginning, and closing stops them.
class TAbout final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TAbout)

public:
    static constexpr auto DefaultMaker = "Velmora Software";
    // Short enough to show whole in the box in its bold title font.
    static constexpr auto DefaultNotice = "\u00a9 Velmora Software";
    static constexpr auto WebAddress = "velmora.com";

    // Reads the version block of the running program.
    explicit TAbout(QWidget* parent = nullptr);
    // Reads the version block of exeName instead.
    explicit TAbout(const QString& exeName, QWidget* parent = nullptr);

    const QString& versionText() const { return m_versionText; }
    const QString& title() const { return m_title; }
    const QString& maker() const { return m_maker; }
    const QString& notice() const { return m_notice; }

    StarField* starField() const { return m_starField; }
    AppearingLabel* titleLabel() const { return m_titleLabel; }
    AppearingLabel* versionLabel() const { return m_versionLabel; }
    QWidget* titlePanel() const { return m_titlePanel; }
    QWidget* versionPanel() const { return m_versionPanel; }

    // Handlers: each showing, each closing, the title's animation ending, "OK".
    void FormShow();
    void FormClose();
    void JvBehaviorLabel1Appeared();
    void AdvGlassButton1Click();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void FormCreate(const QString& exeName);

    QString m_versionText;
    QString m_title;
    QString m_maker;
    QString m_notice;

    TEPInfoExe* m_info = nullptr;
    StarField* m_starField = nullptr;
    QWidget* m_titlePanel = nullptr;
    AppearingLabel* m_titleLabel = nullptr;
    QWidget* m_versionPanel = nullptr;
    AppearingLabel* m_versionLabel = nullptr;
    QPushButton* m_ok = nullptr;
};

} // namespace morvale
