#!/usr/bin/python3
"""Makes a message catalog built into a program, for where there is no gettext (the web page).

  built_in_catalog.py LANGUAGE.po OUT.cpp NAME

OUT.cpp defines `const trenazher::BuiltInCatalog NAME` (base/messages.h): every translated
message of LANGUAGE.po (fuzzy and untranslated ones left out, as msgfmt leaves them), sorted by
its English bytes, and the catalog's Plural-Forms expression as the function that picks a form.
"""
import re
import sys


def unquote(text):
    out = bytearray()
    i = 0
    escapes = {"n": b"\n", "t": b"\t", '"': b'"', "\\": b"\\", "r": b"\r"}
    raw = text.encode("utf-8")
    while i < len(raw):
        c = raw[i : i + 1]
        if c == b"\\":
            nxt = raw[i + 1 : i + 2].decode()
            if nxt not in escapes:
                sys.exit(f"built_in_catalog.py: unknown escape \\{nxt}")
            out += escapes[nxt]
            i += 2
        else:
            out += c
            i += 1
    return bytes(out)


def entries(path):
    """(flags, {keyword: bytes}) for each entry of the file."""
    entry, flags, key = {}, set(), None
    with open(path, encoding="utf-8") as po:
        for line in list(po) + [""]:
            line = line.strip()
            if line.startswith("#,"):
                flags |= {flag.strip() for flag in line[2:].split(",")}
            elif line.startswith("#") or line == "":
                if line == "" and entry:
                    yield flags, entry
                    entry, flags, key = {}, set(), None
            elif line.startswith('"'):
                entry[key] += unquote(line[1:-1])
            else:
                key, _, value = line.partition(" ")
                entry[key] = unquote(value.strip()[1:-1])


def literal(data):
    # Every byte outside printable ASCII as an octal escape: the source stays ASCII.
    out = []
    for byte in data:
        ch = chr(byte)
        if ch in '"\\?':
            out.append("\\" + ch)
        elif 32 <= byte < 127:
            out.append(ch)
        else:
            out.append("\\%03o" % byte)
    return '"' + "".join(out) + '"'


def main():
    po, out, name = sys.argv[1:4]
    plural = "n != 1"
    messages = []
    for flags, entry in entries(po):
        msgid = entry.get("msgid", b"")
        if msgid == b"":
            header = entry.get("msgstr", b"").decode("utf-8")
            found = re.search(r"plural=([^;]*);", header)
            if found:
                plural = found.group(1)
            continue
        if "fuzzy" in flags:
            continue
        forms = [entry[k] for k in sorted(entry) if k.startswith("msgstr")]
        if not forms or any(form == b"" for form in forms):
            continue
        messages.append((msgid, forms))
    messages.sort()
    if not re.fullmatch(r"[n0-9%=!<>&|?:() ]+", plural):
        sys.exit(f"built_in_catalog.py: {po}: a Plural-Forms expression this script does not take")
    lines = [
        f"// Made by po/built_in_catalog.py from {po.split('/')[-1]}; do not edit.",
        '#include "base/messages.h"',
        "",
        "namespace {",
        "",
        "unsigned long pluralForm(unsigned long n) {",
        f"  return static_cast<unsigned long>({plural});",
        "}",
        "",
    ]
    for index, (_, forms) in enumerate(messages):
        lines.append(f"const char* const kForms{index}[] = {{" +
                     ", ".join(literal(form) for form in forms) + "};")
    lines += ["", "const trenazher::BuiltInMessage kMessages[] = {"]
    for index, (msgid, forms) in enumerate(messages):
        lines.append(f"    {{{literal(msgid)}, kForms{index}, {len(forms)}}},")
    lines += [
        "};",
        "",
        "}  // namespace",
        "",
        f"extern const trenazher::BuiltInCatalog {name};",
        f"const trenazher::BuiltInCatalog {name} = {{kMessages, std::size(kMessages), pluralForm}};",
        "",
    ]
    with open(out, "w", encoding="ascii") as cpp:
        cpp.write("\n".join(lines))


if __name__ == "__main__":
    main()
