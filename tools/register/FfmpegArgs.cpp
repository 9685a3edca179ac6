#include "tools/register/FfmpegArgs.h"

#include "transcoder/MpegPs.h"

#include <algorithm>
#include <cstdio>

namespace reg {

namespace {

std::string hexId(int id)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%x", id);
    return buf;
}

// Takes every video filter out of the options, each as ",FILTER".
std::string takeVideoFilters(std::vector<std::string>& options)
{
    std::string filters;
    for (size_t i = 0; i + 1 < options.size();) {
        const std::string& o = options[i];
        if (o == "-vf" || o == "-filter:v" || o == "-filter:v:0") {
            filters += "," + options[i + 1];
            options.erase(options.begin() + static_cast<long>(i), options.begin() + static_cast<long>(i) + 2);
        } else {
            ++i;
        }
    }
    return filters;
}

void addDvdInput(OutputPlan& plan, const DvdFacts& dvd, FfmpegCall& call)
{
    std::vector<std::string>& args = call.args;
    const transcoder::VtsLocator& ref = dvd.locator;
    // Probe far enough to meet the chosen streams' first packets, however late they come.
    long long needed = 0;
    if (ref.audioId)
        needed = std::max(needed, dvd.audioFirst);
    if (ref.subpictureId)
        needed = std::max(needed, dvd.subtitleFirst);
    const long long probeSize = std::max(5000000LL, needed + 4000000LL);
    args.insert(args.end(), {"-f", "mpeg", "-probesize", std::to_string(probeSize)});
    if (needed > 0)
        args.insert(args.end(), {"-analyzeduration", "100000000000"});
    const bool burn = ref.subpictureId && dvd.subtitleFirst >= 0;
    if (burn && !dvd.paletteOption.empty())
        args.insert(args.end(), {"-palette", dvd.paletteOption});
    args.insert(args.end(), {"-i", "pipe:0"});
    const bool unknownMuxer = plan.videoEncoder.empty() && plan.audioEncoder.empty();
    if (!plan.noVideo && (!plan.videoEncoder.empty() || unknownMuxer)) {
        if (burn) {
            // Overlay at the DVD's own size, before any scaling to the output size. ffmpeg
            // refuses -vf beside -filter_complex, so the profile's video filter joins the graph.
            const std::string videoFilter = takeVideoFilters(plan.options);
            args.insert(args.end(), {"-filter_complex",
                                     "[0:v:0][0:#" + hexId(transcoder::ffmpegStreamId(ref.subpictureId))
                                         + "]overlay=eof_action=pass" + videoFilter + "[burned]",
                                     "-map", "[burned]"});
        } else {
            args.insert(args.end(), {"-map", "0:v:0"});
        }
    }
    const std::string sectors = "sectors " + std::to_string(ref.start) + " to " + std::to_string(ref.end);
    if (ref.subpictureId && !burn)
        call.notes.push_back("subtitle " + hexId(ref.subpictureId) + " has no packet in " + sectors
                             + "; nothing is burned in");
    if (ref.audioId && !plan.noAudio && (!plan.audioEncoder.empty() || unknownMuxer)) {
        if (dvd.audioFirst >= 0)
            args.insert(args.end(), {"-map", "0:#" + hexId(transcoder::ffmpegStreamId(ref.audioId))});
        else
            call.notes.push_back("audio stream " + hexId(ref.audioId) + " has no packet in " + sectors
                                 + "; the output has no audio");
    }
}

} // namespace

FfmpegCall ffmpegArguments(OutputPlan plan, const std::string& input, const DvdFacts* dvd,
                           const std::string& outputUrl, bool unnamedOutput, const cut::Cut& cut)
{
    FfmpegCall call;
    const std::optional<std::vector<std::string>> seek = applyCut(cut, plan.options, call.refusal);
    if (!seek)
        return call;
    call.args = {"-hide_banner", "-nostdin", "-nostats", "-loglevel", "info", "-progress", "pipe:3", "-y"};
    if (dvd) {
        addDvdInput(plan, *dvd, call);
        // Sectors on a pipe cannot be sought: a seek before the input would read ahead and lose
        // its place. As an output option the start is decoded up to and dropped, audio alike.
        call.args.insert(call.args.end(), seek->begin(), seek->end());
    } else {
        call.args.insert(call.args.end(), seek->begin(), seek->end());
        // A local path always reaches ffmpeg as a file, whatever protocol its name looks like.
        call.args.insert(call.args.end(), {"-i", "file:" + input});
    }
    if (unnamedOutput && !plan.explicitFormat)
        call.args.insert(call.args.end(), {"-f", plan.muxer});
    call.args.insert(call.args.end(), plan.options.begin(), plan.options.end());
    call.args.push_back(outputUrl);
    return call;
}

} // namespace reg
