/*
 * Paints sprite modules as textured quads through the 2D layer. PaintBegin binds the atlas texture
 * and selects a shader, then PaintModule works out corners, texture coordinates and colour for one
 * module and adds the quad. Rotation, scale, opacity and tint are kept on the sprite and read at
 * each paint, so they must be set before the modules they are meant for.
 */
#include "engine/Sprite.h"

#include "engine/C3DVector.h"
#include "engine/Lib.h"
#include "engine/OGL2D.h"
#include "engine/Texture.h"
#include "platform/BufferStream.h"
#include "platform/System.h"

Sprite::Sprite(int value)
    : m_rotationOn(false), m_rotation(new C3DVector(0, 0, 0)), m_scaleOn(false), m_scale(new C3DVector(1, 1, 1)),
      m_alpha(1.0f), m_constColor(-1), m_archiveEntry(-1), m_specialBlend(false), m_specialBlendMode(0) {
    m_constructorValue = value;
}

Sprite::~Sprite() {
    delete m_rotation;
    delete m_scale;
    m_rotation = nullptr;
    m_scale = nullptr;
}

void Sprite::Load(Lib* lib, int entry) {
    // Recorded before the lookup, so the number is kept even when the entry is missing.
    m_archiveEntry = entry;
    BufferStream* s = lib != nullptr ? lib->GetDataStream(entry) : nullptr;
    if (s == nullptr) {
        System::Println("Sprite::Load: entry %d missing; the sprite stays empty", entry);
        return;
    }
    Load(*s);
}

void Sprite::Load(BufferStream& s) {
    ASprite::Load(s);
    if (HasTexture() && m_textureCount > 0) {
        Texture::DisplayOnce((unsigned int)m_textures[0]);
    }
}

void Sprite::SetRotation(float x, float y, float z) {
    C3DVector v(x, y, z);
    SetRotation(&v);
}

void Sprite::SetScale(float x, float y, float z) {
    C3DVector v(x, y, z);
    SetScale(&v);
}

void Sprite::SetRotation(C3DVector* r) {
    // A null pointer or a zero rotation switches rotation off, which lets PaintModule place the
    // quad directly. The stored vector keeps its old value, so m_rotationOn has to be checked
    // before using it.
    if (r == nullptr || (r->x == 0.0f && r->y == 0.0f && r->z == 0.0f)) {
        m_rotationOn = false;
        return;
    }
    m_rotation->Set(*r);
    m_rotationOn = true;
}

void Sprite::SetScale(C3DVector* s) {
    if (s == nullptr || (s->x == 1.0f && s->y == 1.0f && s->z == 1.0f)) {
        m_scaleOn = false;
        return;
    }
    m_scale->Set(*s);
    m_scaleOn = true;
}

// Opacity other than 1 selects shader 1 whatever the palette says. At full opacity a missing
// palette gives 35, the same as a palette without alpha.
int Sprite::GetPaintShader() const {
    ASpritePalette const* p0 = GetPalette(0);
    bool trueColor = p0 != nullptr && p0->m_trueColor;
    if (trueColor || m_alpha != 1.0f) return 1;
    return p0 != nullptr && p0->m_hasAlpha ? 16 : 35;
}

void Sprite::PaintBegin() {
    OGL2DBindTexture(GetCurrentTextureGlId(), m_atlasWidth, m_atlasHeight);
    OGL2DSetShader(GetPaintShader());
}

void Sprite::SetBlendMode() {
    // A tinted sprite keeps the shader already selected.
    if (m_constColor == -1) {
        OGL2DSetShader(19);
    }
}

void Sprite::PaintModule(int module, int x, int y, int flags) {
    ModuleInfo const* m = GetModule(module);
    // The atlas size is a divisor for the texture coordinates below, so zero must be turned away
    // here.
    if (m == nullptr || !HasTexture() || m_atlasWidth <= 0 || m_atlasHeight <= 0) {
        return;
    }
    int w = m->w, h = m->h;
    float tu = (float)(m->x + 1), tv = (float)m->y, tw = (float)w, th = (float)h;
    if (m_scaleOn && w > 4 && h > 4) {
        tu = (float)(m->x + 3);
        tv = (float)(m->y + 2);
        tw = (float)(w - 4);
        th = (float)(h - 4);
        SetScale(m_scale->x * (float)(w - 4) / (float)w, m_scale->y * (float)(h - 4) / (float)h, 1.0f);
    }
    OGL2DClearMatrix();
    float ox, oy;
    if (m_rotationOn || m_scaleOn) {
        // Flag 128 makes the module's centre the pivot: at x 100 with width 20 the origin moves to
        // 110 and the left edge lies at -10. Otherwise the pivot is the point x, y itself.
        if (flags & 128) {
            OGL2DSetTranslate((float)(x + (w >> 1)), (float)(y + (h >> 1)), 0.0f);
            ox = (float)-(w >> 1);
            oy = (float)-(h >> 1);
        } else {
            OGL2DSetTranslate((float)x, (float)y, 0.0f);
            ox = 0.0f;
            oy = 0.0f;
        }
    } else {
        ox = (float)x;
        oy = (float)y;
    }
    float tl[2] = {ox, oy}, tr[2] = {ox + w, oy}, br[2] = {ox + w, oy + h}, bl[2] = {ox, oy + h};
    // Mirroring reorders the corners while the texture coordinates stay in the order top left, top
    // right, bottom right, bottom left. Flag 16 swaps left and right, flag 32 top and bottom; both
    // together equal a half turn.
    float const* order[4];
    bool mx = (flags & 16) != 0, my = (flags & 32) != 0;
    if (!mx && !my) {
        order[0] = tl; order[1] = tr; order[2] = br; order[3] = bl;
    } else if (!mx && my) {
        order[0] = bl; order[1] = br; order[2] = tr; order[3] = tl;
    } else if (mx && !my) {
        order[0] = tr; order[1] = tl; order[2] = bl; order[3] = br;
    } else {
        order[0] = br; order[1] = bl; order[2] = tl; order[3] = tr;
    }
    float xyz[12];
    for (int c = 0; c < 4; ++c) {
        xyz[c * 3] = order[c][0];
        xyz[c * 3 + 1] = order[c][1];
        xyz[c * 3 + 2] = 0.0f;
    }
    float aw = (float)m_atlasWidth, ah = (float)m_atlasHeight;
    float uv[8] = {tu / aw, tv / ah, (tu + tw) / aw, tv / ah, (tu + tw) / aw, (tv + th) / ah, tu / aw, (tv + th) / ah};
    unsigned char rgba[16];
    // With no tint, -1 has all bits set and yields white, so no special case is needed. The tint's
    // top byte is ignored; alpha comes from m_alpha, where 0.5 becomes 127 by truncation.
    unsigned int c = (unsigned int)m_constColor;
    unsigned char a = (unsigned char)(int)(m_alpha * 255.0f);
    for (int i = 0; i < 4; ++i) {
        rgba[i * 4] = (unsigned char)((c >> 16) & 0xFF);
        rgba[i * 4 + 1] = (unsigned char)((c >> 8) & 0xFF);
        rgba[i * 4 + 2] = (unsigned char)(c & 0xFF);
        rgba[i * 4 + 3] = a;
    }
    if (m_rotationOn) OGL2DSetRotation(m_rotation);
    if (m_scaleOn) OGL2DSetScale(m_scale);
    OGL2DAddModule(xyz, uv, rgba, flags);
    // Clears the transform again so that it does not carry over to whatever is drawn next.
    OGL2DClearMatrix();
}
