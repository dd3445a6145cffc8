#pragma once

#include <string>

namespace Core {

// A named mood value from 0 to 100 that dialog tags move a whole class at a time ("mood_up"
// lifts the mindset "mood" into the next class).
class Mindset {
 public:
  static constexpr const char* MOOD = "mood";
  static constexpr const char* NEGATIVE = "negative";
  static constexpr const char* NEUTRAL = "neutral";
  static constexpr const char* POSITIVE = "positive";
  static constexpr const char* INCR = "_up";
  static constexpr const char* INCR_COUBLE = "_up2";
  static constexpr const char* DECR = "_down";
  static constexpr const char* DECR_DOUBLE = "_down2";

  // Starts neutral: the name's "_up" tag is processed once, so the value is 34.
  explicit Mindset(std::string name);
  virtual ~Mindset() = default;

  std::string Name;
  float value = 0.0f;
  bool hasChanged = false;

  virtual void OnStart() = 0;
  virtual void OnUpdate() = 0;
  virtual void OnGui() = 0;
  virtual void OnModifyValue(float delta) = 0;

  void ProcessDialogTag(const std::string& tag);
  void ModifyValue(float p);
  float GetValue() const { return value; }
  int GetClass() const;
  // Returns the flag and clears it.
  bool DidChange();
  void Start() { OnStart(); }

 private:
  // Moves the value in steps until its class is `targetClass`.
  void StepTo(int targetClass, float step);
};

// A mindset that only dialog tags move.
class DialogBasedMindset : public Mindset {
 public:
  using Mindset::Mindset;
  void OnStart() override {}
  void OnUpdate() override {}
  void OnGui() override {}
  void OnModifyValue(float /*delta*/) override {}
};

}  // namespace Core
