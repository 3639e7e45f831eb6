#include "window/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

#include "gbk_user_area.h"
#include "utf8_lead.h"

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

// iconv refuses the user-defined pairs; they are read as code page 936 reads
// them. Each is a character of three UTF-8 bytes.
void append_user_area(std::string& out, char32_t c) {
  out += static_cast<char>(0xE0 | (c >> 12));
  out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out += static_cast<char>(0x80 | (c & 0x3F));
}

// The pair of the user-defined character that the three UTF-8 bytes at `s`
// spell, or 0.
std::uint16_t user_area_pair(const unsigned char* s) {
  if ((s[1] & 0xC0) != 0x80 || (s[2] & 0xC0) != 0x80) return 0;
  const char32_t c = (char32_t{s[0]} & 0x0F) << 12 | (char32_t{s[1]} & 0x3F) << 6 | (s[2] & 0x3F);
  return gbk_user_area::to_pair(c);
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
      if (user != 0) {
        append_user_area(utf8, user);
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
  std::size_t pos = 0;
  while (pos < utf8.size()) {
    const unsigned char lead = static_cast<unsigned char>(utf8[pos]);
    const std::size_t n = utf8_sequence_length(lead);
    if (n == 1) {
      out += static_cast<char>(lead);
      ++pos;
      continue;
    }
    if (n == 0 || n > utf8.size() - pos) {
      out += '?';
      ++pos;
      continue;
    }
    if (n == 3) {
      const std::uint16_t pair =
          user_area_pair(reinterpret_cast<const unsigned char*>(utf8.data()) + pos);
      if (pair != 0) {
        out += static_cast<char>(pair >> 8);
        out += static_cast<char>(pair & 0xFF);
        pos += n;
        continue;
      }
    }
    const std::size_t before = out.size();
    if (c.convert(utf8.data() + pos, n, out) != n) {
      out.resize(before);
      out += '?';
    }
    pos += n;
  }
  return out;
}

}  // namespace window
