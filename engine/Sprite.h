#pragma once

#include "engine/ASprite.h"

class Lib;
class C3DVector;

// The game's sprite: an ASprite whose modules become textured quads of the batched 2D
// layer, with an optional rotation and scale, an opacity and a constant tint that apply to
// everything it paints until changed. A sprite without a texture (a refused resource)
// paints nothing.
class Sprite : public ASprite {
public:
    explicit Sprite(int value);
    ~Sprite() override;

    void Load(Lib* lib, int entry);
    void Load(BufferStream& s) override;
    void PaintModule(int module, int x, int y, int flags) override;
    void PaintBegin() override;
    void PaintEnd() override {}
    void SetRotation(float x, float y, float z) override;
    void SetScale(float x, float y, float z) override;
    void SetRotation(C3DVector* r) override;
    void SetScale(C3DVector* s) override;

    void SetAlpha(float alpha) { m_alpha = alpha; }
    float GetAlpha() const { return m_alpha; }
    void SetConstColor(int rgb) { m_constColor = rgb; }
    void ResetConstColor() { m_constColor = -1; }
    int GetConstColor() const { return m_constColor; }
    void SetSpecialBlend(int mode) { m_specialBlend = true; m_specialBlendMode = mode; }
    void SetBlendMode();

    bool IsRotationOn() const { return m_rotationOn; }
    bool IsScaleOn() const { return m_scaleOn; }
    C3DVector const& GetScale() const { return *m_scale; }
    // The shader the next paint selects (see PaintBegin).
    int GetPaintShader() const;

    bool m_rotationOn;
    C3DVector* m_rotation;
    bool m_scaleOn;
    C3DVector* m_scale;
    float m_alpha;
    int m_constColor;
    int m_archiveEntry;
    bool m_specialBlend;
    int m_specialBlendMode;
};
