// The probe of one source file: register.dat describes it ("-i PATH") and its report becomes the
// job list's record, or the reason the file cannot be added, told as the add report tells it.
// The caller's event loop keeps running meanwhile (a nested loop waits for the probe), so the
// window stays responsive and the command line can still take a signal. Qt Core only.
#pragma once

#include "core/SharedTypes.h"

#include <QString>

#include <optional>

namespace transcoder {
class Run;
}

namespace convert {

class SourceProbe {
public:
    // A probe that prints nothing more for this long is given up (the file is reported).
    static constexpr int SilenceLimitMs = 60000;

    struct Result {
        std::optional<Toriginalinfo> record;  // set when the file can be added
        QString reason;                       // why not, for the user
        bool aborted = false;                 // the wait was ended from outside (the program quits)
    };

    SourceProbe() = default;
    SourceProbe(const SourceProbe&) = delete;
    SourceProbe& operator=(const SourceProbe&) = delete;
    // A probe still running is killed with its group.
    ~SourceProbe();

    // Probes `path` with the transcoder at `encoderPath` run in `workDir`, waiting for its end.
    Result run(const QString& encoderPath, const QString& path, const QString& workDir);
    bool isRunning() const { return running_; }
    // Ends a running probe (and its process group) at once; its result tells the file's failure.
    void kill();

private:
    transcoder::Run* run_ = nullptr;
    bool running_ = false;
};

} // namespace convert
