#!/usr/bin/env bash
# Checks the code's one-way dependencies and the build files' explicit file lists.
#   check_layout.sh <source folder>   the checks; non-zero with every breach named
#   check_layout.sh --self-test       plants breaches in a scratch tree and expects each found
# Dependencies run engine <- core <- ui <- desktop (the windows' library); the program file
# (app) uses the core, the windows' way in (desktop/DesktopEntryPoint.h) and the Windows
# console front end's package check (console/). Inside src/ui: main -> editor, access,
# preview, history, startup; editor -> access, preview; history -> preview; every area -> common. tests/unit sees core
# and engine only. The folders checked are every folder of sources below src (and tests/unit):
# one the rules below do not know is a breach, so a new folder gets its rule when it is made.
# No CMakeLists uses GLOB or REMOVE_ITEM: every file is listed by name.
set -uo pipefail

# The folders a folder's files may include from (besides its own).
allowed() {
    case "$1" in
    src/engine) echo "engine" ;;
    src/core) echo "engine core" ;;
    src/ui/common) echo "engine core ui/common" ;;
    src/ui/startup | src/ui/access | src/ui/preview) echo "engine core ui/common ${1#src/}" ;;
    src/ui/editor) echo "engine core ui/common ui/access ui/preview ui/editor" ;;
    src/ui/history) echo "engine core ui/common ui/preview ui/history" ;;
    src/ui/main) echo "engine core ui/common ui/access ui/preview ui/history ui/startup ui/editor ui/main" ;;
    src/desktop) echo "engine core ui/common ui/startup ui/access ui/preview ui/history ui/editor ui/main desktop" ;;
    src/app) echo "engine core app desktop console" ;;
    src/console) echo "console" ;; # the Windows console front end: no Qt, no core
    tests/unit) echo "engine core" ;;
    *) return 1 ;; # not known: the layering has no rule for it
    esac
}

# Every folder below src that holds sources, and tests/unit.
source_folders() {
    local root=$1
    {
        find "$root/src" -type f \( -name '*.h' -o -name '*.cpp' \) -exec dirname {} \; 2>/dev/null
        [ -d "$root/tests/unit" ] && echo "$root/tests/unit"
    } | sed "s|^$root/||" | sort -u
}

check() {
    local root=$1 breaches=0 file dir target area rule
    while IFS= read -r dir; do
        if ! rule=$(allowed "$dir"); then
            echo "$dir: a folder of sources the layout check does not know; give it its place in allowed()"
            breaches=$((breaches + 1))
            continue
        fi
        while IFS= read -r file; do
            # Every quoted include that names a library folder.
            while IFS= read -r target; do
                case "$target" in
                ui/*) area=$(echo "$target" | cut -d/ -f1-2) ;;
                *) area=${target%%/*} ;;
                esac
                case "$area" in engine | core | app | desktop | console | ui/*) ;; *) continue ;; esac
                if [[ " $rule " != *" $area "* ]]; then
                    echo "${file#"$root"/}: includes \"$target\" against the direction engine <- core <- ui <- desktop"
                    breaches=$((breaches + 1))
                fi
            done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
        done < <(find "$root/$dir" -maxdepth 1 -type f \( -name '*.h' -o -name '*.cpp' \))
    done < <(source_folders "$root")
    while IFS= read -r file; do
        if grep -nE '^[^#]*\b(file|list)[[:space:]]*\([[:space:]]*(GLOB|GLOB_RECURSE|REMOVE_ITEM)\b' "$file"; then
            echo "${file#"$root"/}: lists files by pattern or removes them; name every file instead"
            breaches=$((breaches + 1))
        fi
    done < <(find "$root" \( -path "$root/build" -o -path "$root/.git" \) -prune -o -type f \
        \( -name CMakeLists.txt -o -name '*.cmake' \) -print)
    [ "$breaches" -eq 0 ]
}

self_test() {
    local out failures=0
    scratch=$(mktemp -d) || exit 1
    trap 'rm -rf "$scratch"' EXIT
    mkdir -p "$scratch/src/core" "$scratch/src/ui/access" "$scratch/src/ui/main" "$scratch/tests/unit"
    printf '#include "engine/Engine.h"\n#include <QString>\n' >"$scratch/src/core/Fine.h"
    printf '#include "ui/editor/JobEditorDialog.h"\n' >"$scratch/src/ui/main/Fine.cpp"
    printf 'add_library(x STATIC a.cpp)\n' >"$scratch/CMakeLists.txt"
    if ! out=$(check "$scratch"); then
        echo "self-test: a sound tree was refused:"
        echo "$out"
        return 1
    fi
    # Each breach alone must be found and named.
    local planted
    for planted in 'src/core/Bad.h|#include "ui/main/MainWindow.h"' \
        'src/ui/access/Bad.cpp|#include "ui/editor/FolderChoice.h"' \
        'tests/unit/tst_bad.cpp|  #  include "ui/common/QtPlatform.h"' \
        'src/app/Bad.cpp|#include "ui/main/MainWindow.h"' \
        'src/core/CMakeLists.txt|file(GLOB sources *.cpp)' \
        'src/ui/main/CMakeLists.txt|list(REMOVE_ITEM sources x.cpp)' \
        'src/ui/settings/SettingsDialog.cpp|#include "ui/main/MainWindow.h"' \
        'src/tools/Helper.h|#include "core/Model.h"'; do
        local path=${planted%%|*} line=${planted#*|}
        mkdir -p "$scratch/$(dirname "$path")"
        printf '%s\n' "$line" >"$scratch/$path"
        if out=$(check "$scratch") || [[ "$out" != *"$(dirname "$path")"* ]]; then
            echo "self-test: not found: $line in $path"
            failures=$((failures + 1))
        fi
        rm "$scratch/$path"
    done
    [ "$failures" -eq 0 ] && echo "self-test: every planted breach found"
}

case "${1:-}" in
--self-test) self_test ;;
"") echo "usage: $0 <source folder> | --self-test" >&2; exit 2 ;;
*) check "$1" ;;
esac
