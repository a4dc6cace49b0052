#!/usr/bin/env bash
# Fails when a source differs from what its formatter makes of it, or when shellcheck has
# something to say about a shell script, and names the files. The formatters and their
# settings: C++ clang-format-14 (.clang-format), shell shfmt (.editorconfig), Python black
# (pyproject.toml), JavaScript prettier (.prettierrc.json, from tests/web's npm packages);
# and the linter reads .shellcheckrc.
# Usage: check-format.sh [--fix]   --fix rewrites the files in place (shellcheck's findings
# are still only reported: they need a person).
set -euo pipefail
cd "$(dirname "$0")/.."
fix=0
case ${1:-} in
  --fix) fix=1 ;;
  '') ;;
  *)
    echo "usage: check-format.sh [--fix]" >&2
    exit 2
    ;;
esac

need() {
  command -v "$1" >/dev/null || {
    echo "check-format: $1 is missing (scripts/install-deps.sh test)"
    exit 1
  }
}
format=$(command -v clang-format-14 || command -v clang-format || true)
[[ -n $format ]] || need clang-format-14
need shfmt
need shellcheck
need black

# Tracked and new files, never the build folders or npm's.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t all < <(git ls-files -co --exclude-standard | grep -v -E '^build|node_modules/')
else
  mapfile -t all < <(find . -path './build*' -prune -o -name node_modules -prune -o -type f -print | sed 's|^\./||')
fi
cpp=() sh=() py=() js=()
for f in "${all[@]}"; do
  [[ -f $f ]] || continue
  case ${f##*/} in
    *.cpp | *.h) cpp+=("$f") ;;
    *.sh) sh+=("$f") ;;
    *.py) py+=("$f") ;;
    *.js) js+=("$f") ;;
    *.*) ;;
    *)
      # A script without an extension (.ci/run) by its first line.
      case $(head -n1 "$f" 2>/dev/null | tr -d '\0') in
        '#!'*bash* | '#!'*/sh) sh+=("$f") ;;
        '#!'*python*) py+=("$f") ;;
      esac
      ;;
  esac
done

bad=()
# listed TOOL...: adds the files a checker lists to bad; a checker that could not read a
# file (status above 1; black's 123) fails the check here.
listed() {
  local out status=0
  out=$("$@" 2>&1) || status=$?
  if ((status > 1)); then
    echo "$out"
    echo "check-format: $1 failed (status $status)"
    exit 1
  fi
  [[ -z $out ]] || mapfile -t -O "${#bad[@]}" bad <<<"$out"
}
# C++: one file at a time, so that the failing ones can be named.
for f in "${cpp[@]}"; do
  if ((fix)); then
    "$format" -i "$f"
  else
    "$format" --dry-run --Werror "$f" >/dev/null 2>&1 || bad+=("$f")
  fi
done
# black_list FILE...: the files black would change, one a line (all its output when it fails).
black_list() {
  local out status=0
  out=$(black --check "$@" 2>&1) || status=$?
  if ((status > 1)); then echo "$out"; else sed -n 's/^would reformat //p' <<<"$out"; fi
  return "$status"
}

if ((fix)); then
  shfmt -w "${sh[@]}"
  black -q "${py[@]}"
else
  listed shfmt -l "${sh[@]}"
  listed black_list "${py[@]}"
fi

# JavaScript: prettier comes with the browser tests' npm packages; installed here when
# this runs before those tests do.
web=tests/web
if [[ ! -x $web/node_modules/.bin/prettier ]]; then
  need npm
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
fi
if ((fix)); then
  "$web/node_modules/.bin/prettier" --log-level warn --write "${js[@]}"
else
  listed "$web/node_modules/.bin/prettier" --list-different "${js[@]}"
fi

lint=0
shellcheck "${sh[@]}" || lint=1

if ((${#bad[@]} > 0)); then
  echo "not formatted (${#bad[@]} files; scripts/check-format.sh --fix rewrites them): ${bad[*]}"
  exit 1
fi
if ((lint)); then
  echo "shellcheck found the above"
  exit 1
fi
total=$((${#cpp[@]} + ${#sh[@]} + ${#py[@]} + ${#js[@]}))
if ((fix)); then echo "rewritten where needed: $total files"; else echo "formatted: $total files"; fi
