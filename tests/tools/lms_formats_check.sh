#!/usr/bin/env bash
# Exports banks as GIFT and Moodle XML and has other tools read them: gift-pegjs (npm, installed
# by scripts/test into tests/tools/gift/node_modules) parses the GIFT, xmllint (libxml2-utils)
# checks that the XML is well-formed and has what Moodle's importer reads.
#
#   lms_formats_check.sh gift|moodle-xml TRENAZHER-BANK SOURCE-DIR
# Exit status 77 (skipped) when gift-pegjs is not installed.
set -euo pipefail
format=$1 bank=$2 source=$3
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# gift_marks.csv holds a question without a right answer on purpose: export must say so. Its
# import writes it with that error, status 4.
status=0
"$bank" import --keep-faults "$source/tests/fixtures/platform/gift_marks.csv" "$work/MARKS.DBF" ||
  status=$?
[ "$status" -eq 4 ]
tables=("$source/sample/QWEST.DBF" "$work/MARKS.DBF")

if [ "$format" = gift ]; then
  gift="$source/tests/tools/gift"
  if [ ! -d "$gift/node_modules/gift-pegjs" ]; then
    echo "gift-pegjs is not installed: run npm ci in $gift (scripts/test does)" >&2
    exit 77
  fi
  for table in "${tables[@]}"; do
    name="$(basename "$table" .DBF)"
    # Status 3: a record left out (MARKS.DBF's, which names no right answer).
    "$bank" export --format gift "$table" >"$work/$name.gift" 2>/dev/null || [ $? -eq 3 ]
    "$bank" export --format json "$table" >"$work/$name.json"
    node "$gift/check_gift.js" "$work/$name.gift" "$work/$name.json"
  done
  exit 0
fi

failed=0
check() {  # check FILE WHAT XPATH-NUMBER EXPECTED
  local got
  got="$(xmllint --xpath "$3" "$1")"
  if [ "$got" != "$4" ]; then
    echo "$1: $2: $got, expected $4" >&2
    failed=1
  fi
}
for table in "${tables[@]}"; do
  name="$(basename "$table" .DBF)"
  xml="$work/$name.xml"
  "$bank" export --format moodle-xml "$table" >"$xml" 2>"$work/$name.err" || [ $? -eq 3 ]
  xmllint --noout "$xml"
  records="$( ("$bank" check "$table" || true) | tail -n 1 | sed -E 's/.*: ([0-9]+) records?,.*/\1/')"
  records=$((records - $(grep -c '; left out$' "$work/$name.err" || true)))
  q='/quiz/question'
  check "$xml" "multiple-choice questions" "count(${q}[@type='multichoice'])" "$records"
  check "$xml" "questions" "count($q)" "$records"
  check "$xml" "questions with a name" "count(${q}[string-length(normalize-space(name/text)) > 0])" "$records"
  check "$xml" "questions with an HTML text" "count(${q}[questiontext/@format='html'][string-length(questiontext/text) > 0])" "$records"
  check "$xml" "single-answer questions" "count(${q}[single='true'])" "$records"
  check "$xml" "questions with 2 or 3 answers" "count(${q}[count(answer) >= 2 and count(answer) <= 3])" "$records"
  check "$xml" "answers with a fraction of 0 or 100" "count(${q}/answer[@fraction='0' or @fraction='100'])" "$(xmllint --xpath "count(${q}/answer)" "$xml")"
  check "$xml" "questions with more than one right answer" "count(${q}[count(answer[@fraction='100']) > 1])" "0"
  check "$xml" "files that are not base64 in the question text" "count(${q}//file[not(parent::questiontext) or @encoding!='base64' or @path!='/'])" "0"
  # Every picture is a PNG that the question's text shows through @@PLUGINFILE@@.
  check "$xml" "files the text does not show" "count(${q}/questiontext/file[not(contains(../text, concat('@@PLUGINFILE@@/', @name)))])" "0"
  check "$xml" "files that are not PNG" "count(${q}/questiontext/file[not(starts-with(normalize-space(.), 'iVBORw0KGgo'))])" "0"
done
if [ "$(xmllint --xpath "count(/quiz/question/questiontext/file)" "$work/QWEST.xml")" != 9 ]; then
  echo "the sample bank's 9 pictures are not all in its Moodle XML" >&2
  failed=1
fi
if ! grep -q '^trenazher-bank: .*MARKS.DBF: record 2: .*; left out$' "$work/MARKS.err"; then
  echo "a record whose RNQ names no variant is not named as left out of the Moodle XML" >&2
  failed=1
fi
exit $failed
