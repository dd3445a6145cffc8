#pragma once

#include "characters/character.h"
#include "dialogs/dialog_cache.h"
#include "dialogs/dialog_manager.h"
#include "dialogs/i_dialog_player.h"
#include "dialogs/models/dialog_xml.h"

namespace testsupport {

// Starts, as the only dialog of the library, a conversation whose Captain line waits far longer
// than any run: the steady state that frame benchmarks measure.
inline void StartWaitingConversation(Core::Dialogs::DialogManager& manager,
                                     Core::Dialogs::IDialogPlayer* player,
                                     Core::Character* captain) {
  auto dialog = Core::Dialogs::Models::DialogXml::Parse(
      "<Dialog id=\"1\"><Name>Wait</Name><Roots><DialogNode id=\"1\" player=\"false\">"
      "<NPC name=\"Captain\" gender=\"Male\"/><LanguageSpecifications><LanguageSpecification "
      "language=\"english\"><Phrase>Hold on.</Phrase></LanguageSpecification>"
      "</LanguageSpecifications><Meta><OverrideTime>1000000</OverrideTime></Meta>"
      "<Children><DialogNode id=\"2\" player=\"false\"/></Children></DialogNode></Roots>"
      "</Dialog>",
      "bench");
  Core::Dialogs::DialogCache::AllDialogs = {*dialog};
  Core::Dialogs::DialogCache::ResolveDialogs();
  manager.StartDialog(*dialog, player, captain);
}

}  // namespace testsupport
