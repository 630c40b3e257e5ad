// Texture sizes against the GPU's limit, and the wrapper on an offscreen OpenGL context.
#define GL_GLEXT_PROTOTYPES 1
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_opengl.h>

#include <array>
#include <cstdlib>

#include "zelto/base/sanitizers.hpp"

#if defined(ZELTO_ASAN)
#include <sanitizer/lsan_interface.h>
// The two calls must stay paired: allocations made by this thread between them are not reported as
// leaks.
#define ZELTO_LSAN_OFF() __lsan_disable()
#define ZELTO_LSAN_ON() __lsan_enable()
#else
#define ZELTO_LSAN_OFF() (void)0
#define ZELTO_LSAN_ON() (void)0
#endif

#include "fixtures/imgui_fixture.hpp"
#include "zelto/ui/host/context.hpp"
#include "zelto/ui/host/input.hpp"
#include "zelto/ui/host/sdl_input.hpp"
#include "zelto/ui/host/texture.hpp"
#include "zelto/testkit/required_install.hpp"

namespace zelto {
namespace {

TEST(UiTextureSize, LimitAndFit) {
    // A reported 32768 is capped to 16384, 8192 passes through unchanged, and 0 falls back to 1024
    // so that textures can still be made.
    EXPECT_EQ(ui_texture_limit(32768), 16384u);
    EXPECT_EQ(ui_texture_limit(8192), 8192u);
    EXPECT_EQ(ui_texture_limit(0), 1024u);  // nothing usable reported
    struct Case {
        std::uint32_t w, h, limit, fw, fh;
    };
    for (auto [w, h, limit, fw, fh] : std::to_array<Case>({
             {100, 50, 16384, 100, 50},
             {16384, 16384, 16384, 16384, 16384},
             {20000, 10000, 16384, 16384, 8192},
             {10000, 40000, 8192, 2048, 8192},
             {100000, 1, 1024, 1024, 1},  // never below one pixel
         })) {
        // Both sides shrink by the same factor until the longer one meets the limit: 20000x10000
        // at 16384 gives 10000 * 16384 / 20000 = 8192 for the height. For 100000x1 at 1024 the
        // height would come to about 0.01, so it is raised to 1.
        auto [gw, gh] = ui_texture_fit(w, h, limit);
        EXPECT_EQ(gw, fw) << w << "x" << h;
        EXPECT_EQ(gh, fh) << w << "x" << h;
    }
}

// An OpenGL 3 context without a display; the tests skip where the machine has no offscreen GL (Mesa, which
// scripts/setup.sh installs: under CI its absence fails them).
class OffscreenGl : public ::testing::Test {
protected:
    // The GL driver keeps allocations to the end of the process: they are not this program's leaks.
    void SetUp() override {
        ZELTO_LSAN_OFF();
        // SDL picks its video driver inside SDL_Init, so the variable has to be set before it; the
        // final 1 overrides a value from the environment.
        setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ZELTO_REQUIRE_INSTALLED(SDL_Init(SDL_INIT_VIDEO) == 0, "no offscreen video: " << SDL_GetError());
        // The attributes apply to windows and contexts created afterwards, so they come before
        // SDL_CreateWindow. Core profiles exist from OpenGL 3.2 on.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 2);
        window_ = SDL_CreateWindow("t", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        // Without a window gl_ stays null, so the one check below covers both failures.
        if (window_) gl_ = SDL_GL_CreateContext(window_);
        ZELTO_REQUIRE_INSTALLED(gl_, "no offscreen OpenGL: " << SDL_GetError());
        SDL_GL_MakeCurrent(window_, gl_);
    }
    // GoogleTest runs this even when SetUp skipped or failed, hence the null checks and the leak
    // checker switched back on here. The context goes before its window, and both before SDL_Quit.
    void TearDown() override {
        if (gl_) SDL_GL_DeleteContext(gl_);
        if (window_) SDL_DestroyWindow(window_);
        SDL_Quit();
        ZELTO_LSAN_ON();
    }
    // Every byte is v, alpha included. Widening w first keeps the product from overflowing 32
    // bits.
    static UiColorImage image(std::uint32_t w, std::uint32_t h, std::uint8_t v) {
        return UiColorImage{w, h, std::vector<std::uint8_t>(std::size_t{w} * h * 4, v)};
    }
    // Needs the context current, and leaves t bound. RGBA rows are multiples of four bytes, so the
    // default pack alignment adds no padding even at width 3.
    static std::vector<std::uint8_t> read(const UiTexture& t) {
        std::vector<std::uint8_t> out(std::size_t{t.width()} * t.height() * 4);
        glBindTexture(GL_TEXTURE_2D, t.gl_name());
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, out.data());
        return out;
    }
    static GLint param(const UiTexture& t, GLenum p) {
        GLint v = 0;
        glBindTexture(GL_TEXTURE_2D, t.gl_name());
        glGetTexParameteriv(GL_TEXTURE_2D, p, &v);
        return v;
    }
    SDL_Window* window_ = nullptr;
    SDL_GLContext gl_ = nullptr;
};

TEST_F(OffscreenGl, CreateReplaceAndSample) {
    // Unequal channels and an alpha of 40 make a swapped channel, or colours multiplied by alpha
    // on upload, show up in the comparison below.
    UiColorImage img{2, 1, {10, 20, 30, 40, 255, 0, 0, 255}};
    auto t = UiTexture::create("zelto-canvas", img, UiTextureFilter::nearest);
    ASSERT_TRUE(t) << t.error();
    EXPECT_EQ(t->name(), "zelto-canvas");
    EXPECT_EQ(read(*t), img.rgba);
    EXPECT_EQ(param(*t, GL_TEXTURE_MAG_FILTER), GL_NEAREST);
    EXPECT_EQ(param(*t, GL_TEXTURE_WRAP_S), GL_CLAMP_TO_EDGE);
    EXPECT_EQ(param(*t, GL_TEXTURE_WRAP_T), GL_CLAMP_TO_EDGE);
    const std::uint32_t name = t->gl_name();
    ASSERT_TRUE(t->set(image(2, 1, 9), UiTextureFilter::linear));
    EXPECT_EQ(t->gl_name(), name);  // replaced in place
    EXPECT_EQ(read(*t), image(2, 1, 9).rgba);
    EXPECT_EQ(param(*t, GL_TEXTURE_MIN_FILTER), GL_LINEAR);
    // Another size this time; the name compared after the move shows that this replacement kept
    // the GL texture too.
    ASSERT_TRUE(t->set(image(3, 5, 1), UiTextureFilter::linear));
    EXPECT_EQ(t->width(), 3u);
    EXPECT_EQ(read(*t), image(3, 5, 1).rgba);
    // The move hands the GL name over and leaves 0 behind, so only one object holds the texture.
    UiTexture moved = std::move(*t);
    EXPECT_EQ(moved.gl_name(), name);
    EXPECT_EQ(t->gl_name(), 0u);
}

TEST_F(OffscreenGl, RequestsAboveTheLimitFailWithTheirName) {
    const std::uint32_t limit = ui_texture_limit_now();
    EXPECT_LE(limit, kUiTextureSideMax);
    // One pixel past the limit, in a single row, keeps the buffer small: at a limit of 16384 it is
    // 16385 * 4 = 65540 bytes.
    auto big = UiTexture::create("zelto-canvas", image(limit + 1, 1, 0), UiTextureFilter::linear);
    ASSERT_FALSE(big);
    EXPECT_NE(big.error().find("zelto-canvas"), std::string::npos);
    EXPECT_NE(big.error().find("larger than the limit"), std::string::npos);
    auto empty = UiTexture::create("thumb", image(0, 4, 0), UiTextureFilter::linear);
    EXPECT_FALSE(empty);
    auto t = UiTexture::create("thumb", image(4, 4, 0), UiTextureFilter::linear);
    ASSERT_TRUE(t);
    // The height is over the limit here, where the refused create above had too great a width.
    EXPECT_FALSE(t->set(image(1, limit + 1, 0), UiTextureFilter::linear));
    EXPECT_EQ(t->width(), 4u);  // a refused replacement keeps the old pixels
}

TEST_F(OffscreenGl, PremultipliedDrawSwitchesTheBlendAroundTheImage) {
    auto t = UiTexture::create("img", image(2, 2, 128), UiTextureFilter::linear);
    ASSERT_TRUE(t);
    test::HeadlessToolkit tk;
    tk.begin();
    ImDrawList* draw = ImGui::GetWindowDrawList();
    const int before = draw->CmdBuffer.Size;
    ui_draw_texture_premultiplied(draw, *t, {0, 0, 10, 10});
    int callbacks = 0;
    bool reset_last = false;
    // ImGui keeps an empty command at the end of the list and a callback may reuse it, so the scan
    // starts one before the old size; the check on i covers a list that had no commands.
    for (int i = before - 1; i < draw->CmdBuffer.Size; ++i)
        if (i >= 0 && draw->CmdBuffer[i].UserCallback) {
            ++callbacks;
            // Overwritten at each callback, so after the loop it tells about the last one.
            // ImDrawCallback_ResetRenderState is a marker that asks the render backend to restore
            // its own state, blend included.
            reset_last = draw->CmdBuffer[i].UserCallback == ImDrawCallback_ResetRenderState;
        }
    EXPECT_EQ(callbacks, 2);
    EXPECT_TRUE(reset_last);
    tk.end();
}

TEST_F(OffscreenGl, WindowStateFromSdl) {
    UiContext ctx;
    // The window's state goes into ctx first; the frame begun with the same window's id then takes
    // its screen rectangle and pixel density from it.
    ui_sdl_window_state(ctx, window_);
    const std::uint32_t id = SDL_GetWindowID(window_);
    ui_frame_begin(ctx, id, 0, false);
    EXPECT_EQ(ctx.current().screen, (UiRect{0, 0, 64, 64}));
    EXPECT_EQ(ctx.current().pixels_per_point, 1);
    EXPECT_FALSE(ui_window_fullscreen(ctx));
}

}  // namespace
}  // namespace zelto
