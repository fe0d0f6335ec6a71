#include "library/TSingleImage.h"

#include "library/PictureLoader.h"
#include "library/PictureView.h"
#include "data/Dataset.h"
#include "workflow/PictureField.h"
#include "ui/ScreenCentering.h"
#include "ui/StatusImages.h"

#include <QFileInfo>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace morvale {

namespace {

TSingleImage* g_instance = nullptr;

const QColor kBackground(240, 251, 255);

} // namespace

TSingleImage::TSingleImage(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                          | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("SingleImage"));
    setWindowTitle(QStringLiteral("Image"));
    setModal(true);
    setSizeGripEnabled(false);

    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, kBackground);
    setPalette(palette);
    setAutoFillBackground(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_image = new PictureView(this);
    m_image->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout->addWidget(m_image, 1);

    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("Panel1"));
    strip->setFixedHeight(kStripHeight);
    layout->addWidget(strip);

    m_okButton = new QPushButton(QStringLiteral("OK"), strip);
    m_okButton->setObjectName(QStringLiteral("TeThemeButton1"));
    m_okButton->setIcon(StatusImages::icon(StatusImages::Tick));
    m_okButton->setGeometry(9, 3, 72, 25);
    m_okButton->setDefault(true);
    m_okButton->setAutoDefault(true);
    connect(m_okButton, &QPushButton::clicked, this, &TSingleImage::TeThemeButton1Click);

    // Until the frame is known the client size is held to the outer minimum, which can only be larger.
    setMinimumSize(kMinimumOuterSize);
    resize(kInitialClientSize);
    new ScreenCentering(this);

    g_instance = this;
}

TSingleImage::~TSingleImage()
{
    if (g_instance == this)
        g_instance = nullptr;
}

TSingleImage* TSingleImage::instance()
{
    return g_instance;
}

void TSingleImage::loadFile(const QString& path)
{
    m_image->clear();
    m_image->setPicture(PictureLoader::load(path));
}

void TSingleImage::ShowImageFile(const QString& path)
{
    loadFile(path);
    exec();
}

void TSingleImage::TeThemeButton1Click()
{
    accept();
}

void TSingleImage::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The minimum is of the outer size; the client minimum is what remains inside the frame.
    const QSize frame = frameGeometry().size() - geometry().size();
    if (frame.isValid())
        setMinimumSize((kMinimumOuterSize - frame).expandedTo(QSize(1, 1)));
}

void ShowImageFile(const QString& path)
{
    if (TSingleImage* window = TSingleImage::instance()) {
        window->ShowImageFile(path);
        return;
    }
    // Before the picture window exists (a tool started on its own) a window is made for this showing.
    TSingleImage window;
    window.ShowImageFile(path);
}

QString showPictureOfCurrentRow(const Dataset& rows, const AppConfig& config, TSingleImage* window)
{
    const QString path = PictureField::filePathOfCurrentRow(rows, config);
    if (path.isEmpty())
        return QStringLiteral("No picture for this gage");
    if (window)
        window->ShowImageFile(path);
    else
        ShowImageFile(path);
    return QStringLiteral("Picture of %1: %2").arg(rows.asString(QStringLiteral("GageSN")), QFileInfo(path).fileName());
}

} // namespace morvale
