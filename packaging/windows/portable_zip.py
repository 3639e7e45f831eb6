#!/usr/bin/python3
"""portable_zip.py ZIP FOLDER FILE...: writes ZIP holding the files in one
folder FOLDER. Names are stored as UTF-8 with the flag that says so, which
Windows' own "Extract all" reads (a name without it is read in the system's
code page); times are the files' own, so the same files give the same zip."""
import os
import sys
import zipfile


def main():
    out, folder, *files = sys.argv[1:]
    tmp = out + ".part"
    with zipfile.ZipFile(tmp, "w", zipfile.ZIP_DEFLATED, compresslevel=9) as z:
        entry = zipfile.ZipInfo(folder + "/", date_time=(2026, 1, 1, 0, 0, 0))
        entry.external_attr = (0o40755 << 16) | 0x10  # a directory, for Unix and for Windows
        z.writestr(entry, b"")
        for path in files:
            z.write(path, f"{folder}/{os.path.basename(path)}")
    os.replace(tmp, out)


if __name__ == "__main__":
    main()
