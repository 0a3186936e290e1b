#!/usr/bin/env python3
"""Fails when README.md or a page under docs/ names a file or folder the tree does not hold.

check-doc-paths.py [ROOT]   (default: the repository this script is in)

What is read: every inline code span (`...`) and every Markdown link of the pages, outside
fenced code blocks (those hold commands and code to copy, not references).

A code span names a path when, after a leading "./" is taken off, it
  - contains a '/' and starts with a name standing at the repository root (`engine/io/`,
    `.ci/run`, `run.sh`), or
  - ends with one of SUFFIXES (`Stretch.h`, `platform/rtl/Arith.h`).
Everything else is not a path: a MIME type (`image/png`), `ExtTextOutA/W`, a class name.
A span with blanks is a command line: only its first word is taken (`bench/run.sh NAME`).
Not checked, as they lie outside the tree or stand for many files: spans with "://", a '$' or
"~" (`$XDG_CONFIG_HOME/...`, `$PREFIX/bin/pixolen`), a placeholder in angle brackets
(`fuzz/corpus/<name>/`) or "..."; absolute paths (`/usr/bin/python3`); paths starting with
"../" or "build/" (what a build writes).

Code-span paths are relative to the repository root, on every page; a page never names a path
in backticks relative to its own folder. A path is there when
  - it exists (a trailing '/' asks for a folder);
  - it has no suffix and PATH.cpp exists: a program named by its source (`bench/html_bench`);
  - it holds a glob ('*', '?', "{a,b}") that matches at least one file (or, without a '/',
    the name of one);
  - it has no '/' and some file of the tree has that name (pages name the files of the folder
    they are speaking of by their name alone).
Markdown link targets that are not web addresses are relative to the page's own folder, as a
Markdown viewer follows them (`[engine](engine.md)`, `[README](../README.md)`); an anchor
(`engine.md#the-view`, `#layout`) must name a heading of the page it leads to, by the anchors
GitHub makes of headings (lower case, blanks made '-', other punctuation dropped).
The tree is the files on disk, without `.git/` and `build/`.
"""
import fnmatch
import os
import re
import sys

SUFFIXES = (".h", ".cpp", ".py", ".sh", ".cmake", ".md", ".txt", ".supp", ".rtf", ".desktop")
SKIPPED_FOLDERS = {".git", "build"}
FENCE = re.compile(r"^\s*(```|~~~)")
CODE_SPAN = re.compile(r"(`+)(.+?)\1")
LINK = re.compile(r"\[[^\]]*\]\(([^)\s]+)(?:\s+\"[^\"]*\")?\)")
GLOB = re.compile(r"[*?{]")


def anchors(page):
    """The anchors of a page's headings, as GitHub makes them."""
    found, seen, in_fence = set(), {}, False
    with open(page, encoding="utf-8") as f:
        for line in f:
            if FENCE.match(line):
                in_fence = not in_fence
            m = None if in_fence else re.match(r"^#{1,6}\s+(.*?)\s*#*\s*$", line)
            if not m:
                continue
            slug = re.sub(r"[^\w\- ]", "", m.group(1).strip().lower()).replace(" ", "-")
            n = seen.get(slug, 0)
            seen[slug] = n + 1
            found.add(slug if n == 0 else f"{slug}-{n}")
    return found


def pages(root):
    found = [os.path.join(root, "README.md")] if os.path.isfile(os.path.join(root, "README.md")) else []
    for folder, subfolders, names in os.walk(os.path.join(root, "docs")):
        subfolders.sort()
        found += [os.path.join(folder, n) for n in sorted(names) if n.endswith(".md")]
    return found


def tree_files(root):
    """Every file of the tree as a path from the root."""
    files = []
    for folder, subfolders, names in os.walk(root):
        if folder == root:
            subfolders[:] = [s for s in subfolders if s not in SKIPPED_FOLDERS]
        files += [os.path.relpath(os.path.join(folder, n), root) for n in names]
    return files


def brace_expand(pattern):
    m = re.search(r"\{([^{}]*)\}", pattern)
    if not m:
        return [pattern]
    return [e for alt in m.group(1).split(",")
            for e in brace_expand(pattern[:m.start()] + alt + pattern[m.end():])]


def named_path(span, root_names):
    """The path a code span names, or None when it names none."""
    word = span.strip().split()[0] if span.strip() else ""
    if word.startswith("./"):
        word = word[2:]
    if not word or "://" in word or "$" in word or "~" in word or "<" in word or "..." in word:
        return None
    if word.startswith(("/", "../", "build/")):
        return None
    if "/" in word and word.split("/")[0] in root_names:
        return word
    if word.endswith(SUFFIXES) and not word.startswith("."):
        return word
    return None


def present(root, path, files, base_names):
    if GLOB.search(path):
        patterns = brace_expand(path.rstrip("/"))
        if "/" not in path:
            return any(fnmatch.fnmatchcase(n, p) for p in patterns for n in base_names)
        return any(fnmatch.fnmatchcase(f, p) or fnmatch.fnmatchcase(os.path.dirname(f), p)
                   for p in patterns for f in files)
    if "/" not in path:
        return path in base_names or os.path.exists(os.path.join(root, path))
    full = os.path.join(root, path)
    if path.endswith("/"):
        return os.path.isdir(full)
    if os.path.exists(full):
        return True
    return not os.path.splitext(path)[1] and os.path.isfile(full + ".cpp")


def check(root):
    files = tree_files(root)
    base_names = {os.path.basename(f) for f in files}
    root_names = set(os.listdir(root)) - SKIPPED_FOLDERS
    problems = []
    for page in pages(root):
        name = os.path.relpath(page, root)
        in_fence = False
        with open(page, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if FENCE.match(line):
                    in_fence = not in_fence
                    continue
                if in_fence:
                    continue
                for m in CODE_SPAN.finditer(line):
                    path = named_path(m.group(2), root_names)
                    if path and not present(root, path, files, base_names):
                        problems.append(f"{name}:{number}: `{m.group(2)}` names {path}, which the tree does not hold")
                for m in LINK.finditer(CODE_SPAN.sub("", line)):
                    target, _, anchor = m.group(1).partition("#")
                    if re.match(r"^[a-z]+:", target):
                        continue
                    full = os.path.normpath(os.path.join(os.path.dirname(page), target)) if target else page
                    if not os.path.exists(full):
                        problems.append(f"{name}:{number}: the link to {m.group(1)} leads nowhere")
                    elif anchor and (not full.endswith(".md") or anchor not in anchors(full)):
                        problems.append(f"{name}:{number}: the link to {m.group(1)} names no heading there")
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} path(s) in the documentation that the tree does not hold "
              "(scripts/check-doc-paths.py)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
