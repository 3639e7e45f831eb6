#!/usr/bin/env bash
# Renders the window's pictures and icon from assets/src/ into assets/, and the
# demo banner from tools/demo/src/ into tools/demo/. A developer tool: the build
# only embeds the committed results. Needs rsvg-convert (librsvg2-bin),
# ImageMagick's convert and python3, all from Debian's packages.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$here/src
demo=$(cd "$here/.." && pwd)/tools/demo
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# A third argument renders at that many device pixels a pixel: the same
# drawing on a denser grid, for screens of that ratio.
svg_to_png() { rsvg-convert --format=png --zoom "${3:-1}" -o "$2" "$1"; }

# A missing face would be replaced silently and shift every caption.
for face in "Noto Sans CJK SC" "Noto Serif CJK SC"; do
  fc-list -q "$face" || { echo "render.sh: the font $face is not installed (fonts-noto-cjk)" >&2; exit 1; }
done

# Ancillary chunks (dates, gamma, text) are left out so a render is byte for
# byte the same on every run.
flat_png() {  # source.svg out.png [zoom] : 8-bit RGB, no alpha
  svg_to_png "$1" "$tmp/p.png" "${3:-1}"
  convert "$tmp/p.png" -background black -alpha remove -alpha off -strip \
    -define png:exclude-chunks=all -define png:include-chunks=none PNG24:"$2"
}
alpha_png() {  # source.svg out.png [zoom] : 8-bit RGBA
  svg_to_png "$1" "$tmp/p.png" "${3:-1}"
  convert "$tmp/p.png" -strip -define png:exclude-chunks=all -define png:include-chunks=none \
    PNG32:"$2"
}
jpeg() {  # source.svg out.jpg [zoom] : baseline, full-resolution colour so coloured captions stay crisp
  svg_to_png "$1" "$tmp/p.png" "${3:-1}"
  convert "$tmp/p.png" -background black -alpha remove -alpha off -strip \
    -colorspace sRGB -type TrueColor -sampling-factor 1x1 -quality 95 -interlace none "$2"
}

# Each picture at 1x, and at 2x as NAME@2x for screens of twice the density.
for zoom in 1 2; do
  at=""
  (( zoom == 1 )) || at="@${zoom}x"
  flat_png "$src/tip_strip.svg" "$here/tip_strip$at.png" "$zoom"
  flat_png "$src/risk_strip.svg" "$here/risk_strip$at.png" "$zoom"
  alpha_png "$src/hand.svg" "$here/hand$at.png" "$zoom"
  jpeg "$src/support_page.svg" "$here/support_page$at.jpg" "$zoom"
  jpeg "$src/fund_flow_panel.svg" "$here/fund_flow_panel$at.jpg" "$zoom"
  jpeg "$src/logo.svg" "$here/logo$at.jpg" "$zoom"

  # The picture boxes show the hand only within these columns and rows
  # (twice as many of each at 2x).
  read -r x y w h < <(convert "$here/hand$at.png" -alpha extract -trim -format '%X %Y %w %h\n' info:)
  left=$((23 * zoom)) top=$((2 * zoom)) right=$((102 * zoom - 1)) bottom=$((36 * zoom - 1))
  if (( x < left || y < top || x + w - 1 > right || y + h - 1 > bottom )); then
    echo "render.sh: the hand$at covers columns $x..$((x + w - 1)), rows $y..$((y + h - 1));" \
         "it must stay in columns $left..$right, rows $top..$bottom" >&2
    exit 1
  fi
done

