#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>

#include <functional>

// Answers the next modal message box the code under test opens: records what it shows, then presses the
// given button (NoButton: closes it by its close box). Tests use it around a call that runs a box's
// event loop; the box is found by polling, since it appears only inside that loop.
class ModalAnswer final
{
public:
    explicit ModalAnswer(QMessageBox::StandardButton button = QMessageBox::Ok) : m_button(button)
    {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
        m_timer.start();
    }

    // Called with the box while it is shown, before it is answered.
    void inspect(std::function<void(QMessageBox*)> look) { m_look = std::move(look); }

    int count = 0;
    QString title;
    QString text;
    QString objectName;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QList<QMessageBox::StandardButton> buttons;
    QRect geometry;
    QPointer<QWidget> parent;

private:
    void poll()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible() || box == m_answered)
            return;
        m_answered = box;
        ++count;
        title = box->windowTitle();
        text = box->text();
        objectName = box->objectName();
        icon = box->icon();
        buttons.clear();
        const auto all = box->buttons();
        for (QAbstractButton* b : all)
            buttons << box->standardButton(b);
        geometry = box->geometry();
        parent = box->parentWidget();
        if (m_look)
            m_look(box);
        if (m_button == QMessageBox::NoButton)
            box->close();
        else
            box->button(m_button)->click();
    }

    QMessageBox::StandardButton m_button;
    QTimer m_timer;
    QPointer<QMessageBox> m_answered;
    std::function<void(QMessageBox*)> m_look;
};
