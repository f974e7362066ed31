/*
 * Runs a whole game in each of several child processes and lets one test drive them by text
 * commands. GameSetup gives the function that starts the game in a child and returns its command
 * handler, GameChild::Handle. On the parent's side GameMatch sends commands through the harness,
 * keeps each child's last status line and reads numbers out of it. Time moves only by "frame"
 * commands, so a test boots the games into the menus, sets up the match by commands, and steps
 * frames between them until the status shows what it waits for.
 */
#include "support/GameProcess.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <sstream>
#include <vector>

#include "engine/GLDispatch.h"
#include "engine/Math.h"
#include "game/Main.h"
#include "game/entities/ControlPoint.h"
#include "game/entities/EntityTemplates.h"
#include "game/entities/MCActor.h"
#include "game/entities/NPC.h"
#include "game/gui/GUILevel.h"
#include "game/gui/GuiScreens.h"
#include "game/gui/Menu.h"
#include "game/net/NetworkGame.h"
#include "game/net/NetworkPlayer.h"
#include "game/weapons/Weapon.h"
#include "platform/ApplicationImpl.h"
#include "platform/BlockingCalls.h"
#include "platform/EventLoop.h"
#include "platform/GameState.h"
#include "platform/KeyControls.h"
#include "platform/ProgramEntry.h"
#include "platform/display/DisplayEGL.h"
#include "support/LoopRunner.h"

namespace twoproc {

namespace {

// The map number given to the network game is the level less 14, so 17 is map 3; "ready" adds the
// 14 back.
const int kMatchLevel = 17;            // the sample data's multiplayer map
const int kAllDevices = 0x8400;
const int kNoTimeLimit = 0x7FFFFFFF;

// One game in a child: the program's loop turn and the commands above.
struct GameChild {
    ApplicationImpl* app = nullptr;
    int turn = 0;
    // Zero or below means nothing is waiting to be let go.
    int liftIn = -1;   // frames until the finger or key pressed is let go
    // Stays set after it has run; liftIn at 0 keeps it from running twice.
    std::function<void()> lift;
    int blocking = 0;   // calls that can block the game thread, over the child's life
    unsigned short ownPort = 0, hostPort = 0;
    unsigned int hostAddress = 0;
    bool isClient = false;
    // Set once the ports have been given, which can be some turns after the child starts.
    bool seamsSet = false;
    // Gets the commands Handle does not know; may be empty.
    Handler extra;

    static Main* Game() { return GetGame(); }
    // Null until the game and its network game exist, so callers check it each time.
    static NetworkGame* Net() { return Game() != nullptr ? Game()->m_networkGame : nullptr; }

    // The transport reaches its peer through the harness's ports (each station its own).
    void SetSeams() {
        // Called before every turn and every network command, because the network game may appear
        // during any turn; until then it does nothing.
        NetworkGame* net = Net();
        if (seamsSet || net == nullptr) return;
        net->SetStationPort(ownPort);
        if (isClient) net->SetDiscoveryAddress(hostAddress, hostPort);
        seamsSet = true;
    }

    void Frame() {
        // Before the turn, so a network game made in the last turn has its ports before this one
        // runs.
        SetSeams();
        LoopTurn(*app, turn++);
        blocking += BlockingCalls::Take().count;
        // Counted after the turn: with liftIn at 2, two turns run with the finger down and the
        // release is queued for the third.
        if (liftIn > 0 && --liftIn == 0 && lift) lift();
    }

    // The centre of a touch area of a GUI screen's layout, in window points.
    static bool AreaCentre(int screen, int area, int& x, int& y) {
        // A screen without a layout or an area out of range gives false and leaves x and y
        // untouched.
        GUILevel* layout = Game() != nullptr ? Game()->GetGuiLevel(screen) : nullptr;
        if (layout == nullptr || area < 0 || area >= layout->GetItemCount()) return false;
        // An area at x 100 with width 60 gives 130.
        x = layout->GetParamValue(area, GUILevel::PARAM_X) + layout->GetParamValue(area, GUILevel::PARAM_W) / 2;
        y = layout->GetParamValue(area, GUILevel::PARAM_Y) + layout->GetParamValue(area, GUILevel::PARAM_H) / 2;
        return true;
    }

