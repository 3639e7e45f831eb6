// Input to events: every control's input becomes its common events, and the
// keys that the window gives a meaning (Tab, Enter, Esc, F1) act here.
#pragma once

#include <QObject>

#include "registry.h"

namespace window {

// The event filter of a window's widgets, owned by its top-level widget.
QObject* make_event_relay(WindowState& state);

}  // namespace window
