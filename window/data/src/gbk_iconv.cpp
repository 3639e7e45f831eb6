#include "window/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "gbk_user_area.h"
#include "utf8.h"

namespace window {
namespace {

// One converter per direction and thread: an iconv_t keeps shift state and
// must not be shared between threads.
class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
  ~Converter() {
    if (cd_ != reinterpret_cast<iconv_t>(-1)) iconv_close(cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }

  // Converts as much of [in, in + n) as converts cleanly; returns the bytes
  // consumed, appends the output to `out`.
  std::size_t convert(const char* in, std::size_t n, std::string& out) {
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    char* src = const_cast<char*>(in);
    std::size_t left = n;
    char buffer[256];
    while (left > 0) {
      char* dst = buffer;
      std::size_t room = sizeof buffer;
      std::size_t r = iconv(cd_, &src, &left, &dst, &room);
      out.append(buffer, static_cast<std::size_t>(dst - buffer));
      if (r == static_cast<std::size_t>(-1) && errno != E2BIG) break;
    }
    return n - left;
  }

 private:
  iconv_t cd_;
};

Converter& from_gbk() {
  thread_local Converter c("UTF-8", "CP936");
  return c;
}
Converter& to_gbk() {
  thread_local Converter c("CP936", "UTF-8");
  return c;
}

}  // namespace

std::string gbk_to_utf8(std::string_view gbk_text) {
  Converter& c = from_gbk();
  std::string utf8;
  std::size_t pos = 0;
  while (pos < gbk_text.size() && c.ok()) {
    pos += c.convert(gbk_text.data() + pos, gbk_text.size() - pos, utf8);
    if (pos + 1 < gbk_text.size()) {
      const char32_t user = gbk_user_area::to_char(static_cast<unsigned char>(gbk_text[pos]),
                                                   static_cast<unsigned char>(gbk_text[pos + 1]));
      // iconv refuses the user-defined pairs; they are read as code page 936
      // reads them.
      if (user != 0) {
        append_utf8(utf8, user);
        pos += 2;
        continue;
      }
    }
    if (pos < gbk_text.size()) {
      utf8 += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not convert
      ++pos;
    }
  }
  return utf8;
}

std::string utf8_to_gbk(std::string_view utf8) {
  Converter& c = to_gbk();
  std::string out;
  if (!c.ok()) return out;
  // Character by character, so that one that GBK lacks costs only itself.
  std::string one;
  for (std::size_t pos = 0; pos < utf8.size();) {
    const long ch = next_utf8(utf8, pos);
    if (ch == kNotUtf8) {
      out += '?';
      continue;
    }
    if (ch < 0x80) {
      out += static_cast<char>(ch);
      continue;
    }
    if (const std::uint16_t pair = gbk_user_area::to_pair(static_cast<char32_t>(ch)); pair != 0) {
      out += static_cast<char>(pair >> 8);
      out += static_cast<char>(pair & 0xFF);
      continue;
    }
    one.clear();
    append_utf8(one, static_cast<char32_t>(ch));
    const std::size_t before = out.size();
    if (c.convert(one.data(), one.size(), out) != one.size()) {
      out.resize(before);
      out += '?';
    }
  }
  return out;
}

}  // namespace window
