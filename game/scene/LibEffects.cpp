/*
 * Draws the scene into an offscreen texture and brings it to the screen with bloom and optional
 * grey and overlay passes, using the fixed-function texture combiners of OpenGL ES 1.1. Begin
 * creates the targets on first use and sends the scene to target 0. Render then extracts the
 * bright parts into target 4, blurs them into target 1 and again into 2, and adds the result to
 * the scene. With EFFECT_COMPOSE that sum goes to target 6, which the luminance pass can read as a
 * texture. The scene is drawn between Begin and Render, with the same context current.
 */
#include "game/scene/LibEffects.h"

#include "engine/GLDispatch.h"

namespace LibEffects {

namespace {
GLenum Unit(unsigned int unit) { return GL_TEXTURE0 + unit; }

void SetFilters(GLenum filter) {
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    g_gl.TexParameterx(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
}

void EnvMode(GLint mode) { g_gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode); }

void EnvColour(float r, float g, float b, float a) {
    GLfloat c[4] = {r, g, b, a};
    g_gl.TexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, c);
}

void SetEnabled(GLenum cap, int on) {
    if (on) g_gl.Enable(cap);
}

// The quad of a group: its full vertices or the screen's corner of them.
TQuadVertex const* Geometry(RenderTargetGroup* group, unsigned int flags) {
    return (flags & 1) != 0 ? group->m_scaledVertices : group->m_vertices;
}

// Expects the corners in the order bottom left, bottom right, top left, top right, which a strip
// turns into two triangles covering the quad.
void DrawStrip() { glDrawArrays(GL_TRIANGLE_STRIP, 0, 4); }

// Size and depth of each of the seven targets.
struct TargetSize {
    unsigned int size;
    bool depth;
};
// The index is the role in Render: 0 takes the scene and is the one with a depth buffer, 4 the
// bright parts, 1 and 2 the two blur steps, 6 the composed picture.
TargetSize const kTargetSizes[Manager::kTargets] = {
    {512, true}, {128, false}, {128, false}, {512, false}, {256, false}, {512, false}, {512, false},
};
}  // namespace

// Reading the error also clears it, so it does not turn up at a later, unrelated glGetError.
void testGLError() { (void)glGetError(); }

// ---- render targets ----

RenderTargetGroup* RenderTargetGroup::Create(unsigned int width, unsigned int height, unsigned int flags,
                                             unsigned int format, unsigned int, int, int) {
    // The caller owns the group. A current context is needed, as the GL objects are made right
    // here.
    RenderTargetGroup* group = new RenderTargetGroup();
    group->m_width = width;
    group->m_height = height;
    group->m_format = format;
    // Both bindings are put back at the end, so creating a target does not redirect the drawing in
    // progress. The texture binding is not put back: the new texture stays bound on the active
    // unit.
    GLint oldRenderbuffer = 0, oldFramebuffer = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING_OES, &oldRenderbuffer);
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &oldFramebuffer);

    g_gl.GenFramebuffersOES(1, &group->m_framebuffer);
    g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, group->m_framebuffer);
    // Only the bit of value 2 is read here; it asks for a depth buffer.
    if ((flags & 2) != 0) {
        g_gl.GenRenderbuffersOES(1, &group->m_depthRenderbuffer);
        g_gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, group->m_depthRenderbuffer);
        g_gl.RenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT24_OES, static_cast<GLsizei>(width),
                                    static_cast<GLsizei>(height));
        g_gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                        group->m_depthRenderbuffer);
    }
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.GenTextures(1, &group->m_texture);
    g_gl.BindTexture(GL_TEXTURE_2D, group->m_texture);
    // The default minifying filter expects mipmaps. This texture has a single level and would be
    // incomplete, and so unusable for sampling, without a filter set here.
    SetFilters(GL_NEAREST);
    // Null pixels reserve the storage only; the contents are undefined until the target is cleared
    // or drawn to. Format is passed twice because OpenGL ES wants the internal format and the
    // pixel format to match.
    g_gl.TexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                    static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, nullptr);
    g_gl.FramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, group->m_texture, 0);
    (void)g_gl.CheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);  // an incomplete target is not detected
    g_gl.BindRenderbufferOES(GL_RENDERBUFFER_OES, static_cast<GLuint>(oldRenderbuffer));
    g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(oldFramebuffer));

    // Position and texture coordinate of each corner. The passes run with identity matrices, so
    // -1..1 fills the viewport whatever its size.
    TQuadVertex const full[4] = {{-1, -1, 0, 0}, {1, -1, 1, 0}, {-1, 1, 0, 1}, {1, 1, 1, 1}};
    // The portrait screen's 320 x 480 corner of a 512 x 512 target.
    TQuadVertex const scaled[4] = {{-1, -1, 0, 0}, {1, -1, 0.625f, 0}, {-1, 1, 0, 0.9375f}, {1, 1, 0.625f, 0.9375f}};
    for (int i = 0; i < 4; ++i) {
        group->m_vertices[i] = full[i];
        group->m_scaledVertices[i] = scaled[i];
    }
    return group;
}

