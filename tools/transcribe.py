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


# ---------------------------------------------------------------------------------------
# Per-level notes: the forms the per-level sections use (bold or plain "Slot S, `Name`"
# headers with numbered rows and a "Times:" line, "Worked example" fire-time tables,
# compact waypoint tables "state: ms" with "a" for one animation, movement-state tables,
# and inline lists "slot S (IdN, c): `Cmd(args)`; ..."). Sub-commands:
#
#   full FILE.md [LEVEL [T|W]]  every script these forms give in full, with expectation lines
#                      (count, fire, end, label) in the data checks' format
#   totals FILE.md     "Commands used" call counts of a section that gives every script,
#                      as group/total lines
#   fill SCRIPTS FULL  SCRIPTS (a level's script file) with each `unspecified` slot that
#                      FULL (the output of `full`) writes out replaced by its script
#   counts FILE.md LEVEL  'count' lines from the inventories ("slot S (IdN, c commands)")
#   renumber TWIN_SCRIPTS FILE.md  a level's scripts derived from its twin's (see renumber())
# ---------------------------------------------------------------------------------------

PART_TITLE = re.compile(r"^# Part [\d.]+: Level (\d+) (trigger|waypoint) scripts", re.I)
ANY_PART_TITLE = re.compile(r"^# ")
SLOT_HEADER = re.compile(r"^(?:\*\*)?Slot (\d+),? \(?`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`\)?(?:\*\*)?(.*)$")
NUMBERED = re.compile(r"^(\d+)\. `(\w+(?:::\w+)?)`\s*(.*?)\s*$")
WORKED = re.compile(r"^(?:Worked example|Example)(?: \d+)?: (?:[^`]*?)slot (\d+),? \(?`(Trigger|Waypoint)Script_Id(\d+)_[Ll]evel(\d+)`")
TABLE_FIRE_HEAD = re.compile(r"^\|\s*#\s*\|\s*[Ff]ire time")
PART_COMPACT_HEAD = re.compile(r"^\|\s*slot\s*\|\s*commands\s*\|\s*ends")
MOVESTATE_HEAD = re.compile(r"^\|\s*slots\s*\|\s*movement state\s*\|")
INVENTORY_ITEM = re.compile(r"slot (\d+) \(Id(\d+), (\d+)(?: commands?| entries)?\)")
INLINE_SCRIPT = re.compile(r"slot (\d+) \(Id(\d+), (\d+)\): ((?:`[^`]+`(?: \([^)]*\))?(?:; |, ends| and |$))+)")
LOOP_VALUE = re.compile(r"with loop always (\d+)")
TIMES_SPEC = re.compile(r"(\d+)(?:\s*(?:-|–| to | and )\s*(\d+))? (?:at ([\d,]+)(?: ms)?|in the first pass)")


def symbolic_time(text):
    """'0', '4,700', 'a287 + 7 a288', '1 a', '11 a' -> the data checks' time form."""
    text = text.strip().replace(",", "")
    ms, anims = 0, 0
    for term in [t.strip() for t in text.split("+") if t.strip()]:
        m = re.fullmatch(r"(?:(\d+)\s*×?\s*)?a(?:\d*|\(\d+\))", term)
        g = re.fullmatch(r"(?:(\d+)\s*×\s*)?G", term)  # one grenade throw: four animations
        if m:
            anims += int(m.group(1) or 1)
        elif g:
            anims += 4 * int(g.group(1) or 1)
        elif re.fullmatch(r"\d+", term):
            ms += int(term)
        else:
            return None
    if anims == 0:
        return str(ms)
    return (str(ms) if ms else "") + f"+{anims} anim"


def row_times(text, nrows):
    """Times of numbered rows from a header's parenthesis and a 'Times:' line."""
    times = [None] * nrows
    if re.search(r"all (?:rows )?in the first pass|one pass|\(\d+ rows?\)?; all in", text) or \
            re.search(r"rows 1-%d at 0 ms" % nrows, text):
        return ["0"] * nrows
    for m in TIMES_SPEC.finditer(text):
        if text[m.end():].startswith(" plus"):
            continue  # "at 500 ms plus one animation length": by hand
        a = int(m.group(1))
        b = int(m.group(2) or a)
        joined = m.group(0)
        t = "0" if m.group(3) is None else str(int(m.group(3).replace(",", "")))
        rows = [a, b] if " and " in joined else range(a, b + 1)
        for k in rows:
            if 1 <= k <= nrows:
                times[k - 1] = t
    return times


