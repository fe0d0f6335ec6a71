#pragma once

#include "config/AppError.h"

namespace morvale {

// An expression that cannot be read; position is the index in its text where reading stopped.
class ExpressionError : public AppError
{
public:
    ExpressionError(QString message, qsizetype position) : AppError(std::move(message)), m_position(position) {}
    qsizetype position() const noexcept { return m_position; }

private:
    qsizetype m_position;
};

} // namespace morvale
