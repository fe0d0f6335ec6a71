#pragma once

#include <QFrame>

class QLabel;
class QToolButton;

namespace morvale {

// The strip under a grid that says the list is narrowed while nothing else shows it (the filter row
// hidden, or a search that is no filter of the grid), with a button that shows everything again.
class GridFilterStrip final : public QFrame
{
    Q_OBJECT
public:
    // The object names of the strip's text and button are the strip's own with "Text" and "Button".
    GridFilterStrip(const QString& objectName, QWidget* parent = nullptr);
    ~GridFilterStrip() override;
    Q_DISABLE_COPY_MOVE(GridFilterStrip)

    void setText(const QString& text, const QString& buttonCaption);
    QString text() const;
    QToolButton* button() const { return m_button; }

signals:
    void buttonClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showElided();

    QLabel* m_label;
    QToolButton* m_button;
    QString m_text;
};

} // namespace morvale
