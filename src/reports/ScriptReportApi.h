#pragma once

#include <QObject>
#include <QVariant>

#include <functional>

namespace morvale {

// The object scripts know as "report": the values of fields and the page and line being printed.
class ScriptReportApi final : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int pageNumber READ pageNumber)
    Q_PROPERTY(int lineNumber READ lineNumber)
public:
    struct Access
    {
        std::function<QVariant(const QString& name)> field; // "Dataset.Field" or a field of the band's data
        std::function<int()> pageNumber;
        std::function<int()> lineNumber;
    };

    explicit ScriptReportApi(Access access) : m_access(std::move(access)) {}

    Q_INVOKABLE QVariant field(const QString& name) const { return m_access.field ? m_access.field(name) : QVariant(); }
    int pageNumber() const { return m_access.pageNumber ? m_access.pageNumber() : 0; }
    int lineNumber() const { return m_access.lineNumber ? m_access.lineNumber() : 0; }

private:
    Access m_access;
};

} // namespace morvale
