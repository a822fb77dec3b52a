#!/usr/bin/env python3
"""Renders the user's guide (docs/*.md) to HTML pages for the program's folder.

    guide_html.py DOCS_DIR OUT_DIR

Each page becomes OUT_DIR/<name>.html (README.md the index.html), links between pages point to the
HTML pages, and the pictures of docs/images are copied beside them. Only what the guide uses is read:
headings, paragraphs, lists, indented blocks, `code`, **bold**, *emphasis*, links and pictures.
"""
import html
import pathlib
import re
import shutil
import sys

INLINE = re.compile(r"(!?)\[([^\]]*)\]\(([^)\s]+)\)|`([^`]+)`|\*\*(.+?)\*\*|\*([^*\s][^*]*)\*")


def page_name(md_name):
    return "index.html" if md_name == "README.md" else md_name[:-3] + ".html"


def target(address):
    if "://" in address:
        return address
    path, _, anchor = address.partition("#")
    if path.endswith(".md"):
        path = page_name(pathlib.PurePosixPath(path).name)
    return path + ("#" + anchor if anchor else "")


def inline(text):
    out, at = [], 0
    for m in INLINE.finditer(text):
        out.append(html.escape(text[at:m.start()]))
        picture, label, address, code, bold, em = m.groups()
        if address is not None:
            where = html.escape(target(address), quote=True)
            if picture:
                out.append('<img src="%s" alt="%s">' % (where, html.escape(label, quote=True)))
            else:
                out.append('<a href="%s">%s</a>' % (where, inline(label)))
        elif code is not None:
            out.append("<code>%s</code>" % html.escape(code))
        elif bold is not None:
            out.append("<strong>%s</strong>" % inline(bold))
        else:
            out.append("<em>%s</em>" % inline(em))
        at = m.end()
    out.append(html.escape(text[at:]))
    return "".join(out)


def render(lines):
    body, paragraph, items, kind, block = [], [], [], None, []

    def flush():
        nonlocal kind
        if paragraph:
            body.append("<p>%s</p>" % inline(" ".join(paragraph)))
            paragraph.clear()
        if items:
            body.append("<%s>%s</%s>" % (kind, "".join("<li>%s</li>" % inline(i) for i in items), kind))
            items.clear()
            kind = None
        if block:
            body.append("<pre>%s</pre>" % html.escape("\n".join(block)))
            block.clear()

    for line in lines:
        bullet = re.match(r"^[-*] (.*)", line)
        numbered = re.match(r"^\d+\. (.*)", line)
        heading = re.match(r"^(#{1,6}) (.*)", line)
        if not line.strip():
            flush()
        elif line.startswith("    ") and not items and not paragraph:
            block.append(line[4:])
        elif heading:
            flush()
            level = len(heading.group(1))
            body.append("<h%d>%s</h%d>" % (level, inline(heading.group(2)), level))
        elif bullet or numbered:
            wanted = "ul" if bullet else "ol"
            if paragraph or block or (kind and kind != wanted):
                flush()
            kind = wanted
            items.append((bullet or numbered).group(1))
        elif items and line.startswith(" "):
            items[-1] += " " + line.strip()
        else:
            if items or block:
                flush()
            paragraph.append(line.strip())
    flush()
    return "\n".join(body)


def main(docs, out):
    docs, out = pathlib.Path(docs), pathlib.Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for md in sorted(docs.glob("*.md")):
        lines = md.read_text(encoding="utf-8").splitlines()
        title = next((l.lstrip("# ").strip() for l in lines if l.startswith("# ")), md.stem)
        page = (
            '<!DOCTYPE html>\n<html lang="ru"><head><meta charset="utf-8"><title>%s</title>\n'
            "<style>body{font-family:sans-serif;max-width:60em;margin:1em auto;padding:0 1em;line-height:1.4}"
            "img{max-width:100%%}code,pre{background:#f3f3f3}pre{padding:.5em;overflow:auto}</style>"
            "</head><body>\n%s\n</body></html>\n" % (html.escape(title), render(lines))
        )
        (out / page_name(md.name)).write_text(page, encoding="utf-8")
    if (docs / "images").is_dir():
        shutil.copytree(docs / "images", out / "images", dirs_exist_ok=True)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
