#!/usr/bin/env python3
"""Transcription aid for level-script notes written in Markdown.

Reads one Markdown file (named on the command line) that describes level scripts and
prints what can be read from it mechanically:

  labels     every slot-to-id pair it states, one line each:
                 label <level> <T|W> <slot> <id> <file>:<line>
  scripts    the script text of every fully written script it finds (numbered rows and
             "At | Command" fire-time tables), with its expectation lines:
                 expect <level> <T|W> <slot> count <n>
                 expect <level> <T|W> <slot> fire <row> <time>
  coverage   per level and table: slots with an id, slots with a written script, and
             the slots it names in inventories without either

It is a reading aid, not a source of truth: every line it prints names the line of the
notes it came from, and what it prints is checked by hand before it goes into
game/levels/scripts/. Not part of the build.

    tools/transcribe.py labels NOTES.md
    tools/transcribe.py scripts NOTES.md
    tools/transcribe.py coverage NOTES.md
"""

import re
import sys

TRIGGER, WAYPOINT = "T", "W"

HEADING = re.compile(r"^#+\s+(.*)$")
LEVEL_TITLE = re.compile(r"Level (\d+) (trigger|waypoint) scripts", re.I)
LEVELS_TITLE = re.compile(r"Trigger scripts(?:: common form|, levels|, multiplayer)")
REGISTRATION_TITLE = re.compile(r"(Trigger|Waypoint)[- ]script registration", re.I)
PARAGRAPH_LEVEL = re.compile(r"^\s*(?:- )?Level (\d+)[:,]")
SLOT_RANGE = re.compile(r"slots? (\d+)(?:[–-](\d+))?: Id(\d+)(?:[–-]Id(\d+))?(?: in steps of (\d+))?")
PAIR_LIST = re.compile(r"(?<![\d.,])(\d+):(\d+)(?![\d:])")
NAMED = re.compile(r"`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`")
SLOT_BEFORE_NAME = re.compile(r"[Ss]lot (\d+)(?: holds| \(|,)? ?\(?`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`")
TABLE_ROW_NAME = re.compile(r"^\|\s*(\d+)\s*\|\s*`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`")
SLOT_ID_PAREN = re.compile(r"[Ss]lot (\d+) \((?:level )?[Ii]d ?(\d+)\b")
SLOTS_IDS_LIST = re.compile(r"[Ss]lots ((?:\d+, )*\d+(?:,)? and \d+) \(ids ((?:\d+, )*\d+(?:,? and \d+)?)\)")
SLOT_COMMA_ID = re.compile(r"[Ss]lot (\d+), id (\d+)\b")
SHARED_ID = re.compile(r"id (\d+) \(level (\d+) slot (\d+), level (\d+) slot (\d+)\)")
INVENTORY_ENTRY = re.compile(r"(?:[Ss]lot |(?<![\w.]))(\d+) \(Id(\d+)\b")


ROWS_HEADER = re.compile(r"^Slot (\d+), `(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)` \((\d+) rows?")
NUMBERED_ROW = re.compile(r"^(\d+)\. `(\w+(?:::\w+)?)`\s*(.*)$")
FIRE_TABLE_HEAD = re.compile(r"^\|\s*#\s*\|\s*[Ff]ire time")
AT_TABLE_HEAD = re.compile(r"^\|\s*At\s*\|\s*Command")
FIRE_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|\s*`(\w+(?:::\w+)?)`\s*\|([^|]*)\|")
CALL = re.compile(r"`(\w+(?:::\w+)?)\(([^`]*)\)`")
EXAMPLE_LINE = re.compile(r"^Level (\d+), slot (\d+) \(id (\d+)\)")
SLOT_NAME_NEAR = re.compile(r"[Ss]lot (\d+) \(`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`\)")
NONE_ARGS = {"", "—", "-", "(none)", "none"}


def normalise_args(text):
    """The argument cell of a row as the script files write it."""
    text = text.strip()
    if text in NONE_ARGS:
        return ""
    out = []
    for part in text.split(","):
        part = part.strip()
        part = re.sub(r"\s*\(0x[0-9A-Fa-f]+\)$", "", part)  # "65278 (0xFEFE)": one value
        if part in ("true", "false") or re.fullmatch(r"-?\d+(\.\d+)?([eE][-+]?\d+)?", part) or part == "SELF":
            out.append(part)
        else:
            out.append(part + "  # ?")
    return ", ".join(out)


