"""The constants the program's C++ shares with the pages' scripts, read from the C++ headers that
hold them, so that each is written once.

A page script asks for them with an empty object literal marked with the header, and, after a
colon, the names it takes (all of the header's when none are named):

    const contract = { /* @contract platform/web/page_contract.h */ };
    const contract = { /* @contract app/machine.h: WaitFor */ };

assemble.py writes the values in as it makes the page (stamp). What a header may hold, as plain
literals: `inline constexpr int kName = 12;`, an `inline constexpr std::array<std::string_view, N>
kName = {"a", "b"};`, an enum (its entries, counted from 0 where no value is written), and a
struct of ints alone (each field's index, and `size`, the count of ints).
"""

import json
import pathlib
import re

MARK = re.compile(r"\{\s*/\*\s*@contract\s+([^:*]+?)\s*(?::\s*([^*]*?))?\s*\*/\s*\}")
_COMMENT = re.compile(r"//[^\n]*|/\*.*?\*/", re.S)
_INT = re.compile(r"\binline\s+constexpr\s+(?:unsigned\s+|std::u?int\d+_t\s+|int\s+|long\s+)+"
                  r"(k\w+)\s*=\s*([^;]+);")
_STRINGS = re.compile(r"\binline\s+constexpr\s+std::array<\s*std::string_view\s*,\s*(\d+)\s*>\s*"
                      r"(k\w+)\s*=\s*\{([^}]*)\};")
_ENUM = re.compile(r"\benum\s+(?:class\s+)?(\w+)\s*(?::\s*[\w:]+\s*)?\{([^}]*)\};")
_STRUCT = re.compile(r"\bstruct\s+(\w+)\s*\{([^}]*)\};")
_INT_FIELD = re.compile(r"^int\s+(\w+)$")
_LITERAL = re.compile(r"^-?(0x[0-9a-fA-F]+|0|[1-9][0-9]*)$")
_STRING = re.compile(r'"((?:[^"\\]|\\.)*)"')


class ContractError(Exception):
    pass


class _Unreadable:
    """A constant the build cannot read: a failure once a page asks for it."""

    def __init__(self, reason):
        self.reason = reason


def _number(text, where):
    text = text.strip()
    if not _LITERAL.match(text):
        return _Unreadable(f"{where}: '{text}' is no plain integer literal (the page's build "
                           f"reads the header as text)")
    return int(text, 0)


def _readable(value):
    if isinstance(value, _Unreadable):
        raise ContractError(value.reason)
    if isinstance(value, dict):
        for entry in value.values():
            _readable(entry)
    return value


def read(header):
    """Every constant `header` holds, by name."""
    path = pathlib.Path(header)
    text = _COMMENT.sub("", path.read_text(encoding="utf-8"))
    found = {}
    for name, value in _INT.findall(text):
        found[name] = _number(value, f"{path}: {name}")
    for count, name, items in _STRINGS.findall(text):
        values = _STRING.findall(items)
        if len(values) != int(count):
            raise ContractError(f"{path}: {name} holds {len(values)} names, not {count}")
        found[name] = values
    for name, body in _ENUM.findall(text):
        entries, next_value = {}, 0
        for entry in filter(None, (part.strip() for part in body.split(","))):
            entry_name, _, value = (part.strip() for part in entry.partition("="))
            next_value = _number(value, f"{path}: {name}::{entry_name}") if value else next_value
            entries[entry_name] = next_value
            if isinstance(next_value, _Unreadable):
                break
            next_value += 1
        found[name] = entries
    for name, body in _STRUCT.findall(text):
        fields = [field.strip() for field in body.split(";") if field.strip()]
        if fields and all(_INT_FIELD.match(field) for field in fields):
            layout = {_INT_FIELD.match(field).group(1): index for index, field in enumerate(fields)}
            found[name] = {**layout, "size": len(fields)}
    return found


def wanted(root, header, names):
    """The constants a mark asks for: `names` (a space-separated list) of `header`, or all."""
    held = read(pathlib.Path(root) / header)
    if not names:
        return {name: _readable(value) for name, value in held.items()}
    missing = [name for name in names.split() if name not in held]
    if missing:
        raise ContractError(f"{header} holds no {', '.join(missing)}")
    return {name: _readable(held[name]) for name in names.split()}


def stamp(text, root):
    """`text` (a page script) with every contract mark replaced by the constants it asks for."""
    return MARK.sub(lambda mark: json.dumps(wanted(root, mark.group(1), mark.group(2)),
                                            ensure_ascii=False), text)
