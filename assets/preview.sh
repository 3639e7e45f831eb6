#!/usr/bin/env bash
# Lays the committed pictures at their places in the 634x597 client area and
# writes two previews for review (a developer tool, not part of the build):
#   preview.png       every shown control's rectangle outlined over the pictures
#                     (dashed below an edit box: the height its font may add)
#   preview_mock.png  the controls drawn roughly as the window draws them, with
#                     sample contents, to judge the look
# The control table comes from the program itself (the xhy_describe tool of
# the build; XHY_DESCRIBE names another copy of it).
# Usage: assets/preview.sh [output folder]   (default: build-assets/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build-assets}
describe=${XHY_DESCRIBE:-$here/../build/tools/describe/xhy_describe}
if [ ! -x "$describe" ]; then
  echo "no $describe: build it first (cmake --build build --target xhy_describe)" >&2
  exit 1
fi
mkdir -p "$out/preview"
cp "$here"/*.png "$here"/*.jpg "$out/preview/"
banner=$here/../tools/demo/banner.gif
if [ -f "$banner" ]; then
  convert "${banner}[0]" -coalesce "$out/preview/banner.png"
fi
python3 - "$out/preview" "$here/../tools/describe" "$describe" <<'PY'
import os, sys
folder = sys.argv[1]
sys.path.insert(0, sys.argv[2])
from window_table import WindowTable, css_colour

table = WindowTable.from_tool(sys.argv[3])
by_name = table.controls
origin = table.origin

# What each kind is drawn as; timers are not drawn, nor are hidden controls.
drawn_as = {"PicBox": "pic", "EditBox": "edit", "TransLabel": "label", "Button": "button",
            "SuperBtn": "button", "PageControl": "tab"}
shown = [n for n in table.order if by_name[n]["visible"] and by_name[n]["kind"] in drawn_as]

def kind(name):
    return drawn_as[by_name[name]["kind"]]

def size(name):
    return by_name[name]["width"], by_name[name]["height"]

# Installed faces that stand in for the description's own.
faces = {"行楷书法体": "AR PL UKai CN", "方正字迹-童体毛笔字体": "AR PL UKai CN",
         "方正喵呜体": "AR PL UKai CN", "新宋体": "Noto Serif CJK SC"}

def font_of(name, key="font"):
    """Installed face, pixel size and weight of a control's font."""
    font = by_name[name][key]
    if font is None:
        return "Noto Sans CJK SC", 12, "normal"
    weight = "bold" if font["weight"] >= 700 else "normal"
    return faces.get(font["face"], "Noto Sans CJK SC"), abs(font["height"]), weight

# Height one line of each edit box's font needs ("吴" + 2 x 2 edge pixels),
# measured with the installed faces; a box lower than that grows downwards.
grown = {"生命线": 33, "持股线": 33, "编辑框1": 34, "编辑框2": 34}
for n in ("收盘价", "换手率", "流通盘", "今天净流入", "今天大宗交易"):
    grown[n] = 32

def picture_of(name):
    picture = by_name[name]["picture"]
    if not picture and name == "图片框1" and os.path.exists(os.path.join(folder, "banner.png")):
        return "banner.png"
    return picture

def picture_box(name):
    x, y = origin(name)
    w, h = size(name)
    face = css_colour(by_name[name]["background"])
    s = (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" overflow="hidden">'
         f'<rect width="{w}" height="{h}" fill="{face}"/>')
    picture = picture_of(name)
    if picture:
        if by_name[name]["display_mode"] == 1:  # stretched to the box
            s += f'<image href="{picture}" width="{w}" height="{h}" preserveAspectRatio="none"/>'
        else:
            s += f'<image href="{picture}" x="0" y="0"/>'
    return s + "</svg>"

def text(x, y, size, colour, body, face="Noto Sans CJK SC", weight="normal", anchor="start"):
    return (f'<text x="{x}" y="{y}" font-family="{face}" font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="{anchor}">{body}</text>')

def vcentre(top, h, size):  # baseline of a single line centred in a box
    return top + h / 2 + size * 0.36

# sample contents for the mock; the other labels show their stored captions
edits = {"生命线": "12.80", "持股线": "10.20", "收盘价": "15.62", "换手率": "3.45",
         "流通盘": "86.5", "今天净流入": "2.31", "今天大宗交易": "0.85", "编辑框1": "", "编辑框2": ""}
levels = {"高抛极限": "13.61", "高抛正常": "13.02", "低吸正常": "10.73", "低吸极限": "10.21"}

def box(x, y, w, h, fill, stroke):
    return (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="{fill}" '
            f'stroke="{stroke}"/>')

def mock(name):
    x, y = origin(name)
    w, h = size(name)
    c = by_name[name]
    if c["kind"] == "EditBox":
        _, px, weight = font_of(name)
        h = max(h, grown[name])
        return (box(x, y, w, h, css_colour(c["background"]), "#a0a0a0")
                + text(x + 3, vcentre(y, h, px), px, css_colour(c["text_colour"]), edits[name],
                       weight=weight))
    if c["kind"] == "SuperBtn":
        _, px, weight = font_of(name)
        fg, bk = css_colour(c["colours"][0]), css_colour(c["colours"][1])
        return (box(x, y, w, h, bk, "#400000")
                + text(x + w / 2, vcentre(y, h, px), px, fg, c["caption"], weight=weight,
                       anchor="middle"))
    if c["kind"] == "Button":
        return (box(x, y, w, h, "#efefef", "#808080")
                + f'<image href="{c["picture"]}" x="{x}" y="{y}" width="{w}" height="{h}"/>')
    face, px, weight = font_of(name)
    colour = css_colour(c["text_colour"])
    if name == "透明标签31":
        # the longest hint, wrapped as the label wraps it: top-aligned, 23-pixel lines
        lines = ["关注！资金流", "入！请用衡仪", "测算！"]
        return "".join(text(x + w / 2, y + 18 + 23 * i, px, colour, t, face, anchor="middle")
                       for i, t in enumerate(lines))
    body = levels.get(name, c["caption"])
    anchor, tx = ("middle", x + w / 2) if c["h_align"] == 1 else ("start", x)
    return text(tx, vcentre(y, h, px), px, colour, body, face, weight, anchor)

def tab_strip(name):
    x, y = origin(name)
    w, _ = size(name)
    face, px, weight = font_of(name, "caption_font")
    first, second = by_name[name]["tabs"]
    s = f'<rect x="{x}" y="{y}" width="{w}" height="23" fill="#efefef"/>'
    s += (f'<rect x="{x + 12.5}" y="{y + 1.5}" width="140" height="22" fill="#ffffff" '
          'stroke="#9a9a9a"/>')
    s += text(x + 82, y + 18, px, "#000000", first, face, weight, "middle")
    s += (f'<rect x="{x + 152.5}" y="{y + 3.5}" width="140" height="19" fill="#e3e3e3" '
          'stroke="#9a9a9a"/>')
    s += text(x + 222, y + 18, px, "#000000", second, face, weight, "middle")
    return s

colours = {"pic": "#4f7fff", "edit": "#00ffff", "label": "#ff00ff", "button": "#00ff00",
           "tab": "#ffffff"}

def outline(name):
    x, y = origin(name)
    w, h = size(name)
    s = (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="none" '
         f'stroke="{colours[kind(name)]}" stroke-width="1"/>')
    if kind(name) == "edit" and grown[name] > h:
        s += (f'<path d="M{x + 0.5},{y + h - 0.5} V{y + grown[name] - 0.5} '
              f'H{x + w - 0.5} V{y + h - 0.5}" '
              f'fill="none" stroke="{colours[kind(name)]}" stroke-dasharray="2 2"/>')
    return s

def depth(name):
    parent = by_name[name]["parent"]
    return 1 + depth(parent) if parent else 0

def back_to_front(names):
    """Earlier in the description lies in front."""
    return [n for n in reversed(names) if n in shown]

def draw(name, with_controls):
    parts = []
    if kind(name) == "pic":
        parts.append(picture_box(name))
    elif kind(name) == "tab":
        parts.append(tab_strip(name))
    elif with_controls:
        parts.append(mock(name))
    for child in back_to_front(table.children(name)):
        parts.append(draw(child, with_controls))
    if kind(name) in ("pic", "tab") and not by_name[name]["parent"]:
        # a container clips its content: redraw nothing outside it
        x, y = origin(name)
        w, h = size(name)
        return (f'<svg x="{x}" y="{y}" width="{w}" height="{h}" overflow="hidden">'
                f'<g transform="translate({-x} {-y})">' + "".join(parts) + "</g></svg>")
    return "".join(parts)

def page(with_controls):
    own = [n for n in table.order if not by_name[n]["parent"]]
    body = "".join(draw(n, with_controls) for n in back_to_front(own))
    if not with_controls:  # containers first, each outline over its container's
        body += "".join(outline(n) for n in sorted(shown, key=depth))
    w, h = table.window["client_width"], table.window["client_height"]
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" '
            f'viewBox="0 0 {w} {h}">'
            f'<rect width="{w}" height="{h}" fill="{css_colour(table.window["background"])}"/>'
            + body + "</svg>")

open(os.path.join(folder, "preview.svg"), "w").write(page(False))
open(os.path.join(folder, "preview_mock.svg"), "w").write(page(True))
PY
for name in preview preview_mock; do
  rsvg-convert "$out/preview/$name.svg" -o "$out/$name.png"
  convert "$out/$name.png" -scale 200% "$out/${name}_x2.png"
done
echo "previews in $out: preview.png, preview_mock.png (and _x2 enlargements)"
