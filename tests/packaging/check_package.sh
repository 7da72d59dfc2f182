#!/usr/bin/env bash
# Builds the Debian package from the build folder and checks it. As root,
# and when no mervo package is installed already, it installs the package,
# runs the installed program and finds its manual, and removes the package
# again whatever happened; otherwise it checks the package's file list.
#   check_package.sh <build folder> <version>
set -euo pipefail
build=$1
version=$2
work=$(mktemp -d)
installed_here=0
cleanup() {
  if [ $installed_here -eq 1 ]; then
    dpkg --purge mervo >/dev/null || echo "could not remove the mervo package" >&2
  fi
  rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack did not build the package"; }
arch=$(dpkg --print-architecture)
deb="$work/mervo_${version}_${arch}.deb"
[ -f "$deb" ] || { ls "$work"; fail "no $deb"; }

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
for path in ./usr/bin/mervo ./usr/bin/kavi ./usr/bin/mervo-setup \
  ./usr/share/man/man1/mervo.1.gz ./usr/share/man/man1/kavi.1.gz \
  ./usr/share/man/man1/mervo-setup.1.gz \
  ./usr/share/doc/mervo/copyright ./usr/share/doc/mervo/README.md; do
  grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$deb" Depends)
for lib in libc6 libncursesw6 libstdc++6; do
  grep -q "$lib" <<<"$depends" || fail "Depends ($depends) lacks $lib"
done

if [ "$(id -u)" -ne 0 ]; then
  echo "not root: the package was built and its contents checked"
  exit 0
fi
if dpkg-query -W -f='${Status}' mervo 2>/dev/null | grep -q "install ok installed"; then
  echo "a mervo package is installed already: left alone, contents checked"
  exit 0
fi

installed_here=1
export DEBIAN_FRONTEND=noninteractive
apt-get install -y -q --no-install-recommends -o DPkg::Lock::Timeout=300 "$deb" >"$work/apt.log" 2>&1 ||
  { cat "$work/apt.log"; fail "the package did not install"; }
[ "$(/usr/bin/mervo --version | head -n 1)" = "mervo $version" ] || fail "/usr/bin/mervo --version"
page=/usr/share/man/man1/mervo.1.gz
if ! command -v man >/dev/null 2>&1; then
  echo "man is not installed: the manual's place was checked in the file list only"
elif [ ! -e $page ] && grep -rqs '^path-exclude.*/usr/share/man' /etc/dpkg/dpkg.cfg /etc/dpkg/dpkg.cfg.d; then
  echo "dpkg leaves manual pages out on this machine (path-exclude): checked in the file list only"
else
  [ "$(env -u MANPATH man -w mervo)" = $page ] || fail "man -w mervo: $(man -w mervo 2>&1)"
fi
echo "installed, ran /usr/bin/mervo --version, found mervo(1)"