// Needs the context that made the objects to be current. Names still 0 were not created and are
// skipped.
RenderTargetGroup::~RenderTargetGroup() {
    if (m_texture != 0) g_gl.DeleteTextures(1, &m_texture);
    if (m_framebuffer != 0) g_gl.DeleteFramebuffersOES(1, &m_framebuffer);
    if (m_depthRenderbuffer != 0) g_gl.DeleteRenderbuffersOES(1, &m_depthRenderbuffer);
    m_texture = 0;
    m_framebuffer = 0;
    m_depthRenderbuffer = 0;
}

// Draws this group's texture, blurred, into whatever target is bound, so the caller binds and
// clears the destination first. The offsets are in texels of this source: with a width of 256 and
// a factor of 1, 1.5 steps are 1.5 / 256 of the texture. On return unit 1 is the active one, with
// texturing off.
void RenderTargetGroup::RenderBlurred(unsigned int flags, float blurFactor) {
    TQuadVertex const* quad = (flags & 1) != 0 ? m_scaledVertices : m_vertices;
    float du = blurFactor / static_cast<float>(m_width);
    float dv = blurFactor / static_cast<float>(m_height);

    // Black with the texture's alpha first.
    g_gl.ClientActiveTexture(GL_TEXTURE0);
    g_gl.ActiveTexture(GL_TEXTURE0);
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.BindTexture(GL_TEXTURE_2D, m_texture);
    EnvMode(GL_MODULATE);
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.VertexPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].x);
    g_gl.TexCoordPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].u);
    g_gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
    DrawStrip();

    // With linear filtering one fetch blends up to four neighbouring texels, so a sample placed
    // between texels already smooths.
    SetFilters(GL_LINEAR);
    g_gl.Enable(GL_BLEND);
    g_gl.BlendFunc(GL_SRC_ALPHA, GL_ONE);

    // Two samples a draw, one per unit, each draw adding 0.4 of the unit-0 sample.
    GLfloat uv0[8], uv1[8];
    auto offsets = [&](float u0, float v0, float u1, float v1) {
        for (int i = 0; i < 4; ++i) {
            uv0[i * 2] = quad[i].u + u0 * du;
            uv0[i * 2 + 1] = quad[i].v + v0 * dv;
            uv1[i * 2] = quad[i].u + u1 * du;
            uv1[i * 2 + 1] = quad[i].v + v1 * dv;
        }
    };
    offsets(1.5f, 0.5f, -1.5f, -0.5f);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, uv0);
    EnvMode(GL_REPLACE);
    // Two selectors are in play: ActiveTexture directs the binding and the environment,
    // ClientActiveTexture the coordinate array. Both have to be on unit 1, or the second array
    // would replace that of unit 0.
    g_gl.ActiveTexture(GL_TEXTURE1);
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.ClientActiveTexture(GL_TEXTURE1);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.TexCoordPointer(2, GL_FLOAT, 0, uv1);
    g_gl.BindTexture(GL_TEXTURE_2D, m_texture);
    EnvMode(GL_COMBINE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_PRIMARY_COLOR);
    // The third operand reads alpha by default; it is set to colour so that the RGB of Color4f is
    // the interpolation factor.
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_COLOR);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PRIMARY_COLOR);
    // Black is the interpolation factor and lets the sample of unit 0 through unchanged; the alpha
    // of 0.4 is its weight in the blend. In an evenly coloured area the two draws therefore add
    // 0.8 of the source.
    g_gl.Color4f(0.0f, 0.0f, 0.0f, 0.4f);
    DrawStrip();

    // Rewrites the same two arrays without setting the pointers again. That works because client
    // arrays are read at the moment of the draw.
    offsets(-0.5f, 1.5f, 0.5f, -1.5f);
    DrawStrip();
    g_gl.Disable(GL_TEXTURE_2D);
}

