#!/usr/bin/python3
"""The program as an installed desktop application.

  desktop_checks.py files SOURCE_DIR
      desktop-file-validate on the desktop entry, appstreamcli on the metainfo.
  desktop_checks.py start BINARY
      no display at all: the one line on standard error and exit code 255;
      a Wayland session whose socket is gone, with an X display: the window
      opens on X.
  desktop_checks.py package CPACK CPACK_CONFIG WORK_DIR [ARCH [EMULATOR]]
      builds the .deb, runs lintian, checks its file list and dependencies,
      extracts it and starts the extracted binary on Xvfb through its desktop
      entry's Exec, checks the title, WM_CLASS and icon, closes it, expects 0.
      ARCH is the package's Debian architecture (amd64); a binary for another
      processor starts through EMULATOR (a command line, split like a shell's).

Every Xvfb and program started here is stopped before the script ends.
"""
import contextlib
import glob
import os
import re
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from desktop import ask_to_close, start_xvfb  # noqa: E402

TITLE = "T1.2星衡仪-公测版（压力位、支撑位、资金交易模组化）『出品单位：青岚算理工坊』"

NO_DISPLAY = ("星衡仪：无法打开显示（没有可用的 X11 或 Wayland 显示） / "
              "xinghengyi: cannot open a display (no X11 or Wayland display is available)\n")
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# How file(1) names the processor of each architecture's binaries.
MACHINES = {"amd64": "x86-64", "arm64": "ARM aarch64"}
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*args, env=None, timeout=60, cwd=None):
    return subprocess.run(args, env=env, timeout=timeout, capture_output=True, text=True, cwd=cwd)


def clean_env(**extra):
    """The caller's environment without any display or platform setting."""
    env = {k: v for k, v in os.environ.items()
           if k not in ("DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM",
                        "XDG_SESSION_TYPE", "XAUTHORITY")}
    env.update(extra)
    return env


@contextlib.contextmanager
def xvfb():
    """A virtual X display, stopped when the block ends."""
    with contextlib.ExitStack() as stack:
        yield start_xvfb(stack)


def open_window(command, env, what):
    """Starts the program, waits for its window, checks it, closes it as a
    window manager does; returns the xprop output of the window (or "")."""
    app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    props = ""
    try:
        wid = None
        end = time.monotonic() + 20
        while wid is None and time.monotonic() < end and app.poll() is None:
            found = run("xdotool", "search", "--onlyvisible", "--name", "星衡仪", env=env).stdout.split()
            wid = int(found[0]) if found else None
            time.sleep(0.1)
        check(wid is not None, f"{what}: the window appears on X")
        if wid is None:
            return ""
        time.sleep(0.5)
        props = run("xprop", "-id", str(wid), env=env).stdout
        name = re.search(r'_NET_WM_NAME\(UTF8_STRING\) = "(.*)"', props)
        check(name is not None and name.group(1) == TITLE, f"{what}: the title")
        ask_to_close(env["DISPLAY"], wid)
        try:
            code = app.wait(timeout=10)
        except subprocess.TimeoutExpired:
            code = None
        check(code == 0, f"{what}: closing the window ends it with exit code 0 ({code})")
    finally:
        if app.poll() is None:
            app.kill()
            app.wait(timeout=5)
        err = app.stderr.read()
        if err.strip():
            print("     stderr:", err.strip().replace("\n", "\n             "))
    return props


def check_files(source):
    entry = glob.glob(os.path.join(source, "packaging", "*.desktop"))
    metainfo = glob.glob(os.path.join(source, "packaging", "*.metainfo.xml"))
    check(len(entry) == 1 and len(metainfo) == 1, "one desktop entry and one metainfo file")
    for path in entry:
        r = run("desktop-file-validate", path)
        check(r.returncode == 0 and not (r.stdout + r.stderr).strip(),
              f"desktop-file-validate reports nothing ({(r.stdout + r.stderr).strip()!r})")
    for path in metainfo:
        r = run("appstreamcli", "validate", "--no-net", "--pedantic", path)
        print("     " + (r.stdout + r.stderr).strip().replace("\n", "\n     "))
        check(r.returncode == 0, "appstreamcli validate --no-net --pedantic passes")
        check(not re.search(r"^[EW]:", r.stdout, re.M), "no errors or warnings from appstreamcli")


def check_start(binary):
    with tempfile.TemporaryDirectory(prefix="xhy-start-") as runtime:
        os.chmod(runtime, 0o700)
        r = run(binary, env=clean_env(XDG_RUNTIME_DIR=runtime), timeout=20)
        check(r.returncode == 255, f"no display: exit code 255 ({r.returncode})")
        check(r.stderr == NO_DISPLAY, f"no display: exactly the one line on standard error ({r.stderr!r})")
        check(r.stdout == "", "no display: nothing on standard output")
        with xvfb() as display:
            # A Wayland session whose compositor socket does not exist.
            env = clean_env(DISPLAY=display, XDG_RUNTIME_DIR=runtime, XDG_SESSION_TYPE="wayland",
                            WAYLAND_DISPLAY="wayland-gone")
            open_window([binary], env, "a Wayland session without its socket")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    values = {}
    for line in open(path, encoding="utf-8"):
        if "=" in line and not line.startswith("#"):
            k, v = line.rstrip("\n").split("=", 1)
            values[k] = v
    return values


