#pragma once

#include "config/AppError.h"

namespace morvale {

// A report that cannot run: the message says in plain words what and where.
class ReportError : public AppError
{
public:
    enum class Reason {
        Report, // the report itself: an expression, a band, a dataset it names
        Data,   // a database refused one of the report's datasets (a failing query, a lost server)
        Script, // a script of the report failed
    };

    ReportError(QString message, Reason reason) : AppError(std::move(message)), m_reason(reason) {}
    Reason reason() const noexcept { return m_reason; }

private:
    Reason m_reason;
};

} // namespace morvale
