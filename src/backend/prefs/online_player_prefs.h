#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "backend/prefs/serializable_tag_set.h"
#include "engine/core/event.h"
#include "engine/web/web_request.h"
#include "foundation/highlander.h"

namespace Core::Utilities {

// The signed-in user's key and value texts, kept on the platform with a copy in the device's
// preference store ("OnlinePrefsBackup" + user id). Changes are uploaded on the first frame more
// than 5 s (scaled time) after the last one; an upload that fails, an offline session, a pause
// and the end of the store write the device copy instead. A load takes whichever of server copy
// and device copy was saved later. Survives scene loads; every operation is static and goes
// through the one instance. Main thread only.
class OnlinePlayerPrefs : public Highlander<OnlinePlayerPrefs> {
 public:
  using OnPlayerPrefsChanged = engine::Event<>;

  static constexpr const char* DATETIME_FORMAT = "dd/MM/yyyy HH:mm:ss.fff";
  static constexpr const char* kBackupKeyPrefix = "OnlinePrefsBackup";
  static constexpr double kSaveDelaySeconds = 5.0;

  // Raised when a loaded or reset set was adopted, and after a successful upload.
  static OnPlayerPrefsChanged LoadComplete;
  static OnPlayerPrefsChanged SaveComplete;

  static void Load(std::int64_t userId, std::int32_t scheduleId);
  static void Save();
  static void ResetUser(std::int64_t userId, std::int32_t scheduleId);
  static void EnqueueUserPrefsReset();

  static bool HasKey(const std::string& name);
  static std::string GetString(const std::string& name, const std::string& defaultValue);
  // The typed getters parse the stored text (or the default's text form); text that is not a
  // number or boolean throws the parser's std::invalid_argument.
  static std::int32_t GetInt(const std::string& name, std::int32_t defaultValue);
  static float GetFloat(const std::string& name, float defaultValue);
  static bool GetBool(const std::string& name, bool defaultValue);
  static void SetString(const std::string& name, const std::string& value);
  static void SetValue(const std::string& name, const std::string& value);
  static void SetInt(const std::string& name, std::int32_t value);
  static void SetFloat(const std::string& name, float value);
  static void SetBool(const std::string& name, bool value);
  static void IncreaseIntIter(const std::string& name, std::int32_t valueToAdd);
  static void DecreaseIntIter(const std::string& name, std::int32_t valueToSubtract);

  static bool IsLoaded() { return isLoaded_; }
  static void SetIsLoaded(bool value) { isLoaded_ = value; }

  const std::optional<SerializableTagSet>& Tags() const { return tags_; }
  void SetTags(std::optional<SerializableTagSet> tags) { tags_ = std::move(tags); }
  bool IsDirty() const { return isDirty_; }
  void SetIsDirty(bool value);
  bool OfflineMode() const { return offlineMode_; }
  std::int64_t UserId() const { return userId_; }
  std::string ControllerURL() const { return "api/v1/users/me/prefs"; }

  static std::string BackupKey(std::int64_t userId);
  // DATETIME_FORMAT, the local wall clock.
  static std::string FormatTimeStamp(std::chrono::system_clock::time_point time);
  // Milliseconds since the epoch of a DATETIME_FORMAT text; nothing when it does not parse.
  static std::optional<std::int64_t> ParseTimeStamp(const std::string& text);

  bool IsTransient() const override { return false; }
  void OnOnDestroy() override;

  // Forgets the static state (tests and a full restart).
  static void ResetStatics();

 protected:
  void Update() override;
  void OnApplicationPause(bool paused) override;

 private:
  engine::Routine LoadPrefs(std::int64_t userId, std::int32_t scheduleId);
  engine::Routine SavePrefs();
  void DoLocalBackup();
  void MarkChanged();
  SerializableTagSet& EnsureTags();
  // Adopts a set and raises LoadComplete.
  void Adopt(SerializableTagSet set, bool upload);
  const std::string* Find(const std::string& name) const;

  static inline bool isLoaded_ = false;

  std::int64_t userId_ = 0;
  std::int32_t scheduleId_ = 0;
  bool isDirty_ = false;
  double dirtySince_ = 0;
  bool saving_ = false;
  // Counts changes, so an upload that took an older state leaves the store dirty.
  std::uint64_t changeCount_ = 0;
  std::optional<SerializableTagSet> tags_;
  bool enqueueReset_ = false;
  bool offlineMode_ = false;
};

}  // namespace Core::Utilities
