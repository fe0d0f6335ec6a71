#pragma once

#include <QString>

namespace morvale {

struct AppConfig;

// Replaces a configured leading part of a stored file path: the first pair whose From text is not
// empty and begins the path (letters compared without case) wins. Unchanged when substitution is off.
QString SubstitutePath(const AppConfig& config, const QString& path);

// A path read from a database or an INI file, after substitution, with "\" turned into "/" so the
// file system can open it.
QString toLocalFilePath(const AppConfig& config, const QString& storedPath);

} // namespace morvale
