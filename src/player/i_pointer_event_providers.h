/*
 * Declares the subscription interfaces for pointer enter, exit and click, each pairing an add with
 * a remove that take the same listener type, so that subscribers need not know the concrete
 * source.
 */
#pragma once

#include "player/pointer_event.h"

namespace Core {

// Sources of pointer enter, exit and click events that others subscribe to with the event data.
class IPointerEnterEventProvider {
 public:
  // Virtual, so a provider can be deleted through this interface.
  virtual ~IPointerEnterEventProvider() = default;
  virtual void AddOnPointerEnterListener(const PointerEvent::DataAction& listener) = 0;
  virtual void RemoveOnPointerEnterListener(const PointerEvent::DataAction& listener) = 0;
};

class IPointerExitEventProvider {
 public:
  virtual ~IPointerExitEventProvider() = default;
  virtual void AddOnPointerExitListener(const PointerEvent::DataAction& listener) = 0;
  virtual void RemoveOnPointerExitListener(const PointerEvent::DataAction& listener) = 0;
};

// Adds no functions of its own: an implementer defines the four inherited ones and can be passed
// wherever either base is expected.
class IPointerEnterExitEventProvider : public IPointerEnterEventProvider,
                                       public IPointerExitEventProvider {};

class IPointerClickEventProvider {
 public:
  virtual ~IPointerClickEventProvider() = default;
  virtual void AddOnPointerClickListener(const PointerEvent::DataAction& listener) = 0;
  virtual void RemoveOnPointerClickListener(const PointerEvent::DataAction& listener) = 0;
};

}  // namespace Core
