#!/usr/bin/env python3
"""Fails when README.md or a page under docs/ names a file or folder the tree does not hold, a
class in a table row whose header does not declare it, a name the code does not hold, a name
beside a header that does not declare it, a program or test a command runs that the build does
not define, or a folder of the layering table that is not there.

check-doc-paths.py [ROOT]   (default: the repository this script is in)

What is read: every inline code span (`...`) and every Markdown link of the pages outside
fenced code blocks (those hold commands and code to copy, not references), and the commands of
fenced blocks of shell commands (below).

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

A code span outside fenced blocks that is a name (`TStream`, `TCanvas::SetDeviceFrame`,
`Foo(v)` with its arguments) must be a word of the code: of the tree's sources, scripts and
CMake files (C and C++ without their comments; this check and its tests not counted). A name
made with "Foo" (`SetFoo`, `OnFoo`) stands for any; a name ending in a number counts when the
code holds its stem (`MAINICON256`, made at run time from "MAINICON"); a table whose first
heading is "records" names a file format's records, not the code's, and the class cells of a
class table are checked against their header as above.

A name paired with a header in prose must be declared in it, as in a class table. Paired means
`Name` (`dir/Header.h` ...), `Name` of, in or from `dir/Header.h`, and a list that names only
names after the header: (`dir/Header.h`: `A`, `B`, ...).

Fenced blocks of shell commands (no language, or sh, bash, shell, console) are commands to
copy. Their programs and tests must be ones the build defines, as its CMake files say (no build
is needed): a path under build/ to a program (`build/test/tests/engine/engine_formats_tests`:
the folder tests/engine defines engine_formats_tests), the regular expression of `ctest -R`
(some test must match it: an add_test name, a GoogleTest test of the sources, Suite.Test, or
a px_test program's shard, shard.PROGRAM.0), each pattern of `--gtest_filter=`, each name
after `--target` and the benchmarks `bench/run.sh` is given. A path under build/ in a code
span outside the blocks is checked in the same way. Words that are placeholders are skipped: in
capitals (`TARGET`, `FILE`), with '$', '<' or "...".

A table whose heading row starts with a "folder" column and has an "order" column is the
layering table: each folder in backticks ending in '/' in a row's order cell must be a folder
of the row's folder (rows of "the root" name their folders from the root, as paths).
"""
import bisect
import collections
import fnmatch
import os
import re
import shlex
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


def table_rows(lines):
    """(number, heading cells in lower case, cells) of every row of every table."""
    rows, heading = [], None
    for number, line in lines:
        if not line.lstrip().startswith("|"):
            heading = None
            continue
        cells = table_cells(line)
        if heading is None:
            heading = [c.lower() for c in cells]
        elif not set(line.strip()) <= set("|-: "):
            rows.append((number, heading, cells))
    return rows


def class_table_columns(heading):
    """(class column, header column) of a class-to-header table's heading, else None."""
    named = [i for i, c in enumerate(heading) if c.startswith("class")]
    headers = [i for i, c in enumerate(heading) if c in ("header", "headers")]
    return (named[0], headers[0]) if named and headers else None


def class_table_problems(root, name, lines, root_names):
    """The rows of class-to-header tables whose headers do not declare the names they list."""
    problems = []
    for number, heading, cells in table_rows(lines):
        columns = class_table_columns(heading)
        if not columns or len(cells) <= max(columns):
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


# --- Names of the code ---------------------------------------------------------------------

CODE_SUFFIXES = (".h", ".cpp", ".c", ".py", ".sh", ".cmake", ".txt", ".desktop", ".supp", ".rtf", ".in")
NAME_SPAN = re.compile(r"^~?([A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)(?:\(.*\))?$")
PLACEHOLDER_NAME = re.compile(r"Foo(?![a-z])")
WORD = re.compile(r"[A-Za-z_]\w*")


def is_code(path):
    base = os.path.basename(path)
    return path.endswith(CODE_SUFFIXES) or base == "CMakeLists.txt" or "." not in base


def code_words(root, files):
    """Every word of the tree's code: C and C++ without comments, other sources whole."""
    mine = {os.path.abspath(__file__), os.path.abspath(os.path.join(root, "tests/scripts/check_doc_paths_test.py"))}
    words = set()
    for f in files:
        full = os.path.join(root, f)
        if not is_code(f) or os.path.abspath(full) in mine or os.path.getsize(full) > (1 << 20):
            continue
        with open(full, encoding="utf-8", errors="replace") as stream:
            text = stream.read()
        if f.endswith((".h", ".cpp", ".c")):
            text = COMMENT_OR_STRING.sub(lambda m: " " if m.group(0).startswith("/") else m.group(0), text)
        words.update(WORD.findall(text))
    return words