def fire_time(text):
    """A fire-time cell: ms as an int, or the symbolic form as written ("+n anim" kept)."""
    text = text.strip().replace(",", "")
    return text if not re.fullmatch(r"\d+", text) else str(int(text))


def numbers(text):
    return [int(n) for n in re.findall(r"\d+", text)]


class Reader:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")

    def contexts(self):
        """Yields (line number, line, level, table) with the level and table in force."""
        level, table, title = None, None, ""
        for number, line in enumerate(self.lines, 1):
            heading = HEADING.match(line)
            if heading:
                title = heading.group(1)
                m = LEVEL_TITLE.search(title)
                if m:
                    level = int(m.group(1))
                    table = TRIGGER if m.group(2).lower() == "trigger" else WAYPOINT
                elif LEVELS_TITLE.search(title):
                    level, table = None, TRIGGER
                elif REGISTRATION_TITLE.search(title):
                    level = None
                    table = TRIGGER if REGISTRATION_TITLE.search(title).group(1).lower() == "trigger" else WAYPOINT
                else:
                    level, table = None, None
            elif (table == TRIGGER and LEVELS_TITLE.search(title)) or REGISTRATION_TITLE.search(title):
                m = PARAGRAPH_LEVEL.match(line)
                if m:
                    level = int(m.group(1))
                elif line.startswith("Levels ") or line.startswith("**"):
                    level = None
            yield number, line, level, table

    def labels(self):
        """(level, table, slot, id, line) for every pair the file states."""
        out = []
        pair_list_open = False
        for number, line, level, table in self.contexts():
            if "slot:id" in line:
                pair_list_open = True
            if pair_list_open and level and table:
                tail = line.split("):", 1)[-1] if "slot:id" in line else line
                pairs = PAIR_LIST.findall(tail)
                if pairs:
                    for slot, ident in pairs:
                        out.append((level, table, int(slot), int(ident), number))
                    pair_list_open = False
            for m in SHARED_ID.finditer(line):
                for k in (2, 4):
                    out.append((int(m.group(k)), table or TRIGGER, int(m.group(k + 1)), int(m.group(1)), number))
            for m in TABLE_ROW_NAME.finditer(line):
                out.append((int(m.group(4)), m.group(2)[0], int(m.group(1)), int(m.group(3)), number))
            for m in SLOT_BEFORE_NAME.finditer(line):
                out.append((int(m.group(4)), m.group(2)[0], int(m.group(1)), int(m.group(3)), number))
            if level and table:
                for m in SLOT_ID_PAREN.finditer(line):
                    out.append((level, table, int(m.group(1)), int(m.group(2)), number))
                for m in SLOT_COMMA_ID.finditer(line):
                    out.append((level, table, int(m.group(1)), int(m.group(2)), number))
                for m in SLOTS_IDS_LIST.finditer(line):
                    slots, ids = numbers(m.group(1)), numbers(m.group(2))
                    if len(slots) == len(ids):
                        for slot, ident in zip(slots, ids):
                            out.append((level, table, slot, ident, number))
                for m in SLOT_RANGE.finditer(line):
                    first = int(m.group(1))
                    last = int(m.group(2) or first)
                    start = int(m.group(3))
                    step = int(m.group(5) or 1)
                    end = int(m.group(4) or start)
                    if m.group(4) is None and last != first:
                        continue
                    if start + (last - first) * step != end:
                        sys.stderr.write(f"{self.path}:{number}: range {m.group(0)} does not add up\n")
                        continue
                    for k in range(first, last + 1):
                        out.append((level, table, k, start + (k - first) * step, number))
                for m in INVENTORY_ENTRY.finditer(line):
                    out.append((level, table, int(m.group(1)), int(m.group(2)), number))
        return out


    def scripts(self):
        """(level, table, slot, id, rows, times, line): rows as 'Name(args)', times as
        written (None where the notes give none)."""
        found = []
        current = None  # the script being read
        last_slot = None  # (level, table, slot, id) of the nearest slot named before a table
        in_table = None
        for number, line, level, table in self.contexts():
            m = ROWS_HEADER.match(line)
            if m:
                current = [int(m.group(4)), m.group(2)[0], int(m.group(1)), int(m.group(3)), [], [], number]
                found.append(current)
                continue
            for m in SLOT_NAME_NEAR.finditer(line):
                last_slot = (int(m.group(4)), m.group(2)[0], int(m.group(1)), int(m.group(3)))
            m = EXAMPLE_LINE.match(line)
            if m and table == TRIGGER:
                last_slot = (int(m.group(1)), TRIGGER, int(m.group(2)), int(m.group(3)))
                calls = CALL.findall(line)
                if calls and ": " in line and "|" not in line:
                    rows = [f"{name}({normalise_args(args)})" for name, args in calls]
                    found.append([last_slot[0], TRIGGER, last_slot[2], last_slot[3], rows, [None] * len(rows), number])
            if FIRE_TABLE_HEAD.match(line) or AT_TABLE_HEAD.match(line):
                if last_slot is not None:
                    in_table = [last_slot[0], last_slot[1], last_slot[2], last_slot[3], [], [], number]
                    in_table.append("fire" if FIRE_TABLE_HEAD.match(line) else "at")
                    found.append(in_table)
                continue
            if in_table is not None:
                if not line.startswith("|"):
                    in_table = None
                elif in_table[7] == "fire":
                    r = FIRE_ROW.match(line)
                    if r:
                        in_table[4].append(f"{r.group(3)}({normalise_args(r.group(4))})")
                        in_table[5].append(fire_time(r.group(2)))
                else:
                    cells = [c.strip() for c in line.strip().strip("|").split("|")]
                    if len(cells) >= 2 and not set(cells[0]) <= set("-"):
                        for name, args in CALL.findall(cells[1]):
                            in_table[4].append(f"{name}({normalise_args(args)})")
                            in_table[5].append(fire_time(cells[0]))
                continue
            if current is not None:
                r = NUMBERED_ROW.match(line)
                if r:
                    current[4].append(f"{r.group(2)}({normalise_args(r.group(3))})")
                    current[5].append(None)
                elif line.strip() and not line.startswith("   "):
                    current = None
        return [tuple(f[:7]) for f in found if f[4]]

    def inventory_counts(self):
        """(level, table, slot, commands) from entries 'slot s (Id n, c commands)'."""
        out = []
        for number, line, level, table in self.contexts():
            if not (level and table):
                continue
            for m in re.finditer(r"[Ss]lot (\d+) \(Id\d+, (\d+)(?: commands?)?\)", line):
                out.append((level, table, int(m.group(1)), int(m.group(2)), number))
            m = re.match(r"^\|\s*(\d+)\s*\|\s*`(?:Trigger|Waypoint)Script_Id\d+_[Ll]evel\d+`\s*\|\s*(\d+)\s*\|", line)
            if m:
                out.append((level, table, int(m.group(1)), int(m.group(2)), number))
        return out


