#!/usr/bin/env python3
"""Writes a manual page from a program's --help text.

    packaging/helpman.py PROGRAM VERSION DATE SUMMARY [INCLUDE...] < HELP > PAGE.1

The help text has the form the programs print: "Usage: ..." first, paragraphs at the left
margin, headings that end in ":" alone on their line, and below them lists of two columns
(a term, two or more spaces, its description, continued on deeper indented lines),
indented paragraphs and indented command lines (those that start with the program's
name, continued after a trailing backslash). Each list item becomes an item of the page,
so no list runs into a paragraph, and the version is given rather than asked of the
program, whose --version also names the files of the folder it runs from.

"Options:", "Commands:" and "Exit codes:" become the sections OPTIONS, COMMANDS and EXIT
STATUS; every other heading a subsection of DESCRIPTION. An INCLUDE holds sections as
"[NAME]" followed by roff text: a section of the help's with that name gets the text after
its own, any other follows in the order given.
"""
import re
import sys

SECTIONS = {"Options": "OPTIONS", "Commands": "COMMANDS", "Exit codes": "EXIT STATUS"}
ENTRY = re.compile(r"^  (\S(?:.*?\S)?) {2,}(\S.*)$")


def roff(text):
    text = text.replace("\\", "\\e").replace("-", "\\-")
    return "\\&" + text if text[:1] in (".", "'") else text


def blocks(lines):
    block = []
    for line in lines:
        if line.strip():
            block.append(line.rstrip())
        elif block:
            yield block
            block = []
    if block:
        yield block


def indented(block, program):
    """The roff of a block of indented lines: list items, paragraphs, command lines."""
    out = []
    kind = None
    for line in block:
        indent = len(line) - len(line.lstrip())
        entry = ENTRY.match(line) if indent == 2 else None
        if kind == "example" and out[-1].endswith("\\e"):
            out.append(roff(line.strip()))
            continue
        if kind == "example":
            out += [".fi", ".RE"]
        if entry:
            out += [".TP", "\\fB" + roff(entry.group(1)) + "\\fR", roff(" ".join(entry.group(2).split()))]
            kind = "entry"
        elif indent > 2 and kind in ("entry", "prose"):
            out.append(roff(" ".join(line.split())))
        elif line.lstrip().startswith(program + " "):
            out += [".PP", ".RS", ".nf", roff(line.strip())]
            kind = "example"
        else:
            if kind != "prose":
                out.append(".PP")
            out.append(roff(line.strip()))
            kind = "prose"
    if kind == "example":
        out += [".fi", ".RE"]
    return out


def page(program, version, date, summary, help_text, includes):
    lines = help_text.splitlines()
    usage = lines.pop(0)
    if not usage.startswith("Usage: " + program):
        sys.exit(f"helpman.py: the help of {program} does not begin with \"Usage: {program}\"")
    sections = {"DESCRIPTION": []}
    current = sections["DESCRIPTION"]
    for block in blocks(lines):
        if not block[0].startswith(" "):
            heading = block[0][:-1] if block[0].endswith(":") else None
            if heading in SECTIONS:
                current = sections.setdefault(SECTIONS[heading], [])
                block = block[1:]
            else:
                current = sections["DESCRIPTION"]
                if heading is not None:
                    current.append(f'.SS "{roff(heading)}"')
                    block = block[1:]
                else:
                    prose = []
                    while block and not block[0].startswith(" "):
                        prose.append(roff(block.pop(0)))
                    current += [".PP"] + prose
        current += indented(block, program)
    order = ["DESCRIPTION"] + [name for name in SECTIONS.values() if name in sections]
    for include in includes:
        name = None
        with open(include, encoding="utf-8") as text:
            for line in text.read().splitlines():
                found = re.fullmatch(r"\[(.+)\]", line)
                if found:
                    name = found.group(1)
                    if name not in sections:
                        sections[name] = []
                        order.append(name)
                elif name:
                    sections[name].append(line)
    out = [f'.TH {roff(program.upper())} 1 "{date}" "{program} {version}" "User Commands"',
           ".SH NAME", f"{roff(program)} \\- {roff(summary)}", ".SH SYNOPSIS",
           f"\\fB{roff(program)}\\fR {roff(usage[len('Usage: ') + len(program):].strip())}"]
    for name in order:
        out.append(f'.SH "{name}"')
        out += sections[name]
    return "\n".join(out) + "\n"


if __name__ == "__main__":
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    sys.stdout.write(page(*sys.argv[1:5], sys.stdin.read(), sys.argv[5:]))
