// The mouse as a player uses it, on a real X server under openbox with input sent through
// XTest: the game kept in a window away from the screen's corner takes a click on a menu
// button right after a single jump of the pointer, before and after the window is resized;
// in play the mouse steers the paddle on past the window's edge; on the pause and without
// the focus the pointer is free again. The game runs in a child process whose ticks report
// what it shows through shared memory.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/fmPallidor.h"
#include "engine/gpKernel.h"
#include "engine/gpObject.h"
#include "media/DXInput.h"
#include "platform/display/Placement.h"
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
constexpr int kCreditsX = 540, kCreditsY = 228;  // MainPanel.BT_Credits

// What the game's last tick showed.
struct Seen : TickSeen {
    enum Panel : uint32_t { Main = 1, Credits = 2, Message = 4 };
};

TEST(GamePointer, MenusTakeAClickAfterAJumpInAResizedWindowAndTheMouseSteersPastTheEdge) {
    xtest::XScreen screen;
    ASSERT_TRUE(screen.get()) << "no X server";
    const xtest::Openbox wm;
    ASSERT_TRUE(wm.Running()) << "openbox does not start";

    TempDir dir;
    GameInWindow<Seen> game(dir, [](app::TDlg_Sprallion& form, Seen& seen) {
        PublishSeen(seen, form, {"MainPanel", "Credits", "MessageBox"});
    });
    ASSERT_TRUE(game.Started());
    Seen* const seen = &game.Shared();
    const auto log = [&] { return dir.Read("game/Exception.Log"); };
    const auto shows = [&](uint32_t panel) { return testproc::WaitFor([&] { return (seen->panels & panel) != 0; }, 10s); };
    ASSERT_TRUE(testproc::WaitFor([&] { return (seen->panels & Seen::Main) != 0; }, 90s)) << log();
    Window window = 0;
    ASSERT_TRUE(testproc::WaitFor([&] { return (window = screen.Named("Sprallion")) != 0 && screen.Place(window).w > 0; }, 10s));
    screen.Focus(window);

    // A single jump onto the button, then the click: the game reads the pointer where it is.
    const auto click = [&](int fx, int fy) {
        const xtest::Area a = screen.Place(window);
        int32_t x = 0, y = 0;
        Placement::Centred(kFrameW, kFrameH, a.w, a.h).ToOutput(fx, fy, kFrameW, kFrameH, x, y);
        screen.MovePointer(a.x + x, a.y + y);
        std::this_thread::sleep_for(300ms);
        screen.Button(true);
        std::this_thread::sleep_for(150ms);
        screen.Button(false);
    };
    const auto credits = [&](const char* step) {
        SCOPED_TRACE(step);
        const xtest::Area a = screen.Place(window);
        screen.MovePointer(a.x + a.w / 2, a.y + a.h - 2);  // on the window, off the buttons
        std::this_thread::sleep_for(300ms);
        click(kCreditsX, kCreditsY);
        EXPECT_TRUE(shows(Seen::Credits)) << "the click missed «Авторы»";
        screen.Key(XK_Escape);
        EXPECT_TRUE(shows(Seen::Main));
    };
    const xtest::Area placed = screen.Place(window);
    ASSERT_GT(placed.x, 100) << "the window lies in the corner";
    ASSERT_GT(placed.y, 100);
    credits("placed");
    screen.Resize(window, 500, 650);
    ASSERT_TRUE(testproc::WaitFor([&] { return screen.Place(window).w == 500 && screen.Place(window).h == 650; }, 10s));
    credits("resized");

    // Enter, Enter starts the first set. The pointer goes to the window's right edge while the
    // level's message shows; Enter closes it, and from then on only the mouse's movement counts
    // (an absolute jump reads as one huge movement).
    screen.Key(XK_Return);
    std::this_thread::sleep_for(800ms);
    screen.Key(XK_Return);
    ASSERT_TRUE(shows(Seen::Message)) << log();
    const xtest::Area a = screen.Place(window);
    screen.MovePointer(a.x + a.w - 1, a.y + a.h / 2);
    std::this_thread::sleep_for(300ms);
    screen.Key(XK_Return);
    ASSERT_TRUE(testproc::WaitFor([&] { return seen->condition == engine::ck_Play && seen->steers == 1; }, 10s))
        << "condition " << seen->condition << ", steering " << seen->steers;
    std::this_thread::sleep_for(300ms);
    const int32_t before = seen->paddleX;
    for (int i = 0; i < 20; ++i) {
        screen.MovePointerBy(8, 0);
        std::this_thread::sleep_for(20ms);
    }
    std::this_thread::sleep_for(500ms);
    EXPECT_GT(seen->paddleX - before, 60) << "the paddle stopped at the window's edge";

    // The pause frees the pointer, play takes it again, and so does the focus going elsewhere.
    screen.Key(XK_p);
    EXPECT_TRUE(testproc::WaitFor([&] { return seen->condition != engine::ck_Play && seen->steers == 0; }, 10s));
    std::this_thread::sleep_for(600ms);
    screen.Key(XK_p);
    EXPECT_TRUE(testproc::WaitFor([&] { return seen->condition == engine::ck_Play && seen->steers == 1; }, 10s));
    // Without the focus the game ticks no more; the pointer leaves the window it was kept in.
    const Window other = screen.OtherWindow();
    screen.Focus(other);
    EXPECT_TRUE(testproc::WaitFor([&] {
        screen.MovePointer(3, 3);
        Window root, child;
        int x = 0, y = 0, wx = 0, wy = 0;
        unsigned mask = 0;
        XQueryPointer(screen.get(), DefaultRootWindow(screen.get()), &root, &child, &x, &y, &wx, &wy, &mask);
        return x == 3 && y == 3;
    }, 10s)) << "the pointer is still kept in the game's window";
    XDestroyWindow(screen.get(), other);
}

}  // namespace
