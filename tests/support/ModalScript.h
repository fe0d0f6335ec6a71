#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <deque>
#include <functional>

// Answers the modal windows that open while it lives, one step per opening in the order they appear. A
// message box without a step of its own is recorded and closed with its default button and any other
// dialog is rejected, so a test never hangs on a window it did not expect. Every box text is kept.
class ModalScript final : public QObject
{
public:
    using Step = std::function<void(QWidget*)>;

    ModalScript() { qApp->installEventFilter(this); }
    ~ModalScript() override { qApp->removeEventFilter(this); }

    void then(Step step) { m_steps.push_back(std::move(step)); }

    const QStringList& texts() const { return m_texts; }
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
            m_texts.append(box->text());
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

    std::deque<Step> m_steps;
    QStringList m_texts;
    int m_openings = 0;
};
