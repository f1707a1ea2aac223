#include "platform/power/PowerWatch.h"

#include <dbus/dbus.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>

namespace platform::power {
namespace {

constexpr const char* kLogin = "org.freedesktop.login1";
constexpr const char* kLoginPath = "/org/freedesktop/login1";
constexpr const char* kManager = "org.freedesktop.login1.Manager";
constexpr int kCallTimeoutMs = 2000;

void DrainWake(int wake) {
    uint64_t count = 0;
    if (::read(wake, &count, sizeof count) < 0) {
        // Nothing was pending.
    }
}

// Sends a call and drives the connection here until its answer, the time-out, the watch's
// end or the bus's (libdbus's own blocking calls wait without limit on a bus that never
// answers). The reply, or null.
DBusMessage* Await(DBusConnection* c, DBusMessage* call, int wake, const std::atomic<bool>& stop) {
    DBusPendingCall* pending = nullptr;
    if (!dbus_connection_send_with_reply(c, call, &pending, kCallTimeoutMs) || !pending) return nullptr;
    int fd = -1;
    dbus_connection_get_socket(c, &fd);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kCallTimeoutMs);
    while (!dbus_pending_call_get_completed(pending) && !stop.load() && dbus_connection_get_is_connected(c)) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake, POLLIN, 0}};
        ::poll(fds, 2, int(std::min<int64_t>(left.count(), 50)));  // short turns: the greeting writes too
        if (fds[1].revents & POLLIN) DrainWake(wake);
        dbus_connection_read_write(c, 0);
        while (dbus_connection_dispatch(c) == DBUS_DISPATCH_DATA_REMAINS) {
        }
    }
    DBusMessage* reply = dbus_pending_call_get_completed(pending) ? dbus_pending_call_steal_reply(pending) : nullptr;
    if (!reply) dbus_pending_call_cancel(pending);
    dbus_pending_call_unref(pending);
    if (reply && dbus_message_get_type(reply) != DBUS_MESSAGE_TYPE_METHOD_RETURN) {
        dbus_message_unref(reply);
        reply = nullptr;
    }
    return reply;
}

// The bus's greeting; false when it does not answer or refuses.
bool Greet(DBusConnection* c, int wake, const std::atomic<bool>& stop) {
    DBusMessage* hello = dbus_message_new_method_call(DBUS_SERVICE_DBUS, DBUS_PATH_DBUS, DBUS_INTERFACE_DBUS, "Hello");
    if (!hello) return false;
    DBusMessage* reply = Await(c, hello, wake, stop);
    dbus_message_unref(hello);
    const char* name = nullptr;
    const bool ok = reply && dbus_message_get_args(reply, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_INVALID) &&
                    dbus_bus_set_unique_name(c, name);
    if (reply) dbus_message_unref(reply);
    return ok;
}

// logind's delay lock for sleep: a descriptor that holds the suspend back until it is
// closed; -1 when logind gives none.
int TakeSleepLock(DBusConnection* c, int wake, const std::atomic<bool>& stop) {
    DBusMessage* call = dbus_message_new_method_call(kLogin, kLoginPath, kManager, "Inhibit");
    if (!call) return -1;
    const char* what = "sleep";
    const char* who = "Sprallion";
    const char* why = "The game pauses before the system sleeps";
    const char* mode = "delay";
    int fd = -1;
    if (dbus_message_append_args(call, DBUS_TYPE_STRING, &what, DBUS_TYPE_STRING, &who, DBUS_TYPE_STRING, &why,
                                 DBUS_TYPE_STRING, &mode, DBUS_TYPE_INVALID)) {
        if (DBusMessage* reply = Await(c, call, wake, stop)) {
            if (!dbus_message_get_args(reply, nullptr, DBUS_TYPE_UNIX_FD, &fd, DBUS_TYPE_INVALID)) fd = -1;
            dbus_message_unref(reply);
        }
    }
    dbus_message_unref(call);
    return fd;
}

// Notes every PrepareForSleep: true before the sleep, false after it.
DBusHandlerResult NoteSleep(DBusConnection*, DBusMessage* message, void* data) {
    if (dbus_message_is_signal(message, kManager, "PrepareForSleep")) {
        dbus_bool_t start = FALSE;
        if (dbus_message_get_args(message, nullptr, DBUS_TYPE_BOOLEAN, &start, DBUS_TYPE_INVALID))
            static_cast<std::deque<bool>*>(data)->push_back(start != FALSE);
    }
    return DBUS_HANDLER_RESULT_NOT_YET_HANDLED;
}

}  // namespace