def check_package(cpack, config, work, arch="amd64", emulator=()):
    out = tempfile.mkdtemp(prefix="package-", dir=work)
    try:
        r = run(cpack, "-G", "DEB", "--config", config, "-B", out, timeout=300)
        debs = glob.glob(os.path.join(out, "*.deb"))
        check(r.returncode == 0 and len(debs) == 1, "cpack writes one .deb")
        if not debs:
            print(r.stdout + r.stderr)
            return
        deb = debs[0]
        check(os.path.basename(deb) == f"xinghengyi_1.2.0_{arch}.deb", f"named {os.path.basename(deb)}")
        print(f"     size {os.path.getsize(deb)} bytes")

        r = run("lintian", "--fail-on", "error", deb, timeout=300)
        tags = [l for l in (r.stdout + r.stderr).splitlines() if re.match(r"^[EWIPX]: ", l)]
        for t in tags:
            print("     lintian " + t)
        check(r.returncode == 0 and not any(t.startswith("E:") for t in tags), "lintian reports no errors")

        control = run("dpkg-deb", "-f", deb).stdout
        check(re.search(rf"^Architecture: {arch}$", control, re.M) is not None, f"Architecture: {arch}")
        depends = re.search(r"^Depends: (.*)$", control, re.M)
        print("     Depends: " + (depends.group(1) if depends else "-"))
        names = [d.strip().split()[0] for d in depends.group(1).split(",")] if depends else []
        check("libqt6widgets6" in names and "libpng16-16" in names, "library dependencies from shlibdeps")
        for must in ("qt6-qpa-plugins", "xdg-utils", "ca-certificates", "qt6-translations-l10n"):
            check(must in names, f"depends on {must}")
        unknown = [n for n in names if run("dpkg-query", "-W", n).returncode != 0]
        check(not unknown, f"every dependency names a package installed here ({unknown})")
        check(re.search(r"^Maintainer: .+ <.+@.+>$", control, re.M) is not None, "a maintainer")
        check(re.search(r"^Description: .+\n( .+\n)+", control, re.M) is not None, "a long description")

        listing = run("dpkg-deb", "-c", deb).stdout
        files = {line.split()[-1].lstrip(".") for line in listing.splitlines() if line}
        entries = [f for f in files if re.fullmatch(r"/usr/share/applications/[^/]+\.desktop", f)]
        check(len(entries) == 1, f"one desktop entry in /usr/share/applications ({entries})")
        app_id = os.path.basename(entries[0])[:-len(".desktop")] if entries else "?"
        wanted = ["/usr/bin/xinghengyi", f"/usr/share/metainfo/{app_id}.metainfo.xml",
                  "/usr/share/doc/xinghengyi/copyright", "/usr/share/doc/xinghengyi/changelog.gz",
                  f"/usr/share/icons/hicolor/scalable/apps/{app_id}.svg"]
        wanted += [f"/usr/share/icons/hicolor/{s}x{s}/apps/{app_id}.png" for s in SIZES]
        for path in wanted:
            check(path in files, f"holds {path}")

        root = os.path.join(out, "root")
        check(run("dpkg-deb", "-x", deb, root).returncode == 0, "dpkg-deb -x")
        binary = os.path.join(root, "usr/bin/xinghengyi")
        kind = run("file", "-b", binary).stdout
        check("not stripped" not in kind, "the binary is stripped")
        check(MACHINES[arch] in kind, f"the binary is for {MACHINES[arch]} ({kind.strip()})")
        for s in SIZES:
            path = os.path.join(root, f"usr/share/icons/hicolor/{s}x{s}/apps/{app_id}.png")
            check(os.path.exists(path) and png_size(path) == (s, s), f"the {s}x{s} icon is {s} x {s} pixels")
        r = run("appstreamcli", "validate-tree", "--no-net", root)
        check(r.returncode == 0, "appstreamcli validate-tree on the extracted tree: " +
              (r.stdout + r.stderr).strip().replace("\n", " | "))

        entry = desktop_entry(os.path.join(root, f"usr/share/applications/{app_id}.desktop"))
        exec_path = os.path.join(root, "usr/bin", entry.get("Exec", "?").split()[0])
        check(os.access(exec_path, os.X_OK), f"Exec={entry.get('Exec')} is the extracted binary")
        check(entry.get("Icon") == app_id and all(
            os.path.exists(os.path.join(root, f"usr/share/icons/hicolor/{s}x{s}/apps/{app_id}.png"))
            for s in SIZES), f"Icon={entry.get('Icon')} names the extracted icons")

        with xvfb() as display, tempfile.TemporaryDirectory(prefix="xhy-run-") as runtime:
            os.chmod(runtime, 0o700)
            env = clean_env(DISPLAY=display, XDG_RUNTIME_DIR=runtime)
            props = open_window([*emulator, exec_path], env, "the extracted binary")
            wm_class = re.search(r'WM_CLASS\(STRING\) = "([^"]*)", "([^"]*)"', props)
            check(wm_class is not None and wm_class.group(2) == entry.get("StartupWMClass"),
                  f"StartupWMClass={entry.get('StartupWMClass')} is the window's WM_CLASS "
                  f"({wm_class.groups() if wm_class else None})")
            check("_NET_WM_ICON(CARDINAL)" in props, "the window has its icon")
    finally:
        shutil.rmtree(out, ignore_errors=True)


def main():
    mode = sys.argv[1]
    if mode == "files":
        check_files(sys.argv[2])
    elif mode == "start":
        check_start(os.path.abspath(sys.argv[2]))
    elif mode == "package":
        arch = sys.argv[5] if len(sys.argv) > 5 else "amd64"
        emulator = shlex.split(sys.argv[6]) if len(sys.argv) > 6 else []
        check_package(sys.argv[2], sys.argv[3], sys.argv[4], arch, emulator)
    else:
        raise SystemExit(__doc__)
    if failures:
        print(f"{len(failures)} check(s) failed")
        sys.exit(1)


if __name__ == "__main__":
    main()
