// Tutorial tasks: camera-turn exercises posted by level scripts (look both ways
// horizontally or vertically) that run a trigger script once the player has done them.
// Four slots for one level, cleared by the level set-up and kept in checkpoints.
#include <cmath>
#include <cstring>

#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/MCActor.h"
#include "game/gui/TutorialRecord.h"
#include "game/scripting/ScriptState.h"
#include "platform/BufferStream.h"

// LoadTutorialState copies kTutorialSlots entries into m_tutorialTasks, and SaveTutorialState
// writes the whole member array. With differing sizes the copy could overrun or the record layout
// shift.
static_assert(Main::kTutorialTasks == kTutorialSlots, "the record holds every slot");

namespace {
// Builds the value byte by byte, lowest byte first, so the result doesn't depend on the host's
// byte order or on the alignment of p.
int32_t GetI32(unsigned char const* p) {
    uint32_t v = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
                 static_cast<uint32_t>(p[3]) << 24;
    return static_cast<int32_t>(v);
}
// Copying the bits with memcpy avoids reading an integer through a float pointer, which the
// language doesn't allow.
float GetF32(unsigned char const* p) {
    uint32_t v = static_cast<uint32_t>(GetI32(p));
    float f;
    memcpy(&f, &v, 4);
    return f;
}
bool IsScriptSlotOrNone(int slot) { return slot >= -1 && slot < kTutorialScriptSlots; }
}  // namespace

void Main::InitTutorial() {
    // The fields are free, wanted, done, script, reference angle and threshold. A free value of 1
    // marks an empty slot.
    for (TutorialTask& task : m_tutorialTasks) task = TutorialTask{1, 0, 0, -1, 0.0f, 0.0f};
    m_tutorialTaskCount = 0;
    m_tutorialScript = -1;
    if (m_tutorialScriptState != nullptr) m_tutorialScriptState->reset();
}

// Takes the first empty slot and returns 1, or returns 0 and changes nothing when all are in use.
// m_tutorialTaskCount must always equal the number of slots with free == 0, because UpdateTutorial
// skips the slots when it is 0.
int Main::AddTutorialAction(int directions, int script, float referenceAngle, float threshold) {
    for (TutorialTask& task : m_tutorialTasks) {
        if (task.free == 0) continue;
        task = TutorialTask{0, directions, 0, script, referenceAngle, threshold};
        ++m_tutorialTaskCount;
        return 1;
    }
    return 0;
}

void Main::RemoveTutorialAction(int slot) {
    // Freeing an empty slot is refused, since it would lower the count a second time.
    if (slot < 0 || slot >= kTutorialTasks || m_tutorialTasks[slot].free != 0) return;
    m_tutorialTasks[slot].free = 1;
    --m_tutorialTaskCount;
}

// The script of a finished task is advanced first, one call per update, until it reports that it
// is done. Only then are the tasks checked, so a task that was waiting for the script place can
// take it in the same update.
void Main::UpdateTutorial() {
    if (m_tutorialScript != -1 && m_tutorialScriptState != nullptr) {
        const ScriptBody* body = LookupLevelScript(SCRIPT_TABLE_TRIGGER, m_tutorialScript);
        if (body != nullptr) {
            RunTriggerScriptBody(body, nullptr, m_tutorialScriptState);
        } else {
            // Without a body the script could never end by itself. Marking it finished frees
            // m_tutorialScript, which would otherwise hold back all later tasks.
            m_tutorialScriptState->m_state = ScriptState::STATE_FINISHED;
        }
        if (m_tutorialScriptState->isFinished()) {
            m_tutorialScriptState->reset();
            m_tutorialScript = -1;
        }
    }
    if (m_tutorialTaskCount <= 0) return;
    for (int slot = 0; slot < kTutorialTasks; ++slot) {
        if (m_tutorialTasks[slot].free == 0) UpdateTutorialAction(slot);
    }
}

