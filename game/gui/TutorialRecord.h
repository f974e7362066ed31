#pragma once

// The tutorial tasks' checkpoint record, 121 bytes, little-endian, written by
// Main::SaveTutorialState and read by Main::LoadTutorialState (and the data kit's writer):
//
//   offset  size  field
//   0       4     int32 tasks in use (0..4)
//   4       4     int32 trigger-script slot waiting to run (-1 none, else 0..511)
//   8       17    the waiting script's timeline (ScriptState record)
//   25      4x24  per slot: int32 free (1 free, 0 in use), int32 wanted direction bits,
//                 int32 done direction bits, int32 script slot (-1..511),
//                 float reference angle, float threshold (degrees)
//
// A record with a count outside 0..4 or not matching the slots in use, a free word other
// than 0 or 1, a script slot outside -1..511, a bad timeline or an angle that is not a
// number is refused whole. Anything added here MUST be dealt with in both functions.
enum {
    kTutorialSlots = 4,
    kTutorialSlotSize = 24,
    kTutorialRecordSize = 4 + 4 + 17 + kTutorialSlots * kTutorialSlotSize,
    kTutorialScriptSlots = 512,
};
// Direction bits of a task: yaw one way and the other, pitch one way and the other.
enum { TUTORIAL_YAW_A = 2, TUTORIAL_YAW_B = 4, TUTORIAL_PITCH_A = 8, TUTORIAL_PITCH_B = 16 };