def missing_words(span, words):
    """The words of a name span that the code does not hold (None when the span is no name)."""
    m = NAME_SPAN.match(span)
    if not m or PLACEHOLDER_NAME.search(span):
        return None
    return [w for w in WORD.findall(m.group(1))
            if w not in words and not (w[-1].isdigit() and w.rstrip("0123456789") in words)]


# --- Tables --------------------------------------------------------------------------------

def checked_name_text(lines):
    """The text of each line whose names the name check reads: a records table's rows and the
    class cells of class tables left out."""
    skipped = {}
    for number, heading, row in table_rows(lines):
        if heading and heading[0] == "records":
            skipped[number] = set(range(len(row)))
        elif class_table_columns(heading):
            skipped[number] = {class_table_columns(heading)[0]}
    for number, line in lines:
        if number in skipped:
            line = "|".join(c for i, c in enumerate(table_cells(line)) if i not in skipped[number])
        yield number, line


def name_problems(page, lines, words, root_names):
    problems = []
    for number, line in checked_name_text(lines):
        for m in CODE_SPAN.finditer(line):
            span = m.group(2).strip()
            missing = None if named_path(span, root_names) else missing_words(span, words)
            if missing:
                problems.append(f"{page}:{number}: `{span}` names {', '.join(missing)}, which the code does not hold")
    return problems


def layering_problems(root, page, lines):
    """Folders of the layering table's order cells that the row's folder does not hold."""
    problems = []
    for number, heading, row in table_rows(lines):
        orders = [i for i, c in enumerate(heading) if c.startswith("order")]
        if not heading or heading[0] != "folder" or not orders or len(row) <= orders[0]:
            continue
        folder = spans_of(row[0])
        if not folder or not folder[0].endswith("/"):
            continue
        for span in spans_of(row[orders[0]]):
            if span.endswith("/") and not os.path.isdir(os.path.join(root, folder[0], span)):
                problems.append(f"{page}:{number}: `{span}` is no folder of {folder[0]}")
    return problems


# --- Names beside headers ------------------------------------------------------------------

PAIR_NAME = r"`(~?[A-Za-z_]\w*(?:::~?[A-Za-z_]\w*)*)(?:\([^`]*\))?`"
PAIR_HEADER = r"`([\w./-]+\.h)`"
PAIRS = [re.compile(PAIR_NAME + r"\s*\(\s*" + PAIR_HEADER),
         re.compile(PAIR_NAME + r"\s+(?:of|in|from)\s+" + PAIR_HEADER)]
PAIR_LIST = re.compile(r"\(\s*" + PAIR_HEADER + r":((?:\s*(?:,|and|\.\.\.)?\s*" + PAIR_NAME.replace("(", "(?:", 1)
                       + r")+)\s*[;)]")


def pair_problems(root, page, lines):
    """Names that prose pairs with a header which does not declare them."""
    text, starts = "", []
    for number, line in lines:
        starts.append((len(text), number))
        text += line
    offsets = [o for o, _ in starts]

    def number_at(offset):
        return starts[bisect.bisect_right(offsets, offset) - 1][1]

    pairs = [(m.start(), m.group(1), m.group(2)) for p in PAIRS for m in p.finditer(text)]
    for m in PAIR_LIST.finditer(text):
        pairs += [(m.start(), n, m.group(1)) for n in re.findall(PAIR_NAME, m.group(2))]
    problems = []
    for offset, name, header in sorted(pairs):
        full = os.path.join(root, header)
        if PLACEHOLDER_NAME.search(name) or not os.path.isfile(full):
            continue
        if not declares(code_of(full), name):
            problems.append(f"{page}:{number_at(offset)}: `{name}` is paired with {header}, which does not declare it")
    return problems


# --- What the build defines ----------------------------------------------------------------

