#pragma once
#include <vector>

#include "engine/Lib.h"
#include "game/Main.h"
#include "platform/Clock.h"
#include "tests/support/GLFixture.h"
#include "tests/support/TempDir.h"

// The game object with recording stand-ins for the per-frame update and drawing: every
// Update records the state and step it ran with (and then runs the real one), every
// Render is counted.
class RecordingMain : public Main {
public:
    struct Call {
        int state, step, nextState;
        bool operator==(Call const& o) const {
            return state == o.state && step == o.step && nextState == o.nextState;
        }
    };

    // The start-up read of the save files and the archive reader are made by the boot's
    // first update; these tests look at the game object before any update, so both are made
    // here (the boot then skips them).
    RecordingMain() : Main(nullptr) {
        LoadSaveData();
        if (m_lib == nullptr) m_lib = new Lib();
    }
    void Update() override {
        updates.push_back({m_state, m_stateStep, m_nextState});
        Main::Update();
    }
    void Render() override { ++renders; }

    std::vector<Call> updates;
    int renders = 0;
};

// A fresh program directory and the manual clock at 10000 ms for each test.
class MainTest : public GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        Clock::UseManual(10000);
    }
    void TearDown() override { Clock::UseReal(); }
    TempProgramDir m_dir;
};
