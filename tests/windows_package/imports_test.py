#!/usr/bin/python3
"""The executable imports only what Windows 7 has: every DLL and every
function in its import table must be in windows7_imports.txt, an allow-list
of the oldest Windows the program runs on (the file says where its names come
from). Newer calls are made through GetProcAddress and do not show here.

usage: imports_test.py OBJDUMP EXE [ALLOW_LIST]
"""
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def allowed(path):
    """{dll (lower case): {function}} from the list's [DLL] sections."""
    table, dll = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        if line.startswith("[") and line.endswith("]"):
            dll = line[1:-1].lower()
            table.setdefault(dll, set())
        else:
            table[dll].update(line.split())
    return table


def imports(objdump, exe):
    """{dll: [function or "ordinal N"]} as objdump -p reads the import table."""
    out = subprocess.run([objdump, "-p", exe], capture_output=True, text=True, timeout=60,
                         check=True).stdout
    table, dll = {}, None
    for line in out.splitlines():
        m = re.match(r"\s*DLL Name: (\S+)", line)
        if m:
            dll = m.group(1)
            table[dll] = []
        elif dll and not line.strip():
            dll = None
        elif dll:
            # "\tvma  hint  name" for a name, "\tvma  <ordinal>" without one
            fields = line.split()
            if len(fields) >= 3 and re.fullmatch(r"[0-9a-f]+", fields[0]) and fields[1].isdigit():
                table[dll].append(fields[2])
            elif len(fields) == 2 and re.fullmatch(r"[0-9a-f]+", fields[0]):
                table[dll].append("ordinal " + fields[1])
    return table


def main():
    objdump, exe, *rest = sys.argv[1:]
    allow = allowed(rest[0] if rest else os.path.join(HERE, "windows7_imports.txt"))
    table = imports(objdump, exe)
    count = sum(len(v) for v in table.values())
    problems = []
    # An import table read as empty would let anything through.
    if "kernel32.dll" not in {d.lower() for d in table} or count < 20:
        problems.append(f"the import table was not read ({count} functions from {sorted(table)})")
    for dll, functions in sorted(table.items()):
        names = allow.get(dll.lower())
        if names is None:
            problems.append(f"{dll}: a DLL that Windows 7 does not have, or not on the list")
            continue
        for function in functions:
            if function not in names:
                problems.append(f"{dll}: {function} is not on the Windows 7 list")
    print(f"{os.path.basename(exe)}: {count} functions from {len(table)} DLLs "
          f"({', '.join(sorted(table))})")
    for p in problems:
        print("FAIL " + p)
    print(f"{len(problems)} failed" if problems else "all imports are on the Windows 7 list")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
