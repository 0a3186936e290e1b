#!/usr/bin/env python3
"""Fails when README.md or a page under docs/ names a file or folder the tree does not hold, or
names a class in a table row whose header does not declare it.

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
  - it has no '/' and exactly one file of the tree has that name (pages name the files of the
    folder they are speaking of by their name alone); a name that two files share must be written
    from the root, unless a file of that name stands at the root (`run.sh`).
Markdown link targets that are not web addresses are relative to the page's own folder, as a
Markdown viewer follows them (`[engine](engine.md)`, `[README](../README.md)`); an anchor
(`engine.md#the-view`, `#layout`) must name a heading of the page it leads to, by the anchors
GitHub makes of headings (lower case, blanks made '-', other punctuation dropped).
The tree is the files on disk, without `.git/` and `build/`.

A table whose heading row has a column starting with "class" and a column "header" or "headers"
(`| class or routine | folder | header |`) maps names to headers: every name in backticks in a
row's class cell (paths aside) must be declared in one of the headers in backticks in its header
cell. Declared means, outside comments and strings: the name of a class, struct, union, enum or
namespace that is not only a forward declaration, an enumerator, the name of a macro, a `using`
alias or a typedef, or a name following a type and followed by "(", "=", ";", "{" or "[" (a
function, a member function, a variable or a constant). A header that only uses the name does
not declare it.
"""
import collections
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


COMMENT_OR_STRING = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
IDENTIFIER = re.compile(r"^[A-Za-z_]\w*(::[A-Za-z_]\w*)*$")
# Words after which a name is a type, or is called, cast or assigned: not a name declared.
NOT_TYPES = {"return", "new", "delete", "throw", "case", "goto", "else", "do", "sizeof", "decltype",
             "co_return", "co_yield", "class", "struct", "union", "enum", "typename", "operator",
             "public", "protected", "private", "virtual", "const", "volatile", "static", "inline",
             "constexpr", "extern", "friend", "explicit", "mutable", "unsigned", "signed"}


def without_comments(text):
    """C++ text without its comments, and with its strings and characters emptied."""
    return COMMENT_OR_STRING.sub(lambda m: " " if m.group(0).startswith("/") else '""', text)


def code_of(header):
    with open(header, encoding="utf-8", errors="replace") as f:
        return without_comments(f.read())


def declares(code, name):
    """Whether code declares name (the last part of a qualified name)."""
    word = re.escape(name.split("::")[-1])
    if re.search(rf"\b(class|struct|union|enum(\s+class)?|namespace)\s+(\w+::)*{word}(?=\s*(final\b|:(?!:)|\{{))", code):
        return True
    if any(re.search(rf"\b{word}\b", body) for body in re.findall(r"\benum\b[^{;]*\{([^}]*)\}", code)):
        return True
    if re.search(rf"#\s*define\s+{word}\b|\busing\s+{word}\s*=|\btypedef\b[^;]*\b{word}\s*;", code):
        return True
    for m in re.finditer(rf"(?<![\w:.>-]){word}\s*[(=;{{\[]", code):
        # What stands before the name must be a type: a word, a template's ">", or "*" and "&"
        # written against one ("T* Name(", not "a * Name(").
        before = code[:m.start()].rstrip()
        marks = before.rstrip("*&")
        if marks != before and (not marks or not re.search(r"[\w>]$", marks) or marks != marks.rstrip()):
            continue
        if marks.endswith(">"):
            return True
        last = re.search(r"(\w+)$", marks)
        if last and last.group(1) not in NOT_TYPES and not last.group(1)[0].isdigit():
            return True
    return False


def table_cells(line):
    return [c.strip() for c in line.strip().strip("|").split("|")]


def spans_of(cell):
    return [m.group(2).strip() for m in CODE_SPAN.finditer(cell)]


def class_table_problems(root, name, lines, root_names):
    """The rows of class-to-header tables whose headers do not declare the names they list."""
    problems, columns = [], None
    for number, line in lines:
        if not line.lstrip().startswith("|"):
            columns = None
            continue
        cells = table_cells(line)
        if columns is None:
            heads = [c.lower() for c in cells]
            named = [i for i, c in enumerate(heads) if c.startswith("class")]
            headers = [i for i, c in enumerate(heads) if c in ("header", "headers")]
            columns = (named[0], headers[0]) if named and headers else ()
            continue
        if not columns or set(line.strip()) <= set("|-: "):
            continue
        if len(cells) <= max(columns):
            continue
        names = [s for s in spans_of(cells[columns[0]]) if IDENTIFIER.match(s) and not named_path(s, root_names)]
        heads = [s for s in spans_of(cells[columns[1]]) if s.endswith(".h") and os.path.isfile(os.path.join(root, s))]
        if names and not heads:
            problems.append(f"{name}:{number}: the row names {', '.join(names)} but no header of the tree")
            continue
        codes = [code_of(os.path.join(root, h)) for h in heads]
        for n in names:
            if not any(declares(c, n) for c in codes):
                problems.append(f"{name}:{number}: `{n}` is declared in none of {', '.join(heads)}")
    return problems


def check(root):
    files = tree_files(root)
    base_names = collections.Counter(os.path.basename(f) for f in files)
    root_names = set(os.listdir(root)) - SKIPPED_FOLDERS
    problems = []
    for page in pages(root):
        name = os.path.relpath(page, root)
        in_fence = False
        outside_fences = []
        with open(page, encoding="utf-8") as f:
            for number, line in enumerate(f, 1):
                if FENCE.match(line):
                    in_fence = not in_fence
                    continue
                if in_fence:
                    continue
                outside_fences.append((number, line))
                for m in CODE_SPAN.finditer(line):
                    path = named_path(m.group(2), root_names)
                    if path and "/" not in path and base_names[path] > 1 and path not in root_names:
                        problems.append(f"{name}:{number}: `{m.group(2)}` names {base_names[path]} files; "
                                        "write it from the root")
                    elif path and not present(root, path, files, base_names):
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
        problems += class_table_problems(root, name, outside_fences, root_names)
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} path(s) or name(s) in the documentation that the tree does not hold "
              "(scripts/check-doc-paths.py)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
