#include "engine/ShaderMgr.h"

int ShaderMgr::LoadShaders(char const*) { return -3; }
int ShaderMgr::LoadShadersFromMemory(unsigned char const*, int) { return -3; }
