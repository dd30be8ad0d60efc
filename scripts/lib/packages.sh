# shellcheck shell=bash
# Installs the Debian packages the build and the tests need, when they are missing.
# Sourced by scripts/run, scripts/package, scripts/test and the other scripts.

# What building the trainer and the tools takes: all that scripts/run installs.
trenazher_build_packages=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libx11-dev libpng-dev libcli11-dev gettext  # Xlib: whether a window manager runs
  libjpeg62-turbo-dev libgif-dev  # the drawings trenazher-picture encode reads
  zlib1g-dev  # the spreadsheets trenazher-bank import reads (.xlsx, .ods are zip archives)
)
# The web page's build (scripts/web build) and its browser tests; scripts/run needs neither.
# rsvg-convert (librsvg2-bin) makes the web app's icons from data/trenazher.svg.
trenazher_web_packages=(emscripten librsvg2-bin)
trenazher_web_test_packages=(chromium nodejs)

# What making the Debian package takes besides: dpkg-shlibdeps, Debian's package checker, and
# the desktop entries' checker.
trenazher_package_packages=(dpkg-dev lintian desktop-file-utils)

# The other programs the tests run: node for gift-pegjs (npm, pinned in
# tests/tools/gift/package-lock.json, see ensure_test_node_modules), xmllint for Moodle XML and
# the SCORM manifest, unzip and python3 for the SCORM package, python3 for README's walkthrough;
# locales: the tests run the tools in Russian too, under ru_RU.UTF-8 (see ensure_russian_locale),
# where libc-l10n gives the system's own messages.
trenazher_test_tool_packages=(nodejs libxml2-utils unzip python3 locales libc-l10n)

# The checks of .ci/run besides the format: clang-tidy (.clang-tidy), shellcheck, and node for
# ESLint (npm, pinned in tests/lint/package-lock.json).
trenazher_lint_packages=(clang-tidy shellcheck nodejs)

# Everything: the build, the tests (the browser tests included), benchmarks and fuzz harnesses,
# the checks, and the package.
trenazher_packages=(
  "${trenazher_build_packages[@]}"
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev clang-format-14
  "${trenazher_lint_packages[@]}"
  "${trenazher_web_packages[@]}" "${trenazher_web_test_packages[@]}"
  shapelib libshp-dev python3-dbf gdal-bin python3-dbfread
  xvfb xdotool x11-apps imagemagick
  "${trenazher_test_tool_packages[@]}"
  "${trenazher_package_packages[@]}"
)

# The npm packages of the tests, as their lock files pin them, where they are not installed yet:
# gift-pegjs for the GIFT checks; playwright-core, scorm-again and axe-core for the browser
# tests and the SCORM package's (playwright-core downloads no browser: they drive Debian's
# chromium; the SCORM schemas are test data in tests/scorm/schemas). No package's install
# scripts are run. Debian 12's own nodejs (18) and npm (9.2) install these locks as they stand and
# run them: playwright-core stays at 1.61, the last release that runs on node 18.
ensure_test_node_modules() {
  ensure_node_modules tests/tools/gift tests/web
}

# ensure_node_modules DIR...: the npm packages each DIR's lock file pins, when they are not
# installed yet or the lock is newer; npm's own reason and a stop when npm ci refuses.
ensure_node_modules() {
  local dir
  # Debian's nodejs comes without npm; some other builds of nodejs bring their own.
  command -v node >/dev/null 2>&1 || install_missing nodejs
  command -v npm >/dev/null 2>&1 || install_missing npm
  for dir in "$@"; do
    if [ ! -d "$dir/node_modules" ] || [ "$dir/package-lock.json" -nt "$dir/node_modules" ]; then
      echo "Installing the npm packages of $dir" >&2
      # npm says why it refuses (a lock out of step with package.json, a registry it cannot
      # reach); its words are the message, and the run stops there.
      if ! (cd "$dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error); then
        echo "npm ci failed in $dir (npm's reason above); it needs its packages" >&2
        exit 1
      fi
      touch "$dir/node_modules"
    fi
  done
}

# ensure_packages [PACKAGE...]: everything above and PACKAGE..., those that are missing; and the
# Russian locale the tests use.
# shellcheck disable=SC2120  # its callers give PACKAGE... only when they need more
ensure_packages() {
  install_missing "${trenazher_packages[@]}" "$@"
  ensure_russian_locale
}

# ensure_russian_locale: generates ru_RU.UTF-8 (Debian's locales) when the system lacks it, so
# that the tests can run the tools with LC_ALL=ru_RU.UTF-8. It is kept in /etc/locale.gen, so
# that locale-gen keeps it when the locales package is upgraded.
ensure_russian_locale() {
  locale -a 2>/dev/null | grep -qix 'ru_RU\.utf-\?8' && return 0
  install_missing locales
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
      sudo=(sudo)
    else
      echo "The locale ru_RU.UTF-8 is missing, and the tests need it. Generate it with:" >&2
      echo "  echo 'ru_RU.UTF-8 UTF-8' >> /etc/locale.gen && locale-gen" >&2
      exit 1
    fi
  fi
  echo "Generating the locale ru_RU.UTF-8" >&2
  if grep -q '^# *ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    "${sudo[@]}" sed -i 's/^# *ru_RU.UTF-8 UTF-8/ru_RU.UTF-8 UTF-8/' /etc/locale.gen
  elif ! grep -q '^ru_RU.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ru_RU.UTF-8 UTF-8' | "${sudo[@]}" tee -a /etc/locale.gen >/dev/null
  fi
  "${sudo[@]}" locale-gen >/dev/null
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
