// Records that several subsystems share: what the probe learnt about a source, and one encode job.
#pragma once

#include "core/Cut.h"

#include <QString>
#include <QtGlobal>

// What the transcoder reported about one source; one per job-list row. Every field is text.
struct Toriginalinfo {
    QString SourcePath;   // full path of the source file (empty for DVD rows)
    QString FrameSize;    // width "x" height, e.g. 640x480
    QString DurationText; // HH:MM:SS, or empty
    QString VideoKbps;    // decimal kbit/s
    QString AudioKbps;    // decimal kbit/s
    cut::Cut Cut;         // the part of the source the row converts; unset: all of it
    // The source has a picture. Without one FrameSize still holds the size the estimate
    // assumes, but the job list shows none.
    bool HasVideo = true;
};

// One encode job. The option pieces are complete texts with their own spaces ("" when absent).
struct intputrec {
    QString InputPath;        // source path, or a "vts://" locator for DVD jobs
    QString OutputPath;
    QString EncoderPath;      // program directory + "register.dat"
    QString WorkDir;          // program directory; the child's current directory
    QString VideoRateArg;     // " -r 25 -b N " piece
    QString AudioRateArg;     // " -ab N" piece
    qint32 DurationSec = 0;
    QString ProfileArgs;      // the profile's argument line, or the " -target " piece
    QString SizeArg;          // " -s WxH" piece
    QString SampleRateArg;    // " -ar N " piece
    QString ChannelsArg;      // " -ac 2 " or " -ac 1 "
    QString AspectArg;        // " -aspect R" piece
    QString DurationLimitArg; // " -t HH:MM:SS" piece of DVD jobs
    cut::Cut Cut;             // the part of the input converted, in the input's own time; unset: all
};
