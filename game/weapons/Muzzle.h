#pragma once

class C3DRenderObject;

// MINIMAL FORM — the per-frame muzzle-flash list, empty until flashes are drawn. The issue
// that builds the weapons and projectiles replaces this file.
class Muzzle {
public:
    static void InitMuzzlesList() { s_count = 0; }
    C3DRenderObject* GetModel() { return nullptr; }
    static int s_count;  // flashes listed this frame
};
