// The glyph subsets of the window's faces, compiled into the program and
// registered from memory, so the first frame opens no font file.
#pragma once

#include <QStringList>

namespace window::qt {

// Registers every embedded face with the font database, once; later calls do
// nothing. Needs the application object; call before any font is used.
void register_embedded_faces();

// `families` with the embedded subset of each, where there is one, put before
// them all: {"A", "B"} -> {"XHY A", "XHY B", "A", "B"}. A subset holds only the
// characters the program draws itself, so the installed faces, in their own
// order, draw anything else.
QStringList with_embedded_faces(const QStringList& families);

// Whether every embedded face of `family` (each style of it) holds `c`;
// false for a family that is not an embedded face's.
bool embedded_faces_hold(const QString& family, char32_t c);

// The face's own name for a family that may be an embedded subset's, as a
// user or a screen reader knows it: "XHY A" -> "A", "B" -> "B".
QString face_name(const QString& family);

}  // namespace window::qt
