// The render thread's real-time request, asked of a fake RealtimeKit on a private
// bus of its own (dbus-daemon): what it is asked, and a quiet false where the service
// refuses or is not there.

#include "platform/RealtimeKit.h"

#include "support/RealtimeThreads.h"

#include <dbus/dbus.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

// Each bus test starts a dbus-daemon, reads the address it prints through a pipe, and gives that
// address to the code under test. The fake service connects to the same daemon and answers from
// its own thread while the test thread is inside makeThreadRealtime, recording each request under
// a mutex for the test to compare afterwards. A bus must outlive the service connected to it, so
// it is declared first. The last test uses no bus and reads the scheduling of a live waiting
// thread back from the kernel.
constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr dbus_int32_t kMaxPriority = 5;
// In microseconds, 0.2 seconds, the unit RLIMIT_RTTIME also uses, so the two compare directly.
constexpr dbus_int64_t kRtTimeMaxUs = 200000;

// A dbus-daemon of the test's own, stopped at the end.
class PrivateBus {
public:
    PrivateBus()
    {
        int pipeFds[2];
        if (pipe(pipeFds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            close(pipeFds[0]);
            // The write end stays open across exec, so the daemon can be told its number, for
            // example --print-address=4.
            const std::string fd = "--print-address=" + std::to_string(pipeFds[1]);
            execlp("dbus-daemon", "dbus-daemon", "--session", "--nofork", "--nopidfile", fd.c_str(),
                   static_cast<char*>(nullptr));
            // Reached only when exec fails. The closing pipe then gives the parent end of file and
            // an empty address.
            _exit(127);
        }
        // While the parent held its own write end, a daemon that failed to start would never give
        // end of file and the read below would hang.
        close(pipeFds[1]);
        char buffer[512];
        ssize_t got = 0;
        // The address may arrive in pieces. Reading ends at the newline because the daemon keeps
        // running and may keep the pipe open.
        while (m_pid > 0 && got < static_cast<ssize_t>(sizeof buffer)) {
            const ssize_t n = read(pipeFds[0], buffer + got, sizeof buffer - static_cast<std::size_t>(got));
            if (n <= 0)
                break;
            got += n;
            if (buffer[got - 1] == '\n')
                break;
        }
        close(pipeFds[0]);
        m_address.assign(buffer, static_cast<std::size_t>(got));
        while (!m_address.empty() && m_address.back() == '\n')
            m_address.pop_back();
    }
    ~PrivateBus()
    {
        // With -1, kill would signal every process this one may signal, so nothing is sent when
        // the pipe or the fork failed.
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    // A copy would stop and wait for the same process twice.
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    const std::string& address() const { return m_address; }

private:
    pid_t m_pid = -1;
    std::string m_address;
};

// What the fake service was asked to make real-time.
struct Request {
    dbus_uint64_t thread = 0;
    dbus_uint32_t priority = 0;
};

// RealtimeKit's two properties and its one call, answered on a thread of its own;
// a refusing service answers the call with an error, as RealtimeKit does.
class FakeRealtimeKit {
public:
    FakeRealtimeKit(const std::string& address, bool refuses) : m_refuses(refuses)
    {
        DBusError error;
        dbus_error_init(&error);
        // A private connection is not shared with other libdbus users in the process, so this
        // class may close it.
        m_connection = dbus_connection_open_private(address.c_str(), &error);
        // The bus accepts a name request only from a registered connection. Without queueing, the
        // name is either owned at once or the fake counts as not named.
        if (m_connection && dbus_bus_register(m_connection, &error))
            m_named = dbus_bus_request_name(m_connection, kService, DBUS_NAME_FLAG_DO_NOT_QUEUE, &error)
                == DBUS_REQUEST_NAME_REPLY_PRIMARY_OWNER;
        dbus_error_free(&error);
        if (m_named)
            m_thread = std::thread([this] { serve(); });
    }
    ~FakeRealtimeKit()
    {
        // The serving thread uses the connection, so it is stopped and joined before the
        // connection is closed. An idle thread sees the flag within about 50 ms.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_connection) {
            dbus_connection_close(m_connection);
            dbus_connection_unref(m_connection);
        }
    }
    FakeRealtimeKit(const FakeRealtimeKit&) = delete;
    FakeRealtimeKit& operator=(const FakeRealtimeKit&) = delete;

    bool named() const { return m_named; }
    std::vector<Request> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

private:
    void serve()
    {
        while (!m_stop) {
            // Waits at most 50 ms for traffic so that m_stop is checked regularly. One read can
            // bring several messages, hence the inner loop.
            dbus_connection_read_write(m_connection, 50);
            while (DBusMessage* message = dbus_connection_pop_message(m_connection)) {
                answer(message);
                dbus_message_unref(message);
            }
        }
    }
    void answer(DBusMessage* message)
    {
        DBusMessage* reply = nullptr;
        if (dbus_message_is_method_call(message, "org.freedesktop.DBus.Properties", "Get")) {
            const char* interface = nullptr;
            const char* name = nullptr;
            // Both strings point into the message and are not freed here. If the arguments do not
            // parse, name stays null and the priority is answered.
            dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                                  DBUS_TYPE_INVALID);
            reply = dbus_message_new_method_return(message);
            DBusMessageIter iter;
            DBusMessageIter variant;
            dbus_message_iter_init_append(reply, &iter);
            // The variant's signature must match the value appended: "x" for 64 bits, "i" for 32.
            // Any other property name gets the priority.
            if (name && std::string(name) == "RTTimeUSecMax") {
                dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "x", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT64, &kRtTimeMaxUs);
            } else {
                dbus_message_iter_open_container(&iter, DBUS_TYPE_VARIANT, "i", &variant);
                dbus_message_iter_append_basic(&variant, DBUS_TYPE_INT32, &kMaxPriority);
            }
            dbus_message_iter_close_container(&iter, &variant);
        } else if (dbus_message_is_method_call(message, kService, "MakeThreadRealtime")) {
            Request request;
            dbus_message_get_args(message, nullptr, DBUS_TYPE_UINT64, &request.thread, DBUS_TYPE_UINT32,
                                  &request.priority, DBUS_TYPE_INVALID);
            {
                // Stored before the reply is sent, and also when refusing, so a caller that has
                // its answer finds the request in the list.
                std::lock_guard lock(m_mutex);
                m_requests.push_back(request);
            }
            reply = m_refuses ? dbus_message_new_error(message, DBUS_ERROR_ACCESS_DENIED, "refused")
                              : dbus_message_new_method_return(message);
        } else if (dbus_message_get_type(message) == DBUS_MESSAGE_TYPE_METHOD_CALL) {
            // An error ends the caller's wait at once. Signals from the bus fall through and get
            // no reply.
            reply = dbus_message_new_error(message, DBUS_ERROR_UNKNOWN_METHOD, "no such method");
        }
        if (reply) {
            dbus_connection_send(m_connection, reply, nullptr);
            // Sending only queues the reply; the flush writes it out before the next wait.
            dbus_connection_flush(m_connection);
            dbus_message_unref(reply);
        }
    }

    bool m_refuses;
    DBusConnection* m_connection = nullptr;
    bool m_named = false;
    // Written by the destructor's thread and read by the serving one.
    std::atomic<bool> m_stop = false;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::vector<Request> m_requests;
};

