#pragma once

class Actor;
class C3DVector;
class NPC;

// Static helpers shared by the player's jeep and tank and the computer-controlled ground
// vehicles: ground fitting from four wheel pivots with fire and hit recoil, the fire-recoil
// tilt, a gun turret, a steering model, firing within the gun's arc, and the wreck's
// delayed explosion and fade. No fields and no state: everything lives in the actor passed
// in. Angles in degrees, times in msec, positions in world units with z up.
class Vehicle {
public:
    // hullAngle: the hull's angle against the actor's yaw, for the player's jeep and tank that
    // draw their hull turned; 0 for the others.
    static void UpdateAngles(Actor* actor, int firstWheelPivot, int samplesPerSide, bool geometryTops,
                             float hullAngle = 0.0f);
    static void SetFireRecoilAngles(Actor* actor, float shotDirection);
    static void UpdateAttack(Actor* actor, float shotDirection);
    static void UpdateGun(Actor* actor, int target, float& gunYaw, float& gunPitch, float turnSpeed);
    // Returns the actor's yaw before minus its yaw after.
    static float UpdateRotation(Actor* actor, C3DVector* reference, float desiredYaw, bool forward,
                                float& steerAngle, int gain, float wheelBase, float rearOffset);
    static void UpdateFire(Actor* actor, int target, float gunYaw, float halfArc);
    static void UpdateVehicleCorpse(NPC* npc, int explosionEffect, int pivot);
};