def main(argv):
    if len(argv) != 3 or argv[1] not in ("labels", "scripts", "coverage"):
        sys.stderr.write(__doc__)
        return 2
    reader = Reader(argv[2])
    if argv[1] == "labels":
        seen = set()
        for level, table, slot, ident, number in reader.labels():
            key = (level, table, slot, ident)
            if key in seen:
                continue
            seen.add(key)
            print(f"label {level} {table} {slot} {ident} {reader.path}:{number}")
        return 0
    if argv[1] == "scripts":
        for level, table, slot, ident, rows, times, number in reader.scripts():
            print(f"# {reader.path}:{number}")
            print(f"# level {level}, {'trigger' if table == TRIGGER else 'waypoint'} scripts")
            print(f"script {slot} {ident}")
            for row in rows:
                print(row)
            print(f"expect {level} {table} {slot} count {len(rows)}")
            for k, t in enumerate(times, 1):
                if t is not None:
                    print(f"expect {level} {table} {slot} fire {k} {t}")
            print()
        return 0
    written = {}
    for level, table, slot, ident, rows, times, number in reader.scripts():
        written.setdefault((level, table), set()).add(slot)
    named = {}
    for level, table, slot, ident, number in reader.labels():
        named.setdefault((level, table), set()).add(slot)
    counted = {}
    for level, table, slot, n, number in reader.inventory_counts():
        counted.setdefault((level, table), {})[slot] = n
    for key in sorted(set(written) | set(named) | set(counted)):
        level, table = key
        w, n, c = written.get(key, set()), named.get(key, set()), counted.get(key, {})
        print(f"level {level} {table}: {len(n)} slots with an id, {len(w)} written in full, "
              f"{len(c)} with a command count; counted but not written: {sorted(set(c) - w)}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
