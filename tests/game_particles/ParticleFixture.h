#pragma once
#include <memory>
#include <vector>

#include "engine/ParticleParameters.h"
#include "game/scene/ParticleEffectParameters.h"
#include "game/scene/ParticleSystem.h"
#include "support/MainFixture.h"
#include "tools/datakit/formats/ParticleWriter.h"

// A game object with a fixed random seed, its engine hooks and the pool of particle systems.
class ParticleTest : public MainTest {
protected:
    void SetUp() override {
        MainTest::SetUp();
        game = new RecordingMain();
        game->LinkEngine();
        game->SRand(1234);
        game->m_frameTime = 40;
        ParticleSystem::AllocArray();
    }
    void TearDown() override {
        delete game;  // frees the pool
        MainTest::TearDown();
    }

    // A record whose particles live `life` ticks, do not move and never turn.
    static ParticleParameters Still(int life = 10) {
        ParticleParameters r = datakit::BlankParticleRecord();
        r.m_lifeMin = r.m_lifeMax = life;
        r.m_targetPitch = -1;
        r.m_emitRate = 10;
        r.m_maxParticles = 1;
        return r;
    }

    // A loaded definition from records, kept by the test.
    ParticleEffectParameters* Define(std::vector<ParticleParameters> const& records) {
        datakit::Bytes entry = datakit::ParticleEntry(records);
        definitions.emplace_back(new ParticleEffectParameters());
        definitions.back()->loadFromBuffer(reinterpret_cast<char*>(entry.data()), static_cast<int>(entry.size()));
        return definitions.back().get();
    }

    static int FreeCount() {
        int n = 0;
        for (ParticleSystem* s = ParticleSystem::s_pFirstFree; s != nullptr; s = s->m_next) ++n;
        return n;
    }

    RecordingMain* game = nullptr;
    std::vector<std::unique_ptr<ParticleEffectParameters>> definitions;
};
