#!/usr/bin/env bash
# Fails when a C++ source differs from what clang-format-14 makes of it with the project's
# .clang-format, and names the files. Fix with: clang-format-14 -i FILE (or git clang-format-14).
set -euo pipefail
cd "$(dirname "$0")/.."
format=$(command -v clang-format-14 || command -v clang-format || true)
[[ -n $format ]] || { echo "check-format: clang-format-14 is missing (scripts/install-deps.sh test)"; exit 1; }
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t files < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | grep -v -E '^build')
else
  mapfile -t files < <(find core gfx campaign frontend platform tests tools bench -name '*.cpp' -o -name '*.h')
fi
bad=()
for f in "${files[@]}"; do
  [[ -f $f ]] || continue
  "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
done
if ((${#bad[@]} > 0)); then
  echo "not formatted (${#bad[@]} files): ${bad[*]}"
  exit 1
fi
echo "formatted: ${#files[@]} files"
