/*
 * Fills g_gl, the shared table of function pointers that GL calls go through, so that the target
 * of a call can be changed at run time. A static object installs the real entry points during
 * program start-up. The OES framebuffer entries lead to small wrappers that ask EGL for the
 * function when first called and fall back to a harmless result when there is none.
 * GLDispatchInstallNull overwrites the same table with functions that need no context, and
 * GLDispatchReset undoes that. The extension test asks GL directly, so the table's contents do not
 * affect it.
 */
#include "engine/GLDispatch.h"

#include <cstring>

#include <EGL/egl.h>

GLDispatch g_gl;

namespace {
// Defined below g_gl so that its constructor runs after the table exists. Constructors of static
// objects in other source files have no fixed order relative to this one, so a GL call made from
// one of them may still find null pointers in the table.
struct GLDispatchInit {
    GLDispatchInit() { GLDispatchReset(); }
} s_glDispatchInit;
}

namespace {
// The OES framebuffer entry points are not exported by the GL library: each default entry
// looks its function up once, on its first call (a context need not exist before that).
template <typename F>
F OesProc(char const* name) {
    // EGL returns a generic function pointer and the cast checks nothing, so F has to match the
    // signature of the named function. A null result is passed on for the wrapper to test.
    return reinterpret_cast<F>(eglGetProcAddress(name));
}
// Gives the caller defined names when nothing can be generated; 0 is the name GL reserves for no
// object of the caller's own. An n of zero or less writes nothing.
void ZeroNames(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = 0;
}
void OesGenFramebuffers(GLsizei n, GLuint* names) {
    // The static is filled on the first call and then kept, a null result included: a failed
    // lookup is not retried, and GLDispatchReset does not clear it. The other wrappers work the
    // same way, each with its own static.
    static auto fn = OesProc<PFNGLGENFRAMEBUFFERSOESPROC>("glGenFramebuffersOES");
    fn != nullptr ? fn(n, names) : ZeroNames(n, names);
}
void OesDeleteFramebuffers(GLsizei n, GLuint const* names) {
    static auto fn = OesProc<PFNGLDELETEFRAMEBUFFERSOESPROC>("glDeleteFramebuffersOES");
    // Doing nothing is enough here: without the extension the generating wrapper handed out only
    // zeros, so there is no object to free.
    if (fn != nullptr) fn(n, names);
}
void OesBindFramebuffer(GLenum target, GLuint name) {
    static auto fn = OesProc<PFNGLBINDFRAMEBUFFEROESPROC>("glBindFramebufferOES");
    if (fn != nullptr) fn(target, name);
}
void OesFramebufferTexture2D(GLenum target, GLenum attachment, GLenum texTarget, GLuint texture, GLint level) {
    static auto fn = OesProc<PFNGLFRAMEBUFFERTEXTURE2DOESPROC>("glFramebufferTexture2DOES");
    if (fn != nullptr) fn(target, attachment, texTarget, texture, level);
}
void OesGenRenderbuffers(GLsizei n, GLuint* names) {
    static auto fn = OesProc<PFNGLGENRENDERBUFFERSOESPROC>("glGenRenderbuffersOES");
    fn != nullptr ? fn(n, names) : ZeroNames(n, names);
}
void OesDeleteRenderbuffers(GLsizei n, GLuint const* names) {
    static auto fn = OesProc<PFNGLDELETERENDERBUFFERSOESPROC>("glDeleteRenderbuffersOES");
    if (fn != nullptr) fn(n, names);
}
void OesBindRenderbuffer(GLenum target, GLuint name) {
    static auto fn = OesProc<PFNGLBINDRENDERBUFFEROESPROC>("glBindRenderbufferOES");
    if (fn != nullptr) fn(target, name);
}
void OesRenderbufferStorage(GLenum target, GLenum format, GLsizei w, GLsizei h) {
    static auto fn = OesProc<PFNGLRENDERBUFFERSTORAGEOESPROC>("glRenderbufferStorageOES");
    // Without the function no storage is allocated and nothing is reported at this point; a caller
    // finds out from the framebuffer status.
    if (fn != nullptr) fn(target, format, w, h);
}
void OesFramebufferRenderbuffer(GLenum target, GLenum attachment, GLenum rbTarget, GLuint rb) {
    static auto fn = OesProc<PFNGLFRAMEBUFFERRENDERBUFFEROESPROC>("glFramebufferRenderbufferOES");
    if (fn != nullptr) fn(target, attachment, rbTarget, rb);
}
GLenum OesCheckFramebufferStatus(GLenum target) {
    static auto fn = OesProc<PFNGLCHECKFRAMEBUFFERSTATUSOESPROC>("glCheckFramebufferStatusOES");
    // The fallback must differ from GL_FRAMEBUFFER_COMPLETE_OES, because the status is how a
    // caller learns that the silent calls before it built nothing.
    return fn != nullptr ? fn(target) : GL_FRAMEBUFFER_UNSUPPORTED_OES;
}
void OesGetFramebufferAttachmentParameteriv(GLenum target, GLenum attachment, GLenum pname, GLint* value) {
    static auto fn = OesProc<PFNGLGETFRAMEBUFFERATTACHMENTPARAMETERIVOESPROC>(
        "glGetFramebufferAttachmentParameterivOES");
    // The result is written on both paths, so a caller that passes an uninitialised integer still
    // reads a defined value.
    if (fn != nullptr) {
        fn(target, attachment, pname, value);
    } else {
        *value = 0;
    }
}
}

