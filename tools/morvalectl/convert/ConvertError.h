#pragma once

#include "config/AppError.h"

namespace morvale {

// A conversion refused for a reason the user can act on: the source is not an Access file, or is damaged or
// protected by a password; the target exists. morvalectl ends with exit status 1 on it. Errors the target
// database raises while it is written are DataError (exit status 3).
class ConvertError final : public AppError
{
public:
    using AppError::AppError;
};

} // namespace morvale
