// The objective arrow drawn into the sample level's frame: it needs an objective in range
// and leaves the GL matrix stacks and the forced shader as it found them.
#include <gtest/gtest.h>

#include "game/entities/Entity.h"
#include "game/entities/MCActor.h"
#include "game/gui/Objective.h"
#include "tests/game_scene/SampleLevelFrame.h"

namespace {

class ArrowActor : public MCActor {
public:
    ArrowActor() : MCActor(KIND_SOLDIER) {}
    void RenderCrossHair(bool) override {}
};

class ObjectiveArrow : public SampleLevelFrame {
protected:
    // The test's player is a local of the test body and is already destroyed when this runs, so
    // game's pointer to it is cleared before the base class tears the level down. The game may
    // still be null if the load never got that far.
    void TearDown() override {
        Objective::RemoveObjective(-1);
        if (game != nullptr) game->m_player = nullptr;
        SampleLevelFrame::TearDown();
    }
    GLint Depth(GLenum which) {
        GLint depth = -1;
        glGetIntegerv(which, &depth);
        return depth;
    }
};

TEST_F(ObjectiveArrow, LeavesMatrixStacksAndForcedShaderAsFound) {
    LoadSampleLevel(false, true);
    ASSERT_NE(nullptr, game->m_objectiveArrowObject) << "model 27 of the sample level";
    Entity::m_game = game;
    ArrowActor player;
    player.m_pos->Set(0.0f, 0.0f, 0.0f);
    game->m_player = &player;
    // Takes the first entity that has a position; target stays -1 when there is none, which the
    // assertion below catches. Moved to x = 500, it lies 500 units from the player at the origin.
    int target = -1;
    for (int i = 0; i < game->m_entityTableSize && target < 0; ++i) {
        if (game->m_entities[i] != nullptr && game->m_entities[i]->m_pos != nullptr) target = i;
    }
    ASSERT_GE(target, 0);
    game->m_entities[target]->m_pos->Set(500.0f, 0.0f, 0.0f);
    Objective::AddObjective(target, 0, 0, 1);
    ASSERT_NE(nullptr, Objective::GetNearestObjectiveFromPos(player.m_pos));
    ASSERT_NE(nullptr, game->m_cameraController->m_currentCamera) << "the arrow is drawn, not skipped";

    for (int forced : {-1, 5}) {
        game->ForceShader(forced);
        // Gives the matrix mode a known value, so the check after the draw can tell whether the
        // arrow put it back.
        glMatrixMode(GL_MODELVIEW);
        GLint const modelView = Depth(GL_MODELVIEW_STACK_DEPTH);
        GLint const projection = Depth(GL_PROJECTION_STACK_DEPTH);
        game->Paint3DObjectiveArrow();
        EXPECT_EQ(modelView, Depth(GL_MODELVIEW_STACK_DEPTH));
        EXPECT_EQ(projection, Depth(GL_PROJECTION_STACK_DEPTH));
        GLint mode = 0;
        glGetIntegerv(GL_MATRIX_MODE, &mode);
        EXPECT_EQ(GL_MODELVIEW, mode);
        // ForceShader returns the value that was in force before the call, so passing the same
        // value reads it without changing it.
        EXPECT_EQ(forced, game->ForceShader(forced)) << "the shader forced before the arrow";
    }
    // The last pass leaves 5 forced.
    game->ForceShader(-1);
}

}  // namespace
