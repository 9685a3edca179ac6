// The window's IFO reader: each IFO file is read by dvd-info (--lines) in a process of its own,
// so that a title set whose bytes crash libdvdread costs that title set only. What dvd-info
// reports is kept in memory and served like any table; a refusal, a crash or a run past the
// time limit makes ifoOpen fail and names the file and the reason in refusals().
#pragma once

#include "dvd/TableIfoReader.h"

#include <functional>

namespace dvd {

class ProcessIfoReader : public TableIfoReader {
public:
    // `dvdInfo` is the dvd-info program; `pump` (if any) runs while a reader process works, so
    // the window keeps responding.
    explicit ProcessIfoReader(QString dvdInfo, std::function<void()> pump = {}, int timeoutMs = 30000);

    int ifoOpen(const QString& ifoPath) override;
    QStringList refusals() const override { return refusals_; }

private:
    QString dvdInfo_;
    std::function<void()> pump_;
    int timeoutMs_;
    QStringList refusals_;
};

} // namespace dvd
