/*
 * Keeps a user's preferences as parallel lists of names and values, held in memory and
 * synchronised with a server. Setters change the lists and mark them dirty; Update starts an
 * upload once the set has been dirty for the delay and no other upload is running. Loading fetches
 * the server's copy and weighs it against a local backup by time stamp. The backup is written when
 * an upload fails, in offline mode, and when the application pauses or the object is destroyed
 * with unsaved changes.
 */
#include "backend/prefs/online_player_prefs.h"

#include <charconv>
#include <cstdio>
#include <stdexcept>

#include "app/js_mediator.h"
#include "backend/api/aws_helper.h"
#include "engine/core/debug.h"
#include "engine/core/preferences.h"
#include "engine/core/time.h"
#include "engine/core/type_registry.h"
#include "engine/text/ascii_case.h"
#include "engine/web/web_form.h"
#include "engine/web/web_utility.h"

namespace Core::Utilities {
namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<OnlinePlayerPrefs>("Core.Utilities.OnlinePlayerPrefs");
  return true;
}();

// Accepts a number only if it fills the whole text, so "12abc" and an empty text throw. from_chars
// does not take a leading "+", so it is skipped first: "+5" gives 5 and a lone "+" throws.
template <class N>
N ParseNumber(const std::string& text, const char* kind) {
  N value{};
  const char* begin = text.data();
  const char* end = text.data() + text.size();
  if (begin != end && *begin == '+') ++begin;
  const auto [stop, error] = std::from_chars(begin, end, value);
  if (error != std::errc() || stop != end || begin == end)
    throw std::invalid_argument("'" + text + "' is not " + kind);
  return value;
}

// Without a precision, to_chars writes the shortest text that reads back to the same float, such
// as "0.1" for 0.1f, and it ignores the locale. GetFloat therefore returns exactly what SetFloat
// stored.
std::string FloatText(float value) {
  char buffer[32];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  return error == std::errc() ? std::string(buffer, end) : std::to_string(value);
}

}  // namespace

OnlinePlayerPrefs::OnPlayerPrefsChanged OnlinePlayerPrefs::LoadComplete;
OnlinePlayerPrefs::OnPlayerPrefsChanged OnlinePlayerPrefs::SaveComplete;

// ---------------------------------------------------------------- static face

void OnlinePlayerPrefs::Load(std::int64_t userId, std::int32_t scheduleId) {
  (void)kRegistered;
  OnlinePlayerPrefs& self = Instance();
  self.StartRoutine(self.LoadPrefs(userId, scheduleId), "LoadPrefs");
}

// Starts the upload as a routine and does not report its outcome; SaveComplete fires only when an
// upload succeeds.
void OnlinePlayerPrefs::Save() {
  OnlinePlayerPrefs& self = Instance();
  self.StartRoutine(self.SavePrefs(), "SavePrefs");
}

// Only sets a flag. The next LoadPrefs uses it up and resets the user instead of loading.
void OnlinePlayerPrefs::EnqueueUserPrefsReset() { Instance().enqueueReset_ = true; }

bool OnlinePlayerPrefs::HasKey(const std::string& name) { return Instance().Find(name) != nullptr; }

std::string OnlinePlayerPrefs::GetString(const std::string& name, const std::string& defaultValue) {
  // A stored empty string counts as a value and is returned; the default is used only when the
  // name is absent.
  const std::string* value = Instance().Find(name);
  return value ? *value : defaultValue;
}

// The default takes the same path through text as a stored value. A stored text that is not an
// integer throws and does not fall back to the default.
std::int32_t OnlinePlayerPrefs::GetInt(const std::string& name, std::int32_t defaultValue) {
  return ParseNumber<std::int32_t>(GetString(name, std::to_string(defaultValue)), "an integer");
}

float OnlinePlayerPrefs::GetFloat(const std::string& name, float defaultValue) {
  return ParseNumber<float>(GetString(name, FloatText(defaultValue)), "a number");
}

bool OnlinePlayerPrefs::GetBool(const std::string& name, bool defaultValue) {
  // Lower-casing lets "True", "TRUE" and "true" through alike; other texts, "1" among them, throw.
  const std::string text = engine::ToLowerAscii(GetString(name, defaultValue ? "True" : "False"));
  if (text == "true") return true;
  if (text == "false") return false;
  throw std::invalid_argument("'" + text + "' is not a boolean");
}

void OnlinePlayerPrefs::SetString(const std::string& name, const std::string& value) {
  engine::Debug::Log("user id   " + name);
  engine::Debug::Log("user data   " + value);
  SetValue(name, value);
}

