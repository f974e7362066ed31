#pragma once

// MINIMAL FORM — an empty effect manager so the game object can own and delete one.
// The issue that builds the effects replaces this file.
class EffectsMgr {
public:
    EffectsMgr() {}
};
