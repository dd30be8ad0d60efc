# Installs the Debian packages the build and the tests need, when they are missing.
# Sourced by scripts/run, scripts/package, scripts/test and the other scripts.

# What building the trainer and the tools takes: all that scripts/run installs.
trenazher_build_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libpng-dev libcli11-dev
)
# The web page's build (scripts/web build) and its browser tests (scripts/web prepare); scripts/run
# needs neither.
trenazher_web_packages=(emscripten)
trenazher_web_test_packages=(chromium nodejs)

# What making the Debian package takes besides: dpkg-shlibdeps, and Debian's package checker.
trenazher_package_packages=(dpkg-dev lintian)

# The other programs the tests run: node for gift-pegjs (npm, pinned in
# tests/tools/gift/package-lock.json, see ensure_test_node_modules), xmllint for Moodle XML,
# python3 for README's walkthrough.
trenazher_test_tool_packages=(nodejs libxml2-utils python3)

# Everything: the build, the tests, benchmarks and fuzz harnesses, and the package.
trenazher_packages=(
  "${trenazher_build_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  shapelib libshp-dev python3-dbf gdal-bin python3-dbfread
  xvfb xdotool x11-apps imagemagick
  "${trenazher_test_tool_packages[@]}"
  "${trenazher_package_packages[@]}"
)

# The npm packages of the tests, as their lock files pin them, where they are not installed yet.
ensure_test_node_modules() {
  local dir
  # Debian's nodejs comes without npm; some other builds of nodejs bring their own.
  command -v npm >/dev/null 2>&1 || install_missing npm
  for dir in tests/tools/gift; do
    if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
      echo "Installing the npm packages of $dir" >&2
      (cd "$dir" && npm ci --no-audit --no-fund --silent) && touch "$dir/node_modules"
    fi
  done
}

# ensure_packages [PACKAGE...]: everything above and PACKAGE..., those that are missing.
ensure_packages() {
  install_missing "${trenazher_packages[@]}" "$@"
}

# install_missing PACKAGE...: only PACKAGE..., those that are missing.
install_missing() {
  local missing=()
  local p
  for p in "$@"; do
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
