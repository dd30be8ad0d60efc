#!/usr/bin/env bash
# Generates the sample bank from its sources in sample/src into OUTDIR: the menu screen drawn
# from the bank's title, the question pictures drawn as PNG and encoded for the 640 x 350 mode,
# the questions imported into QWEST.DBF, then checked.
#
#   sample/generate.sh DRAW PICTURE BANK OUTDIR
#
# DRAW, PICTURE and BANK are the built trenazher-sample-draw, trenazher-picture and
# trenazher-bank; scripts/make-sample builds them and generates into sample/ itself.
set -euo pipefail
if [ $# -ne 4 ]; then
  echo "usage: $0 DRAW PICTURE BANK OUTDIR" >&2
  exit 2
fi
draw=$1 picture=$2 bank=$3 out=$4
src="$(cd "$(dirname "$0")" && pwd)/src"

png="$(mktemp -d)"
trap 'rm -rf "$png"' EXIT
"$draw" "$png"

mkdir -p "$out"
rm -f "$out"/*.pic  # a picture no longer drawn must not linger
# The menu screen as any bank's is drawn from its title.
"$bank" title "ТРЕНАЖЕР" "$out" --subtitle "Основы работы на персональном компьютере"
for file in "$png"/*.png; do
  name="$(basename "$file" .png)"
  [ "$name" = tren ] && continue
  "$picture" encode "$file" -o "$out/$name.pic" --kind question
done

"$bank" import --force "$src/questions.csv" "$out/QWEST.DBF"
"$bank" check "$out/QWEST.DBF"
