#pragma once
#include <cstdint>

#include "game/entities/Entity.h"

class BufferStream;
class KeldaFile;
class Mesh;
class SceneObject;

// A visibility box of the level (template 22): the boxes visible from it and the drawing
// bounds of what it contains. Made by the entity factory; owns its list and bounds. The
// two shared tables of visible sets (one entry per possible box id) are built once per level
// by the registry and freed by the first box destroyed or made.
class VisibilityBox : public Entity {
public:
    enum { kMaxBoxes = 64 };

    // A set of boxes 0..63: box n is bit n of m_words[0] (n < 32) or bit n - 32 of m_words[1].
    struct sVBFlags {
        sVBFlags() { reset(); }
        void reset() { m_words[0] = m_words[1] = 0; }
        void set(int n);
        void set(int word0, int word1);
        void add(sVBFlags* other);
        void intersect(sVBFlags* other);
        bool intersects(sVBFlags* other);
        uint32_t m_words[2];
    };

    VisibilityBox(KeldaFile* file, int entityIndex);
    ~VisibilityBox() override;

    void ResetState() override {}
    void SaveState(BufferStream* out) override;
    void LoadState(BufferStream* in) override;
    void LoadFromEntity(KeldaFile* file) override;

    void AddSceneObject(SceneObject* object);
    void AddGroundMesh(Mesh* mesh);
    void setVBFlags();
    static int GetVisibilityForPos(C3DVector* p);
    void checkVBInFrustum();
    bool isBoxVisible(int boxId);
    bool isBoxVisible(sVBFlags* boxes);

    static sVBFlags* m_vbFlags;          // one per box; null until built
    static sVBFlags* m_vbExtendedFlags;  // one per box; null until built

    int m_index = 0;                     // visibility-box id
    int m_entityIndex = 0;
    int m_visibleCount = 0;
    int* m_visibleBoxes = nullptr;       // owned
    bool m_inFrustum = false;
    C3DVector* m_renderMin = nullptr;    // owned
    C3DVector* m_renderMax = nullptr;    // owned
};
