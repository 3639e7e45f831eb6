#!/usr/bin/python3
"""Writes assets/fonts/: glyph subsets of the installed faces the window maps
its stored faces to, holding every character the program draws itself.

Each subset keeps its face's metrics, hinting and layout tables as they are,
so text drawn from it looks as it does from the installed face; only the
family name changes (an "XHY " prefix), so the installed face stays reachable
as the fallback for anything else typed.

Run after a caption, a hint text or the substitution table changes:
    tools/subset_fonts.py            # rewrites assets/fonts/*.ttf|otf
    tools/subset_fonts.py --chars    # prints the characters only
Needs python3-fonttools and the font packages of tools/install-deps.sh.
"""

import argparse
import io
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
OUT = ROOT / "assets" / "fonts"
PREFIX = "XHY "

# (output file, installed file, face index in a collection, family)
FACES = [
    ("droid_sans_fallback.ttf", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf", 0,
     "Droid Sans Fallback"),
    ("wqy_microhei.ttf", "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc", 0,
     "WenQuanYi Micro Hei"),
    ("bizud_gothic_regular.ttf", "/usr/share/fonts/truetype/bizud-gothic/BIZUDGothic-Regular.ttf",
     0, "BIZ UDGothic"),
    ("bizud_gothic_bold.ttf", "/usr/share/fonts/truetype/bizud-gothic/BIZUDGothic-Bold.ttf", 0,
     "BIZ UDGothic"),
    ("sungtil_gb.ttf", "/usr/share/fonts/truetype/arphic-gbsn00lp/gbsn00lp.ttf", 0,
     "AR PL SungtiL GB"),
    ("uming_cn.ttf", "/usr/share/fonts/truetype/arphic/uming.ttc", 0, "AR PL UMing CN"),
    ("ukai_cn.ttf", "/usr/share/fonts/truetype/arphic/ukai.ttc", 0, "AR PL UKai CN"),
    ("noto_sans_cjk_sc_regular.otf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", 2,
     "Noto Sans CJK SC"),
    ("noto_sans_cjk_sc_bold.otf", "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc", 2,
     "Noto Sans CJK SC"),
]

# Sources whose string literals hold the texts the window draws: the window's
# description (UTF-8 literals passed to gbk() or label()) and the fund-flow
# hints (GBK bytes written as escapes).
DESCRIPTION = ROOT / "window" / "data" / "src" / "window_description.cpp"
CALCULATORS = ROOT / "calc" / "src" / "calculators.cpp"

# Texts the window may show besides those: ASCII (typed figures, numbers with
# e+ exponents, 1.#INF, -1.#IND, 1.#QNAN, ...), the full-width forms and the
# ideographic space; and 吴, whose cell the edit boxes' height rule measures.
EXTRA = ([chr(c) for c in range(0x20, 0x7F)] + [chr(c) for c in range(0xFF01, 0xFF5F)] +
         ["\u3000", "吴"])

# The letters that fontconfig needs besides ASCII to count a face as English,
# which the font database reads as Latin. A subset that the database takes
# for a Latin face, as it takes the installed face, serves the Han text of its
# font from the same open face as the Latin; otherwise each font that draws
# Han opens its face a second time. A face without them (Droid Sans
# Fallback) gets none.
ENGLISH = list("ÀÇÈÉÊËÏÑÔÖàçèéêëïñôö")

# FreeType's auto-hinter, which hints the faces without instructions of
# their own and every TrueType face in light mode, measures a script's blue
# zones and stem widths on these characters of the face (its autofit data for
# Han: the top and bottom blue strings and the standard characters; for
# Latin: ASCII letters and digits, already in EXTRA). A subset without them
# would be hinted differently from the installed face.
AUTOHINT_HAN = ("他们你來們到和地对對就席我时時會来為能舰說说这這齊"
                "军同已愿既星是景民照现現理用置要軍那配里開雷露面顾"
                "个为人他以们你來個們到和大对對就我时時有来為要說说"
                "主些因它想意理生當看着置者自著裡过还进進過道還里面"
                "田囗")

LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
NEXT_LITERAL = re.compile(r'\s*"((?:[^"\\\n]|\\.)*)"')


def literal_bytes(body):
    """The bytes of one C string literal's body (escapes as C reads them)."""
    out = bytearray()
    raw = body.encode("utf-8")
    i = 0
    while i < len(raw):
        c = raw[i]
        if c != 0x5C:
            out.append(c)
            i += 1
            continue
        n = raw[i + 1]
        if n == ord("x"):
            j = i + 2
            while j < len(raw) and chr(raw[j]) in "0123456789abcdefABCDEF":
                j += 1
            out.append(int(raw[i + 2:j], 16) & 0xFF)
            i = j
        else:
            out.append({ord("n"): 10, ord("t"): 9, ord("r"): 13, ord("0"): 0}.get(n, n))
            i += 2
    return bytes(out)


def joined_literals(text):
    """The bytes of each run of adjacent string literals, joined as the
    compiler joins them (a GBK character may be split between two)."""
    out = []
    pos = 0
    while m := LITERAL.search(text, pos):
        run = bytearray(literal_bytes(m.group(1)))
        pos = m.end()
        while n := NEXT_LITERAL.match(text, pos):
            run += literal_bytes(n.group(1))
            pos = n.end()
        out.append(bytes(run))
    return out


def drawn_texts():
    texts = []
    description = DESCRIPTION.read_text(encoding="utf-8")
    # gbk("...") and a label's .caption = "..."
    for m in re.finditer(r'(?:\bgbk\(|\.caption\s*=)\s*"((?:[^"\\\n]|\\.)*)"', description):
        texts.append(literal_bytes(m.group(1)).decode("utf-8"))
    calculators = CALCULATORS.read_text(encoding="utf-8")
    start = calculators.index("kHintBands[]")
    end = calculators.index("};", start)
    # The comments repeat the hints in UTF-8; only the literals count.
    bands = re.sub(r"//[^\n]*", "", calculators[start:end])
    for b in joined_literals(bands):
        texts.append(b.decode("gbk"))
    return texts