bool haveDbusDaemon()
{
    return std::system("command -v dbus-daemon >/dev/null 2>&1") == 0;
}

// The thread named is asked for at the priority asked, down to the most the service
// grants; a refusal is a quiet false.
TEST(RealtimeKit, AsksForTheThreadAtThePriorityTheServiceGrants)
{
    if (!haveDbusDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    // With a most of 5, asking 10 must arrive as 5, while 3 stays 3. The refused row still expects
    // its request to arrive.
    const struct {
        const char* what;
        int asked;
        bool refuses;
        dbus_uint32_t expectedPriority;
        bool expectedResult;
    } rows[] = {
        {"below the most", 3, false, 3, true},
        {"above the most: the most", 10, false, kMaxPriority, true},
        {"refused", 3, true, 3, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        PrivateBus bus;
        ASSERT_FALSE(bus.address().empty()) << "dbus-daemon gave no address";
        FakeRealtimeKit service(bus.address(), row.refuses);
        ASSERT_TRUE(service.named());
        // The fake only records the number, so no such thread has to exist.
        const long thread = 4242;
        EXPECT_EQ(platform::makeThreadRealtime(thread, row.asked, bus.address()), row.expectedResult);
        const auto requests = service.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].thread, static_cast<dbus_uint64_t>(thread));
        EXPECT_EQ(requests[0].priority, row.expectedPriority);
    }
    // The service serves only a process whose real-time threads cannot hog a core.
    rlimit limit{};
    // The limit belongs to the whole process, so it can be read back after the calls. An unlimited
    // value is the largest and would fail both checks.
    ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &limit), 0);
    EXPECT_LE(limit.rlim_cur, static_cast<rlim_t>(kRtTimeMaxUs));
    EXPECT_LE(limit.rlim_max, static_cast<rlim_t>(kRtTimeMaxUs));
}