# ImageMagick writes a 32-bit icon image; the window icon must be one 32x32
# 24-bit image with an all-clear transparency mask, so the ICO is put
# together here from the raw pixels. Its 2x twin is one 64x64 image of the
# same kind.
icon() {  # zoom out.ico
  local size=$((32 * $1))
  svg_to_png "$src/window_icon.svg" "$tmp/icon.png" "$1"
  convert "$tmp/icon.png" -background black -alpha remove -alpha off -depth 8 rgb:"$tmp/icon.rgb"
  python3 - "$tmp/icon.rgb" "$2" "$size" <<'PY'
import struct, sys
size = int(sys.argv[3])
rgb = open(sys.argv[1], "rb").read()
assert len(rgb) == size * size * 3, f"icon render is not {size}x{size} RGB"
rows = []
for y in reversed(range(size)):  # bottom-up, blue-green-red
    row = rgb[y * size * 3:(y + 1) * size * 3]
    rows.append(b"".join(row[i + 2:i + 3] + row[i + 1:i + 2] + row[i:i + 1]
                         for i in range(0, len(row), 3)))
xor = b"".join(rows)                      # 3 bytes a pixel: a multiple of 4 for these sizes
mask_row = (size + 31) // 32 * 4         # 1 bit a pixel, rows padded to 4 bytes
mask = bytes(mask_row * size)            # all opaque
header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 24, 0, len(xor) + len(mask), 0, 0, 0, 0)
image = header + xor + mask
directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", size, size, 0, 0, 1, 24, len(image), 22)
open(sys.argv[2], "wb").write(directory + image)
PY
}
icon 1 "$here/window_icon.ico"
icon 2 "$here/window_icon@2x.ico"

# The desktop's icon theme sizes. A size with a source of its own
# (window_icon_N.svg) is drawn there with its edges on whole pixels, so they
# stay sharp; the others are the window icon's source scaled. The scalable icon is that source.
mkdir -p "$here/icons"
for size in 16 22 24 32 48 64 128 256; do
  source=$src/window_icon_$size.svg
  [ -f "$source" ] || source=$src/window_icon.svg
  rsvg-convert --format=png -w "$size" -h "$size" -o "$tmp/theme.png" "$source"
  convert "$tmp/theme.png" -background black -alpha remove -alpha off -strip \
    -define png:exclude-chunks=all -define png:include-chunks=none PNG24:"$here/icons/${size}x${size}.png"
done

# The Windows program's icon: the theme's sizes from 16 to 256 pixels in one
# file, the small ones as bitmaps, 128 and 256 as PNG (as Windows stores them).
convert "$here"/icons/{16x16,24x24,32x32,48x48,64x64}.png "$tmp/small.ico"
python3 - "$tmp/small.ico" "$here/icons/128x128.png" "$here/icons/256x256.png" \
  "$here/program_icon.ico" <<'PY'
import struct, sys
small, *pngs, out = sys.argv[1:]
data = open(small, "rb").read()
count = struct.unpack_from("<H", data, 4)[0]
entries = []  # (width, height, bits, image bytes)
for i in range(count):
    w, h, _, _, _, bits, size, offset = struct.unpack_from("<BBBBHHII", data, 6 + 16 * i)
    entries.append((w, h, bits, data[offset:offset + size]))
for path in pngs:
    png = open(path, "rb").read()
    w, h = struct.unpack_from(">II", png, 16)
    entries.append((w % 256, h % 256, 32, png))
head = struct.pack("<HHH", 0, 1, len(entries))
offset = 6 + 16 * len(entries)
table, images = b"", b""
for w, h, bits, image in entries:
    table += struct.pack("<BBBBHHII", w, h, 0, 0, 1, bits, len(image), offset + len(images))
    images += image
open(out, "wb").write(head + table + images)
PY

# The Windows installer's pictures (the wizard's column on its first and last
# pages, the header of the others) at 1x and 2x: 24-bit bitmaps, the one
# kind every Windows' installer pages show.
for zoom in 1 2; do
  at=""
  (( zoom == 1 )) || at="@${zoom}x"
  for name in installer_wizard installer_header; do
    svg_to_png "$src/$name.svg" "$tmp/p.png" "$zoom"
    convert "$tmp/p.png" -background white -alpha remove -alpha off -type TrueColor -strip \
      BMP3:"$here/$name$at.bmp"
  done
done

# The demo banner: a few frames, each held for a while, looping forever.
if [ -d "$demo/src" ]; then
  frames=()
  for f in "$demo"/src/banner_*.svg; do
    out=$tmp/$(basename "$f" .svg).png
    svg_to_png "$f" "$out"
    frames+=("$out")
  done
  convert -delay 180 -loop 0 "${frames[@]}" -strip -dispose none +dither -layers OptimizeTransparency \
    "$demo/banner.gif"
fi
echo "rendered into $here and $demo"
