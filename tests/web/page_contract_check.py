#!/usr/bin/python3
"""The pages' scripts and the program's C++ agree, without a browser.

    page_contract_check.py SOURCE_DIR DUMP

- The constants a script asks for (its `@contract` marks, app/web/page/page_contract.py) read
  from their headers as the C++ compiler sees them: DUMP, built natively from the same headers,
  prints what the compiler makes of them, and every constant must come out the same.
- A script uses only the contract's names it was given (`contract.kName`, `contract.Enum.Entry`).
- Every call of the C++ into a page object (EM_JS: `trenazherPlatformPage.name(`,
  `trenazher.program.name(`) names a method the page object has.
- Every export a script calls (`Module._name(...)`, `ccall('name', ...)`, the workshop's table of
  exports) is an EMSCRIPTEN_KEEPALIVE function of the C++ taking as many arguments, of ccall's
  types: a `const char*` is a 'string', anything else a 'number'; no result is null.

Exits 1 naming every disagreement.
"""

import json
import pathlib
import re
import subprocess
import sys

SCRIPTS = ("platform/web/page", "app/web/page", "tools/web/page")
# The page objects the C++ calls into, and the script that makes each.
PAGE_OBJECTS = {"trenazherPlatformPage": "platform/web/page/platform-page.js",
                "trenazher.program": "app/web/page/page.js"}
EXPORT = re.compile(r"EMSCRIPTEN_KEEPALIVE\s+([\w:\s*]+?)\s*\b(trenazher_\w+)\s*\(([^)]*)\)", re.S)
EM_JS = re.compile(r"EM_JS\((.*?)\n\}\);", re.S)


def arguments(text):
    """The top-level arguments of a call, `text` from just after its "(" on."""
    parts, depth, current, quote = [], 0, "", None
    for char in text:
        if quote:
            current += char
            quote = None if char == quote else quote
            continue
        if char in "'\"`":
            quote = char
        elif char in "([{":
            depth += 1
        elif char in ")]}":
            if depth == 0:
                break
            depth -= 1
        elif char == "," and depth == 0:
            parts.append(current.strip())
            current = ""
            continue
        current += char
    if current.strip():
        parts.append(current.strip())
    return parts


def ccall_type(declaration):
    declaration = " ".join(declaration.split())
    if declaration == "void":
        return None
    return "string" if re.match(r"^const char\s*\*", declaration) else "number"


def exports(root):
    """Every export of the C++: name -> (result type, [argument types])."""
    found = {}
    for path in sorted(root.glob("**/*.cpp")):
        if "build" in path.parts[len(root.parts):][:1]:
            continue
        for result, name, params in EXPORT.findall(path.read_text(encoding="utf-8")):
            params = [p.strip() for p in params.split(",") if p.strip() and p.strip() != "void"]
            found[name] = (ccall_type(result), [ccall_type(p.rsplit(" ", 1)[0]) for p in params])
    return found


def check_constants(root, scripts, dump, page_contract):
    problems = []
    for path, text in scripts.items():
        given, unread = {}, False
        for mark in page_contract.MARK.finditer(text):
            header, names = mark.group(1), mark.group(2)
            try:
                values = page_contract.wanted(root, header, names)
            except page_contract.ContractError as error:
                problems.append(f"{path}: {error}")
                unread = True
                continue
            compiled = dump.get(header, {})
            for name, value in values.items():
                if name not in compiled:
                    problems.append(f"{path}: asks for {name} of {header}, which "
                                    f"tests/web/page_contract_dump.cpp does not print")
                elif compiled[name] != value:
                    problems.append(f"{path}: {header}'s {name} is {json.dumps(compiled[name])} to "
                                    f"the compiler but {json.dumps(value)} to the page's build")
            given.update(values)
        if unread:
            continue  # its uses would only repeat that
        for use in re.finditer(r"\bcontract\.(\w+)(?:\.(\w+))?", text):
            name, member = use.groups()
            line = text.count("\n", 0, use.start()) + 1
            if name not in given:
                problems.append(f"{path}:{line}: contract.{name} is none of the constants the "
                                f"script asks for")
            elif member is not None and (not isinstance(given[name], dict) or
                                         member not in given[name]):
                problems.append(f"{path}:{line}: contract.{name}.{member}: {name} has no {member}")
        for use in re.finditer(r"\blayout\[\s*'(\w+)'\s*\]|\bat\('(\w+)'\)", text):
            field = use.group(1) or use.group(2)
            layout = given.get("PagePresentation", {})
            if field not in layout:
                line = text.count("\n", 0, use.start()) + 1
                problems.append(f"{path}:{line}: PagePresentation has no field {field}")
    return problems


