#include "online/link_opener.h"

#include <QByteArray>
#include <QDesktopServices>
#include <QUrl>

namespace online {

void open_address(std::string_view address) {
  // Tolerant parsing keeps the address as written; the result of the open is
  // not examined.
  const QByteArray bytes(address.data(), qsizetype(address.size()));
  (void)QDesktopServices::openUrl(QUrl::fromEncoded(bytes, QUrl::TolerantMode));
}

}  // namespace online
