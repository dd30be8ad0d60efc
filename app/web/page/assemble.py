#!/usr/bin/python3
"""Makes the two deliveries of the trainer's web page.

  assemble.py PAGE_DIR BUILD_DIR OUT_DIR ICON_SVG [WORKSHOP_PAGE_DIR WORKSHOP_BUILD_DIR]

OUT_DIR/index.html with the page's files beside it (scorm/package.h's kPageFiles, which a SCORM
package carries too: the trainer's page from PAGE_DIR, its platform half from
platform/web/page/, trenazher.js and trenazher.wasm from BUILD_DIR), for any static web server,
as an installable web app: manifest.webmanifest, icons made from ICON_SVG (with Debian's
rsvg-convert) and the service worker sw.js, which keeps them all for use without a network.
Each script gets the constants it shares with the program (page_contract.py). And OUT_DIR/trenazher.html, one file with the page and the program inside
(the program as base64), that works opened from disk (without a service worker or a manifest).

With the teacher's workshop's folders, the same for the workshop: OUT_DIR/workshop.html with its
files beside it (kept by the service worker too) and OUT_DIR/workshop-single.html. Each served
page links to the other served page, each single file to the other single file.
"""
import hashlib
import json
import pathlib
import re
import shutil
import subprocess
import sys

sys.dont_write_bytecode = True  # nothing of the build in the source tree
import page_contract  # noqa: E402

ROOT = pathlib.Path(__file__).resolve().parents[3]
PLATFORM_PAGE = ROOT / "platform" / "web" / "page"
SERVED_ONLY = ('<script src="offline.js"></script>',
               '<link rel="manifest" href="manifest.webmanifest">',
               '<link rel="apple-touch-icon" href="icon-192.png">',
               '<link rel="preload" href="trenazher.wasm" as="fetch" type="application/wasm" crossorigin>')
ICON_SIZES = (192, 512)
# The page's files made here, and the program's, from the build.
MADE = ("manifest.webmanifest", *(f"icon-{size}.png" for size in ICON_SIZES))
PROGRAM = ("trenazher.js", "trenazher.wasm")

MANIFEST = {
    "name": "Тренажёр",
    "short_name": "Тренажёр",
    "description": "Тренажёр вопросов с вариантами ответов",
    "lang": "ru",
    "start_url": "index.html",
    "scope": "./",
    "display": "standalone",
    "background_color": "#000000",
    "theme_color": "#000000",
    "icons": [{"src": f"icon-{size}.png", "sizes": f"{size}x{size}", "type": "image/png",
               "purpose": "any"} for size in ICON_SIZES],
}


def page_files():
    try:
        return page_contract.wanted(ROOT, "scorm/package.h", "kPageFiles")["kPageFiles"]
    except page_contract.ContractError as error:
        sys.exit(f"assemble.py: {error}")


def script_text(path):
    """A page script as the page carries it: with the constants it shares with the program."""
    try:
        return page_contract.stamp(path.read_text(encoding="utf-8"), ROOT)
    except page_contract.ContractError as error:
        sys.exit(f"assemble.py: {path}: {error}")


def copy_page_file(source, target):
    if source.suffix == ".js":
        target.write_text(script_text(source), encoding="utf-8")
    else:
        shutil.copyfile(source, target)


def inline_script(text):
    # A script's text ends at the first "</script", whatever the script meant by it.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def make_icons(svg, out):
    for size in ICON_SIZES:
        target = out / f"icon-{size}.png"
        try:
            subprocess.run(["rsvg-convert", "--width", str(size), "--height", str(size),
                            "--output", str(target), str(svg)], check=True)
        except FileNotFoundError:
            sys.exit("assemble.py: rsvg-convert is missing (Debian's librsvg2-bin; scripts/web build installs it)")
        except subprocess.CalledProcessError as error:
            sys.exit(f"assemble.py: rsvg-convert could not make {target} from {svg} ({error})")


# The workshop's page: its style and scripts (scorm.js and files.js are the trainer's page's),
# and its program.
WORKSHOP_SCRIPTS = ("scorm.js", "files.js", "workshop-editor.js", "workshop-page.js")


