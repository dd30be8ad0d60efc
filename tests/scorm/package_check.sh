#!/usr/bin/env bash
# trenazher-bank scorm against other tools: the zip (its deflated entries too) opens with
# Python's zipfile and unzip -t, which check every CRC, and lists every file in its manifest;
# the manifest validates with xmllint against the published
# SCORM 1.2 and 2004 4th edition schemas (kept as test data in tests/scorm/schemas, see its
# README); a bank with errors and a write that fails leave no file.
#
#   package_check.sh TRENAZHER-BANK SOURCE-DIR PAGE-DIR
# Exit status 77 (skipped) when the web page is not built.
set -euo pipefail
bank=$1 source=$2 page=$3
schemas="$source/tests/scorm/schemas"
[ -f "$page/trenazher.wasm" ] || { echo "skipped: no web page in $page (web.build_page builds it)"; exit 77; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# One schema that imports each namespace a manifest uses from its published file.
wrapper() {
  local out=$1 folder=$2
  shift 2
  {
    echo '<xsd:schema xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
    while [ $# -gt 0 ]; do
      echo "  <xsd:import namespace=\"$1\" schemaLocation=\"file://$folder/$2\"/>"
      shift 2
    done
    echo '</xsd:schema>'
  } >"$out"
}
wrapper "$work/scorm12.xsd" "$schemas/scorm12" \
  http://www.imsproject.org/xsd/imscp_rootv1p1p2 imscp_rootv1p1p2.xsd \
  http://www.adlnet.org/xsd/adlcp_rootv1p2 adlcp_rootv1p2.xsd
wrapper "$work/scorm2004.xsd" "$schemas/scorm2004-4th" \
  http://www.imsglobal.org/xsd/imscp_v1p1 imscp_v1p1.xsd \
  http://www.adlnet.org/xsd/adlcp_v1p3 adlcp_v1p3.xsd \
  http://www.adlnet.org/xsd/adlseq_v1p3 adlseq_v1p3.xsd \
  http://www.adlnet.org/xsd/adlnav_v1p3 adlnav_v1p3.xsd \
  http://www.imsglobal.org/xsd/imsss imsss_v1p0.xsd

for standard in 1.2 2004; do
  zip="$work/package-$standard.zip"
  "$bank" scorm "$source/sample" -o "$zip" --page "$page/index.html" --standard "$standard" \
    --title 'Электричество & <опыты>' --mastery 75 >/dev/null
  unzip -tq "$zip" >/dev/null || fail "unzip -t refuses the $standard package"
  python3 - "$zip" "$standard" <<'PY'
import sys, zipfile, xml.etree.ElementTree as tree
path, standard = sys.argv[1], sys.argv[2]
with zipfile.ZipFile(path) as package:
    bad = package.testzip()
    assert bad is None, f"{path}: {bad} is damaged"
    names = package.namelist()
    assert names[0] == "imsmanifest.xml", names
    manifest = tree.fromstring(package.read("imsmanifest.xml"))
    ns = {"cp": "http://www.imsproject.org/xsd/imscp_rootv1p1p2" if standard == "1.2"
          else "http://www.imsglobal.org/xsd/imscp_v1p1"}
    listed = [f.get("href") for f in manifest.iterfind(".//cp:resource/cp:file", ns)]
    assert sorted(listed) == sorted(names[1:]), (listed, names)
    resource = manifest.find(".//cp:resource", ns)
    adlcp = ("{http://www.adlnet.org/xsd/adlcp_rootv1p2}scormtype" if standard == "1.2"
             else "{http://www.adlnet.org/xsd/adlcp_v1p3}scormType")
    assert resource.get(adlcp) == "sco" and resource.get("href") == "index.html"
    version = manifest.find("cp:metadata/cp:schemaversion", ns).text
    assert version == ("1.2" if standard == "1.2" else "2004 4th Edition"), version
    title = manifest.find(".//cp:organization/cp:title", ns).text
    assert title == "Электричество & <опыты>", title
    for name in ("QWEST.DBF", "tren.pic", "arrows.pic"):
        assert "bank/" + name in names, name
    assert package.getinfo("trenazher.wasm").compress_type == zipfile.ZIP_DEFLATED
    launch = package.read("index.html").decode()
    assert launch.index("package.js") < launch.index("scorm.js") < launch.index("page.js")
PY
  unzip -p "$zip" imsmanifest.xml >"$work/imsmanifest-$standard.xml"
  schema="$work/scorm${standard/./}.xsd"
  [ "$standard" = 1.2 ] && schema="$work/scorm12.xsd"
  xmllint --noout --schema "$schema" "$work/imsmanifest-$standard.xml" 2>"$work/xmllint.txt" ||
    { cat "$work/xmllint.txt" >&2; fail "the $standard manifest is not valid"; }
  grep -q '<adlcp:masteryscore>75</adlcp:masteryscore>\|<imsss:minNormalizedMeasure>0.75<' \
    "$work/imsmanifest-$standard.xml" || fail "no pass mark in the $standard manifest"
done

# The schema check sees a misspelt element: the test above would catch a broken manifest.
sed 's/<schemaversion>/<schemaversoin>/; s/<\/schemaversion>/<\/schemaversoin>/' \
  "$work/imsmanifest-1.2.xml" >"$work/misspelt.xml"
if xmllint --noout --schema "$work/scorm12.xsd" "$work/misspelt.xml" 2>/dev/null; then
  fail "xmllint took a misspelt manifest"
fi

# A bank with errors is refused, naming them; nothing is written.
mkdir "$work/faulty"
cp "$source/sample/QWEST.DBF" "$work/faulty/"
status=0
"$bank" scorm "$work/faulty" -o "$work/faulty.zip" --page "$page/index.html" \
  2>"$work/errors.txt" || status=$?
[ "$status" = 1 ] || fail "a bank without its pictures: status $status, not 1"
grep -q 'record 6: PICT: picture arrows.pic is missing' "$work/errors.txt" ||
  fail "the refusal does not name the missing picture: $(cat "$work/errors.txt")"
grep -q 'refused' "$work/errors.txt" || fail "the refusal does not say so"
[ ! -e "$work/faulty.zip" ] || fail "a refused bank left a package"

# A write that fails (the target is a folder, so the rename fails) leaves nothing behind; an
# existing package is replaced only with --force.
mkdir -p "$work/out/package.zip"
if "$bank" scorm "$source/sample" -o "$work/out/package.zip" --force --page "$page/index.html" \
  2>/dev/null; then
  fail "a package was written over a folder"
fi
[ "$(ls -A "$work/out")" = package.zip ] || fail "a failed write left $(ls -A "$work/out")"
[ -z "$(ls -A "$work/out/package.zip")" ] || fail "a failed write put files in the folder"
if "$bank" scorm "$source/sample" -o "$work/package-1.2.zip" --page "$page/index.html" 2>/dev/null; then
  fail "an existing package was replaced without --force"
fi
echo "SCORM packages: zip, manifests and refusals as expected"
