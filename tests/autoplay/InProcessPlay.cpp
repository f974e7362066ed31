#include "tests/autoplay/InProcessPlay.h"

#include <SDL.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>

#include "game/Main.h"
#include "engine/GLDispatch.h"
#include "game/PlayerView.h"
#include "platform/Clock.h"
#include "platform/EventLoop.h"
#include "platform/GameState.h"
#include "platform/KeyControls.h"
#include "platform/ProgramEntry.h"
#include "platform/display/DisplayEGL.h"

namespace {

void Push(HandInput const& in) {
    SDL_Event e;
    memset(&e, 0, sizeof(e));
    switch (in.kind) {
    case HandInput::kDown:
    case HandInput::kUp:
        e.type = in.kind == HandInput::kDown ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.which = static_cast<Uint8>(in.finger);
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = in.kind == HandInput::kDown ? SDL_PRESSED : SDL_RELEASED;
        e.button.x = static_cast<Uint16>(in.x);
        e.button.y = static_cast<Uint16>(in.y);
        break;
    case HandInput::kMove:
        e.type = SDL_MOUSEMOTION;
        e.motion.which = static_cast<Uint8>(in.finger);
        e.motion.state = SDL_BUTTON(1);
        e.motion.x = static_cast<Uint16>(in.x);
        e.motion.y = static_cast<Uint16>(in.y);
        break;
    case HandInput::kKeyDown:
    case HandInput::kKeyUp:
        e.type = in.kind == HandInput::kKeyDown ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = in.kind == HandInput::kKeyDown ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = static_cast<SDLKey>(in.key);
        break;
    }
    SDL_PushEvent(&e);
}

// "TRACE <kind> k=v ..." : the value of key k, -1 when absent.
int Field(std::string const& line, char const* key) {
    std::string const k = std::string(" ") + key + "=";
    size_t at = line.find(k);
    return at == std::string::npos ? -1 : atoi(line.c_str() + at + k.size());
}

bool Is(std::string const& line, char const* kind) {
    return line.compare(0, 6 + strlen(kind), std::string("TRACE ") + kind) == 0 && line.size() > 6 + strlen(kind) &&
           line[6 + strlen(kind)] == ' ';
}

}  // namespace

