// What the side-by-side benchmarks share: a wrapper that records the ffmpeg commands the
// transcoder runs (named in VC_FFMPEG), those commands read back and made runnable directly,
// timed runs, and sources that do not compress trivially (a test picture under moving noise,
// a tone under noise), so the encoders do real work.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace bench {

// A script at `path` that appends its arguments (NUL-separated, records ended by \1) to `log`
// and runs `program` with them.
QString RecordingWrapper(const QString& path, const QString& log, const QString& program);

// The recorded commands, in order.
QList<QStringList> Recorded(const QString& log);

// A recorded ffmpeg command as it runs on its own: the progress pipe goes to /dev/null and the
// transcoder's unnamed output becomes `output`.
QStringList Direct(QStringList args, const QString& output);

// Runs the program to its end, reading its output as a reader would; the seconds it took.
double TimedRun(const QString& program, const QStringList& args,
                const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment());

// A video clip of moving noise over a test picture, with a tone under noise.
bool MakeBusyClip(const QString& path, double seconds, const QString& size);
// A sound file of a tone under noise.
bool MakeBusyAudio(const QString& path, double seconds);

} // namespace bench