// Replaces the value at the index of a matching name, or appends to both lists so that the indices
// keep matching. The set becomes dirty even if the new value equals the old one.
void OnlinePlayerPrefs::SetValue(const std::string& name, const std::string& value) {
  OnlinePlayerPrefs& self = Instance();
  SerializableTagSet& tags = self.EnsureTags();
  bool replaced = false;
  for (std::size_t i = 0; i < tags.names.size(); ++i) {
    if (tags.names[i] == name) {
      tags.values[i] = value;
      replaced = true;
      break;
    }
  }
  if (!replaced) {
    tags.names.push_back(name);
    tags.values.push_back(value);
  }
  self.MarkChanged();
}

void OnlinePlayerPrefs::SetInt(const std::string& name, std::int32_t value) {
  SetValue(name, std::to_string(value));
}
void OnlinePlayerPrefs::SetFloat(const std::string& name, float value) {
  SetValue(name, FloatText(value));
}
void OnlinePlayerPrefs::SetBool(const std::string& name, bool value) {
  SetValue(name, value ? "True" : "False");
}
// A missing name counts as 0, so adding 3 to it stores "3".
void OnlinePlayerPrefs::IncreaseIntIter(const std::string& name, std::int32_t valueToAdd) {
  SetInt(name, GetInt(name, 0) + valueToAdd);
}
void OnlinePlayerPrefs::DecreaseIntIter(const std::string& name, std::int32_t valueToSubtract) {
  SetInt(name, GetInt(name, 0) - valueToSubtract);
}

void OnlinePlayerPrefs::ResetUser(std::int64_t userId, std::int32_t scheduleId) {
  OnlinePlayerPrefs& self = Instance();
  self.userId_ = userId;
  self.scheduleId_ = scheduleId;
  self.tags_ = SerializableTagSet{};
  // The backup goes too, since a later load could otherwise find it newer than the server's copy
  // and bring the old values back.
  engine::Preferences::DeleteKey(BackupKey(userId));
  engine::Preferences::Save();
  Save();
  // The empty set is the loaded state, so listeners are told at once without waiting for the
  // upload.
  isLoaded_ = true;
  LoadComplete.Invoke();
}

void OnlinePlayerPrefs::SetIsDirty(bool value) {
  isDirty_ = value;
  // Each change restarts the delay, so a run of quick changes leads to one upload after the last
  // of them.
  if (value) dirtySince_ = engine::Time::time();
}

std::string OnlinePlayerPrefs::BackupKey(std::int64_t userId) {
  return kBackupKeyPrefix + std::to_string(userId);
}

std::string OnlinePlayerPrefs::FormatTimeStamp(std::chrono::system_clock::time_point time) {
  using namespace std::chrono;
  const auto ms = time_point_cast<milliseconds>(time);
  // Rounds down to midnight, so the remainder is never negative, even before the epoch. A
  // remainder of 3723004 ms prints as 01:02:03.004.
  const auto day = floor<days>(ms);
  const year_month_day date{day};
  const hh_mm_ss clock{ms - day};
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%02u/%02u/%04d %02d:%02d:%02d.%03d",
                static_cast<unsigned>(date.day()), static_cast<unsigned>(date.month()),
                static_cast<int>(date.year()), static_cast<int>(clock.hours().count()),
                static_cast<int>(clock.minutes().count()),
                static_cast<int>(clock.seconds().count()),
                static_cast<int>(clock.subseconds().count()));
  return buffer;
}

std::optional<std::int64_t> OnlinePlayerPrefs::ParseTimeStamp(const std::string& text) {
  using namespace std::chrono;
  // Exactly "dd/MM/yyyy HH:mm:ss.fff".
  if (text.size() != 23) return std::nullopt;
  const char* pattern = "00/00/0000 00:00:00.000";
  // Checks each position against the pattern first, so the stoi calls below only ever see digits
  // and cannot throw.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool digit = pattern[i] == '0';
    if (digit != (std::isdigit(static_cast<unsigned char>(text[i])) != 0)) return std::nullopt;
    if (!digit && text[i] != pattern[i]) return std::nullopt;
  }
  auto number = [&](std::size_t at, std::size_t length) {
    return std::stoi(text.substr(at, length));
  };
  const year_month_day date{year(number(6, 4)), month(number(3, 2)), day(number(0, 2))};
  const int hour = number(11, 2), minute = number(14, 2), second = number(17, 2);
  // ok() rejects days the month does not have, such as the 31st of a 30-day month, which the digit
  // check lets through.
  if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
  const auto stamp = sys_days(date) + hours(hour) + minutes(minute) + seconds(second) +
                     milliseconds(number(20, 3));
  // The fields are taken as they stand, without a time zone, so the result serves to order two
  // stamps and not to name an exact moment.
  return duration_cast<milliseconds>(stamp.time_since_epoch()).count();
}

