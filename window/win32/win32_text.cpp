// Texts and fonts on Win32: GBK through code page 936, fonts by their Windows
// face names, and the embedded glyph subsets for the faces a system lacks.
#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <vector>

#include "assets/faces.h"
#include "win32_text.h"
#include "window/gbk.h"
#include "window/settings_stream.h"

namespace window::win32 {
namespace {

constexpr UINT kGbk = 936;

// Windows faces that a system may lack (the supplemental Chinese fonts are
// optional outside Chinese editions), to the embedded subset drawn instead:
// each subset holds every character the program draws itself, digits and
// full-width forms included.
struct Stand_in {
  std::wstring_view face;
  std::wstring_view subset;
};
constexpr std::array kStandIns = {
    Stand_in{L"\u5fae\u8f6f\u96c5\u9ed1", L"XHY WenQuanYi Micro Hei"},  // 微软雅黑
    Stand_in{L"\u9ed1\u4f53", L"XHY BIZ UDGothic"},                     // 黑体
    Stand_in{L"\u65b0\u5b8b\u4f53", L"XHY AR PL SungtiL GB"},           // 新宋体
    Stand_in{L"\u5b8b\u4f53", L"XHY AR PL SungtiL GB"},                 // 宋体
    Stand_in{L"\u5e7c\u5706", L"XHY Noto Sans CJK SC"},                 // 幼圆
};
constexpr std::wstring_view kBrushSubset = L"XHY AR PL UKai CN";
constexpr std::wstring_view kSansSubset = L"XHY Noto Sans CJK SC";

// The embedded files of each subset that stands in, by the weight each was
// drawn at (0: the family's only file, for every weight).
struct SubsetFile {
  std::wstring_view family;
  std::string_view file;
  int weight;
};
constexpr std::array kSubsetFiles = {
    SubsetFile{L"XHY WenQuanYi Micro Hei", "wqy_microhei.ttf", 0},
    SubsetFile{L"XHY BIZ UDGothic", "bizud_gothic_regular.ttf", FW_NORMAL},
    SubsetFile{L"XHY BIZ UDGothic", "bizud_gothic_bold.ttf", FW_BOLD},
    SubsetFile{L"XHY AR PL SungtiL GB", "sungtil_gb.ttf", 0},
    SubsetFile{L"XHY Noto Sans CJK SC", "noto_sans_cjk_sc_regular.otf", FW_NORMAL},
    SubsetFile{L"XHY Noto Sans CJK SC", "noto_sans_cjk_sc_bold.otf", FW_BOLD},
    SubsetFile{L"XHY AR PL UKai CN", "ukai_cn.ttf", 0},
};

// Registers, once each, the files of `family` that a font of `weight` may be
// drawn from, before the first font of it is made. The system copies the
// bytes, so a face registered only when a font first stands in with it
// costs nothing where the Windows face is installed. A weight between the
// two files' could match either, so it registers both.
void register_subset(std::wstring_view family, int weight) {
  static std::array<bool, kSubsetFiles.size()> registered{};
  if (weight == FW_DONTCARE) weight = FW_NORMAL;
  for (std::size_t i = 0; i < kSubsetFiles.size(); ++i) {
    const SubsetFile& f = kSubsetFiles[i];
    if (registered[i] || f.family != family) continue;
    const bool fits = f.weight == 0 || (f.weight == FW_NORMAL && weight < FW_BOLD) ||
                      (f.weight == FW_BOLD && weight > FW_NORMAL);
    if (!fits) continue;
    registered[i] = true;
    const std::span<const std::uint8_t> bytes = assets::faces::get(f.file);
    DWORD installed = 0;
    AddFontMemResourceEx(const_cast<std::uint8_t*>(bytes.data()), static_cast<DWORD>(bytes.size()),
                         nullptr, &installed);
  }
}

// The characters a face must draw to be used: a Chinese one and a digit.
constexpr wchar_t kProbe[] =
    L"\u5434"
    L"0";

std::wstring stand_in_for(std::wstring_view face) {
  for (const Stand_in& s : kStandIns)
    if (s.face == face) return std::wstring(s.subset);
  // The brush faces of the link labels and the notice.
  if (face.find(L"\u4f53") != std::wstring_view::npos) return std::wstring(kBrushSubset);
  return std::wstring(kSansSubset);
}

// Whether the font as the system made it is the face asked for and draws
// the probe characters.
bool draws(HFONT font, std::wstring_view face) {
  HDC dc = measuring_dc();
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t got[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, got);
  WORD glyphs[2] = {};
  const DWORD n = GetGlyphIndicesW(dc, kProbe, 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  // A missing glyph is marked, or (as some systems answer) given the
  // .notdef glyph, index 0.
  auto missing = [](WORD g) { return g == 0xFFFF || g == 0; };
  if (n == GDI_ERROR || missing(glyphs[0]) || missing(glyphs[1])) return false;
  return face.empty() || lstrcmpiW(got, std::wstring(face).c_str()) == 0;
}

LOGFONTW default_gui_logfont() {
  LOGFONTW lf{};
  GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
  return lf;
}

void set_face(LOGFONTW& lf, std::wstring_view face) {
  const std::size_t n = std::min<std::size_t>(face.size(), LF_FACESIZE - 1);
  std::copy_n(face.data(), n, lf.lfFaceName);
  lf.lfFaceName[n] = 0;
}

HFONT make_font(const Font& block, int dpi) {
  LOGFONTW lf{};
  std::wstring face;
  if (auto f = decode_logfont(block)) {
    lf.lfHeight = MulDiv(f->height, dpi, 96);
    lf.lfWidth = MulDiv(f->width, dpi, 96);
    lf.lfEscapement = f->escapement;
    lf.lfOrientation = f->orientation;
    lf.lfWeight = f->weight;
    lf.lfItalic = f->italic;
    lf.lfUnderline = f->underline;
    lf.lfStrikeOut = f->strike_out;
    // Whatever else the block holds, the font is made with the defaults and
    // proof quality: the same block draws the same on every system.
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = PROOF_QUALITY;
    lf.lfPitchAndFamily = DEFAULT_PITCH;
    face = to_wide(f->face);
  } else {
    lf = default_gui_logfont();
    lf.lfHeight = MulDiv(lf.lfHeight, dpi, 96);
    lf.lfCharSet = DEFAULT_CHARSET;
    face = lf.lfFaceName;
  }
  set_face(lf, face);
  if (HFONT font = CreateFontIndirectW(&lf)) {
    if (draws(font, face)) return font;
    DeleteObject(font);
  }
  const std::wstring subset = stand_in_for(face);
  register_subset(subset, lf.lfWeight);
  set_face(lf, subset);
  return CreateFontIndirectW(&lf);
}

// Whether the font draws every character of `text`.
bool draws_all(HFONT font, std::wstring_view text) {
  HDC dc = measuring_dc();
  HGDIOBJ old = SelectObject(dc, font);
  std::vector<WORD> glyphs(text.size());
  const DWORD n = GetGlyphIndicesW(dc, std::wstring(text).c_str(), static_cast<int>(text.size()),
                                   glyphs.data(), GGI_MARK_NONEXISTING_GLYPHS);
  SelectObject(dc, old);
  return n != GDI_ERROR &&
         std::none_of(glyphs.begin(), glyphs.end(), [](WORD g) { return g == 0xFFFF || g == 0; });
}

}  // namespace

HFONT ui_font_for(std::wstring_view text) {
  static std::map<std::wstring, HFONT, std::less<>> fonts;
  if (auto it = fonts.find(text); it != fonts.end()) return it->second;
  // The system's GUI face, else a Chinese face that Windows has in every
  // edition, else one a desktop beneath the system may offer.
  LOGFONTW lf = default_gui_logfont();
  lf.lfCharSet = DEFAULT_CHARSET;
  const std::wstring own = lf.lfFaceName;
  HFONT chosen = nullptr;
  for (std::wstring_view face :
       {std::wstring_view(own), std::wstring_view(L"Microsoft YaHei UI"),
        std::wstring_view(L"Microsoft YaHei"), std::wstring_view(L"SimSun"),
        std::wstring_view(L"Noto Sans CJK SC"), std::wstring_view(L"WenQuanYi Micro Hei"),
        std::wstring_view(L"Droid Sans Fallback")}) {
    set_face(lf, face);
    HFONT f = CreateFontIndirectW(&lf);
    if (f && draws_all(f, text)) {
      chosen = f;
      break;
    }
    if (f) DeleteObject(f);
  }
  if (!chosen) chosen = font_for({});
  fonts.emplace(std::wstring(text), chosen);
  return chosen;
}

std::wstring from_utf8(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int n =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), out.data(), n);
  return out;
}

