#!/usr/bin/env bash
# Checks that every C++ file of the tree is as the repository's .clang-format
# writes it; prints the files that are not (fix them with clang-format -i).
# Tables that read better in columns sit between "clang-format off" and
# "clang-format on" comments.
set -euo pipefail
cd "${1:-$(dirname "$0")/..}"
format="${CLANG_FORMAT:-clang-format}"
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    list() { git ls-files -z -- '*.cpp' '*.h'; }
else
    list() { find . -path ./build -prune -o -path './build-*' -prune -o \( -name '*.cpp' -o -name '*.h' \) -print0; }
fi
bad=$(list | xargs -0 -n 64 -P "$(nproc)" "$format" --dry-run 2>&1 | sed -n 's/^\(.*\):[0-9]*:[0-9]*: warning:.*/\1/p' | sort -u)
if [ -n "$bad" ]; then
    echo "not formatted as .clang-format writes them:"
    echo "$bad"
    exit 1
fi
echo "format check: every file as .clang-format writes it"
