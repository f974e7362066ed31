#pragma once
// A test's own bodies stood in chosen slots of one level's script tables, the level's own
// bodies in every other slot. The game registers a level's tables whenever it sets the level
// up, so Apply runs every turn (PlayLoop does it when given the fixture) and stands the
// test's bodies in again after each set-up; another level's tables are left alone.
#include <map>
#include <vector>

#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"

class FixtureScripts {
public:
    explicit FixtureScripts(int level) : m_level(level) {}
    ~FixtureScripts() {
        // Nothing of the test stays answerable for the next one.
        RegisterLevelScripts(SCRIPT_TABLE_TRIGGER, nullptr, 0);
        RegisterLevelScripts(SCRIPT_TABLE_WAYPOINT, nullptr, 0);
    }
    FixtureScripts(FixtureScripts const&) = delete;
    FixtureScripts& operator=(FixtureScripts const&) = delete;

    // `body` runs in `slot` of `table` (a slot the level registers).
    FixtureScripts& Use(ScriptTable table, int slot, const ScriptBody* body) {
        m_bodies[table][slot] = body;
        return *this;
    }

    void Apply(int runningLevel) const {
        if (runningLevel != m_level || m_level < 1 || m_level >= kScriptLevels) return;
        const LevelScriptTables& own = kLevelScriptTables[m_level];
        Register(SCRIPT_TABLE_TRIGGER, own.trigger, own.triggerCount);
        Register(SCRIPT_TABLE_WAYPOINT, own.waypoint, own.waypointCount);
    }

private:
    void Register(ScriptTable table, const ScriptBody* const* own, int count) const {
        if (m_bodies[table].empty()) return;
        std::vector<const ScriptBody*>& bodies = m_registered[table];
        bodies.assign(own, own + count);
        for (auto const& b : m_bodies[table]) {
            if (b.first >= 0 && b.first < count) bodies[b.first] = b.second;
        }
        RegisterLevelScripts(table, bodies.data(), count);
    }

    int m_level;
    std::map<int, const ScriptBody*> m_bodies[2];
    mutable std::vector<const ScriptBody*> m_registered[2];  // kept alive while registered
};
