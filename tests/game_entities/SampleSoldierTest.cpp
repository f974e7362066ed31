// The sample actors' figures: every animation the sample state tables name is in the
// animation archive and poses its model, and the walk and death poses move the limbs.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/C3DRenderObject.h"
#include "engine/C3DResAni.h"
#include "engine/GLObjAnimMgr.h"
#include "engine/GLObjAnimation3D.h"
#include "engine/GLObjModelMgr.h"
#include "tests/support/TempDir.h"
#include "tools/datakit/SampleActors.h"
#include "tools/datakit/SampleModels.h"
#include "tools/datakit/SampleSoldier.h"
#include "tools/datakit/formats/StateTableWriter.h"

namespace {

using namespace datakit::sampleactors;
namespace ds = datakit::sample;

class SampleSoldierTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir.WriteBin("models", ds::ModelsArchive());
        m_dir.WriteBin("modelsanims", ds::ModelAnimsArchive());
        for (int id = kSoldierModel; id <= kEnemyModel; ++id) m_models.RequestModel(id);
        for (int anim = kIdle; anim <= kMelee; ++anim) m_anims.RequestAnim(anim, kSoldierModel);
        m_anims.RequestAnim(kArmsIdle, kArmsModel);
        m_anims.RequestAnim(kArmsFire, kArmsModel);
        m_models.LoadAll("models", false);
        m_anims.LoadAll("modelsanims", &m_models);
    }

    // The model-space matrix of a pivot of the player's figure in an animation at a time (ms).
    C3DMatrix44 PivotAt(int anim, int ms, int pivot) {
        GLObjAnimation3D figure(&m_models, &m_anims);
        figure.Load(kSoldierModel, true);
        figure.SetAnim(anim, 0x01);
        figure.SetTime(ms);
        figure.ApplyAnim(false);
        C3DMatrix44 m;
        figure.m_pRenderObject->GetPivotMatrixWithUpdate(pivot, m, true);
        return m;
    }

    TempProgramDir m_dir;
    GLObjModelMgr m_models{64};
    GLObjAnimMgr m_anims;
};

TEST_F(SampleSoldierTest, EveryAnimationOfTheStateTablesPosesEveryBodyModel) {
    // The tables name the ids of the sample's animation list (SampleActors.h), no others.
    for (int id = kIdle; id <= kArmsFire; ++id) {
        C3DResAni* anim = m_anims.GetAnim(id);
        ASSERT_NE(nullptr, anim) << "animation " << id;
        int model = (id == kArmsIdle || id == kArmsFire) ? kArmsModel : kSoldierModel;
        EXPECT_EQ(m_models.GetGeometry(model)->m_numPivots, anim->m_numPivots) << "animation " << id;
    }
    for (int id : {kSoldierMediumModel, kSoldierLowModel, kStandInModel, kEnemyModel}) {
        ASSERT_NE(nullptr, m_models.GetGeometry(id)) << id;
        EXPECT_EQ(ds::kBodyPivots, m_models.GetGeometry(id)->m_numPivots) << id;
    }
}

// A point in a pivot's space, where it is drawn for an actor of yaw 0 (heading +x): the
// model turned by the yaw + 90 that the actor's draw gives it.
C3DVector Place(C3DMatrix44 const& m, float x, float y, float z) {
    C3DVector p(x, y, z);
    m.Mul(p, p);
    return C3DVector(-p.y, p.x, p.z);
}

TEST_F(SampleSoldierTest, TheFigureFacesItsHeadingLegsSwingAlongItAndTheBodyFallsInTheDeath) {
    // The rifle's hand is in front of the chest, along the heading.
    C3DVector hand = Place(PivotAt(kIdle, 0, ds::kPivotHand), 0, 0, 0);
    C3DVector chest = Place(PivotAt(kIdle, 0, ds::kPivotChest), 0, 0, 0);
    EXPECT_GT(hand.x, chest.x + 10.0f);
    // A quarter cycle into the walk, the feet are swung apart along the heading, one forward
    // and one back by the same amount; standing, they are under the hips.
    C3DVector left = Place(PivotAt(kWalk, 250, ds::kPivotLeftLeg), 0, 0, -88);
    C3DVector right = Place(PivotAt(kWalk, 250, ds::kPivotRightLeg), 0, 0, -88);
    C3DVector still = Place(PivotAt(kIdle, 0, ds::kPivotLeftLeg), 0, 0, -88);
    EXPECT_GT(std::fabs(left.x), 30.0f);
    EXPECT_NEAR(left.x, -right.x, 1.0f);
    EXPECT_NEAR(0.0f, still.x, 1.0f);
    EXPECT_NEAR(7.0f, still.z, 2.0f);
    // The head stands high in the idle pose and lies on the ground when dead.
    EXPECT_GT(Place(PivotAt(kIdle, 0, ds::kPivotHead), 0, 0, 0).z, 150.0f);
    EXPECT_LT(Place(PivotAt(kDead, 0, ds::kPivotHead), 0, 0, 0).z, 60.0f);
}

}  // namespace
