// Post-effect tools: TGA loading and screenshots, the fake motion blur and the GL state dump.
#include "game/scene/LibEffects.h"

namespace LibEffects {

bool LoadTGA(TextureImage*, char*) {
    // STUB(cameras-effects): reads no file.
    return false;
}

int Manager::TakeScreenShot(char const*) {
    // STUB(cameras-effects): writes no file.
    return 1;
}

void Manager::DoFakeMotionBlur() {
    // STUB(cameras-effects): draws nothing.
}

void Manager::DumpOpenglInfo() {
    // STUB(cameras-effects): captures nothing.
}

void Manager::Shutdown() {
    // STUB(cameras-effects): no targets to delete.
}

}  // namespace LibEffects
