#include "platform/power/PowerWatch.h"

#include <dbus/dbus.h>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <chrono>
#include <deque>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "tests/app/SessionBus.h"
#include "tests/platform/ProcessHelpers.h"

namespace {

namespace pp = platform::power;

// logind's part on a private bus: it owns logind's name, answers Inhibit with the write end of
// a pipe (the read end ends once every copy of the lock is closed) and sends PrepareForSleep.
class FakeLogind {
public:
    explicit FakeLogind(const std::string& address) {
        DBusError error;
        dbus_error_init(&error);
        c_ = dbus_connection_open_private(address.c_str(), &error);
        if (c_ && dbus_bus_register(c_, &error))
            dbus_bus_request_name(c_, "org.freedesktop.login1", DBUS_NAME_FLAG_DO_NOT_QUEUE, &error);
        dbus_error_free(&error);
        if (c_) thread_ = std::thread([this] { Run(); });
    }
    ~FakeLogind() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (c_) {
            dbus_connection_close(c_);
            dbus_connection_unref(c_);
        }
        for (int fd : readEnds_) ::close(fd);
    }
    void Sleep(bool start) {
        std::lock_guard lock(mutex_);
        signals_.push_back(start);
    }
    int Locks() {
        std::lock_guard lock(mutex_);
        return int(readEnds_.size());
    }
    // Whether the newest lock was let go, waiting up to timeoutMs.
    bool Released(int timeoutMs) {
        int fd;
        {
            std::lock_guard lock(mutex_);
            if (readEnds_.empty()) return false;
            fd = readEnds_.back();
        }
        pollfd p{fd, POLLIN, 0};
        return ::poll(&p, 1, timeoutMs) == 1 && (p.revents & POLLHUP);
    }

private:
    void Run() {
        while (!stop_) {
            dbus_connection_read_write(c_, 20);
            while (DBusMessage* m = dbus_connection_pop_message(c_)) {
                if (dbus_message_is_method_call(m, "org.freedesktop.login1.Manager", "Inhibit")) {
                    int ends[2];
                    if (::pipe2(ends, O_CLOEXEC) == 0) {
                        DBusMessage* reply = dbus_message_new_method_return(m);
                        dbus_message_append_args(reply, DBUS_TYPE_UNIX_FD, &ends[1], DBUS_TYPE_INVALID);
                        dbus_connection_send(c_, reply, nullptr);
                        dbus_message_unref(reply);
                        ::close(ends[1]);
                        std::lock_guard lock(mutex_);
                        readEnds_.push_back(ends[0]);
                    }
                }
                dbus_message_unref(m);
            }
            std::deque<bool> send;
            {
                std::lock_guard lock(mutex_);
                send.swap(signals_);
            }
            for (bool start : send) {
                DBusMessage* s = dbus_message_new_signal("/org/freedesktop/login1", "org.freedesktop.login1.Manager",
                                                         "PrepareForSleep");
                dbus_bool_t value = start;
                dbus_message_append_args(s, DBUS_TYPE_BOOLEAN, &value, DBUS_TYPE_INVALID);
                dbus_connection_send(c_, s, nullptr);
                dbus_message_unref(s);
            }
            dbus_connection_flush(c_);
        }
    }

    DBusConnection* c_ = nullptr;
    std::thread thread_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::deque<bool> signals_;
    std::vector<int> readEnds_;
};

// Pumps the main side until the condition holds (a hang guard, not a timing).
template <class F>
bool Until(platform::window::Dispatcher& main, F done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        main.PumpAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

}  // namespace

TEST(PowerWatch, TheGameHearsASuspendBeforeTheSystemSleepsAndItsResume) {
    bustest::PrivateBus bus;
    if (bus.Address().empty()) GTEST_SKIP() << "no dbus-daemon";
    testproc::ScopedEnv env("DBUS_SYSTEM_BUS_ADDRESS", bus.Address());
    platform::window::Dispatcher main;
    std::vector<uint32_t> heard;
    std::vector<std::string> log;
    const auto note = [&](const std::string& line) { log.push_back(line); };
    {
        // A system bus without logind: one line, and nothing else happens.
        pp::PowerWatch watch([&](uint32_t e) { heard.push_back(e); }, note, main);
        ASSERT_TRUE(Until(main, [&] { return !log.empty(); }));
        EXPECT_NE(log[0].find("logind"), std::string::npos) << log[0];
    }
    log.clear();

    FakeLogind logind(bus.Address());
    bool lockHeld = false;
    {
        pp::PowerWatch watch(
            [&](uint32_t e) {
                heard.push_back(e);
                if (e == pp::kSuspending) lockHeld = !logind.Released(0);
            },
            note, main);
        ASSERT_TRUE(Until(main, [&] { return logind.Locks() == 1; }));
        logind.Sleep(true);
        ASSERT_TRUE(Until(main, [&] { return !heard.empty(); }));
        EXPECT_EQ(heard, (std::vector<uint32_t>{pp::kSuspending}));
        EXPECT_TRUE(lockHeld) << "the system waits while the game hears of the suspend";
        EXPECT_TRUE(logind.Released(10000)) << "and sleeps once it has";
        logind.Sleep(false);
        ASSERT_TRUE(Until(main, [&] { return heard.size() == 2 && logind.Locks() == 2; }));
        EXPECT_EQ(heard.back(), pp::kResumed);
        EXPECT_FALSE(logind.Released(0)) << "the lock is taken again after the resume";
        EXPECT_TRUE(log.empty());
    }
    EXPECT_TRUE(logind.Released(10000)) << "the watch's end lets the lock go";
}
