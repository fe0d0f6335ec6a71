/*
 * Builds the About dialog in code: a fixed black dialog filled by a star field, two black panels
 * each holding a sliding label, and an OK button. The texts are read once in the constructor
 * through FormCreate. Each non-spontaneous show runs FormShow, which starts the stars and the
 * title label. The title's appeared signal runs JvBehaviorLabel1Appeared, which fills and starts
 * the version label, so the version always follows the title. Each non-spontaneous hide runs
 * FormClose, which stops everything.
 */
#include "about/TAbout.h"

#include "about/AppearingLabel.h"
#include "about/StarField.h"
#include "app/core/verinfo.h"
#include "ui/ScreenCentering.h"

#include <QCoreApplication>
#include <QHideEvent>
#include <QPushButton>
#include <QShowEvent>

namespace morvale {

namespace {

constexpr int kClientWidth = 269;
constexpr int kClientHeight = 218;
constexpr int kTitlePanelTop = 28;
constexpr int kTitlePanelHeight = 61;
constexpr int kTitleIndent = 4;
constexpr int kVersionIndent = 8;
const QRect kVersionPanel(91, 104, 97, 52);
const QRect kOkButton(100, 180, 75, 25);

// Panels fill with black and are created after the star field, so they sit above it and hide the
// stars behind the labels.
QWidget* blackPanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QLatin1String(name));
    QPalette colours = panel->palette();
    colours.setColor(QPalette::Window, Qt::black);
    panel->setPalette(colours);
    panel->setAutoFillBackground(true);
    return panel;
}

// Plain text keeps version-block strings from being read as markup; zero margins make fullSize the
// text's own size.
AppearingLabel* label(QWidget* box, const char* name, int pixelSize, bool bold, const QColor& colour)
{
    auto* result = new AppearingLabel(box);
    result->setObjectName(QLatin1String(name));
    QFont font = result->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    result->setFont(font);
    QPalette colours = result->palette();
    colours.setColor(QPalette::WindowText, colour);
    result->setPalette(colours);
    result->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    result->setTextFormat(Qt::PlainText);
    result->setContentsMargins(0, 0, 0, 0);
    return result;
}

// Places a label vertically centred in its box, at the given distance from the box's left edge.
void restIn(AppearingLabel* label, int indent)
{
    // The label must already have its box as parent. In a box 61 high, a label 45 high rests at y
    // 8; a taller label rests at 0.
    const int boxHeight = label->parentWidget()->height();
    label->setRestingPlace(QPoint(indent, qMax(0, (boxHeight - label->fullSize().height()) / 2)));
}

} // namespace

TAbout::TAbout(QWidget* parent) : TAbout(QCoreApplication::applicationFilePath(), parent) {}

TAbout::TAbout(const QString& exeName, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(QStringLiteral("About"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(kClientWidth, kClientHeight);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, Qt::black);
    setPalette(colours);
    setAutoFillBackground(true);
    new ScreenCentering(this);

    m_info = new TEPInfoExe(this);
    m_info->setObjectName(QStringLiteral("EPInfoExe1"));
    m_info->LangId = QStringLiteral("0409");

    m_starField = new StarField(this);
    m_starField->setObjectName(QStringLiteral("JvStarfield1"));
    m_starField->setGeometry(0, 0, kClientWidth, kClientHeight);

    m_titlePanel = blackPanel(this, "Panel1");
    m_titlePanel->setGeometry(0, kTitlePanelTop, kClientWidth, kTitlePanelHeight);
    // Labels are children of their panels, so resting places and slide edges are measured in panel
    // coordinates.
    m_titleLabel = label(m_titlePanel, "JvBehaviorLabel1", 16, true, Qt::red);

    m_versionPanel = blackPanel(this, "Panel2");
    m_versionPanel->setGeometry(kVersionPanel);
    m_versionLabel = label(m_versionPanel, "JvBehaviorLabel2", 11, false, Qt::cyan);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("AdvGlassButton1"));
    m_ok->setGeometry(kOkButton);
    m_ok->setDefault(true);
    m_ok->setStyleSheet(QStringLiteral(
        "QPushButton { color: white; border: 1px solid #8797a8; border-radius: 9px;"
        " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #9aa8b8, stop:0.48 #55677b,"
        " stop:0.52 #2b3a4b, stop:1 #41546a); }"
        "QPushButton:hover { border-color: #c8d4e0; background: qlineargradient(x1:0, y1:0, x2:0, y2:1,"
        " stop:0 #b3c0cd, stop:0.48 #66798e, stop:0.52 #34465a, stop:1 #506680); }"
        "QPushButton:pressed { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b3a4b,"
        " stop:1 #55677b); }"
        "QPushButton:focus { border-color: #e0e8f0; }"));

    // This connection chains the version label's animation to the end of the title's.
    connect(m_titleLabel, &AppearingLabel::appeared, this, &TAbout::JvBehaviorLabel1Appeared);
    connect(m_ok, &QPushButton::clicked, this, &TAbout::AdvGlassButton1Click);

    // Runs only here, so every showing reuses the same texts.
    FormCreate(exeName);
}

void TAbout::FormCreate(const QString& exeName)
{
    m_info->ExeName = exeName;
    m_info->ReadVersionInfo();
    m_versionText = m_info->FileVersion;
    // Empty trademark or company fields fall back to the default constants.
    m_notice = m_info->LegalTradeMarks.isEmpty() ? QString::fromUtf8(DefaultNotice) : m_info->LegalTradeMarks;
    m_title = m_info->FileDescription;
    m_maker = m_info->CompanyName.isEmpty() ? QString::fromUtf8(DefaultMaker) : m_info->CompanyName;
}

void TAbout::FormShow()
{
    m_starField->start();

    // Clears any version label left from a previous showing, so it reappears only after the title
    // ends.
    m_versionLabel->stopAppearing();
    m_versionLabel->hide();
    m_versionLabel->clear();

    m_titleLabel->setText(m_title + QLatin1Char('\n') + QStringLiteral("By ") + m_maker + QLatin1Char('\n') + m_notice);
    // The label's resting place is computed after setText, because fullSize depends on the text.
    restIn(m_titleLabel, kTitleIndent);
    m_titleLabel->startAppearing();

    const int w = m_titleLabel->fullSize().width();
    // This recentres the panel on the label. In a dialog 269 wide, a label 200 wide gives a panel
    // at x 34 that is 205 wide. advance reads the panel width at each step, so the slide follows
    // the new width.
    m_titlePanel->setGeometry(width() / 2 - w / 2, kTitlePanelTop, w + 5, kTitlePanelHeight);
}

void TAbout::FormClose()
{
    m_starField->stop();
    m_titleLabel->stopAppearing();
    m_versionLabel->stopAppearing();
    m_titleLabel->hide();
    m_versionLabel->hide();
}

void TAbout::JvBehaviorLabel1Appeared()
{
    m_versionLabel->setText(QStringLiteral("Ver. ") + m_versionText + QLatin1Char('\n') + QLatin1String(WebAddress));
    restIn(m_versionLabel, kVersionIndent);
    m_versionLabel->hide();
    m_versionLabel->startAppearing();
}

void TAbout::AdvGlassButton1Click()
{
    accept();
}

void TAbout::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous events come from the window system, such as restoring a minimised window, and
    // must not restart the animations.
    if (!event->spontaneous())
        FormShow();
}

void TAbout::hideEvent(QHideEvent* event)
{
    // Minimising likewise leaves the animations running.
    if (!event->spontaneous())
        FormClose();
    QDialog::hideEvent(event);
}

} // namespace morvale
