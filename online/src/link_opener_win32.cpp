#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <string>

#include "online/link_opener.h"

namespace online {

void open_address(std::string_view address) {
  // The address is GBK text (code page 936), as the window holds it.
  const int size = MultiByteToWideChar(936, 0, address.data(), int(address.size()), nullptr, 0);
  if (size <= 0) return;
  std::wstring wide(std::size_t(size), L'\0');
  MultiByteToWideChar(936, 0, address.data(), int(address.size()), wide.data(), size);
  // The shell's "open" action, normal show state, no parameters, no working
  // folder; its result is not examined.
  (void)ShellExecuteW(nullptr, L"open", wide.c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

}  // namespace online
