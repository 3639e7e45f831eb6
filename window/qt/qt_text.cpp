#include "qt_text.h"

#include "window/gbk.h"

namespace window::qt {

QString gbk_to_qstring(std::string_view gbk_text) {
  return utf8_to_qstring(gbk_to_utf8(gbk_text));
}

std::string qstring_to_gbk(const QString& text) {
  // A lone surrogate has no UTF-8 form: it becomes "?" first, as a character
  // that GBK lacks does in the conversion.
  QString whole = text;
  for (qsizetype i = 0; i < whole.size(); ++i) {
    const bool pair =
        whole[i].isHighSurrogate() && i + 1 < whole.size() && whole[i + 1].isLowSurrogate();
    if (pair)
      ++i;
    else if (whole[i].isSurrogate())
      whole[i] = QLatin1Char('?');
  }
  return utf8_to_gbk(whole.toStdString());
}

QString utf8_to_qstring(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

}  // namespace window::qt
