#pragma once

#include <QString>
#include <optional>

// What a statement the person wrote may ask of the file engine: reading the book's tables with
// the functions a listing needs (sums and counts, text, date and number functions), nothing
// that writes, copies, attaches, changes the schema or the connection's settings.
namespace PersonStatementRules {

// Why the engine's request (an authorizer action code with its first two texts) is refused, in
// the person's words; nothing when it is allowed.
std::optional<QString> sqliteRefusal(int action, const char* first, const char* second);

// The engine's own memory a person's statement may take beyond what was in use at its start,
// and the longest text or row it may make.
constexpr long long kMemoryBytes = 256LL * 1024 * 1024;
constexpr int kLongestText = 1'000'000;

} // namespace PersonStatementRules