def expand_run(numbers_cell, command_cell, args_cell):
    """A row that stands for a run of calls: '5-7', '`Cmd` ×3', '1540/1541/1542' (each
    argument either one value for every call or n values joined by slashes)."""
    first, last = (int(n) for n in numbers_cell.split("-"))
    n = last - first + 1
    m = re.fullmatch(r"`(\w+(?:::\w+)?)`(?:\s*×\s*(\d+))?", command_cell.strip())
    if not m or (m.group(2) and int(m.group(2)) != n):
        return [(command_cell + "  # ?", args_cell)] * n
    args = [a.strip() for a in args_cell.split(",")]
    out = []
    for k in range(n):
        values = []
        for a in args:
            parts = a.split("/")
            values.append(parts[k] if len(parts) == n else (a if len(parts) == 1 else a + "  # ?"))
        out.append((m.group(1), ", ".join(values)))
    return out


def call_text(name, args):
    return f"{name}({normalise_args(args)})"


def compact_commands(cell, loop):
    """'287: a; 288: a × 9; `Enable(857)`' -> commands."""
    out = []
    for part in [p.strip() for p in cell.split(";") if p.strip()]:
        repeat = 1
        m = re.match(r"^(.*?)\s*×\s*(\d+)$", part)
        if m:
            part, repeat = m.group(1).strip(), int(m.group(2))
        call = re.fullmatch(r"`(\w+)\(([^`]*)\)`", part)
        state = re.fullmatch(r"(\d+): (a|\d+)", part)
        if call:
            text = call_text(call.group(1), call.group(2))
        elif state:
            ms = "-1" if state.group(2) == "a" else state.group(2)
            text = f"ActorSetState({state.group(1)}, {ms}, {loop if loop is not None else '?  # ?'})"
        else:
            text = part + "  # ?"
        out.extend([text] * repeat)
    return out


