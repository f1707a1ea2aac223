// What presenting costs: one 800x600 game frame (a background and 150 colour-keyed sprites
// of an image list) flipped to the headless presenter and to the SDL2 window (SDL's dummy
// video driver, so that no screen is needed: its renderer is SDL's software one), and two
// peers: one copy of a whole RGB565 frame, and one pass widening it to 32-bit pixels. Headless
// keeps its frame with one copy; the window widens the frame into its streaming texture in one
// pass and has the renderer draw the texture into the window. The counter window_extra_copies
// says what the window costs more than headless, in frame copies; widen_copies is the widening
// pass alone, the least a window of 32-bit pixels pays for a frame. A second benchmark times,
// apart (its passes would push the first one's buffers out of the caches), the renderer's own
// draw of the kept texture into the window and its present (what an uncovered window costs,
// and a present's share beyond the widening) against the same copy, and the same frame drawn
// and flipped again and again (same_frame_extra_copies: the window over headless then, which
// compares the frame with the one shown and presents nothing).
//
// On a real X display (run it under `xvfb-run -s "-screen 0 1280x1024x24"`; skipped without
// one) BM_Renderer presents changing 800x600 frames full screen, scaled to the screen, through
// each of SDL's renderers: OpenGL and OpenGL ES (on Mesa's llvmpipe where there is no graphics
// device), and the software renderer into the window's own pixels and through an OpenGL
// texture. A frame's cost is given as wall time and as processor time of all the process's
// threads (the rasteriser's own included; the X server's not); compare_us is the comparison of
// an unchanged frame with the one shown, what a present of it costs instead.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <time.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "media/DXDrawsPicture.h"
#include "platform/display/Widen.h"

using namespace media;
namespace display = platform::display;

namespace {

// The game's display on a presenter, with a background and a sheet of keyed sprites.
class Scene {
public:
    explicit Scene(display::Presenter& presenter) : dxdraw_(presenter) {
        form_.SetActive(true);
        dxdraw_.AutoInitialize = false;
        dxdraw_.SetParent(&form_);
        dxdraw_.SetBounds(0, 0, 800, 600);
        dxdraw_.SetOptions(dxdraw_.Options() & ~doWaitVBlank);  // the window's refresh is not measured
        TDIB sheet, back;
        sheet.SetSize(128, 32, 24);
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 128; ++x) sheet.SetPixel(x, y, (x + y) % 9 ? uint32_t(x << 17 | y << 3) : 0xFF00FF);
        back.SetSize(800, 600, 24);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x) back.SetPixel(x, y, uint32_t((x / 4) << 8 | (y / 3)));
        sprites_ = list_.Items().Add();
        sprites_->SetPicture(sheet);
        sprites_->PatternWidth = 32, sprites_->PatternHeight = 16;
        sprites_->SetTransparentColor(RGBColor(255, 0, 255));
        background_ = list_.Items().Add();
        background_->SetPicture(back);
        background_->Transparent = false;
        list_.SetDXDraw(&dxdraw_);
        dxdraw_.Initialize();
    }
    ~Scene() { list_.SetDXDraw(nullptr); }

    void Frame(int n) {
        TDirectDrawSurface& surface = *dxdraw_.Surface();
        background_->Draw(surface, 0, 0, 0);
        for (int i = 0; i < 150; ++i) sprites_->Draw(surface, (i * 89 + n) % 800 - 16, (i * 41) % 600 - 8, i % 8);
        dxdraw_.Flip();
    }

private:
    display::Form form_;
    TDXDraw dxdraw_;
    TDXImageList list_;
    TPictureCollectionItem* sprites_ = nullptr;
    TPictureCollectionItem* background_ = nullptr;
};

// SDL's window on its dummy video driver; none (the benchmark skipped) when it does not open.
std::unique_ptr<display::Presenter> OpenDummyWindow(benchmark::State& state) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    std::unique_ptr<display::Presenter> window = display::OpenSdlPresenter("present benchmark");
    if (!window) state.SkipWithError("SDL's dummy video driver does not open");
    return window;
}

using Clock = std::chrono::steady_clock;
double Micros(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double, std::micro>(b - a).count();
}

// The four, interleaved in one loop so that the machine's load falls on all alike.
void BM_Present(benchmark::State& state) {
    std::unique_ptr<display::Presenter> window = OpenDummyWindow(state);
    if (!window) return;
    display::HeadlessPresenter headless;
    double headlessUs = 0, windowUs = 0, copyUs = 0, widenUs = 0;
    {
        Scene toHeadless(headless), toWindow(*window);
        std::vector<uint16_t> from(800 * 600, 0x1234), to(800 * 600);
        std::vector<uint32_t> wide(800 * 600);
        int n = 0;
        for (auto _ : state) {
            const auto t0 = Clock::now();
            toHeadless.Frame(n);
            const auto t1 = Clock::now();
            toWindow.Frame(n);
            const auto t2 = Clock::now();
            std::memcpy(to.data(), from.data(), from.size() * 2);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            const auto t3 = Clock::now();
            display::WidenRow(from.data(), wide.data(), int32_t(from.size()));
            benchmark::DoNotOptimize(wide.data());
            benchmark::ClobberMemory();
            const auto t4 = Clock::now();
            headlessUs += Micros(t0, t1), windowUs += Micros(t1, t2), copyUs += Micros(t2, t3), widenUs += Micros(t3, t4);
            ++n;
        }
    }
    window.reset();
    const double frames = double(state.iterations());
    state.counters["headless_us"] = headlessUs / frames;
    state.counters["window_us"] = windowUs / frames;
    state.counters["frame_copy_us"] = copyUs / frames;
    // What the window adds, in frame copies: the widening pass (it writes twice the frame's
    // bytes) in place of headless's copy and, with a software renderer, the renderer's copy of
    // the texture into the window.
    state.counters["window_extra_copies"] = (windowUs - headlessUs) / copyUs;
    state.counters["widen_copies"] = widenUs / copyUs;
}

