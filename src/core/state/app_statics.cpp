/*
 * Starts the per-process statics with their new-game values and hands out the copy the current
 * runtime holds.
 */
#include "core/state/app_statics.h"

#include "core/saved_records.h"
#include "engine/core/runtime.h"

namespace game {

ManagementAppStatics::ManagementAppStatics() {
  ApplyNewGameValues({nullptr, this, nullptr}, SavedItem::Owner::kApp);
}

ManagementAppStatics& AppStatics() { return engine::Runtime::Current().Statics<ManagementAppStatics>(); }

}  // namespace game
