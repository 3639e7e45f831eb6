// The link labels: a press hands a fixed web address to the desktop's
// default browser.
#pragma once

#include <string_view>

namespace online {

// Hands `address` (GBK text) to the desktop's handler for web addresses and
// returns without waiting for it: xdg-open on Linux, the shell's "open"
// action on Windows. Run it on the UI thread. The address is passed as
// written; a browser that cannot be started is ignored.
void open_address(std::string_view address);

}  // namespace online
