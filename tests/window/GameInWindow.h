// The game program in a window of its own on the test's X server: forked over the demo data,
// with SDL video in a window and headless sound and text, and with no setting but its own. What
// its ticks publish lives in memory shared with the test (`T`, made in place, lock-free).
#pragma once

#include <signal.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <initializer_list>
#include <new>

#include "app/Program.h"
#include "app/fmPallidor.h"
#include "engine/gpKernel.h"
#include "engine/gpObject.h"
#include "media/DXInput.h"
#include "tests/TempDir.h"
#include "tests/platform/ProcessHelpers.h"
#include "tools/datagen/demo/DemoDataSet.h"

// What a tick shows of the game: the panels shown (bit i for the i-th name asked about), the
// kernel's condition, the paddle's place and whether the mouse steers.
struct TickSeen {
    std::atomic<uint32_t> panels{0};
    std::atomic<int32_t> condition{-1}, paddleX{-1}, steers{-1};
};

inline void PublishSeen(TickSeen& seen, app::TDlg_Sprallion& form, std::initializer_list<const char*> panelNames) {
    if (!form.Kernel) return;
    engine::TGPKernel& kernel = *form.Kernel;
    uint32_t panels = 0, bit = 1;
    for (const char* name : panelNames) {
        if (engine::TGPStructure* panel = kernel.FindChild(name); panel && panel->Visible) panels |= bit;
        bit <<= 1;
    }
    seen.panels = panels;
    seen.condition = kernel.Condition;
    const engine::TGPObject* paddle = kernel.Shared.Player();
    seen.paddleX = paddle ? paddle->GetX() : -1;
    seen.steers = form.Input ? form.Input->Window().MouseSteers() : -1;
}

template <class T>
class GameInWindow {
public:
    // Writes the demo data into `dir`/game and starts the game there; `afterTick` runs in the
    // game's process after every tick. `atEnd` runs in the test's before the game is ended.
    GameInWindow(const TempDir& dir, std::function<void(app::TDlg_Sprallion&, T&)> afterTick,
                 std::function<void(T&)> atEnd = {})
        : atEnd_(std::move(atEnd)) {
        datagen::demo::WriteDemoFiles(dir.File("game"), datagen::demo::BuildDemoDataSet(false).Files());
        void* memory = ::mmap(nullptr, sizeof(T), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (memory == MAP_FAILED) return;
        shared_ = new (memory) T;
        pid_ = testproc::Fork([&] {
            testproc::UseOnly({"SPRALLION_HOME=" + dir.File("game"), "SPRALLION_REGISTRY=" + dir.File("registry"),
                               "SPRALLION_RUNTIME_DIR=" + dir.File("run"), "SPRALLION_SHELL=record:" + dir.File("shell"),
                               "SPRALLION_VIDEO=sdl", "SPRALLION_WINDOWED=1", "SPRALLION_AUDIO=null",
                               "SPRALLION_MIDI=null", "SPRALLION_TEXT=headless"});
            app::ProgramHooks hooks;
            hooks.AfterTick = [this, afterTick](app::TDlg_Sprallion& form) { afterTick(form, *shared_); };
            char name[] = "sprallion";
            char* args[] = {name, nullptr};
            return app::RunProgram(1, args, hooks);
        });
    }
    ~GameInWindow() {
        if (pid_ > 0) {
            if (atEnd_) atEnd_(*shared_);
            ::kill(pid_, SIGTERM);
            testproc::WaitExit(pid_, std::chrono::seconds(30));
        }
        if (shared_) {
            shared_->~T();
            ::munmap(shared_, sizeof(T));
        }
    }
    GameInWindow(const GameInWindow&) = delete;
    GameInWindow& operator=(const GameInWindow&) = delete;

    bool Started() const { return pid_ > 0; }
    T& Shared() { return *shared_; }

private:
    std::function<void(T&)> atEnd_;
    T* shared_ = nullptr;
    pid_t pid_ = -1;
};
