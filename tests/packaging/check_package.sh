#!/usr/bin/env bash
# Builds the Debian package the way Debian does, with dpkg-buildpackage, from
# a copy of the source tree in a folder of its own (dpkg-buildpackage writes
# beside the tree it builds), and checks it:
#  - the files the package holds, its desktop entry under
#    desktop-file-validate and its bash completion of the options;
#  - a build leaves nothing in the tree that git does not ignore;
#  - lintian -EI --pedantic on the .changes: no error, no warning, and none
#    of the info tags of programs left unstripped or built without the
#    hardening flags;
#  - a second build from a second copy, in a folder with a space in its
#    path, under another umask, locale and time zone, gives the same .deb
#    files (and source tarball) byte for byte;
#  - as root, and when no mervo package is installed already, the
#    autopkgtest of the .dsc (debian/tests) against the installed package,
#    which is purged again whatever happened.
# The builds skip the tests of the build tree (nocheck): the suite that runs
# this has just run them. The last line says what was done and what skipped.
#   check_package.sh <source folder>
set -euo pipefail
source=$(realpath "$1")
work=$(mktemp -d)
installed_here=0
cleanup() {
  if [ $installed_here -eq 1 ] && dpkg-query -W -f='${Status}' mervo 2>/dev/null | grep -q 'ok installed'; then
    dpkg --purge mervo >/dev/null || echo "could not purge the mervo package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

for tool in dpkg-buildpackage dh lintian desktop-file-validate; do
  command -v $tool >/dev/null 2>&1 || fail "$tool is missing (./scripts/test installs it)"
done
version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
arch=$(dpkg --print-architecture)
jobs=$(nproc 2>/dev/null || echo 2)

# The tree as it stands: the files git knows (as they are now) and the new
# ones it does not ignore, so no build folder comes along; every file
# outside .git where the tree is not a git one.
copySource() {
  mkdir -p "$1"
  if [ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ]; then
    (cd "$source" && git ls-files -z --cached --others --exclude-standard |
      while IFS= read -r -d '' file; do
        if [ -e "$file" ] || [ -L "$file" ]; then printf '%s\0' "$file"; fi
      done | tar --null -T - -cf -) | tar -xf - -C "$1"
  else
    tar -C "$source" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -xf - -C "$1"
  fi
}

# buildIn <folder> <umask> <locale> <time zone>: the source, binary and
# -dbgsym packages in <folder>, with nothing of this environment's own
# package-building settings.
buildIn() {
  local folder=$1 tree="$1/mervo-$version" start=$SECONDS
  copySource "$tree"
  (cd "$tree" && find . -type f -print | sed 's|^\./||' | sort) >"$folder/source-files"
  local clear=(-u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u SOURCE_DATE_EPOCH)
  local name
  for name in $(compgen -e); do
    [[ $name == DEB_* ]] && clear+=(-u "$name")
  done
  (cd "$tree" && umask "$2" &&
    env "${clear[@]}" LC_ALL="$3" TZ="$4" DEB_BUILD_OPTIONS="nocheck parallel=$jobs" \
      dpkg-buildpackage -us -uc -Pnocheck) >"$folder/build.log" 2>&1 ||
    { tail -n 60 "$folder/build.log"; fail "dpkg-buildpackage failed in $folder (log above)"; }
  echo "built in $((SECONDS - start)) s in $folder"
}

first="$work/first"
buildIn "$first" 022 C.UTF-8 UTC
changes="$first/mervo_${version}_${arch}.changes"
deb="$first/mervo_${version}_${arch}.deb"
dbgsym="$first/mervo-dbgsym_${version}_${arch}.deb"
for made in "$changes" "$deb" "$dbgsym" "$first/mervo_${version}.dsc" "$first/mervo_${version}.tar.xz"; do
  [ -f "$made" ] || { ls -l "$first"; fail "dpkg-buildpackage made no $(basename "$made")"; }
done

contents=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
completions=./usr/share/bash-completion/completions
wanted=$(printf '%s\n' ./usr/bin/kavi ./usr/bin/mervo ./usr/bin/mervo-setup \
  ./usr/share/applications/mervo.desktop \
  $completions/kavi $completions/mervo $completions/mervo-setup \
  ./usr/share/doc/mervo/README.gz ./usr/share/doc/mervo/changelog.gz \
  ./usr/share/doc/mervo/copyright ./usr/share/lintian/overrides/mervo \
  ./usr/share/man/man1/kavi.1.gz ./usr/share/man/man1/mervo-setup.1.gz \
  ./usr/share/man/man1/mervo.1.gz | sort)
[ "$contents" = "$wanted" ] ||
  fail "the package holds other files than it should:"$'\n'"$(diff <(echo "$wanted") <(echo "$contents"))"
unpacked="$work/unpacked/package"
mkdir -p "$unpacked"
dpkg-deb -x "$deb" "$unpacked"
desktop-file-validate "$unpacked/usr/share/applications/mervo.desktop" ||
  fail "desktop-file-validate found faults in mervo.desktop (above)"
grep -qx 'Terminal=true' "$unpacked/usr/share/applications/mervo.desktop" ||
  fail "mervo.desktop does not start mervo in a terminal"
for program in kavi mervo-setup; do
  [ "$(readlink -f "$unpacked/$completions/$program")" = "$(readlink -f "$unpacked/$completions/mervo")" ] ||
    fail "the completion of $program is not mervo's"
done
# The completion as bash-completion loads it, tried as bash calls it: the
# words of the line so far, split where bash splits them.
completion=$(cd "$work" && mkdir -p "folder one" folder2 && touch file &&
  bash --norc -c '
    source /usr/share/bash-completion/bash_completion
    source "$1"
    complete=$(complete -p mervo kavi mervo-setup) || exit 1
    try() {
      COMP_LINE=$1 COMP_POINT=${#1}
      shift
      COMP_WORDS=("$@") COMP_CWORD=$(($# - 1)) COMPREPLY=()
      _mervo_options "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}" 2>/dev/null
      local IFS=,
      echo "$*: ${COMPREPLY[*]}"
    }
    try "mervo --he" mervo --he
    try "mervo-setup --" mervo-setup --
    try "kavi --s" kavi --s
    try "mervo -C fo" mervo -C fo
    try "mervo --folder=fo" mervo --folder = fo
  ' completion "$unpacked/$completions/mervo" 2>&1) || fail "the bash completion did not load: $completion"
wanted_completion='mervo,--he: --help
mervo-setup,--: --folder=,--plain,--help,--version
kavi,--s: --seed=
mervo,-C,fo: folder one,folder2
mervo,--folder,=,fo: folder one,folder2'
[ "$completion" = "$wanted_completion" ] ||
  fail "the bash completion completes otherwise:"$'\n'"$(diff <(echo "$wanted_completion") <(echo "$completion"))"
echo "desktop-file-validate passes mervo.desktop; the bash completion completes the options and folders"

# What the build left in its tree, git ignores; the tree's own files (the
# copy's list) are no litter.
litter=
[ "$(git -C "$source" rev-parse --show-toplevel 2>/dev/null)" = "$source" ] &&
litter=$(cd "$first/mervo-$version" && find . \( -path ./.git -o -path ./obj-\* \) -prune -o -type f -print |
  sed 's|^\./||' | sort | comm -23 - "$first/source-files" |
  git -C "$source" check-ignore --no-index --stdin --verbose --non-matching | sed -n 's/^::\t//p')
[ -z "$litter" ] || fail "the build left files in its tree that .gitignore does not ignore:"$'\n'"$litter"

depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libtinfo6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends ($depends) lacks $lib"
done
# The terminal is our own, on terminfo alone: curses is no dependency.
! grep -q "libncurses" <<<"$depends" || fail "Depends ($depends) names curses"

faults='^[EW]: |^I: [^ ]+ (binary-has-unneeded-section|hardening-no-[a-z-]+|unstripped-binary-or-object) '
lintian -EI --pedantic --show-overrides --fail-on none "$changes" >"$work/lintian.log" 2>"$work/lintian.err" ||
  { cat "$work/lintian.log" "$work/lintian.err"; fail "lintian did not run"; }
echo "lintian -EI --pedantic on $(basename "$changes"):"
if [ -s "$work/lintian.log" ]; then sed 's/^/  /' "$work/lintian.log"; else echo "  (no tag at all)"; fi
if grep -E "$faults" "$work/lintian.log" >"$work/lintian.faults"; then
  fail "lintian found these faults:"$'\n'"$(cat "$work/lintian.faults")"
fi

# A time zone east of the date line, a locale with a decimal comma where the
# machine has one, a umask that leaves files writable by the group.
second="$work/second build"
other_locale=C
locale -a 2>/dev/null | grep -qix 'de_DE\.utf-\?8' && other_locale=de_DE.UTF-8
buildIn "$second" 002 "$other_locale" Pacific/Kiritimati
# Names what differs between two .deb files: the control fields and
# scripts, the file list, each file's bytes; diffoscope, where installed,
# shows how.
explainDifference() {
  local one="$work/unpacked/one" two="$work/unpacked/two"
  mkdir -p "$one" "$two"
  dpkg-deb -R "$1" "$one" && dpkg-deb -R "$2" "$two"
  diff <(dpkg-deb -c "$1") <(dpkg-deb -c "$2") || true
  diff -r --brief "$one" "$two" || true
  local epoch now
  epoch=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Timestamp)
  now=$(date +%s)
  if [ "$epoch" -gt "$now" ]; then
    echo "debian/changelog's newest entry is dated after now: dpkg-deb brings the files' times down to that date only when they are later, so each build keeps its own"
  fi
  if command -v diffoscope >/dev/null 2>&1; then diffoscope "$1" "$2" | head -n 100; fi
}
tarball="$first/mervo_${version}.tar.xz"
for made in "$deb" "$dbgsym" "$tarball"; do
  again="$second/$(basename "$made")"
  if ! cmp -s "$made" "$again"; then
    echo "$(basename "$made") differs between the two builds:" >&2
    if [ "$made" = "$tarball" ]; then
      diff <(tar -tvJf "$made") <(tar -tvJf "$again") >&2 || true
    else
      explainDifference "$made" "$again" >&2 2>&1
    fi
    fail "the two builds are not the same (above: what differs)"
  fi
done
echo "reproducible: the second build, in \"$second\", gave the same $(basename "$deb"), $(basename "$dbgsym") and $(basename "$tarball")"

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIPPED the autopkgtest: not root, so the package was not installed (built, checked and rebuilt the same)"
  exit 0
fi
if dpkg-query -W -f='${Status}' mervo 2>/dev/null | grep -q 'ok installed'; then
  echo "SKIPPED the autopkgtest: a mervo package is installed already and is left alone (built, checked and rebuilt the same)"
  exit 0
fi
command -v autopkgtest >/dev/null 2>&1 || fail "autopkgtest is missing (./scripts/test installs it)"
installed_here=1
status=0
DEBIAN_FRONTEND=noninteractive autopkgtest "$deb" "$first/mervo_${version}.dsc" -- null >"$work/autopkgtest.log" 2>&1 || status=$?
# 2: some test was skipped (the manual pages, where dpkg leaves them out).
if [ $status -ne 0 ] && [ $status -ne 2 ]; then
  cat "$work/autopkgtest.log"
  fail "the autopkgtest failed (status $status)"
fi
sed -n '/@@@@@@@@@@@@@@@@@@@@ summary/,$p' "$work/autopkgtest.log"
echo "INSTALLED the package, passed the autopkgtest against it and purged it (built, checked and rebuilt the same)"