    // A finger down at (x, y) now, lifted `frames` frames later.
    void Press(int x, int y, int frames) {
        // There is one pending release: a new press replaces it, so let the earlier one run out
        // first. `frames` must be at least 1, or the finger is never lifted.
        PushMouseButton(true, x, y);
        lift = [x, y] { PushMouseButton(false, x, y); };
        liftIn = frames;
    }

    // This player's soldier is the game's own m_player; the others hang on their network records.
    // Null for an unknown id or a player without a soldier.
    static Actor* CharacterOf(int id) {
        Main* game = Game();
        NetworkGame* net = Net();
        if (game == nullptr || net == nullptr) return nullptr;
        if (id == net->m_localPlayerId) return game->m_player;
        NetworkPlayer* p = net->GetPlayer(id);
        return p != nullptr ? p->character : nullptr;
    }

    // In entity table order, which both the "cp=" list and the "controlpoint" command use, so
    // index k means the same point in each.
    static std::vector<ControlPoint*> ControlPoints() {
        std::vector<ControlPoint*> points;
        Main* game = Game();
        for (int i = 0; game != nullptr && game->m_entities != nullptr && i < game->m_entityTableSize; ++i) {
            Entity* e = game->m_entities[i];
            // The template id is what makes the cast valid; empty table slots are skipped.
            if (e != nullptr && e->m_templateId == TPL_CONTROL_POINT) points.push_back(static_cast<ControlPoint*>(e));
        }
        return points;
    }

    // One line of name=value fields parted by single spaces, the form FieldOf reads. Without a
    // game or network game it is just "state=-1", so a waiting test sees a number and goes on
    // stepping.
    std::string Status() const {
        Main* game = Game();
        NetworkGame* net = Net();
        std::ostringstream out;
        if (game == nullptr || net == nullptr) return "state=-1";
        MCActor* me = game->m_player;
        // Either sign is enough: the game's dead state, or a soldier whose life is below 1.
        bool const dead = game->m_state == GS_PLAYER_DEAD || (me != nullptr && me->m_life < 1);
        out << "state=" << game->m_state << " screen=" << game->m_guiScreen << " menu=" << game->m_currentMenu
            << " phase=" << net->m_matchPhase << " players=" << net->m_playerCount
            << " local=" << net->m_localPlayerId << " connected=" << (net->m_isHost || net->m_connected ? 1 : 0)
            << " discovered=" << net->DiscoveredCount() << " hostStarted=" << (net->m_hostStarted ? 1 : 0)
            << " synced=" << (net->m_clockSynced ? 1 : 0) << " waypoint=" << (net->m_initialWaypointSet ? 1 : 0)
            << " mode=" << game->m_multiplayerMode << " life=" << (me != nullptr ? me->m_life : -1)
            << " dead=" << (dead ? 1 : 0) << " fire=" << game->m_fireArea
            << " board=" << (game->m_menu != nullptr ? game->m_menu->m_scoreboardShown : 0)
            << " faction=" << net->GetPlayerFaction(-1) << " skin=" << net->GetPlayerSkin(-1)
            << " rematch=" << (net->m_rematchAllowed ? 1 : 0) << " blocking=" << blocking
            << " timeleft=" << net->m_timeLeft << " countdown=" << net->m_disconnectCountdown
            << " lost=" << (net->m_connectionLost ? 1 : 0);
        // Left out while this player has no record; Field then gives -999 for both.
        if (NetworkPlayer* p = net->GetThisPlayer()) out << " kills=" << p->kills << " deaths=" << p->deaths;
        return out.str();
    }

