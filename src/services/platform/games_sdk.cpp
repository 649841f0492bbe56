/*
 * Names saved-game statuses with string literals, so the returned views stay valid for the whole
 * run.
 */
#include "services/platform/games_sdk.h"

namespace game::games {

std::string_view StatusName(SavedGameRequestStatus status) {
  switch (status) {
    case SavedGameRequestStatus::Success: return "Success";
    case SavedGameRequestStatus::TimeoutError: return "TimeoutError";
    case SavedGameRequestStatus::InternalError: return "InternalError";
    case SavedGameRequestStatus::AuthenticationError: return "AuthenticationError";
    case SavedGameRequestStatus::BadInputError: return "BadInputError";
  }
  // Reached only by a value outside the enumeration, such as a cast integer, which is then named
  // as an internal error.
  return "InternalError";
}

}  // namespace game::games