// Makes no GL or EGL call itself, only assignments, which is why it can run before a context
// exists. A field added to GLDispatch needs a line here and in GLDispatchInstallNull: left out
// here it stays null from start-up, left out there it keeps its previous target.
void GLDispatchReset() {
    g_gl.Enable = glEnable;
    g_gl.Disable = glDisable;
    g_gl.DepthMask = glDepthMask;
    g_gl.DepthFunc = glDepthFunc;
    g_gl.BlendFunc = glBlendFunc;
    g_gl.AlphaFunc = glAlphaFunc;
    g_gl.CullFace = glCullFace;
    g_gl.TexEnvi = glTexEnvi;
    g_gl.TexEnvx = glTexEnvx;
    g_gl.TexEnvfv = glTexEnvfv;
    g_gl.Color4f = glColor4f;
    g_gl.EnableClientState = glEnableClientState;
    g_gl.DisableClientState = glDisableClientState;
    g_gl.ClientActiveTexture = glClientActiveTexture;
    g_gl.ActiveTexture = glActiveTexture;
    g_gl.BindTexture = glBindTexture;
    g_gl.Fogf = glFogf;
    g_gl.Fogfv = glFogfv;
    g_gl.Hint = glHint;
    g_gl.Viewport = glViewport;
    g_gl.VertexPointer = glVertexPointer;
    g_gl.ColorPointer = glColorPointer;
    g_gl.TexCoordPointer = glTexCoordPointer;
    g_gl.DrawElements = glDrawElements;
    g_gl.GenTextures = glGenTextures;
    g_gl.DeleteTextures = glDeleteTextures;
    g_gl.TexParameterx = glTexParameterx;
    g_gl.TexParameterf = glTexParameterf;
    g_gl.TexImage2D = glTexImage2D;
    g_gl.TexSubImage2D = glTexSubImage2D;
    g_gl.CompressedTexImage2D = glCompressedTexImage2D;
    g_gl.PixelStorei = glPixelStorei;
    g_gl.MatrixMode = glMatrixMode;
    g_gl.LoadIdentity = glLoadIdentity;
    g_gl.Rotatef = glRotatef;
    g_gl.Orthof = glOrthof;
    g_gl.Frustumf = glFrustumf;
    g_gl.Materialfv = glMaterialfv;
    g_gl.Materialf = glMaterialf;
    g_gl.PushMatrix = glPushMatrix;
    g_gl.PopMatrix = glPopMatrix;
    g_gl.MultMatrixf = glMultMatrixf;
    g_gl.Translatef = glTranslatef;
    g_gl.DepthRangef = glDepthRangef;
    g_gl.ShadeModel = glShadeModel;
    g_gl.Flush = glFlush;
    g_gl.Frustumx = glFrustumx;
    g_gl.Rotatex = glRotatex;
    g_gl.Translatex = glTranslatex;
    g_gl.Color4x = glColor4x;
    // From here the entries are the wrappers above, not looked-up addresses, so the lookup waits
    // until one is called.
    g_gl.GenFramebuffersOES = OesGenFramebuffers;
    g_gl.DeleteFramebuffersOES = OesDeleteFramebuffers;
    g_gl.BindFramebufferOES = OesBindFramebuffer;
    g_gl.FramebufferTexture2DOES = OesFramebufferTexture2D;
    g_gl.GenRenderbuffersOES = OesGenRenderbuffers;
    g_gl.DeleteRenderbuffersOES = OesDeleteRenderbuffers;
    g_gl.BindRenderbufferOES = OesBindRenderbuffer;
    g_gl.RenderbufferStorageOES = OesRenderbufferStorage;
    g_gl.FramebufferRenderbufferOES = OesFramebufferRenderbuffer;
    g_gl.CheckFramebufferStatusOES = OesCheckFramebufferStatus;
    g_gl.GetFramebufferAttachmentParameterivOES = OesGetFramebufferAttachmentParameteriv;
    g_gl.Orthox = glOrthox;
    g_gl.Scalef = glScalef;
    g_gl.Scissor = glScissor;
    g_gl.ClearColor = glClearColor;
    g_gl.Clear = glClear;
    g_gl.ColorMask = glColorMask;
    g_gl.DrawArrays = glDrawArrays;
    g_gl.GetFloatv = glGetFloatv;
    g_gl.GetIntegerv = glGetIntegerv;
    g_gl.GetError = glGetError;
    g_gl.TexParameteri = glTexParameteri;
}

