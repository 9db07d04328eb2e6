#!/usr/bin/env python3
"""Follows the Windows zip's own guide in the unpacked zip (called by test-windows.sh).

Usage: windows-guide-check.py <unpacked folder> <its name, scythorn-<version>-win64>
The guide says to unpack the zip into C:\\Tools; the unpacked folder's parent stands for it.
Checks: every C:\\Tools\\... path and every file that README.txt and scheduling.txt name exists;
both texts have Windows line ends; scythorn-task.xml is well-formed UTF-16 and runs the
program the guide names with --run every hour; the licence texts are there; scythorn.exe
carries its manifest and version strings. Prints each fault and exits 1, or exits 0.
"""
import re
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

TASK = {"t": "http://schemas.microsoft.com/windows/2004/02/mit/task"}


def main():
    top, name = Path(sys.argv[1]), sys.argv[2]
    home = "C:\\Tools\\" + name
    program = home + "\\scythorn.exe"
    bad = []

    def local(path):  # C:\Tools\... in the unpacked zip
        return top.parent.joinpath(*path.split("\\")[2:])

    for doc in ("README.txt", "scheduling.txt"):
        text = (top / doc).read_bytes().decode("utf-8")
        if re.search(r"(?<!\r)\n", text):
            bad.append(f"{doc}: not all lines end in CR LF")
        paths = {p.rstrip(".") for p in re.findall(r"C:\\Tools(?:\\[\w.+-]+)*", text)}
        if program not in paths:
            bad.append(f"{doc} does not name {program}")
        for p in sorted(paths):
            if not local(p).exists():
                bad.append(f"{doc} names {p}, which the unpacked zip does not hold")
    # The files README.txt names inside the folder.
    readme = (top / "README.txt").read_text(encoding="utf-8")
    named = set(re.findall(r"licenses\\[\w\\.+-]+\.txt", readme))
    named |= set(re.findall(r"\b[\w.+-]+\.(?:exe|com|dll|xml)\b", readme)) - {"Qt6*.dll"}
    named |= {"scheduling.txt"} if "scheduling.txt" in readme else set()
    if len(named) < 10:
        bad.append(f"README.txt names only {sorted(named)}")
    for rel in sorted(named):
        if not top.joinpath(*rel.split("\\")).is_file():
            bad.append(f"README.txt names {rel}, which the unpacked zip does not hold")

    task = (top / "scythorn-task.xml").read_bytes()
    if not task.startswith(b"\xff\xfe"):
        bad.append("scythorn-task.xml is not UTF-16 with a byte order mark")
    text = task.decode("utf-16")
    if not text.startswith('<?xml version="1.0" encoding="UTF-16"?>'):
        bad.append("scythorn-task.xml does not declare UTF-16")
    root = ET.fromstring(text.split("?>", 1)[1])
    execs = root.findall("t:Actions/t:Exec", TASK)
    if len(execs) != 1:
        bad.append(f"scythorn-task.xml has {len(execs)} actions")
    else:
        got = {k: execs[0].findtext("t:" + k, "", TASK) for k in ("Command", "Arguments", "WorkingDirectory")}
        want = {"Command": program, "Arguments": "--run", "WorkingDirectory": home}
        if got != want:
            bad.append(f"scythorn-task.xml runs {got}, expected {want}")
        elif not local(got["Command"]).is_file():
            bad.append("the task's program is not in the unpacked zip")
    if root.findtext("t:Triggers/t:CalendarTrigger/t:Repetition/t:Interval", "", TASK) != "PT1H":
        bad.append("scythorn-task.xml does not repeat every hour")
    for p in re.findall(r'/XML "([^"]+)"', text):
        if not local(p).is_file():
            bad.append(f"scythorn-task.xml's own comment names {p}, which is not there")

    licenses = top / "licenses"
    for f, must in (("Qt/LGPL-3.0-only.txt", "GNU LESSER GENERAL PUBLIC LICENSE"),
                    ("Qt/GPL-3.0-only.txt", "GNU GENERAL PUBLIC LICENSE"),
                    ("gcc-runtime.txt", "GCC RUNTIME LIBRARY EXCEPTION"),
                    ("GPL-3.txt", "Version 3"),
                    ("mingw-w64-runtime.txt", "mingw-w64")):
        path = licenses / f
        if not path.is_file() or must not in path.read_text(errors="replace"):
            bad.append(f"licenses/{f} is missing or lacks {must!r}")
    version_file = licenses / "Qt/qt6-base-version.txt"
    qt_version = version_file.read_text().strip() if version_file.is_file() else "?"
    if f"qt6-base={qt_version}" not in readme:
        bad.append(f"README.txt does not say where Qt's source {qt_version} is")

    exe = (top / "scythorn.exe").read_bytes()
    for must in (b">PerMonitorV2<", b"<longPathAware", b'<supportedOS Id="{8e0f7a12', b">UTF-8</activeCodePage>"):
        if must not in exe:
            bad.append(f"scythorn.exe's manifest lacks {must.decode()}")
    for must in ("CompanyName", "LegalCopyright", "Scythorn Project"):
        if must.encode("utf-16-le") not in exe:
            bad.append(f"scythorn.exe's version resource lacks {must}")

    for b in bad:
        print("guide:", b, file=sys.stderr)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
