// The string-keyed tables of the game's state. Every per-name table is keyed by a name and a field
// word ("Moto3Price", "Slot4MotoRunning", "GuideMerge"), and the saved records use the same keys
// as their item names.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace game {

using IntTable = std::map<std::string, int, std::less<>>;
using FloatTable = std::map<std::string, float, std::less<>>;
using StringTable = std::map<std::string, std::string, std::less<>>;

/// The entry `key` of `table`, `fallback` when the table lacks it.
template <class Table>
typename Table::mapped_type ValueOr(const Table& table, std::string_view key, typename Table::mapped_type fallback) {
  auto it = table.find(key);
  return it == table.end() ? fallback : it->second;
}

}  // namespace game