std::string SystemBusAddress() {
    if (const char* address = std::getenv("DBUS_SYSTEM_BUS_ADDRESS"); address && *address) return address;
    for (const char* path : {"/run/dbus/system_bus_socket", "/var/run/dbus/system_bus_socket"}) {
        struct stat st {};
        if (::stat(path, &st) == 0 && S_ISSOCK(st.st_mode)) return std::string("unix:path=") + path;
    }
    return {};
}

PowerWatch::PowerWatch(Handler handler, Log log, window::Dispatcher& dispatcher)
    : handler_(std::move(handler)), log_(std::move(log)), dispatcher_(dispatcher) {
    wake_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    thread_ = std::thread([this] { Run(); });
}

PowerWatch::~PowerWatch() {
    stop_.store(true);
    dispatcher_.Cancel(channel_);  // a handler call still queued returns at once
    const uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof one) < 0) {
        // A full counter wakes the thread as well.
    }
    if (thread_.joinable()) thread_.join();
    if (wake_ >= 0) ::close(wake_);
}

void PowerWatch::Run() {
    // The log and the handler run on the dispatcher's thread, in the order they came.
    const auto say = [this](const std::string& line) {
        if (!log_ || stop_.load()) return;
        try {
            dispatcher_.SendAndWait([this, line] { log_(line); }, channel_);
        } catch (const std::exception&) {
            // A log that fails costs its line only.
        }
    };
    const std::string address = SystemBusAddress();
    if (address.empty()) return;  // no system here to announce a suspend
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* c = dbus_connection_open_private(address.c_str(), &error);
    dbus_error_free(&error);
    if (!c || !Greet(c, wake_, stop_)) {
        if (c) {
            dbus_connection_close(c);
            dbus_connection_unref(c);
        }
        if (!stop_.load()) say("Power: the system bus does not answer; a suspend does not pause the game");
        return;
    }
    dbus_connection_set_exit_on_disconnect(c, FALSE);
    std::deque<bool> sleeps;
    dbus_connection_add_filter(c, &NoteSleep, &sleeps, nullptr);
    // Without an error to fill, the match is sent without waiting for the bus's answer.
    dbus_bus_add_match(c,
                       "type='signal',sender='org.freedesktop.login1',path='/org/freedesktop/login1',"
                       "interface='org.freedesktop.login1.Manager',member='PrepareForSleep'",
                       nullptr);
    int lock = TakeSleepLock(c, wake_, stop_);
    if (lock < 0 && !stop_.load()) say("Power: logind holds no suspend back for the game; it pauses as the system sleeps");

    const auto tell = [this, &say](uint32_t event) {
        try {
            dispatcher_.SendAndWait([this, event] { handler_(event); }, channel_);
        } catch (const std::exception& e) {
            say(std::string("Power: ") + e.what());
        }
    };
    int fd = -1;
    dbus_connection_get_unix_fd(c, &fd);
    while (!stop_.load() && dbus_connection_get_is_connected(c)) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {wake_, POLLIN, 0}};
        ::poll(fds, 2, 250);
        if (fds[1].revents & POLLIN) DrainWake(wake_);
        dbus_connection_read_write(c, 0);
        while (dbus_connection_dispatch(c) == DBUS_DISPATCH_DATA_REMAINS) {
        }
        while (!sleeps.empty() && !stop_.load()) {
            const bool sleeping = sleeps.front();
            sleeps.pop_front();
            tell(sleeping ? kSuspending : kResumed);
            if (sleeping && lock >= 0) {
                ::close(lock);  // the game has heard it: the system may sleep
                lock = -1;
            } else if (!sleeping && lock < 0) {
                lock = TakeSleepLock(c, wake_, stop_);
            }
        }
    }
    if (lock >= 0) ::close(lock);
    dbus_connection_remove_filter(c, &NoteSleep, &sleeps);
    dbus_connection_close(c);
    dbus_connection_unref(c);
}

std::unique_ptr<PowerWatch> OpenPowerWatch(PowerWatch::Handler handler, PowerWatch::Log log) {
    const char* power = std::getenv("SPRALLION_POWER");
    const char* video = std::getenv("SPRALLION_VIDEO");
    bool watch = !(video && std::strcmp(video, "headless") == 0);
    if (power && std::strcmp(power, "off") == 0) watch = false;
    if (power && std::strcmp(power, "dbus") == 0) watch = true;
    if (!watch) return nullptr;
    return std::make_unique<PowerWatch>(std::move(handler), std::move(log));
}

}  // namespace platform::power
