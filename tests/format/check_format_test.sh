#!/usr/bin/env bash
# The format check on small trees laid out by the repository's .clang-format:
# a tree laid out so passes, a file laid out otherwise fails it and is
# named, and a build folder is left out.
#   check_format_test.sh <check-format> <.clang-format>
set -uo pipefail
check="$1"
style="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

mkdir -p "$work/tree/records" "$work/tree/build/records"
cp "$style" "$work/tree/.clang-format"
printf '#pragma once\n\nnamespace mervo {\n\nint twice(int n);\n\n}  // namespace mervo\n' \
  >"$work/tree/records/twice.h"
printf '#include "records/twice.h"\n\nnamespace mervo {\n\nint twice(int n) { return 2 * n; }\n\n}  // namespace mervo\n' \
  >"$work/tree/records/twice.cpp"
# What a build writes is no source of the tree.
printf 'int   generated( ){return 0;}\n' >"$work/tree/build/records/generated.cpp"

"$check" "$work/tree" >"$work/out" 2>&1 || fail "a tree laid out as .clang-format says fails: $(cat "$work/out")"

printf '#include "records/twice.h"\n\nnamespace mervo {\n\nint twice(int n) {return 2*n;}\n\n}  // namespace mervo\n' \
  >"$work/tree/records/twice.cpp"
if "$check" "$work/tree" >"$work/out" 2>&1; then
  fail "a file laid out otherwise passes"
elif ! grep -q 'records/twice.cpp' "$work/out"; then
  fail "the failure does not name records/twice.cpp: $(cat "$work/out")"
fi

[ "$status" -eq 0 ] && echo "The format check passes a laid-out tree and fails a planted misfit."
exit "$status"
