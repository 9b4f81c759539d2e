#!/usr/bin/env python3
"""Lists the functions of src/ and decoder/ longer than a number of lines
(80 unless told), longest first: lines, file:line and the function's name.
Exits 1 when there is any.

Usage: long-functions.py [--max N] [SOURCE_ROOT]

A function's length runs from the line of its parameter list's opening
bracket to the line of its closing brace. The body is found by counting
braces after comments, strings and preprocessor lines are blanked; a brace
at namespace or class level that follows a parameter list opens a function
(a lambda inside a function counts as part of it), while the braces of a
constructor's member initialisers and of braced arguments do not. A
heuristic for this code's layout, not a parser.
"""

import os
import re
import sys

TYPE_HEAD = re.compile(r"\b(namespace|class|struct|union|enum)\b")
NAME_BEFORE_PARAMETERS = re.compile(r"([~\w:<>]+(?:operator\s*\S+)?)\s*$")


def blank_out(text):
    """The text with comments, string and character literals and preprocessor
    lines turned into blanks; line breaks stay where they were."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text[i] == "\\" and i + 1 < n and text[i + 1] == "\n":
                    out.append(" \n")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            continue
        if c == "\n":
            line_start = True
            out.append(c)
            i += 1
            continue
        if not c.isspace():
            line_start = False
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                out.append(" ")
                i += 1
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            match = re.match(r'R"([^(]*)\(', text[i:])
            end = text.find(")" + match.group(1) + '"', i) if match else -1
            end = n if end < 0 else end + len(match.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c in "\"'" and not (c == "'" and i > 0 and text[i - 1].isalnum()):
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(" " * (min(j, n - 1) + 1 - i))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def long_functions(path, limit):
    with open(path, encoding="utf-8", errors="replace") as f:
        text = blank_out(f.read())
    found = []
    stack = []  # kinds of the open braces: type, function, init, other
    head, head_at = "", 0  # text since the last statement or scope, and where it starts
    function_start = None
    line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
        in_function = "function" in stack
        if c == "{":
            if in_function:
                stack.append("other")
                continue
            kind = "other"
            if stack and stack[-1] in ("other", "init"):
                kind = "other"
            elif TYPE_HEAD.search(head) and "(" not in head:
                kind = "type"
            elif head.count("(") > head.count(")"):
                kind = "init"  # a braced value among arguments
            elif ")" in head:
                after = head[head.rfind(")") + 1:]
                before = head.rstrip()
                if re.search(r"(?<!:):(?!:)", after) and before and (before[-1].isalnum() or before[-1] == "_"):
                    kind = "init"
                else:
                    kind = "function"
            stack.append(kind)
            if kind == "function":
                bracket = head.find("(")
                start_line = text.count("\n", 0, head_at + bracket) + 1
                name = NAME_BEFORE_PARAMETERS.search(head[:bracket])
                function_start = (start_line, name.group(1) if name else "?")
            if kind != "init":
                head, head_at = "", i + 1
            else:
                head += c
            continue
        if c == "}":
            kind = stack.pop() if stack else "other"
            if kind == "function" and function_start:
                length = line - function_start[0] + 1
                if length > limit:
                    found.append((length, function_start[0], function_start[1]))
                function_start = None
            if kind == "init":
                head += c
            elif not in_function or kind == "function":
                head, head_at = "", i + 1
            continue
        if in_function:
            continue
        if c == ";":
            head, head_at = "", i + 1
            continue
        if not head and c.isspace():
            head_at = i + 1
            continue
        head += c
        if re.search(r"\b(public|private|protected|signals|slots)\s*:$", head) or re.search(r"\bQ_OBJECT$", head):
            head, head_at = "", i + 1
    return found


def main():
    args = sys.argv[1:]
    limit = 80
    if len(args) >= 2 and args[0] == "--max":
        limit = int(args[1])
        args = args[2:]
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    rows = []
    for top in ("src", "decoder"):
        for folder, _, files in os.walk(os.path.join(root, top)):
            for file in files:
                if file.endswith((".cpp", ".h")):
                    path = os.path.join(folder, file)
                    rel = os.path.relpath(path, root).replace(os.sep, "/")
                    for length, at, name in long_functions(path, limit):
                        rows.append((length, f"{rel}:{at}", name))
    rows.sort(key=lambda r: (-r[0], r[1]))
    for length, where, name in rows:
        print(f"{length:5d}  {where}  {name}")
    return 1 if rows else 0


if __name__ == "__main__":
    sys.exit(main())
