// libmpv, opened the first time a preview plays instead of being linked: its libraries
// (decoders, filters, renderers, fonts) cost start time and memory that a user who only
// converts would pay for nothing. Its client API is plain C, so a table of the functions the
// player calls, looked up and checked once, is all the program needs.
#pragma once

#include <QString>

#include <mpv/client.h>
#include <mpv/stream_cb.h>

namespace preview {

struct MpvApi {
    decltype(&::mpv_client_api_version) client_api_version;
    decltype(&::mpv_create) create;
    decltype(&::mpv_initialize) initialize;
    decltype(&::mpv_terminate_destroy) terminate_destroy;
    decltype(&::mpv_set_option) set_option;
    decltype(&::mpv_set_option_string) set_option_string;
    decltype(&::mpv_command) command;
    decltype(&::mpv_set_property) set_property;
    decltype(&::mpv_set_property_string) set_property_string;
    decltype(&::mpv_get_property) get_property;
    decltype(&::mpv_get_property_string) get_property_string;
    decltype(&::mpv_observe_property) observe_property;
    decltype(&::mpv_request_log_messages) request_log_messages;
    decltype(&::mpv_wait_event) wait_event;
    decltype(&::mpv_set_wakeup_callback) set_wakeup_callback;
    decltype(&::mpv_error_string) error_string;
    decltype(&::mpv_free) free;
    decltype(&::mpv_free_node_contents) free_node_contents;
    decltype(&::mpv_stream_cb_add_ro) stream_cb_add_ro;
};

// The library is looked for under this name: VC_LIBMPV when it is set (a file name or a path),
// else Debian's "libmpv.so.2" and then the development link "libmpv.so".
constexpr const char* LibraryVariable = "VC_LIBMPV";

// libmpv's functions, loaded by the first call and kept for the program's life; nullptr when
// the library cannot be loaded or lacks a function the player needs, with the reason in
// `error` (one line; the same answer on every call, the attempt is made once).
const MpvApi* Mpv(QString* error = nullptr);

} // namespace preview