class PartReader:
    def __init__(self, path):
        self.path = path
        with open(path, encoding="utf-8") as f:
            self.lines = f.read().split("\n")

    def sections(self):
        """Yields (level, table, first line index, lines) of every per-level section."""
        start, level, table = None, None, None
        for k, line in enumerate(self.lines + ["# end"]):
            if ANY_PART_TITLE.match(line):
                if start is not None:
                    yield level, table, start, self.lines[start:k]
                m = PART_TITLE.match(line)
                start, level, table = (k, int(m.group(1)), TRIGGER if m.group(2).lower() == "trigger" else WAYPOINT) \
                    if m else (None, None, None)

    def full(self):
        """(level, table, slot, id, rows, times, end, source line, stated count) of every script
        given in full; the stated count is the one the notes give (None where they give none)."""
        found = []
        for level, table, start, lines in self.sections():
            loop = None
            section = "\n".join(lines)
            m = LOOP_VALUE.search(section)
            if m:
                loop = m.group(1)
            labels, stated = {}, {}
            for m in INVENTORY_ITEM.finditer(section):
                labels[int(m.group(1))] = int(m.group(2))
                stated[int(m.group(1))] = int(m.group(3))
            k = 0
            pending = None  # (slot, id) named by a worked-example line
            while k < len(lines):
                line = lines[k]
                number = start + k + 1
                head = SLOT_HEADER.match(line)
                if head and int(head.group(4)) == level:
                    rows, j = [], k + 1
                    while j < len(lines) and (not lines[j].strip() or NUMBERED.match(lines[j])):
                        r = NUMBERED.match(lines[j])
                        if r:
                            rows.append(call_text(r.group(2), r.group(3).replace("`", "")))
                        elif rows:
                            break
                        j += 1
                    if rows:
                        times_text = head.group(5)
                        after = j
                        while after < len(lines) and not lines[after].strip():
                            after += 1
                        if after < len(lines) and lines[after].startswith("Times:"):
                            times_text += " " + lines[after]
                        n = re.match(r"\s*\((\d+) rows?", head.group(5))
                        found.append((level, table, int(head.group(1)), int(head.group(3)), rows,
                                      row_times(times_text, len(rows)), None, number,
                                      int(n.group(1)) if n else stated.get(int(head.group(1)))))
                        k = j
                        continue
                w = WORKED.match(line)
                if w and int(w.group(4)) == level:
                    n = re.search(r"\((\d+) (?:commands?|entries)", line)
                    pending = (int(w.group(1)), int(w.group(3)), number,
                               int(n.group(1)) if n else stated.get(int(w.group(1))))
                if TABLE_FIRE_HEAD.match(line) and pending:
                    rows, times, end, j = [], [], None, k + 1
                    while j < len(lines) and lines[j].startswith("|"):
                        cells = [c.strip() for c in lines[j].strip().strip("|").split("|")]
                        if len(cells) >= 4 and re.fullmatch(r"\d+", cells[0]):
                            name = cells[2].strip("`")
                            rows.append(call_text(name, cells[3]))
                            times.append(symbolic_time(cells[1]))
                        elif len(cells) >= 4 and re.fullmatch(r"\d+-\d+", cells[0]):
                            for name, args in expand_run(cells[0], cells[2], cells[3]):
                                rows.append(call_text(name, args))
                                times.append(symbolic_time(cells[1]))
                        elif len(cells) >= 3 and cells[0] == "" and "end of the timeline" in cells[2]:
                            end = symbolic_time(cells[1])
                        j += 1
                    found.append((level, table, pending[0], pending[1], rows, times, end, pending[2], pending[3]))
                    pending = None
                    k = j
                    continue
                if PART_COMPACT_HEAD.match(line):
                    j = k + 1
                    while j < len(lines) and lines[j].startswith("|"):
                        cells = [c.strip() for c in lines[j].strip().strip("|").split("|")]
                        if len(cells) >= 3 and re.fullmatch(r"\d+", cells[0]):
                            slot = int(cells[0])
                            rows = compact_commands(cells[1], loop)
                            found.append((level, table, slot, labels.get(slot, "-"), rows, [None] * len(rows),
                                          symbolic_time(cells[2]), start + j + 1, stated.get(slot)))
                        j += 1
                    k = j
                    continue
                if MOVESTATE_HEAD.match(line):
                    j = k + 1
                    while j < len(lines) and lines[j].startswith("|"):
                        cells = [c.strip() for c in lines[j].strip().strip("|").split("|")]
                        if len(cells) >= 2 and re.fullmatch(r"\d+", cells[1]):
                            for slot in numbers(cells[0]):
                                found.append((level, table, slot, labels.get(slot, "-"),
                                              [f"ActorMoveState({cells[1]})"], [None], "0", start + j + 1,
                                              stated.get(slot)))
                        j += 1
                    k = j
                    continue
                for m in INLINE_SCRIPT.finditer(line):
                    calls = re.findall(r"`(\w+)\(([^`]*)\)`", m.group(4))
                    if len(calls) == int(m.group(3)):
                        rows = [call_text(n, a) for n, a in calls]
                        end = re.search(r"ends at ([\d,]+)", line[m.end(4) - 6:m.end(4) + 40])
                        found.append((level, table, int(m.group(1)), int(m.group(2)), rows, [None] * len(rows),
                                      str(int(end.group(1).replace(",", ""))) if end else None, number,
                                      int(m.group(3))))
                k += 1
        return found

    def totals(self):
        """(level, table, [(command, n)]) from 'Commands used, with their number of calls' lines."""
        out = []
        for level, table, start, lines in self.sections():
            for line in lines:
                if re.match(r"^(?:\(b\) )?Commands used, with their number of calls", line):
                    pairs = re.findall(r"`(\w+(?:::\w+)?)` (\d+)", line)
                    out.append((level, table, [(n, int(c)) for n, c in pairs]))
        return out


def print_full(argv):
    if len(argv) not in (3, 4, 5):
        sys.stderr.write(__doc__)
        return 2
    reader = PartReader(argv[2])
    for level, table, slot, ident, rows, times, end, number, stated in reader.full():
        if (len(argv) >= 4 and level != int(argv[3])) or (len(argv) == 5 and table != argv[4]):
            continue
        print(f"# {reader.path}:{number}")
        print(f"script {slot} {ident}")
        for row in rows:
            print(row)
        if stated is not None:
            print(f"expect count {level} {table} {slot} {stated}")
        print(f"expect label {level} {table} {slot} {ident}")
        for k, t in enumerate(times, 1):
            if t is not None:
                print(f"expect fire {level} {table} {slot} {k} {t}")
        if end is not None:
            print(f"expect end {level} {table} {slot} {end}")
        print()
    return 0


