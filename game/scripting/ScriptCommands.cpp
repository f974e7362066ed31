/*
 * Turns stored script commands into calls of typed C++ functions. ExecuteScriptCommand resolves
 * the arguments into an integer and a float array, and a switch generated from the command table
 * picks the function, whose parameter types decide which array each argument is read from. The
 * same table drives compile-time checks of the signatures, so a new table row needs a matching
 * function in this namespace.
 */
#include "game/scripting/ScriptCommands.h"

#include "game/Main.h"
#include "game/entities/LevelInitData.h"
#include "game/gui/CinematicMgr.h"
#include "game/scripting/ScriptCommandTable.h"
#include "game/scripting/ScriptData.h"
#include "game/scripting/ScriptState.h"
#include "game/scripting/Waypoint.h"
#include "platform/System.h"

#include <type_traits>
#include <utility>

namespace ScriptCommands {

// Does not ask ScriptCanFire, unlike the view distance commands: the cursor is moved in every pass
// that reaches the delay.
void Delay(unsigned long ms) { ScriptAdvanceCursor(ms); }

namespace {

// The level settings, when the current script step may run a command and a level is loaded.
LevelInitData* SettingsForCommand() {
    // Null stands for three cases, a step that may not fire, no game and no level settings, and
    // callers treat them alike by doing nothing.
    if (!ScriptCanFire()) return nullptr;
    Main* game = GetGame();
    return game != nullptr ? static_cast<LevelInitData*>(game->m_levelSettings) : nullptr;
}

}  // namespace

void SetViewDistances(int farPlane, int boxFrustum, int entityVisibility) {
    if (LevelInitData* level = SettingsForCommand()) level->SetViewDistances(farPlane, boxFrustum, entityVisibility);
}

void ResetViewDistances() {
    if (LevelInitData* level = SettingsForCommand()) level->ResetViewDistances();
}


// ---- The dispatcher ----

namespace {

// What each argument kind may be received as.
template <typename T>
constexpr bool KindFits(char kind) {
    if (std::is_same<T, float>::value) return kind == 'f';
    if (std::is_same<T, bool>::value) return kind == 'b';
    if (std::is_same<T, unsigned long>::value) return kind == 'i';
    // An int parameter takes every kind except float and bool, as indices, ids and slots are all
    // whole numbers. Refusing the terminator catches a kinds string that is too short.
    if (std::is_same<T, int>::value) return kind != 'f' && kind != 'b' && kind != '\0';
    return false;
}

template <typename Fn>
struct Signature;
template <typename R, typename... P>
struct Signature<R (*)(P...)> {
    template <size_t... I>
    static constexpr bool MatchesAt(const char* kinds, std::index_sequence<I...>) {
        // The fold stops at the first misfit, so a short string is not read past its end: "i"
        // against two ints fails at the terminator. The last test rejects a string that is too
        // long.
        return (KindFits<P>(kinds[I]) && ... && true) && kinds[sizeof...(P)] == '\0';
    }
    static constexpr bool Matches(const char* kinds) { return MatchesAt(kinds, std::index_sequence_for<P...>{}); }
};

#define CORVANE_CHECK_SIGNATURE(name, kinds, self)                                          \
    static_assert(Signature<decltype(&ScriptCommands::name)>::Matches(kinds),               \
                  "the command table's argument kinds of " #name " do not fit its parameters");
CORVANE_SCRIPT_COMMANDS(CORVANE_CHECK_SIGNATURE)
#undef CORVANE_CHECK_SIGNATURE

template <typename T>
T Convert(int32_t value, float f);
template <>
int Convert<int>(int32_t value, float) { return value; }
template <>
unsigned long Convert<unsigned long>(int32_t value, float) { return static_cast<unsigned long>(value); }
template <>
bool Convert<bool>(int32_t value, float) { return value != 0; }
template <>
float Convert<float>(int32_t, float f) { return f; }

template <typename R, typename... P, size_t... I>
void CallWith(R (*fn)(P...), const int32_t* ints, const float* floats, std::index_sequence<I...>) {
    fn(Convert<P>(ints[I], floats[I])...);
}

template <typename R, typename... P>
void Call(R (*fn)(P...), const int32_t* ints, const float* floats) {
    CallWith(fn, ints, floats, std::index_sequence_for<P...>{});
}

}  // namespace

void ExecuteScriptCommand(const ScriptCommand& command) {
    if (command.id < 0 || command.id >= SCRIPT_CMD_COUNT) {
        System::Print("ExecuteScriptCommand: no command %d (script line %d)\n", command.id, command.line);
        return;
    }
    // Every slot is filled, used or not. kScriptMaxArgs must cover the longest kinds string in the
    // table, the 11 letters of MoveCameraCubic.
    int32_t ints[kScriptMaxArgs];
    float floats[kScriptMaxArgs];
    for (int k = 0; k < kScriptMaxArgs; ++k) {
        const ScriptArg& arg = command.args[k];
        if (arg.self) {
            if (m_currentScriptEntity == nullptr) return;  // "this waypoint" names nothing here
            // SELF is resolved on each run rather than stored, so one body can serve several
            // waypoints.
            ints[k] = m_currentScriptEntity->m_levelIndex;
        } else {
            ints[k] = arg.i;
        }
        floats[k] = arg.f;
    }
    switch (command.id) {
#define CORVANE_DISPATCH(name, kinds, self)            \
    case SCRIPT_CMD_##name:                            \
        Call(&ScriptCommands::name, ints, floats);     \
        break;
        CORVANE_SCRIPT_COMMANDS(CORVANE_DISPATCH)
#undef CORVANE_DISPATCH
    case SCRIPT_CMD_UpdateAchievementValue:
        // A direct game call, unguarded: it acts in every pass that reaches it.
        if (Main* game = GetGame()) game->UpdateAchievementValue(ints[0], ints[1]);
        break;
    default:
        break;
    }
}

}  // namespace ScriptCommands
