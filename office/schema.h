// The register's schema: its versions and the steps from each to the next,
// written as code so that a file of any earlier version is brought up to date.
#pragma once

#include <cstdint>
#include <string>

namespace tolvo::office {

class Database;

// Marks a file as a Tolvo register (PRAGMA application_id, "Tolv").
constexpr std::int64_t kApplicationId = 0x546F6C76;

// Runs the steps from version `from` to `to` inside the caller's transaction
// and sets user_version and application_id.
bool Migrate(Database& db, int from, int to, std::string& error);

}  // namespace tolvo::office
