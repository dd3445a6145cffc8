/*
 * Turns scene data into result lists and pictures, and fills the end panel from them when it is
 * shown. PopulateInfo first sets the three slots to the unknown look, then overwrites as many as
 * there are earned items for the current chapter, and last sets the two officers' portraits from
 * their relations. The scenario master supplies the chapter and the tracker supplies tags and
 * relations, so both must be in place before the panel is filled. Slots, portraits and labels that
 * the scene leaves unset are skipped.
 */
#include "game/shell/chapter_end_screen.h"

#include <algorithm>
#include <memory>
#include <nlohmann/json.hpp>

#include "app/persistent_call.h"
#include "engine/core/debug.h"
#include "engine/core/scene_file.h"
#include "engine/core/scene_object.h"
#include "engine/core/type_registry.h"
#include "engine/ui/text.h"
#include "foundation/texts.h"
#include "game/shell/tolvan_score_and_tag_tracker.h"
#include "ui/widgets/rounded_image.h"

namespace {

using Chapters = ScenarioMaster::Chapters;
using Item = ChapterEndScreen::ResultScreenItem;
using J = nlohmann::json;

// A picture named in the scene file; an empty or missing name is no picture.
engine::SpritePtr PictureField(const J& value) {
  if (!value.is_string() || value.get<std::string>().empty()) return nullptr;
  // The sprite made here carries only names; no image data is read at this point.
  auto sprite = std::make_shared<engine::Sprite>();
  sprite->name = value.get<std::string>();
  sprite->textureName = sprite->name;
  return sprite;
}

// Builds a whole new list, which replaces the member's earlier content when the field is set. A
// value that is no list gives an empty one and an error, while an entry that is no object is
// dropped silently.
std::vector<Item> ItemsField(const J& value) {
  std::vector<Item> items;
  if (!value.is_array()) {
    engine::Debug::LogError("ChapterEndScreen: a result list must be a JSON list");
    return items;
  }
  for (const J& entry : value) {
    if (!entry.is_object()) continue;
    Item item;
    // The defaults stand in for missing keys only. A key that is present must hold a value of the
    // matching type, because the JSON library throws on a mismatch.
    item.GameTag = entry.value("GameTag", std::string());
    item.Description = entry.value("Description", std::string());
    // Fetched as plain JSON so that PictureField decides: a missing, null or non-string image
    // becomes no picture.
    item.Image = PictureField(entry.value("Image", J()));
    item.SupportQuestionMark = entry.value("SupportQuestionMark", false);
    item.Priority = entry.value("Priority", 0);
    items.push_back(std::move(item));
  }
  return items;
}

const bool kRegistered = [] {
  using S = ChapterEndScreen;
  // Takes a pointer to a member and returns the setter for it, so one conversion serves the four
  // lists. The helpers below do the same for pictures, images and texts.
  const auto items = [](std::vector<Item> S::*member) {
    return [member](S& screen, const J& value) { screen.*member = ItemsField(value); };
  };
  const auto picture = [](engine::SpritePtr S::*member) {
    return [member](S& screen, const J& value) { screen.*member = PictureField(value); };
  };
  const auto image = [](engine::Ref<Core::Gui::RoundedImage> S::*member) {
    return [member](S& screen, const J& value) {
      // A reference that resolves to no object, or to one without the component, leaves the member
      // null, and Show then skips it.
      engine::SceneObject* object = engine::SceneFile::ResolveRef(value);
      screen.*member = object ? object->GetComponent<Core::Gui::RoundedImage>() : nullptr;
    };
  };
  const auto text = [](engine::Ref<engine::ui::Text> S::*member) {
    return [member](S& screen, const J& value) {
      engine::SceneObject* object = engine::SceneFile::ResolveRef(value);
      screen.*member = object ? object->GetComponent<engine::ui::Text>() : nullptr;
    };
  };
  engine::TypeRegistry::Register<S>("ChapterEndScreen")
      .Field("endScreen1", items(&S::endScreen1))
      .Field("endScreen2", items(&S::endScreen2))
      .Field("endScreen3", items(&S::endScreen3))
      .Field("endScreen4", items(&S::endScreen4))
      .Field("questionMark", picture(&S::questionMark))
      .Field("missingImage", picture(&S::missingImage))
      .Field("captainAngry", picture(&S::captainAngry))
      .Field("captainHappy", picture(&S::captainHappy))
      .Field("COAngry", picture(&S::COAngry))
      .Field("COHappy", picture(&S::COHappy))
      .Field("oneImage", image(&S::oneImage))
      .Field("twoImage", image(&S::twoImage))
      .Field("threeImage", image(&S::threeImage))
      .Field("captainImage", image(&S::captainImage))
      .Field("COImage", image(&S::COImage))
      .Field("oneText", text(&S::oneText))
      .Field("twoText", text(&S::twoText))
      .Field("threeText", text(&S::threeText))
      .Field("captainText", text(&S::captainText))
      .Field("COText", text(&S::COText))
      .Field("chapterName", text(&S::chapterName));
  // The panel's show event is wired to PopulateInfo in the scene.
  Core::PersistentCall::RegisterMethod<S>(
      "PopulateInfo", [](S& screen, const engine::Value&) { screen.PopulateInfo(); });
  return true;
}();

std::string Localized(const std::string& key, const engine::Object* caller) {
  return Core::Utilities::Texts::Instance().GetText(key, caller);
}

void Show(Core::Gui::RoundedImage* image, const engine::SpritePtr& sprite) {
  if (image) image->SetSprite(sprite);
}

void Show(engine::ui::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}

}  // namespace