def check_page_objects(root, scripts):
    problems = []
    for path in sorted(list(root.glob("platform/web/*.cpp")) + list(root.glob("app/web/*.cpp"))):
        text = path.read_text(encoding="utf-8")
        for block in EM_JS.findall(text):
            for owner, script in PAGE_OBJECTS.items():
                for method in re.findall(re.escape(owner) + r"\.(\w+)\(", block):
                    if not re.search(r"^\s*" + method + r"\s*(\(|:|,)", scripts[script], re.M):
                        problems.append(f"{path.relative_to(root)}: calls {owner}.{method}, which "
                                        f"{script} does not define")
    return problems


def check_exports(root, scripts):
    problems = []
    known = exports(root)

    def compare(where, name, result, types):
        if name not in known:
            problems.append(f"{where}: calls {name}, which no EMSCRIPTEN_KEEPALIVE function is")
            return
        want_result, want_types = known[name]
        if result is not False and result != want_result:
            problems.append(f"{where}: {name} returns {json.dumps(want_result)}, not "
                            f"{json.dumps(result)}")
        if isinstance(types, int):
            if types != len(want_types):
                problems.append(f"{where}: {name} takes {len(want_types)} arguments, not {types}")
        elif types != want_types:
            problems.append(f"{where}: {name} takes {json.dumps(want_types)}, not "
                            f"{json.dumps(types)}")

    for path, text in scripts.items():
        for call in re.finditer(r"\bModule\._(trenazher_\w+)\(", text):
            where = f"{path}:{text.count(chr(10), 0, call.start()) + 1}"
            compare(where, call.group(1), False, len(arguments(text[call.end():])))
        for call in re.finditer(r"\bccall\('(trenazher_\w+)',", text):
            where = f"{path}:{text.count(chr(10), 0, call.start()) + 1}"
            parts = arguments(text[call.end():])
            compare(where, call.group(1), json.loads(parts[0].replace("'", '"')),
                    json.loads(parts[1].replace("'", '"')))
        table = re.search(r"const kExports = \{(.*?)\n  \};", text, re.S)
        if table:
            entries = dict(re.findall(r"(trenazher_\w+): (\[.*?\]\]),", " ".join(table.group(1).split())))
            for name, entry in entries.items():
                result, types = json.loads(entry.replace("'", '"').replace(", ]", "]"))
                compare(f"{path}: kExports", name, result, types)
            for call in re.finditer(r"\bcall\('(trenazher_\w+)'", "\n".join(scripts.values())):
                if call.group(1) not in entries:
                    problems.append(f"{path}: {call.group(1)} is called but not in kExports")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root = pathlib.Path(argv[1])
    sys.path.insert(0, str(root / "app" / "web" / "page"))
    sys.dont_write_bytecode = True  # nothing of the test in the source tree
    import page_contract
    dump = json.loads(subprocess.run([argv[2]], check=True, capture_output=True, text=True).stdout)
    scripts = {str(path.relative_to(root)): path.read_text(encoding="utf-8")
               for folder in SCRIPTS for path in sorted((root / folder).glob("*.js"))}
    problems = (check_constants(root, scripts, dump, page_contract) +
                check_page_objects(root, scripts) + check_exports(root, scripts))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} disagreements between the pages' scripts and the program")
        return 1
    print(f"{len(scripts)} scripts agree with the program's constants, page objects and exports")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
