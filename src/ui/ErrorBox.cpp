/*
 * Shows errors in a modal critical message box. An exception becomes text: an AppError gives its
 * message, and any other exception gives what() read as UTF-8. The text is then given a closing
 * full stop. runGuarded wraps a handler so that any exception it throws ends up in this box and
 * the call returns false.
 */
#include "ui/ErrorBox.h"

#include "config/AppError.h"

#include <QApplication>
#include <QMessageBox>

namespace morvale {

QString ErrorBox::withFullStop(const QString& text)
{
    QString result = text;
    // Trailing blanks are removed first so that "Disk full. " gets no second stop and becomes
    // "Disk full.".
    while (!result.isEmpty() && result.back().isSpace())
        result.chop(1);
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('.')))
        result += QLatin1Char('.');
    return result;
}

void ErrorBox::show(QWidget* parent, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, QCoreApplication::applicationName(), withFullStop(text), QMessageBox::Ok,
                    parent ? parent : QApplication::activeWindow());
    box.setObjectName(QLatin1String(ObjectName));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void ErrorBox::show(QWidget* parent, const std::exception& error)
{
    if (const auto* appError = dynamic_cast<const AppError*>(&error))
        show(parent, appError->message());
    else
        show(parent, QString::fromUtf8(error.what()));
}

bool ErrorBox::runGuarded(QWidget* parent, const std::function<void()>& action)
{
    try {
        action();
        return true;
    } catch (const std::exception& error) {
        show(parent, error);
    } catch (...) {
        show(parent, QStringLiteral("An unexpected error occurred"));
    }
    return false;
}

} // namespace morvale
