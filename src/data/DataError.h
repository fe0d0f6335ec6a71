#pragma once

#include "config/AppError.h"

namespace morvale {

// An error raised by the data layer (connection, query, post).
class DataError : public AppError
{
public:
    using AppError::AppError;
};

} // namespace morvale
