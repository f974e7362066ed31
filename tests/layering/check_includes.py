#!/usr/bin/env python3
"""Fails when a program folder includes a header from a folder above it.

Order: platform/ <- engine/ <- game/. Online/, social/ and promo/ sit beside game/:
they may use platform/ and engine/ (and Online/), never game/. app/ may use anything.
Usage: check_includes.py SOURCE_ROOT
"""
import os
import re
import sys

ALLOWED = {
    "platform": {"platform"},
    "engine": {"platform", "engine"},
    "game": {"platform", "engine", "game", "Online", "social", "promo"},
    "Online": {"platform", "engine", "Online"},
    "social": {"platform", "engine", "Online", "social"},
    "promo": {"platform", "engine", "Online", "promo"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCE_EXT = (".h", ".hpp", ".cpp", ".cc", ".inl")


def folder_of(path):
    """The program folder a repository-relative path lies in, or None."""
    head = path.split("/", 1)[0]
    return head if head in ALLOWED else None


def resolve(root, including_file, target):
    """Repository-relative path of an include: beside the including file first, then
    from the repository root (the include path the build uses)."""
    local = os.path.normpath(os.path.join(os.path.dirname(including_file), target))
    if os.path.exists(os.path.join(root, local)):
        return local
    return os.path.normpath(target)


def breaks(root):
    found = []
    for layer in ALLOWED:
        for dirpath, _, files in os.walk(os.path.join(root, layer)):
            for name in sorted(files):
                if not name.endswith(SOURCE_EXT):
                    continue
                rel = os.path.relpath(os.path.join(dirpath, name), root)
                with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
                    for lineno, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        target = resolve(root, rel, m.group(1))
                        to = folder_of(target)
                        if to is not None and to not in ALLOWED[layer]:
                            found.append(f"{rel}:{lineno}: {layer}/ must not include {m.group(1)} ({to}/)")
    return sorted(found)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    found = breaks(root)
    for line in found:
        print(line)
    if found:
        print(f"{len(found)} include(s) against the layering", file=sys.stderr)
        return 1
    print("layering: every include follows platform <- engine <- game; Online/social/promo beside game")
    return 0


if __name__ == "__main__":
    sys.exit(main())
