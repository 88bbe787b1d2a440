// The floor the game's frame times are held against: the least a program on the same stack can
// do for a frame. SDL2 and OpenGL ES 3.0 at 720x1280, one lit cube turning, one line of text
// (SDL2_ttf, drawn once into a texture), and with --samples 4 a multisampled framebuffer resolved
// into the window each frame. Offscreen by default (SDL_VIDEODRIVER=offscreen); --window opens a
// real window on $DISPLAY. Frame time is the draw, the swap and glFinish, as in
// bench_game_render; p50 and p99, the first presented frame from process start, peak RSS.
//
//   LP_NUM_THREADS=2 taskset -c 0,1 build/main/bench/bench_floor [--window] [--samples 4]
#include <SDL.h>
#include <SDL_ttf.h>

// Must come before gl3.h: it keeps the header from declaring the gl functions, so each call here
// has to go through a pointer loaded into Gl.
#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "BenchSupport.h"

namespace {

// The few GL ES 3.0 entry points the floor uses, from SDL_GL_GetProcAddress as the game does.
#define FLOOR_GL(X)                                                            \
    X(PFNGLCLEARPROC, Clear)                                                   \
    X(PFNGLCLEARCOLORPROC, ClearColor)                                         \
    X(PFNGLENABLEPROC, Enable)                                                 \
    X(PFNGLDISABLEPROC, Disable)                                               \
    X(PFNGLBLENDFUNCPROC, BlendFunc)                                           \
    X(PFNGLVIEWPORTPROC, Viewport)                                             \
    X(PFNGLFINISHPROC, Finish)                                                 \
    X(PFNGLCREATESHADERPROC, CreateShader)                                     \
    X(PFNGLSHADERSOURCEPROC, ShaderSource)                                     \
    X(PFNGLCOMPILESHADERPROC, CompileShader)                                   \
    X(PFNGLCREATEPROGRAMPROC, CreateProgram)                                   \
    X(PFNGLATTACHSHADERPROC, AttachShader)                                     \
    X(PFNGLLINKPROGRAMPROC, LinkProgram)                                       \
    X(PFNGLUSEPROGRAMPROC, UseProgram)                                         \
    X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)                         \
    X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                             \
    X(PFNGLUNIFORM1IPROC, Uniform1i)                                           \
    X(PFNGLGENBUFFERSPROC, GenBuffers)                                         \
    X(PFNGLBINDBUFFERPROC, BindBuffer)                                         \
    X(PFNGLBUFFERDATAPROC, BufferData)                                         \
    X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)                       \
    X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)               \
    X(PFNGLDISABLEVERTEXATTRIBARRAYPROC, DisableVertexAttribArray)             \
    X(PFNGLDRAWARRAYSPROC, DrawArrays)                                         \
    X(PFNGLGENTEXTURESPROC, GenTextures)                                       \
    X(PFNGLBINDTEXTUREPROC, BindTexture)                                       \
    X(PFNGLTEXIMAGE2DPROC, TexImage2D)                                         \
    X(PFNGLTEXPARAMETERIPROC, TexParameteri)                                   \
    X(PFNGLPIXELSTOREIPROC, PixelStorei)                                       \
    X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                               \
    X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                               \
    X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                             \
    X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                             \
    X(PFNGLRENDERBUFFERSTORAGEMULTISAMPLEPROC, RenderbufferStorageMultisample) \
    X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)               \
    X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)

