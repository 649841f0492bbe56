/*
 * Keeps the line's two counts, its arrows and its counter text in step. OnEnable rebuilds
 * everything from the board tables; afterwards Put, Take and NewLine move the counts one change at
 * a time. The full arrows are those numbered 1 to `running_motos`, so Put fills the next one and
 * Take empties the last.
 */
#include "board/start_line.h"

#include <algorithm>

#include "core/state/game_state.h"
#include "core/number_text.h"
#include "engine/core/game_object.h"
#include "engine/core/log.h"
#include "engine/fx/animation.h"
#include "engine/render/camera.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/ui.h"

namespace game {

engine::SpriteRenderer* StartLine::Arrow(int n) const {
  engine::GameObject* arrow = gameObject()->FindChild("start_line_" + FormatInt(n));
  return arrow ? arrow->GetComponent<engine::SpriteRenderer>() : nullptr;
}

engine::Animation* StartLine::Attention() const { return gameObject()->GetComponent<engine::Animation>(); }

void StartLine::OnEnable() {
  engine::Log("start startline");
  // The counter sits above the line: at the line's screen point with its height × 1.32.
  if (text)
    if (auto* rect = text->gameObject()->GetComponent<engine::RectTransform>())
      if (engine::Camera* camera = engine::Camera::main()) {
        engine::Vec3 screen = camera->WorldToScreenPoint(gameObject()->position());
        rect->SetScreenPosition({screen.x, screen.y * 1.32f});
      }
  const GameState* game = RunningGame();
  if (!game) return;
  // Both counts are made again from the tables, so enabling the line a second time does not
  // count its lines and motos twice.
  total_arrows = 0;
  running_motos = 0;
  for (int n = 1; n <= BoardTables::max_lines; ++n) {
    engine::GameObject* arrow = gameObject()->FindChild("start_line_" + FormatInt(n));
    if (!arrow) continue;
    // Each arrow starts out free, so the Put calls below can fill them again from arrow 1.
    if (auto* picture = arrow->GetComponent<engine::SpriteRenderer>()) picture->sprite = arrow_void;
    if (LineStatus(game->board, n) == 1) {
      arrow->SetActive(true);
      ++total_arrows;
    } else {
      arrow->SetActive(false);
    }
  }
  // This has to follow the line loop, because the cap needs the finished `total_arrows`. With 3
  // lines and 5 running slots, 3 are counted.
  for (int k = 1; k <= BoardTables::max_slots; ++k)
    if (SlotMotoRunning(game->board, k) == 1 && running_motos < total_arrows) Put();
  // Put refreshes the text too, but with no running slot it is not called.
  UpdateText();
}

// Does not test for a free line itself; the loop in OnEnable tests before it calls.
void StartLine::Put() {
  ++running_motos;
  if (engine::SpriteRenderer* arrow = Arrow(running_motos)) arrow->sprite = arrow_full;
  UpdateText();
  // The attention pulse ends with its current cycle.
  if (engine::Animation* pulse = Attention(); pulse && pulse->isPlaying()) pulse->set_wrapMode(engine::WrapMode::Once);
}

void StartLine::Take() {
  if (running_motos > 0) {
    // The reverse order of Put: the arrow is emptied while the count still names it.
    if (engine::SpriteRenderer* arrow = Arrow(running_motos)) arrow->sprite = arrow_void;
    --running_motos;
    UpdateText();
  }
  if (engine::Animation* pulse = Attention(); pulse && running_motos == 0 && !pulse->isPlaying()) {
    pulse->set_wrapMode(engine::WrapMode::Loop);
    pulse->Play();
  }
}

void StartLine::NewLine(int amount) {
  GameState* game = RunningGame();
  // Limits the request to the lines still locked: with 2 left, 5 becomes 2, and a negative amount
  // becomes 0.
  amount = std::clamp(amount, 0, BoardTables::max_lines - total_arrows);
  for (int i = 1; i <= amount; ++i) {
    const int n = total_arrows + i;
    if (engine::GameObject* arrow = engine::GameObject::FindIncludingInactive("start_line_" + FormatInt(n)))
      arrow->SetActive(true);
    // Recorded in the board table as well, since the next OnEnable counts the lines from there.
    if (game) SetLineStatus(game->board, n, 1);
  }
  total_arrows += amount;
  UpdateText();
}

void StartLine::UpdateText() {
  if (text) text->SetText("--- " + FormatInt(running_motos) + "/" + FormatInt(total_arrows) + " ---");
}

}  // namespace game
