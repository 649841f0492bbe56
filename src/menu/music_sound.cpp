/*
 * Keeps the sound and music settings, the music's audio sources and the button's picture in step.
 * The four setters write 1 or 0 to the shared settings and change the picture; Toggle reads those
 * settings to pick the opposite setter. Only the music setters touch audio sources here.
 */
#include "menu/music_sound.h"

#include "core/sound_switch.h"
#include "core/state/app_statics.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/ui/ui.h"

namespace game {

void MusicSound::Show(bool on) {
  if (engine::Image* picture = image.get()) picture->sprite = on ? imageOn : imageOff;
}

void MusicSound::SetSoundOn() {
  AppStatics().settings_sounds = 1;
  Show(true);
}

void MusicSound::SetSoundOff() {
  AppStatics().settings_sounds = 0;
  Show(false);
}

void MusicSound::SetMusicOn() {
  if (TurboTimeRunning()) {
    if (engine::AudioSource* turbo = TurboMusic(); turbo && !turbo->isPlaying()) turbo->Play();
  } else {
    if (engine::AudioSource* music = BackgroundMusic()) music->set_mute(false);
    for (engine::AudioSource* intro : IntroductionAudio()) intro->set_mute(false);
  }
  AppStatics().settings_music = 1;
  Show(true);
}

void MusicSound::SetMusicOff() {
  if (engine::AudioSource* music = BackgroundMusic()) music->set_mute(true);
  for (engine::AudioSource* intro : IntroductionAudio()) intro->set_mute(true);
  // Stopped, not muted, so SetMusicOn has to play it again; the sources muted above need only be
  // unmuted.
  if (engine::AudioSource* turbo = TurboMusic()) turbo->Stop();
  AppStatics().settings_music = 0;
  Show(false);
}

void MusicSound::Toggle(const std::string& type) {
  engine::Toggle* toggle = toggleSettings.get();
  if (type == "sounds") {
    // The stored setting, not the toggle's look, decides the flip: with 1 stored, the toggle goes
    // off and SetSoundOff stores 0. Setting it without notifying keeps its change handler from
    // running too.
    const bool on = AppStatics().settings_sounds == 1;
    if (toggle) toggle->SetIsOnWithoutNotify(!on);
    if (on) SetSoundOff();
    else SetSoundOn();
  } else if (type == "music") {
    const bool on = AppStatics().settings_music == 1;
    if (toggle) toggle->SetIsOnWithoutNotify(!on);
    if (on) SetMusicOff();
    else SetMusicOn();
  }
}

void MusicSound::Start() {
  engine::Log("start musicsound");
  const ManagementAppStatics& s = AppStatics();
  if (objectName() == "Button_Sound") Show(s.settings_sounds == 1);
  else if (objectName() == "Button_Music") Show(s.settings_music == 1);
}

}  // namespace game
