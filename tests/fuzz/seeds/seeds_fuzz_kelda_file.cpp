/*
 * Writes level-entity files for two targets. The file target gets small files assembled from
 * templates, records and groups, along with every sample level. The registry target gets the same
 * sample levels and two levels put together with LevelBuilder, where settings, boxes, starts and
 * records are added first and EntityFile then yields the bytes.
 */
#include <string>

#include "tests/fuzz/seeds/SeedRegistry.h"
#include "tools/datakit/formats/ArchiveWriter.h"
#include "tools/datakit/formats/KeldaWriter.h"
#include "tools/datakit/formats/LevelPickupRecords.h"
#include "tools/datakit/SampleLevel.h"
#include "tests/support/MadeSampleLevels.h"
#include "tools/datakit/formats/ScriptRecords.h"
#include "tools/datakit/levels/Level01.h"
#include "game/entities/EntityTemplates.h"

FUZZ_SEEDS(fuzz_kelda_file) {
    using datakit::KeldaTemplate;
    KeldaTemplate unaligned;
    // The offsets are out of order and odd. In r2 below, offset 9 lands on the value 1 and offset
    // 1 on the value -3, because a single byte comes first; that byte 0 is where neither parameter
    // starts.
    unaligned.offsets = {9, 1};
    unaligned.types = {64, 128};
    std::vector<KeldaTemplate> templates = {KeldaTemplate::Packed({2, 8, 1024, 3}), KeldaTemplate::Packed({}),
                                            unaligned, KeldaTemplate::Packed({16, 4, 1})};
    datakit::ByteWriter r0;
    r0.I32(7).I32(1).I32(2).F32(1.0f).F32(2.0f).F32(3.0f).I32(0);
    datakit::ByteWriter r2;
    r2.U8(0).I32(-3).I32(4).I32(1);
    datakit::ByteWriter r3;
    r3.F32(10.0f).F32(-20.0f).F32(0.5f).I32(1).F32(250.0f);
    // Each record pairs a template index with its bytes, so record 1 uses the template without
    // parameters and has no data. The groups hold record indices: the first has records 0 and 3,
    // the second is empty, the third has record 2, and record 1 is in none.
    WriteSeed(dir, "level",
              datakit::KeldaFileBytes(templates, {{0, r0.bytes()}, {1, {}}, {2, r2.bytes()}, {3, r3.bytes()}},
                                      {{0, 3}, {}, {2}}));
    // Only templates 3 and 1 are used here, in that order, so record order differs from template
    // order and two templates have no record.
    WriteSeed(dir, "no_groups", datakit::KeldaFileBytes(templates, {{3, r3.bytes()}, {1, {}}}, {}));
    WriteSeed(dir, "empty", datakit::KeldaFileBytes({}, {}, {}));

    // The levels make-sample-data writes: settings, boxes, covers, checkpoints and a trigger.
    for (datakit::sample::LevelBuilder const& l : MadeSampleLevels().levels) {
        // The level id in the name keeps the levels' seeds apart. The temporary string lives until
        // the call returns, so the pointer from c_str() stays valid throughout it.
        WriteSeed(dir, ("sample_level_" + std::to_string(l.LevelId())).c_str(), l.EntityFile());
    }
}

// The registry target starts from every sample level, from 64 boxes that all overlap and
// from the record classes the sample levels leave out.
FUZZ_SEEDS(fuzz_level_registry) {
    using namespace datakit::sample;
    for (LevelBuilder const& l : MadeSampleLevels().levels) {
        WriteSeed(dir, ("sample_level_" + std::to_string(l.LevelId())).c_str(), l.EntityFile());
    }
    LevelBuilder crowded(kSampleLevel);
    LevelSettingsSpec settings;
    crowded.AddLevelSettings(settings);
    // Every box is given the whole list 0 to 63, its own index included, so the list has to be
    // complete before the first box is added.
    std::vector<int> all;
    for (int b = 0; b < 64; ++b) all.push_back(b);
    for (int b = 0; b < 64; ++b) {
        BoxSpec box;
        box.pos = {{static_cast<float>(b * 10), 0.0f, -500.0f}};
        box.extent = {{600.0f, 600.0f, 2000.0f}};
        crowded.AddVisibilityBox(box, all);
    }
    crowded.AddPlayerStart({{0.0f, 0.0f, 0.0f}}, 0.0f);
    WriteSeed(dir, "overlapping_boxes", crowded.EntityFile());

    // The allied and Japanese soldiers' starts, the glider, a control point and a waypoint
    // of every waypoint template.
    LevelBuilder others(kSampleLevel);
    others.AddLevelSettings(settings);
    BoxSpec room;
    room.pos = {{0.0f, 0.0f, -500.0f}};
    room.extent = {{4000.0f, 4000.0f, 2000.0f}};
    // The only box in this level lists just itself, index 0.
    others.AddVisibilityBox(room, {0});
    others.AddPlayerStart({{0.0f, 0.0f, 0.0f}}, 0.0f);
    others.AddPlayerStart({{100.0f, 0.0f, 0.0f}}, 90.0f, false, TPL_PLAYER_ALLIED);
    others.AddPlayerStart({{200.0f, 0.0f, 0.0f}}, 180.0f, false, TPL_PLAYER_JAPANESE);
    others.AddPlayerStart({{300.0f, 0.0f, 800.0f}}, 270.0f, false, TPL_PLAYER_GLIDER);
    others.AddRecord(TPL_CONTROL_POINT, datakit::ControlPointParams(datakit::ControlPointSpec()));
    // Both ends of the template range are included. Since x is the template id times 50,
    // neighbouring waypoints stand 50 units apart and no two share a place.
    for (int t = TPL_FIRST_WAYPOINT; t <= TPL_LAST_WAYPOINT; ++t) {
        WaypointSpec w;
        w.pos = {{static_cast<float>(t * 50), 100.0f, 0.0f}};
        others.AddRecord(t, WaypointParams(w));
    }
    WriteSeed(dir, "other_records", others.EntityFile());
}
