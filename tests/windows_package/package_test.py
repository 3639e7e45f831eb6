#!/usr/bin/python3
"""The Windows release under wine, in a prefix and on an X display of its own.

Installs an earlier version silently, then this one over it (an upgrade, with
the earlier program still running), checks what the installer made (files,
Start-menu and desktop shortcuts, the uninstall entry and its values), starts
the installed program and closes it, uninstalls silently and checks that
nothing it made is left; then unpacks the portable zip into a folder whose
path holds Chinese characters and spaces and runs the program from there.
Every step is bounded in time. Each check prints one line; the exit code is 1
when any failed.

usage: package_test.py INSTALLER ZIP WINDRES NSIS_SCRIPT MAKENSIS [NSIS_DEFINE...]
The script and the defines build the earlier version's installer; windres
reads the version records of the program and the installer.
"""
import contextlib
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import ask_to_close, start_xvfb, stop, wait_for  # noqa: E402

TITLE = "T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』"
APP = "星衡仪"
VERSION = "1.2.0"
EARLIER = "1.1.0"
INSTALL_DIR = r"C:\Program Files\Xinghengyi"
UNINSTALL_KEY = r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\Uninstall"
PORTABLE_DIR = r"C:\用户 资料\星衡仪"
INSTALLED_FILES = ("xinghengyi.exe", "THIRD-PARTY-NOTICES.txt", "uninstall.exe")
PORTABLE_FOLDER = f"{APP}-{VERSION}"
MENU_LINK = r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\星衡仪.lnk"
DESKTOP_LINK = r"C:\users\Public\Desktop\星衡仪.lnk"

failures = []


def report(ok, what, detail=""):
    print(("ok   " if ok else "FAIL ") + what + (f": {detail}" if detail and not ok else ""))
    if not ok:
        failures.append(what)
    return ok


class Wine:
    """One prefix, one display, a home of its own (wine links the user's
    folders into the prefix), and no menu entries written to the host."""

    def __init__(self, root, display):
        self.root = root
        self.prefix = os.path.join(root, "prefix")
        home = os.path.join(root, "home")
        os.makedirs(home)
        self.env = dict(os.environ, WINEPREFIX=self.prefix, WINEDEBUG="-all", HOME=home,
                        WINEDLLOVERRIDES="mscoree,mshtml=,winemenubuilder.exe=d",
                        DISPLAY=display, LC_ALL="C.UTF-8")
        self.env.pop("DBUS_SESSION_BUS_ADDRESS", None)

    def boot(self):
        subprocess.run(["wineboot", "--init"], env=self.env, timeout=120,
                       capture_output=True)
        subprocess.run(["wineserver", "-w"], env=self.env, timeout=120)

    def stop(self):
        subprocess.run(["wineserver", "-k"], env=self.env, timeout=30, capture_output=True)

    def host(self, windows_path):
        """The file behind a C: path of the prefix."""
        drive, rest = windows_path.split(":", 1)
        assert drive.upper() == "C"
        return os.path.join(self.prefix, "drive_c", *rest.strip("\\").split("\\"))

    def run(self, *args, timeout=60):
        return subprocess.run(["wine", *args], env=self.env, timeout=timeout,
                              capture_output=True).returncode

    def start(self, *args):
        return subprocess.Popen(["wine", *args], env=self.env, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)

    def x(self, *args):
        return subprocess.run(args, env=self.env, timeout=10, capture_output=True,
                              text=True).stdout

    def uninstall_entries(self):
        """The uninstall list as regedit exports it: {subkey: {value: data}}."""
        out = os.path.join(self.root, "uninstall.reg")
        with contextlib.suppress(FileNotFoundError):
            os.remove(out)
        self.run("regedit", "/E", "Z:" + out.replace("/", "\\"), UNINSTALL_KEY)
        if not os.path.exists(out):
            return {}
        return parse_reg(open(out, "rb").read().decode("utf-16"))


def parse_reg(text):
    """Keys and values of a regedit export; strings and dwords only."""
    entries, current = {}, None
    for line in text.replace("\\\r\n", "").splitlines():
        line = line.strip()
        if line.startswith("[") and line.endswith("]"):
            name = line[1:-1]
            current = entries.setdefault(name.rsplit("\\", 1)[-1], {}) \
                if name.lower() != UNINSTALL_KEY.lower() else None
        elif current is not None and line.startswith('"') and "=" in line:
            name, data = line.split("=", 1)
            name = name.strip('"')
            if data.startswith('"'):
                current[name] = data[1:-1].replace('\\"', '"').replace("\\\\", "\\")
            elif data.startswith("dword:"):
                current[name] = int(data[6:], 16)
    return entries