void BM_Draw(benchmark::State& state) {
    std::unique_ptr<display::Presenter> window = OpenDummyWindow(state);
    if (!window) return;
    display::HeadlessPresenter headless;
    double drawUs = 0, copyUs = 0, headlessUs = 0, windowUs = 0;
    {
        Scene toHeadless(headless), toWindow(*window);
        toWindow.Frame(0);
        std::vector<uint16_t> from(800 * 600, 0x1234), to(800 * 600);
        for (auto _ : state) {
            const auto t0 = Clock::now();
            window->Redraw();
            const auto t1 = Clock::now();
            std::memcpy(to.data(), from.data(), from.size() * 2);
            benchmark::DoNotOptimize(to.data());
            benchmark::ClobberMemory();
            const auto t2 = Clock::now();
            toHeadless.Frame(0);
            const auto t3 = Clock::now();
            toWindow.Frame(0);
            const auto t4 = Clock::now();
            drawUs += Micros(t0, t1), copyUs += Micros(t1, t2), headlessUs += Micros(t2, t3), windowUs += Micros(t3, t4);
        }
    }
    window.reset();
    state.counters["draw_us"] = drawUs / double(state.iterations());
    state.counters["draw_copies"] = drawUs / copyUs;
    state.counters["same_frame_extra_copies"] = (windowUs - headlessUs) / copyUs;
}

double CpuMicros() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

struct RendererCase {
    const char* label;
    const char* driver;       // SDL_RENDER_DRIVER
    const char* framebuffer;  // SDL_FRAMEBUFFER_ACCELERATION: the software renderer's window pixels
};
constexpr RendererCase kRenderers[] = {{"opengl", "opengl", "0"},
                                       {"opengles2", "opengles2", "0"},
                                       {"software into the window's pixels", "software", "0"},
                                       {"software through an OpenGL texture", "software", "opengl"}};

void BM_Renderer(benchmark::State& state) {
    const RendererCase& c = kRenderers[state.range(0)];
    ::unsetenv("SDL_VIDEODRIVER");
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    ::setenv("SDL_RENDER_DRIVER", c.driver, 1);
    ::setenv("SDL_FRAMEBUFFER_ACCELERATION", c.framebuffer, 1);
    std::unique_ptr<display::Presenter> window = display::OpenSdlPresenter("renderer benchmark");
    ::unsetenv("SDL_RENDER_DRIVER");
    ::unsetenv("SDL_FRAMEBUFFER_ACCELERATION");
    SDL_RendererInfo info{};
    if (!window || SDL_GetRendererInfo(SDL_GetRenderer(SDL_GetWindowFromID(window->WindowId())), &info) != 0 ||
        std::strcmp(info.name, c.driver) != 0) {
        state.SkipWithError("the renderer does not open");
        return;
    }
    window->SetMode(800, 600, true);
    for (int i = 0; i < 50; ++i) SDL_PumpEvents(), SDL_Delay(4);  // the window over the screen
    std::vector<uint16_t> frames[2] = {std::vector<uint16_t>(800 * 600), std::vector<uint16_t>(800 * 600)};
    for (size_t i = 0; i < frames[0].size(); ++i) frames[0][i] = uint16_t(i * 7), frames[1][i] = uint16_t(i * 13);
    std::vector<uint16_t> same = frames[0];
    double wallUs = 0, cpuUs = 0, compareUs = 0;
    int n = 0;
    for (auto _ : state) {
        const double c0 = CpuMicros();
        const auto t0 = Clock::now();
        window->Present(frames[n & 1].data(), 1600, 800, 600);
        const auto t1 = Clock::now();
        const double c1 = CpuMicros();
        benchmark::DoNotOptimize(std::memcmp(same.data(), frames[0].data(), same.size() * 2));
        const auto t2 = Clock::now();
        wallUs += Micros(t0, t1), cpuUs += c1 - c0, compareUs += Micros(t1, t2);
        ++n;
        SDL_PumpEvents();
    }
    int ow = 0, oh = 0;
    SDL_GetRendererOutputSize(SDL_GetRenderer(SDL_GetWindowFromID(window->WindowId())), &ow, &oh);
    window.reset();
    state.SetLabel(std::string(c.label) + ", output " + std::to_string(ow) + "x" + std::to_string(oh));
    state.counters["frame_wall_us"] = wallUs / double(n);
    state.counters["frame_cpu_us"] = cpuUs / double(n);
    state.counters["compare_us"] = compareUs / double(n);
}

BENCHMARK(BM_Present)->Unit(benchmark::kMicrosecond)->MinTime(2.0);
BENCHMARK(BM_Draw)->Unit(benchmark::kMicrosecond)->MinTime(1.0);
BENCHMARK(BM_Renderer)->DenseRange(0, 3)->Unit(benchmark::kMicrosecond)->MinTime(2.0)->UseRealTime();

}  // namespace
