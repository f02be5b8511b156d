#!/usr/bin/env python3
"""Checks the Windows download in a build folder: the zip holds orvelind.exe (the build's own),
README.txt and LICENSE.txt (the licence's text), nothing else; both texts have CRLF line ends
and no bare LF; the read-me speaks of what a person needs before starting it; SHA256SUMS names
the zip with its SHA-256; and the zip made again from the same files is the same bytes.

    check_zip.py BUILD_FOLDER SOURCE_FOLDER VERSION EPOCH
"""

import hashlib
import os
import subprocess
import sys
import tempfile
import zipfile

# What the read-me must say: the size it needs, the keys, Fn on laptops, the keys Windows
# Terminal keeps, the warning Windows gives an unsigned program and the way past it.
README_MUSTS = ["80 columns and 25 rows", "F2", "F4", "F9", "Esc", "Fn", "F11", "Alt+Enter",
                "Alt+F4", "Windows protected your PC", "More info", "Run anyway", "Windows Terminal"]


def main(build, source, version, epoch):
    failures = []
    name = f"orvelind-{version}-windows-x64.zip"
    path = os.path.join(build, name)
    with zipfile.ZipFile(path) as archive:
        names = archive.namelist()
        if names != ["orvelind.exe", "README.txt", "LICENSE.txt"]:
            failures.append(f"the zip holds {names}")
        members = {n: archive.read(n) for n in names}
    with open(os.path.join(build, "orvelind.exe"), "rb") as f:
        if members.get("orvelind.exe") != f.read():
            failures.append("the zip's orvelind.exe is not the build's")
    for text in ("README.txt", "LICENSE.txt"):
        data = members.get(text, b"")
        if b"\r\n" not in data or data.replace(b"\r\n", b"").count(b"\n") != 0:
            failures.append(f"{text} has a line end other than CRLF")
    with open(os.path.join(source, "LICENSE"), "rb") as f:
        if members.get("LICENSE.txt", b"").replace(b"\r\n", b"\n") != f.read():
            failures.append("LICENSE.txt is not the licence")
    readme = members.get("README.txt", b"").decode("utf-8")
    # Its words as read, whatever line a phrase is broken over.
    words = " ".join(readme.split())
    failures += [f"README.txt does not say {must!r}" for must in README_MUSTS if must not in words]
    if "@VERSION@" in readme or version not in readme:
        failures.append("README.txt does not name the version")
    with open(path, "rb") as f:
        zip_bytes = f.read()
    with open(os.path.join(build, "SHA256SUMS"), encoding="ascii") as f:
        sums = f.read()
    if sums != f"{hashlib.sha256(zip_bytes).hexdigest()}  {name}\n":
        failures.append(f"SHA256SUMS says {sums!r}")
    with tempfile.TemporaryDirectory() as again:
        subprocess.run([sys.executable, os.path.join(source, "editions/windows/make_zip.py"),
                        os.path.join(build, "orvelind.exe"),
                        os.path.join(source, "editions/windows/README.txt"),
                        os.path.join(source, "LICENSE"), version, epoch,
                        again], check=True)
        with open(os.path.join(again, name), "rb") as f:
            if f.read() != zip_bytes:
                failures.append(f"the zip made again differs (SOURCE_DATE_EPOCH={epoch})")
    for failure in failures:
        print(f"check_zip: {failure}", file=sys.stderr)
    if failures:
        sys.exit(1)
    print(f"check_zip: {name}: {len(names)} files, CRLF texts, SHA256SUMS right, made again the same")


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    main(*sys.argv[1:])
