#!/usr/bin/python3
"""Runs two commands and expects the same bytes on standard output from both.

usage: same_output.py REFERENCE_COMMAND -- COMMAND...

REFERENCE_COMMAND is one command line split like a shell's (a program built
for this machine); COMMAND is the program under test with its emulator. An
empty REFERENCE_COMMAND means no reference build was given: the test is
skipped (exit code 77) with the reason printed. On a difference, prints the
first line that differs from each, by number.
"""
import itertools
import shlex
import subprocess
import sys

SKIP = 77


def output(command):
    r = subprocess.run(command, capture_output=True, timeout=500)
    if r.returncode != 0:
        sys.exit(f"{shlex.join(command)} ended with {r.returncode}: {r.stderr.decode(errors='replace')}")
    return r.stdout


def main():
    if len(sys.argv) < 4 or sys.argv[2] != "--":
        sys.exit(__doc__)
    if not sys.argv[1].strip():
        print("skipped: no reference build of the program for this machine was given")
        sys.exit(SKIP)
    reference, command = shlex.split(sys.argv[1]), sys.argv[3:]
    want, got = output(reference), output(command)
    lines = want.count(b"\n")
    print(f"reference: {len(want)} bytes, {lines} lines; under test: {len(got)} bytes")
    if not want:
        sys.exit("the reference wrote nothing")
    if got == want:
        print("the same bytes")
        return
    pairs = list(itertools.zip_longest(want.split(b"\n"), got.split(b"\n")))
    differing = [(number, a, b) for number, (a, b) in enumerate(pairs, 1) if a != b]
    number, a, b = differing[0]
    print(f"{len(differing)} lines differ; the first is line {number}:")
    for who, line in (("reference", a), ("under test", b)):
        print(f"  {who + ':':12}{'(none)' if line is None else line.decode(errors='replace')}")
    sys.exit(1)


if __name__ == "__main__":
    main()
