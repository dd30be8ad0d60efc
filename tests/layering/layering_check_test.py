#!/usr/bin/python3
"""The layering check over a small tree of a few parts: it passes the tree as it is, and names
each wrong edge that one changed file, script or target brings in."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import layering_check  # noqa: E402

ARCHITECTURE = """# Parts
<!-- layering:begin -->
| part | what it holds | may use |
|---|---|---|
| `base` | utilities | - |
| `graphics` | drawing | `base` |
| `graphics/raster` | the adapter | `base` |
| `app` | the trainer | `graphics`, `graphics/raster` |
| `app/front/main` | the program | `app`, SDL2 |
| `graphics/page` | the screen's half of a page | `graphics`, Emscripten |
| `app/page` | the trainer's page | `app`, `graphics/page`, Emscripten |
| `tests` | tests | every part, GoogleTest |
<!-- layering:end -->
"""

FILES = {
    "base/result.h": "#pragma once\n",
    "graphics/raster/adapter.h": '#include "base/result.h"\n',
    "graphics/module.h": '#include "base/result.h"\n#include <vector>\n',
    "app/front/main.cpp": '#include "app/machine.h"\n#include <SDL.h>\n',
    "app/machine.h": '#include "graphics/module.h"\n#include "adapter_helper.h"\n',
    "app/adapter_helper.h": '#include "graphics/raster/adapter.h"\n',
    "tests/app/helper.h": '#include "app/machine.h"\n',
    "tests/app/machine_test.cpp": '#include <gtest/gtest.h>\n#include "tests/app/helper.h"\n',
    "graphics/page/screen.js": "window.screenPage = { shown: 0 };\nModule._show();\n",
    "app/page/page.js": ("// window.elsewhere in a comment is no use\n"
                         "window.trainerPage = { screen: window.screenPage };\n"
                         "window.Module = { print: console.log };\n"
                         "const contract = { /* @contract app/machine.h */ };\n"),
}

TARGETS = {
    "options": ("", "", ""),
    "base": ("base", "result.cpp", "options"),
    "raster": ("graphics/raster", "adapter.cpp", "options,base"),
    "graphics": ("graphics", "module.cpp", "options,base,$<LINK_ONLY:base>"),
    "machine": ("app", "machine.cpp", "graphics,raster,::@(0x1)"),
    "trenazher": ("app", "front/main.cpp", "machine,SDL2::SDL2"),
    "machine_test": ("tests/app", "machine_test.cpp", "machine,GTest::gtest_main"),
}


def write_tree(root, files, targets):
    for path, text in {"docs/ARCHITECTURE.md": ARCHITECTURE, **files}.items():
        os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
        with open(os.path.join(root, path), "w", encoding="utf-8") as file:
            file.write(text)
    with open(os.path.join(root, "targets.tsv"), "w", encoding="utf-8") as file:
        for name, (folder, sources, links) in targets.items():
            file.write(f"{name}\t{folder}\t{sources}\t{links}\n")


def problems_of(files=None, targets=None):
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {**FILES, **(files or {})}, {**TARGETS, **(targets or {})})
        layers = layering_check.read_layers(os.path.join(root, "docs", "ARCHITECTURE.md"))
        return (layering_check.check_includes(root, layers)
                + layering_check.check_links(root, layers, os.path.join(root, "targets.tsv"))
                + layering_check.check_scripts(root, layers))


class LayeringCheckTest(unittest.TestCase):
    def test_the_tree_as_it_is_passes(self):
        self.assertEqual(problems_of(), [])

    def test_each_wrong_edge_is_named(self):
        cases = [
            ("an include upwards",
             {"base/result.h": '#include "graphics/module.h"\n'}, {},
             "base/result.h:1: base includes graphics/module.h of graphics"),
            ("an include across, to a part's neighbour",
             {"graphics/module.h": '#include "graphics/raster/adapter.h"\n'}, {},
             "graphics/module.h:1: graphics includes graphics/raster/adapter.h of graphics/raster"),
            ("a file part's outside library in its folder",
             {"app/machine.h": "#include <SDL.h>\n"}, {},
             "app/machine.h:1: app includes <SDL.h> of SDL2"),
            ("an outside library of a part it may use",
             {"tests/app/helper.h": "#include <SDL_keycode.h>\n"}, {},
             "tests includes <SDL_keycode.h> of SDL2"),
            ("a file under tests/ outside tests/",
             {"app/machine.h": '#include "tests/app/helper.h"\n'}, {},
             "app/machine.h:1: includes tests/app/helper.h: nothing outside tests/"),
            ("a file in no part",
             {"tools/tool.cpp": "int main() {}\n"}, {},
             "tools/tool.cpp: belongs to no part"),
            ("a link upwards",
             {}, {"raster": ("graphics/raster", "adapter.cpp", "base,machine")},
             "target raster (graphics/raster) links machine of app"),
            ("a link to a test target",
             {}, {"machine": ("app", "machine.cpp", "graphics,machine_test")},
             "target machine (app) links machine_test, a target of tests/"),
            ("a link to an outside library not given",
             {}, {"graphics": ("graphics", "module.cpp", "base,SDL2::SDL2")},
             "target graphics (graphics) links SDL2::SDL2 of SDL2"),
            ("a link to an outside library the check does not know",
             {}, {"graphics": ("graphics", "module.cpp", "base,Boost::boost")},
             "target graphics (graphics) links Boost::boost, an outside library"),
            ("a script touching the page object of a part it may not use",
             {"graphics/page/screen.js": "window.screenPage = { menu: window.trainerPage };\n"}, {},
             "graphics/page/screen.js: graphics/page touches window.trainerPage of app/page"),
            ("a script touching emscripten's module without Emscripten",
             {"app/front/main.js": "Module._main();\n"}, {},
             "app/front/main.js: app/front/main touches window.Module of Emscripten, app/page"),
            ("a script taking constants from a header it may not use",
             {"graphics/page/screen.js": "const c = { /* @contract app/machine.h */ };\n"}, {},
             "graphics/page/screen.js: graphics/page takes constants from app/machine.h of app"),
            ("a script in no part",
             {"tools/page.js": "window.tool = {};\n"}, {},
             "tools/page.js: belongs to no part"),
        ]
        for name, files, targets, expected in cases:
            with self.subTest(name):
                problems = problems_of(files, targets)
                self.assertEqual(len(problems), 1, problems)
                self.assertIn(expected, problems[0])

    def test_a_library_over_nested_parts_is_its_folders_part(self):
        # Its first source is in graphics/raster, but the library is graphics, which may not
        # link the adapter's own target.
        library = {"graphics_all": ("graphics", "raster/adapter.cpp,module.cpp", "base")}
        self.assertEqual(problems_of({}, library), [])
        library["graphics_all"] = ("graphics", "raster/adapter.cpp,module.cpp", "base,raster")
        self.assertEqual(problems_of({}, library),
                         ["target graphics_all (graphics) links raster of graphics/raster, which "
                          "it may not use"])

    def test_a_table_naming_an_unknown_part_is_refused(self):
        with tempfile.TemporaryDirectory() as root:
            write_tree(root, {}, {})
            path = os.path.join(root, "docs", "ARCHITECTURE.md")
            with open(path, "w", encoding="utf-8") as file:
                file.write(ARCHITECTURE.replace("`graphics`, `graphics/raster`", "`grapics`"))
            with self.assertRaises(SystemExit) as refused:
                layering_check.read_layers(path)
            self.assertIn("'grapics'", str(refused.exception))


if __name__ == "__main__":
    unittest.main()
