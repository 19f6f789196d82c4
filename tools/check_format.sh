#!/usr/bin/env bash
# Fails on any C++ file of the project that .clang-format would change, naming each; silent when all
# is formatted. Run `bash tools/check_format.sh --fix` to format them in place.
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
command -v "$formatter" >/dev/null 2>&1 || formatter=clang-format
mapfile -t files < <(git ls-files -- '*.cpp' '*.hpp' '*.h' '*.c')

if [ "${1:-}" = --fix ]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi

unformatted=0
for file in "${files[@]}"; do
  if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
    echo "check_format: $file is not formatted (bash tools/check_format.sh --fix)" >&2
    unformatted=1
  fi
done
exit "$unformatted"