// The caller binds the source to unit 0 and leaves that unit active, since the first combiner is
// set on the active unit. Render does so with enableTexture(0, ...) just before.
void RenderTargetGroup::RenderLuminance(unsigned int flags, float) {
    TQuadVertex const* quad = (flags & 1) != 0 ? m_scaledVertices : m_vertices;
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.VertexPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].x);
    g_gl.TexCoordPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].u);

    // (texture + 1) / 2, so that the dot product below sees the colour around 0.5.
    EnvMode(GL_COMBINE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_INTERPOLATE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    // The factor comes from the alpha of the constant colour, 0.5, while its RGB of 1 is the
    // second operand: black becomes 0.5 and white stays 1.
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
    EnvColour(1.0f, 1.0f, 1.0f, 0.5f);

    // Grey = 0.292 r + 0.588 g + 0.114 b in every channel.
    g_gl.ActiveTexture(GL_TEXTURE1);
    // Unit 1 has to be enabled for its combiner to run, though its own texture is not used in the
    // result. Render's blur passes have left one bound there.
    g_gl.Enable(GL_TEXTURE_2D);
    EnvMode(GL_COMBINE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_PREVIOUS);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_CONSTANT);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
    // The dot product is 4 times the sum of (a - 0.5)(b - 0.5). As a - 0.5 is half the colour,
    // each weight is 2(b - 0.5): 2 x 0.146 = 0.292 for red, 2 x 0.294 = 0.588 for green, 2 x 0.057
    // = 0.114 for blue. White comes out as 0.994.
    EnvColour(0.646f, 0.794f, 0.557f, 0.5f);
    DrawStrip();
    g_gl.Disable(GL_TEXTURE_2D);
    // Back to unit 0, so that the EnvMode call following in Render reaches that unit.
    g_gl.ActiveTexture(GL_TEXTURE0);
}

// ---- manager ----

Manager::Manager() {
    m_overlayColour = TFloatColor4(0.0f);
    m_bloomThreshold = TFloatColor4(0.0f);
    m_sceneColour = TFloatColor4(0.0f);
    m_bloomColour = TFloatColor4(0.0f);
    Init();
}

Manager::~Manager() {
    for (RenderTargetGroup*& target : m_targets) {
        delete target;
        target = nullptr;
    }
}

// Resets the settings only. It makes no GL calls and leaves existing targets alone, so it can run
// without a context.
void Manager::Init() {
    m_overlayColour = TFloatColor4(0.0f);
    m_scrollOverlayLevel = 0.0f;
    m_bloomThreshold = TFloatColor4(0.5f);
    m_sceneColour = TFloatColor4(1.0f);
    m_bloomColour = TFloatColor4(0.8f);
    m_scrollOverlayOffset = 0.0f;
    m_bShowScene = true;
    m_bShowBloom = true;
    m_bEnabled = true;
    m_blurFactor = 1.0f;
    m_bloomBlendMode = 2;
    m_scrollOverlayTexture = static_cast<unsigned int>(-1);
    m_overlayTexture = static_cast<unsigned int>(-1);
    m_finalOverlayTexture = static_cast<unsigned int>(-1);
    m_effects = EFFECT_BLOOM | 0x010 | 0x020 | 0x080 | 0x200;  // 0x2B2
}

