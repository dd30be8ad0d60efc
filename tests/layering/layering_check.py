#!/usr/bin/python3
"""The layering check: every include and every link of a target follows the edges of
docs/ARCHITECTURE.md, and nothing outside tests/ uses a file under tests/; and every page script
touches only the page objects of parts it may use.

    layering_check.py SOURCE_DIR TARGETS_TSV

The parts and the edges between them are read from the table between the marks
<!-- layering:begin --> and <!-- layering:end --> of docs/ARCHITECTURE.md: one row per part
(a folder, or a file's name without its extension), and the parts and outside libraries it may
use. A part may use what it names and, through them, what those may use; an outside library
only where it is named. A page script's object is what it puts on the window (`window.X = ...`),
which belongs to its part; emscripten's `Module` is Emscripten's too. A script may touch (`window.X`,
or `Module`) the objects of the parts it may use, and take constants (`@contract HEADER`) from
their headers. TARGETS_TSV is the build's own target graph, written by
tests/layering/CMakeLists.txt when CMake has read every folder: a line per target with its
folder, its sources and what it links. Exits 1 and names every wrong edge, 0 when there is none.
"""

import os
import re
import sys

# The outside libraries, as an include names their headers and as a target links them.
EXTERNAL_HEADERS = [
    (re.compile(r"SDL[^/]*\.h$"), "SDL2"),
    (re.compile(r"^X11/"), "Xlib"),
    (re.compile(r"emscripten(\.h$|/)"), "Emscripten"),
    (re.compile(r"png\.h$"), "libpng"),
    (re.compile(r"jpeglib\.h$"), "libjpeg"),
    (re.compile(r"gif_lib\.h$"), "giflib"),
    (re.compile(r"CLI/"), "CLI11"),
    (re.compile(r"(gtest|gmock)/"), "GoogleTest"),
    (re.compile(r"benchmark/"), "Google Benchmark"),
    (re.compile(r"shapefil\.h$"), "shapelib"),
    (re.compile(r"libintl\.h$"), "gettext"),
    (re.compile(r"^zlib\.h$"), "zlib"),
]
EXTERNAL_TARGETS = [
    (re.compile(r"SDL2::"), "SDL2"),
    (re.compile(r"X11::"), "Xlib"),
    (re.compile(r"PNG::"), "libpng"),
    (re.compile(r"JPEG::"), "libjpeg"),
    (re.compile(r"GIF::"), "giflib"),
    (re.compile(r"CLI11::"), "CLI11"),
    (re.compile(r"GTest::"), "GoogleTest"),
    (re.compile(r"benchmark::"), "Google Benchmark"),
    (re.compile(r"(^|/)libshp\.(so|a)"), "shapelib"),
    (re.compile(r"ZLIB::"), "zlib"),
]
EXTERNALS = {name for _, name in EXTERNAL_HEADERS + EXTERNAL_TARGETS}
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc")
SCRIPT_SUFFIXES = (".js",)
# A page object put on the window, one touched, the module's own object, and a script's contract.
WINDOW_SET = re.compile(r"\bwindow\.(\w+)\s*=(?!=)")
WINDOW_USE = re.compile(r"\bwindow\.(\w+)\b")
MODULE_USE = re.compile(r"(?<![\w.$])Module\b")
CONTRACT = re.compile(r"/\*\s*@contract\s+([^:*\s]+)")
SCRIPT_COMMENT = re.compile(r"/\*.*?\*/|(?<![:\\'\"])//[^\n]*", re.S)
TABLE_BEGIN, TABLE_END = "<!-- layering:begin -->", "<!-- layering:end -->"
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


class Layers:
    """The parts, what each may use (its own edges and what they lead to), and the outside
    libraries each may use directly."""

    def __init__(self, rows):
        self.parts = [part for part, _ in rows]
        self.direct = {part: uses for part, uses in rows}
        # The longest name first, so that platform/file wins over platform.
        self.by_length = sorted(self.parts, key=len, reverse=True)

    def part_of(self, path):
        """The part a file belongs to: the longest part that is its folder (or one above it) or
        its name without the extension; None when no part holds it."""
        stem = os.path.splitext(path)[0]
        for part in self.by_length:
            if path.startswith(part + "/") or stem == part:
                return part
        return None

    def reachable(self, part):
        seen, todo = set(), [part]
        while todo:
            for used in self.direct[todo.pop()]:
                if used in self.direct and used not in seen:
                    seen.add(used)
                    todo.append(used)
        return seen

    def may_use(self, user, used):
        return used == user or used in self.reachable(user) or (
            used in EXTERNALS and used in self.direct[user])


