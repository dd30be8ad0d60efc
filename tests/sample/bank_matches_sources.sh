#!/usr/bin/env bash
# The committed sample bank is what its sources make: generated afresh into a scratch folder,
# every picture file is byte for byte the committed one, and the two tables export the same.
#
#   tests/sample/bank_matches_sources.sh DRAW PICTURE BANK SAMPLE_DIR
set -euo pipefail
draw=$1 picture=$2 bank=$3 sample=$4
fresh="$(mktemp -d)"
trap 'rm -rf "$fresh"' EXIT
"$sample/generate.sh" "$draw" "$picture" "$bank" "$fresh" >/dev/null

status=0
stale() {
  echo "$1; run scripts/make-sample and commit the result" >&2
  status=1
}
for file in "$fresh"/*.pic; do
  name="$(basename "$file")"
  if [ ! -f "$sample/$name" ]; then
    stale "sample/$name is missing"
  elif ! cmp -s "$file" "$sample/$name"; then
    stale "sample/$name differs from what sample/src draws"
  fi
done
for file in "$sample"/*.pic; do
  [ -f "$fresh/$(basename "$file")" ] || stale "sample/$(basename "$file") is drawn by nothing"
done
if ! diff <("$bank" export "$fresh/QWEST.DBF") <("$bank" export "$sample/QWEST.DBF") >&2; then
  stale "sample/QWEST.DBF differs from sample/src/questions.csv"
fi
exit $status
