// A real window manager (openbox) on the test's X server for the life of the object: it frames,
// stacks, focuses and raises windows as a desktop does. It reads openbox's own default
// configuration and theme, never the caller's: its home, configuration, data and cache folders
// are a folder of its own. Include it last: Xlib's macros clash with other names.
#pragma once

#include <X11/Xlib.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <vector>

#include "tests/TempDir.h"
#include "tests/platform/ProcessHelpers.h"

namespace xtest {

class Openbox {
public:
    // Starts openbox and waits until it frames a new window (one mapped while it was still
    // starting may never be framed, so each try maps a new one).
    explicit Openbox(std::chrono::milliseconds limit = std::chrono::seconds(20)) {
        std::vector<std::string> env = testproc::ChildEnvironment(
            {"HOME=" + folders_.File(""), "XDG_CONFIG_HOME=" + folders_.File("config"),
             "XDG_CACHE_HOME=" + folders_.File("cache"), "XDG_DATA_HOME=" + folders_.File("data"),
             "XDG_CONFIG_DIRS=/etc/xdg", "XDG_DATA_DIRS=/usr/local/share:/usr/share"});
        std::vector<char*> envp = testproc::Pointers(env);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        char program[] = "openbox", noSession[] = "--sm-disable";
        char* argv[] = {program, noSession, nullptr};
        if (::posix_spawnp(&pid_, program, &actions, nullptr, argv, envp.data()) != 0) pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::Display* display = XOpenDisplay(nullptr);
        if (pid_ <= 0 || !display) {
            if (display) XCloseDisplay(display);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + limit;
        while (!running_ && std::chrono::steady_clock::now() < deadline) {
            const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
            XSelectInput(display, probe, StructureNotifyMask);
            XMapWindow(display, probe);
            XFlush(display);
            running_ = testproc::WaitFor([&] {
                XEvent event;
                return XCheckTypedWindowEvent(display, probe, ReparentNotify, &event) == True;
            }, std::chrono::milliseconds(500));
            XDestroyWindow(display, probe);
            XSync(display, False);
        }
        XCloseDisplay(display);
    }
    ~Openbox() {
        if (pid_ <= 0) return;
        ::kill(pid_, SIGTERM);
        testproc::WaitExit(pid_, std::chrono::seconds(10));
    }
    Openbox(const Openbox&) = delete;
    Openbox& operator=(const Openbox&) = delete;

    bool Running() const { return running_; }

private:
    TempDir folders_;
    pid_t pid_ = -1;
    bool running_ = false;
};

}  // namespace xtest
