#!/bin/sh
# The committed English texts cover every source text of the program: lupdate is run into a
# temporary copy of translations/scythorn_en.ts, and the check fails when that adds a text,
# drops one, or an entry is left unfinished.
#   check_ts.sh <lupdate> <project folder>
#   check_ts.sh <lupdate> --self-test   (the check catches a missing and an unfinished entry)
set -eu

lupdate=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# check <source folder> <ts file>: 0 when complete, 1 (with the reason on stderr) otherwise.
check() {
    cp "$2" "$work/copy.ts"
    if ! "$lupdate" -silent -locations none -no-obsolete "$1" -ts "$work/copy.ts" >"$work/lupdate.log" 2>&1; then
        cat "$work/lupdate.log" >&2
        echo "lupdate failed" >&2
        return 1
    fi
    if ! cmp -s "$2" "$work/copy.ts"; then
        echo "$2 does not match the source texts (lupdate would change it):" >&2
        diff "$2" "$work/copy.ts" >&2 || true
        return 1
    fi
    if grep -q 'type="unfinished"' "$2"; then
        echo "$2 has unfinished entries:" >&2
        grep -B1 'type="unfinished"' "$2" >&2
        return 1
    fi
    return 0
}

if [ "${2:-}" != "--self-test" ]; then
    check "$2/src" "$2/translations/scythorn_en.ts"
    exit
fi

# Self-test on a small source of its own.
mkdir "$work/src"
cat >"$work/src/a.cpp" <<'SRC'
#include <QCoreApplication>
const char* a = QT_TRANSLATE_NOOP("Ctx", "Eins");
const char* b = QT_TRANSLATE_NOOP("Ctx", "Zwei");
SRC
write_ts() { # write_ts <file> <message>...
    file=$1
    shift
    {
        printf '<?xml version="1.0" encoding="utf-8"?>\n<!DOCTYPE TS>\n'
        printf '<TS version="2.1" language="en" sourcelanguage="de">\n<context>\n    <name>Ctx</name>\n'
        for m in "$@"; do printf '%s\n' "$m"; done
        printf '</context>\n</TS>\n'
    } >"$file"
}
one='    <message>
        <source>Eins</source>
        <translation>One</translation>
    </message>'
two='    <message>
        <source>Zwei</source>
        <translation>Two</translation>
    </message>'
open='    <message>
        <source>Zwei</source>
        <translation type="unfinished"></translation>
    </message>'
# The complete file must pass as it is, or the cases below prove nothing.
write_ts "$work/complete.ts" "$one" "$two"
check "$work/src" "$work/complete.ts" 2>"$work/err" || {
    cat "$work/err"
    echo "self-test: a complete file was refused" >&2
    exit 1
}
write_ts "$work/missing.ts" "$one"
if check "$work/src" "$work/missing.ts" 2>/dev/null; then
    echo "self-test: a missing source text was not caught" >&2
    exit 1
fi
write_ts "$work/open.ts" "$one" "$open"
if check "$work/src" "$work/open.ts" 2>/dev/null; then
    echo "self-test: an unfinished entry was not caught" >&2
    exit 1
fi
echo "self-test passed"
