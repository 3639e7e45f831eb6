#include "window/gbk.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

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

QString gbk_to_qstring(std::string_view gbk_text) {
  Converter& c = from_gbk();
  std::string utf8;
  std::size_t pos = 0;
  while (pos < gbk_text.size() && c.ok()) {
    pos += c.convert(gbk_text.data() + pos, gbk_text.size() - pos, utf8);
    if (pos < gbk_text.size()) {
      utf8 += "\xEF\xBF\xBD";  // U+FFFD for the byte that does not convert
      ++pos;
    }
  }
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

std::string qstring_to_gbk(const QString& text) {
  Converter& c = to_gbk();
  std::string out;
  if (!c.ok()) return out;
  // Character by character, so that one that GBK lacks costs only itself.
  const QString::const_iterator end = text.cend();
  for (auto it = text.cbegin(); it != end; ++it) {
    char32_t cp = it->unicode();
    if (it->isHighSurrogate() && it + 1 != end && (it + 1)->isLowSurrogate()) {
      cp = QChar::surrogateToUcs4(*it, *(it + 1));
      ++it;
    } else if (it->isSurrogate()) {
      out += '?';
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
      continue;
    }
    const QByteArray utf8 = QString::fromUcs4(&cp, 1).toUtf8();
    const std::size_t before = out.size();
    if (c.convert(utf8.constData(), static_cast<std::size_t>(utf8.size()), out) !=
        static_cast<std::size_t>(utf8.size())) {
      out.resize(before);
      out += '?';
    }
  }
  return out;
}

std::string gbk(std::string_view utf8) {
  return qstring_to_gbk(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())));
}

}  // namespace window