// Call before the scene is drawn. It tests the same switches as Render, so they should not change
// between the two calls.
void Manager::Begin() {
    if (m_effects == 0 || !m_bEnabled) return;
    m_defaultFramebuffer = 0;
    m_defaultDepthRenderbuffer = 0;
    // Asked again at each Begin, so the final passes go to whatever framebuffer the caller has
    // bound this time.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_defaultFramebuffer);
    if (m_defaultFramebuffer != 0) {
        // The window's own framebuffer (0) has no attachments to ask about.
        GLint type = 0;  // no attachment
        g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                    GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE_OES, &type);
        // Only an attached renderbuffer is remembered; otherwise the name stays 0.
        if (type == GL_RENDERBUFFER_OES) {
            g_gl.GetFramebufferAttachmentParameterivOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES,
                                                        GL_FRAMEBUFFER_ATTACHMENT_OBJECT_NAME_OES,
                                                        &m_defaultDepthRenderbuffer);
        }
    }
    for (int i = 0; i < kTargets; ++i) {
        // Made on the first Begin and kept until the destructor, so later frames create nothing.
        if (m_targets[i] == nullptr) {
            unsigned int size = kTargetSizes[i].size;
            m_targets[i] = RenderTargetGroup::Create(size, size, kTargetSizes[i].depth ? 2 : 1, GL_RGBA, 4,
                                                     GL_LINEAR, GL_LINEAR);
            testGLError();
        }
    }
    // The viewport is not set here: the scene is drawn with the caller's, and Render later reads
    // the 320 x 480 corner of this target.
    g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, m_targets[0]->m_framebuffer);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glClearDepthf(1.0f);
    g_gl.Enable(GL_DEPTH_TEST);
    g_gl.DepthFunc(GL_LEQUAL);
    g_gl.DepthMask(GL_TRUE);
}

