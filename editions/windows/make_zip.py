#!/usr/bin/env python3
"""Makes the Windows download: orvelind-VERSION-windows-x64.zip holding orvelind.exe, README.txt
(the edition's read-me, its version filled in) and LICENSE.txt, both with CRLF line ends as
Windows' editors expect, and SHA256SUMS beside it. The same inputs give the same bytes: the
files in a fixed order, every time the one of SOURCE_DATE_EPOCH (as a zip keeps it: local time
in 2-second steps, here the UTC of that moment), fixed attributes and one compression level.

    make_zip.py EXE README.txt LICENSE VERSION EPOCH OUTPUT_FOLDER
"""

import hashlib
import os
import sys
import time
import zipfile


def crlf(text):
    return text.replace("\r\n", "\n").replace("\n", "\r\n").encode("utf-8")


def member(name, epoch):
    moment = time.gmtime(max(epoch, 315532800))  # a zip's times start in 1980
    info = zipfile.ZipInfo(name, date_time=moment[:6])
    info.compress_type = zipfile.ZIP_DEFLATED
    info.create_system = 0  # FAT attributes, as Windows reads them: the ones below
    info.external_attr = 0x20  # an archive file, neither read-only nor hidden
    return info


def main(exe, readme, licence, version, epoch, folder):
    epoch = int(epoch)
    name = f"orvelind-{version}-windows-x64.zip"
    path = os.path.join(folder, name)
    with open(readme, encoding="utf-8") as f:
        readme_text = f.read().replace("@VERSION@", version)
    with open(licence, encoding="utf-8") as f:
        licence_text = f.read()
    with open(exe, "rb") as f:
        program = f.read()
    with zipfile.ZipFile(path + ".part", "w") as archive:
        for member_name, data in (("orvelind.exe", program), ("README.txt", crlf(readme_text)),
                                  ("LICENSE.txt", crlf(licence_text))):
            archive.writestr(member(member_name, epoch), data, compresslevel=9)
    os.replace(path + ".part", path)
    with open(path, "rb") as f:
        digest = hashlib.sha256(f.read()).hexdigest()
    with open(os.path.join(folder, "SHA256SUMS"), "w", encoding="ascii", newline="\n") as f:
        f.write(f"{digest}  {name}\n")


if __name__ == "__main__":
    if len(sys.argv) != 7:
        sys.exit(__doc__.strip().splitlines()[-1].strip())
    main(*sys.argv[1:])