def print_totals(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    for level, table, pairs in PartReader(argv[2]).totals():
        for name, n in pairs:
            print(f"total {{group}} {name} {n}  # level {level} {table}")
    return 0


def parse_script_blocks(text):
    """'script S LABEL [flags]' blocks of a script file or of `full` output: slot -> (label,
    header, command lines, comment lines before it)."""
    blocks, current, comments = {}, None, []
    for line in text.split("\n"):
        m = re.match(r"^script (\d+) (\S+)(.*)$", line)
        if m:
            current = [m.group(2), line, [], comments]
            blocks[int(m.group(1))] = current
            comments = []
        elif line.startswith("expect "):
            continue
        elif line.startswith("#") or not line.strip():
            if line.startswith("#") and not line.startswith("# /") and not line.startswith("# level"):
                comments.append(line)
            current = None if not line.strip() else current
        elif current is not None:
            current[2].append(line)
    return blocks


def fill(argv):
    """Prints SCRIPTS with every `unspecified` slot that FULL writes out replaced by it.
    A label that differs between the two is an error; written slots are left as they are."""
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], encoding="utf-8") as f:
        lines = f.read().split("\n")
    with open(argv[3], encoding="utf-8") as f:
        full = parse_script_blocks(f.read())
    status = 0
    previous = ""
    for line in lines:
        m = re.match(r"^script (\d+) (\S+) unspecified$", line)
        if m and int(m.group(1)) in full:
            label, _, commands, _ = full[int(m.group(1))]
            if label not in ("-", m.group(2)) and m.group(2) != "-":
                sys.stderr.write(f"slot {m.group(1)}: label {m.group(2)} in the file, {label} in the notes\n")
                status = 1
                print(line)
                continue
            if previous.strip():
                print()
            print(f"script {m.group(1)} {m.group(2) if m.group(2) != '-' else label}")
            for c in commands:
                print(c)
            print()
            previous = ""
            continue
        if line.strip() or previous.strip():
            print(line)
        previous = line
    return status


def print_counts(argv):
    """counts FILE.md LEVEL: 'count' lines from the inventories ('slot S (IdN, c commands)')."""
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    seen = set()
    for level, table, start, lines in PartReader(argv[2]).sections():
        if level != int(argv[3]):
            continue
        for m in INVENTORY_ITEM.finditer("\n".join(lines)):
            line = f"count {level} {table} {m.group(1)} {m.group(3)}"
            if line not in seen:
                seen.add(line)
                print(line)
    return 0



# ---------------------------------------------------------------------------------------
# renumber: a level's scripts derived from another level's by an index table and per-slot
# edits, both read from the notes of the derived level.
#
#   renumber TWIN_SCRIPTS NOTES.md > derived fragment
#
# TWIN_SCRIPTS is the twin level's script file (levelNN_triggers.txt or _waypoints.txt). The
# notes' section of the derived level gives the table ("| Level-6 index | Level-7 index |"
# rows: "0 | 0", "61 to 92 | index minus 4", "2169 | 2164"), the slots derived unchanged
# ("Identical to level ... (n): slots ..."), renumbered only ("renumbered, nothing else (n):
# slots ...") and changed ("- Slot S: edit; edit"), and for waypoint tables the rows
# "| S (IdN) | `Cmd(..)`, ... | `Cmd(..)`, ... |". A slot derives only when its twin is
# written out and every index argument maps; the others are listed on stderr.
# ---------------------------------------------------------------------------------------

# Which arguments of a command are level-entity indices (from 0); "n-1" marks an argument
# that is an index unless it is -1.
INDEX_ARGS = {
    "SpawnUnits": [2], "SpawnUnitsRandomChild": [2], "Enable": [0], "Disable": [0], "KillActorWp": [0],
    "KillAllInArea": [0], "RemoveAllInArea": [0], "TriggerStopParticles": [0], "TriggerStartParticles": [0],
    "Explosion": [1], "AddObjective": [0], "HideKeldaStaticObject": [0], "ShowKeldaStaticObject": [0],
    "MoveCameraLinear": [0, 1], "MoveCameraQuadratic": [0, 1, 2], "MoveCameraCubic": [0, 1, 2, 3],
    "ActorSetUntargetableWp": [0], "ActorSetTargetableWp": [0], "EnableKeldaTargetableObject": [0],
    "DisableKeldaTargetableObject": [0], "RunActorScript": [0], "ExplicitStartParticlesRandomPos": [1],
    "ActorSetStanceWp": [0], "TeleportMC": [0, 1], "SpawnGunnerOnJeep": [0, 1], "SpawnDriverOnJeep": [0, 1],
    "SwitchMC": [0], "SpawnSoldierOnHalftruck": [0, 1], "PlayPositionalFXSound": [1], "SetActorLifeWp": [0],
    "NPCEnableFire": [0],
}
NO_INDEX = {"Delay", "SetMessageWithFace", "SetShake", "SetUpperMessage", "SetVisibleObject", "StartCinematic",
            "StopCinematic", "HideMaxObject", "ShowMaxObject", "StopFXSound", "SetActionMusic", "PlayFXSound",
            "RemoveObjective", "StartAnimForSceneObj", "SetAmbientMusic", "EnableRenderDeadActors",
            "EnableDeadActors", "ResetShake", "ResetVisibleObject", "AddParticlesActor", "FadeIn", "FadeOut",
            "MissionCompleted", "ActorSetState", "ActorMoveState", "Freeze", "Unfreeze", "KillActor",
            "MissionFailed", "RemoveParticlesActor", "ExplicitStartParticles"}


