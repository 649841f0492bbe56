// VideoRewarded: the script of the board's two offers. "Panel_MoneyBox" (a money box opened on the
// board) pays its sum on any close and doubles it for a watched video; "Panel_Video" (the boss
// insect's offer) pays money, boxes or screws only for a watched video. The opener fills the offer
// in before it activates the panel; the panel drives the rewarded video through the ad controller,
// pays, and closes itself a second after a watched video.
#pragma once

#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui.h"

namespace game {

class VideoRewarded final : public engine::Component {
  TW_COMPONENT(VideoRewarded)
 public:
  // ---- the offer, set by the opener ----
  std::string reward = "money";       // "money", "box" or "screw"
  float amount = 0;                   // the sum (with `letter`), the boxes or the screws
  std::string letter;                 // the sum's letter
  bool reward_without_video = false;  // the money box: paid also without a video

  // ---- state ----
  bool video_seen = false;
  int next_check_loadrewarded = -1;  // whole game seconds; −1: off
  int next_check_showrewarded = -1;

  // ---- scene references ----
  engine::Ref<engine::Text> revenueText;   // the money box's sum
  engine::Ref<engine::Text> quantity;      // the offer's amount
  engine::Ref<engine::Image> image;        // the offer's picture ...
  std::string money = "Icons/money", box = "Boxes/Box3", screw = "Icons/screw";  // ... one of these
  engine::Ref<engine::Button> buttonVideo;
  engine::Ref<engine::GameObject> imageVideo, imageLoadingVideo;  // exactly one of them shown
  engine::Ref<engine::GameObject> particle_money, particle_screws;  // flights to the counters

  /// The watch-video button: asks for a video and waits for its result.
  void Confirm();
  /// The close button (and the close a second after a watched video): pays what is due and closes.
  void Close();
  /// Doubles the sum (carried into the next letter from 1000 on).
  void SetRevenue();

  void OnEnable() override;
  void Update() override;

 private:
  /// The video button usable (its video picture) or waiting for a video (its loading picture).
  void ShowVideoReady(bool ready);
  engine::Routine ScheduleClose();
};

/// The money box's offer on `panel` ("Panel_MoneyBox"): `amount` in `letter`, paid also without a
/// video.
void PrepareMoneyBoxOffer(engine::GameObject& panel, float amount, const std::string& letter);
/// The video offer on `panel` ("Panel_Video"): `reward` with `amount` (in `letter` for money), paid
/// only for a watched video.
void PrepareVideoOffer(engine::GameObject& panel, const std::string& reward, float amount, const std::string& letter);

}  // namespace game
