#!/usr/bin/env bash
# Lays the committed pictures at their places in the 634x597 client area and
# writes two previews for review (a developer tool, not part of the build):
#   preview.png       every shown control's rectangle outlined over the pictures
#                     (dashed below an edit box: the height its font may add)
#   preview_mock.png  the controls drawn roughly as the window draws them, with
#                     sample contents, to judge the look
# Usage: assets/preview.sh [output folder]   (default: build-assets/)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build-assets}
mkdir -p "$out/preview"
cp "$here"/*.png "$here"/*.jpg "$out/preview/"
banner=$here/../tools/demo/banner.gif
if [ -f "$banner" ]; then
  convert "${banner}[0]" -coalesce "$out/preview/banner.png"
fi
python3 - "$out/preview" <<'PY'
import os, sys
folder = sys.argv[1]

# name, kind, parent, left, top, width, height (the window's control table;
# hidden controls and timers are left out)
controls = [
    ("图片框7", "pic", None, -3, -7, 640, 32),
    ("图片框1", "pic", None, 0, 411, 640, 150),
    ("图片框6", "pic", None, 599, 20, 35, 284),
    ("图片框4", "pic", None, -12, 559, 104, 32),
    ("透明标签29", "label", None, 89, 563, 184, 24),
    ("透明标签32", "label", None, 275, 561, 128, 32),
    ("图片框5", "pic", None, 395, 559, 104, 34),
    ("透明标签30", "label", None, 499, 567, 120, 21),
    ("图片框3", "pic", None, 0, 259, 640, 152),
    ("高级选择夹1", "tab", None, -9, 22, 640, 234),
    ("图片框2", "pic", "高级选择夹1", 3, 23, 632, 210),
    ("低吸极限", "label", "图片框2", 509, 145, 88, 32),
    ("低吸正常", "label", "图片框2", 407, 145, 88, 32),
    ("高抛极限", "label", "图片框2", 407, 39, 88, 32),
    ("高抛正常", "label", "图片框2", 509, 38, 88, 32),
    ("持股线", "edit", "图片框2", 262, 143, 96, 32),
    ("生命线", "edit", "图片框2", 262, 40, 96, 32),
    ("超级按钮1", "button", "图片框2", 274, 88, 72, 40),
    ("编辑框2", "edit", "图片框3", 165, 123, 18, 27),
    ("编辑框1", "edit", "图片框3", 165, 94, 18, 27),
    ("透明标签31", "label", "图片框3", 455, 48, 152, 69),
    ("今天大宗交易", "edit", "图片框3", 184, 122, 78, 27),
    ("今天净流入", "edit", "图片框3", 184, 93, 78, 27),
    ("流通盘", "edit", "图片框3", 167, 64, 95, 27),
    ("换手率", "edit", "图片框3", 167, 35, 95, 27),
    ("收盘价", "edit", "图片框3", 167, 6, 95, 27),
    ("按钮1", "button", "图片框3", 336, 15, 80, 80),
]
by_name = {c[0]: c for c in controls}

def origin(name):
    """Window position of a control's client origin (no borders anywhere; the
    advanced tab's client area is its whole rectangle)."""
    _, _, parent, x, y, _, _ = by_name[name]
    if parent is None:
        return x, y
    px, py = origin(parent)
    return px + x, py + y

# Height one line of each edit box's font needs ("吴" + 2 x 2 edge pixels),
# measured with the installed faces; a box lower than that grows downwards.
grown = {"生命线": 33, "持股线": 33, "编辑框1": 34, "编辑框2": 34}
for n in ("收盘价", "换手率", "流通盘", "今天净流入", "今天大宗交易"):
    grown[n] = 32

pictures = {"图片框7": "tip_strip.png", "图片框6": "risk_strip.png", "图片框4": "hand.png",
            "图片框5": "hand.png", "图片框3": "fund_flow_panel.jpg", "图片框2": "support_page.jpg"}
if os.path.exists(os.path.join(folder, "banner.png")):
    pictures["图片框1"] = "banner.png"

def picture_box(name):
    x, y = origin(name)
    w, h = by_name[name][5], by_name[name][6]
    face = "#000000" if name in ("图片框1", "图片框4", "图片框5") else "#efefef"
    s = f'<svg x="{x}" y="{y}" width="{w}" height="{h}" overflow="hidden"><rect width="{w}" height="{h}" fill="{face}"/>'
    if name in pictures:
        if name == "图片框1":  # display mode 1: stretched to the box
            s += f'<image href="{pictures[name]}" width="{w}" height="{h}" preserveAspectRatio="none"/>'
        else:
            s += f'<image href="{pictures[name]}" x="0" y="0"/>'
    return s + "</svg>"

def text(x, y, size, colour, body, face="Noto Sans CJK SC", weight="normal", anchor="start"):
    return (f'<text x="{x}" y="{y}" font-family="{face}" font-size="{size}" font-weight="{weight}" '
            f'fill="{colour}" text-anchor="{anchor}">{body}</text>')

def vcentre(top, h, size):  # baseline of a single line centred in a box
    return top + h / 2 + size * 0.36

# sample contents for the mock
edits = {"生命线": ("12.80", "#ffff00", 20), "持股线": ("10.20", "#ff0000", 20),
         "收盘价": ("15.62", "#ffffff", 19), "换手率": ("3.45", "#ffff00", 19),
         "流通盘": ("86.5", "#ffffff", 19), "今天净流入": ("2.31", "#ffffff", 19),
         "今天大宗交易": ("0.85", "#ffffff", 19), "编辑框1": ("", "#ff0000", 21),
         "编辑框2": ("", "#ff0000", 21)}
labels = {"高抛极限": ("13.61", "#ffff00", 20, "Noto Sans CJK SC", "normal"),
          "高抛正常": ("13.02", "#008000", 20, "Noto Sans CJK SC", "normal"),
          "低吸正常": ("10.73", "#ffff00", 20, "Noto Sans CJK SC", "normal"),
          "低吸极限": ("10.21", "#ff0000", 20, "Noto Sans CJK SC", "normal"),
          "透明标签29": ("澄川投研社 ", "#0060c0", 16, "AR PL UKai CN", "bold"),
          "透明标签32": ("每周大盘图解", "#ffffff", 19, "Noto Sans CJK SC", "bold"),
          "透明标签30": ("云栖观澜台", "#ffff00", 19, "AR PL UKai CN", "bold")}

def mock(name):
    x, y = origin(name)
    kind, w, h = by_name[name][1], by_name[name][5], by_name[name][6]
    if kind == "edit":
        body, colour, size = edits[name]
        h = max(h, grown[name])
        return (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="#000000" stroke="#a0a0a0"/>'
                + text(x + 3, vcentre(y, h, size), size, colour, body, weight="bold" if size == 21 else "normal"))
    if name == "超级按钮1":
        return (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="#ff0000" stroke="#400000"/>'
                + text(x + w / 2, vcentre(y, h, 29), 29, "#ffffff", "计算", weight="bold", anchor="middle"))
    if name == "按钮1":
        return (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="#efefef" stroke="#808080"/>'
                f'<image href="logo.jpg" x="{x}" y="{y}" width="80" height="80"/>')
    if name == "透明标签31":
        # the longest hint, wrapped as the label wraps it: top-aligned, 23-pixel lines
        lines = ["关注！资金流", "入！请用衡仪", "测算！"]
        return "".join(text(x + w / 2, y + 18 + 23 * i, 21, "#0088ff", t, "AR PL UKai CN", anchor="middle")
                       for i, t in enumerate(lines))
    if name in labels:
        body, colour, size, face, weight = labels[name]
        anchor, tx = ("middle", x + w / 2) if name == "透明标签32" else ("start", x)
        return text(tx, vcentre(y, h, size), size, colour, body, face, weight, anchor)
    return ""

def tab_strip():
    x, y = origin("高级选择夹1")
    s = f'<rect x="{x}" y="{y}" width="640" height="23" fill="#efefef"/>'
    s += f'<rect x="{x + 12.5}" y="{y + 1.5}" width="140" height="22" fill="#ffffff" stroke="#9a9a9a"/>'
    s += text(x + 82, y + 18, 16, "#000000", "K线在0.500上方", "Noto Serif CJK SC", "bold", "middle")
    s += f'<rect x="{x + 152.5}" y="{y + 3.5}" width="140" height="19" fill="#e3e3e3" stroke="#9a9a9a"/>'
    s += text(x + 222, y + 18, 16, "#000000", "K线在0.500下方", "Noto Serif CJK SC", "bold", "middle")
    return s

colours = {"pic": "#4f7fff", "edit": "#00ffff", "label": "#ff00ff", "button": "#00ff00", "tab": "#ffffff"}

def outline(name):
    x, y = origin(name)
    kind, w, h = by_name[name][1], by_name[name][5], by_name[name][6]
    s = (f'<rect x="{x + 0.5}" y="{y + 0.5}" width="{w - 1}" height="{h - 1}" fill="none" '
         f'stroke="{colours[kind]}" stroke-width="1"/>')
    if kind == "edit" and grown[name] > h:
        s += (f'<path d="M{x + 0.5},{y + h - 0.5} V{y + grown[name] - 0.5} H{x + w - 0.5} V{y + h - 0.5}" '
              f'fill="none" stroke="{colours[kind]}" stroke-dasharray="2 2"/>')
    return s

# Back to front: the window's own controls in rising description order, each
# container with its content.
window_order = ["高级选择夹1", "图片框3", "透明标签30", "图片框5", "透明标签32", "透明标签29",
                "图片框4", "图片框6", "图片框1", "图片框7"]
content = {"高级选择夹1": ["图片框2"],
           "图片框2": ["超级按钮1", "生命线", "持股线", "高抛正常", "高抛极限", "低吸正常", "低吸极限"],
           "图片框3": ["按钮1", "收盘价", "换手率", "流通盘", "今天净流入", "今天大宗交易",
                      "透明标签31", "编辑框1", "编辑框2"]}

def draw(name, with_controls):
    kind = by_name[name][1]
    parts = []
    if kind == "pic":
        parts.append(picture_box(name))
    elif kind == "tab":
        parts.append(tab_strip())
    elif with_controls:
        parts.append(mock(name))
    for child in content.get(name, []):
        parts.append(draw(child, with_controls))
    if kind in ("pic", "tab") and by_name[name][2] is None:
        # a container clips its content: redraw nothing outside it
        x, y = origin(name)
        w, h = by_name[name][5], by_name[name][6]
        return f'<svg x="{x}" y="{y}" width="{w}" height="{h}" overflow="hidden"><g transform="translate({-x} {-y})">' + "".join(parts) + "</g></svg>"
    return "".join(parts)

def page(with_controls):
    body = "".join(draw(n, with_controls) for n in window_order)
    if not with_controls:
        body += "".join(outline(c[0]) for c in controls)
    return ('<svg xmlns="http://www.w3.org/2000/svg" width="634" height="597" viewBox="0 0 634 597">'
            '<rect width="634" height="597" fill="#000000"/>' + body + "</svg>")

open(os.path.join(folder, "preview.svg"), "w").write(page(False))
open(os.path.join(folder, "preview_mock.svg"), "w").write(page(True))
PY
for name in preview preview_mock; do
  rsvg-convert "$out/preview/$name.svg" -o "$out/$name.png"
  convert "$out/$name.png" -scale 200% "$out/${name}_x2.png"
done
echo "previews in $out: preview.png, preview_mock.png (and _x2 enlargements)"
