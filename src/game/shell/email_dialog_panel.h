#pragma once

#include "ui/widgets/dialog_panel.h"

namespace Tolvan::Pilot {

// The dialog view on the panel "EmailDialogPanel": a second, complete dialog view that the
// scenario driver gives the dialog manager while the e-mail view is on.
class EmailDialogPanel : public Core::Gui::DialogPanel {};

}  // namespace Tolvan::Pilot