void Manager::Render() {
    // Without the targets of a Begin there is no scene to compose.
    if (m_effects == 0 || !m_bEnabled || m_targets[0] == nullptr) return;
    RenderTargetGroup** t = m_targets;
    // The grey pass reads the finished picture as a texture, which needs it in a target and not on
    // the screen. The compose bit stays set in m_effects afterwards.
    if ((m_effects & EFFECT_LUMINANCE) != 0) m_effects |= EFFECT_COMPOSE;
    bool compose = (m_effects & EFFECT_COMPOSE) != 0;
    SaveOpenglState();

    // The bright parts: the scene minus the threshold.
    BeginRenderTargetGroup(t[4]);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    g_gl.Color4f(m_bloomThreshold.r, m_bloomThreshold.g, m_bloomThreshold.b, 1.0f);
    g_gl.Disable(GL_BLEND);
    // Unit 1 is switched off before unit 0 is set up, because both helpers leave their unit active
    // and the combiner setup has to reach unit 0.
    disableTexture(1);
    enableTexture(0, t[0]->m_texture);
    setupSubtract();
    // Results below zero are clamped, so with a threshold of 0.5 a channel of 0.8 leaves 0.3 and
    // one of 0.4 leaves nothing to bloom.
    draw(t[0], 0, 0.0f);
    EnvMode(GL_MODULATE);
    EndRenderTargetGroup(t[4]);

    // Blurred twice at low resolution.
    BeginRenderTargetGroup(t[1]);
    // The clear matters: RenderBlurred adds its samples to what the target holds, so the bloom of
    // the last frame would pile up.
    glClear(GL_COLOR_BUFFER_BIT);
    t[4]->RenderBlurred(0, m_blurFactor);
    EndRenderTargetGroup(t[1]);
    BeginRenderTargetGroup(t[2]);
    glClear(GL_COLOR_BUFFER_BIT);
    t[1]->RenderBlurred(0, m_blurFactor);
    EndRenderTargetGroup(t[2]);

    if (compose) {
        BeginRenderTargetGroup(t[6]);
        // Narrows the full 512 x 512 viewport just set to the screen's size, so the picture lands
        // in the corner that the scaled quad reads back.
        g_gl.Viewport(0, 0, 320, 480);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glClearDepthf(1.0f);
        g_gl.Enable(GL_DEPTH_TEST);
        g_gl.DepthFunc(GL_LEQUAL);
        g_gl.DepthMask(GL_TRUE);
    } else {
        // Without compose the scene and bloom go straight to the screen.
        BeginRenderTargetGroup(nullptr);
    }
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    glClear(GL_COLOR_BUFFER_BIT);
    disableTexture(1);

    if (m_bShowScene) {
        // The scene is multiplied by this colour; the default of 1 leaves it unchanged.
        g_gl.Color4f(m_sceneColour.r, m_sceneColour.g, m_sceneColour.b, 1.0f);
        disableTexture(1);
        enableTexture(0, t[0]->m_texture);
        setupModulateByColor();
        g_gl.Disable(GL_BLEND);
        draw(t[0], 1, 0.0f);
    }
    // This switch decides about the bloom; the bits of m_effects are not asked.
    if (m_bShowBloom) {
        g_gl.Enable(GL_BLEND);
        enableTexture(0, t[2]->m_texture);
        SetFilters(GL_LINEAR);
        if (m_bloomBlendMode == 2) {
            // Adds the blurred picture times the bloom colour: 0.3 at the default of 0.8 brightens
            // the scene by 0.24.
            g_gl.BlendFunc(GL_ONE, GL_ONE);
            g_gl.Color4f(m_bloomColour.r, m_bloomColour.g, m_bloomColour.b, 1.0f);
            setupModulateByColor();
        } else if (m_bloomBlendMode == 4) {
            g_gl.BlendFunc(GL_SRC_COLOR, GL_ZERO);
            g_gl.Color4f(m_bloomColour.r, m_bloomColour.g, m_bloomColour.b, 1.0f);
            setupAddColor();
        }
        // The scaled quad holds fractions, not texels, so it fits this 128-texel target as well:
        // 0.625 x 128 = 80 and 0.9375 x 128 = 120 texels are the same part of the picture, and the
        // bloom lies exactly over the scene.
        draw(t[2], 1, 0.0f);
    }

    // The overlay passes take only the quad from this group and bind their own textures; the
    // luminance pass also samples its texture.
    RenderTargetGroup* source = t[0];
    if (compose) {
        source = t[6];
        BeginRenderTargetGroup(nullptr);
    }
    if ((m_effects & EFFECT_LUMINANCE) != 0) {
        glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        g_gl.Disable(GL_BLEND);
        disableTexture(1);
        enableTexture(0, source->m_texture);
        g_gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
        EnvMode(GL_REPLACE);
        SetFilters(GL_LINEAR);
        source->RenderLuminance(1, 1.0f);
        EnvMode(GL_MODULATE);
    }
    if ((m_effects & EFFECT_OVERLAY) != 0) {
        g_gl.Enable(GL_BLEND);
        // Multiplies the picture by the overlay: a white texel leaves it as it is, one of 0.5
        // halves it.
        g_gl.BlendFunc(GL_ZERO, GL_SRC_COLOR);
        disableTexture(1);
        enableTexture(0, m_overlayTexture);
        g_gl.Color4f(m_overlayColour.r, m_overlayColour.g, m_overlayColour.b, m_overlayColour.a);
        EnvMode(GL_REPLACE);
        SetFilters(GL_LINEAR);
        draw(source, 0, 0.0f);
        EnvMode(GL_MODULATE);
    }
    if ((m_effects & EFFECT_SCROLL_OVERLAY) != 0) {
        g_gl.Enable(GL_BLEND);
        g_gl.BlendFunc(GL_ZERO, GL_SRC_COLOR);
        disableTexture(1);
        enableTexture(0, m_scrollOverlayTexture);
        g_gl.Color4f(m_scrollOverlayLevel, m_scrollOverlayLevel, m_scrollOverlayLevel, m_scrollOverlayLevel);
        setupAddColor();
        EnvMode(GL_REPLACE);
        SetFilters(GL_LINEAR);
        // Moves by a fixed step per call, not by time: from 0 the offset goes 0.3, 0.6 and on to
        // 2.1, then back to 0, a cycle of eight calls. The texture coordinate reaches 3.1 at most,
        // so the look depends on the wrap mode of the texture.
        if (m_scrollOverlayOffset <= 2.0f) {
            m_scrollOverlayOffset += 0.3f;
        } else {
            m_scrollOverlayOffset = 0.0f;
        }
        draw(source, 2, m_scrollOverlayOffset);
        EnvMode(GL_COMBINE);
        // Puts the combine function back to modulate before the mode itself returns to
        // GL_MODULATE, so that no combiner setting of this pass is left over.
        g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
        EnvMode(GL_MODULATE);
    }
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    g_gl.Enable(GL_BLEND);
    g_gl.BlendFunc(GL_ONE, GL_ONE);
    if ((m_effects & EFFECT_FINAL_OVERLAY) != 0) {
        g_gl.Enable(GL_BLEND);
        g_gl.BlendFunc(GL_ZERO, GL_SRC_COLOR);
        disableTexture(1);
        enableTexture(0, m_finalOverlayTexture);
        g_gl.Color4f(0.0f, 0.0f, 0.0f, 1.0f);
        EnvMode(GL_REPLACE);
        SetFilters(GL_LINEAR);
        draw(source, 0, 0.0f);
        EnvMode(GL_MODULATE);
    }
    RestoreOpenglState();
}

