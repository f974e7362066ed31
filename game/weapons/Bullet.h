#pragma once

// MINIMAL FORM — the projectile pool as the in-play update and level set-up call it: an
// empty pool of 128 slots, so there is nothing to free or update. The issue that builds the
// weapons and projectiles replaces this file.
class Bullet {
public:
    static const int kPoolSize = 128;
    static void ResetBulletPool() {}
    static void UpdateBulletPool() {}
};
