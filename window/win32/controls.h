// Every control kind of this layer, made from its record.
#pragma once

#include <memory>

#include "window/description.h"
#include "window/settings_stream.h"
#include "window/toolkit.h"
#include "window/toolkit_calls.h"

namespace window::win32 {

class Win32Control;
class Win32Window;

// The toolkit's making of a control: the kind of the record, or nothing when
// its settings cannot be read.
std::unique_ptr<Win32Control> make_kind(Win32Window& window, int index, const ControlRecord& r,
                                        RaiseEvent raise);
// Registers the layer's window classes, once.
void register_classes();

// Each kind.
std::unique_ptr<Win32Control> make_edit_box(Win32Window& w, int i, const ControlRecord& r,
                                            RaiseEvent raise);
std::unique_ptr<Win32Control> make_pic_box(Win32Window& w, int i, const ControlRecord& r,
                                           RaiseEvent raise);
std::unique_ptr<Win32Control> make_push_button(Win32Window& w, int i, const ControlRecord& r,
                                               RaiseEvent raise);
std::unique_ptr<Win32Control> make_timer(Win32Window& w, int i, const ControlRecord& r,
                                         RaiseEvent raise);
std::unique_ptr<Win32Control> make_trans_label(Win32Window& w, int i, const ControlRecord& r,
                                               RaiseEvent raise, TransLabelSettings s);
std::unique_ptr<Win32Control> make_super_btn(Win32Window& w, int i, const ControlRecord& r,
                                             RaiseEvent raise, SuperBtnSettings s);
std::unique_ptr<Win32Control> make_page_control(Win32Window& w, int i, const ControlRecord& r,
                                                RaiseEvent raise, PageControlSettings s);

}  // namespace window::win32