CMAKE_FUNCTION = re.compile(r"\bfunction\(\s*(\w+)\s+(\w+)[^)]*\)(.*?)\bendfunction\(\)", re.S | re.I)
CMAKE_FOREACH = re.compile(r"\bforeach\(\s*(\w+)\s+(?!IN\b|RANGE\b)([^)]*)\)", re.I)
CMAKE_DEFINER = re.compile(r"\b(add_executable|add_library|add_custom_target|add_test)\(\s*(NAME\s+)?([^\s)\"\[]+)", re.I)
GTEST = re.compile(r"^\s*(TEST|TEST_F|TEST_P|TYPED_TEST|TYPED_TEST_P)\(\s*(\w+)\s*,\s*(\w+)\s*\)", re.M)
GTEST_INSTANCES = re.compile(r"\bINSTANTIATE_(?:TYPED_)?TEST_SUITE_P\(\s*(\w+)\s*,\s*(\w+)")
BUILT_IN_TARGETS = {"all", "clean", "install", "test"}


class Build:
    """The programs, targets and CTest entries the CMake files define, by their folders."""

    def __init__(self, root, files):
        self.programs = collections.defaultdict(set)  # folder -> executables made there
        self.targets = set(BUILT_IN_TARGETS)
        self.tests = set()
        cmake = {f: open(os.path.join(root, f), encoding="utf-8", errors="replace").read()
                 for f in files if os.path.basename(f) == "CMakeLists.txt" or f.endswith(".cmake")}
        # Without comments, and without strings: text a function writes out is no definition.
        cmake = {f: re.sub(r'"(?:\\.|[^"\\])*"', '""', re.sub(r"#[^\n]*", "", t)) for f, t in cmake.items()}
        functions = {m.group(1): (m.group(2), m.group(3)) for t in cmake.values() for m in CMAKE_FUNCTION.finditer(t)}
        for f, text in cmake.items():
            folder = os.path.dirname(f)
            values = {m.group(1): m.group(2).split() for m in CMAKE_FOREACH.finditer(text)}
            for kind, name in self.definitions(CMAKE_FUNCTION.sub("", text)):
                for n in self.expand(name, values):
                    self.define(kind, folder, n)
            for function, (parameter, body) in functions.items():
                for call in re.finditer(rf"(?<![\w$]){function}\(\s*([^\s)]+)", CMAKE_FUNCTION.sub("", text)):
                    for kind, name in self.definitions(body):
                        for n in self.expand(name.replace("${" + parameter + "}", call.group(1)), values):
                            self.define(kind, folder, n)
                    if function == "px_test":
                        self.tests.add(f"shard.{call.group(1)}.0")
        for f in files:
            if f.endswith(".cpp") and f.startswith("tests/"):
                with open(os.path.join(root, f), encoding="utf-8", errors="replace") as stream:
                    self.add_googletests(stream.read())

    @staticmethod
    def definitions(text):
        return [(m.group(1).lower(), m.group(3)) for m in CMAKE_DEFINER.finditer(text)]

    @staticmethod
    def expand(name, values):
        names = [name]
        for variable in set(re.findall(r"\$\{(\w+)\}", name)):
            names = [n.replace("${" + variable + "}", v) for n in names for v in values.get(variable, ["X"])]
        return [re.sub(r"\$\{[^}]*\}", "X", n) for n in names]

    def define(self, kind, folder, name):
        if kind == "add_test":
            self.tests.add(name)
            return
        self.targets.add(name)
        if kind == "add_executable":
            self.programs[folder].add(name)

    def add_googletests(self, text):
        instances = collections.defaultdict(list)
        for m in GTEST_INSTANCES.finditer(text):
            instances[m.group(2)].append(m.group(1))
        for m in GTEST.finditer(text):
            kind, suite, test = m.groups()
            if kind == "TEST_P":
                self.tests.update(f"{p}/{suite}.{test}/0" for p in instances[suite] or ["X"])
            elif kind.startswith("TYPED_TEST"):
                self.tests.add(f"{suite}/0.{test}")
            else:
                self.tests.add(f"{suite}.{test}")


PLACEHOLDER_WORD = re.compile(r"(?<![A-Za-z])[A-Z][A-Z0-9]+(?![a-z])|[$<]|\.\.\.")
SHELL_FENCE = re.compile(r"^\s*(```|~~~)\s*(sh|bash|shell|console)?\s*$")


