// The system's suspend and resume as the power-management events of the window system.
//
// logind announces a suspend on the system D-Bus with its signal PrepareForSleep (true before
// the system sleeps, false once it woke). A watch keeps a "delay" inhibitor lock of logind, so
// the system waits for the game (at most logind's InhibitDelayMaxSec): on PrepareForSleep(true)
// the handler runs on the main thread with kSuspending, and only when it has returned is the
// lock let go; after the resume the handler hears kResumed and the lock is taken again. A
// thread of its own owns the bus connection; nothing waits on the bus without a time-out.
// Where the system bus does not answer or logind gives no lock the watch writes one log line;
// without a system bus it does nothing.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "platform/window/Dispatcher.h"

namespace platform::power {

// The events' numbers are the power-management message's.
inline constexpr uint32_t kSuspending = 4, kResumed = 7;

class PowerWatch {
public:
    using Handler = std::function<void(uint32_t event)>;
    using Log = std::function<void(const std::string& line)>;

    // `handler` and `log` run on the thread that pumps `dispatcher`.
    PowerWatch(Handler handler, Log log, window::Dispatcher& dispatcher = window::MainDispatcher());
    ~PowerWatch();
    PowerWatch(const PowerWatch&) = delete;
    PowerWatch& operator=(const PowerWatch&) = delete;

private:
    void Run();

    Handler handler_;
    Log log_;
    window::Dispatcher& dispatcher_;
    window::HandOver channel_;
    std::atomic<bool> stop_{false};
    int wake_ = -1;
    std::thread thread_;
};

// The system bus's address: DBUS_SYSTEM_BUS_ADDRESS, else the standard socket when it exists;
// "" when there is none.
std::string SystemBusAddress();

// The program's watch; none with SPRALLION_POWER=off, nor in a headless run (SPRALLION_VIDEO=
// headless) unless SPRALLION_POWER=dbus asks for it.
std::unique_ptr<PowerWatch> OpenPowerWatch(PowerWatch::Handler handler, PowerWatch::Log log);

}  // namespace platform::power
