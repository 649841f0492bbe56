// What must hold in a running game at any quiet moment (no finger down, nothing being dragged):
// the board's registry, its slot tables and the motos on the screen agree; every letter digit of
// the money tables is 0..999; no counter is negative; the saved records read back into a state
// that writes the same records. Each broken rule is one line saying what and where.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace engine {
class Runtime;
}

namespace bot {

/// The rules broken in `process` now (empty: all hold).
std::vector<std::string> CheckInvariants(engine::Runtime& process);

/// Live objects of the running scenes (their whole trees), for a leak that grows with play.
std::size_t LiveObjects(engine::Runtime& process);

/// This process's resident memory now and at its peak, in KiB (from /proc/self/status).
struct Memory {
  long rss_kib = 0, peak_kib = 0;
};
Memory ProcessMemory();

}  // namespace bot
