# Installs the Debian packages the build and the tests need, when they are missing.
# Sourced by scripts/run and scripts/test.

trenazher_packages=(
  cmake ninja-build g++ pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libpng-dev
  clang libclang-rt-14-dev
  shapelib libshp-dev python3-dbf libcli11-dev
  xvfb xdotool x11-apps imagemagick
)

ensure_packages() {
  local missing=()
  local p
  for p in "${trenazher_packages[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}" >&2
  if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages. Install them with:" >&2
    echo "  apt-get install ${missing[*]}" >&2
    exit 1
  fi
}
