#include "app/SystemCursor.h"

#include "platform/display/Display.h"

namespace app {

int ShowCursorNested(int show) {
    // The display's one counter: a window opened after the cursor was hidden opens with it
    // hidden, and the engine's ShowSystemCursor steps the same count.
    namespace pd = platform::display;
    int32_t counter = pd::CursorCounter();
    for (int step = 0; step < 256 && (show != 0 ? counter < 0 : counter >= 0); ++step)
        counter = pd::ShowCursor(show != 0);
    return counter;
}

bool SystemCursorVisible() { return platform::display::CursorCounter() >= 0; }

}  // namespace app