// Null stands for the framebuffer found by Begin, with the fixed 320 x 480 viewport of the
// portrait screen. A group gets a viewport of its full size, so a smaller area has to be set after
// this call.
void Manager::BeginRenderTargetGroup(RenderTargetGroup* group) {
    if (group != nullptr) {
        g_gl.Viewport(0, 0, static_cast<GLsizei>(group->m_width), static_cast<GLsizei>(group->m_height));
        g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, group->m_framebuffer);
        return;
    }
    g_gl.Viewport(0, 0, 320, 480);
    g_gl.BindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(m_defaultFramebuffer));
    if (m_defaultFramebuffer != 0) {  // the window's framebuffer takes no attachments
        g_gl.FramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                        static_cast<GLuint>(m_defaultDepthRenderbuffer));
    }
}

// Works on a copy, so the scroll offset does not change the group's own vertices. The pointers
// refer to this local array, so any later draw has to set its own before drawing. The coordinates
// go to the client unit chosen last by enableTexture.
void Manager::draw(RenderTargetGroup* group, unsigned int flags, float offset) {
    TQuadVertex quad[4];
    TQuadVertex const* from = Geometry(group, flags);
    for (int i = 0; i < 4; ++i) {
        quad[i] = from[i];
        if ((flags & 2) != 0) quad[i].u += offset;
    }
    g_gl.EnableClientState(GL_VERTEX_ARRAY);
    g_gl.EnableClientState(GL_TEXTURE_COORD_ARRAY);
    g_gl.VertexPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].x);
    g_gl.TexCoordPointer(2, GL_FLOAT, sizeof(TQuadVertex), &quad[0].u);
    DrawStrip();
}

namespace {
// Sets the two operands that the setups below combine: the texture first, the vertex colour
// second. The order matters for the subtraction, which takes the colour from the texture.
void CombineSources() {
    EnvMode(GL_COMBINE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
}
void AlphaFromTexture() {
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_REPLACE);
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_TEXTURE);
}
}  // namespace

void Manager::setupSubtract() {
    CombineSources();
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_SUBTRACT);
    AlphaFromTexture();
}

void Manager::setupModulateByColor() {
    CombineSources();
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    AlphaFromTexture();
}

void Manager::setupAddColor() {
    CombineSources();
    g_gl.TexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_ADD);
}

// Leaves the unit active for both selectors; the combiner, filter and pointer calls that follow
// rely on it.
void Manager::enableTexture(unsigned int unit, unsigned int texture) {
    g_gl.ClientActiveTexture(Unit(unit));
    g_gl.ActiveTexture(Unit(unit));
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.BindTexture(GL_TEXTURE_2D, texture);
}

// Also leaves its unit active, so it is called before enableTexture and not after.
void Manager::disableTexture(unsigned int unit) {
    g_gl.ClientActiveTexture(Unit(unit));
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.ActiveTexture(Unit(unit));
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.DisableClientState(GL_TEXTURE_COORD_ARRAY);
}