    // Allies' score, axis score, control point owners, then id:kills:deaths:dogTags:headShots for
    // each player, such as "3 5 cp=0,1 0:2:1:0:1 1:1:2:0:0".
    static std::string Scores() {
        NetworkGame* net = Net();
        if (net == nullptr) return "";
        std::ostringstream out;
        out << net->GetAlliesScore() << " " << net->GetAxisScore() << " cp=";
        std::vector<ControlPoint*> const points = ControlPoints();
        for (size_t k = 0; k < points.size(); ++k) out << (k > 0 ? "," : "") << points[k]->m_ownerFaction;
        std::vector<int> ids;
        for (int i = 0; i < net->m_playerCount; ++i) ids.push_back(net->GetSlot(i)->playerId);
        // Sorted by id, so the lines of two processes can be compared even if their slots are
        // filled in a different order.
        std::sort(ids.begin(), ids.end());
        for (int id : ids) {
            NetworkPlayer* p = net->GetPlayer(id);
            out << " " << id << ":" << p->kills << ":" << p->deaths << ":" << p->dogTags << ":" << p->headShots;
        }
        return out.str();
    }

    static std::string Position(Entity const* a) {
        if (a == nullptr || a->m_pos == nullptr) return "none";
        std::ostringstream out;
        out << a->m_pos->x << " " << a->m_pos->y << " " << a->m_pos->z;
        return out.str();
    }

