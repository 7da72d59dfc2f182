# Shared by scripts/mervo-start and scripts/test: package checks and the
# build. Sourced, not run.

MERVO_SOURCE="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
MERVO_BUILD="$(realpath -m "${MERVO_BUILD:-$MERVO_SOURCE/build}")"

# Installs the Debian packages that are missing: through apt-get when run as
# root, otherwise by telling the user the one command to run.
ensure_packages() {
  if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "Not a Debian system: make sure these are installed: $*" >&2
    return 0
  fi
  local missing=()
  local pkg
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing ${missing[*]} ..."
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q
    apt-get install -y -q --no-install-recommends "${missing[@]}"
  else
    echo "MERVO needs a few packages first. Run:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    echo "and then this command again." >&2
    exit 1
  fi
}

# Configures the build folder (Release) with the given options and builds
# the given targets (all of them when none are named).
build_mervo() {
  local options=("$@")
  cmake -S "$MERVO_SOURCE" -B "$MERVO_BUILD" -DCMAKE_BUILD_TYPE=Release "${options[@]}"
  cmake --build "$MERVO_BUILD" -j "$(nproc 2>/dev/null || echo 2)"
}
