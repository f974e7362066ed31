#!/usr/bin/env python3
"""Transcription aid for level-script notes written in Markdown.

Reads one Markdown file (named on the command line) that describes level scripts and
prints what can be read from it mechanically:

  labels     every slot-to-id pair it states, one line each:
                 label <level> <T|W> <slot> <id> <file>:<line>
  scripts    the script text of every fully written script it finds (numbered rows under a
             "Slot N, `...`" header, whose parentheses may give row times; "At | Command" and
             "# | fire time" tables; compact waypoint tables of "state: ms" and "state: a"
             items, holds included; effect-burst tables), with its expectation lines:
                 expect <level> <T|W> <slot> count <n>
                 expect <level> <T|W> <slot> fire <row> <time>
                 expect <level> <T|W> <slot> end <time>
  merge      writes one level table's fully written scripts into its script file in place of
             the `unspecified` slots, reports slots that hold other rows and row counts that
             disagree with the notes' inventories, and prints the checks (counts from the
             inventories) in the form of the data checks' expectation file
  coverage   per level and table: slots with an id, slots with a written script, and
             the slots it names in inventories without either

It is a reading aid, not a source of truth: every line it prints names the line of the
notes it came from, and what it prints is checked by hand before it goes into
game/levels/scripts/. Not part of the build.

    tools/transcribe.py labels NOTES.md
    tools/transcribe.py scripts NOTES.md
    tools/transcribe.py coverage NOTES.md
    tools/transcribe.py merge NOTES.md LEVEL:T|W SCRIPTFILE   (writes SCRIPTFILE, prints checks)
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


ROWS_HEADER = re.compile(r"^Slot (\d+), `(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`(?: \((.*)\))?:\s*$")
# "rows 5-6 at 2,000 ms", "row 3 at 1,000 ms", "all in the first pass" inside a header's parentheses
HEADER_TIMES = re.compile(r"rows? (\d+)(?:-(\d+))? at ([\d,]+)(?: ms)?")
NUMBERED_ROW = re.compile(r"^(\d+)\. `(\w+(?:::\w+)?)`\s*(.*)$")
FIRE_TABLE_HEAD = re.compile(r"^\|\s*#\s*\|\s*[Ff]ire time")
AT_TABLE_HEAD = re.compile(r"^\|\s*At\s*\|\s*Command")
FIRE_ROW = re.compile(r"^\|\s*(\d+)\s*\|([^|]*)\|\s*`(\w+(?:::\w+)?)`[^|`]*\|([^|]*)\|")
CALL = re.compile(r"`(\w+(?:::\w+)?)\(([^`]*)\)`")
EXAMPLE_LINE = re.compile(r"^Level (\d+), slot (\d+) \(id (\d+)\)")
SLOT_NAME_NEAR = re.compile(r"[Ss]lot (\d+)(?: \(|, )`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`")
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
    """A fire-time cell: ms as an int, or the symbolic form as written ("+n anim" kept);
    t or T, the four throw animations of a grenade, as "+4 anim"."""
    text = text.strip().replace(",", "")
    m = re.fullmatch(r"(?:(\d+) \+ )?[tT]", text)
    if m:
        return (str(int(m.group(1))) if m.group(1) else "") + "+4 anim"
    return text if not re.fullmatch(r"\d+", text) else str(int(text))


def numbers(text):
    return [int(n) for n in re.findall(r"\d+", text)]


GROUP_ENTRY = re.compile(r"slot (\d+) \(Id(\d+), (\d+)(?: commands?)?\)")
# "| slot | commands | ends (ms) |", "| slot | states (...) | ends at (ms) |", "| slot | states before
# the hold | hold from (ms) |" and "| slot | commands |"
COMPACT_HEAD = re.compile(r"^\|\s*slot\s*\|\s*(?:commands|states)[^|]*\|(?:\s*(?:ends|hold from)[^|]*\|)?\s*$")
BURST_HEAD = re.compile(r"^\|\s*slot \(Id\)\s*\|")
BURST_FORM = re.compile(r"run of `(\w+\([^`]*area[^`]*\))` calls")
STATE_ITEM = re.compile(r"^(-?\d+): (a|\d+)( \(once\))?$")


def header_times(text):
    """Row fire times a script's header gives: {row: ms}; {"all": 0} for a first-pass script."""
    out = {}
    if re.search(r"\ball\b[^;]*\bfirst pass|both rows fire in the first pass", text):
        return {"all": 0}
    for m in re.finditer(r"(?<![\d\-.,])(?:rows? )?(\d+)(?:-(\d+))?(?: fires?)? at (\d{1,3}(?:,\d{3})+|\d+)(?! ?%)", text):
        first, last = int(m.group(1)), int(m.group(2) or m.group(1))
        for row in range(first, last + 1):
            out[row] = str(int(m.group(3).replace(",", "")))
    return out


