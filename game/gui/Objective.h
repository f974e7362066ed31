#pragma once
#include "game/scene/RenderNode.h"

class BufferStream;
class C3DMatrix44;
class SceneObject;
class SceneRenderList;

// A mission objective: a 3D and/or 2D marker over a target entity, a waypoint slot or the
// nearest NPC of a category. A fixed table of kMaxObjectives made at program start; an
// Add to a full table adds nothing. The used objectives are always the first ones.
class Objective : public RenderNode {
public:
    enum { kMaxObjectives = 8, kTypes = 10 };
    enum { kRecordSize = 37 };  // bytes of one objective in the checkpoint record
    // Per type: marker kind (1: 3D marker in the scene), 2D frame (-1 none), marker model.
    static const int OBJECTIVE_PARAMS[kTypes][3];

    Objective() {}
    ~Objective() override {}
    void Render(bool alpha, bool gradedAlpha, C3DVector* scale) override;
    Objective& operator=(Objective const& o);

    void Update();
    void Render2D();
    void SaveState(BufferStream* out);
    void LoadState(BufferStream* in);

    static void AddObjective(int waypoint, int categoryFilter, int height, int type, int id, int aiCategory);
    static void AddObjective(int entityIndex, int height, int type, int id);
    static void RemoveObjective(int id);
    static Objective* GetObjective(int id);
    static Objective* GetNearestObjectiveFromPos(C3DVector* pos);
    static void UpdateObjectives();
    static void PushObjectivesToRenderList(C3DMatrix44* view, SceneRenderList* list);
    static void RenderObjectives();
    static void PaintObjectives2D();
    static void SaveObjectives(BufferStream* out);
    // false: the record was refused whole (the table is unchanged) and the checkpoint
    // loader falls back.
    static bool LoadObjectives(BufferStream* in);

    static Objective s_objectives[kMaxObjectives];
    static int s_objectivesCount;

    int m_markerKind = 0;
    int m_frame2D = -1;
    int m_type = 0;
    int m_id = 0;
    int m_targetEntity = -1;
    int m_waypoint = -1;               // waypoint reference
    int m_categoryFilter = -1;
    int m_aiCategory = -1;
    int m_height = 0;
    bool m_visible = false;
    C3DVector* m_targetPos = nullptr;  // not owned
    SceneObject* m_markerObject = nullptr;  // owned by the scene

private:
    // The entry of id, else the next free one (fresh), else null when the table is full.
    static Objective* FindOrAllocate(int id, bool& fresh);
    // The fields both add forms set alike; type must be 0..kTypes - 1.
    void Setup(int categoryFilter, int height, int type, int id);
};
