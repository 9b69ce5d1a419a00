#pragma once

#include <filesystem>
#include <memory>

#include <halvane/sql.h>

namespace halvane::platform {

/// A driver over one SQLite file in WAL mode, with one connection for changes and transactions and one for other reads.
/// The first statement opens the file and brings it to `schema`'s version; after a failure the next one tries again.
std::shared_ptr<sql::Driver> makeSqliteDriver(std::filesystem::path file, sql::Schema schema);

}  // namespace halvane::platform
