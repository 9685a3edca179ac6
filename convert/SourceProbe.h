// The probe of one source file: register.dat describes it ("-i PATH") and its report becomes the
// job list's record, or the reason the file cannot be added, told as the add report tells it.
// A probe either runs beside the caller's work (start(), its result handed to a callback from
// the event loop) or is waited for (run(): a nested loop waits, so the window stays responsive
// and the command line can still take a signal). One probe at a time. Qt Core only.
#pragma once

#include "core/SharedTypes.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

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
    using Done = std::function<void(const Result&)>;

    SourceProbe();
    SourceProbe(const SourceProbe&) = delete;
    SourceProbe& operator=(const SourceProbe&) = delete;
    // A probe still running is killed with its group.
    ~SourceProbe();

    // Starts probing `path` with the transcoder at `encoderPath` run in `workDir` and returns at
    // once; `done` gets the result from the event loop (also after kill(): the file's failure).
    // False, and nothing started, while another probe runs.
    bool start(const QString& encoderPath, const QString& path, const QString& workDir, Done done);
    // Probes `path` and waits for its end.
    Result run(const QString& encoderPath, const QString& path, const QString& workDir);
    bool isRunning() const;
    // Ends a running probe (and its process group) at once; its result tells the file's failure.
    void kill();

private:
    struct Pending;
    std::unique_ptr<Pending> pending_;
};

} // namespace convert