    // Takes the verb, then its arguments, and answers with one string. The verbs above the
    // "no-game" check must work while the game is still starting; those below it may use game and
    // net freely.
    std::string Handle(std::string const& command) {
        std::istringstream in(command);
        std::string verb;
        in >> verb;
        Main* game = Game();
        NetworkGame* net = Net();
        // The time sent after the verb is not read here.
        if (verb == "frame") {
            Frame();
            return Status();
        }
        if (verb == "status") return Status();
        if (verb == "tap") {
            int x = 0, y = 0;
            in >> x >> y;
            Press(x, y, 2);
            return "ok";
        }
        if (verb == "taparea" || verb == "area") {
            int screen = -1, area = -1, x = 0, y = 0;
            in >> screen >> area;
            // "area" answers with the point alone, "taparea" presses it.
            if (!AreaCentre(screen, area, x, y)) return "no-area";
            if (verb == "area") return std::to_string(x) + " " + std::to_string(y);
            Press(x, y, 2);
            return "ok";
        }
        if (verb == "fire") {   // the finger on the HUD's fire button for <frames> frames
            int frames = 1;
            in >> frames;
            if (game == nullptr) return "no-game";
            // At least one frame, since a count of 0 would leave the button held.
            Press(game->m_fireButtonX, game->m_fireButtonY, std::max(1, frames));
            return std::to_string(game->m_fireButtonX) + " " + std::to_string(game->m_fireButtonY);
        }
        if (verb == "key") {
            int key = 0;
            in >> key;
            PushKey(true, static_cast<SDLKey>(key));
            // Shares the pending release with the finger, so a key and a tap should not overlap.
            lift = [key] { PushKey(false, static_cast<SDLKey>(key)); };
            liftIn = 2;
            return "ok";
        }
        if (game == nullptr || net == nullptr) return "no-game";
        SetSeams();
        if (verb == "host") {
            // A missing argument keeps its default: "host 0 5 300" leaves maxPlayers at 2.
            int type = 0, scoreLimit = 0, timeLimit = 0, maxPlayers = 2;
            in >> type >> scoreLimit >> timeLimit >> maxPlayers;
            net->m_isHost = true;
            net->m_isLocal = true;
            net->SetMap(kMatchLevel - 14);
            net->SetType(type);
            // Type 1 is played without the given score limit: 0 is set whatever was asked.
            net->SetScoreLimit(type == 1 ? 0 : scoreLimit);
            net->SetTimeLimit(timeLimit);
            net->SetMaxPlayers(maxPlayers);
            game->m_levelId = kMatchLevel;
            net->SetServerName(nullptr);
            net->Init();
            // The settings above are in place before the server starts. A failed start is still
            // followed by AddPlayer, but the answer is "failed".
            bool const ok = net->StartServer(false);
            net->AddPlayer(nullptr, nullptr);
            return ok ? Status() : "failed";
        }
        if (verb == "join") {
            net->m_isHost = false;
            net->m_isLocal = true;
            net->Init();
            return net->StartClient(false) ? Status() : "failed";
        }
        if (verb == "connect") return net->ConnectToServer(0) ? Status() : "failed";
        if (verb == "settings") {
            net->SendUserSettings();
            net->StartService(net->m_dataServiceId, kAllDevices, kNoTimeLimit);
            return Status();
        }
        if (verb == "faction") {
            int faction = 10;
            in >> faction;
            net->SetPlayerFaction(faction, false);
            return Status();
        }
        if (verb == "ready") {
            // Both sides take the level from the agreed map, but only the host starts loading
            // here; a client waits for "load".
            game->m_levelId = net->GetMap() + 14;
            net->m_localReady = true;
            game->m_multiplayerMode = net->m_isHost ? 1 : 2;
            if (net->m_isHost) game->setState(GS_LEVEL_LOADING);
            return Status();
        }
        if (verb == "load") {
            // Refused until "ready" has run here and the host has started, so a test can step and
            // ask again.
            if (net->m_isHost || !net->m_localReady || !net->m_hostStarted) return "not-ready";
            game->setState(GS_LEVEL_LOADING);
            return Status();
        }
        if (verb == "leave") {   // the pause menu's quit to the main menu
            game->QuitMP2MM();
            return Status();
        }
        if (verb == "hurt") {
            int id = -1, damage = 0, head = 0;
            in >> id >> damage >> head;
            // This player's own id is turned away: the command is for hitting somebody else's
            // soldier.
            Actor* target = id != net->m_localPlayerId ? CharacterOf(id) : nullptr;
            if (target == nullptr || game->m_player == nullptr) return "no-target";
            // A human player's soldier keeps its life here: the hit goes to his own game.
            target->UpdateLife(-damage, game->m_player->m_levelIndex, head != 0 ? Actor::NPC_HEAD_SHOT_DEATH : -1, false, -1);
            return "ok";
        }
        if (verb == "moveto") {
            float x = 0, y = 0, z = 0;
            in >> x >> y >> z;
            if (game->m_player == nullptr || game->m_player->m_pos == nullptr) return "no-soldier";
            game->m_player->m_pos->Set(x, y, z);
            return Position(game->m_player);
        }
        if (verb == "face") {   // this player's soldier turned towards player <id>'s
            int id = -1;
            in >> id;
            Actor* target = CharacterOf(id);
            MCActor* me = game->m_player;
            if (target == nullptr || me == nullptr || target->m_pos == nullptr || me->m_pos == nullptr) return "no-target";
            // Body, aim and camera at once, as a player's look drag leaves them.
            me->SetYaw(Math::Atan2(target->m_pos->x - me->m_pos->x, target->m_pos->y - me->m_pos->y));
            // Copied from m_yaw after SetYaw, so all three hold the angle as it was stored.
            me->m_cameraYaw = me->m_bodyYaw = me->m_yaw;
            return "ok";
        }
        if (verb == "controlpoint") {
            size_t k = 0;
            in >> k;
            std::vector<ControlPoint*> const points = ControlPoints();
            // An index past the last point gives "none", which also tells a test how many there
            // are.
            return k < points.size() ? Position(points[k]) : "none";
        }
        if (verb == "yaw") {   // where player <id>'s soldier faces in this process, degrees
            int id = -1;
            in >> id;
            Actor* a = CharacterOf(id);
            return a != nullptr ? std::to_string(a->GetYaw()) : "none";
        }
        if (verb == "pos") {
            int id = -1;
            in >> id;
            // Asked in two processes for one id, this shows how far their views of that soldier
            // differ.
            return Position(CharacterOf(id));
        }
        if (verb == "soldier") {   // the state of player <id>'s soldier in this process
            int id = -1;
            in >> id;
            Actor* a = CharacterOf(id);
            if (a == nullptr) return "none";
            std::ostringstream out;
            out << "life=" << a->m_life << " state=" << a->m_state;
            if (NPC* npc = dynamic_cast<NPC*>(a)) out << " active=" << (npc->IsActive() ? 1 : 0) << " flags=" << npc->m_flags;
            // The weapon fields appear only when a weapon is selected and its slot is filled; test
            // for them before reading.
            if (a->m_weapons != nullptr && a->m_currentWeapon >= 0 && a->m_weapons[a->m_currentWeapon] != nullptr)
                out << " clip=" << a->m_weapons[a->m_currentWeapon]->m_bulletsInClip << " bullets=" << a->m_weapons[a->m_currentWeapon]->m_bullets;
            return out.str();
        }
        if (verb == "scores") return Scores();
        // The whole command is passed on, verb included, and only once game and network game
        // exist.
        return extra ? extra(command) : "unknown";
    }
};

GameChild* s_child = nullptr;   // the child's one game; lives until the child ends

// The data set's files linked into the working directory, the program's own.
bool LinkDataSet(std::string const& dataDir) {
    namespace fs = std::filesystem;
    // A missing folder is reported through error instead of thrown: the loop has no entries and
    // the last line gives false.
    std::error_code error;
    for (fs::directory_entry const& entry : fs::directory_iterator(dataDir, error)) {
        std::string const name = entry.path().filename().string();
        if (entry.is_regular_file() && (entry.path().extension() == ".bin" || name == "oconf.bar")) {
            // symlink fails on a name that already exists, so each child needs a working directory
            // without these files.
            if (symlink(entry.path().c_str(), name.c_str()) != 0) return false;
        }
    }
    return !error;
}

}  // namespace

// Starts nothing itself: the returned function keeps copies of both arguments and does the work
// when a child calls it. Child 0 is the host, every other index a client.
Setup GameSetup(std::string const& dataDir, Handler extra) {
    return [dataDir, extra](int index, unsigned short ownPort, unsigned short hostPort, unsigned int hostAddress) {
        BlockingCalls::SetGameThread();
        s_child = new GameChild();
        s_child->ownPort = ownPort;
        s_child->hostPort = hostPort;
        s_child->hostAddress = hostAddress;
        s_child->isClient = index != 0;
        s_child->extra = extra;
        char cwd[1024];
        if (!LinkDataSet(dataDir) || getcwd(cwd, sizeof(cwd)) == nullptr) {
            // Setup still hands back a handler, one that answers "no-data" to everything. That has
            // no state field, so Boot steps to its limit and then fails.
            return Handler([](std::string const&) { return std::string("no-data"); });
        }
        SetProgramDirectory((std::string(cwd) + "/corvane").c_str());
        setenv("LANG", "en_US.UTF-8", 1);
        // Both would override LANG for the message language, so they are cleared for the English
        // setting to count.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        // Skipped when video is already up, as it can be when the parent opened it earlier.
        if ((SDL_WasInit(SDL_INIT_VIDEO) & SDL_INIT_VIDEO) == 0) {
            SDL_Init(SDL_INIT_VIDEO | SDL_INIT_JOYSTICK);
            SDL_SetVideoMode(480, 320, 0, 0);
        }
        // Before the application is created, so its start-up already goes to the null backend; the
        // children are read by status, not by pixels.
        GLDispatchInstallNull();
        KeyControls::Reset();
        // The menu table and the display as the program starts: the parent's earlier tests may
        // have changed them.
        Main::ResetMenuItems();
        DisplayEGL::SetUpright(false);
        g_isRunning = true;
        g_active = true;
        // Last, once the data, language, display and flags are in place. Frame uses app without a
        // check, so the real handler is returned only after this.
        s_child->app = new ApplicationImpl();
        s_child->app->Init(480, 320);
        return Handler([](std::string const& command) { return s_child->Handle(command); });
    };
}

// The number after "name=", or -999 when the field is absent. A name counts only at the start of
// the line or after a space, so asking for "left" does not find "timeleft=90".
int GameMatch::FieldOf(std::string const& line, char const* name) {
    std::string const key = std::string(name) + "=";
    size_t at = line.find(key);
    while (at != std::string::npos && at > 0 && line[at - 1] != ' ') at = line.find(key, at + 1);
    return at == std::string::npos ? -999 : std::atoi(line.c_str() + at + key.size());
}

// Reads the kept line without asking the child, so it is as old as the last answer that Run
// stored. An index out of range also gives -999.
int GameMatch::Field(int child, char const* name) const {
    if (child < 0 || child >= static_cast<int>(m_status.size())) return -999;
    return FieldOf(m_status[static_cast<size_t>(child)], name);
}

std::string GameMatch::Run(int child, std::string const& command) {
    std::string answer = m_harness.Ask(child, command);
    // An answer such as "ok" has no state field and leaves the kept line as it was.
    if (FieldOf(answer, "state") != -999 && child >= 0 && child < static_cast<int>(m_status.size()))
        m_status[static_cast<size_t>(child)] = answer;
    return answer;
}

// The clock moves once per frame and every child gets that same time, in index order. An empty
// answer ends it at once with false, before the later children run that frame.
bool GameMatch::Step(int frames) {
    for (int f = 0; f < frames; ++f) {
        m_clock += kStepMs;
        std::string const command = "frame " + std::to_string(m_clock);
        for (int i = 0; i < m_harness.Count(); ++i) {
            if (Run(i, command).empty()) return false;
        }
    }
    return true;
}

// The shared clock moves though one child runs: after StepOnly(0, 10), the next Step(1) brings the
// other children a time 11 steps later than their last.
bool GameMatch::StepOnly(int child, int frames) {
    for (int f = 0; f < frames; ++f) {
        m_clock += kStepMs;
        if (Run(child, "frame " + std::to_string(m_clock)).empty()) return false;
    }
    return true;
}

// Tests before each step and once more after the last, so 3 frames allow up to 4 tests. `done` may
// send commands itself, as Boot and IntoPlay do.
bool GameMatch::StepUntil(int maxFrames, std::function<bool()> const& done) {
    for (int f = 0; f < maxFrames; ++f) {
        if (done()) return true;
        if (!Step(1)) return false;
    }
    return done();
}

bool GameMatch::IntoPlay(int child, int maxFrames) {
    return StepUntil(maxFrames, [&] {
        if (Field(child, "state") == GS_PLAY) return true;
        // One tap on every tenth step of the clock: a tap is held for two frames, so it is let go
        // well before the next one.
        if (Field(child, "state") == GS_LEVEL_READY && m_clock / kStepMs % 10 == 0) Run(child, "tap 240 160");
        return false;
    });
}

bool GameMatch::Boot(int count, std::string const& dataDir, Handler extra) {
    if (!m_harness.Start(count, GameSetup(dataDir, extra))) {
        m_why = "the children could not be started";
        return false;
    }
    // Sized before the first command, since Run stores a line only where an entry exists.
    m_status.assign(static_cast<size_t>(count), std::string());
    // Through the title (a tap every 20 frames while it shows) into the menus, where each
    // game has settled for a few frames.
    std::vector<int> inMenus(static_cast<size_t>(count), 0);
    int frame = 0;
    bool const there = StepUntil(1500, [&] {
        bool all = true;
        for (int i = 0; i < count; ++i) {
            int const state = Field(i, "state");
            // Taps fall on rounds 5, 25, 45 and so on; `frame` counts the tests made, one ahead of
            // each step.
            if (state == GS_TITLE && frame % 20 == 5) Run(i, "tap 240 160");
            // Counts rounds in a row: leaving the menus sets it back to 0, and six together are
            // needed to pass.
            inMenus[static_cast<size_t>(i)] = state == GS_MENUS ? inMenus[static_cast<size_t>(i)] + 1 : 0;
            all = all && inMenus[static_cast<size_t>(i)] > 5;
        }
        ++frame;
        return all;
    });
    // Names the first and last child's status, which for two children is both.
    if (!there) m_why = "the games did not reach the menus: " + Status(0) + " / " + Status(count - 1);
    return there;
}

}  // namespace twoproc
