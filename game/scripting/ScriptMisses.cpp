/*
 * Counts script misses in file-wide state and stamps the first with whatever body and line
 * SetScriptMissContext last stored.
 */
#include "game/scripting/ScriptMisses.h"

namespace {

int s_misses = 0;
ScriptMissRecord s_first;
const ScriptBody* s_body = nullptr;
int s_line = 0;

}  // namespace

void ScriptMiss(const std::string& message) {
    // Later misses only raise the count, so s_first stays untouched.
    if (s_misses++ == 0) {
        s_first.body = s_body;
        s_first.line = s_line;
        s_first.message = message;
    }
}

void ResetScriptMisses() {
    s_misses = 0;
    s_first = ScriptMissRecord();
}

int ScriptMissCount() { return s_misses; }

const ScriptMissRecord& FirstScriptMiss() { return s_first; }

void SetScriptMissContext(const ScriptBody* body, int line) {
    s_body = body;
    s_line = line;
}