def read_link(path):
    """A shell link's target path, icon location and icon index (MS-SHLLINK)."""
    data = open(path, "rb").read()
    icon_index = struct.unpack_from("<i", data, 0x38)[0]
    flags = struct.unpack_from("<I", data, 0x14)[0]
    pos, target, icon = 0x4C, None, None
    if flags & 0x1:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    if flags & 0x2:  # HasLinkInfo
        size, header = struct.unpack_from("<II", data, pos)
        info_flags = struct.unpack_from("<I", data, pos + 8)[0]
        base_off, _, suffix_off = struct.unpack_from("<III", data, pos + 16)
        if info_flags & 1:
            if header >= 0x24:
                base_u, suffix_u = struct.unpack_from("<II", data, pos + 28)
                target = utf16z(data, pos + base_u) + utf16z(data, pos + suffix_u)
            else:
                target = (asciiz(data, pos + base_off) + asciiz(data, pos + suffix_off))
        pos += size
    unicode = flags & 0x80
    for bit in (0x4, 0x8, 0x10, 0x20, 0x40):  # name, relative path, dir, args, icon
        if flags & bit:
            count = struct.unpack_from("<H", data, pos)[0]
            pos += 2
            width = 2 if unicode else 1
            raw = data[pos:pos + count * width]
            pos += count * width
            if bit == 0x40:
                icon = raw.decode("utf-16-le" if unicode else "latin-1").rstrip("\0")
    return target, icon, icon_index


def utf16z(data, pos):
    end = pos
    while data[end:end + 2] != b"\0\0":
        end += 2
    return data[pos:end].decode("utf-16-le")


def asciiz(data, pos):
    return data[pos:data.index(b"\0", pos)].decode("latin-1")


def resources(windres, exe):
    """An executable's resources as windres writes them out."""
    return subprocess.run([windres, "-i", exe, "-O", "rc"], capture_output=True, timeout=60,
                          check=True).stdout.decode("latin-1")


def icon_sizes(rc):
    """The widths in the first icon group (0 in the group stands for 256)."""
    group = rc[rc.index("RT_GROUP_ICON"):]
    group = group[:group.index("END")]
    return sorted(int(w, 8) or 256 for w in re.findall(r'"\\([0-7]{3})\\[0-7]{3}\\', group))


def version_record(windres, exe):
    """The string values of an executable's version record, as windres reads them."""
    rc = resources(windres, exe)
    values = {}
    for name, wide, text in re.findall(r'VALUE "(\w+)", (L?)"((?:[^"\\]|\\.)*)"', rc):
        text = re.sub(r"\\x([0-9a-fA-F]{4})", lambda m: chr(int(m.group(1), 16)), text)
        text = re.sub(r"\\([0-7]{1,3})", lambda m: chr(int(m.group(1), 8)), text)
        values[name] = text
    return values


def check_version_records(windres, exe, installer):
    sizes = icon_sizes(resources(windres, exe))
    report(sizes[0] == 16 and sizes[-1] == 256 and {32, 48}.issubset(sizes),
           "the program's icon holds 16 to 256 pixels", str(sizes))
    program, setup = version_record(windres, exe), version_record(windres, installer)
    report(program.get("FileVersion") == VERSION and program.get("ProductVersion") == VERSION,
           "the program's version record says " + VERSION, str(program))
    report(program.get("FileDescription") == APP, "the program describes itself as " + APP,
           str(program.get("FileDescription")))
    for name in ("ProductName", "ProductVersion", "CompanyName", "LegalCopyright"):
        report(bool(program.get(name)) and program.get(name) == setup.get(name),
               f"the program and the installer give the same {name}",
               f"{program.get(name)!r} != {setup.get(name)!r}")