// Each direction sets its bit in done and the bit stays, so the player can look one way now and
// the other way later. With a threshold of 30, a yaw offset of 30 or more gives YAW_A and one
// below -30 gives YAW_B. For the pitch the signs are the other way round: PITCH_A is the negative
// side.
void Main::UpdateTutorialAction(int slot) {
    if (slot < 0 || slot >= kTutorialTasks || m_player == nullptr) return;
    TutorialTask& task = m_tutorialTasks[slot];
    float const yaw = Math::SubAngle(m_player->GetYaw(), task.referenceAngle);
    float const pitch = Math::SubAngle(m_player->m_cameraPitch, task.referenceAngle);
    auto wants = [&task](int bit) { return (task.wanted & bit) != 0 && (task.done & bit) == 0; };
    // The yaw counts only while the player turns that way; the pitch has no such test.
    if (wants(TUTORIAL_YAW_A) && (m_lookFlags & 1) != 0 && yaw >= task.threshold) task.done |= TUTORIAL_YAW_A;
    if (wants(TUTORIAL_YAW_B) && (m_lookFlags & 2) != 0 && yaw < -task.threshold) task.done |= TUTORIAL_YAW_B;
    if (wants(TUTORIAL_PITCH_A) && pitch < -task.threshold) task.done |= TUTORIAL_PITCH_A;
    if (wants(TUTORIAL_PITCH_B) && pitch >= task.threshold) task.done |= TUTORIAL_PITCH_B;

    int const yawBoth = TUTORIAL_YAW_A | TUTORIAL_YAW_B, pitchBoth = TUTORIAL_PITCH_A | TUTORIAL_PITCH_B;
    // Both directions of one axis are needed. One yaw and one pitch direction together don't
    // finish the task.
    bool const finished = (task.done & yawBoth) == yawBoth || (task.done & pitchBoth) == pitchBoth;
    // Only one script runs at a time. If another is still running, the task keeps its slot and its
    // done bits and tries again on the next update.
    if (finished && m_tutorialScript == -1) {
        m_tutorialScript = task.script;
        task.free = 1;
        --m_tutorialTaskCount;
    }
}

void Main::SaveTutorialState(BufferStream* out) {
    if (out == nullptr) return;
    *out << m_tutorialTaskCount;
    *out << m_tutorialScript;
    // An idle state is written when there is no script state, so the record keeps its length and
    // the slots still start at offset 25.
    ScriptState idle;
    (m_tutorialScriptState != nullptr ? m_tutorialScriptState : &idle)->SaveState(out);
    for (TutorialTask const& task : m_tutorialTasks) {
        *out << task.free;
        *out << task.wanted;
        *out << task.done;
        *out << task.script;
        *out << task.referenceAngle;
        *out << task.threshold;
    }
}

// Everything is read into locals and checked before any member changes, so a rejected record
// leaves the running tutorial as it was. The offsets must follow the writing order of
// SaveTutorialState: count at 0, script at 4, script state at 8, slots from 25.
bool Main::LoadTutorialState(BufferStream* in) {
    unsigned char const* record = in != nullptr ? in->GetBytes(kTutorialRecordSize) : nullptr;
    if (record == nullptr) return false;
    int const count = GetI32(record);
    int const waiting = GetI32(record + 4);
    if (count < 0 || count > kTutorialSlots || !IsScriptSlotOrNone(waiting)) return false;

    ScriptState timeline;
    BufferStream timelineIn(1, ScriptState::kRecordSize, const_cast<unsigned char*>(record + 8));
    if (!timeline.LoadState(&timelineIn)) return false;

    TutorialTask tasks[kTutorialSlots];
    int inUse = 0;
    for (int slot = 0; slot < kTutorialSlots; ++slot) {
        unsigned char const* p = record + 25 + slot * kTutorialSlotSize;
        TutorialTask& task = tasks[slot];
        task = TutorialTask{GetI32(p), GetI32(p + 4), GetI32(p + 8), GetI32(p + 12), GetF32(p + 16), GetF32(p + 20)};
        // A NaN angle or threshold would make every comparison in UpdateTutorialAction false, and
        // the task could never finish.
        if ((task.free != 0 && task.free != 1) || !IsScriptSlotOrNone(task.script) ||
            !std::isfinite(task.referenceAngle) || !std::isfinite(task.threshold)) {
            return false;
        }
        inUse += task.free == 0 ? 1 : 0;
    }
    // The stored count has to agree with the slots. A count of 0 beside an occupied slot, for
    // instance, would leave that task without updates.
    if (inUse != count) return false;

    for (int slot = 0; slot < kTutorialSlots; ++slot) m_tutorialTasks[slot] = tasks[slot];
    m_tutorialTaskCount = count;
    m_tutorialScript = waiting;
    if (m_tutorialScriptState != nullptr) *m_tutorialScriptState = timeline;
    return true;
}
