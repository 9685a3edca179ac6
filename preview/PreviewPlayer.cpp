#include "preview/PreviewPlayer.h"

#include "preview/MpvLibrary.h"
#include "preview/VtsSource.h"
#include "transcoder/VtsLocator.h"

#include <QEventLoop>
#include <QFile>
#include <QFileInfo>

#include <QDir>

#include <clocale>
#include <cstdio>
#include <cstring>

#include <malloc.h>

namespace {

constexpr quint64 kTimePos = 1;

// A render node is what a hardware OpenGL driver draws through. Without one, OpenGL would be
// Mesa's software rasteriser: a large compiler loaded for good and hundreds of MiB touched,
// slower than plain X11 drawing at a preview's size.
bool hardwareGl()
{
    return !QDir(QStringLiteral("/dev/dri")).entryList({QStringLiteral("renderD*")}, QDir::System).isEmpty();
}

} // namespace

PreviewPlayer::PreviewPlayer(QObject* parent) : QObject(parent) {}

PreviewPlayer::~PreviewPlayer()
{
    DestroyPreviewWindow();
}

bool PreviewPlayer::available(QString* why)
{
    return preview::Mpv(why) != nullptr;
}

void PreviewPlayer::setOption(const char* name, const char* value)
{
    if (api_->set_option_string(mpv_, name, value) < 0)
        std::fprintf(stderr, "preview: option %s=%s refused\n", name, value);
}

