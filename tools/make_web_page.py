#!/usr/bin/env python3
"""Writes the page as one file: the template with each line
`<!-- script NAME -->` replaced by NAME (a file beside the template, or
`module`, the program's module) inside a <script> element.

usage: make_web_page.py TEMPLATE MODULE OUTPUT
"""
import os
import re
import sys

SCRIPT_LINE = re.compile(r"^\s*<!-- script (\S+) -->\s*$")


def script(text):
    # A "</script" inside the code would end the element early; "<\/" is
    # the same text to JavaScript wherever it may stand in a string.
    return "<script>\n" + text.replace("</script", "<\\/script") + "\n</script>\n"


def main(template, module, output):
    folder = os.path.dirname(template)
    lines = []
    with open(template, encoding="utf-8") as f:
        for line in f:
            m = SCRIPT_LINE.match(line)
            if not m:
                lines.append(line)
                continue
            name = m.group(1)
            path = module if name == "module" else os.path.join(folder, name)
            with open(path, encoding="utf-8") as s:
                lines.append(script(s.read()))
    with open(output + ".tmp", "w", encoding="utf-8") as f:
        f.writelines(lines)
    os.replace(output + ".tmp", output)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    main(*sys.argv[1:])
