/*
 * The default OpenSave clears the running flag at once, so code watching it sees the transfer as
 * ended.
 */
#include "core/subsystem_hooks.h"

#include "core/state/services_statics.h"
#include "engine/core/runtime.h"

namespace game {

void GamesServiceHooks::OpenSave(bool /*saving*/) { ServicesScriptStatics::Current().services_is_running = false; }

SubsystemHooks& Hooks() { return engine::Runtime::Current().Statics<SubsystemHooks>(); }

}  // namespace game
