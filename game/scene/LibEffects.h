#pragma once

// Full-screen post-effects (bloom, luminance, overlays, fake motion blur) and their tools.
// The manager owns seven render targets, created on the first Begin and deleted by
// Shutdown or the destructor; nothing else is allocated. Not created on this platform's
// device class (the game object's query answers false), so the game never drives it.
namespace LibEffects {

struct TFloatColor4 {
    TFloatColor4() : r(0.0f), g(0.0f), b(0.0f), a(0.0f) {}
    explicit TFloatColor4(float v) : r(v), g(v), b(v), a(v) {}
    TFloatColor4(float ar, float ag, float ab, float aa) : r(ar), g(ag), b(ab), a(aa) {}
    float r, g, b, a;
};

struct TQuadVertex {
    float x, y, u, v;  // normalised device coordinates, texture coordinates
};

struct TextureImage {
    unsigned char* m_pData = nullptr;  // owned by the caller once loaded (delete[])
    unsigned int m_bpp = 0;            // 24 or 32
    unsigned int m_width = 0, m_height = 0;
    unsigned int m_textureId = 0;
};

class RenderTargetGroup {
public:
    static RenderTargetGroup* Create(unsigned int width, unsigned int height, unsigned int flags, unsigned int format,
                                     unsigned int, int, int);
    ~RenderTargetGroup();

    void RenderBlurred(unsigned int flags, float blurFactor);
    void RenderLuminance(unsigned int flags, float);
    unsigned int GetTextureId() const { return m_texture; }
    unsigned int GetWidth() const { return m_width; }
    unsigned int GetHeight() const { return m_height; }
    TQuadVertex* GetVertices() { return m_vertices; }
    TQuadVertex* GetScaledVertices() { return m_scaledVertices; }
    unsigned int GetFramebufferID() const { return m_framebuffer; }

    unsigned int m_texture = 0;
    unsigned int m_width = 0, m_height = 0;
    unsigned int m_format = 0;
    TQuadVertex m_vertices[4] = {};
    TQuadVertex m_scaledVertices[4] = {};
    unsigned int m_framebuffer = 0;
    unsigned int m_depthRenderbuffer = 0;
};

class Manager {
public:
    // Bits of m_effects.
    enum {
        EFFECT_BLOOM = 0x002, EFFECT_LUMINANCE = 0x010, EFFECT_OVERLAY = 0x020, EFFECT_SCROLL_OVERLAY = 0x080,
        EFFECT_FINAL_OVERLAY = 0x200, EFFECT_COMPOSE = 0x400,
    };
    enum { kTargets = 7 };

    Manager();
    ~Manager();

    void Init();
    void DisableAll() { m_effects = 0; }
    void EnableBloom() { m_effects |= EFFECT_BLOOM; }
    void SwitchShowScene() { m_bShowScene = !m_bShowScene; }
    bool GetShowScene() const { return m_bShowScene; }
    void SetBloomThresholdFactor(float r, float g, float b, float a) { m_bloomThreshold = TFloatColor4(r, g, b, a); }
    void SetColorSceneFactor(float r, float g, float b, float a) { m_sceneColour = TFloatColor4(r, g, b, a); }
    void SetBloomFactor(float r, float g, float b, float a) { m_bloomColour = TFloatColor4(r, g, b, a); }
    void SetBlurFactor(float f) { m_blurFactor = f; }
    float GetBlurFactor() const { return m_blurFactor; }
    TFloatColor4 GetBloomThreshold() const { return m_bloomThreshold; }
    TFloatColor4 GetBloomThresholdFactor() const { return m_bloomThreshold; }
    TFloatColor4 GetColorSceneFactor() const { return m_sceneColour; }
    TFloatColor4 GetBloomFactor() const { return m_bloomColour; }

    void Begin();
    // Does nothing before a Begin has made the targets.
    void Render();
    void BeginRenderTargetGroup(RenderTargetGroup* group);
    void EndRenderTargetGroup(RenderTargetGroup*) {}
    void draw(RenderTargetGroup* group, unsigned int flags, float offset);
    void setupSubtract();
    void setupModulateByColor();
    void setupAddColor();
    void enableTexture(unsigned int unit, unsigned int texture);
    void disableTexture(unsigned int unit);
    void SaveOpenglState();
    void RestoreOpenglState();

    // Tools (LibEffects_tools.cpp).
    // The viewport as a 32-bit TGA file: 0, or 1 when the file cannot be written.
    int TakeScreenShot(char const* path);
    // Does nothing before the first Begin has made the targets.
    void DoFakeMotionBlur();
    void DumpOpenglInfo();
    void Shutdown();

    TFloatColor4 m_overlayColour;
    float m_scrollOverlayLevel = 0.0f;
    TFloatColor4 m_bloomThreshold{0.5f};
    TFloatColor4 m_sceneColour{1.0f};
    TFloatColor4 m_bloomColour{0.8f};
    float m_scrollOverlayOffset = 0.0f;
    bool m_bShowScene = true;
    bool m_bShowBloom = true;
    bool m_bEnabled = true;
    float m_blurFactor = 1.0f;
    int m_bloomBlendMode = 2;          // 2 additive, 4 multiplicative
    unsigned int m_scrollOverlayTexture = (unsigned int)-1;
    unsigned int m_overlayTexture = (unsigned int)-1;
    unsigned int m_finalOverlayTexture = (unsigned int)-1;
    unsigned int m_effects = 0x2B2;
    float m_glModelView[16] = {};
    float m_glProjection[16] = {};
    float m_glViewport[4] = {};
    float m_glColour[4] = {};
    int m_savedBlend = 0, m_savedLighting = 0, m_savedDepthTest = 0, m_savedFog = 0, m_savedStencilTest = 0,
        m_savedCullFace = 0, m_savedAlphaTest = 0;
    int m_savedBlendSrc = 0, m_savedBlendDst = 0, m_savedActiveTexture = 0, m_savedMatrixMode = 0;
    RenderTargetGroup* m_targets[kTargets] = {};  // owned
    int m_defaultFramebuffer = 0;
    int m_defaultDepthRenderbuffer = 0;
};

// Uncompressed 24- or 32-bit TGA, at most 4096 pixels a side, into a texture. Refuses any
// other kind and a file whose pixel data do not fit its length; leaves no file open.
bool LoadTGA(TextureImage* image, char* path);
void testGLError();

}  // namespace LibEffects
