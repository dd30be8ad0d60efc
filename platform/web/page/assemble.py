#!/usr/bin/python3
"""Makes the two deliveries of the trainer's web page.

  assemble.py PAGE_DIR BUILD_DIR OUT_DIR

OUT_DIR/index.html with page.css, page.js, trenazher.js and trenazher.wasm beside it, for any
static web server; and OUT_DIR/trenazher.html, one file with all of them inside (the program as
base64), that works opened from disk.
"""
import pathlib
import shutil
import sys


# The page's own scripts, each in index.html as <script src="NAME"></script>.
PAGE_SCRIPTS = ("scorm.js", "touch.js", "reader.js", "page.js")


def inline_script(text):
    # A script's text ends at the first "</script", whatever the script meant by it.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    page, build, out = (pathlib.Path(arg) for arg in sys.argv[1:4])
    out.mkdir(parents=True, exist_ok=True)
    html = (page / "index.html").read_text(encoding="utf-8")
    scripts = [name for name in PAGE_SCRIPTS if f'<script src="{name}"></script>' in html]
    for name in ("index.html", "page.css", *scripts):
        shutil.copyfile(page / name, out / name)
    for name in ("trenazher.js", "trenazher.wasm"):
        shutil.copyfile(build / name, out / name)

    css = (page / "page.css").read_text(encoding="utf-8")
    program = (build / "trenazher-single.js").read_text(encoding="utf-8")
    single = html
    for tag, replacement in (
        ('<link rel="stylesheet" href="page.css">', "<style>\n" + css + "</style>"),
        *((f'<script src="{name}"></script>', inline_script((page / name).read_text(encoding="utf-8")))
          for name in scripts),
        ('<script src="trenazher.js"></script>', inline_script(program)),
    ):
        if tag not in single:
            sys.exit(f"assemble.py: {page / 'index.html'}: no {tag}")
        single = single.replace(tag, replacement)
    (out / "trenazher.html").write_text(single, encoding="utf-8")


if __name__ == "__main__":
    main()
