#include "embedded_faces.h"

#include <QByteArray>
#include <QFontDatabase>
#include <QSet>

#include "assets/faces.h"

namespace window::qt {
namespace {

// The tool that makes the subsets names each family so.
const QLatin1String kPrefix("XHY ");

QSet<QString>& registered_families() {
  static QSet<QString> families;
  return families;
}

}  // namespace

void register_embedded_faces() {
  static bool done = false;
  if (done) return;
  done = true;
  for (std::string_view name : assets::faces::names()) {
    const std::span<const std::uint8_t> bytes = assets::faces::get(name);
    // The bytes are static: the database reads them in place.
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    for (const QString& family : QFontDatabase::applicationFontFamilies(id))
      registered_families().insert(family);
  }
}

QStringList with_embedded_faces(const QStringList& families) {
  QStringList out;
  for (const QString& family : families)
    if (registered_families().contains(kPrefix + family)) out.push_back(kPrefix + family);
  return out + families;
}

QString face_name(const QString& family) {
  if (family.startsWith(kPrefix) && registered_families().contains(family))
    return family.mid(kPrefix.size());
  return family;
}

}  // namespace window::qt