def read_layers(architecture_md):
    """The rows of the layering table: (part, the names of what it may use)."""
    with open(architecture_md, encoding="utf-8") as file:
        text = file.read()
    if TABLE_BEGIN not in text or TABLE_END not in text:
        raise SystemExit(f"{architecture_md}: the marks {TABLE_BEGIN} and {TABLE_END} are missing")
    table = text.split(TABLE_BEGIN, 1)[1].split(TABLE_END, 1)[0]
    rows = []
    for line in table.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) != 3 or not cells[0].startswith("`"):
            continue  # the header, its rule, or prose
        rows.append((cells[0].strip("`"), cells[2]))
    names = {part for part, _ in rows}
    layers = []
    for part, uses_cell in rows:
        uses = set()
        for item in uses_cell.split(","):
            item = item.strip().strip("`")
            if item in ("", "-", "—", "nothing"):
                continue
            if item == "every part":
                uses |= names - {part}
            elif item in names or item in EXTERNALS:
                uses.add(item)
            else:
                raise SystemExit(f"{architecture_md}: the row of {part} names '{item}', which is "
                                 f"neither a part of the table nor an outside library the check "
                                 f"knows ({', '.join(sorted(EXTERNALS))})")
        layers.append((part, uses))
    if not layers:
        raise SystemExit(f"{architecture_md}: the layering table has no rows")
    return Layers(layers)


def source_files(root, suffixes=SOURCE_SUFFIXES):
    for folder, subfolders, files in os.walk(root):
        # Build trees (a CMakeCache.txt, or a folder named build*), npm's modules, hidden ones.
        subfolders[:] = sorted(
            name for name in subfolders
            if not name.startswith((".", "build")) and name != "node_modules"
            and not os.path.exists(os.path.join(folder, name, "CMakeCache.txt")))
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.relpath(os.path.join(folder, name), root)


