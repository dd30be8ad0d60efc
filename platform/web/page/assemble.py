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


def inline_script(text):
    # A script's text ends at the first "</script", whatever the script meant by it.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>"


def main():
    page, build, out = (pathlib.Path(arg) for arg in sys.argv[1:4])
    out.mkdir(parents=True, exist_ok=True)
    html = (page / "index.html").read_text(encoding="utf-8")
    for name in ("index.html", "page.css", "page.js", "scorm.js"):
        shutil.copyfile(page / name, out / name)
    for name in ("trenazher.js", "trenazher.wasm"):
        shutil.copyfile(build / name, out / name)

    css = (page / "page.css").read_text(encoding="utf-8")
    script = (page / "page.js").read_text(encoding="utf-8")
    scorm = (page / "scorm.js").read_text(encoding="utf-8")
    program = (build / "trenazher-single.js").read_text(encoding="utf-8")
    single = html
    for tag, replacement in (
        ('<link rel="stylesheet" href="page.css">', "<style>\n" + css + "</style>"),
        ('<script src="scorm.js"></script>', inline_script(scorm)),
        ('<script src="page.js"></script>', inline_script(script)),
        ('<script src="trenazher.js"></script>', inline_script(program)),
    ):
        if tag not in single:
            sys.exit(f"assemble.py: {page / 'index.html'}: no {tag}")
        single = single.replace(tag, replacement)
    (out / "trenazher.html").write_text(single, encoding="utf-8")


if __name__ == "__main__":
    main()
