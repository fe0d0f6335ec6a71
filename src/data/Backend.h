#pragma once

namespace morvale {

// Where the databases live: SQLite files, or a MySQL/MariaDB server.
enum class Backend { File, MySQL };

} // namespace morvale
