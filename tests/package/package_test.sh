#!/usr/bin/env bash
# package_test.sh CPACK BUILD_DIR SOURCE_DIR VERSION LINTIAN DESKTOP_FILE_VALIDATE: makes the
# Debian package of the build, checks its metadata and file list and runs lintian on it, checks
# its desktop entries, installs it into a scratch root with `dpkg -x`, and runs the installed
# trainer: --version, and headless sessions on the installed sample bank, in its folder and
# given as the lesson entry gives it; then README's walkthrough with the installed programs.
set -euo pipefail
cpack=$1 build=$2 source=$3 version=$4 lintian=$5 validate=$6
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "package: $*" >&2
  exit 1
}

"$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 ||
  { cat "$work/cpack.log" >&2; fail "cpack failed"; }
arch=$(dpkg --print-architecture)
deb="$work/out/trenazher_${version}_${arch}.deb"
[ -f "$deb" ] || fail "no trenazher_${version}_${arch}.deb; cpack made: $(ls "$work/out")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = trenazher ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', not $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)'"
depends=$(field Depends)
for library in libsdl2-2.0-0 libpng16-16 libjpeg62-turbo libgif7 libc6 libstdc++6; do
  # Computed from the programs, with the version each one needs.
  [[ ", $depends" == *", $library (>= "* ]] || fail "Depends lacks $library: $depends"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer"

# Exactly these files, under /usr: nothing of the build, the sources or the tests.
{
  printf '%s\n' ./usr/bin/trenazher ./usr/bin/trenazher-bank ./usr/bin/trenazher-call \
    ./usr/bin/trenazher-picture ./usr/share/applications/trenazher.desktop \
    ./usr/share/applications/trenazher-lesson.desktop \
    ./usr/share/doc/trenazher/changelog.Debian.gz ./usr/share/doc/trenazher/copyright \
    ./usr/share/icons/hicolor/scalable/apps/trenazher.svg \
    ./usr/share/locale/ru/LC_MESSAGES/trenazher.mo
  for program in trenazher trenazher-bank trenazher-call trenazher-picture; do
    echo "./usr/share/man/man1/$program.1.gz"
  done
  echo ./usr/share/man/man5/trenazher-bank.5.gz
  for file in questions.csv screen.png power.png mouse.png template.csv template.xlsx template.ods; do
    echo "./usr/share/trenazher/example/$file"
  done
  for file in "$source"/sample/QWEST.DBF "$source"/sample/*.pic; do
    echo "./usr/share/trenazher/sample/$(basename "$file")"
  done
} | sort >"$work/expected"
dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $6 }' | sort >"$work/files"
diff -u "$work/expected" "$work/files" >&2 || fail "the file list differs (- expected, + packaged)"

"$lintian" --fail-on error "$deb" >"$work/lintian.log" 2>&1 ||
  { cat "$work/lintian.log" >&2; fail "lintian reports errors"; }

root="$work/root"
dpkg -x "$deb" "$root"
shown=$("$root/usr/bin/trenazher" --version)
[ "$shown" = "trenazher $version" ] || fail "the installed trenazher --version says '$shown'"
# The shipped Russian catalog: the installed tools speak Russian under a Russian locale.
refused=$(LC_ALL=ru_RU.UTF-8 TRENAZHER_LOCALEDIR="$root/usr/share/locale" \
  "$root/usr/bin/trenazher-picture" --frobnicate 2>&1 || true)
[[ "$refused" == *"(см. --help)"* ]] || fail "the installed catalog is not used: $refused"
grep -qx 'Path=/usr/share/trenazher/sample' "$root/usr/share/applications/trenazher.desktop" ||
  fail "the desktop entry does not start in /usr/share/trenazher/sample: $(grep Path= \
    "$root/usr/share/applications/trenazher.desktop")"

# Both desktop entries are valid, and the lesson ones (the action of the first, and the second
# entry) start the trainer with the lesson options on the installed sample.
lesson="Exec=trenazher --patient --once /usr/share/trenazher/sample"
for entry in trenazher trenazher-lesson; do
  file="$root/usr/share/applications/$entry.desktop"
  "$validate" "$file" >&2 || fail "$entry.desktop does not validate"
  grep -qx "$lesson" "$file" || fail "$entry.desktop has no '$lesson': $(grep Exec= "$file")"
done
grep -qx 'Exec=trenazher' "$root/usr/share/applications/trenazher.desktop" ||
  fail "the desktop entry no longer starts the trainer as designed"
grep -qx 'Actions=lesson;' "$root/usr/share/applications/trenazher.desktop" ||
  fail "the desktop entry has no lesson action"
grep -qx 'Name\[ru\]=Тренажёр — урок' "$root/usr/share/applications/trenazher-lesson.desktop" ||
  fail "the lesson entry is not named Тренажёр — урок"

# The installed trainer on the installed bank: its screen picture drawn, the menu left through
# its last item, the bank's folder left as it was.
sample="$root/usr/share/trenazher/sample"
ls -l "$sample" >"$work/sample-before"
printf 'wait 1\nshot menu\nkey End\nkey Enter\n' >"$work/keys.txt"
status=0
(cd "$sample" && "$root/usr/bin/trenazher" --headless --script "$work/keys.txt" \
  --trace "$work/trace.txt" --shots "$work/shots") || status=$?
[ "$status" -eq 0 ] || fail "the headless session ended with status $status"
grep -q 'LOADHALO("tren.pic") -> 0$' "$work/trace.txt" ||
  fail "the installed tren.pic was not drawn: $(grep LOADHALO "$work/trace.txt" || echo 'no call')"
[ -s "$work/shots/menu.png" ] || fail "no screen written at the shot"
# shellcheck disable=SC2012  # the listing itself is compared, sizes and times included
ls -l "$sample" | diff "$work/sample-before" - >&2 || fail "the session changed the bank's folder"
# As the lesson entry starts it: from another folder, the bank's folder its argument.
(cd "$work" && "$root/usr/bin/trenazher" --headless --script "$work/keys.txt" \
  --trace "$work/lesson-trace.txt" --shots "$work/shots" --patient --once "$sample") ||
  fail "the lesson entry's command ended with status $?"
grep -q 'LOADHALO("tren.pic") -> 0$' "$work/lesson-trace.txt" ||
  fail "the lesson entry's command did not find the bank: $(grep LOADHALO "$work/lesson-trace.txt")"

# README's walkthrough with the installed programs and the installed example.
python3 "$source/tests/readme/walkthrough_test.py" "$source/README.md" "$root/usr" \
  >"$work/walkthrough.log" 2>&1 ||
  { cat "$work/walkthrough.log" >&2; fail "README's walkthrough fails with the installed programs"; }
echo "package: $(basename "$deb") ($(stat -c %s "$deb") bytes) checked"
