#!/usr/bin/env python3
"""Writes the options and one job into a program folder, as the program itself stores them.

Usage: windows-data.py <program folder> <target folder> [hours] [job name]
Options: German, job counter 2, countdown 1 second, no master password. Job1.svd: the job
<job name> (default "Paket") deleting files older than <hours> (default 1) in <target
folder>. Windows-1252 bytes with CR LF; names, folders and passwords xor-scrambled with
their own keys.
"""
import os
import sys

NAME, FOLDER, PASSWORD, MASTER = 22, 25, 27, 29


def scrambled(text, key):
    return bytes(b ^ key for b in text.rstrip(" ").encode("cp1252"))


def lines(*items):
    return b"".join(item + b"\r\n" for item in items)


def main():
    folder, target = sys.argv[1], sys.argv[2]
    hours = sys.argv[3] if len(sys.argv) > 3 else "1"
    name = sys.argv[4] if len(sys.argv) > 4 else "Paket"
    os.makedirs(os.path.join(folder, "Ops"), exist_ok=True)
    os.makedirs(os.path.join(folder, "Jobs"), exist_ok=True)
    with open(os.path.join(folder, "Ops", "Option.fda"), "wb") as f:
        f.write(lines(b"1", b"2", b"1", b"False", scrambled("FRESH", MASTER)))
    with open(os.path.join(folder, "Jobs", "Job1.svd"), "wb") as f:
        f.write(lines(scrambled(name, NAME), scrambled(target, FOLDER), hours.encode(),
                      scrambled("ZeroPw", PASSWORD)))


if __name__ == "__main__":
    main()
