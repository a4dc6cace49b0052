#!/usr/bin/env bash
# Two builds of the same sources, in two folders of different paths and one after the
# other, give byte-identical programs and .deb: no build folder's path and no build time
# goes into the files (the package's time stamps come from the release, or from
# SOURCE_DATE_EPOCH when set). Usage: test_reproducible.sh BUILD_DIR (only for the
# helpers; the copies build themselves).
set -uo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
src=$(cd "$here/../.." && pwd)
T=$E2E_TMP
unset SOURCE_DATE_EPOCH

# builds COPY: the sources as git has them, built as scripts/run.sh does (target `game`,
# without the tests, which the package does not hold), then packaged.
build_copy() {
  local copy=$1
  mkdir -p "$copy"
  # shellcheck disable=SC2016 # the loop is sh's own script, expanded by sh, not here
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c \
    'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh | tar --null -T - -cf -) | tar -C "$copy" -xf - &&
    cmake -S "$copy" -B "$copy/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >"$copy.log" 2>&1 &&
    ninja -C "$copy/build" -j4 game >>"$copy.log" 2>&1 &&
    (cd "$copy/build" && cpack -G DEB >>"$copy.log" 2>&1)
}

a=$T/one/zephalox
b=$T/second-folder/deeper/zephalox-copy
for copy in "$a" "$b"; do
  if build_copy "$copy"; then
    e2e_pass "built and packaged in $copy"
  else
    e2e_fail "building in $copy"
    tail -n 30 "$copy.log"
    e2e_finish
    exit
  fi
done

deb=zephalox_0.9.0_amd64.deb
for f in zephalox zephalox_silent "$deb"; do
  e2e_check "$f is the same in both builds" cmp "$a/build/$f" "$b/build/$f"
done
# On a difference, name the files inside the package that differ.
if ! cmp -s "$a/build/$deb" "$b/build/$deb"; then
  for copy in "$a" "$b"; do
    mkdir -p "$copy.deb" && dpkg-deb -R "$copy/build/$deb" "$copy.deb"
    dpkg-deb -c "$copy/build/$deb" | awk '{ print $4, $5, $6 }' >"$copy.list"
  done
  diff -r "$a.deb" "$b.deb"
  diff "$a.list" "$b.list"
fi

# No folder of either build in what the package holds.
mkdir -p "$T/unpacked"
dpkg-deb -x "$b/build/$deb" "$T/unpacked"
leaks=$(grep -rlaF -e "$b" -e "$T" "$T/unpacked" | sed "s|^$T/unpacked||" | head -3 | paste -sd ' ')
e2e_check "no build folder's path in the package's files (${leaks:-none})" [ -z "$leaks" ]
e2e_check "the package's time stamps are the release's" \
  bash -c "dpkg-deb -c '$b/build/$deb' | awk '{ print \$4 }' | sort -u | grep -qx 2026-12-21"
e2e_finish
