#include "engine/GLDispatch.h"

#include <cstring>

GLDispatch g_gl;

namespace {
struct GLDispatchInit {
    GLDispatchInit() { GLDispatchReset(); }
} s_glDispatchInit;
}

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
    g_gl.CompressedTexImage2D = glCompressedTexImage2D;
    g_gl.PixelStorei = glPixelStorei;
    g_gl.MatrixMode = glMatrixMode;
    g_gl.LoadIdentity = glLoadIdentity;
    g_gl.Rotatef = glRotatef;
    g_gl.Orthof = glOrthof;
    g_gl.Materialfv = glMaterialfv;
    g_gl.Materialf = glMaterialf;
}

bool GLHasExtension(char const* name) {
    char const* all = reinterpret_cast<char const*>(glGetString(GL_EXTENSIONS));
    if (all == nullptr || name == nullptr || name[0] == 0) {
        return false;
    }
    size_t len = strlen(name);
    for (char const* p = strstr(all, name); p != nullptr; p = strstr(p + 1, name)) {
        bool startOk = p == all || p[-1] == ' ';
        bool endOk = p[len] == 0 || p[len] == ' ';
        if (startOk && endOk) {
            return true;
        }
    }
    return false;
}