def resolve_quoted(root, including, name):
    """Where "name" is found as the compiler finds it: beside the including file, else from
    the root (else it is generated into the build tree, and named from its root too)."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including), name))
    if os.path.exists(os.path.join(root, beside)):
        return beside
    return os.path.normpath(name)


def external_of(name, patterns):
    for pattern, library in patterns:
        if pattern.search(name):
            return library
    return None


def check_includes(root, layers):
    problems = []
    for path in source_files(root):
        user = layers.part_of(path)
        if user is None:
            problems.append(f"{path}: belongs to no part of the layering table")
            continue
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
            for number, line in enumerate(file, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                kind, name = match.groups()
                where = f"{path}:{number}"
                if kind == "<":
                    library = external_of(name, EXTERNAL_HEADERS)
                    if library and not layers.may_use(user, library):
                        problems.append(f"{where}: {user} includes <{name}> of {library}, which "
                                        f"it may not use")
                    continue
                included = resolve_quoted(root, path, name)
                if included.startswith("tests/") and user != "tests":
                    problems.append(f"{where}: includes {included}: nothing outside tests/ uses "
                                    f"a file under tests/ (what several share goes to testing/)")
                    continue
                used = layers.part_of(included)
                if used is None:
                    problems.append(f"{where}: includes {included}, which belongs to no part")
                elif not layers.may_use(user, used):
                    problems.append(f"{where}: {user} includes {included} of {used}, which it "
                                    f"may not use")
    return problems


def check_scripts(root, layers):
    """The page scripts outside tests/: the objects each touches, and the headers of its
    constants."""
    scripts = {}
    for path in source_files(root, SCRIPT_SUFFIXES):
        if not path.startswith("tests/"):
            with open(os.path.join(root, path), encoding="utf-8", errors="replace") as file:
                scripts[path] = file.read()
    owners = {}
    for path, text in scripts.items():
        for name in WINDOW_SET.findall(SCRIPT_COMMENT.sub("", text)):
            owners.setdefault(name, set()).add(layers.part_of(path))
    # The pages that make emscripten's module object, and Emscripten, whose it is.
    owners["Module"] = owners.get("Module", set()) | {"Emscripten"}
    problems = []
    for path, text in scripts.items():
        user = layers.part_of(path)
        if user is None:
            problems.append(f"{path}: belongs to no part of the layering table")
            continue
        code = SCRIPT_COMMENT.sub("", text)
        touched = set(WINDOW_USE.findall(code)) | ({"Module"} if MODULE_USE.search(code) else set())
        for name in sorted(touched & set(owners)):
            if not any(owner == user or layers.may_use(user, owner) for owner in owners[name]):
                made = ", ".join(sorted(str(owner) for owner in owners[name]))
                problems.append(f"{path}: {user} touches window.{name} of {made}, which it may "
                                f"not use")
        for header in CONTRACT.findall(text):
            used = layers.part_of(header)
            if used is None or not layers.may_use(user, used):
                problems.append(f"{path}: {user} takes constants from {header} of {used}, which "
                                f"it may not use")
    return problems


def link_items(cell):
    for item in filter(None, cell.split(",")):
        item = re.sub(r"^\$<LINK_ONLY:(.*)>$", r"\1", item)
        if item.startswith("::@") or item.startswith("$<"):
            continue  # CMake's marks of the folder a link was written in, or a condition
        yield item


def check_links(root, layers, targets_tsv):
    targets = {}
    with open(targets_tsv, encoding="utf-8") as file:
        for line in file:
            if line.strip():
                name, folder, sources, links = (line.rstrip("\n").split("\t") + ["", "", ""])[:4]
                targets[name] = (folder, [s for s in sources.split(",") if s and "$<" not in s],
                                 list(link_items(links)))

    def part_of_target(name):
        """The part of a target's sources; when they lie in several parts (a library over the
        folders below its own, each a part), the part of the target's folder."""
        folder, sources, _ = targets[name]
        if not folder:
            return ""  # the project's own settings (compiler options), which every target links
        parts = {layers.part_of(os.path.relpath(source, root) if os.path.isabs(source) else
                                os.path.normpath(os.path.join(folder, source)))
                 for source in sources}
        if len(parts) == 1:
            return parts.pop()
        return layers.part_of(folder + "/")

    problems = []
    for name in sorted(targets):
        user = part_of_target(name)
        if user == "":
            continue
        if user is None:
            problems.append(f"target {name} ({targets[name][0]}/): belongs to no part")
            continue
        for item in dict.fromkeys(targets[name][2]):
            if item in targets:
                used = part_of_target(item)
                if used == "":
                    continue
                if targets[item][0].startswith("tests") and user != "tests":
                    problems.append(f"target {name} ({user}) links {item}, a target of tests/")
                elif used is None or not layers.may_use(user, used):
                    problems.append(f"target {name} ({user}) links {item} of {used}, which it "
                                    f"may not use")
                continue
            library = external_of(item, EXTERNAL_TARGETS)
            if library is None:
                problems.append(f"target {name} ({user}) links {item}, an outside library the "
                                f"layering check does not know (add it to tests/layering/"
                                f"layering_check.py and to the table)")
            elif not layers.may_use(user, library):
                problems.append(f"target {name} ({user}) links {item} of {library}, which it may "
                                f"not use")
    return problems


def main(argv):
    if len(argv) != 3:
        print(__doc__.strip().split("\n\n")[1], file=sys.stderr)
        return 2
    root, targets_tsv = argv[1], argv[2]
    layers = read_layers(os.path.join(root, "docs", "ARCHITECTURE.md"))
    problems = (check_includes(root, layers) + check_links(root, layers, targets_tsv) +
                check_scripts(root, layers))
    for problem in problems:
        print(problem)
    if problems:
        print(f"{len(problems)} edges against docs/ARCHITECTURE.md (its table of parts says "
              f"which are allowed)")
        return 1
    print(f"{len(layers.parts)} parts, every include, link and page script along the allowed edges")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