void PreviewPlayer::InitPreviewWindow(quintptr handle, qint32, qint32)
{
    DestroyPreviewWindow();
    QString why;
    api_ = preview::Mpv(&why);
    if (!api_) {
        std::fprintf(stderr, "preview: %s\n", qPrintable(why));
        return;
    }
    // libmpv refuses to start unless numbers are formatted the C way.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = api_->create();
    if (!mpv_) {
        std::fprintf(stderr, "preview: the player could not be created\n");
        return;
    }
    setOption("config", "no");
    setOption("terminal", "no");
    setOption("idle", "yes");
    setOption("keep-open", "no");
    // No scripts: they run on detached threads that could outlive the player.
    setOption("load-scripts", "no");
    setOption("ytdl", "no");
    setOption("osc", "no");
    setOption("load-stats-overlay", "no");
    setOption("load-osd-console", "no");
    setOption("load-auto-profiles", "no");
    setOption("osd-level", "0");
    setOption("resume-playback", "no");
    // Mouse and keys belong to the window, not to the video.
    setOption("input-default-bindings", "no");
    setOption("input-vo-keyboard", "no");
    setOption("input-cursor", "no");
    setOption("cursor-autohide", "no");
    // MPEG program streams overshoot a seek by up to 0.4 s without this.
    setOption("hr-seek-demuxer-offset", "1");
    setOption("audio-display", "no");
    // A preview reads a local file: a few seconds ahead are plenty, not the default 150 MiB
    // ahead and 50 MiB behind.
    setOption("cache", "no");
    setOption("demuxer-max-bytes", "16MiB");
    setOption("demuxer-max-back-bytes", "4MiB");
    if (handle != 0) {
        int64_t wid = int64_t(handle);
        api_->set_option(mpv_, "wid", MPV_FORMAT_INT64, &wid);
        // OpenGL on X11 (EGL) where a GPU draws it, else plain X11 drawing. Only the X11
        // context: the others probe the console (DRM/KMS), pointless inside a window, and
        // without a terminal that probe closes descriptors it does not own, which broke the
        // window's X connection.
        if (hardwareGl()) {
            setOption("vo", "gpu,x11");
            setOption("gpu-context", "x11egl");
        } else {
            setOption("vo", "x11");
        }
        // Ends in null so a machine without a sound device still shows the picture.
        setOption("ao", "pipewire,pulse,alsa,null");
    } else {
        setOption("vo", "null");
        setOption("ao", "null");
    }
    if (untimed_) {
        setOption("untimed", "yes");
        setOption("ao-null-untimed", "yes");
    }

    if (api_->initialize(mpv_) < 0) {
        std::fprintf(stderr, "preview: the player could not be started\n");
        api_->terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    api_->request_log_messages(mpv_, "error");
    preview::RegisterVtsProtocol(*api_, mpv_);
    api_->observe_property(mpv_, kTimePos, "time-pos", MPV_FORMAT_DOUBLE);
    api_->set_wakeup_callback(mpv_, &PreviewPlayer::wakeup, this);
    startSeconds_ = 0;
    pendingSeek_ = -1;
}

void PreviewPlayer::SetEventFuntion(PositionFunction function)
{
    onPosition_ = std::move(function);
}

void PreviewPlayer::Seek(qint32 seconds)
{
    if (!mpv_)
        return;
    seconds = std::max<qint32>(seconds, 0);
    if (!playing_) {
        startSeconds_ = seconds;
        return;
    }
    if (!loaded_) {
        pendingSeek_ = seconds;
        return;
    }
    const QByteArray target = QByteArray::number(seconds);
    const char* cmd[] = {"seek", target.constData(), "absolute+exact", nullptr};
    api_->command(mpv_, cmd);
}

bool PreviewPlayer::Play(const QByteArray& source)
{
    if (!mpv_ || playing_)
        return false;
    const bool dvd = transcoder::IsVtsLocator(source.toStdString());
    if (dvd) {
        std::string error;
        const std::optional<transcoder::VtsLocator> vts = transcoder::ParseVtsLocator(source.toStdString(), error);
        if (!vts) {
            std::fprintf(stderr, "preview: %s\n", error.c_str());
            return false;
        }
        // The source holds the chosen streams only: the first of each kind is the one.
        api_->set_property_string(mpv_, "aid", vts->audioId ? "1" : "no");
        api_->set_property_string(mpv_, "sid", vts->subpictureId ? "1" : "no");
    }
    if (startSeconds_ > 0)
        api_->set_property_string(mpv_, "start", QByteArray::number(startSeconds_).constData());
    startSeconds_ = 0;

    // A path that is not a "vts://" reference is always a local file, never a protocol or a
    // folder.
    QByteArray target = source;
    if (!dvd) {
        if (!QFileInfo(QFile::decodeName(source)).isFile()) {
            std::fprintf(stderr, "preview: no such file: %s\n", source.constData());
            return false;
        }
        if (!source.startsWith('/'))
            target = "./" + source;
    }
    const char* cmd[] = {"loadfile", target.constData(), "replace", dvd ? preview::VtsLoadOptions : nullptr, nullptr};
    playing_ = true;
    loaded_ = false;
    ended_ = false;
    failed_ = false;
    pendingSeek_ = -1;
    if (api_->command(mpv_, cmd) < 0) {
        playing_ = false;
        return false;
    }
    QEventLoop loop;
    playLoop_ = &loop;
    if (!ended_)
        loop.exec();
    playLoop_ = nullptr;
    playing_ = false;
    loaded_ = false;
    return !failed_;
}

void PreviewPlayer::Pause()
{
    if (!mpv_)
        return;
    const char* cmd[] = {"cycle", "pause", nullptr};
    api_->command(mpv_, cmd);
}

void PreviewPlayer::Stop()
{
    if (!mpv_ || !playing_)
        return;
    const char* cmd[] = {"stop", nullptr};
    api_->command(mpv_, cmd);
}

void PreviewPlayer::DestroyPreviewWindow()
{
    if (!mpv_)
        return;
    mpv_handle* mpv = mpv_;
    mpv_ = nullptr;
    // Joins libmpv's threads; no callback runs after this returns.
    api_->terminate_destroy(mpv);
    // The decoders' and the demuxer's buffers were freed in the threads' own heaps, which keep
    // them unless asked: give the memory back to the system.
    malloc_trim(0);
    if (playLoop_) {
        ended_ = true;
        playLoop_->quit();
    }
}

QString PreviewPlayer::property(const char* name) const
{
    if (!mpv_)
        return {};
    char* value = api_->get_property_string(mpv_, name);
    if (!value)
        return {};
    const QString text = QString::fromUtf8(value);
    api_->free(value);
    return text;
}

bool PreviewPlayer::Screenshot(const QString& file)
{
    if (!mpv_)
        return false;
    const QByteArray path = QFile::encodeName(file);
    const char* cmd[] = {"screenshot-to-file", path.constData(), "subtitles", nullptr};
    return api_->command(mpv_, cmd) >= 0;
}

void PreviewPlayer::wakeup(void* self)
{
    // Called on any of libmpv's threads: only post, the GUI thread does the work.
    auto* player = static_cast<PreviewPlayer*>(self);
    if (!player->drainPosted_.exchange(true))
        QMetaObject::invokeMethod(player, &PreviewPlayer::drain, Qt::QueuedConnection);
}

void PreviewPlayer::drain()
{
    drainPosted_ = false;
    // A position handler may run a local event loop; the drain it interrupted carries on
    // afterwards, so reports are never handled inside one another.
    if (draining_)
        return;
    draining_ = true;
    while (mpv_) {
        const mpv_event* event = api_->wait_event(mpv_, 0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        switch (event->event_id) {
        case MPV_EVENT_PROPERTY_CHANGE: {
            const auto* p = static_cast<const mpv_event_property*>(event->data);
            if (event->reply_userdata == kTimePos && p->format == MPV_FORMAT_DOUBLE && playing_ && onPosition_) {
                const double seconds = *static_cast<const double*>(p->data);
                onPosition_(seconds);  // may run local event loops, even destroy the player
            }
            break;
        }
        case MPV_EVENT_FILE_LOADED:
            loaded_ = true;
            if (pendingSeek_ >= 0) {
                const qint32 s = pendingSeek_;
                pendingSeek_ = -1;
                Seek(s);
            }
            break;
        case MPV_EVENT_END_FILE: {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            if (end->reason == MPV_END_FILE_REASON_ERROR) {
                failed_ = true;
                std::fprintf(stderr, "preview: %s\n", api_->error_string(end->error));
            } else if (end->reason == MPV_END_FILE_REASON_REDIRECT) {
                failed_ = true;  // a playlist: the preview plays the file itself, not what it names
                Stop();
            }
            ended_ = true;
            if (playLoop_)
                playLoop_->quit();
            break;
        }
        case MPV_EVENT_SHUTDOWN:
            ended_ = true;
            if (playLoop_)
                playLoop_->quit();
            break;
        case MPV_EVENT_LOG_MESSAGE: {
            const auto* m = static_cast<const mpv_event_log_message*>(event->data);
            // Decoders complain about damaged frames after a seek or a cut sector range, and
            // the video outputs about each way of drawing they try before one works.
            const bool expected = !std::strncmp(m->prefix, "ffmpeg/", 7) || !std::strcmp(m->prefix, "ad")
                                  || !std::strcmp(m->prefix, "vd") || !std::strncmp(m->prefix, "vo/", 3);
            if (!expected)
                std::fprintf(stderr, "preview: %s: %s", m->prefix, m->text);
            break;
        }
        default:
            break;
        }
    }
    draining_ = false;
}
