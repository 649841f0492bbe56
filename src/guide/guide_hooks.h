// The guide's answer to the layers below it: a step shown on the dialogue canvas is recorded by
// that canvas's Dialogue script.
#pragma once

#include "core/subsystem_hooks.h"

namespace game {

class DialogueHooks final : public GuideHooks {
 public:
  void GuideViewed(engine::GameObject& canvas, const std::string& step) override;
};

}  // namespace game
