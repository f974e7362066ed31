/*
 * Turns the engine's GL calls into a text log a test can search. Constructing a recorder clears
 * the log and points entries of g_gl at the wrappers here; a call made through such an entry then
 * appends a line and, with one exception, goes on to the GL function itself. The log and the
 * dispatch table are shared by the whole process, so recorders do not nest: a second one empties
 * the first one's lines, and whichever is destroyed first takes the wrappers out for both.
 */
#include "support/GLRecorder.h"

#include <cstdarg>
#include <cstdio>

#include "engine/GLDispatch.h"

namespace {
// At file scope because the dispatch entries are plain function pointers: a wrapper has no
// recorder object to write to.
std::vector<std::string> s_calls;

// The attribute lets the compiler check each wrapper's arguments against its format string.
void Rec(char const* fmt, ...) __attribute__((format(printf, 1, 2)));
void Rec(char const* fmt, ...) {
    // A longer line is cut to 255 characters plus the terminator, never written past the buffer.
    char buf[256];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(buf, sizeof(buf), fmt, ap);
    va_end(ap);
    s_calls.push_back(buf);
}

// Enums are logged in hex without leading zeros, so enabling GL_BLEND reads "Enable 0xbe2"; a test
// must spell it the same way.
void REnable(GLenum c) { Rec("Enable 0x%x", c); glEnable(c); }
void RDisable(GLenum c) { Rec("Disable 0x%x", c); glDisable(c); }
void RDepthMask(GLboolean f) { Rec("DepthMask %d", f); glDepthMask(f); }
void RDepthFunc(GLenum f) { Rec("DepthFunc 0x%x", f); glDepthFunc(f); }
void RBlendFunc(GLenum s, GLenum d) { Rec("BlendFunc 0x%x 0x%x", s, d); glBlendFunc(s, d); }
// The reference has four decimals: GL_GREATER with 0.5 reads "AlphaFunc 0x204 0.5000".
void RAlphaFunc(GLenum f, GLclampf r) { Rec("AlphaFunc 0x%x %.4f", f, r); glAlphaFunc(f, r); }
void RCullFace(GLenum m) { Rec("CullFace 0x%x", m); glCullFace(m); }
// The target is left out of the text; setting the mode to GL_MODULATE reads "TexEnvi 0x2200
// 0x2100".
void RTexEnvi(GLenum t, GLenum p, GLint v) { Rec("TexEnvi 0x%x 0x%x", p, v); glTexEnvi(t, p, v); }
void RTexEnvx(GLenum t, GLenum p, GLfixed v) { Rec("TexEnvx 0x%x 0x%x", p, v); glTexEnvx(t, p, v); }
// Reads four floats whatever p is, so v must point at four.
void RTexEnvfv(GLenum t, GLenum p, GLfloat const* v) {
    Rec("TexEnvfv 0x%x %.3f %.3f %.3f %.3f", p, v[0], v[1], v[2], v[3]);
    glTexEnvfv(t, p, v);
}
void RColor4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    Rec("Color4f %.3f %.3f %.3f %.3f", r, g, b, a);
    glColor4f(r, g, b, a);
}
void REnableCS(GLenum a) { Rec("EnableClientState 0x%x", a); glEnableClientState(a); }
void RDisableCS(GLenum a) { Rec("DisableClientState 0x%x", a); glDisableClientState(a); }
// Logged as a unit number counted from GL_TEXTURE0: GL_TEXTURE1 gives "ClientActiveTexture 1".
void RClientActive(GLenum u) { Rec("ClientActiveTexture %d", (int)(u - GL_TEXTURE0)); glClientActiveTexture(u); }
void RActive(GLenum u) { Rec("ActiveTexture %d", (int)(u - GL_TEXTURE0)); glActiveTexture(u); }
void RBind(GLenum t, GLuint n) { Rec("BindTexture %d", (int)n); glBindTexture(t, n); }
void RFogf(GLenum p, GLfloat v) { Rec("Fogf 0x%x %.3f", p, v); glFogf(p, v); }
// The values stay out of the log because their number depends on p: four for the fog colour, one
// for the others.
void RFogfv(GLenum p, GLfloat const* v) { Rec("Fogfv 0x%x", p); glFogfv(p, v); }
void RHint(GLenum t, GLenum m) { Rec("Hint 0x%x 0x%x", t, m); glHint(t, m); }
void RViewport(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("Viewport %d %d %d %d", x, y, w, h); glViewport(x, y, w, h); }
// The three pointer calls log their name alone, which keeps memory addresses out of the text.
void RVertexPointer(GLint s, GLenum t, GLsizei st, void const* p) { Rec("VertexPointer"); glVertexPointer(s, t, st, p); }
void RColorPointer(GLint s, GLenum t, GLsizei st, void const* p) { Rec("ColorPointer"); glColorPointer(s, t, st, p); }
void RTexCoordPointer(GLint s, GLenum t, GLsizei st, void const* p) { Rec("TexCoordPointer"); glTexCoordPointer(s, t, st, p); }
void RDrawElements(GLenum m, GLsizei c, GLenum t, void const* i) { Rec("DrawElements %d", c); glDrawElements(m, c, t, i); }
void RTexParameterx(GLenum t, GLenum p, GLfixed v) { Rec("TexParameterx 0x%x 0x%x", p, v); glTexParameterx(t, p, v); }
// The float carries an enum here, so it is cast back to read as one: GL_LINEAR, 9729.0, is logged
// as 0x2601.
void RTexParameterf(GLenum t, GLenum p, GLfloat v) { Rec("TexParameterf 0x%x 0x%x", p, (int)v); glTexParameterf(t, p, v); }
void RTexImage2D(GLenum t, GLint l, GLint i, GLsizei w, GLsizei h, GLint b, GLenum f, GLenum ty, void const* p) {
    Rec("TexImage2D %d %dx%d 0x%x 0x%x", l, w, h, f, ty);
    glTexImage2D(t, l, i, w, h, b, f, ty, p);
}
void RDepthRange(GLclampf n, GLclampf f) { Rec("DepthRangef %.2f %.2f", n, f); glDepthRangef(n, f); }
void RCompressed(GLenum t, GLint l, GLenum i, GLsizei w, GLsizei h, GLint b, GLsizei s, void const* d) {
    Rec("CompressedTexImage2D %d %dx%d 0x%x %d", l, w, h, i, s);
    (void)t; (void)b; (void)d;  // Mesa has no PVRTC: recorded only
}
// The catalogue's additions.
void ROrthox(GLfixed l, GLfixed r, GLfixed b, GLfixed t, GLfixed n, GLfixed f) {
    // Raw 16.16 fixed-point values: 480 units appear as 31457280.
    Rec("Orthox %d %d %d %d %d %d", l, r, b, t, n, f);
    glOrthox(l, r, b, t, n, f);
}
void RScalef(GLfloat x, GLfloat y, GLfloat z) { Rec("Scalef %.3f %.3f %.3f", x, y, z); glScalef(x, y, z); }
void RScissor(GLint x, GLint y, GLsizei w, GLsizei h) { Rec("Scissor %d %d %d %d", x, y, w, h); glScissor(x, y, w, h); }
void RClearColor(GLclampf r, GLclampf g, GLclampf b, GLclampf a) {
    Rec("ClearColor %.3f %.3f %.3f %.3f", r, g, b, a);
    glClearColor(r, g, b, a);
}
void RClear(GLbitfield m) { Rec("Clear 0x%x", m); glClear(m); }
void RColorMask(GLboolean r, GLboolean g, GLboolean b, GLboolean a) {
    Rec("ColorMask %d %d %d %d", r, g, b, a);
    glColorMask(r, g, b, a);
}
void RDrawArrays(GLenum m, GLint f, GLsizei c) { Rec("DrawArrays 0x%x %d %d", m, f, c); glDrawArrays(m, f, c); }
void RGetFloatv(GLenum p, GLfloat* v) { Rec("GetFloatv 0x%x", p); glGetFloatv(p, v); }
void RGetIntegerv(GLenum p, GLint* v) { Rec("GetIntegerv 0x%x", p); glGetIntegerv(p, v); }
// Reading the error also clears it in GL, so the caller must get this very result; a second call
// here would lose it.
GLenum RGetError() { Rec("GetError"); return glGetError(); }
void RTexParameteri(GLenum t, GLenum p, GLint v) { Rec("TexParameteri 0x%x 0x%x", p, v); glTexParameteri(t, p, v); }
}