namespace {

void Quit() {
    SDL_Event quit;
    memset(&quit, 0, sizeof(quit));
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
}

// levelFrames > 0: the whole campaign from the goal's level (see PlayCampaign).
PlayRecord Play(std::string const& dataDir, int levelId, AutoPlayer::Goal goal, int maxFrames, bool verbose,
                int realNapMs, int levelFrames) {
    namespace fs = std::filesystem;
    PlayRecord rec;
    rec.levelId = levelId;
    char pattern[] = "/tmp/corvane-autoplay-XXXXXX";
    std::string const dir = std::string(mkdtemp(pattern)) + "/";
    for (fs::directory_entry const& entry : fs::directory_iterator(dataDir)) {
        std::string const name = entry.path().filename().string();
        std::string const ext = entry.path().extension().string();
        if (entry.is_regular_file() && (ext == ".bin" || ext == ".pak" || name == "oconf.bar"))
            fs::create_symlink(entry.path(), dir + name);
    }
    SetProgramDirectory((dir + "corvane").c_str());
    // The game's trace goes to a file the referee reads afterwards.
    std::string const tracePath = dir + "trace.txt";
    fflush(stdout);
    int const keptStdout = dup(1);
    FILE* traceFile = fopen(tracePath.c_str(), "w");
    dup2(fileno(traceFile), 1);

    if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0) {
        SDL_Init(SDL_INIT_AUDIO | SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
        SDL_SetVideoMode(480, 320, 0, 0);
    }
    if (!DisplayEGL::IsOpen()) DisplayEGL::OpenHeadless();
    // The view the player reads is made from the game's own camera and layouts, never from
    // pixels: the game's drawing goes to the null backend (the loop's own clear and swap still
    // meet a real context).
    GLDispatchInstallNull();
    Clock::UseManual(10000);
    KeyControls::Reset();

    // The loop's own frame (loopGame, as the program runs it); before each turn's event poll
    // the player looks at the last frame and moves his hands.
    static AutoPlayer* s_player;
    static PlayRecord* s_rec;
    static unsigned s_playStart, s_playEnd;
    static int s_turns;
    static int s_napMs;
    static int s_levelFrames, s_levelStartTurn;
    s_napMs = realNapMs;
    s_levelFrames = levelFrames;
    s_levelStartTurn = 0;
    AutoPlayer player(goal);
    player.logToStdout = true;  // into the trace, beside the game's lines
    s_player = &player;
    s_rec = &rec;
    s_playStart = s_playEnd = 0;
    s_turns = 0;
    clock_t const cpu0 = clock();
    g_loopHooks.maxTurns = maxFrames;
    g_loopHooks.beforePoll = [](int turn) {
        s_turns = turn + 1;
        Main* game = GetGame();
        if (game == nullptr) return;
        // The referee's look at what the screen does not show, so that two runs can be told
        // apart at the frame they part: the random draws made so far and the music on.
        printf("TRACE referee turn=%d rand=%lld music=%d\n", turn, static_cast<long long>(game->m_randState[3]),
               game->m_currentMusic);
        if (s_napMs > 0) SDL_Delay(s_napMs);
        PlayRecord& r = *s_rec;
        if (s_levelFrames > 0) {
            // The campaign's referee: each level as play starts on it, its end, the last page.
            int const state = game->m_state;
            if (state == GS_END_SCREEN || state == GS_CONGRATULATIONS) {
                // The last level's win shows the campaign's end page before its statistics.
                if (!r.levels.empty() && !r.levels.back().won && r.levels.back().levelId == game->m_levelId) {
                    r.levels.back().won = true;
                    r.levels.back().playMs = Clock::Ticks() - s_playStart;
                }
                if (!r.campaignEnded) Quit();
                r.campaignEnded = true;
                return;
            }
            if (state == GS_PLAY && (r.levels.empty() || r.levels.back().levelId != game->m_levelId)) {
                r.levels.push_back(PlayRecord::Level());
                r.levels.back().levelId = game->m_levelId;
                s_levelStartTurn = turn;
                s_playStart = Clock::Ticks();
            }
            if (!r.levels.empty()) {
                PlayRecord::Level& l = r.levels.back();
                if (state == GS_STATISTICS && game->m_levelId == l.levelId && !l.won) {
                    l.won = true;
                    l.playMs = Clock::Ticks() - s_playStart;
                }
                if (!l.won && turn - s_levelStartTurn == s_levelFrames) Quit();
            }
        } else {
            // The referee: when play began and ended, and whether the next mission came.
            if (game->m_state == GS_PLAY && game->m_levelId == r.levelId && s_playStart == 0) s_playStart = Clock::Ticks();
            // The last level's end shows the campaign's end page first, then its statistics.
            if ((game->m_state == GS_STATISTICS || game->m_state == GS_END_SCREEN) && game->m_levelId == r.levelId &&
                s_playEnd == 0)
                s_playEnd = Clock::Ticks();
            if (game->m_state == GS_STATISTICS && game->m_levelId == r.levelId) r.won = true;
            // After the last level's statistics no mission comes: the campaign's closing page does.
            if (r.won && game->m_state == GS_CONGRATULATIONS) {
                if (!r.campaignEnded) Quit();
                r.campaignEnded = true;
                return;
            }
            if (r.won && game->m_levelId != r.levelId && game->m_state == GS_PLAY) {
                if (!r.nextOpened) Quit();
                r.nextOpened = true;
                r.nextLevelId = game->m_levelId;
                return;
            }
        }
        std::vector<HandInput> hands;
        s_player->Decide(SeenByPlayer(), hands);
        for (HandInput const& in : hands) {
            printf("TRACE input kind=%d finger=%d x=%d y=%d key=%d\n", in.kind, in.finger, in.x, in.y, in.key);
            Push(in);
        }
    };
    loopGame();
    g_loopHooks = LoopHooks{nullptr, 0, nullptr};
    int const turn = s_turns;
    unsigned const playStart = s_playStart, playEnd = s_playEnd;
    rec.frames = turn;
    rec.cpuSeconds = static_cast<double>(clock() - cpu0) / CLOCKS_PER_SEC;
    rec.playMs = playEnd > playStart ? playEnd - playStart : 0;
    rec.deaths = player.deaths;
    KeyControls::Reset();
    Clock::UseReal();

    fflush(stdout);
    dup2(keptStdout, 1);
    close(keptStdout);
    fclose(traceFile);
    std::ifstream in(tracePath);
    std::set<int> mine;  // the actors the player controlled: his soldier, the vehicles he took
    std::set<int> allies;  // the soldiers of his side
    PlayRecord::Level* level = nullptr;  // a campaign's level the lines belong to
    size_t nextLevel = 0;
    for (std::string line; std::getline(in, line);) {
        if (line.compare(0, 6, "TRACE ") != 0) continue;
        if (Is(line, "level-loaded") && nextLevel < rec.levels.size() && rec.levels[nextLevel].levelId == Field(line, "id"))
            level = &rec.levels[nextLevel++];
        ReadSides(line, &allies);
        if (level != nullptr) {
            level->kills += Is(line, "kill") && mine.count(Field(line, "by")) ? 1 : 0;
            level->hurtByEnemy += HitByEnemy(line, mine, allies) ? 1 : 0;
            level->checkpoints += Is(line, "checkpoint") ? 1 : 0;
            level->deaths += Is(line, "autoplay") && line.find("did=dead: last checkpoint") != std::string::npos ? 1 : 0;
        }
        if (verbose && line.compare(0, 10, "TRACE npc ") != 0 && line.compare(0, 11, "TRACE view ") != 0 &&
            line.compare(0, 14, "TRACE referee ") != 0)
            printf("%s\n", line.c_str());
        rec.trace.push_back(line);
        if (Is(line, "player") || Is(line, "control")) mine.insert(Field(line, "entity"));
        if (Is(line, "kill") && mine.count(Field(line, "by"))) ++rec.kills;
        if (HitByEnemy(line, mine, allies)) ++rec.hurtByEnemy;
        if (Is(line, "checkpoint")) rec.checkpoints.push_back(Field(line, "entity"));
    }
    std::error_code ignored;
    // The whole trace (the view of every frame and every soldier's line included), kept by hand.
    if (char const* keep = getenv("CORVANE_AUTOPLAY_KEEP")) fs::copy_file(tracePath, keep, fs::copy_options::overwrite_existing, ignored);
    fs::remove_all(dir, ignored);
    return rec;
}

}  // namespace

void ReadSides(std::string const& line, std::set<int>* allies) {
    if (!Is(line, "npc")) return;
    if (Field(line, "ally") == 1) allies->insert(Field(line, "id"));
    else allies->erase(Field(line, "id"));
}

bool HitByEnemy(std::string const& line, std::set<int> const& mine, std::set<int> const& allies) {
    int const by = Field(line, "by");
    return Is(line, "player-damage") && Field(line, "change") < 0 && by >= 0 && mine.count(by) == 0 && allies.count(by) == 0;
}

PlayRecord PlayLevel(std::string const& dataDir, int levelId, AutoPlayer::Goal goal, int maxFrames, bool verbose,
                     int realNapMs) {
    return Play(dataDir, levelId, goal, maxFrames, verbose, realNapMs, 0);
}

PlayRecord PlayCampaign(std::string const& dataDir, AutoPlayer::Goal goal, int levelFrames, int maxFrames) {
    return Play(dataDir, -1, goal, maxFrames, false, 0, levelFrames);
}