def characters():
    chars = set(EXTRA) | set(ENGLISH) | set(AUTOHINT_HAN)
    for t in drawn_texts():
        chars.update(t)
    return sorted(chars)


def rename(font, family, source):
    """Gives the face a family of its own; its style names stay. A record
    says how and when the face was changed, as the Arphic licence asks."""
    import datetime
    import fontTools

    name = font["name"]
    original = name.getDebugName(1)
    version = name.getDebugName(5) or ""
    style = name.getDebugName(2) or "Regular"
    full = family if style in ("Regular", "Book") else f"{family} {style}"
    postscript = (family + "-" + style).replace(" ", "")
    # Localised family names would alias the installed family: drop them.
    name.names = [n for n in name.names if n.nameID not in (1, 3, 4, 6, 16, 17, 18, 21, 22)]
    for name_id, value in ((1, family), (3, postscript), (4, full), (6, postscript)):
        name.setName(value, name_id, 3, 1, 0x409)
        name.setName(value, name_id, 1, 0, 0)
    notice = (f"Modified {datetime.date.today().isoformat()}: glyph subset of {original} "
              f"({version}, {source}) holding the characters the 星衡仪 window draws, "
              f"renamed {family}; made by tools/subset_fonts.py with fontTools "
              f"{fontTools.version}. Outlines, metrics and hinting are unchanged.")
    name.names = [n for n in name.names if n.nameID != 10]
    name.setName(notice, 10, 3, 1, 0x409)


def subset(source, index, family, chars):
    from fontTools import subset as ft_subset
    from fontTools.ttLib import TTFont

    options = ft_subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.name_legacy = True
    options.hinting = True
    options.legacy_kern = True
    options.notdef_glyph = True
    options.notdef_outline = True
    options.recommended_glyphs = True
    options.glyph_names = False
    options.symbol_cmap = True
    options.legacy_cmap = True
    options.prune_unicode_ranges = False
    options.recalc_bounds = False
    options.recalc_timestamp = False
    options.recalc_average_width = False
    options.recalc_max_context = False
    options.canonical_order = True
    # Keep every table the renderer may read (embedded bitmaps, the baseline
    # table); drop only the signature, which no longer holds, and 'mort',
    # whose glyph numbers the subsetter cannot rewrite.
    options.drop_tables = ["DSIG", "mort", "morx", "FFTM"]
    font = TTFont(source, fontNumber=index, recalcBBoxes=False, recalcTimestamp=False, lazy=False)
    subsetter = ft_subset.Subsetter(options)
    subsetter.populate(unicodes=[ord(c) for c in chars])
    subsetter.subset(font)
    rename(font, PREFIX + family, source)
    buf = io.BytesIO()
    font.save(buf)
    return buf.getvalue()


def check_metrics(source, index, data):
    """The tables that give the line, the em and the style are as installed."""
    from fontTools.ttLib import TTFont

    a = TTFont(source, fontNumber=index, lazy=True)
    b = TTFont(io.BytesIO(data), lazy=True)
    fields = {
        "head": ["unitsPerEm", "xMin", "yMin", "xMax", "yMax", "macStyle", "flags",
                 "lowestRecPPEM"],
        "hhea": ["ascent", "descent", "lineGap", "advanceWidthMax", "minLeftSideBearing",
                 "minRightSideBearing", "xMaxExtent", "caretSlopeRise", "caretSlopeRun"],
        "OS/2": ["usWeightClass", "usWidthClass", "fsType", "fsSelection", "sTypoAscender",
                 "sTypoDescender", "sTypoLineGap", "usWinAscent", "usWinDescent", "xAvgCharWidth",
                 "yStrikeoutSize", "yStrikeoutPosition", "sxHeight", "sCapHeight", "panose",
                 "ulUnicodeRange1", "ulUnicodeRange2", "ulUnicodeRange3", "ulUnicodeRange4",
                 "ulCodePageRange1", "ulCodePageRange2"],
        "post": ["italicAngle", "underlinePosition", "underlineThickness", "isFixedPitch"],
    }
    for table, names in fields.items():
        for f in names:
            va = getattr(a[table], f, None)
            vb = getattr(b[table], f, None)
            if f == "panose":
                va, vb = vars(va), vars(vb)
            if repr(va) != repr(vb):
                sys.exit(f"{source}: {table}.{f} changed: {va!r} -> {vb!r}")
    for tag in ("gasp", "cvt ", "fpgm", "prep"):
        if (tag in a) != (tag in b) or (tag in a and a[tag].compile(a) != b[tag].compile(b)):
            sys.exit(f"{source}: table {tag!r} changed")
    ca, cb = a.getBestCmap(), b.getBestCmap()
    for cp, glyph in cb.items():
        if a["hmtx"][ca[cp]] != b["hmtx"][glyph]:
            sys.exit(f"{source}: advance of U+{cp:04X} changed")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--chars", action="store_true", help="print the characters and stop")
    args = parser.parse_args()
    chars = characters()
    if args.chars:
        print("".join(chars))
        return
    OUT.mkdir(parents=True, exist_ok=True)
    for out, source, index, family in FACES:
        data = subset(source, index, family, chars)
        check_metrics(source, index, data)
        (OUT / out).write_bytes(data)
        print(f"{out}: {len(data)} bytes, {PREFIX}{family}")


if __name__ == "__main__":
    main()