// FLOOR_GL is expanded twice, once into null pointer fields and once into their loads, so a new
// entry in that list gets both and the two can't drift apart.
struct Gl {
#define FLOOR_GL_FIELD(type, name) type name = nullptr;
    FLOOR_GL(FLOOR_GL_FIELD)
#undef FLOOR_GL_FIELD
    bool Load() {
        bool all = true;
// The name is pasted into a string, so Clear is looked up as "glClear". A null result turns all
// false for good, but the remaining entries are still looked up.
#define FLOOR_GL_LOAD(type, name)                                     \
    name = reinterpret_cast<type>(SDL_GL_GetProcAddress("gl" #name)); \
    all = all && name;
        FLOOR_GL(FLOOR_GL_LOAD)
#undef FLOOR_GL_LOAD
        return all;
    }
};

constexpr int kWidth = 720, kHeight = 1280;

// Builds a program from two sources. The shaders fix their attribute locations with
// layout(location), so nothing has to be bound before the link, and both programs can use slots 0
// and 1.
GLuint Program(Gl& gl, const char* vs, const char* fs) {
    const auto shader = [&](GLenum kind, const char* text) {
        const GLuint s = gl.CreateShader(kind);
        gl.ShaderSource(s, 1, &text, nullptr);
        gl.CompileShader(s);
        return s;
    };
    const GLuint p = gl.CreateProgram();
    gl.AttachShader(p, shader(GL_VERTEX_SHADER, vs));
    gl.AttachShader(p, shader(GL_FRAGMENT_SHADER, fs));
    gl.LinkProgram(p);
    return p;
}

// The normal is turned by the upper 3x3 of model alone. That is enough while model is a pure
// rotation; a non-uniform scale would need the inverse transpose.
const char* kCubeVs = R"(#version 300 es
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
uniform mat4 mvp;
uniform mat4 model;
out vec3 n;
void main() { n = mat3(model) * normal; gl_Position = mvp * vec4(position, 1.0); })";
// Brightness runs from 0.35 on a face turned away from the light, where max() cuts the dot product
// to 0, up to 0.35 + 0.65 = 1.0 on one facing it squarely.
const char* kCubeFs = R"(#version 300 es
precision mediump float;
in vec3 n;
out vec4 colour;
void main() {
    float light = 0.35 + 0.65 * max(dot(normalize(n), normalize(vec3(0.4, 0.8, 0.5))), 0.0);
    colour = vec4(vec3(0.9, 0.3, 0.4) * light, 1.0);
})";
// Positions arrive already in clip space, so the text needs no matrix and stays still while the
// cube turns.
const char* kTextVs = R"(#version 300 es
layout(location = 0) in vec2 position;
layout(location = 1) in vec2 uv;
out vec2 t;
void main() { t = uv; gl_Position = vec4(position, 0.0, 1.0); })";
const char* kTextFs = R"(#version 300 es
precision mediump float;
uniform sampler2D picture;
in vec2 t;
out vec4 colour;
void main() { colour = texture(picture, t); })";

// Column-major 4x4 products, enough for one turning cube.
using Mat = std::vector<float>;
// Element (row r, column c) sits at c * 4 + r, the layout GL reads without transposing. The
// product a * b applies b to a vertex first, then a.
Mat Multiply(const Mat& a, const Mat& b) {
    Mat m(16, 0);
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            for (int k = 0; k < 4; ++k) m[c * 4 + r] += a[k * 4 + r] * b[c * 4 + k];
    return m;
}
// Turns about x at 0.7 of the angle, then about y at the full angle, so the cube tumbles and shows
// different faces instead of spinning on one axis.
Mat Turn(float a) {
    const float c = std::cos(a), s = std::sin(a), c2 = std::cos(a * 0.7f), s2 = std::sin(a * 0.7f);
    const Mat y = {c, 0, -s, 0, 0, 1, 0, 0, s, 0, c, 0, 0, 0, 0, 1};
    const Mat x = {1, 0, 0, 0, 0, c2, s2, 0, 0, -s2, c2, 0, 0, 0, 0, 1};
    return Multiply(y, x);
}
// Perspective with a vertical field of view of 1 radian (tan takes the half angle, 0.5), so f is
// about 1.83 and, at an aspect of 0.5625, the x scale is about 3.25. The view step is folded in:
// back moves the cube 5 units down -z, well between the near plane at 0.1 and the far one at 100.
Mat Projection() {
    const float f = 1.0f / std::tan(0.5f), aspect = static_cast<float>(kWidth) / kHeight;
    const float n = 0.1f, far = 100.0f;
    Mat p = {f / aspect,
             0,
             0,
             0,
             0,
             f,
             0,
             0,
             0,
             0,
             (far + n) / (n - far),
             -1,
             0,
             0,
             2 * far * n / (n - far),
             0};
    const Mat back = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, -5, 1};
    return Multiply(p, back);
}

std::vector<float> CubeVertices() {
    // Six faces, two triangles each: position then normal.
    std::vector<float> v;
    // Each row names the two axes that span a face and then the axis of its normal, in cyclic
    // order; each row appears twice, for the positive and the negative side.
    const int axes[6][3] = {{0, 1, 2}, {0, 1, 2}, {1, 2, 0}, {1, 2, 0}, {2, 0, 1}, {2, 0, 1}};
    for (int f = 0; f < 6; ++f) {
        const float side = f % 2 ? -1.0f : 1.0f;
        const int u = axes[f][0], w = axes[f][1], n = axes[f][2];
        const float corners[6][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners) {
            float p[3], normal[3] = {0, 0, 0};
            // Mirroring the first axis on the negative side keeps the corners counterclockwise
            // seen from outside on all six faces. Without it, three faces would vanish if
            // back-face culling were turned on.
            p[u] = c[0] * side;
            p[w] = c[1];
            p[n] = side;
            normal[n] = side;
            v.insert(v.end(), {p[0], p[1], p[2], normal[0], normal[1], normal[2]});
        }
    }
    // 6 faces * 6 corners * 6 floats = 216 floats, or 36 vertices; the cube's draw call and its
    // 24-byte stride rely on these numbers.
    return v;
}

}  // namespace