def make_workshop(page, workshop_page, workshop_build, out):
    """The workshop's served files in `out` and its single file; returns the served files."""
    html = (workshop_page / "workshop.html").read_text(encoding="utf-8")
    sources = {"workshop.html": workshop_page / "workshop.html",
               "workshop.css": workshop_page / "workshop.css",
               "help.html": workshop_page / "help.html",
               "scorm.js": page / "scorm.js",
               "files.js": page / "files.js",
               "workshop-editor.js": workshop_page / "workshop-editor.js",
               "workshop-page.js": workshop_page / "workshop-page.js",
               "workshop.js": workshop_build / "workshop.js",
               "workshop.wasm": workshop_build / "workshop.wasm"}
    for name, source in sources.items():
        copy_page_file(source, out / name)
    single = html
    for tag, replacement in (
        ('<link rel="stylesheet" href="workshop.css">',
         "<style>\n" + sources["workshop.css"].read_text(encoding="utf-8") + "</style>"),
        *((f'<script src="{name}"></script>', inline_script(script_text(sources[name])))
          for name in WORKSHOP_SCRIPTS),
        ('<script src="workshop.js"></script>',
         inline_script((workshop_build / "workshop-single.js").read_text(encoding="utf-8"))),
        ('href="index.html"', 'href="trenazher.html"'),
    ):
        if tag not in single:
            sys.exit(f"assemble.py: {workshop_page / 'workshop.html'}: no {tag}")
        single = single.replace(tag, replacement)
    (out / "workshop-single.html").write_text(single, encoding="utf-8")
    return list(sources)


def main():
    if len(sys.argv) not in (5, 7):
        sys.exit(__doc__)
    page, build, out, svg = (pathlib.Path(arg) for arg in sys.argv[1:5])
    out.mkdir(parents=True, exist_ok=True)
    workshop = []
    if len(sys.argv) == 7:
        workshop = make_workshop(page, *(pathlib.Path(arg) for arg in sys.argv[5:7]), out)
    html = (page / "index.html").read_text(encoding="utf-8")
    files = page_files()
    scripts = [name for name in files if name.endswith(".js") and name not in PROGRAM]
    for name in re.findall(r'<script src="([^"]+)"></script>', html):
        if name not in files:
            sys.exit(f"assemble.py: {page / 'index.html'} loads {name}, which scorm/package.h's "
                     f"kPageFiles does not list (a package would lack it)")
    for name in files:
        if name in MADE or name in PROGRAM:
            continue
        source = page / name if (page / name).exists() else PLATFORM_PAGE / name
        if not source.exists():
            sys.exit(f"assemble.py: {name} of scorm/package.h's kPageFiles is in neither {page} "
                     f"nor {PLATFORM_PAGE}")
        copy_page_file(source, out / name)
    for name in PROGRAM:
        shutil.copyfile(build / name, out / name)
    make_icons(svg, out)
    (out / "manifest.webmanifest").write_text(json.dumps(MANIFEST, ensure_ascii=False, indent=2) + "\n",
                                             encoding="utf-8")

    # The service worker's version: the files it keeps, so that a page published with other files
    # is a new version.
    kept = [*files, *(name for name in workshop if name not in files)]
    digest = hashlib.sha256()
    for name in kept:
        digest.update(name.encode() + b"\0" + (out / name).read_bytes())
    worker = (page / "sw.js").read_text(encoding="utf-8")
    worker = worker.replace("'@VERSION@'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("['@FILES@']", json.dumps(kept))
    (out / "sw.js").write_text(worker, encoding="utf-8")

    css = (page / "page.css").read_text(encoding="utf-8")
    program = (build / "trenazher-single.js").read_text(encoding="utf-8")
    single = html
    for tag in SERVED_ONLY:
        if tag not in single:
            sys.exit(f"assemble.py: {page / 'index.html'}: no {tag}")
        single = single.replace(tag + "\n", "").replace(tag, "")
    for tag, replacement in (
        ('<link rel="stylesheet" href="page.css">', "<style>\n" + css + "</style>"),
        *((f'<script src="{name}"></script>', inline_script((out / name).read_text(encoding="utf-8")))
          for name in scripts if name != "offline.js"),
        ('<script src="trenazher.js"></script>', inline_script(program)),
        ('href="workshop.html"', 'href="workshop-single.html"'),
    ):
        if tag not in single:
            sys.exit(f"assemble.py: {page / 'index.html'}: no {tag}")
        single = single.replace(tag, replacement)
    (out / "trenazher.html").write_text(single, encoding="utf-8")


if __name__ == "__main__":
    main()
