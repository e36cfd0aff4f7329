#!/usr/bin/env python3
"""Checks the built user guide against the program.

    tools/check-guide.py SOURCES HTML_FOLDER LOCALES

SOURCES holds the guide's Markdown, one <language>.md each; HTML_FOLDER the pages built from
them (varnocfg-guide-<language>.html); LOCALES the template and the catalogues. Fails, naming
what is wrong, when a page is missing, shows a picture it does not carry inside itself, or
quotes in bold a text the program does not show: every bold text of a language's guide is a
menu item, button, label or message of the program, in that language's catalogue or in
English. A format directive of the catalogue (%s, %d, ...) stands in the guide as "..." or as
an example ("COM3"); a message with line breaks is quoted whole, its breaks as spaces, or by
one of its lines. Each picture of a language's guide is that language's window
(<name>-<language>.png), and in a part about Windows the Windows window (guide-windows-...);
only the language question of the first start, which is English before any language is
chosen, is the same picture in every guide.
"""
import pathlib
import re
import sys

DIRECTIVE = re.compile(r"%(?:\d+\$)?[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[sdcuxXf]")
ESCAPES = {"n": "\n", "t": " ", '"': '"', "\\": "\\"}


def unquote(lines):
    text = "".join(re.findall(r'^"(.*)"$', lines, re.M))
    return re.sub(r"\\(.)", lambda m: ESCAPES.get(m.group(1), m.group(1)), text)


def normalised(text):
    return " ".join(DIRECTIVE.sub("…", text).split())


def catalogue_texts(path, translated):
    """The texts of a template (msgids) or a catalogue (msgids and their translations)."""
    texts = set()
    for entry in pathlib.Path(path).read_text(encoding="utf-8").split("\n\n"):
        if entry.lstrip().startswith("#~"):
            continue
        # A text with plural forms has its original twice (msgid, msgid_plural) and a
        # translation per form (msgstr[0], msgstr[1], ...).
        originals = re.findall(r'^msgid(?:_plural)? ((?:".*"\n?)+)', entry + "\n", re.M)
        translations = re.findall(r'^msgstr(?:\[\d+\])? ((?:".*"\n?)+)', entry + "\n", re.M)
        if not originals:
            continue
        for quoted in originals + (translations if translated else []):
            text = unquote(quoted)
            texts.add(normalised(text))
            texts.update(normalised(line) for line in text.split("\n"))
    texts.discard("")
    return texts


def shown(quoted, known, patterns):
    return quoted in known or any(pattern.fullmatch(quoted) for pattern in patterns)


SAME_IN_EVERY_LANGUAGE = {"guide-language-dialog.png"}


def picture_problems(source, language):
    """Pictures of another language's window, or of the Linux window where Windows is meant."""
    problems = []
    heading = ""
    for line in source.read_text(encoding="utf-8").splitlines():
        if line.startswith("#"):
            heading = line
        for picture in re.findall(r"!\[[^]]*\]\(([^)]+)\)", line):
            if picture in SAME_IN_EVERY_LANGUAGE:
                continue
            if not picture.endswith(f"-{language}.png"):
                problems.append(f"{source}: the picture {picture} is not of the {language} window")
            if "Windows" in heading and not picture.startswith("guide-windows-"):
                problems.append(f"{source}: the picture {picture} under \"{heading}\" is not of the Windows window")
    return problems


def main(sources, html_folder, locales):
    english = catalogue_texts(pathlib.Path(locales) / "varnocfg.pot", False)
    problems = []
    for source in sorted(pathlib.Path(sources).glob("*.md")):
        language = source.stem
        known = set(english)
        if language != "en":
            known |= catalogue_texts(pathlib.Path(locales) / f"{language}.po", True)
        patterns = [re.compile(".+".join(map(re.escape, text.split("…")))) for text in known if "…" in text]
        problems += picture_problems(source, language)
        for quoted in re.findall(r"\*\*(.+?)\*\*", source.read_text(encoding="utf-8"), re.S):
            if not shown(normalised(quoted), known, patterns):
                problems.append(f"{source}: the program shows no text \"{normalised(quoted)}\"")
        page = pathlib.Path(html_folder) / f"varnocfg-guide-{language}.html"
        if not page.is_file():
            problems.append(f"{page}: not built")
            continue
        html = page.read_text(encoding="utf-8")
        pictures = re.findall(r"<img\b[^>]*\bsrc=\"([^\"]*)\"", html)
        if not pictures:
            problems.append(f"{page}: no pictures")
        for picture in pictures:
            if not picture.startswith("data:image/"):
                problems.append(f"{page}: the picture {picture} is not embedded")
    for problem in dict.fromkeys(problems):
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
