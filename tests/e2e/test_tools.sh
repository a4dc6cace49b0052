#!/usr/bin/env bash
# The build's tools write only where they are told (or into the build folder) and fail
# with a non-zero status when they cannot read their input. No display needed.
# Usage: test_tools.sh BUILD_DIR
set -euo pipefail
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/e2e/lib.sh
source "$here/lib.sh"
e2e_init "${1:-}"
build=$E2E_BUILD
work=$E2E_TMP
files_in() { find "$1" -type f | sort; }

# make_sheet: a missing input fails and writes nothing; an unwritable output fails.
status=0
"$build/make_sheet" "$work/no_such_sheet.txt" "$work/out.bmp" 2>/dev/null || status=$?
e2e_check "make_sheet with no input fails (status $status)" [ "$status" -ne 0 ]
e2e_check "make_sheet with no input writes nothing" [ ! -e "$work/out.bmp" ]
status=0
"$build/make_sheet" "$here/../../assets/sheet.txt" "$work/no_such_folder/out.bmp" 2>/dev/null || status=$?
e2e_check "make_sheet into a missing folder fails (status $status)" [ "$status" -ne 0 ]

# contact_sheet with no sheet beside it, called from elsewhere: fails, writes nothing.
mkdir -p "$work/lonely" "$work/cwd"
cp "$build/contact_sheet" "$work/lonely/"
status=0
(cd "$work/cwd" && "$work/lonely/contact_sheet" 2>"$work/err") || status=$?
e2e_check "contact_sheet with no sheet fails (status $status)" [ "$status" -ne 0 ]
e2e_check "contact_sheet with no sheet says what it could not read" grep -q 'cannot read .*graphics.bmp' "$work/err"
e2e_check "contact_sheet with no sheet writes nothing" \
  [ -z "$(files_in "$work/cwd")" -a "$(files_in "$work/lonely")" = "$work/lonely/contact_sheet" ]

# contact_sheet of the build, called from a scratch folder with a prefix: the six
# pictures at the prefix and nothing in the caller's folder.
mkdir -p "$work/cwd2" "$work/out"
status=0
(cd "$work/cwd2" && "$build/contact_sheet" "$work/out/sheet" 2>"$work/err2") || status=$?
e2e_check "contact_sheet with a prefix succeeds (status $status)" [ "$status" -eq 0 ]
count=$(find "$work/out" -name 'sheet_*' -type f | wc -l)
e2e_check "contact_sheet writes its six pictures at the prefix (found $count)" [ "$count" -eq 6 ]
e2e_check "contact_sheet leaves the caller's folder alone" [ -z "$(files_in "$work/cwd2")" ]

e2e_finish
