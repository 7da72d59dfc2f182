#!/usr/bin/env bash
# Keeps the release history in step: every release of CHANGELOG.md is an
# entry of debian/changelog, newest first, with the same version, the same
# day and the same items; the newest is the version CMakeLists.txt builds
# and the one the manual pages name.
#   check_changelog.sh <source folder>
#
# CHANGELOG.md has a "## <version> (<yyyy-mm-dd>)" heading for each
# release; only the first heading may be "## Unreleased" or
# "## <version> (unreleased)", for what the next release will bring. Under
# a heading, "- " starts an item and lines indented by two spaces go on
# with it; Debian writes these as "  * " and "    ", and any other line as
# itself indented by two spaces.
set -euo pipefail
source=$1
cd "$source"
status=0
fail() { echo "FAIL: $*" >&2; status=1; }

maintainer=$(sed -n 's/^Maintainer: //p' debian/control)
[ -n "$maintainer" ] || { echo "FAIL: debian/control names no Maintainer" >&2; exit 1; }

# What debian/changelog must hold, its dates as the days CHANGELOG.md gives.
expected=$(awk -v maintainer="$maintainer" '
function fail(why) { print "CHANGELOG.md:" NR ": " why > "/dev/stderr"; failed = 1; exit 1 }
function closeEntry() {
  if (open) printf "\n -- %s  %s\n", maintainer, day
  open = 0
}
/^## / {
  closeEntry()
  if (!headings++ && ($0 == "## Unreleased" || $0 ~ /^## [0-9][0-9.]* \(unreleased\)$/)) {
    pending = 1
    next
  }
  if (!match($0, /^## [0-9][0-9.]* \([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]\)$/))
    fail("\"" $0 "\" is not \"## <version> (<yyyy-mm-dd>)\"")
  split(substr($0, 4), part, " ")
  day = substr(part[2], 2, 10)
  if (entries++) print ""
  printf "mervo (%s) unstable; urgency=medium\n", part[1]
  open = 1; blank = 1
  next
}
!open { next }
/^[ \t]*$/ { blank = 1; next }
{
  if (blank) { print ""; blank = 0 }
  if (sub(/^- /, "")) print "  * " $0
  else if (sub(/^  +/, "")) print "    " $0
  else print "  " $0
}
END {
  if (failed) exit 1
  closeEntry()
  if (!entries) fail("no release")
}' CHANGELOG.md) || exit 1

# debian/changelog with each date written as its day in UTC.
actual=$(while IFS= read -r line; do
  if [[ $line =~ ^(\ --\ .*\ \ )(.*)$ ]]; then
    day=$(date -u -d "${BASH_REMATCH[2]}" +%F 2>/dev/null) || day="unreadable date ${BASH_REMATCH[2]}"
    printf '%s%s\n' "${BASH_REMATCH[1]}" "$day"
  else
    printf '%s\n' "$line"
  fi
done <debian/changelog)

if ! report=$(diff -u --label "from CHANGELOG.md" --label debian/changelog \
  <(printf '%s\n' "$expected") <(printf '%s\n' "$actual")); then
  fail "debian/changelog is not CHANGELOG.md's releases (dates shown as their days in UTC):"
  printf '%s\n' "$report" >&2
  echo "Where only items differ, this output from the \"--- from\" line on, given to patch -R debian/changelog, brings it in step." >&2
fi

if ! newest=$(dpkg-parsechangelog -l debian/changelog -S Version 2>&1) || [[ $newest == *warning* ]]; then
  fail "dpkg-parsechangelog: $newest"
fi
built=$(sed -n 's/^project(mervo VERSION \([^ )]*\).*/\1/p' CMakeLists.txt)
[ "$built" = "$newest" ] || fail "CMakeLists.txt builds version $built, debian/changelog's newest is $newest"
for page in man/*.1; do
  head -n 1 "$page" | grep -qF "\"mervo $newest\"" || fail "$page is not marked mervo $newest: $(head -n 1 "$page")"
done

[ $status -eq 0 ] || exit 1
pending=
grep -m 1 '^## ' CHANGELOG.md | grep -qi 'unreleased' && pending="; the unreleased changes wait for the next release"
echo "debian/changelog holds CHANGELOG.md's releases, newest $newest$pending"
