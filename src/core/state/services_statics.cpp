/*
 * Construction applies the new-game values of the fields the services own; the runtime's statics
 * keep the instance that Current returns.
 */
#include "core/state/services_statics.h"

#include "core/saved_records.h"
#include "engine/core/runtime.h"

namespace game {

ServicesScriptStatics::ServicesScriptStatics() {
  ApplyNewGameValues({nullptr, nullptr, this}, SavedItem::Owner::kServices);
}

ServicesScriptStatics& ServicesScriptStatics::Current() {
  return engine::Runtime::Current().Statics<ServicesScriptStatics>();
}

}  // namespace game
