#pragma once
#include "game/entities/Entity.h"

class BufferStream;
class KeldaFile;

// A show-hide volume: when the player enters its box it shows or hides a list of scene
// objects (leaving changes nothing). Made by the entity factory; owns its object list (allocated at load).
class TriggerShowHide : public Entity {
public:
    enum { MODE_SHOW = 0, MODE_HIDE = 1 };

    TriggerShowHide(KeldaFile* file, int index);
    ~TriggerShowHide() override;

    void Render(bool, bool, C3DVector*) override {}
    void ResetState() override {}
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile* file) override;
    void Update() override;
    void Execute(bool force);

    int m_objectCount = 0;
    int* m_objects = nullptr;   // owned; scene-object indices
    int m_mode = MODE_SHOW;
    bool m_inside = false;
    bool m_keepShown = false;

private:
    // Writes the list's hide bytes: show 0; hide 1, or 3 with the flag or when forced.
    void Apply(bool force);
};