// Sets everything up once, draws one frame for the start-up figure and 89 more to warm up, then
// times the rest. A failed SDL, context or font setup prints a reason and returns 1.
int main(int argc, char** argv) {
    int frames = 1800, samples = 0;
    bool window = false;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--frames") && i + 1 < argc)
            frames = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--samples") && i + 1 < argc)
            samples = std::atoi(argv[++i]);
        else if (!std::strcmp(argv[i], "--window"))
            window = true;
    }
    // The last argument 0 keeps a driver already set in the environment. It has to run before
    // SDL_Init, which picks the video driver.
    if (!window) setenv("SDL_VIDEODRIVER", "offscreen", 0);
    if (SDL_Init(SDL_INIT_VIDEO) != 0 || TTF_Init() != 0) {
        std::fprintf(stderr, "floor: %s\n", SDL_GetError());
        return 1;
    }
    // SDL reads these attributes when it creates the window and the context, so they must be set
    // before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_Window* w =
        SDL_CreateWindow("Floor", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, kWidth, kHeight,
                         SDL_WINDOW_OPENGL | (window ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN));
    // A failed window leaves context null too, so the check below covers both. Creating the
    // context also makes it current, which the lookups in Load rely on; the || skips Load when
    // there is no context.
    SDL_GLContext context = w ? SDL_GL_CreateContext(w) : nullptr;
    Gl gl;
    if (!context || !gl.Load()) {
        std::fprintf(stderr, "floor: no GL ES 3.0 context: %s\n", SDL_GetError());
        return 1;
    }
    // No waiting for the display's refresh, otherwise the frame time would show the refresh
    // interval rather than the work done.
    SDL_GL_SetSwapInterval(0);

    const GLuint cube = Program(gl, kCubeVs, kCubeFs), text = Program(gl, kTextVs, kTextFs);
    const std::vector<float> vertices = CubeVertices();
    GLuint buffers[2];
    gl.GenBuffers(2, buffers);
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
    gl.BufferData(GL_ARRAY_BUFFER, vertices.size() * sizeof(float), vertices.data(),
                  GL_STATIC_DRAW);

    // One line of text, drawn once by SDL2_ttf and shown each frame as a textured quad.
    TTF_Font* font = TTF_OpenFont(VEXLOR_FLOOR_FONT, 48);
    if (!font) {
        std::fprintf(stderr, "floor: %s\n", TTF_GetError());
        return 1;
    }
    SDL_Surface* line = TTF_RenderUTF8_Blended(font, "SCORE 1234", SDL_Color{255, 255, 255, 255});
    // ABGR8888 names a packed 32-bit value; on a little-endian machine its bytes lie in memory as
    // R, G, B, A, which is what GL_RGBA with GL_UNSIGNED_BYTE reads.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_ABGR8888, 0);
    GLuint picture;
    gl.GenTextures(1, &picture);
    gl.BindTexture(GL_TEXTURE_2D, picture);
    gl.PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                  rgba->pixels);
    // Only level 0 is uploaded, and the default minifying filter expects mipmaps. Without this
    // line the texture would be incomplete and the text would not show.
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl.TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    const float tw = 2.0f * rgba->w / kWidth, th = 2.0f * rgba->h / kHeight;
    // Two triangles of x, y, u, v. The surface's first row is the top of the text, so v is 1 at
    // the bottom edge and 0 at the top. The bottom edge at 0.6 lies 80% of the way up the window.
    const float quad[] = {-tw / 2, 0.6f, 0, 1, tw / 2, 0.6f,      1, 1, tw / 2,  0.6f + th, 1, 0,
                          -tw / 2, 0.6f, 0, 1, tw / 2, 0.6f + th, 1, 0, -tw / 2, 0.6f + th, 0, 0};
    gl.BindBuffer(GL_ARRAY_BUFFER, buffers[1]);
    gl.BufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
    // The pixels were copied by TexImage2D and the size has been used for the quad, so both
    // surfaces can go now, but no earlier.
    SDL_FreeSurface(rgba);
    SDL_FreeSurface(line);

    // 0 is the window's own framebuffer. Without --samples it stays 0, so the frame draws straight
    // into the window and skips the resolve.
    GLuint target = 0;
    if (samples > 0) {
        GLuint colour, depth;
        gl.GenFramebuffers(1, &target);
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl.GenRenderbuffers(1, &colour);
        gl.BindRenderbuffer(GL_RENDERBUFFER, colour);
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, kWidth, kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
        gl.GenRenderbuffers(1, &depth);
        gl.BindRenderbuffer(GL_RENDERBUFFER, depth);
        // Depth must have the same sample count as colour, or the framebuffer is incomplete and
        // nothing is drawn into it.
        gl.RenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, kWidth,
                                          kHeight);
        gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                                   depth);
    }

    const Mat projection = Projection();
    const GLint mvp = gl.GetUniformLocation(cube, "mvp"),
                model = gl.GetUniformLocation(cube, "model");
    // Draws frame i whole: cube, text, resolve, swap, wait for the GPU. The picture depends on i
    // alone and not on the clock, so each run draws the same sequence.
    const auto frame = [&](int i) {
        SDL_Event e;
        // Empties the queue so events don't pile up; they are dropped, so a close request doesn't
        // end the run.
        while (SDL_PollEvent(&e)) {
        }
        // Needed each frame: the resolve below leaves the window bound for drawing, and the next
        // frame would otherwise bypass the multisampled target.
        gl.BindFramebuffer(GL_FRAMEBUFFER, target);
        gl.Viewport(0, 0, kWidth, kHeight);
        gl.ClearColor(0.2f, 0.25f, 0.35f, 1);
        gl.Enable(GL_DEPTH_TEST);
        gl.Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        gl.UseProgram(cube);
        // 0.02 radians a frame makes a full turn about y in roughly 314 frames.
        const Mat turn = Turn(i * 0.02f);
        gl.UniformMatrix4fv(mvp, 1, GL_FALSE, Multiply(projection, turn).data());
        gl.UniformMatrix4fv(model, 1, GL_FALSE, turn.data());
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[0]);
        // The pointers refer to whichever buffer is bound at the time of the call, so the bind
        // comes first. A vertex is 24 bytes, with the normal 12 bytes in.
        gl.VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float), nullptr);
        gl.VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 6 * sizeof(float),
                               reinterpret_cast<void*>(3 * sizeof(float)));
        gl.EnableVertexAttribArray(0);
        gl.EnableVertexAttribArray(1);
        gl.DrawArrays(GL_TRIANGLES, 0, 36);
        // The text goes over the cube whatever the depth buffer holds, and blending lets its
        // smooth glyph edges mix with what is behind them.
        gl.Disable(GL_DEPTH_TEST);
        gl.Enable(GL_BLEND);
        gl.BlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        gl.UseProgram(text);
        gl.BindTexture(GL_TEXTURE_2D, picture);
        // Texture unit 0 is the default and is never changed here, so it is the one picture is
        // bound to.
        gl.Uniform1i(gl.GetUniformLocation(text, "picture"), 0);
        gl.BindBuffer(GL_ARRAY_BUFFER, buffers[1]);
        // Slots 0 and 1, still enabled from the cube, are pointed at the quad's layout: 16 bytes a
        // vertex, texture coordinates 8 bytes in.
        gl.VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float), nullptr);
        gl.VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, 4 * sizeof(float),
                               reinterpret_cast<void*>(2 * sizeof(float)));
        gl.DrawArrays(GL_TRIANGLES, 0, 6);
        gl.Disable(GL_BLEND);
        if (target) {
            gl.BindFramebuffer(GL_READ_FRAMEBUFFER, target);
            gl.BindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
            // Averages the samples into the window. A multisampled source requires equal source
            // and destination rectangles, so the target must keep the window's size. Depth isn't
            // copied, as nothing reads it afterwards.
            gl.BlitFramebuffer(0, 0, kWidth, kHeight, 0, 0, kWidth, kHeight, GL_COLOR_BUFFER_BIT,
                               GL_NEAREST);
        }
        SDL_GL_SwapWindow(w);
        // Blocks until the GPU is done; otherwise the caller's clock could stop while the commands
        // are still queued.
        gl.Finish();
    };

    using Clock = std::chrono::steady_clock;
    frame(0);
    // Read straight after the first frame's Finish, so it includes SDL start-up, shader building
    // and the font.
    const double firstFrame = bench::SecondsSinceProcessStart();
    // Untimed warm-up, so one-off costs of the first frames stay out of the percentiles.
    for (int i = 1; i < 90; ++i) frame(i);
    std::vector<double> ms;
    ms.reserve(static_cast<size_t>(frames));
    for (int i = 0; i < frames; ++i) {
        const Clock::time_point t0 = Clock::now();
        // Continues the turn where the warm-up left it: with the default 1800 frames, i runs from
        // 90 to 1889.
        frame(90 + i);
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
    std::printf("floor (%s, %d samples): %zu frames, frame time p50 %.2f ms  p99 %.2f ms\n",
                window ? "window" : "offscreen", samples, ms.size(), bench::Percentile(ms, 0.5),
                bench::Percentile(ms, 0.99));
    std::printf("first presented frame %.0f ms after process start\n", firstFrame * 1000);
    std::printf("peak RSS %.1f MB\n", bench::PeakRssMegabytes());
    // Teardown runs in reverse: the font before TTF_Quit, the context before its window, and both
    // before SDL_Quit. The buffers, textures and programs go with the context.
    TTF_CloseFont(font);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(w);
    TTF_Quit();
    SDL_Quit();
    return 0;
}