def check_notices(path):
    """The notices as Notepad opens them, in both languages, every licence in full."""
    data = open(path, "rb").read()
    report(data.startswith(b"\xef\xbb\xbf"), "the notices begin with a UTF-8 byte-order mark")
    report(b"\n" not in data.replace(b"\r\n", b""), "the notices have Windows line ends only")
    text = data.decode("utf-8-sig")
    for needle in (
            "【中文】", "【English】", "保留所有权利", "all rights are reserved",
            # the fonts, the compiler's runtime, mingw-w64 and the picture libraries
            "Droid Sans Fallback", "WenQuanYi Micro Hei", "BIZ UDGothic", "Noto Sans CJK SC",
            "AR PL UKai CN", "libstdc++", "GCC RUNTIME LIBRARY EXCEPTION", "winpthreads",
            "libpng", "zlib", "libjpeg-turbo", "the work of the Independent JPEG Group",
            # the licence texts themselves, the long ones put in at build time
            "TERMS AND CONDITIONS FOR USE, REPRODUCTION, AND DISTRIBUTION",
            "GNU GENERAL PUBLIC LICENSE\r\n                       Version 3",
            "SIL OPEN FONT LICENSE Version 1.1", "ARPHIC PUBLIC LICENSE",
            "PNG Reference Library License version 2", "Servicemarks (sm)"):
        report(needle in text, f"the notices hold {needle!r}")
    for stray in ("@INSERT", "/usr/share/", "On Debian systems"):
        report(stray not in text, f"the notices name no build-machine path ({stray!r})")


def same_file(a, b):
    with open(a, "rb") as fa, open(b, "rb") as fb:
        return fa.read() == fb.read()


def window_of(wine, seconds=20):
    found = wait_for(lambda: wine.x("xdotool", "search", "--onlyvisible", "--name",
                                     "星衡仪").split(), seconds)
    return int(found[0]) if found else None


def title_of(wine, wid):
    out = wine.x("xprop", "-id", str(wid), "-notype", "_NET_WM_NAME")
    return out.split(" = ", 1)[1].strip().strip('"') if " = " in out else out


def start_and_close(wine, program, what):
    """The program starts, shows its exact title and ends with 0 when closed."""
    app = wine.start(program)
    try:
        wid = window_of(wine)
        if not report(wid is not None, f"{what}: the window appears"):
            return
        report(title_of(wine, wid) == TITLE, f"{what}: the X title is exact",
               title_of(wine, wid))
        ask_to_close(wine.env["DISPLAY"], wid)
        try:
            code = app.wait(timeout=20)
        except subprocess.TimeoutExpired:
            code = None
        report(code == 0, f"{what}: a close ends the program with exit code 0", str(code))
    finally:
        stop(app)


def leftovers(wine):
    """Everything the installer makes, by what the test looks at."""
    items = {f"{INSTALL_DIR}\\{name}": os.path.exists(wine.host(f"{INSTALL_DIR}\\{name}"))
             for name in INSTALLED_FILES}
    items[INSTALL_DIR] = os.path.exists(wine.host(INSTALL_DIR))
    items[MENU_LINK] = os.path.exists(wine.host(MENU_LINK))
    items[DESKTOP_LINK] = os.path.exists(wine.host(DESKTOP_LINK))
    items[UNINSTALL_KEY + "\\Xinghengyi"] = "Xinghengyi" in wine.uninstall_entries()
    return items


def check_install(wine, exe, version, url):
    entries = wine.uninstall_entries()
    ours = [k for k, v in entries.items() if v.get("DisplayName") == APP]
    report(ours == ["Xinghengyi"], f"{version}: one uninstall entry named {APP}", str(ours))
    entry = entries.get("Xinghengyi", {})
    program = f"{INSTALL_DIR}\\xinghengyi.exe"
    expected = {
        "DisplayName": APP, "DisplayVersion": version, "Publisher": "青岚算理工坊",
        "DisplayIcon": program + ",0", "InstallLocation": INSTALL_DIR,
        "UninstallString": f'"{INSTALL_DIR}\\uninstall.exe"',
        "QuietUninstallString": f'"{INSTALL_DIR}\\uninstall.exe" /S',
        "NoModify": 1, "NoRepair": 1,
    }
    for name, value in expected.items():
        report(entry.get(name) == value, f"{version}: uninstall value {name}",
               f"{entry.get(name)!r} != {value!r}")
    # The maker's address only when the build has one.
    report(entry.get("URLInfoAbout") == url, f"{version}: uninstall value URLInfoAbout",
           f"{entry.get('URLInfoAbout')!r} != {url!r}")
    size = entry.get("EstimatedSize", 0)
    exe_kib = os.path.getsize(exe) // 1024
    report(exe_kib <= size <= exe_kib + 1024, f"{version}: EstimatedSize in KiB",
           f"{size} for a {exe_kib} KiB program")
    for name in INSTALLED_FILES:
        report(os.path.isfile(wine.host(f"{INSTALL_DIR}\\{name}")), f"{version}: installed {name}")
    installed = wine.host(program)
    report(os.path.isfile(installed) and same_file(installed, exe),
           f"{version}: the installed program is this version's")
    for link in (MENU_LINK, DESKTOP_LINK):
        if report(os.path.isfile(wine.host(link)), f"{version}: shortcut {link}"):
            target, icon, index = read_link(wine.host(link))
            report(target is not None and target.lower() == program.lower(),
                   f"{version}: {link} opens the program", str(target))
            report(icon is not None and icon.lower() == program.lower() and index == 0,
                   f"{version}: {link} shows the program's icon", f"{icon!r} {index}")