// A wrapper takes effect only once it is assigned here; an entry left out keeps its function and
// leaves no line.
GLRecorder::GLRecorder() {
    s_calls.clear();
    g_gl.Enable = REnable;
    g_gl.Disable = RDisable;
    g_gl.DepthMask = RDepthMask;
    g_gl.DepthFunc = RDepthFunc;
    g_gl.BlendFunc = RBlendFunc;
    g_gl.AlphaFunc = RAlphaFunc;
    g_gl.CullFace = RCullFace;
    g_gl.TexEnvi = RTexEnvi;
    g_gl.TexEnvx = RTexEnvx;
    g_gl.TexEnvfv = RTexEnvfv;
    g_gl.Color4f = RColor4f;
    g_gl.EnableClientState = REnableCS;
    g_gl.DisableClientState = RDisableCS;
    g_gl.ClientActiveTexture = RClientActive;
    g_gl.ActiveTexture = RActive;
    g_gl.BindTexture = RBind;
    g_gl.Fogf = RFogf;
    g_gl.Fogfv = RFogfv;
    g_gl.Hint = RHint;
    g_gl.Viewport = RViewport;
    g_gl.VertexPointer = RVertexPointer;
    g_gl.ColorPointer = RColorPointer;
    g_gl.TexCoordPointer = RTexCoordPointer;
    g_gl.DrawElements = RDrawElements;
    g_gl.TexParameterx = RTexParameterx;
    g_gl.TexParameterf = RTexParameterf;
    g_gl.TexImage2D = RTexImage2D;
    g_gl.CompressedTexImage2D = RCompressed;
    g_gl.DepthRangef = RDepthRange;
    g_gl.Orthox = ROrthox;
    g_gl.Scalef = RScalef;
    g_gl.Scissor = RScissor;
    g_gl.ClearColor = RClearColor;
    g_gl.Clear = RClear;
    g_gl.ColorMask = RColorMask;
    g_gl.DrawArrays = RDrawArrays;
    g_gl.GetFloatv = RGetFloatv;
    g_gl.GetIntegerv = RGetIntegerv;
    g_gl.GetError = RGetError;
    g_gl.TexParameteri = RTexParameteri;
}

// Resets the table rather than restoring what was installed before the constructor ran.
GLRecorder::~GLRecorder() {
    GLDispatchReset();
    s_calls.clear();
}

void GLRecorder::Clear() { s_calls.clear(); }
// A reference to the live log: later GL calls lengthen it and Clear empties it, so copy it to
// compare two moments.
std::vector<std::string> const& GLRecorder::Calls() const { return s_calls; }

// A plain text prefix: "Enable" also counts "EnableClientState" lines, "Enable " with the space
// does not. An empty prefix counts every line.
int GLRecorder::Count(std::string const& prefix) const {
    int n = 0;
    for (auto const& c : s_calls) {
        if (c.compare(0, prefix.size(), prefix) == 0) ++n;
    }
    return n;
}

// Matches the whole line, so "BindTexture 1" is not found in "BindTexture 12".
bool GLRecorder::Has(std::string const& line) const {
    for (auto const& c : s_calls) {
        if (c == line) return true;
    }
    return false;
}

std::string GLRecorder::Dump() const {
    std::string s;
    for (auto const& c : s_calls) s += c + "\n";
    return s;
}
