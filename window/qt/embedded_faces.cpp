/*
 * Loads the compiled-in font faces into Qt and remembers the family names Qt reports for them. The
 * other functions consult that shared set, so they depend on registration having run: before it,
 * no family gains a subset, no character counts as held and no name loses its prefix.
 */
#include "embedded_faces.h"

#include <fontconfig/fontconfig.h>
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
  // Set before the loop, so a face that fails to load is not tried again.
  done = true;
  for (std::string_view name : assets::faces::names()) {
    const std::span<const std::uint8_t> bytes = assets::faces::get(name);
    // The bytes are static: the database reads them in place.
    const int id = QFontDatabase::addApplicationFontFromData(QByteArray::fromRawData(
        reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    // A failed load has id -1, for which Qt lists no families, so it adds nothing to the set.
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

bool embedded_faces_hold(const QString& family, char32_t c) {
  if (!registered_families().contains(family)) return false;
  // Fontconfig read each face's character map as it was registered.
  const FcFontSet* set = FcConfigGetFonts(nullptr, FcSetApplication);
  if (!set) return false;
  const QByteArray name = family.toUtf8();
  bool any = false;
  for (int i = 0; i < set->nfont; ++i) {
    FcChar8* f = nullptr;
    if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &f) != FcResultMatch ||
        name != reinterpret_cast<const char*>(f))
      continue;
    // One face without the character settles it: a regular that has it and a bold that lacks it
    // give false.
    FcCharSet* chars = nullptr;
    if (FcPatternGetCharSet(set->fonts[i], FC_CHARSET, 0, &chars) != FcResultMatch ||
        !FcCharSetHasChar(chars, c))
      return false;
    any = true;
  }
  // Still false when fontconfig lists no face whose first family name matches.
  return any;
}

QString face_name(const QString& family) {
  // The prefix alone is not enough: an unregistered family that happens to start with it keeps its
  // full name.
  if (family.startsWith(kPrefix) && registered_families().contains(family))
    return family.mid(kPrefix.size());
  return family;
}

}  // namespace window::qt
