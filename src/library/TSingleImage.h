#pragma once

#include <QDialog>

class QPushButton;

namespace morvale {

class Dataset;
struct AppConfig;

class PictureView;

// The picture window `SingleImage` (caption "Image"): created once at start-up, shown modally by
// ShowImageFile, hidden again by "OK", Enter or the close box. It keeps the last picture until the next
// ShowImageFile clears it.
class TSingleImage final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TSingleImage)

public:
    explicit TSingleImage(QWidget* parent = nullptr);
    ~TSingleImage() override;

    // The picture window created at start-up, or nullptr before it exists.
    static TSingleImage* instance();

    // Clears the picture area and loads the file into it; throws AppError (PictureLoader's messages) and
    // leaves the area empty when the load fails.
    void loadFile(const QString& path);
    // loadFile, then shows the window modally and returns when it is closed.
    void ShowImageFile(const QString& path);

    PictureView* image() const { return m_image; }
    QPushButton* okButton() const { return m_okButton; }

    // Outer size the window never goes below.
    static constexpr QSize kMinimumOuterSize{200, 150};
    static constexpr QSize kInitialClientSize{272, 214};
    static constexpr int kStripHeight = 34;

public slots:
    void TeThemeButton1Click();

protected:
    void showEvent(QShowEvent* event) override;

private:
    PictureView* m_image;
    QPushButton* m_okButton;
};

// ShowImageFile(path): loads the picture file into the picture window and shows it modally. Throws
// AppError without showing the window when the load fails; the caller's error handler shows it.
void ShowImageFile(const QString& path);

// Shows the picture of the current row of rows (a kit line or a library gage) in window, or in the program's
// picture window when none is given, and returns what the status bar says of it: "No picture for this gage"
// when the row names none. Throws as ShowImageFile does.
QString showPictureOfCurrentRow(const Dataset& rows, const AppConfig& config, TSingleImage* window = nullptr);

} // namespace morvale
