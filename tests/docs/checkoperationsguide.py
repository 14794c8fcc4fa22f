#!/usr/bin/python3
"""Holds docs/operations.md to the program: the guide names settings, log lines, messages and
options that an operator will look for, so each must be one the program really has.

- CONTROL.INI: the keys the guide's tables list are exactly the keys the service reads, and each
  default the guide gives is the one in the code.
- The log lines of the guide's table, and every message the guide quotes, are texts of the
  program: a string literal of src/ or apps/ (a "%1" in it stands for any text, as "..." does in
  the guide). A quoted line may also be one of the program's log prefixes followed by a text
  that comes from elsewhere (the database, the mail library).
- Every --option the guide shows is one that one of the programs accepts.

Run by ctest; prints each mismatch and exits 1.
"""

import functools
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2]
GUIDE = ROOT / "docs" / "operations.md"
SETTINGS_SOURCE = ROOT / "src" / "service" / "servicesettings.cpp"
WILDCARD = "\0"
MIN_FIXED = 5

# Code spans that are neither messages nor settings: commands, SQL, file and unit names.
COMMAND_WORDS = {"systemctl", "journalctl", "sudo", "iconv", "odbcinst", "update-ca-certificates",
                 "systemd-creds", "tresvia-service", "tresvia-template", "tresvia-desk", "UPDATE", "SELECT", "INSERT",
                 "..."}


def unescape(literal):
    escapes = {"n": "\n", "r": "\r", "t": "\t", "0": "\0"}
    return re.sub(r"\\(.)", lambda m: escapes.get(m.group(1), m.group(1)), literal)


def source_texts():
    """Every string literal of the program, adjacent literals joined as the compiler joins them."""
    literal = r'"(?:[^"\\\n]|\\.)*"'
    texts = set()
    for folder in ("src", "apps"):
        for path in (ROOT / folder).rglob("*.cpp"):
            code = path.read_text(encoding="utf-8")
            for match in re.finditer(literal + r"(?:\s*" + literal + r")*", code):
                parts = re.findall(literal, match.group(0))
                text = "".join(unescape(p[1:-1]) for p in parts)
                texts.add(re.sub(r"%\d", WILDCARD, text))
    return texts


def compatible(a, b):
    """Whether some text fits both a and b, each with WILDCARD standing for any text."""
    @functools.lru_cache(maxsize=None)
    def fits(i, j):
        if i == len(a) and j == len(b):
            return True
        if i < len(a) and a[i] == WILDCARD and (fits(i + 1, j) or (j < len(b) and fits(i, j + 1))):
            return True
        if j < len(b) and b[j] == WILDCARD and (fits(i, j + 1) or (i < len(a) and fits(i + 1, j))):
            return True
        return i < len(a) and j < len(b) and a[i] == b[j] and fits(i + 1, j + 1)
    return fits(0, 0)


def is_program_text(quoted, texts, prefixes=()):
    quoted = quoted.replace("...", WILDCARD)
    # Only literals that share a few letters with the quote are worth a full comparison.
    grams = {f[i:i + MIN_FIXED] for f in quoted.split(WILDCARD) for i in range(len(f) - MIN_FIXED + 1)}
    for text in texts:
        # A literal that is mostly placeholders ("%1: %2") would fit any text.
        fixed = len(text) - text.count(WILDCARD)
        if fixed < max(MIN_FIXED, 3 * text.count(WILDCARD)):
            continue
        if any(gram in text for gram in grams) and compatible(quoted, text):
            return True
    return any(quoted.startswith(prefix) and len(quoted) > len(prefix) for prefix in prefixes)


def section(guide, heading):
    """The text under a heading, up to the next heading of the same or a higher level."""
    level = heading.split()[0]
    start = guide.index(heading + "\n")
    following = re.compile(r"^#{1,%d} " % len(level), re.M)
    end = following.search(guide, start + len(heading) + 1)
    return guide[start:end.start() if end else len(guide)]


def first_cells(text):
    return [line.split("|")[1].strip() for line in text.splitlines()
            if line.startswith("| ") and not line.startswith("| Key") and not line.startswith("| Line")]


def code_spans(text):
    return [re.sub(r"\s+", " ", span) for span in re.findall(r"`([^`]+)`", text)]


def default_functions(line):
    """The bodies of the functions a settings line takes its default from (defaultOdbcDriver()),
    where the default depends on the platform and so lives in src/platform."""
    bodies = []
    for name in re.findall(r"\b(default\w*)\(\)", line):
        for header in (ROOT / "src").rglob("*.h"):
            source = header.read_text(encoding="utf-8")
            found = re.search(r"QString %s\(\) \{(.*?)\n\}" % name, source, re.S)
            if found:
                bodies.append(found.group(1))
    return " ".join(bodies)


def check_keys(guide, problems):
    code = SETTINGS_SOURCE.read_text(encoding="utf-8")
    read = re.findall(r'\((?:kSection|ini), QStringLiteral\("([A-Z0-9_]+)"\)', code)
    listed = {}
    for cell in first_cells(section(guide, "## CONTROL.INI")):
        row = next(line for line in guide.splitlines() if line.startswith("| " + cell + " |"))
        listed[cell.strip("`")] = row.split("|")[2].strip()
    for key in sorted(set(read) - set(listed)):
        problems.append("CONTROL.INI key %s is read by the service but not in the guide" % key)
    for key, default in sorted(listed.items()):
        if key not in read:
            problems.append("CONTROL.INI key %s is in the guide but the service does not read it" % key)
            continue
        line = next(line for line in code.splitlines() if '"%s"' % key in line)
        if default != "empty" and default.strip("`") not in line + default_functions(line):
            problems.append("CONTROL.INI key %s: default %s is not the one in the code: %s"
                            % (key, default, line.strip()))


def check_log_lines(guide, texts, problems):
    prefixes = []
    for cell in first_cells(section(guide, "### The log: HISTORIAL.TXT")):
        # The line's own text is the first code span of the cell; what follows describes the rest.
        spans = code_spans(cell)
        if not spans:
            continue
        # The separator is built from its length, not written out.
        if spans[0] != "*" * 36 and not is_program_text(spans[0], texts):
            problems.append("log line %r is not a text of the program" % spans[0])
        prefixes.append(spans[0])
    return prefixes


def check_messages(guide, texts, prefixes, problems):
    # The settings tables hold values (a driver's name, an address), checked by check_keys.
    settings = section(guide, "## CONTROL.INI")
    prose = guide.replace(settings, "\n".join(l for l in settings.splitlines() if not l.startswith("|")))
    for span in code_spans(prose):
        words = span.split()
        if len(words) < 2 or words[0] in COMMAND_WORDS or words[0].startswith(("-", "/", "[")) or "=" in words[0]:
            continue
        if not is_program_text(span, texts, prefixes):
            problems.append("message %r is not a text of the program" % span)


def check_options(guide, texts, problems):
    for option in sorted(set(re.findall(r"(?<![\w-])--[a-z][a-z-]*", guide))):
        if not any(option in text for text in texts):
            problems.append("option %s is accepted by no program" % option)


def main():
    guide = GUIDE.read_text(encoding="utf-8")
    texts = source_texts()
    problems = []
    check_keys(guide, problems)
    prefixes = check_log_lines(guide, texts, problems)
    check_messages(guide, texts, prefixes, problems)
    check_options(guide, texts, problems)
    for problem in problems:
        print("docs/operations.md: " + problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
