#!/usr/bin/python3
"""The release's signatures, with a throw-away certificate made here.

The signing script signs the program; makensis, given the same certificate
in its environment, signs the uninstaller before packing it and the
installer once written. osslsigncode then checks every signature against the
certificate: the installer's, and the program's and the uninstaller's as the
installer writes them (a silent install under wine, in a prefix of its own).
A certificate that did not sign them must not verify them; with no
certificate configured, or the wrong password, nothing is signed.

usage: signing_test.py PROGRAM SIGN_SCRIPT NSIS_SCRIPT MAKENSIS [NSIS_DEFINE...]
"""
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from package_test import INSTALL_DIR, Wine, failures, report, same_file  # noqa: E402
from desktop import start_xvfb  # noqa: E402

PASSWORD = "throw-away password"


def make_certificate(folder, name):
    """A self-signed code-signing certificate, as PEM and as PKCS#12."""
    key, cert, p12 = (os.path.join(folder, f"{name}.{ext}") for ext in ("key", "pem", "p12"))
    subprocess.run(["openssl", "req", "-utf8", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                    "-subj", f"/CN=星衡仪 test signer {name}", "-keyout", key, "-out", cert,
                    "-addext", "keyUsage=critical,digitalSignature",
                    "-addext", "extendedKeyUsage=codeSigning"],
                   check=True, capture_output=True, timeout=60)
    subprocess.run(["openssl", "pkcs12", "-export", "-inkey", key, "-in", cert, "-out", p12,
                    "-passout", "pass:" + PASSWORD], check=True, capture_output=True, timeout=60)
    return cert, p12


def verify(path, cert):
    """osslsigncode's verdict on a file's signature against one certificate."""
    result = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", path],
                            capture_output=True, text=True, timeout=60)
    return result.returncode == 0, result.stdout + result.stderr


def main():
    program, sign, script, makensis, *defines = sys.argv[1:]
    with contextlib.ExitStack() as stack:
        root = tempfile.mkdtemp(prefix="xhy-sign-")
        stack.callback(shutil.rmtree, root, ignore_errors=True)
        cert, p12 = make_certificate(root, "release")
        other_cert, _ = make_certificate(root, "other")
        plain_env = {k: v for k, v in os.environ.items() if not k.startswith("XHY_SIGN_")}
        env = dict(plain_env, XHY_SIGN_PKCS12=p12, XHY_SIGN_PASSWORD=PASSWORD)

        # Nothing configured: the file stays as it was.
        untouched = os.path.join(root, "untouched.exe")
        shutil.copy(program, untouched)
        subprocess.run([sign, untouched], env=plain_env, check=True, timeout=60)
        report(same_file(untouched, program), "no certificate configured: nothing is signed")

        # The wrong password: the script fails and leaves the file as it was.
        wrong = dict(env, XHY_SIGN_PASSWORD="not the password")
        code = subprocess.run([sign, untouched], env=wrong, capture_output=True,
                              timeout=60).returncode
        report(code != 0 and same_file(untouched, program),
               "a wrong password fails the signing and leaves the file", str(code))

        # The program, then the installer built from it with the same certificate.
        exe = os.path.join(root, "xinghengyi.exe")
        shutil.copy(program, exe)
        subprocess.run([sign, exe], env=env, check=True, timeout=60)
        setup = os.path.join(root, "setup.exe")
        built = subprocess.run([makensis, *defines, "-DVERSION=1.2.0", f"-DEXE={exe}",
                                f"-DOUTFILE={setup}", script], env=env, capture_output=True,
                               text=True, timeout=180)
        if not report(built.returncode == 0, "makensis builds the signed installer",
                      built.stdout[-2000:] + built.stderr[-2000:]):
            return 1

        # The uninstaller and the program as the installer writes them.
        display = start_xvfb(stack)
        wine = Wine(root, display)
        stack.callback(wine.stop)
        wine.boot()
        report(wine.run(setup, "/S") == 0, "the signed installer installs silently")
        installed_exe = wine.host(f"{INSTALL_DIR}\\xinghengyi.exe")
        installed_uninstaller = wine.host(f"{INSTALL_DIR}\\uninstall.exe")
        report(os.path.isfile(installed_exe) and same_file(installed_exe, exe),
               "the installer holds the program as it was signed")

        for what, path in (("the program", exe), ("the installed program", installed_exe),
                           ("the uninstaller", installed_uninstaller), ("the installer", setup)):
            if not report(os.path.isfile(path), f"{what} exists"):
                continue
            ok, out = verify(path, cert)
            print(f"---- osslsigncode verify -CAfile release.pem -in {os.path.basename(path)}"
                  f" ({what})\n{out.strip()}\n----")
            report(ok, f"{what}: the signature verifies against the certificate", out[-1500:])
            ok, out = verify(path, other_cert)
            report(not ok, f"{what}: another certificate does not verify it", out[-500:])
    print(f"{len(failures)} failed" if failures else "all passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
