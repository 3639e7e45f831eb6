// Key codes and key states of the common events.
#pragma once

#include <Qt>
#include <cstdint>

namespace window::qt {

// The Windows virtual-key code of a Qt key, or 0 for a key without one.
//   Qt::Key_A -> 0x41   Qt::Key_F1 -> 0x70   Qt::Key_Return -> 0x0D
std::int32_t virtual_key(int key);

// The key-state bits (kKeyCtrl, kKeyShift, kKeyAlt) of the modifiers.
std::int32_t key_state(Qt::KeyboardModifiers m);

// A position as the low or high 16 bits of a message position, signed.
std::int32_t coord(double v);

}  // namespace window::qt
