#pragma once
#include <cstdint>

// Layout of one actor state table, an entry of the archive "sf" (little-endian, every int16
// sign-extended, records back to back with nothing between them). Shared by the game's
// reader (ActorData::LoadStates) and the data kit's writer.
//
//   SIZE          FIELD
//   2             N, the state count (negative reads as 0)
//   N records     state 0, state 1, ...
//
// One state record:
//   2 * 6         kind, type, side, direction offset, alternate direction offset, display
//                 yaw offset (the three offsets in whole degrees)
//   2 + 2 * D     D, then D displacements
//   2 * 8         next, alternate next, hurt, death, reload, crouch, zoom, weapon change
//   2 + 2 * A     A, then A animation ids
//   1             reverse flag (non-zero: true)
//   2 + 2 * X     X, then X extra animation ids
//   2 + 2 * F     F, then F first-person animation ids (after the extras in the file)
//   2 + 8 * E     E, then per event: key (kind * 256 + code), start, end (units of 50 ms),
//                 target state
//   2             sound time in units of 50 ms
//   2 + 2 * S     S, then S sound ids
//   2 + 2 * W     W, then W weapon sound ids
//   1             root-motion flag (non-zero: true)
//   4             level mask, uint32: bit L for level id L
namespace StateTableFormat {

const int kHeaderSize = 2;
const int kStateRefCount = 8;     // the eight state references after the displacements
const int kEventSize = 8;
const int kTimeUnitMs = 50;
// The smallest record: every count 0.
const int kMinRecordSize = 6 * 2 + 2 + kStateRefCount * 2 + 2 + 1 + 2 + 2 + 2 + 2 + 2 + 2 + 1 + 4;

}  // namespace StateTableFormat
