// Input to events: every control's input becomes its common events, and the
// keys that the window gives a meaning (key_action) act.
#pragma once

#include <QObject>

#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::qt {

// The event filter of a window's widgets, owned by its top-level widget.
QObject* make_event_relay(WindowState& state);

}  // namespace window::qt
