// The recording mixer of the sound tests, shared here so GUI tests can hear their sounds.
#include "tests/sound/SoundFixture.cpp"
