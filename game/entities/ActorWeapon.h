#pragma once

class Actor;
class C3DMatrix44;
class C3DVector;
class GLObjAnimation3D;

// The weapon models the player's soldier holds in its first-person view: one animation
// player per (variant, weapon), attached to the owner's hand pivot when drawn. Owns its
// players and table; the owner is not owned.
class ActorWeapon {
public:
    ActorWeapon() = default;
    ~ActorWeapon();
    ActorWeapon(ActorWeapon const&) = delete;
    ActorWeapon& operator=(ActorWeapon const&) = delete;
    void Init(int variants, int weapons, Actor* owner, int handPivot);
    void SetWeaponModel(int variant, int weapon, int modelId);
    void SetTextures(int from, int to) { m_textureFrom = from; m_textureTo = to; }
    void Load();
    void SetCurrentIndex(int weapon) { m_currentWeapon = weapon; }
    void SetCurrentModel(int variant) { m_currentVariant = variant; }
    void SetAnim(int id, bool start);
    void Update();
    void ShowMesh(int mesh, bool show);
    void SetMultiTexturing(int mesh, bool on);
    void PrepareRender();
    void Render();
    void GetPivotMatrixWithUpdate(int pivot, C3DMatrix44& out);
    void GetPivotPositionWithUpdate(int pivot, C3DVector& out);

    int m_currentWeapon = 0;
    int m_currentVariant = 0;
    int m_handPivot = 0;
    int m_anim = -1;
    int m_weaponCount = 0;
    int m_variantCount = 0;
    GLObjAnimation3D*** m_models = nullptr;  // [variant][weapon]
    Actor* m_owner = nullptr;
    bool m_loaded = false;
    int m_textureFrom = -1;  // replaced by m_textureTo while a weapon model is drawn
    int m_textureTo = -1;

private:
    void Free();
    // The entry at (variant, weapon); null outside the table.
    GLObjAnimation3D* Entry(int variant, int weapon) const;
    // The entry in use when it has a model (model id above 0), else null.
    GLObjAnimation3D* CurrentWithModel() const;
};