def main():
    installer, portable, windres, script, makensis, *defines = sys.argv[1:]
    with contextlib.ExitStack() as stack:
        root = tempfile.mkdtemp(prefix="xhy-winpkg-")
        stack.callback(shutil.rmtree, root, ignore_errors=True)
        display = start_xvfb(stack)
        wine = Wine(root, display)
        stack.callback(wine.stop)
        wine.boot()

        # The program inside the installer, as the portable zip holds it too.
        with zipfile.ZipFile(portable) as z:
            names = [i.filename for i in z.infolist()]
            report(sorted(names) == [f"{PORTABLE_FOLDER}/", f"{PORTABLE_FOLDER}/THIRD-PARTY-NOTICES.txt",
                                     f"{PORTABLE_FOLDER}/xinghengyi.exe"],
                   f"the zip holds one folder {PORTABLE_FOLDER} with the program and the notices",
                   str(names))
            report(all(i.flag_bits & 0x800 for i in z.infolist()),
                   "the zip's names are marked as UTF-8 (as Windows reads them)")
            z.extractall(os.path.join(root, "portable"))
        exe = os.path.join(root, "portable", PORTABLE_FOLDER, "xinghengyi.exe")
        check_notices(os.path.join(root, "portable", PORTABLE_FOLDER, "THIRD-PARTY-NOTICES.txt"))
        check_version_records(windres, exe, installer)

        # An earlier version: the same program with other bytes, so that an
        # upgrade that kept its files would show.
        earlier_exe = os.path.join(root, "earlier.exe")
        shutil.copy(exe, earlier_exe)
        with open(earlier_exe, "ab") as f:
            f.write(b"earlier version")
        # It is built with a maker's address (this version's has the build's, if any).
        earlier = os.path.join(root, "earlier-setup.exe")
        url = next((d.split("=", 1)[1] for d in defines if d.startswith("-DPUBLISHER_URL=")), None)
        earlier_url = "https://qinglan.example/xinghengyi"
        earlier_defines = [d for d in defines if not d.startswith("-DPUBLISHER_URL=")]
        subprocess.run([makensis, *earlier_defines, f"-DPUBLISHER_URL={earlier_url}",
                        f"-DVERSION={EARLIER}", f"-DEXE={earlier_exe}",
                        f"-DOUTFILE={earlier}", script], check=True, timeout=120,
                       capture_output=True)

        report(wine.run(earlier, "/S") == 0, f"{EARLIER}: the silent install ends with 0")
        check_install(wine, earlier_exe, EARLIER, earlier_url)

        # The upgrade, with the earlier program running: the installer closes it.
        running = wine.start(f"{INSTALL_DIR}\\xinghengyi.exe")
        report(window_of(wine) is not None, f"{EARLIER}: the installed program runs")
        report(wine.run(installer, "/S") == 0, f"{VERSION}: the silent upgrade ends with 0")
        try:
            code = running.wait(timeout=20)
        except subprocess.TimeoutExpired:
            code = None
        report(code == 0, f"{VERSION}: the upgrade closed the running program (exit code 0)",
               str(code))
        stop(running)
        check_install(wine, exe, VERSION, url)
        start_and_close(wine, f"{INSTALL_DIR}\\xinghengyi.exe", "installed")

        # The same look that finds nothing after the uninstall sees everything now.
        before = leftovers(wine)
        report(all(before.values()), "before the uninstall every item is seen",
               ", ".join(k for k, v in before.items() if not v))
        # The uninstaller runs a copy of itself from the temporary folder and
        # returns at once; wait until the copy has finished.
        report(wine.run(f"{INSTALL_DIR}\\uninstall.exe", "/S") == 0,
               "the silent uninstall starts")
        wait_for(lambda: not any(leftovers(wine).values()), 30, step=0.5)
        after = leftovers(wine)
        for item, present in after.items():
            report(not present, f"after the uninstall, gone: {item}")

        # The portable program from a folder with Chinese characters and spaces.
        folder = wine.host(PORTABLE_DIR)
        os.makedirs(folder)
        with zipfile.ZipFile(portable) as z:
            z.extractall(folder)
        start_and_close(wine, f"{PORTABLE_DIR}\\{PORTABLE_FOLDER}\\xinghengyi.exe", "portable")
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