std::wstring to_wide(std::string_view gbk_text) {
  if (gbk_text.empty()) return {};
  const int n =
      MultiByteToWideChar(kGbk, 0, gbk_text.data(), static_cast<int>(gbk_text.size()), nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(kGbk, 0, gbk_text.data(), static_cast<int>(gbk_text.size()), out.data(), n);
  return out;
}

std::string from_wide(std::wstring_view text) {
  if (text.empty()) return {};
  const int n = WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, text.data(),
                                    static_cast<int>(text.size()), nullptr, 0, "?", nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(kGbk, WC_NO_BEST_FIT_CHARS, text.data(), static_cast<int>(text.size()),
                      out.data(), n, "?", nullptr);
  return out;
}

HFONT font_for(const Font& block, int dpi) {
  static std::unordered_map<std::string, HFONT> fonts;
  std::string key(block.logfont.begin(), block.logfont.end());
  const char scale[] = {static_cast<char>(dpi & 0xFF), static_cast<char>(dpi >> 8)};
  key.append(scale, sizeof scale);
  auto it = fonts.find(key);
  if (it != fonts.end()) return it->second;
  HFONT f = make_font(block, dpi);
  fonts.emplace(std::move(key), f);
  return f;
}

std::wstring face_of(HFONT font) {
  HDC dc = measuring_dc();
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t got[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, got);
  SelectObject(dc, old);
  return got;
}

HDC measuring_dc() {
  // Kept for the process: the screen's or a window's device context is
  // asked of the system each time (under wine a round trip or more, and ten
  // for a window not yet shown), a memory one of the screen's kind is not.
  static HDC dc = CreateCompatibleDC(nullptr);
  return dc;
}

std::wstring window_text(HWND h) {
  const int n = GetWindowTextLengthW(h);
  std::wstring t(static_cast<std::size_t>(n) + 1, L'\0');
  GetWindowTextW(h, t.data(), n + 1);
  t.resize(static_cast<std::size_t>(n));
  return t;
}

}  // namespace window::win32