def split_call(text):
    m = re.fullmatch(r"\s*(\w+(?:::\w+)?)\((.*)\)\s*", text)
    if not m:
        return None, []
    args = [a.strip() for a in m.group(2).split(",")] if m.group(2).strip() else []
    return m.group(1), args


def read_index_table(lines):
    """[(first, last, offset or None, fixed or None)] from the table rows."""
    table = []
    for line in lines:
        m = re.match(r"^\|\s*(\d+)(?:\s+to\s+(\d+))?\s*\|\s*(?:index minus (\d+)|(\d+))\s*\|\s*$", line)
        if m:
            first = int(m.group(1))
            last = int(m.group(2) or first)
            table.append((first, last, int(m.group(3)) if m.group(3) else None, int(m.group(4)) if m.group(4) else None))
    return table


def map_index(table, value):
    for first, last, minus, fixed in table:
        if first <= value <= last:
            return value - minus if minus is not None else fixed
    return None


def renumber_call(table, text):
    """The call with its index arguments mapped, or (None, reason)."""
    name, args = split_call(text)
    if name is None:
        return None, f"cannot read {text}"
    if name in NO_INDEX:
        return text, None
    if name not in INDEX_ARGS:
        return None, f"{name}: which arguments are indices is not known"
    out = list(args)
    for k in INDEX_ARGS[name]:
        if k >= len(args) or args[k] in ("-1", "SELF"):
            continue
        mapped = map_index(table, int(args[k]))
        if mapped is None:
            return None, f"{text}: index {args[k]} is not in the table"
        out[k] = str(mapped)
    return f"{name}({', '.join(out)})", None


def expand_blocks(text, blocks):
    for name, calls in blocks.items():
        text = text.replace(name, " ".join(f"`{c}`" for c in calls))
    return text


def calls_in(text):
    return re.findall(r"`(\w+(?:::\w+)?\([^`]*\))`", text)


def number_list(text):
    """'13 to 15, 23 and 24, 75 to 79 and 82 to 84' -> numbers."""
    out = []
    for a, b in re.findall(r"(\d+)(?:\s+to\s+(\d+))?", text):
        out.extend(range(int(a), int(b or a) + 1))
    return out


def apply_edits(twin, edits, blocks):
    """Level-6 rows with the edit clauses applied (command numbers are the twin's)."""
    before = {}   # twin command number -> calls inserted before it
    dropped, replaced, appended = set(), {}, []
    for clause in re.split(r";\s*(?=[a-z])", edits):
        clause = expand_blocks(clause.strip().rstrip("."), blocks)
        m = re.match(r"inserts (.*?)(?: at [\d,]+ ms)? before command (\d+)", clause)
        if m:
            before.setdefault(int(m.group(2)), []).extend(calls_in(m.group(1)))
            continue
        m = re.match(r"drops both .*\(commands? ([^)]*)\)", clause)
        if m:
            dropped.update(number_list(m.group(1)))
            continue
        m = re.match(r"drops commands? (.*)", clause)
        if m:
            dropped.update(number_list(re.sub(r"\([^)]*\)", "", m.group(1))))
            continue
        m = re.match(r"command (\d+)(?: \([^)]*\))? becomes (.*)", clause)
        if m:
            replaced[int(m.group(1))] = calls_in(m.group(2))
            continue
        m = re.match(r"appends (.*)", clause)
        if m:
            appended.extend(calls_in(m.group(1)))
            continue
        if re.match(r"the script ends with", clause):
            continue
        return None, f"cannot read the edit: {clause}"
    out = []
    for k, row in enumerate(twin, 1):
        out.extend(before.get(k, []))
        if k in replaced:
            out.extend(replaced[k])
        elif k not in dropped:
            out.append(row)
    return out + appended, None


