// Preloaded into a program the benchmarks measure (LD_PRELOAD): one line for each
// playback stream it connects and disconnects and for each underflow the sound
// server tells it of, appended to the file MOTIVO_STREAM_EVENTS names:
//   <steady clock, s> <pid> open|underflow|close <stream serial in the process> <stream name>
// The client's view is the same on PulseAudio and on pipewire-pulse, whose logs name
// these events differently (and the latter writes an underflow line at most once in
// a while); and nothing is asked of the server, whose main thread also passes the
// program's audio on.
//
// The program's sound module is loaded with RTLD_LOCAL, so libpulse may be out of
// reach of RTLD_NEXT: its functions are then looked up in the loaded libpulse itself.

#include <pulse/stream.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

namespace {

struct Stream {
    int serial = 0;
    std::string name;
    bool open = false;
    pa_stream_notify_cb_t underflow = nullptr;  // the program's own handler
    void* userdata = nullptr;
};

std::mutex& guard()
{
    static std::mutex mutex;
    return mutex;
}

std::map<const pa_stream*, Stream>& streams()
{
    static std::map<const pa_stream*, Stream> known;
    return known;
}

template <typename Function>
Function real(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == nullptr) {
        static void* const library = dlopen("libpulse.so.0", RTLD_NOW | RTLD_LOCAL);
        found = library != nullptr ? dlsym(library, name) : nullptr;
    }
    if (found == nullptr)
        std::abort();  // no libpulse behind this one: the program could not have called it
    return reinterpret_cast<Function>(found);
}

void write(const char* event, const Stream& stream)
{
    static const int file = [] {
        const char* path = std::getenv("MOTIVO_STREAM_EVENTS");
        return path != nullptr ? open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644) : -1;
    }();
    if (file < 0)
        return;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    char line[512];
    const int length = std::snprintf(line, sizeof line, "%.6f %d %s %d %s\n", now, static_cast<int>(getpid()),
                                     event, stream.serial, stream.name.c_str());
    if (length > 0)
        (void)!::write(file, line, static_cast<std::size_t>(std::min<int>(length, sizeof line - 1)));
}

pa_stream* named(pa_stream* stream, const char* name)
{
    if (stream == nullptr)
        return stream;
    static int serials = 0;
    const std::lock_guard lock(guard());
    streams()[stream] = Stream{++serials, name != nullptr ? name : "", false, nullptr, nullptr};
    return stream;
}

void onUnderflow(pa_stream* stream, void*)
{
    pa_stream_notify_cb_t handler = nullptr;
    void* userdata = nullptr;
    {
        const std::lock_guard lock(guard());
        const auto found = streams().find(stream);
        if (found == streams().end())
            return;
        write("underflow", found->second);
        handler = found->second.underflow;
        userdata = found->second.userdata;
    }
    if (handler != nullptr)
        handler(stream, userdata);
}

}  // namespace

extern "C" {

pa_stream* pa_stream_new(pa_context* context, const char* name, const pa_sample_spec* spec, const pa_channel_map* map)
{
    static const auto next = real<decltype(&pa_stream_new)>("pa_stream_new");
    return named(next(context, name, spec, map), name);
}

pa_stream* pa_stream_new_with_proplist(pa_context* context, const char* name, const pa_sample_spec* spec,
                                       const pa_channel_map* map, pa_proplist* properties)
{
    static const auto next = real<decltype(&pa_stream_new_with_proplist)>("pa_stream_new_with_proplist");
    static const auto property = real<decltype(&pa_proplist_gets)>("pa_proplist_gets");
    if (name == nullptr && properties != nullptr)
        name = property(properties, PA_PROP_MEDIA_NAME);
    return named(next(context, name, spec, map, properties), name);
}

void pa_stream_set_underflow_callback(pa_stream* stream, pa_stream_notify_cb_t handler, void* userdata)
{
    static const auto next = real<decltype(&pa_stream_set_underflow_callback)>("pa_stream_set_underflow_callback");
    {
        const std::lock_guard lock(guard());
        Stream& known = streams()[stream];
        known.underflow = handler;
        known.userdata = userdata;
    }
    // Ours stays in place: an underflow is written down whether the program listens or not.
    next(stream, onUnderflow, nullptr);
}

int pa_stream_connect_playback(pa_stream* stream, const char* device, const pa_buffer_attr* attributes,
                               pa_stream_flags_t flags, const pa_cvolume* volume, pa_stream* syncWith)
{
    static const auto next = real<decltype(&pa_stream_connect_playback)>("pa_stream_connect_playback");
    static const auto setUnderflow =
        real<decltype(&pa_stream_set_underflow_callback)>("pa_stream_set_underflow_callback");
    const int result = next(stream, device, attributes, flags, volume, syncWith);
    if (result == 0) {
        setUnderflow(stream, onUnderflow, nullptr);
        const std::lock_guard lock(guard());
        Stream& known = streams()[stream];
        known.open = true;
        write("open", known);
    }
    return result;
}

int pa_stream_disconnect(pa_stream* stream)
{
    static const auto next = real<decltype(&pa_stream_disconnect)>("pa_stream_disconnect");
    {
        const std::lock_guard lock(guard());
        const auto found = streams().find(stream);
        if (found != streams().end() && found->second.open) {
            found->second.open = false;
            write("close", found->second);
        }
    }
    return next(stream);
}

}  // extern "C"
