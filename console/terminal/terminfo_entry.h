#pragma once
// A terminal description read by name from the terminal database, without starting that
// terminal: its string capabilities, for looking at terminals other than the one the program runs
// on (the key tables are tested over every description on the machine this way).

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace console {

// The named string capabilities the description has (those it lacks are left out); nothing when
// the database has no such terminal.
std::optional<std::map<std::string, std::string>> terminfoStrings(
    const std::string& term, const std::vector<std::string>& names);

}  // namespace console