def program_problem(build, word):
    """What is wrong with a path under build/ that names a program, or None."""
    path = word[2:] if word.startswith("./") else word
    parts = path.split("/")
    if parts[0] != "build" or len(parts) < 4 or path.endswith("/") or PLACEHOLDER_WORD.search(path):
        return None
    folder, program = "/".join(parts[2:-1]), parts[-1]
    if program in build.programs.get(folder, ()):
        return None
    return f"{path} names a program that {folder}/ does not build"


def command_problems(build, words):
    """What is wrong with the programs and tests one command line names."""
    problems = []
    command = words[0][2:] if words[0].startswith("./") else words[0]
    for i, word in enumerate(words):
        if word.startswith(("build/", "./build/")):
            problems.append(program_problem(build, word))
        if word.startswith("--gtest_filter="):
            for pattern in word.split("=", 1)[1].split("-")[0].split(":"):
                if pattern and not PLACEHOLDER_WORD.search(pattern) and \
                        not any(fnmatch.fnmatchcase(t, pattern) for t in build.tests):
                    problems.append(f"--gtest_filter pattern {pattern} matches no test of the sources")
        following = words[i + 1] if i + 1 < len(words) else ""
        if command == "ctest" and word in ("-R", "--tests-regex") and following:
            try:
                matches = any(re.search(following, t) for t in build.tests)
            except re.error:
                matches = False
            if not matches:
                problems.append(f"ctest -R {following} matches no test the build defines")
        if word == "--target":
            for target in words[i + 1:]:
                if target.startswith("-"):
                    break
                if not PLACEHOLDER_WORD.search(target) and target not in build.targets:
                    problems.append(f"--target {target} is no target of the build")
    if command == "bench/run.sh":
        for name in words[1:]:
            if not name.startswith("-") and not PLACEHOLDER_WORD.search(name) and name not in build.programs["bench"]:
                problems.append(f"bench/run.sh {name}: no benchmark of that name")
    return [p for p in problems if p]


# --- The pages -----------------------------------------------------------------------------

def read_page(page):
    """(outside, commands): the lines outside fenced blocks and those of shell blocks, numbered."""
    outside, commands, fence = [], [], None
    with open(page, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            if FENCE.match(line):
                fence = None if fence is not None else ("shell" if SHELL_FENCE.match(line) else "other")
                continue
            if fence is None:
                outside.append((number, line))
            elif fence == "shell":
                commands.append((number, line))
    return outside, commands


def check(root):
    files = tree_files(root)
    base_names = collections.Counter(os.path.basename(f) for f in files)
    root_names = set(os.listdir(root)) - SKIPPED_FOLDERS
    words = code_words(root, files)
    build = Build(root, files)
    problems = []
    for page in pages(root):
        name = os.path.relpath(page, root)
        outside, commands = read_page(page)
        for number, line in outside:
            for m in CODE_SPAN.finditer(line):
                path = named_path(m.group(2), root_names)
                if path and "/" not in path and base_names[path] > 1 and path not in root_names:
                    problems.append(f"{name}:{number}: `{m.group(2)}` names {base_names[path]} files; "
                                    "write it from the root")
                elif path and not present(root, path, files, base_names):
                    problems.append(f"{name}:{number}: `{m.group(2)}` names {path}, which the tree does not hold")
                program = program_problem(build, m.group(2).split()[0]) if m.group(2).strip() else None
                if program:
                    problems.append(f"{name}:{number}: `{m.group(2)}`: {program}")
            for m in LINK.finditer(CODE_SPAN.sub("", line)):
                target, _, anchor = m.group(1).partition("#")
                if re.match(r"^[a-z]+:", target):
                    continue
                full = os.path.normpath(os.path.join(os.path.dirname(page), target)) if target else page
                if not os.path.exists(full):
                    problems.append(f"{name}:{number}: the link to {m.group(1)} leads nowhere")
                elif anchor and (not full.endswith(".md") or anchor not in anchors(full)):
                    problems.append(f"{name}:{number}: the link to {m.group(1)} names no heading there")
        for number, line in commands:
            try:
                command = shlex.split(line, comments=True)
            except ValueError:
                continue
            if command:
                problems += [f"{name}:{number}: {p}" for p in command_problems(build, command)]
        problems += class_table_problems(root, name, outside, root_names)
        problems += name_problems(name, outside, words, root_names)
        problems += pair_problems(root, name, outside)
        problems += layering_problems(root, name, outside)
    return problems


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} path(s), name(s) or command(s) in the documentation that the tree does not "
              "hold (scripts/check-doc-paths.py)", file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
