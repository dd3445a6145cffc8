#pragma once

#include <cstdint>
#include <memory>

#include "game/shell/tolvan_user.h"
#include "game/shell/tolvan_user_handler.h"

namespace testsupport {

// The game tests' signed-in learner: a record under the platform's user id with a new game made
// current, as the menu hands it to the game scene. With `stored` the record is first created in
// the synced preferences, as a first visit to the menu does.
inline TolvanUser& SignInLearnerWithNewGame(std::int64_t userId, bool stored = false) {
  auto& handler = TolvanUserHandler::Instance();
  auto user = std::make_unique<TolvanUser>();
  user->LocalUserID = "learner";
  user->BrisdalUserId = userId;
  if (stored) handler.CreateUser(*user);
  handler.SetCurrentUser(std::move(user));
  handler.CurrentUser()->CreateNewSaveGameAndSetCurrent();
  return *handler.CurrentUser();
}

}  // namespace testsupport