def split_items(cell):
    """The commands of a compact cell, split at the semicolons outside backticks."""
    items, depth, cur = [], False, ""
    for ch in cell:
        if ch == "`":
            depth = not depth
        if ch == ";" and not depth:
            items.append(cur.strip())
            cur = ""
        else:
            cur += ch
    if cur.strip():
        items.append(cur.strip())
    return items


def compact_row(item):
    """'state: ms' and 'state: a' as ActorSetState, a backticked call as itself."""
    m = STATE_ITEM.match(item)
    if m:
        ms = "-1" if m.group(2) == "a" else m.group(2)
        return f"ActorSetState({m.group(1)}, {ms}, {0 if m.group(3) else 1})"
    calls = CALL.findall(item)
    if len(calls) == 1:
        return f"{calls[0][0]}({normalise_args(calls[0][1])})"
    return f"?? {item}"


def ends_time(cell):
    """An ends cell as the checks write it: '6000 + 1 a' -> '6000+1 anim', '1 a' -> '+1 anim'."""
    cell = cell.replace(",", "").strip()
    m = re.fullmatch(r"(?:(\d+) \+ )?(\d+) (?:a|animations?)", cell)
    if m:
        ms = str(int(m.group(1))) if m.group(1) and int(m.group(1)) else ""
        return ms + f"+{m.group(2)} anim"
    return str(int(cell)) if re.fullmatch(r"\d+", cell) else None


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
        """(level, table, slot, id, rows, times, line, end): rows as 'Name(args)', times as
        written (None where the notes give none), end the timeline's end where the notes
        give it (else None)."""
        found = []
        current = None  # the script being read
        last_slot = None  # (level, table, slot, id) of the nearest slot named before a table
        in_table = None
        group_ids = {}  # slot -> id of the group line before a compact table
        compact = None  # (level, table) of a compact "slot | commands | ends" table
        burst = None  # the call form of an effect-burst table
        for number, line, level, table in self.contexts():
            m = ROWS_HEADER.match(line)
            if m:
                current = [int(m.group(4)), m.group(2)[0], int(m.group(1)), int(m.group(3)), [], [], number, None]
                current.append(header_times(m.group(5) or ""))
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
                    found.append([last_slot[0], TRIGGER, last_slot[2], last_slot[3], rows, [None] * len(rows), number, None])
            if not line.startswith("|"):
                ids = GROUP_ENTRY.findall(line)
                if ids and level and table:
                    group_ids.update({(level, table, int(a)): int(b) for a, b, _ in ids})
                form = BURST_FORM.search(line)
                burst = form.group(1) if form else burst if line.strip() == "" else None
            if COMPACT_HEAD.match(line) and level and table:
                compact = (level, table, "before the hold" in line)
                continue
            if BURST_HEAD.match(line) and burst and level:
                in_table = ["burst", level, burst]
                continue
            if FIRE_TABLE_HEAD.match(line) or AT_TABLE_HEAD.match(line):
                if last_slot is not None:
                    in_table = [last_slot[0], last_slot[1], last_slot[2], last_slot[3], [], [], number, None]
                    in_table.append("fire" if FIRE_TABLE_HEAD.match(line) else "at")
                    found.append(in_table)
                continue
            if compact is not None:
                if not line.startswith("|"):
                    compact = None
                    continue
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                key = (compact[0], compact[1], int(cells[0])) if re.fullmatch(r"\d+", cells[0]) else None
                if len(cells) >= 2 and key in group_ids:
                    rows = [compact_row(item) for item in split_items(cells[1])]
                    if compact[2]:
                        rows.append("Freeze(-1)")  # a hold: the states, then the wait
                    end = ends_time(cells[2]) if len(cells) >= 3 else None
                    found.append([compact[0], compact[1], key[2], group_ids[key], rows, [None] * len(rows), number, end])
                continue
            if in_table is not None and in_table[0] == "burst":
                if not line.startswith("|"):
                    in_table = None
                    continue
                cells = [c.strip() for c in line.strip().strip("|").split("|")]
                slots = re.findall(r"(\d+) \(Id(\d+)\)", cells[0])
                if not slots or len(cells) < 3:
                    continue
                areas = numbers(cells[1])
                times = numbers(cells[2].replace(",", " "))
                for k, (slot, ident) in enumerate(slots):
                    per_burst = areas if len(slots) == 1 and len(areas) == len(times) else [areas[k]] * len(times)
                    rows, at = [], []
                    for j, t in enumerate(times):
                        if j:
                            rows.append(f"Delay({t - times[j - 1]})")
                            at.append(None)
                        rows.append(burst.replace("area", str(per_burst[j])))
                        at.append(str(t))
                    found.append([in_table[1], TRIGGER, int(slot), int(ident), rows, at, number, str(times[-1])])
                continue
            if in_table is not None:
                if not line.startswith("|"):
                    in_table = None
                elif in_table[8] == "fire":
                    r = FIRE_ROW.match(line)
                    if r:
                        in_table[4].append(f"{r.group(3)}({normalise_args(r.group(4))})")
                        in_table[5].append(fire_time(r.group(2)))
                    e = re.match(r"^\|\s*\|([^|]*)\|\s*end of the timeline", line)
                    if e:
                        in_table[7] = fire_time(e.group(1))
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
        for f in found:
            if len(f) > 8 and isinstance(f[8], dict):
                if "all" in f[8]:
                    f[5] = ["0"] * len(f[5])
                    continue
                for row, t in f[8].items():
                    if 1 <= row <= len(f[5]):
                        f[5][row - 1] = t
        return [tuple(f[:8]) for f in found if f[4]]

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


