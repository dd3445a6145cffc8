#pragma once

namespace Core {

// Tags that the dialogs, the behaviour kernels and the scenario scripts put on characters.
struct NPCTags {
  static constexpr const char* HAD_SHOUT = "HadShout";
  static constexpr const char* HAD_TALK = "HadTalk";
  static constexpr const char* HAS_MENU = "hasmenu";
  static constexpr const char* HAS_TALKED = "has_talked";
  static constexpr const char* IS_DRUNK = "IsDrunk";
  static constexpr const char* LEAVING = "leaving";
  static constexpr const char* MOOD_UP = "mood_up";
  static constexpr const char* MOOD_UP2 = "mood_up2";
  static constexpr const char* MOOD_DOWN = "mood_down";
  static constexpr const char* MOOD_DOWN2 = "mood_down2";
  static constexpr const char* READY_TO_TALK = "ReadyToTalk";
  static constexpr const char* SAW_MESS = "SawMess";
  static constexpr const char* SEEKING_ATTENTION = "SeekingAttention";
  static constexpr const char* SITTING = "Sitting";
  static constexpr const char* TALKING = "Talking";
  static constexpr const char* WANT_TO_TALK = "WantToTalk";
  static constexpr const char* WANT_TO_TALK_GROUP = "WantToTalkGroup";
  static constexpr const char* WORKING = "Working";
  static constexpr const char* LOOKED_AT = "LookedAt";
  static constexpr const char* LEAVE_STORE = "leave_store";
};

// Tags of the conversation's own course rather than of a character.
struct MetaTags {
  static constexpr const char* ADDITIONAL_SALE = "additional_sale";
  static constexpr const char* ASK_ONE_LAST_TIME = "ask_one_last_time";
  static constexpr const char* CLOSE_SALE = "close_sale";
  static constexpr const char* DIRTY = "dirty";
  static constexpr const char* GAME_OVER = "game_over";
  static constexpr const char* OPEN_SALE = "open_question";
  static constexpr const char* PERFECT = "perfect";
  static constexpr const char* SHARE_EXPERIENCE = "share_experience";
  // A prefix: the place to teleport to follows it.
  static constexpr const char* TELEPORT = "teleport:";
};

}  // namespace Core
