#pragma once
#include "tools/datakit/layout/ScriptWorld.h"

// The campaign levels 4 to 13, each built from its compiled scripts by the world builder on a
// ground, sky and route of its own (levels/LevelNN.cpp): the start trigger first, the level's
// endings last, the final checkpoint past them. Levels 1 to 3 have headers of their own
// (Level01.h, Level02.h, Level03.h).
//
// Each SampleLevelN(map) builds level N from its layout; `map`, when given, says where the
// builder put what. They throw std::logic_error when the level's scripts cannot share one world.
namespace datakit {
namespace sample {

enum { kFirstScriptLevel = 4, kLastScriptLevel = 7 };
enum { kFirstLateLevel = 8, kLastLateLevel = 10 };
enum { kSampleLevel12 = 12 };

ScriptWorldLayout SampleLevel4Layout();
ScriptWorldLayout SampleLevel5Layout();
ScriptWorldLayout SampleLevel6Layout();
ScriptWorldLayout SampleLevel7Layout();
ScriptWorldLayout SampleLevel8Layout();
ScriptWorldLayout SampleLevel9Layout();
ScriptWorldLayout SampleLevel10Layout();
ScriptWorldLayout SampleLevel11Layout();
ScriptWorldLayout SampleLevel12Layout();
ScriptWorldLayout SampleLevel13Layout();

LevelBuilder SampleLevel4(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel5(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel6(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel7(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel8(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel9(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel10(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel11(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel12(ScriptWorldMap* map = nullptr);
LevelBuilder SampleLevel13(ScriptWorldMap* map = nullptr);

// Levels kFirstScriptLevel to kLastScriptLevel by number; throw std::logic_error for another.
ScriptWorldLayout SampleScriptLevelLayout(int level);
LevelBuilder SampleScriptLevel(int level, ScriptWorldMap* map = nullptr);
// Levels kFirstLateLevel to kLastLateLevel by number; throw std::logic_error for another.
ScriptWorldLayout SampleLateLevelLayout(int level);
LevelBuilder SampleLateLevel(int level, ScriptWorldMap* map = nullptr);

}  // namespace sample
}  // namespace datakit
