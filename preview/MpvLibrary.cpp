#include "preview/MpvLibrary.h"

#include <QByteArrayList>

#include <dlfcn.h>

namespace preview {

namespace {

struct Loaded {
    MpvApi api{};
    bool ok = false;
    QString error;
};

// Looks every function up; false with the first one missing.
bool resolve(void* library, MpvApi& api, QString& error)
{
    bool ok = true;
    auto get = [&](auto& slot, const char* name) {
        if (!ok)
            return;
        slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(::dlsym(library, name));
        if (!slot) {
            ok = false;
            error = QStringLiteral("it has no function %1").arg(QLatin1String(name));
        }
    };
    get(api.client_api_version, "mpv_client_api_version");
    get(api.create, "mpv_create");
    get(api.initialize, "mpv_initialize");
    get(api.terminate_destroy, "mpv_terminate_destroy");
    get(api.set_option, "mpv_set_option");
    get(api.set_option_string, "mpv_set_option_string");
    get(api.command, "mpv_command");
    get(api.set_property, "mpv_set_property");
    get(api.set_property_string, "mpv_set_property_string");
    get(api.get_property, "mpv_get_property");
    get(api.get_property_string, "mpv_get_property_string");
    get(api.observe_property, "mpv_observe_property");
    get(api.request_log_messages, "mpv_request_log_messages");
    get(api.wait_event, "mpv_wait_event");
    get(api.set_wakeup_callback, "mpv_set_wakeup_callback");
    get(api.error_string, "mpv_error_string");
    get(api.free, "mpv_free");
    get(api.free_node_contents, "mpv_free_node_contents");
    get(api.stream_cb_add_ro, "mpv_stream_cb_add_ro");
    return ok;
}

Loaded load()
{
    Loaded l;
    const QByteArray chosen = qgetenv(LibraryVariable);
    const QByteArrayList names = chosen.isEmpty() ? QByteArrayList{"libmpv.so.2", "libmpv.so"} : QByteArrayList{chosen};
    void* library = nullptr;
    QString why;
    for (const QByteArray& name : names) {
        // Local: its symbols (and its FFmpeg libraries') stay out of the global scope, so no
        // library loaded later binds to them by accident.
        library = ::dlopen(name.constData(), RTLD_NOW | RTLD_LOCAL);
        if (library)
            break;
        if (why.isEmpty())  // the first name's reason is the telling one; it names the file
            why = QString::fromLocal8Bit(::dlerror());
    }
    if (!library) {
        l.error = why;
        return l;
    }
    QString missing;
    if (!resolve(library, l.api, missing)) {
        l.error = QStringLiteral("libmpv is not usable: %1").arg(missing);
        ::dlclose(library);
        return l;
    }
    // The same major version is the same contract: minor versions only add to it.
    const unsigned long version = l.api.client_api_version();
    if (version >> 16 != MPV_CLIENT_API_VERSION >> 16) {
        l.error = QStringLiteral("libmpv has client API %1.%2, the preview needs %3.x")
                      .arg(version >> 16).arg(version & 0xffff).arg(MPV_CLIENT_API_VERSION >> 16);
        ::dlclose(library);
        return l;
    }
    // Kept loaded for good: libmpv's threads and atexit handlers may refer to it until the end.
    l.ok = true;
    return l;
}

} // namespace

const MpvApi* Mpv(QString* error)
{
    static const Loaded loaded = load();
    if (error)
        *error = loaded.error;
    return loaded.ok ? &loaded.api : nullptr;
}

} // namespace preview
