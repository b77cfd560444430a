#include "platform/RealtimeKit.h"

#include <dbus/dbus.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/types.h>

#include <algorithm>
#include <cstdint>
#include <memory>

namespace platform {

namespace {

constexpr const char* kService = "org.freedesktop.RealtimeKit1";
constexpr const char* kPath = "/org/freedesktop/RealtimeKit1";
constexpr int kTimeoutMs = 1000;

struct ConnectionClose {
    void operator()(DBusConnection* connection) const
    {
        dbus_connection_close(connection);
        dbus_connection_unref(connection);
    }
};
using Connection = std::unique_ptr<DBusConnection, ConnectionClose>;

struct MessageUnref {
    void operator()(DBusMessage* message) const { dbus_message_unref(message); }
};
using Message = std::unique_ptr<DBusMessage, MessageUnref>;

// A private connection: the process's shared one, if any, is not ours to close.
Connection connectTo(const std::string& busAddress)
{
    DBusError error;
    dbus_error_init(&error);
    DBusConnection* connection = nullptr;
    if (busAddress.empty()) {
        connection = dbus_bus_get_private(DBUS_BUS_SYSTEM, &error);
    } else {
        connection = dbus_connection_open_private(busAddress.c_str(), &error);
        if (connection && !dbus_bus_register(connection, &error)) {
            ConnectionClose{}(connection);
            connection = nullptr;
        }
    }
    dbus_error_free(&error);
    if (connection)
        dbus_connection_set_exit_on_disconnect(connection, false);
    return Connection(connection);
}

Message call(DBusConnection* connection, Message request)
{
    DBusError error;
    dbus_error_init(&error);
    Message reply(dbus_connection_send_with_reply_and_block(connection, request.get(), kTimeoutMs, &error));
    dbus_error_free(&error);
    return reply;
}

// The service's integer property, or `fallback` when it does not say.
long long property(DBusConnection* connection, const char* name, long long fallback)
{
    Message request(dbus_message_new_method_call(kService, kPath, "org.freedesktop.DBus.Properties", "Get"));
    if (!request)
        return fallback;
    const char* interface = kService;
    dbus_message_append_args(request.get(), DBUS_TYPE_STRING, &interface, DBUS_TYPE_STRING, &name,
                             DBUS_TYPE_INVALID);
    const Message reply = call(connection, std::move(request));
    DBusMessageIter iter;
    if (!reply || !dbus_message_iter_init(reply.get(), &iter) || dbus_message_iter_get_arg_type(&iter) != DBUS_TYPE_VARIANT)
        return fallback;
    DBusMessageIter value;
    dbus_message_iter_recurse(&iter, &value);
    switch (dbus_message_iter_get_arg_type(&value)) {
    case DBUS_TYPE_INT32: {
        dbus_int32_t number = 0;
        dbus_message_iter_get_basic(&value, &number);
        return number;
    }
    case DBUS_TYPE_INT64: {
        dbus_int64_t number = 0;
        dbus_message_iter_get_basic(&value, &number);
        return number;
    }
    default: return fallback;
    }
}

// RealtimeKit serves only a process whose real-time threads cannot hog a core: one
// whose RLIMIT_RTTIME is at most the service's RTTimeUSecMax.
void limitRealtimeCpu(long long mostUs)
{
    if (mostUs <= 0)
        return;
    rlimit limit{};
    if (getrlimit(RLIMIT_RTTIME, &limit) != 0)
        return;
    const auto most = static_cast<rlim_t>(mostUs);
    if (limit.rlim_max != RLIM_INFINITY && limit.rlim_max <= most && limit.rlim_cur <= most)
        return;
    limit.rlim_cur = std::min(limit.rlim_cur, most);
    limit.rlim_max = std::min(limit.rlim_max, most);
    setrlimit(RLIMIT_RTTIME, &limit);
}

}  // namespace

bool makeThreadRealtime(long threadId, int priority, const std::string& busAddress)
{
    const Connection connection = connectTo(busAddress);
    if (!connection)
        return false;
    const long long most = property(connection.get(), "MaxRealtimePriority", priority);
    limitRealtimeCpu(property(connection.get(), "RTTimeUSecMax", 0));
    Message request(dbus_message_new_method_call(kService, kPath, kService, "MakeThreadRealtime"));
    if (!request)
        return false;
    dbus_uint64_t thread = static_cast<dbus_uint64_t>(threadId);
    dbus_uint32_t granted = static_cast<dbus_uint32_t>(std::clamp<long long>(priority, 1, std::max(1LL, most)));
    dbus_message_append_args(request.get(), DBUS_TYPE_UINT64, &thread, DBUS_TYPE_UINT32, &granted,
                             DBUS_TYPE_INVALID);
    const Message reply = call(connection.get(), std::move(request));
    return reply && dbus_message_get_type(reply.get()) == DBUS_MESSAGE_TYPE_METHOD_RETURN;
}

// As RealtimeKit schedules it: round robin, a child of the thread starts at the
// ordinary priority, and real-time CPU without a sleep is bounded as the service's
// default bounds it, so that a thread that never sleeps cannot freeze its core.
bool makeThreadRealtimeItself(long threadId, int priority)
{
    constexpr long long kRealtimeCpuMostUs = 200'000;
    limitRealtimeCpu(kRealtimeCpuMostUs);
    rlimit limit{};
    if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && limit.rlim_cur > 0)
        priority = std::min(priority, static_cast<int>(limit.rlim_cur));
    sched_param parameters{};
    parameters.sched_priority = std::max(1, priority);
    // Linux takes a thread's id where a process's is asked.
    return sched_setscheduler(static_cast<pid_t>(threadId), SCHED_RR | SCHED_RESET_ON_FORK, &parameters) == 0;
}

}  // namespace platform
