#!/usr/bin/env python3
"""check_waits.py WASM SYMBOLS NEVER_WAIT WAITS: fails when a function that the Asyncify list
NEVER_WAIT says never waits can reach a wait of the page's program.

WASM is the linked program (trenazher.wasm), SYMBOLS its symbol map (em++ --emit-symbol-map:
"INDEX:NAME" a line), NEVER_WAIT and WAITS the patterns of app/web/CMakeLists.txt, one a line,
written as emcc takes them ("*" any text, "." a blank, "#" an "&", "?" a comma).

The reading is the program's own call graph, from wasm-dis's text of WASM: a function reaches a
wait when one of its calls, or a call of a function it calls, is one. Followed are the direct
calls, and the calls in a try block (an invoke_* import given the function's table index). Not
followed are calls through a pointer (a virtual function, a std::function, a function pointer):
what waits behind one is WAITS, the callers of those pointers, named by hand. A call by name
through the graphics module's name table is such a call: the check does not see that GSAY does
not wait and INKEY does.
"""
import re
import subprocess
import sys
from collections import defaultdict, deque


def pattern_regex(pattern):
    text = pattern.replace(".", " ").replace("#", "&").replace("?", ",")
    return re.compile("".join(".*" if c == "*" else re.escape(c) for c in text) + r"\Z")


def read_patterns(path):
    with open(path, encoding="utf-8") as lines:
        return [line.strip() for line in lines if line.strip()]


def unescape(name):
    return re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)


def main(wasm, symbols, never_wait_file, waits_file):
    names = {}
    with open(symbols, encoding="utf-8") as lines:
        for line in lines:
            index, _, name = line.rstrip("\n").partition(":")
            names[int(index)] = unescape(name)
    text = subprocess.run(["wasm-dis", wasm], check=True, capture_output=True, text=True).stdout
    lines = text.split("\n")
    imports = sum(1 for line in lines if line.startswith(" (import ") and "(func " in line)

    def function_name(ref):
        if ref.startswith("fimport$"):
            return names.get(int(ref[len("fimport$"):]), ref)
        return names.get(int(ref) + imports, ref) if ref.isdigit() else ref

    table = {}
    calls = defaultdict(set)  # caller -> callees
    invokes = []  # (caller, table index)
    current = None
    for number, line in enumerate(lines):
        element = re.match(r" \(elem \(i32\.const (\d+)\)((?: \$\S+)*)\)$", line)
        if element:
            first = int(element.group(1))
            for offset, ref in enumerate(re.findall(r"\$([^\s()]+)", element.group(2))):
                table[first + offset] = function_name(ref)
            continue
        header = re.match(r" \(func \$([^\s()]+)", line)
        if header:
            current = function_name(header.group(1))
            continue
        if current is None:
            continue
        for ref in re.findall(r"\((?:return_)?call \$([^\s()]+)", line):
            callee = function_name(ref)
            calls[current].add(callee)
            if callee.startswith("invoke_") and number + 1 < len(lines):
                pointer = re.match(r"\s*\(i32\.const (\d+)\)", lines[number + 1])
                if pointer:
                    invokes.append((current, int(pointer.group(1))))
    for caller, index in invokes:
        if index in table:
            calls[caller].add(table[index])

    never_wait = [pattern_regex(p) for p in read_patterns(never_wait_file)]
    waits = [pattern_regex(p) for p in read_patterns(waits_file)]
    known = set(calls) | {callee for callees in calls.values() for callee in callees}
    waiting = {name for name in known if any(p.match(name) for p in waits)}
    # A wait renamed or inlined into its callers would leave them unchecked.
    unmatched = [p for p, regex in zip(read_patterns(waits_file), waits)
                 if not any(regex.match(name) for name in known)]
    if unmatched:
        print("check_waits.py: no function of the program is the wait " + ", ".join(unmatched) +
              " (renamed, or inlined into its callers: name those)", file=sys.stderr)
        return 1
    callers = defaultdict(set)
    for caller, callees in calls.items():
        for callee in callees:
            callers[callee].add(caller)
    toward = {name: None for name in waiting}  # function -> the callee on its way to a wait
    queue = deque(waiting)
    while queue:
        callee = queue.popleft()
        for caller in callers[callee]:
            if caller not in toward:
                toward[caller] = callee
                queue.append(caller)
    faults = []
    for name in sorted(toward):
        if any(p.match(name) for p in never_wait):
            chain = [name]
            while toward[chain[-1]] is not None:
                chain.append(toward[chain[-1]])
            faults.append(chain)
    for chain in faults:
        print("check_waits.py: " + chain[0] + " is in the list of functions that never wait, but it "
              "reaches the wait " + chain[-1] + ":\n    " + "\n    -> ".join(chain), file=sys.stderr)
    if faults:
        print("check_waits.py: take these out of trenazher_web_never_wait in app/web/CMakeLists.txt, "
              "or their calls out of the wait (CONTRIBUTING.md, The page's waits)", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 5:
        print(__doc__.split("\n\n")[0], file=sys.stderr)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
