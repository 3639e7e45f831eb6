/*
 * Translates Qt's keys, modifiers and pointer positions into the Windows-style integers that the
 * event relay passes to handlers. The functions keep no state.
 */
#include "keys.h"

#include "window/runtime.h"

namespace window::qt {

// Windows virtual-key codes of the keys that have one.
std::int32_t virtual_key(int key) {
  // Qt numbers these keys by their ASCII codes, which are also the Windows codes, so they pass
  // unchanged.
  if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z)) return key;
  // Both numberings are consecutive: F5 gives 0x70 + 4 = 0x74.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return 0x70 + (key - Qt::Key_F1);
  switch (key) {
    case Qt::Key_Backspace:
      return 0x08;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      return 0x09;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return 0x0D;
    case Qt::Key_Shift:
      return 0x10;
    case Qt::Key_Control:
      return 0x11;
    case Qt::Key_Alt:
      return 0x12;
    case Qt::Key_Escape:
      return 0x1B;
    case Qt::Key_Space:
      return 0x20;
    case Qt::Key_PageUp:
      return 0x21;
    case Qt::Key_PageDown:
      return 0x22;
    case Qt::Key_End:
      return 0x23;
    case Qt::Key_Home:
      return 0x24;
    case Qt::Key_Left:
      return 0x25;
    case Qt::Key_Up:
      return 0x26;
    case Qt::Key_Right:
      return 0x27;
    case Qt::Key_Down:
      return 0x28;
    case Qt::Key_Insert:
      return 0x2D;
    case Qt::Key_Delete:
      return 0x2E;
    case Qt::Key_Period:
      return 0xBE;
    case Qt::Key_Minus:
      return 0xBD;
  }
  // The relay still fires key events for such a key, with code 0.
  return 0;
}

// Other modifiers, such as the keypad's, are dropped.
std::int32_t key_state(Qt::KeyboardModifiers m) {
  return (m & Qt::ControlModifier ? kKeyCtrl : 0) | (m & Qt::ShiftModifier ? kKeyShift : 0) |
         (m & Qt::AltModifier ? kKeyAlt : 0);
}

// The low and high 16 bits of a message position, as signed values.
std::int32_t coord(double v) {
  // The fraction is cut toward zero, then the low 16 bits are kept: -3.7 gives -3, and 40000 wraps
  // to -25536.
  return static_cast<std::int16_t>(static_cast<int>(v));
}

}  // namespace window::qt
