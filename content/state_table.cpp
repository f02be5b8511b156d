/*
 * Serves the states and capitals one record at a time from a constant table of text lines. A read
 * checks the cursor, picks the line under it, steps on and cuts the line at its comma, and
 * fieldText trims both halves into strings of their own. The cursor is the only state that
 * changes, so what a read returns depends on the reads since the last rewind.
 */
#include "content/state_table.h"

#include <array>
#include <string_view>

#include "runtime/fatal_error.h"

namespace content {

namespace {

// Kept as laid out: two records a row, in the columns the list shows them.

// clang-format off
constexpr std::array<std::string_view, stateCount> stateLines = {
    " Alabama, Montgomery",        " Alaska, Juneau",
    " Arizona, Phoenix",           " Arkansas, Little Rock",
    " California, Sacramento",     " Colorado, Denver",
    " Connecticut, Hartford",      " Delaware, Dover",
    " Florida, Tallahassee",       " Georgia, Atlanta",
    " Hawaii, Honolulu",           " Idaho, Boise",
    " Illinois, Springfield",      " Indiana, Indianapolis",
    " Iowa, Des Moines",           " Kansas, Topeka",
    " Kentucky, Frankfort",        " Louisiana, Baton Rouge",
    " Maine, Augusta",             " Maryland, Annapolis",
    " Massachusetts, Boston",      " Michigan, Lansing",
    " Minnesota, St. Paul",        " Mississippi, Jackson",
    " Missouri, Jefferson City",   " Montana, Helena",
    " Nebraska, Lincoln",          " Nevada, Carson City",
    " New Hampshire, Concord",     " New Jersey, Trenton",
    " New Mexico, Santa Fe",       " New York, Albany",
    " North Carolina, Raleigh",    " North Dakota, Bismarck",
    " Ohio, Columbus",             " Oklahoma, Oklahoma City",
    " Oregon, Salem",              " Pennsylvania, Harrisburg",
    " Rhode Island, Providence",   " South Carolina, Columbia",
    " South Dakota, Pierre",       " Tennessee, Nashville",
    " Texas, Austin",              " Utah, Salt Lake City",
    " Vermont, Montpelier",        " Virginia, Richmond",
    " Washington, Olympia",        " West Virginia, Charleston",
    " Wisconsin, Madison",         " Wyoming, Cheyenne",
};
// clang-format on

// One field of a record line: the blanks in front skipped, the spaces at the end dropped.
std::string fieldText(std::string_view field) {
  const std::size_t first = field.find_first_not_of(" \t\n");
  // A blank field ends here, so the search for the last non-space below always finds a character.
  if (first == std::string_view::npos) return {};
  field.remove_prefix(first);
  // Only spaces go: "Ohio  " has 6 characters, the last non-space at 3, so 6 - 4 = 2 are dropped.
  field.remove_suffix(field.size() - (field.find_last_not_of(' ') + 1));
  return std::string(field);
}

}  // namespace

StateRecord StateTable::readNextState() {
  // After record 50 the cursor rests at 51, and further reads throw without moving it until
  // rewindStates.
  if (next_ > stateCount) throw runtime::FatalError("Out of DATA", "readNextState");
  const std::string_view line = stateLines[static_cast<std::size_t>(next_ - 1)];
  ++next_;
  // In " Alaska, Juneau" the comma is at 7, giving " Alaska" and " Juneau" before trimming.
  const std::size_t comma = line.find(',');
  return {fieldText(line.substr(0, comma)), fieldText(line.substr(comma + 1))};
}

}  // namespace content
