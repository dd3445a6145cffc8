#pragma once

#include <string>

#include "app/message.h"
#include "app/message_listener.h"
#include "engine/core/object.h"

// What the examinable things of a room (world action elements, inspection faults) share while
// one is examined: the explanation on screen, the answer of a decided one, and the one
// registration each keeps on the bus while it waits.
namespace ExaminationView {

inline constexpr const char* kInspectPanel = "InspectText";
inline constexpr const char* kAlreadyDecided = "Already decided";

// The title and explanation on the panel "InspectText", which is shown; without the panel, or
// without a message receiver on it, a warning naming `who`.
void ShowInspectText(const std::string& title, const std::string& body, const std::string& who,
                     const engine::Object* context);
// "Already decided" above the pointer, in white.
void SayAlreadyDecided();

// Registers `listener` for `type` on the session carrier's bus unless `registered` says it is,
// and the reverse; the flag keeps one registration, so a second call changes nothing. Dropping
// after the carrier has gone only clears the flag.
void RegisterOnce(bool& registered, Core::MessageSystem::Message::Type type,
                  Core::MessageSystem::MessageListener listener);
void UnregisterOnce(bool& registered, Core::MessageSystem::Message::Type type,
                    Core::MessageSystem::MessageListener listener);

}  // namespace ExaminationView
