// The loading steps that spread their work over several turns (the release of the level
// loaded before, the scene, the ground's grids, the scene objects' animations, the render
// list): the level they leave is the same whatever share of the work a turn takes, and the
// loading page turns on every turn of the load.
#include <map>
#include <sstream>
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "engine/C3DMatrix44.h"
#include "engine/GLObjAnimation3D.h"
#include "game/entities/Entity.h"
#include "game/scene/Mesh.h"
#include "game/scene/SceneObject.h"
#include "game/scene/SceneRenderList.h"
#include "game/scene/Terrain.h"
#include "tests/game_scene/SampleLevelFrame.h"

namespace {

// Everything a load leaves that the spread steps make or touch, written out without
// addresses: the entity table, the terrain, every scene object, the render items with
// their merging and the order of the ten lists.
std::string Describe(Main& game) {
    std::ostringstream out;
    out << "entities " << game.m_entityTableSize << " player " << game.m_playerIndex << "\n";
    for (int i = 0; i < game.m_entityTableSize; ++i) {
        Entity* e = game.m_entities[i];
        if (e == nullptr) continue;
        C3DVector* p = e->GetPos();
        out << i << " " << typeid(*e).name() << " " << e->m_templateId;
        if (p != nullptr) out << " " << p->x << "," << p->y << "," << p->z;
        out << "\n";
    }
    SceneMgr* scene = game.m_sceneMgr;
    Terrain* terrain = scene->m_terrain;
    out << "patches " << terrain->m_numPatches << "\n";
    for (int p = 0; p < terrain->m_numPatches; ++p) {
        Mesh* m = terrain->m_patches[p];
        out << m->m_numVertices << " " << m->m_numFaces << " " << m->m_numGroups << " " << terrain->m_gridCellCount[p]
            << "\n";
    }
    out << "objects " << scene->m_numObjects << " from file " << scene->m_numFileObjects << "\n";
    for (int i = 0; i < scene->m_numObjects; ++i) {
        SceneObject* o = scene->m_objects[i];
        out << i << " " << o->m_rawModelId << " " << o->m_modelIdx << " " << o->m_objFlags << " " << o->m_renderLayer
            << " " << o->m_defaultAnimId << " " << o->m_numLods << " " << o->m_firstItem << " " << o->m_numItems << " "
            << o->m_boxMin.x << "," << o->m_boxMin.y << "," << o->m_boxMin.z << " " << o->m_radius;
        for (float v : o->m_worldMatrix->m) out << " " << v;
        bool const built = o->m_anim != nullptr && o->m_anim->m_pRenderObject != nullptr;
        out << " anim " << (o->m_anim != nullptr ? o->m_anim->m_numAnims : -1) << " " << built << "\n";
    }
    SceneRenderList* list = game.m_renderList;
    out << "items " << list->GetNumStatic() << "\n";
    // Every load makes its own GL texture names: a texture shows as the order it first appears in.
    std::map<int, int> textures;
    for (int i = 0; i < list->GetNumStatic(); ++i) {
        RenderItem* it = list->GetItem(i);
        int const texture = textures.emplace(it->m_texture, static_cast<int>(textures.size())).first->second;
        out << it->m_objectNumber << " " << it->m_meshNumber << " " << it->m_groupNumber << " " << it->m_flags << " "
            << it->m_shader << " " << texture << " " << it->m_sublist << " " << it->m_merged << " " << it->m_mergeBase
            << "\n";
    }
    for (int l = 0; l < SceneRenderList::kNumLists; ++l) {
        out << "list " << l << ":";
        for (RenderItem* it = list->GetList(l); it != nullptr; it = it->m_pNext) {
            out << " " << (it - list->GetItem(0));
        }
        out << "\n";
    }
    return out.str();
}

// The first line where two descriptions part, with both versions; empty when they are the same.
std::string FirstDifference(std::string const& expected, std::string const& got) {
    std::istringstream a(expected), b(got);
    std::string la, lb;
    for (int line = 1;; ++line) {
        bool const moreA = static_cast<bool>(std::getline(a, la));
        bool const moreB = static_cast<bool>(std::getline(b, lb));
        if (!moreA && !moreB) return "";
        if (moreA != moreB || la != lb) {
            return "line " + std::to_string(line) + ": expected \"" + (moreA ? la : "<end>") + "\", got \"" +
                   (moreB ? lb : "<end>") + "\"";
        }
    }
}

class LevelLoadSpreadTest : public SampleLevelFrame {
protected:
    // Loads the level again over the loaded one, each spread step taking `percent` of its
    // usual work a turn; the turns the load took.
    int Reload(int percent) {
        game->m_loadWorkPercent = percent;
        game->SRand(1);
        game->m_loadStep = 0;
        int turns = 1;
        while (!game->LoadLevel(game->m_levelId) && turns < 20000) ++turns;
        return turns;
    }
};

TEST_F(LevelLoadSpreadTest, TheLevelLoadedIsTheSameWhateverTheShareOfATurn) {
    LoadSampleLevel(true, true);
    if (HasFatalFailure()) return;
    ASSERT_GT(game->m_sceneMgr->m_numObjects, 500) << "the sample level is too small to spread anything";

    int const allAtOnce = Reload(1000000);
    std::string const reference = Describe(*game);
    int const usual = Reload(100);
    EXPECT_EQ("", FirstDifference(reference, Describe(*game)));
    int const tiny = Reload(1);  // about one patch, object or item a turn
    EXPECT_EQ("", FirstDifference(reference, Describe(*game)));
    int const odd = Reload(37);
    EXPECT_EQ("", FirstDifference(reference, Describe(*game)));

    // Each spread step takes a turn of its own at least, however little is left.
    EXPECT_GT(usual, allAtOnce);
    EXPECT_GT(odd, usual);
    EXPECT_GT(tiny, odd);
}

// The loading state through the real loop: every turn the loading page's counter moves on,
// also on the turns a spread step stays at its number; the step numbers only ever go up by
// one (or jump over the textures left) and the load ends at the last step.
TEST_F(LevelLoadSpreadTest, TheLoadingPageTurnsOnEveryTurnOfASpreadStep) {
    LoadSampleLevel(true, true);
    if (HasFatalFailure()) return;
    game->m_loadWorkPercent = 100;
    game->m_loadStep = 0;
    game->m_loadTurn = 0;
    // The last sound step (14) also stays while sounds are left; the test game has no mixer.
    int const spread[] = {0, 15, 16, 27, 545};
    int const kinds = static_cast<int>(sizeof spread / sizeof spread[0]);
    int held[kinds] = {};
    bool done = false;
    for (int turn = 1; !done && turn < 5000; ++turn) {
        int const before = game->m_loadStep;
        done = game->LoadLevel(game->m_levelId);
        ASSERT_EQ(turn, game->m_loadTurn);
        int const after = game->m_loadStep;
        if (after == before && !done) {
            int k = 0;
            while (k < kinds && spread[k] != before) ++k;
            ASSERT_LT(k, kinds) << "step " << before << " held a turn";
            ++held[k];
        } else if (!done) {
            EXPECT_TRUE(after == before + 1 || (before >= 31 && before <= 544 && after == 545)) << before << " -> " << after;
        }
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(557, game->m_loadStep);
    // The sample level's ground grids fit in one turn's share: step 16 may hold, the others must.
    for (int k = 0; k < kinds; ++k) {
        if (spread[k] != 16) {
            EXPECT_GT(held[k], 0) << "step " << spread[k] << " is not spread on the sample level";
        }
    }
}

}  // namespace