// Nothing is cached: each call reads the string of the context current at that moment, and answers
// false when GL returns no string.
bool GLHasExtension(char const* name) {
    char const* all = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    // An empty name has to be refused before the search, since strstr matches it at every position
    // and the loop could step past the terminator.
    if (all == nullptr || name == nullptr || name[0] == 0) {
        return false;
    }
    size_t len = strlen(name);
    // A hit may be only part of a longer name, so the search goes on one character further. With
    // "GL_OES_depth24 GL_OES_depth" and the name "GL_OES_depth", the hit at 0 fails because '2'
    // follows it, and the hit at 15 succeeds.
    for (char const* p = strstr(all, name); p != nullptr; p = strstr(p + 1, name)) {
        // The comparison with the start of the string comes first, so p[-1] is not read before the
        // first character.
        bool startOk = p == all || p[-1] == ' ';
        // A match covers len characters, so p[len] is at the furthest the terminator.
        bool endOk = p[len] == 0 || p[len] == ' ';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}

namespace {
// One template serves every entry without a result or output. The listed types have to agree with
// the parameters of the table entry, or the assignment does not compile.
template <typename... A>
void Nothing(A...) {}
// Starts at 1 because 0 means no object. Textures, framebuffers and renderbuffers share the
// counter: three textures get 1 to 3 and a framebuffer after them gets 4. Deleting returns no
// names, and reinstalling the table does not rewind it.
GLuint s_nextName = 1;
void NullGenTextures(GLsizei n, GLuint* names) {
    for (GLsizei i = 0; i < n; ++i) names[i] = s_nextName++;
}
GLenum NullCheckFramebufferStatus(GLenum) { return GL_FRAMEBUFFER_COMPLETE_OES; }
void NullGetFramebufferAttachmentParameteriv(GLenum, GLenum, GLenum, GLint* value) { *value = 0; }
void NullGetFloatv(GLenum pname, GLfloat* params) {
    if (pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX || pname == GL_TEXTURE_MATRIX) {
        // Indices 0, 5, 10 and 15 are the diagonal of a 4 x 4 matrix, so the result is the same in
        // row or column order.
        for (int i = 0; i < 16; ++i) params[i] = (i % 5 == 0) ? 1.0f : 0.0f;
    } else if (pname == GL_VIEWPORT) {
        params[0] = params[1] = 0.0f;
        params[2] = 320.0f;
        params[3] = 480.0f;
    } else {
        // Only the first element is written; for a query with several values the rest of the
        // caller's buffer stays as it was.
        params[0] = 0.0f;
    }
}
void NullGetIntegerv(GLenum pname, GLint* params) {
    if (pname == GL_VIEWPORT) {
        params[0] = params[1] = 0;
        params[2] = 320;
        params[3] = 480;
    } else if (pname == GL_MODELVIEW_MATRIX || pname == GL_PROJECTION_MATRIX || pname == GL_TEXTURE_MATRIX) {
        for (int i = 0; i < 16; ++i) params[i] = (i % 5 == 0) ? 1 : 0;
    } else {
        params[0] = 0;
    }
}
// A loop that drains errors until GL_NO_ERROR ends on its first call.
GLenum NullGetError() { return GL_NO_ERROR; }
}

// Replaces the whole table, including entries swapped singly before; GLDispatchReset brings the
// real ones back.
void GLDispatchInstallNull() {
    g_gl.Enable = Nothing<GLenum>;
    g_gl.Disable = Nothing<GLenum>;
    g_gl.DepthMask = Nothing<GLboolean>;
    g_gl.DepthFunc = Nothing<GLenum>;
    g_gl.BlendFunc = Nothing<GLenum, GLenum>;
    g_gl.AlphaFunc = Nothing<GLenum, GLclampf>;
    g_gl.CullFace = Nothing<GLenum>;
    g_gl.TexEnvi = Nothing<GLenum, GLenum, GLint>;
    g_gl.TexEnvx = Nothing<GLenum, GLenum, GLfixed>;
    g_gl.TexEnvfv = Nothing<GLenum, GLenum, GLfloat const*>;
    g_gl.Color4f = Nothing<GLfloat, GLfloat, GLfloat, GLfloat>;
    g_gl.EnableClientState = Nothing<GLenum>;
    g_gl.DisableClientState = Nothing<GLenum>;
    g_gl.ClientActiveTexture = Nothing<GLenum>;
    g_gl.ActiveTexture = Nothing<GLenum>;
    g_gl.BindTexture = Nothing<GLenum, GLuint>;
    g_gl.Fogf = Nothing<GLenum, GLfloat>;
    g_gl.Fogfv = Nothing<GLenum, GLfloat const*>;
    g_gl.Hint = Nothing<GLenum, GLenum>;
    // The size is not remembered: a later GL_VIEWPORT query still answers 320 x 480.
    g_gl.Viewport = Nothing<GLint, GLint, GLsizei, GLsizei>;
    g_gl.VertexPointer = Nothing<GLint, GLenum, GLsizei, void const*>;
    g_gl.ColorPointer = Nothing<GLint, GLenum, GLsizei, void const*>;
    g_gl.TexCoordPointer = Nothing<GLint, GLenum, GLsizei, void const*>;
    g_gl.DrawElements = Nothing<GLenum, GLsizei, GLenum, void const*>;
    g_gl.GenTextures = NullGenTextures;
    g_gl.DeleteTextures = Nothing<GLsizei, GLuint const*>;
    g_gl.TexParameterx = Nothing<GLenum, GLenum, GLfixed>;
    g_gl.TexParameterf = Nothing<GLenum, GLenum, GLfloat>;
    // The pixel pointer is never read, so the call itself puts no demand on the buffer's size or
    // format.
    g_gl.TexImage2D = Nothing<GLenum, GLint, GLint, GLsizei, GLsizei, GLint, GLenum, GLenum, void const*>;
    g_gl.TexSubImage2D = Nothing<GLenum, GLint, GLint, GLint, GLsizei, GLsizei, GLenum, GLenum, void const*>;
    g_gl.CompressedTexImage2D = Nothing<GLenum, GLint, GLenum, GLsizei, GLsizei, GLint, GLsizei, void const*>;
    g_gl.PixelStorei = Nothing<GLenum, GLint>;
    g_gl.MatrixMode = Nothing<GLenum>;
    g_gl.LoadIdentity = Nothing<>;
    g_gl.Rotatef = Nothing<GLfloat, GLfloat, GLfloat, GLfloat>;
    g_gl.Orthof = Nothing<GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat>;
    g_gl.Frustumf = Nothing<GLfloat, GLfloat, GLfloat, GLfloat, GLfloat, GLfloat>;
    g_gl.Materialfv = Nothing<GLenum, GLenum, GLfloat const*>;
    g_gl.Materialf = Nothing<GLenum, GLenum, GLfloat>;
    // No matrix stack is kept, so pushes and pops need not balance, and matrix queries answer the
    // identity whatever was loaded or multiplied before.
    g_gl.PushMatrix = Nothing<>;
    g_gl.PopMatrix = Nothing<>;
    g_gl.MultMatrixf = Nothing<GLfloat const*>;
    g_gl.Translatef = Nothing<GLfloat, GLfloat, GLfloat>;
    g_gl.DepthRangef = Nothing<GLclampf, GLclampf>;
    g_gl.ShadeModel = Nothing<GLenum>;
    g_gl.Flush = Nothing<>;
    g_gl.Frustumx = Nothing<GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed>;
    g_gl.Rotatex = Nothing<GLfixed, GLfixed, GLfixed, GLfixed>;
    g_gl.Translatex = Nothing<GLfixed, GLfixed, GLfixed>;
    g_gl.Color4x = Nothing<GLfixed, GLfixed, GLfixed, GLfixed>;
    // The texture generator fits here and for renderbuffers because the signatures are the same.
    g_gl.GenFramebuffersOES = NullGenTextures;
    g_gl.DeleteFramebuffersOES = Nothing<GLsizei, GLuint const*>;
    g_gl.BindFramebufferOES = Nothing<GLenum, GLuint>;
    g_gl.FramebufferTexture2DOES = Nothing<GLenum, GLenum, GLenum, GLuint, GLint>;
    g_gl.GenRenderbuffersOES = NullGenTextures;
    g_gl.DeleteRenderbuffersOES = Nothing<GLsizei, GLuint const*>;
    g_gl.BindRenderbufferOES = Nothing<GLenum, GLuint>;
    g_gl.RenderbufferStorageOES = Nothing<GLenum, GLenum, GLsizei, GLsizei>;
    g_gl.FramebufferRenderbufferOES = Nothing<GLenum, GLenum, GLenum, GLuint>;
    // Reports complete, unlike the wrapper without the extension, so code that checks its
    // framebuffer carries on along the success path.
    g_gl.CheckFramebufferStatusOES = NullCheckFramebufferStatus;
    g_gl.GetFramebufferAttachmentParameterivOES = NullGetFramebufferAttachmentParameteriv;
    g_gl.Orthox = Nothing<GLfixed, GLfixed, GLfixed, GLfixed, GLfixed, GLfixed>;
    g_gl.Scalef = Nothing<GLfloat, GLfloat, GLfloat>;
    g_gl.Scissor = Nothing<GLint, GLint, GLsizei, GLsizei>;
    g_gl.ClearColor = Nothing<GLclampf, GLclampf, GLclampf, GLclampf>;
    g_gl.Clear = Nothing<GLbitfield>;
    g_gl.ColorMask = Nothing<GLboolean, GLboolean, GLboolean, GLboolean>;
    g_gl.DrawArrays = Nothing<GLenum, GLint, GLsizei>;
    g_gl.GetFloatv = NullGetFloatv;
    g_gl.GetIntegerv = NullGetIntegerv;
    g_gl.GetError = NullGetError;
    g_gl.TexParameteri = Nothing<GLenum, GLenum, GLint>;
}
