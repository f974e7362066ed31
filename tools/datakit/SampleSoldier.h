#pragma once
#include <utility>
#include <vector>

#include "tools/datakit/formats/C3DWriter.h"

// The sample actors' figures: a soldier in three levels of detail and two uniforms, the
// player's first-person arms, and the animations the sample state tables name. Every body
// model shares one pivot layout so that every body animation poses every body model.
namespace datakit {
namespace sample {

// Pivot indexes of the body layout (80 pivots; the rest are helpers on the root).
enum SoldierPivot {
    kPivotRoot = 0, kPivotHips = 1, kPivotLeftLeg = 2, kPivotRightLeg = 3, kPivotChest = 4,
    kPivotLeftShoulder = 5, kPivotRightShoulder = 6, kPivotNeck = 7, kPivotHead = 8,
    kPivotHand = 60,  // the carried weapon hangs here
    kBodyPivots = 80,
};

// Textures of the figures: the two uniforms, skin, gun metal, leather and the two helmets.
enum SoldierTexture {
    kOliveClothTexture = 5, kGreyClothTexture = 6, kFaceTexture = 7, kGunMetalTexture = 8, kLeatherTexture = 9,
    kOliveHelmetTexture = 24, kGreyHelmetTexture = 25,
    // The cloth of the uniform each level's actor texture table replaces (definition 4's
    // default texture): field grey where nothing replaces it and on level 1 (140), khaki
    // drill on the southern levels 2 to 4 (170).
    kFieldClothTexture = 100, kLevel1FieldClothTexture = 140, kSouthFieldClothTexture = 170,
};
struct TextureColour {
    int r, g, b;
};
// The base colour of each (the level's texture writer adds a little cloth noise).
std::vector<std::pair<int, TextureColour>> SoldierTextureColours();

// detail 0 full, 1 medium, 2 low; uniform 0 the player's olive, 1 the enemy's field grey,
// 2 the enemy's uniform of the level (kFieldClothTexture, swapped by the level's table).
Bytes TrooperGeometry(int detail, int uniform);
Bytes ArmsGeometry();

// The sample's model entries (id, geometry) and animation entries (id, animation) for the
// actor model ids 20-25 and animation ids 100-115 of the sample definitions.
std::vector<std::pair<int, Bytes>> SoldierModels();
std::vector<std::pair<int, Bytes>> SoldierAnimations();

}  // namespace sample
}  // namespace datakit
