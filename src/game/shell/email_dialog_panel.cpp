/*
 * Registers the panel type and names the dialog panel as its base, adding no fields of its own.
 */
#include "game/shell/email_dialog_panel.h"

#include "engine/core/type_registry.h"

namespace Tolvan::Pilot {

namespace {

const bool kRegistered = [] {
  engine::TypeRegistry::Register<EmailDialogPanel>("Tolvan.Pilot.EmailDialogPanel")
      .BaseType<Core::Gui::DialogPanel>();
  return true;
}();

}  // namespace

}  // namespace Tolvan::Pilot
