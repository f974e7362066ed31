#include "game/gui/CinematicMgr.h"

void CinematicMgr::Start(int, Entity*) {
    // STUB(mission-flow): starts no cut-scene.
}

void CinematicMgr::Stop() {
    // STUB(mission-flow): no cut-scene runs.
}

void CinematicMgr::Skip() {
    // STUB(mission-flow): no cut-scene runs.
}

void CinematicMgr::FadeInOut(bool, int) {
    // STUB(mission-flow): starts no fade.
}

void CinematicMgr::Update(int) {
    // STUB(mission-flow): advances no fade or skip.
}

void CinematicMgr::Render() {
    // STUB(mission-flow): draws no overlay or bars.
}

void CinematicMgr::Reset() {
    // STUB(mission-flow): nothing runs or fades.
}

void CinematicMgr::SaveState(BufferStream*) {
    // STUB(mission-flow): writes no checkpoint state.
}

void CinematicMgr::LoadState(BufferStream*) {
    // STUB(mission-flow): reads no checkpoint state.
}
