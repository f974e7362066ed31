#pragma once

class C3DMatrix44;
class C3DVector;
class LensFlare;
class NPC;
class ParticleEffect;
class ParticleEffectParameters;
class SceneRenderList;
class Shadow;

// The level's particle effects: 50 effect slots (0..48 for every type but 5, 49 for the
// flame thrower's type 5 only), 74 type definitions, the blob shadows and the lens flare.
// A start with no free slot (or no free particle systems) starts nothing and returns -1; a
// type outside 0..75 returns -1 without sound or shake. Without a controlled actor a start
// neither shakes the camera nor plays the close-range pair, and the flare is not updated.
// A start for a projectile (weaponType >= 0) never runs without end: a continuous type's
// emission stops after two seconds and the effect ends like a one-shot one.
// Everything is created with the manager; nothing is allocated in play.
class EffectsMgr {
public:
    enum { kSlots = 50, kFlameSlot = 49, kFlameType = 5, kTypes = 74, kFirstObjectType = 74, kObjectTypes = 2 };
    // Effect types 74 and 75 become 3D effect objects: {effect-object model type, second value}.
    static const int EFFECTS_MODELS_LIST[kObjectTypes][2];

    EffectsMgr();
    virtual ~EffectsMgr();

    void LoadEffects();
    virtual int StartParticleSystem(int type, C3DVector& pos, float yaw, bool autoUpdate, int entityId, int weaponType,
                            int impactColumn, float scale);
    virtual void StopParticleSystemById(int slot, bool immediate);
    void StopParticleSystemByType(int type, bool immediate);
    void StopParticleSystem(int entityId, bool immediate);
    void StopAllParticleSystems(bool immediate, bool onlyOneShot);
    void CleanEffects();
    virtual ParticleEffect* getEffect(int slot);  // null when the slot is out of range
    ParticleEffectParameters* getParticleParam(int type);  // null outside 0..73
    virtual bool IsParticleEffectContinuous(int slot);
    // Whether the slot still holds the effect its keeper started (type and owner), for
    // keepers of a slot number: the slot may have ended and been taken by another start.
    bool HoldsEffect(int slot, int type, int ownerId);
    void UpdateEffects();
    void PushEffectsToRenderList(C3DMatrix44* clip, SceneRenderList* list);  // depth keys from clip
    void RenderShadows();
    // Whether a computer-controlled actor gets a blob shadow: on the ground, spawned, visible,
    // alive, not on its parachute, not a targetable object, glider or water transporter.
    static bool CastsShadow(NPC* npc);
    void RenderLensFlare();
    void RenderEffects() {}

    // Plays a chosen impact or explosion sound at the position (entity -1) or on the entity.
    virtual void PlayEffectSound(int sound, C3DVector& pos, int entityId);

    ParticleEffect** m_effects = nullptr;                  // owned, kSlots
    ParticleEffectParameters** m_definitions = nullptr;    // owned, kTypes
    Shadow* m_shadow = nullptr;                            // owned
    LensFlare* m_lensFlare = nullptr;                      // owned
    bool m_sunFound = false;
};