// Clears only the static state; the tags and the dirty flag belong to the instance and stay.
void OnlinePlayerPrefs::ResetStatics() {
  isLoaded_ = false;
  LoadComplete.Clear();
  SaveComplete.Clear();
}

// ---------------------------------------------------------------- instance

void OnlinePlayerPrefs::Update() {
  // Checking saving_ keeps a second upload from starting while one is in flight; changes made
  // meanwhile wait for the next round.
  if (isDirty_ && !saving_ && engine::Time::time() > dirtySince_ + kSaveDelaySeconds) Save();
}

void OnlinePlayerPrefs::OnApplicationPause(bool paused) {
  // A paused application may be ended without further notice, so unsaved changes are put on disk
  // now.
  if (paused && isDirty_) DoLocalBackup();
}

void OnlinePlayerPrefs::OnOnDestroy() {
  if (isDirty_) DoLocalBackup();
}

SerializableTagSet& OnlinePlayerPrefs::EnsureTags() {
  if (!tags_) tags_ = SerializableTagSet{};
  return *tags_;
}

void OnlinePlayerPrefs::MarkChanged() {
  // The dirty flag cannot show that a change came during an upload, so SavePrefs compares this
  // counter instead.
  ++changeCount_;
  SetIsDirty(true);
}

// The pointer refers into the tag set and is valid only until that changes. Both sizes are checked
// because a set read from JSON may have lists of different lengths.
const std::string* OnlinePlayerPrefs::Find(const std::string& name) const {
  if (!tags_) return nullptr;
  for (std::size_t i = 0; i < tags_->names.size() && i < tags_->values.size(); ++i) {
    if (tags_->names[i] == name) return &tags_->values[i];
  }
  return nullptr;
}

// Upload is requested when the backup wins, so that the server receives the newer data as well.
void OnlinePlayerPrefs::Adopt(SerializableTagSet set, bool upload) {
  tags_ = std::move(set);
  if (upload) Save();
}

void OnlinePlayerPrefs::DoLocalBackup() {
  engine::Debug::LogError("Saving PlayerPrefs TO BACKUP! ");
  SerializableTagSet& tags = EnsureTags();
  // The stamp is what a later LoadPrefs uses to decide between this backup and the server's copy,
  // so it is renewed with each backup.
  tags.timeStamp = FormatTimeStamp(engine::Time::LocalNow());
  engine::Preferences::SetString(BackupKey(userId_), tags.ToJson());
  engine::Preferences::Save();
}

