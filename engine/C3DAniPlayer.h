#pragma once
#include "engine/C3DMatrix44.h"
#include "engine/C3DVector.h"

class C3DRenderObject;
class C3DResAni;

// One extra bone transform for the pose pass: the pivot's local matrix is multiplied by
// the matrix (local = local x matrix) before the pivots are chained.
struct C3DExtraTransform {
    int pivot;
    C3DMatrix44 matrix;
};

// Plays one animation on a render object: the time in seconds, looping, stopping or
// staying at the end, folding the root motion into the object matrix at each restart,
// and the two passes that apply it (pose, then vertex data). One per render object.
class C3DAniChannel {
public:
    enum {
        kFlagLoop = 0x01,
        kFlagReverse = 0x02,
        kFlagStayAtEnd = 0x04,
        kFlagHalfMark = 0x10,
        kFlagObjectLoop = 0x20,
        kMaxWrapsPerStep = 64,
    };
    C3DAniChannel(int number, C3DRenderObject* owner);
    ~C3DAniChannel();
    C3DAniChannel(C3DAniChannel const&) = delete;
    C3DAniChannel& operator=(C3DAniChannel const&) = delete;
    void SetAnim(C3DResAni* anim, int flags);
    void SetNextFrame(float seconds);
    // The pose pass; the extra transforms (count entries, none when null) apply in order.
    void Apply1(C3DExtraTransform const* extra = nullptr, int count = 0);
    void Apply2();
    void ApplyStatic() {}
    float GetAniLength() const;
    bool IsPlayAtEnd() const;
    bool IsPlayAtHalf() const;
    void UpdatePosition(int pivot, float time, C3DVector& out) const;
    void UpdatePosition(int pivot, C3DVector& out) const { UpdatePosition(pivot, m_time, out); }
    // Forgets the pose the last pose pass left, so that the next one computes it whole (for
    // whoever writes the owner's matrices or pivots other than the pose pass).
    void ForgetPose() { m_posed = false; }

    C3DRenderObject* m_pOwner;
    C3DResAni* m_pAnim;
    int m_number;
    float m_time;
    int m_flags;
    int m_playing;
    int m_reachedEnd;

private:
    enum { kMaxPosedExtras = 2 };
    // The inputs of the pose the owner's matrices hold: a pass with the same ones (a held
    // corpse drawn frame after frame) leaves them as they are.
    bool SamePose(float t, int n, C3DExtraTransform const* extra, int count) const;
    void KeepPose(float t, int n, C3DExtraTransform const* extra, int count);
    // Another channel whose owner holds the local pivots of this animation at this time on
    // the same model (riflemen in the same row and frame), null when none is known.
    C3DAniChannel const* PoseSource(float t, int n) const;
    bool m_posed = false;
    C3DResAni const* m_posedAnim = nullptr;
    void const* m_posedGeometry = nullptr;
    void const* m_posedBonePose = nullptr;
    unsigned m_posedPivotEdits = 0;
    float m_posedTime = 0.0f;
    int m_posedPivots = 0;
    int m_posedExtraCount = 0;
    C3DExtraTransform m_posedExtras[kMaxPosedExtras];

    void FoldRoot();
    float EvalTime() const;
    void HalfMarkRule();
};

class C3DAniPlayer {
public:
    explicit C3DAniPlayer(C3DRenderObject* owner);
    ~C3DAniPlayer();
    int Init(int count, int);
    int AddAni(C3DResAni* anim, int index, int);
    void SetAnim(int index, int, int flags);
    int SetNextFrame(float seconds);
    void Apply1(C3DExtraTransform const* extra = nullptr, int count = 0);
    void Apply2();
    void Apply(C3DExtraTransform const* extra = nullptr, int count = 0);
    C3DResAni* GetAni(int index) const { return index >= 0 && index < m_numAnims ? m_pAnims[index] : nullptr; }

    C3DRenderObject* m_pOwner;
    C3DResAni** m_pAnims;
    int m_numAnims;
    C3DAniChannel m_channel;
    C3DRenderObject* m_pOwner2;
};