const std::vector<ChapterEndScreen::ResultScreenItem>* ChapterEndScreen::ItemsFor(
    Chapters chapter) const {
  switch (chapter) {
    case Chapters::SignOn:
      return &endScreen1;
    case Chapters::PreInspection:
      return &endScreen2;
    case Chapters::JobPlanning:
      return &endScreen3;
    case Chapters::Audit:
      return &endScreen4;
    // All and None end up here, so for them the slots keep the question mark.
    default:
      return nullptr;
  }
}

std::vector<const ChapterEndScreen::ResultScreenItem*> ChapterEndScreen::EarnedItems(
    const std::vector<ResultScreenItem>& items) {
  const TolvanScoreAndTagTracker& tracker = TolvanScoreAndTagTracker::Instance();
  std::vector<const ResultScreenItem*> earned;
  for (const ResultScreenItem& item : items) {
    // The pointers lead into the caller's list, so the result is valid only while that list exists
    // and is not changed.
    if (tracker.HasGameTag(item.GameTag)) earned.push_back(&item);
  }
  // Stable, so items of equal priority keep the order the scene lists them in.
  std::stable_sort(earned.begin(), earned.end(),
                   [](const ResultScreenItem* a, const ResultScreenItem* b) {
                     // With Rope 3, Crane 1, Pipe 2 and Duct 1 all earned, the order is Crane,
                     // Duct, Pipe, Rope, and the three slots leave Rope out.
                     return a->Priority < b->Priority;
                   });
  return earned;
}

void ChapterEndScreen::PopulateInfo() {
  const Chapters chapter = ScenarioMaster::Instance().GetCurrentChapter();
  // The chapter's own name is shown in quotes, without a lookup in the texts.
  Show(chapterName.Get(), "\"" + ScenarioMaster::NameOf(chapter) + "\"");

  Core::Gui::RoundedImage* images[kSlotCount] = {oneImage.Get(), twoImage.Get(), threeImage.Get()};
  engine::ui::Text* texts[kSlotCount] = {oneText.Get(), twoText.Get(), threeText.Get()};
  const std::string unknown = Localized(kUnknownKey, this);
  // All slots are reset first because the panel can be shown again with fewer results, and old
  // items would otherwise stay visible.
  for (int slot = 0; slot < kSlotCount; ++slot) {
    Show(images[slot], questionMark);
    Show(texts[slot], unknown);
  }

  if (const std::vector<ResultScreenItem>* items = ItemsFor(chapter)) {
    const std::vector<const ResultScreenItem*> earned = EarnedItems(*items);
    // Items beyond the third are dropped, which is why the sort has to come before this cut.
    const int shown = std::min<int>(kSlotCount, static_cast<int>(earned.size()));
    for (int slot = 0; slot < shown; ++slot) {
      const ResultScreenItem& item = *earned[slot];
      Show(images[slot], item.Image ? item.Image : missingImage);
      Show(texts[slot], Localized(item.Description, this));
    }
  }

  // The officer's name is both the key for the relation and the start of the text key, so it must
  // match the tracker and the texts table.
  ShowMood("Captain", captainImage.Get(), captainText.Get(), captainAngry, captainHappy);
  ShowMood("CO", COImage.Get(), COText.Get(), COAngry, COHappy);
}

void ChapterEndScreen::ShowMood(const std::string& officer, Core::Gui::RoundedImage* image,
                                engine::ui::Text* text, const engine::SpritePtr& angry,
                                const engine::SpritePtr& happy) {
  // An officer the tracker does not know (its lookup logs that) counts as content.
  const bool isAngry =
      TolvanScoreAndTagTracker::Instance().GetCharacterRelation(officer).value_or(0) < 0;
  Show(image, isAngry ? angry : happy);
  // A relation of -1 for the Captain gives "Captain_Angry", and 0 gives "Captain_Happy". There is
  // no caller object to pass, as this method is static.
  Show(text, Localized(officer + (isAngry ? "_Angry" : "_Happy"), nullptr));
}

void ChapterEndScreen::SetFitterInjuryString(const std::string& localizedString) {
  // Only the inspection's list is searched, and only its first match changes. The tag is compared
  // exactly as written in the scene data. The new text is seen at the next PopulateInfo, so this
  // has to run before the panel is filled; without a match nothing happens.
  for (ResultScreenItem& item : endScreen2) {
    if (item.GameTag == kFitterInjuredTag) {
      // A key without a text shows as itself, so the given text appears unchanged.
      item.Description = localizedString;
      return;
    }
  }
}
