// The game in a window under openbox, resized from 320 x 240 to sizes wider, taller and
// smaller than its frame: at every size the window's picture, read from the X server, is the
// whole frame the game drew in that tick (its back surface, what the screenshot key saves),
// placed and scaled as the presenter places it, with black bars beside it; in play and with the
// pause box open. In play, ticks that each carry mouse movement of one sign move the paddle by
// the paddle class's acceleration added once a tick, however far the mouse moved. The game runs
// in a child process whose ticks publish what they show through shared memory and, while the
// test holds them, wait after the present, so the window shows that tick's frame.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <sstream>
#include <thread>

#include "app/fmPallidor.h"
#include "engine/gpKernel.h"
#include "engine/gpObject.h"
#include "media/DXDraws.h"
#include "platform/display/Placement.h"
#include "platform/display/Widen.h"
#include "tests/TempDir.h"
#include "tests/window/GameInWindow.h"
#include "tests/platform/ProcessHelpers.h"

// Last: Xlib's macros would clash with the names above.
#include <X11/keysym.h>

#include "tests/platform/window/XScreen.h"
#include "tests/platform/window/Openbox.h"

namespace {

using namespace std::chrono_literals;
using platform::display::Placement;

constexpr int kFrameW = 800, kFrameH = 600;
// The demo's paddle class: its acceleration a tick of movement, and the player's speed limit.
constexpr double kPaddleAcceleration = 1.25, kPlayerSpeedLimit = 20;

// Shared with the game's process.
struct Shared : TickSeen {
    enum Panel : uint32_t { Main = 1, Message = 2, Pause = 4 };
    std::atomic<uint32_t> ticks{0};
    // While `hold` is set, a tick after `release` copies its frame and waits until `release`
    // reaches it.
    std::atomic<bool> hold{false};
    std::atomic<uint32_t> heldAt{0}, release{0};
    uint16_t frame[kFrameW * kFrameH];
};

void PublishTick(Shared& s, app::TDlg_Sprallion& form) {
    if (!form.Kernel) return;
    PublishSeen(s, form, {"MainPanel", "MessageBox", "Pause"});
    engine::TGPKernel& kernel = *form.Kernel;
    const uint32_t tick = ++s.ticks;
    if (!s.hold) return;
    media::TDirectDrawSurface* surface = kernel.Surface();
    platform::ddraw::DDSURFACEDESC desc{};
    if (surface && surface->Width() == kFrameW && surface->Height() == kFrameH && surface->Lock(nullptr, desc)) {
        for (int y = 0; y < kFrameH; ++y)
            std::memcpy(&s.frame[y * kFrameW], static_cast<const uint8_t*>(desc.lpSurface) + ptrdiff_t(y) * desc.lPitch,
                        kFrameW * 2);
        surface->Unlock();
    }
    s.heldAt = tick;
    while (s.hold && s.release < tick) std::this_thread::sleep_for(1ms);
}

// The frame pixels under the middle of output pixel `out` of a place [start, start + span):
// the one it falls in and, when it falls within a hundredth of a pixel of a border between
// two, the other as well (scaling in fixed point may round to either).
std::vector<int> Under(int out, int start, int span, int frame) {
    const double at = (out - start + 0.5) * frame / span;
    const int pixel = std::min(int(at), frame - 1);
    std::vector<int> under{pixel};
    if (at - pixel < 0.01 && pixel > 0) under.push_back(pixel - 1);
    if (at - pixel > 0.99 && pixel + 1 < frame) under.push_back(pixel + 1);
    return under;
}

// The window's picture against the frame: each pixel inside the frame's place must be the frame
// pixel under it (nearest-pixel scaling), except on the place's outermost rows and columns;
// the bars beside it black. Answers the count of pixels that differ and the first one.
size_t Differences(const xtest::XScreen& screen, const xtest::Area& a, const uint16_t* frame, std::string& first) {
    const std::vector<uint32_t> shown = screen.Grab();
    const Placement p = Placement::Centred(kFrameW, kFrameH, a.w, a.h);
    size_t count = 0;
    for (int oy = 0; oy < a.h; ++oy)
        for (int ox = 0; ox < a.w; ++ox) {
            const int sx = a.x + ox, sy = a.y + oy;
            if (sx < 0 || sy < 0 || sx >= screen.Width() || sy >= screen.Height()) continue;
            const uint32_t got = shown.empty() ? 0xFFFFFFFF : shown[size_t(sy) * size_t(screen.Width()) + size_t(sx)];
            bool match = got == 0;
            uint32_t want = 0;
            if (ox >= p.left && ox < p.left + p.width && oy >= p.top && oy < p.top + p.height) {
                if (ox == p.left || oy == p.top || ox == p.left + p.width - 1 || oy == p.top + p.height - 1) continue;
                match = false;
                for (const int fy : Under(oy, p.top, p.height, kFrameH))
                    for (const int fx : Under(ox, p.left, p.width, kFrameW)) {
                        want = platform::display::Widen(frame[fy * kFrameW + fx]) & 0xFFFFFF;
                        match = match || got == want;
                    }
            }
            if (!match && count++ == 0) {
                std::ostringstream text;
                text << "window pixel (" << ox << ", " << oy << ") shows " << std::hex << got << ", the frame " << want;
                first = text.str();
            }
        }
    return count;
}

TEST(WindowSizes, EverySizeShowsTheWholeFrameOfTheTickAndTicksOfMouseMovementSteerByTheAcceleration) {
    xtest::XScreen screen;
    ASSERT_TRUE(screen.get()) << "no X server";
    const xtest::Openbox wm;
    ASSERT_TRUE(wm.Running()) << "openbox does not start";

    TempDir dir;
    GameInWindow<Shared> game(
        dir, [](app::TDlg_Sprallion& form, Shared& s) { PublishTick(s, form); }, [](Shared& s) { s.hold = false; });
    ASSERT_TRUE(game.Started());
    Shared* const s = &game.Shared();
    const auto log = [&] { return dir.Read("game/Exception.Log"); };
    const auto shows = [&](uint32_t panel) { return testproc::WaitFor([&] { return (s->panels & panel) != 0; }, 10s); };
    // Holding: the next tick waits after its present; a step lets exactly one more tick run;
    // letting go lets the held tick end and the ticks after it run on.
    const auto hold = [&] {
        const uint32_t before = s->heldAt;
        s->hold = true;
        return testproc::WaitFor([&] { return s->heldAt > before; }, 10s);
    };
    const auto letGo = [&] {
        s->release = s->heldAt.load();
        s->hold = false;
    };
    const auto step = [&] {
        const uint32_t at = s->heldAt;
        s->release = at;
        return testproc::WaitFor([&] { return s->heldAt == at + 1; }, 10s);
    };
    ASSERT_TRUE(testproc::WaitFor([&] { return (s->panels & Shared::Main) != 0; }, 90s)) << log();
    Window window = 0;
    ASSERT_TRUE(testproc::WaitFor([&] { return (window = screen.Named("Sprallion")) != 0 && screen.Place(window).w > 0; }, 10s));
    screen.Focus(window);

    // The window's picture of a held tick settles on the frame (the X server draws what it
    // was sent in its own time); a stale part never does.
    const auto showsTheFrame = [&](const char* what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(hold());
        const xtest::Area a = screen.Place(window);
        std::string first;
        size_t differ = 0;
        testproc::WaitFor([&] { return (differ = Differences(screen, a, s->frame, first)) == 0; }, 3s);
        EXPECT_EQ(differ, 0u) << a.w << "x" << a.h << ": " << first;
        letGo();
    };

    // Enter, Enter starts the first set with its level message.
    screen.Key(XK_Return);
    std::this_thread::sleep_for(800ms);
    screen.Key(XK_Return);
    ASSERT_TRUE(shows(Shared::Message)) << log();
    for (const auto& [w, h] : {std::pair{320, 240}, {640, 480}, {820, 540}, {500, 650}, {1000, 400}}) {
        const std::string size = std::to_string(w) + "x" + std::to_string(h);
        SCOPED_TRACE(size);
        screen.Resize(window, w, h);
        ASSERT_TRUE(testproc::WaitFor([&] { return screen.Place(window).w == w && screen.Place(window).h == h; }, 10s));
        std::this_thread::sleep_for(300ms);  // the game hears of it
        if (s->panels & Shared::Message) {
            showsTheFrame("the level's message");
            screen.Key(XK_Return);
        } else {
            screen.Key(XK_p);
            ASSERT_TRUE(shows(Shared::Pause)) << log();
            showsTheFrame("the pause");
            std::this_thread::sleep_for(600ms);
            screen.Key(XK_p);
        }
        ASSERT_TRUE(testproc::WaitFor([&] { return s->condition == engine::ck_Play && s->steers == 1; }, 10s))
            << "condition " << s->condition << ", steering " << s->steers;
        std::this_thread::sleep_for(300ms);
        showsTheFrame("play");
    }

    // Eight ticks, each with rightward movement of another amount: the paddle gains the
    // class's acceleration a tick, up to the player's speed limit; the amount does not count.
    ASSERT_TRUE(hold());
    const int32_t from = s->paddleX;
    double vx = 0, expected = 0;
    for (const int dx : {1, 25, 3, 60, 2, 9, 40, 5}) {
        screen.MovePointerBy(dx, 0);
        std::this_thread::sleep_for(60ms);  // the movement reaches the game before the tick
        ASSERT_TRUE(step());
        vx = std::min(vx + kPaddleAcceleration, kPlayerSpeedLimit);
        expected += vx;
    }
    EXPECT_EQ(s->paddleX - from, int32_t(expected)) << log();
    letGo();
}

}  // namespace