TEST(RealtimeKit, NoServiceOnTheBusIsAQuietFalse)
{
    if (!haveDbusDaemon())
        GTEST_SKIP() << "dbus-daemon is not installed";
    PrivateBus bus;
    ASSERT_FALSE(bus.address().empty());
    // First a running bus where nobody owns the name, then an address with no bus behind it.
    EXPECT_FALSE(platform::makeThreadRealtime(4242, 3, bus.address()));
    EXPECT_FALSE(platform::makeThreadRealtime(4242, 3, "unix:path=/nonexistent/motivo-no-bus"));
}

// Without RealtimeKit the process schedules its render thread itself where it may,
// round robin at the priority asked, and children of that thread start ordinary; a
// thread that is not there, or a process that may not, is a quiet false.
TEST(RealtimeKit, WithoutTheServiceTheProcessSchedulesTheThreadItselfWhereItMay)
{
    constexpr int kPriority = 3;
    std::mutex mutex;
    std::condition_variable changed;
    long id = 0;
    bool done = false;
    // Publishes its kernel thread id, then sleeps so that it still exists while its scheduling is
    // changed and read.
    std::thread waiting([&] {
        std::unique_lock lock(mutex);
        id = gettid();
        changed.notify_all();
        changed.wait(lock, [&] { return done; });
    });
    long thread = 0;
    {
        std::unique_lock lock(mutex);
        // Zero means not yet published. The predicate also covers a notification sent before this
        // wait began.
        changed.wait(lock, [&] { return id != 0; });
        thread = id;
    }
    // Whether the process may do this depends on the machine, so the expected result is asked
    // first and both outcomes are checked.
    const bool may = testing_support::mayScheduleRealtime(kPriority);
    EXPECT_EQ(platform::makeThreadRealtimeItself(thread, kPriority), may);
    const int policy = sched_getscheduler(static_cast<pid_t>(thread));
    sched_param parameters{};
    ASSERT_EQ(sched_getparam(static_cast<pid_t>(thread), &parameters), 0);
    if (may) {
        // The kernel reports the reset-on-fork flag combined with the policy, so comparing with
        // SCHED_RR alone would fail.
        EXPECT_EQ(policy, SCHED_RR | SCHED_RESET_ON_FORK);
        EXPECT_EQ(parameters.sched_priority, kPriority);
        // Bounded as the service bounds the threads it makes real-time.
        rlimit cpu{};
        ASSERT_EQ(getrlimit(RLIMIT_RTTIME, &cpu), 0);
        EXPECT_LE(cpu.rlim_max, 200'000u) << "a real-time thread whose CPU nothing bounds";
    } else {
        EXPECT_EQ(policy, SCHED_OTHER);
    }
    {
        // Setting done under the mutex keeps the waiting thread from missing the change between
        // its check and its sleep.
        std::lock_guard lock(mutex);
        done = true;
    }
    changed.notify_all();
    waiting.join();
    // The id fits a pid_t but lies above the highest one Linux hands out, so this is false even
    // where real-time is allowed.
    EXPECT_FALSE(platform::makeThreadRealtimeItself(0x7ffffff0, kPriority)) << "a thread that is not there";
}

}  // namespace