// Has to be paired with RestoreOpenglState: it pushes one matrix on each of three stacks, and an
// unmatched call would end in an overflow. The identity matrices make the quads' -1..1 fill the
// viewport.
void Manager::SaveOpenglState() {
    // The full-screen quads must not write depth.
    g_gl.DepthMask(GL_FALSE);
    // Remembered because each texture unit has its own matrix stack, and the push below goes to
    // the unit active now.
    glGetIntegerv(GL_ACTIVE_TEXTURE, &m_savedActiveTexture);
    glGetIntegerv(GL_BLEND_SRC, &m_savedBlendSrc);
    glGetIntegerv(GL_BLEND_DST, &m_savedBlendDst);
    m_savedBlend = glIsEnabled(GL_BLEND);
    m_savedAlphaTest = glIsEnabled(GL_ALPHA_TEST);
    m_savedLighting = glIsEnabled(GL_LIGHTING);
    m_savedDepthTest = glIsEnabled(GL_DEPTH_TEST);
    m_savedFog = glIsEnabled(GL_FOG);
    m_savedStencilTest = glIsEnabled(GL_STENCIL_TEST);
    m_savedCullFace = glIsEnabled(GL_CULL_FACE);
    g_gl.Disable(GL_BLEND);
    g_gl.Disable(GL_DEPTH_TEST);
    g_gl.Disable(GL_CULL_FACE);
    g_gl.Disable(GL_LIGHTING);
    g_gl.Disable(GL_FOG);
    g_gl.Disable(GL_STENCIL_TEST);
    // The quads take their colour from Color4f; an enabled colour array would override it.
    g_gl.DisableClientState(GL_COLOR_ARRAY);
    glGetIntegerv(GL_MATRIX_MODE, &m_savedMatrixMode);
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    g_gl.Disable(GL_ALPHA_TEST);
    g_gl.MatrixMode(GL_TEXTURE);
    g_gl.PushMatrix();
    g_gl.LoadIdentity();
    testGLError();
}

void Manager::RestoreOpenglState() {
    g_gl.MatrixMode(GL_PROJECTION);
    g_gl.PopMatrix();
    g_gl.MatrixMode(GL_MODELVIEW);
    g_gl.PopMatrix();
    // The texture matrix was pushed on the unit active at the save; the passes leave another
    // one active, so that unit is made active again for the pop.
    g_gl.ActiveTexture(static_cast<GLenum>(m_savedActiveTexture));
    g_gl.MatrixMode(GL_TEXTURE);
    g_gl.PopMatrix();
    SetEnabled(GL_BLEND, m_savedBlend);
    SetEnabled(GL_LIGHTING, m_savedLighting);
    SetEnabled(GL_DEPTH_TEST, m_savedDepthTest);
    SetEnabled(GL_FOG, m_savedFog);
    SetEnabled(GL_STENCIL_TEST, m_savedStencilTest);
    SetEnabled(GL_CULL_FACE, m_savedCullFace);
    SetEnabled(GL_ALPHA_TEST, m_savedAlphaTest);
    g_gl.BlendFunc(static_cast<GLenum>(m_savedBlendSrc), static_cast<GLenum>(m_savedBlendDst));
    // From here on the state is a fixed one and not the one saved: colour array on, both
    // environment colours zero, unit 1 without texture, unit 0 active and textured, colour white.
    g_gl.EnableClientState(GL_COLOR_ARRAY);
    g_gl.ActiveTexture(GL_TEXTURE1);
    EnvColour(0.0f, 0.0f, 0.0f, 0.0f);
    g_gl.Disable(GL_TEXTURE_2D);
    g_gl.ActiveTexture(GL_TEXTURE0);
    EnvColour(0.0f, 0.0f, 0.0f, 0.0f);
    g_gl.Enable(GL_TEXTURE_2D);
    g_gl.Color4f(1.0f, 1.0f, 1.0f, 1.0f);
    // Comes last, because the pops above change the matrix mode.
    g_gl.MatrixMode(static_cast<GLenum>(m_savedMatrixMode));
}

}  // namespace LibEffects
