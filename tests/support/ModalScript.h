#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QRect>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal windows that open while it lives, one step per opening in the order they appear. A
// message box without a step of its own is recorded and closed with its default button and any other
// dialog is rejected, so a test never hangs on a window it did not expect. Every message box is recorded
// as it was shown, before its step runs.
class ModalScript final : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    // A message box as it was shown.
    struct Box
    {
        QString title;
        QString text;
        QString objectName;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QList<QMessageBox::StandardButton> buttons;
        QRect geometry;
        QPointer<QWidget> parent;
    };

    // A step that presses one button of a message box; NoButton closes it by its close box.
    static Step press(QMessageBox::StandardButton button)
    {
        return [button](QWidget* window) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (!box)
                return;
            if (button == QMessageBox::NoButton)
                box->close();
            else
                box->button(button)->click();
        };
    }

    ModalScript() { qApp->installEventFilter(this); }
    ~ModalScript() override { qApp->removeEventFilter(this); }

    void then(Step step) { m_steps.push_back(std::move(step)); }

    const QStringList& texts() const { return m_texts; }
    const QList<Box>& boxes() const { return m_boxes; }
    // The last message box shown; an empty record when there was none.
    Box lastBox() const { return m_boxes.isEmpty() ? Box() : m_boxes.last(); }
    int openings() const { return m_openings; }
    bool allStepsRun() const { return m_steps.empty(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto* widget = static_cast<QWidget*>(watched);
            if (widget->isWindow() && widget->isModal()) {
                QPointer<QWidget> guard(widget);
                // Answer once the window's own event loop runs.
                QTimer::singleShot(0, this, [this, guard] {
                    if (guard)
                        answer(guard);
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void answer(QWidget* window)
    {
        ++m_openings;
        if (auto* box = qobject_cast<QMessageBox*>(window))
            record(box);
        if (!m_steps.empty()) {
            Step step = std::move(m_steps.front());
            m_steps.pop_front();
            step(window);
        } else if (auto* box = qobject_cast<QMessageBox*>(window)) {
            QAbstractButton* button = box->defaultButton();
            if (!button)
                button = box->buttons().value(0);
            if (button)
                button->click();
            else
                box->close();
        } else if (auto* dialog = qobject_cast<QDialog*>(window)) {
            dialog->reject();
        }
    }

    void record(QMessageBox* box)
    {
        Box shown;
        shown.title = box->windowTitle();
        shown.text = box->text();
        shown.objectName = box->objectName();
        shown.icon = box->icon();
        const auto all = box->buttons();
        for (QAbstractButton* button : all)
            shown.buttons << box->standardButton(button);
        shown.geometry = box->geometry();
        shown.parent = box->parentWidget();
        m_boxes << shown;
        m_texts << shown.text;
    }

    std::deque<Step> m_steps;
    QList<Box> m_boxes;
    QStringList m_texts;
    int m_openings = 0;
};