// Handles a pending reset first, then unsaved changes, then offline mode, and only after these
// asks the server. A return before the end leaves LoadComplete silent, except for the reset, which
// raises it itself.
engine::Routine OnlinePlayerPrefs::LoadPrefs(std::int64_t userId, std::int32_t scheduleId) {
  if (enqueueReset_) {
    enqueueReset_ = false;
    ResetUser(userId, scheduleId);
    engine::Debug::Log("ResetUser");
    co_return;
  }
  // Loading now would replace changes that have not been uploaded yet, so the set in memory is
  // kept.
  if (isDirty_) {
    engine::Debug::Log("IsDirty");
    co_return;
  }
  const std::string backupKey = BackupKey(userId);
  // A zero user or schedule id selects offline mode, in which SavePrefs writes the local backup
  // instead of uploading. An existing backup is used here only if it parses and has a stamp.
  if (userId == 0 || scheduleId == 0) {
    engine::Debug::Log("LoadPrefs offlineMode");
    offlineMode_ = true;
    if (engine::Preferences::HasKey(backupKey)) {
      auto backup =
          SerializableTagSet::FromJson(engine::Preferences::GetString(backupKey), backupKey);
      if (backup && !backup->timeStamp.empty()) tags_ = std::move(*backup);
    }
    co_return;
  }
  userId_ = userId;
  scheduleId_ = scheduleId;
  auto request = Network::AWSHelper::Get(JSMediator::APIUrl() + ControllerURL());
  request->Send();
  co_await engine::WaitUntilDone(request);
  if (!request->Error().empty()) {
    engine::Debug::LogError("Failed to load PlayerPrefs with error: " + request->Error());
    co_return;
  }
  const std::string body = request->TextWithoutBom();
  engine::Debug::LogWarning("---" + body);
  auto parsed = SerializableTagSet::FromJson(body, "the server's preferences");
  if (!parsed) {
    // Adopting nothing keeps an unreadable reply from replacing (and later overwriting on the
    // server) the user's data.
    engine::Debug::LogError("Failed to load PlayerPrefs with error: " + parsed.Error());
    co_return;
  }
  SerializableTagSet server = std::move(*parsed);
  if (!engine::Preferences::HasKey(backupKey)) {
    engine::Debug::Log("LoadPrefs fromServer");
    Adopt(std::move(server), false);
  } else {
    engine::Debug::LogError("OnlinePrefsBackup found! try to restore:");
    auto backup =
        SerializableTagSet::FromJson(engine::Preferences::GetString(backupKey), backupKey);
    const auto backupStamp = backup ? ParseTimeStamp(backup->timeStamp) : std::nullopt;
    const auto serverStamp = ParseTimeStamp(server.timeStamp);
    // Tested first because the branches below dereference the backup. One that is unreadable or
    // has no stamp gives way to the server's copy.
    if (!backup || backup->timeStamp.empty()) {
      engine::Debug::Log("LoadPrefs fromServer");
      Adopt(std::move(server), false);
    } else if (server.timeStamp.empty()) {
      // An unstamped server copy loses to a stamped backup, even if that stamp does not parse,
      // because this branch comes before the parse check.
      engine::Debug::Log("LoadPrefs fromBackup");
      Adopt(std::move(*backup), true);
    } else if (!backupStamp || !serverStamp) {
      engine::Debug::LogWarning(
          "OnlinePlayerPrefs: a time stamp does not parse; using the server copy");
      Adopt(std::move(server), false);
    } else {
      // Strictly newer: stamps of 2000 and 1000 ms choose the backup, while equal stamps choose
      // the server's copy and save an upload.
      const bool backupNewer = *backupStamp > *serverStamp;
      engine::Debug::LogError(std::string("backup data is most Recent and Fresh:") +
                              (backupNewer ? "True" : "False"));
      if (backupNewer) {
        engine::Debug::LogError("LoadPrefs fromBackup");
        Adopt(std::move(*backup), true);
      } else {
        engine::Debug::LogError("LoadPrefs fromServer");
        Adopt(std::move(server), false);
      }
    }
  }
  isLoaded_ = true;
  LoadComplete.Invoke();
}

engine::Routine OnlinePlayerPrefs::SavePrefs() {
  engine::Debug::LogError("saveprefs 1");
  if (offlineMode_) {
    engine::Debug::LogError("saveprefs to backup!");
    DoLocalBackup();
    // The set stays dirty offline, so restarting the delay keeps Update from writing the backup
    // again on the next frame.
    dirtySince_ = engine::Time::time();
    co_return;
  }
  engine::Debug::Log("saveprefs 2");
  saving_ = true;
  SerializableTagSet& tags = EnsureTags();
  tags.timeStamp = FormatTimeStamp(engine::Time::LocalNow());
  // Remembers which state is being sent. If the counter is 5 here and a setter raises it to 6
  // during the wait, the two differ and the set stays dirty.
  const std::uint64_t uploadedChange = changeCount_;
  engine::WebForm form;
  // The text is built before the wait, so later changes cannot alter what is uploaded.
  form.AddField("data", tags.ToJson());
  auto request = Network::AWSHelper::Post(JSMediator::APIUrl() + ControllerURL(), form);
  request->Send();
  engine::Debug::Log("saveprefs 3");
  co_await engine::WaitUntilDone(request);
  engine::Debug::Log("saveprefs 4");
  saving_ = false;
  if (request->Error().empty()) {
    engine::Debug::Log("saveprefs 5");
    // A change made while the upload was in flight was not in it: stay dirty for the next one.
    isDirty_ = changeCount_ != uploadedChange;
    engine::Debug::Log("Saved PlayerPrefs to server!");
    SaveComplete.Invoke();
  } else {
    engine::Debug::LogError("Saving PlayerPrefs failed with error: " + request->Error());
    // Keeps the data on disk in case the application ends before a retry. The dirty flag is left
    // as it was, and the restarted delay spaces out the attempts.
    DoLocalBackup();
    dirtySince_ = engine::Time::time();
  }
}

}  // namespace Core::Utilities
