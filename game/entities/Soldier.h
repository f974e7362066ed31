#pragma once

#include <cstdint>

#include "game/entities/NPC.h"

class ActorState;
class GLObjAnimation3D;
class SceneObject;
class Weapon;

// The infantry NPC: every pooled NPC whose definition is not a vehicle, plane, gull or
// target. Adds melee with the player (on foot and on the tank), manned machine-gun and flak
// stations, gear variants, death cries and blood. Pooled; built with (definition, slot).
class Soldier : public NPC {
public:
    Soldier(int definition, int levelIndex);

    void Update() override;
    void Init() override;
    void SetState(int state, float yaw) override;
    using NPC::SetState;
    void InitMeshVisibility() override;
    bool IsFreeMove() override;
    void SetObjectivePos(C3DVector* p) override;
    int GetTargetArea(float height, C3DVector& centre, C3DVector& extent, int area) override;
    int GetDyingState() override;
    void PlayDeathSound() override;
    void StartBloodSpray() override;
    void SetCurrentWeaponMesh() override;
    void HideWeapons() override;
    bool SetAIFromWaypoint(Waypoint* waypoint) override;
    void OnDisableAI() override;
    void UpdateAI() override;
    bool CheckForMelee() override { return false; }
    bool IsInMelee() override { return m_meleePartner != -1; }
    bool CanEnterMelee() override;
    void SetInMelee(int type) override;

    bool CanChangePitch();
    // Whether this turn's update makes his pose (see Soldier.cpp).
    bool PosedThisTurn() const;
    static constexpr float kFarPose = 900.0f;   // level units from the camera
    void CheckForMCProximity();
    void EnterMG(Waypoint* station);
    void EnterFlak(Waypoint* station);
    void ExitMG();
    void ExitFlak();
    void SetInMeleeReact(int type);
    void ExitMelee();
    void SetMeleeStateAfterHit();
    void UpdateAI_MG();
    void UpdateAI_Flak();
    void UpdateAI_Melee();
    void UpdateAI_MeleeNormal();
    void UpdateAI_MeleeTank();
    int DeathCryId();        // draws the cry PlayDeathSound plays, -1 none
    int BloodSprayEffect();  // draws the effect StartBloodSpray starts, -1 none

    float m_flakPitch;      // degrees
    uint8_t m_tankSide;     // 0: pivot 11, 1: pivot 10
    int m_meleeTimer;       // msec
    int m_meleeStep;
    float m_spinePitch;     // degrees
    // Shared by every soldier (kept in checkpoints): the kind of the melee under way and
    // whether a new melee against the player may start.
    static int m_nMeleeType;       // 0 on foot, 1 tank melee
    static bool m_bCanMeleeMC;
    bool m_bCanGiveMeleeDamage;
    // Play-clock msec between two low-cover call-outs (the game keeps the time of the last).
    static const int kChatterInterval = 10000;

private:
    GLObjAnimation3D* MainPart();
    ActorState* CurrentState();
    Weapon* CurrentWeapon();
    SceneObject* StationGun();  // the station's gun object, null when none
    Actor* MeleePartner();
    bool InMoveState();         // a move or path-movement state
};