def renumber(argv):
    if len(argv) != 4:
        sys.stderr.write(__doc__)
        return 2
    with open(argv[2], encoding="utf-8") as f:
        twin = parse_script_blocks(f.read())
    waypoints = "_waypoints" in argv[2]
    reader = PartReader(argv[3])
    status = 0
    for level, table_kind, start, lines in reader.sections():
        if (table_kind == WAYPOINT) != waypoints:
            continue
        section = "\n".join(lines)
        if "renumbering" not in section and "renumbered" not in section:
            continue
        # The index table: in the trigger section; the waypoint section names its rows itself.
        table = read_index_table(lines)
        derived = {}
        if waypoints:
            for line in lines:
                m = re.match(r"^\|\s*(\d+) \(Id\d+\)\s*\|(.*)\|(.*)\|\s*$", line)
                if m:
                    derived[int(m.group(1))] = ("its entity indices renumbered", calls_in(m.group(3)))
            ident = re.search(r"Identical to level \d+'s script of the same slot \(\d+\): slots ([^.]*)\.", section)
            for slot in number_list(ident.group(1)) if ident else []:
                if slot in twin and "unspecified" not in twin[slot][1]:
                    derived[slot] = ("identical to the twin", twin[slot][2])
        else:
            blocks = {}
            m = re.search(r"the first visibility block is ((?:`[^`]+`[^`]*?)+?)(?:; the second)", section)
            if m:
                blocks["the first visibility block"] = block_calls(m.group(1))
            m = re.search(r"the second visibility block is ((?:`[^`]+`[^`]*?)+?)\. ", section)
            if m:
                blocks["the second visibility block"] = block_calls(m.group(1))
            ident = re.search(r"Identical to level \d+ \(\d+\): slots? ([^.]*)\.", section)
            plain = re.search(r"renumbered, nothing else \(\d+\): slots ([^.]*)\.", section)
            edits = {}
            for line in lines:
                m = re.match(r"^- Slot (\d+): (.*)$", line)
                if m:
                    edits[int(m.group(1))] = m.group(2)
            wanted = {}
            for slot in number_list(ident.group(1)) if ident else []:
                wanted[slot] = ("identical to the twin", None)
            for slot in number_list(plain.group(1)) if plain else []:
                wanted[slot] = ("the twin renumbered", "")
            for slot, text in edits.items():
                wanted[slot] = ("the twin renumbered and edited", text)
            for slot in sorted(wanted):
                what, edit = wanted[slot]
                if slot not in twin or "unspecified" in twin[slot][1]:
                    sys.stderr.write(f"slot {slot}: its twin is not written out; stays unspecified\n")
                    continue
                rows = list(twin[slot][2])
                if edit is not None:
                    mapped = []
                    for row in rows:
                        new, why = renumber_call(table, row)
                        if new is None:
                            break
                        mapped.append(new)
                    if len(mapped) != len(rows):
                        sys.stderr.write(f"slot {slot}: {why}; stays unspecified\n")
                        continue
                    rows = mapped
                    if edit:
                        rows, why = apply_edits(rows, edit, blocks)
                        if rows is None:
                            sys.stderr.write(f"slot {slot}: {why}; stays unspecified\n")
                            status = 1
                            continue
                derived[slot] = (what, rows)
        for slot in sorted(derived):
            what, rows = derived[slot]
            print(f"# derived: {what}")
            print(f"script {slot} {twin[slot][0] if slot in twin else '-'}")
            for row in rows:
                print(row)
            print()
    return status


def block_calls(text):
    """'`SetVisibleObject` on scene objects 146, 151 ... in this order, then `HideMaxObject(303, 0)`'."""
    calls = []
    m = re.match(r"`(\w+)` on (?:scene objects )?([\d, and]+)", text)
    if m:
        calls.extend(f"{m.group(1)}({n})" for n in number_list(m.group(2)))
    calls.extend(calls_in(text))
    return calls


PARTS_COMMANDS = {"full": print_full, "totals": print_totals, "fill": fill, "counts": print_counts,
                  "renumber": renumber}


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
    if len(argv) >= 2 and argv[1] in PARTS_COMMANDS:
        return PARTS_COMMANDS[argv[1]](argv)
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
