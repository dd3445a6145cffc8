/*
 * Checks the catalog's lookup on its own, then together with buttons, toggles and a real audio
 * manager. The widget tests wake a catalog, add a sound component to a widget, trigger it, and
 * read which clips the manager's channels are playing. The catalog is a singleton, so those tests
 * ignore the reference the helper returns. Clips last longer than any test runs, so a sound once
 * started stays visible to later checks.
 */
#include "ui/widgets/ui_sound_effect_catalog.h"

#include <gtest/gtest.h>

#include "dialogs/audio/audio_manager.h"
#include "engine/audio/audio_source.h"
#include "engine/core/scene_object.h"
#include "engine/ui/button.h"
#include "engine/ui/toggle.h"
#include "tests/support/engine_fixture.h"
#include "ui/widgets/ui_button_sound_effect.h"

namespace Core::Gui {
namespace {

engine::AudioClipPtr Clip(const std::string& name) {
  // A thousand samples at 1000 per second on one channel.
  return engine::AudioClip::Create(name, 1000, 1, 1000);  // one second
}

class UISoundEffectTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    engine::SceneObject* audio = engine::SceneObject::Create("Audio");
    audio->SetActive(false);
    manager = audio->AddComponent<AudioManager>();
    audio->SetActive(true);
  }
  // A catalog that wakes with these registrations.
  UISoundEffectCatalog& Catalog(std::vector<UISoundEffectAssetRegistration> registrations) {
    engine::SceneObject* object = engine::SceneObject::Create("Sounds");
    // Inactive while it is filled, because the catalog reads its registrations on waking; on an
    // active object it would wake with an empty list.
    object->SetActive(false);
    auto* catalog = object->AddComponent<UISoundEffectCatalog>();
    catalog->_soundEffects = std::move(registrations);
    object->SetActive(true);
    return *catalog;
  }
  // The clip names the effect channels play.
  std::vector<std::string> Playing() const {
    std::vector<std::string> names;
    // Names are gathered in channel order, so the expected lists also depend on which channel each
    // clip lands on.
    for (int i = 4; i < 7; ++i) {
      engine::AudioSource* channel = manager->Channel(i);
      if (channel && channel->isPlaying() && channel->clip())
        names.push_back(channel->clip()->Name());
    }
    return names;
  }
  AudioManager* manager = nullptr;
  engine::AudioClipPtr click = Clip("Click");
  engine::AudioClipPtr other = Clip("Other");
  engine::AudioClipPtr hover = Clip("Hover");
};

TEST_F(UISoundEffectTest, ASecondRegistrationOfAKindIsAnErrorAndTheFirstStays) {
  // The duplicate carries a different clip, so the lookup shows which of the two was kept.
  UISoundEffectCatalog& catalog = Catalog({{UISoundEffectType::ButtonClick, click},
                                           {UISoundEffectType::ButtonHover, hover},
                                           {UISoundEffectType::ButtonClick, other}});
  EXPECT_EQ(catalog.GetClip(UISoundEffectType::ButtonClick), click);
  EXPECT_EQ(catalog[UISoundEffectType::ButtonHover], hover);
  EXPECT_EQ(log.Count(engine::LogLevel::Error, "Multiple registrations for enum: ButtonClick"), 1);
}

TEST_F(UISoundEffectTest, AKindWithoutRegistrationHasNoClip) {
  UISoundEffectCatalog& catalog = Catalog({{UISoundEffectType::ButtonHover, hover}});
  EXPECT_EQ(catalog.GetClip(UISoundEffectType::ButtonClick), nullptr);
}

TEST_F(UISoundEffectTest, AButtonPlaysItsOwnClipOrTheCatalogsClick) {
  Catalog({{UISoundEffectType::ButtonClick, click}});
  engine::SceneObject* plain = engine::SceneObject::Create("Plain");
  auto* plainButton = plain->AddComponent<engine::ui::Button>();
  plain->AddComponent<UIButtonSoundEffect>();
  engine::SceneObject* own = engine::SceneObject::Create("Own");
  auto* ownButton = own->AddComponent<engine::ui::Button>();
  // A clip set on the component itself takes precedence over the catalog's click.
  own->AddComponent<UIButtonSoundEffect>()->soundEffect = other;

  plainButton->onClick.Invoke();
  ownButton->onClick.Invoke();
  // No frame passes between the two clicks, so both clips are heard at once on separate channels.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Click", "Other"}));
}

TEST_F(UISoundEffectTest, AClickWithinTheCooldownIsNotPlayedAgain) {
  Catalog({{UISoundEffectType::ButtonClick, click}});
  engine::SceneObject* object = engine::SceneObject::Create("Button");
  auto* button = object->AddComponent<engine::ui::Button>();
  object->AddComponent<UIButtonSoundEffect>();
  button->onClick.Invoke();
  // Only 0.12 s, which is still inside the cooldown.
  Frames(6, 0.02f);
  button->onClick.Invoke();
  // The first sound is still playing, so a second one would appear as another entry.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Click"}));
}

TEST_F(UISoundEffectTest, WithoutARegistrationTheAudioManagerWarnsAndNothingPlays) {
  // An empty catalog still wakes, so this covers a kind without a clip and not a scene without a
  // catalog.
  Catalog({});
  engine::SceneObject* object = engine::SceneObject::Create("Button");
  auto* button = object->AddComponent<engine::ui::Button>();
  object->AddComponent<UIButtonSoundEffect>();
  button->onClick.Invoke();
  EXPECT_TRUE(Playing().empty());
  EXPECT_TRUE(log.Contains("AudioClip is null"));
}

TEST_F(UISoundEffectTest, AToggleSoundsOnEveryChangeOnOrOff) {
  Catalog({{UISoundEffectType::ButtonClick, click}});
  engine::SceneObject* object = engine::SceneObject::Create("Toggle");
  auto* toggle = object->AddComponent<engine::ui::Toggle>();
  object->AddComponent<UIButtonSoundEffect>();
  // The sound expected here relies on a new toggle being on; otherwise this would be no change.
  toggle->SetIsOn(false);
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Click"}));
  // Thirty frames make 0.6 s, which is less than the clip's one second.
  Frames(30, 0.02f);  // past the cooldown, still playing
  toggle->SetIsOn(true);
  // The first clip has not ended, so the two changes show as two entries instead of one replacing
  // the other.
  EXPECT_EQ(Playing(), (std::vector<std::string>{"Click", "Click"}));
}

}  // namespace
}  // namespace Core::Gui