CHECKED_TIME = re.compile(r"\d+(\+\d+ anim)?|\+\d+ anim")


def merge(reader, level, table, path):
    """Writes the level's scripts that the notes give in full into its script file, in the
    place of their `unspecified` slots; a slot written already must hold the same rows.
    Prints the expectation lines for the data checks: counts from the notes' inventories
    (rows where none gives one), fire times and ends."""
    with open(path, encoding="utf-8") as f:
        text = f.read().split("\n")
    given = {}
    for lv, tb, slot, ident, rows, times, number, end in reader.scripts():
        if lv != level or tb != table:
            continue
        if slot in given and given[slot][1] != rows:
            sys.stderr.write(f"{reader.path}:{number}: slot {slot} is given twice with different rows\n")
            continue
        given[slot] = (ident, rows, times, end, number)
    counted = {}
    for lv, tb, slot, n, number in reader.inventory_counts():
        if lv == level and tb == table:
            counted.setdefault(slot, n)
    head = re.compile(r"^script (\d+) (\S+)( unspecified)?\s*$")
    out, k, written = [], 0, set()
    while k < len(text):
        m = head.match(text[k])
        if not m or int(m.group(1)) not in given:
            out.append(text[k])
            k += 1
            continue
        slot = int(m.group(1))
        ident, rows, times, end, number = given[slot]
        if m.group(2) not in ("-", str(ident)):
            sys.stderr.write(f"{path}:{k + 1}: slot {slot} is labelled {m.group(2)}, the notes say {ident}\n")
        label = m.group(2)
        body_end = k + 1
        while body_end < len(text) and text[body_end].strip() and not text[body_end].startswith(("script ", "#")):
            body_end += 1
        if m.group(3):
            if out and out[-1].strip():
                out.append("")
            out.append(f"script {slot} {label}")
            out.extend(rows)
            out.append("")
            written.add(slot)
        else:
            have = text[k + 1:body_end]
            if have != rows:
                sys.stderr.write(f"{path}:{k + 1}: slot {slot} holds other rows than {reader.path}:{number}\n")
            out.extend(text[k:body_end])
        k = body_end
        while k < len(text) and not text[k].strip() and out and not out[-1].strip():
            k += 1
    with open(path, "w", encoding="utf-8") as f:
        f.write("\n".join(out))
    for slot in sorted(given):
        ident, rows, times, end, number = given[slot]
        n = counted.get(slot, len(rows))
        if n != len(rows):
            sys.stderr.write(f"{reader.path}:{number}: slot {slot}: {len(rows)} rows, the inventory says {n}\n")
        print(f"count {level} {table} {slot} {n}")
        for r, t in enumerate(times, 1):
            if t is not None and CHECKED_TIME.fullmatch(t):
                print(f"fire {level} {table} {slot} {r} {t}")
        if end is not None and CHECKED_TIME.fullmatch(end):
            print(f"end {level} {table} {slot} {end}")
    sys.stderr.write(f"{path}: {len(written)} slots written, {len(given)} given\n")
    return 0


def main(argv):
    if len(argv) == 5 and argv[1] == "merge":
        level, table = argv[3].split(":")
        return merge(Reader(argv[2]), int(level), table, argv[4])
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
        for level, table, slot, ident, rows, times, number, end in reader.scripts():
            print(f"# {reader.path}:{number}")
            print(f"# level {level}, {'trigger' if table == TRIGGER else 'waypoint'} scripts")
            print(f"script {slot} {ident}")
            for row in rows:
                print(row)
            print(f"expect {level} {table} {slot} count {len(rows)}")
            for k, t in enumerate(times, 1):
                if t is not None and re.fullmatch(r"\d*(\+\d+ anim)?", t) and t:
                    print(f"expect {level} {table} {slot} fire {k} {t}")
            if end is not None and re.fullmatch(r"\d*(\+\d+ anim)?", end) and end:
                print(f"expect {level} {table} {slot} end {end}")
            print()
        return 0
    written = {}
    for level, table, slot, ident, rows, times, number, end in reader.scripts():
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
