#pragma once
#include "tools/datakit/SampleLevel.h"

// Level 1's destroyable supply crate: the crate itself and the trigger by the player's start
// that makes it a target, with its record index and the trigger-script slots its records run
// (slots the level's script file leaves unspecified: the tests stand their own scripts in).
namespace datakit {
namespace sample {

enum {
    // Trigger-script slots: making the crate a target, and its destruction.
    kL1CrateTargetScript = 243, kL1CrateDestroyedScript = 52,
    kL1CrateLife = 60,           // two rifle hits or one grenade
    kCrateDestroyedText = 1700,  // the upper message when it goes
    kTargetPoolParam = 11,       // pool-size parameter of actor definition 17
};

// Where the crate stands (on the ground there): in the open north of the cover course, in
// sight of the start.
const float kL1CrateX = -550.0f, kL1CrateY = -250.0f;

// The crate's record index, which the script making it a target names: the crate follows every record of
// level 1 up to the player tank, and appending it anywhere else fails the data build.
const int kL1CrateRecord = 59;


// The flame thrower lying by the player's start: a weapon pickup (kind 1) of the pickup
// table's row 2, taken once; drawn with scene model kObjFlameThrowerPickup.
enum { kFlameThrowerPickupRow = 2 };
const float kL1FlameThrowerX = -820.0f, kL1FlameThrowerY = -1000.0f;  // behind the start, out of its first view
Bytes FlameThrowerPickup();

}  // namespace sample
}  // namespace datakit
