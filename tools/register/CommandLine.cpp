/*
 * Turns an ffmpeg-style argument list into a conversion plan. parseCommandLine takes either a bare
 * "-i SOURCE" probe or a conversion line: leading "-y", a pre-input cut ("-ss", "-to"), exactly
 * one "-i", then output options, with the output path as the last argument. applyCut folds the cut
 * and any output "-t" into one pre-input seek and one duration. planOutput makes two passes over
 * the tokenized output options: the first settles muxer, encoders, sample rate, channels and frame
 * rate; the second copies each option, rewriting renamed encoders, removed options and values the
 * chosen encoder or RealMedia cannot take, and adds a note for each change.
 */
#include "tools/register/CommandLine.h"

#include "tools/register/Snap.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>
#include <set>

namespace reg {

namespace {

// ffmpeg options that take no value; every other option is taken to have one (the next
// argument) unless the next argument is itself an option.
bool isFlag(const std::string& opt)
{
    // Built once, on the first call; a name is a flag only when it matches one of these exactly.
    static const std::set<std::string> flags = {
        "-vn", "-an", "-sn", "-dn", "-y", "-n", "-shortest", "-copyts", "-copytb", "-start_at_zero",
        "-nostdin", "-hide_banner", "-stats", "-nostats", "-benchmark", "-accurate_seek",
        "-noaccurate_seek", "-ignore_unknown", "-copy_unknown", "-xerror", "-re", "-vstats",
        "-dump", "-hex", "-sameq", "-same_quant", "-deinterlace", "-intra", "-psnr"};
    return flags.count(opt) != 0;
}

bool isOption(const std::string& s)
{
    // A dash followed by a digit or a dot reads as a value such as "-1" or "-.5", and a lone "-"
    // is a value too.
    return s.size() > 1 && s[0] == '-' && !std::isdigit(static_cast<unsigned char>(s[1])) && s[1] != '.';
}

// One option with its value, or one stray argument that no option took.
struct Token {
    std::string name;   // option name, or empty for a stray value
    std::string value;
    // Tells an option with no value apart from one whose value is an empty argument.
    bool hasValue = false;
};

// Example: {"-b:v", "1M", "-an", "extra"} gives ("-b:v", "1M"), ("-an") with no value because it
// is a flag, and a stray value "extra" with an empty name.
std::vector<Token> tokenize(const std::vector<std::string>& args)
{
    std::vector<Token> tokens;
    for (size_t i = 0; i < args.size(); ++i) {
        Token t;
        if (!isOption(args[i])) {
            t.value = args[i];
            t.hasValue = true;
        } else {
            t.name = args[i];
            // A flag never takes the next argument; another option takes it only when it is not
            // itself an option.
            if (!isFlag(t.name) && i + 1 < args.size() && !isOption(args[i + 1])) {
                // Advances past the value so it is not tokenized again.
                t.value = args[++i];
                t.hasValue = true;
            }
        }
        tokens.push_back(t);
    }
    return tokens;
}

// "128000", "128k", "1.5M" in bit/s; -1 when not a rate.
long long parseRate(const std::string& s)
{
    if (s.empty())
        return -1;
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    // Nothing parsed or a negative number gives -1.
    if (end == s.c_str() || v < 0)
        return -1;
    double scale = 1;
    // Thousands take 'k' or 'K', millions only 'M'; any other trailing character, such as "1.5m",
    // makes the whole string invalid.
    if (*end == 'k' || *end == 'K')
        scale = 1000, ++end;
    else if (*end == 'M')
        scale = 1000000, ++end;
    if (*end != '\0')
        return -1;
    // Rounds to the nearest bit: "1.5M" gives 1500000 and "128k" gives 128000.
    return static_cast<long long>(v * scale + 0.5);
}

// "25", "29.97", "30000/1001"; 0 when not a plain number.
double parseFrameRate(const std::string& s)
{
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    // A fraction divides: "30000/1001" gives about 29.97; a zero or missing denominator gives 0.
    if (end != s.c_str() && *end == '/') {
        const char* denominator = end + 1;
        const double d = std::strtod(denominator, &end);
        v = d > 0 ? v / d : 0;
    }
    // Trailing text or a rate that is not positive gives 0, which callers read as no frame rate.
    return end != s.c_str() && *end == '\0' && v > 0 ? v : 0;
}

bool parseSize(const std::string& s, int& w, int& h)
{
    const size_t x = s.find('x');
    // The 'x' must be there, and not first or last.
    if (x == std::string::npos || x == 0 || x + 1 >= s.size())
        return false;
    // Only the first 'x' is skipped, so a second 'x', a capital 'X' or a space fails the check.
    for (size_t i = 0; i < s.size(); ++i)
        if (i != x && !std::isdigit(static_cast<unsigned char>(s[i])))
            return false;
    w = std::atoi(s.substr(0, x).c_str());
    h = std::atoi(s.substr(x + 1).c_str());
    // A zero side, as in "0x480", is refused.
    return w > 0 && h > 0;
}

// Encoder names of older ffmpeg builds that 5.1 no longer knows.
std::string currentEncoderName(const std::string& name)
{
    // Names not in the map come back unchanged.
    static const std::map<std::string, std::string> renamed = {
        {"libfaac", "aac"},         {"libvo_aacenc", "aac"},  {"libaacplus", "aac"},
        {"xvid", "libxvid"},        {"libamr_nb", "libopencore_amrnb"}, {"libamr-nb", "libopencore_amrnb"},
        {"libamrnb", "libopencore_amrnb"}};
    const auto it = renamed.find(name);
    return it == renamed.end() ? name : it->second;
}

bool isCodecOption(const std::string& n)
{
    // Exact names only.
    return n == "-vcodec" || n == "-acodec" || n == "-c" || n == "-codec" || n == "-c:v" || n == "-c:a" || n == "-codec:v"
           || n == "-codec:a";
}

// ISO media muxers check codec tags and refuse foreign ones ("Tag XVID incompatible with
// output codec id").
bool isIsoMuxer(const std::string& m)
{
    return m == "mp4" || m == "mov" || m == "ipod" || m == "psp" || m == "3gp" || m == "3g2" || m == "f4v" || m == "ismv";
}

} // namespace

namespace {

// 5000 ms -> "5.000": ffmpeg's plain seconds.
std::string ffmpegSeconds(int64_t ms)
{
    // 65432 ms gives "65.432"; 5007 ms gives frac "7", padded to "5.007".
    std::string frac = std::to_string(ms % 1000);
    return std::to_string(ms / 1000) + "." + std::string(3 - frac.size(), '0') + frac;
}

} // namespace

// Returns the arguments to place before the input and rewrites options in place; with no cut it
// returns nothing and leaves options, any "-t" included, untouched.
std::optional<std::vector<std::string>> applyCut(const cut::Cut& cut, std::vector<std::string>& options,
                                                 std::string& error)
{
    std::vector<std::string> beforeInput;
    if (!cut.isSet())
        return beforeInput;
    // An end without a start cuts from the beginning.
    const int64_t start = cut.startMs.value_or(0);
    std::optional<int64_t> end = cut.endMs;
    std::vector<std::string> kept;
    for (size_t i = 0; i < options.size(); ++i) {
        // Each "-t" whose value parses is removed and counted as an end in the input's time; the
        // earlier of it and the cut's end wins. A "-t" that does not parse is kept.
        const std::optional<int64_t> limit =
            options[i] == "-t" && i + 1 < options.size() ? cut::ParseTime(options[i + 1]) : std::nullopt;
        if (limit) {
            end = end ? std::min(*end, *limit) : *limit;
            ++i;
            continue;
        }
        kept.push_back(options[i]);
    }
    // Example: "-ss 10" with "-t 5" gives end 5000 ms, not past start 10000 ms, so the call fails
    // and options stay as they were.
    if (end && *end <= start) {
        error = "the cut's start (" + cut::FormatTime(start) + ") lies at or past the end of the input ("
              + cut::FormatTime(*end) + "); nothing was converted";
        return std::nullopt;
    }
    // A zero start adds no seek.
    if (start > 0)
        beforeInput = {"-ss", ffmpegSeconds(start)};
    // The duration runs from the seek point: start 10000 ms and end 25000 ms give "-t 15.000".
    if (end)
        kept.insert(kept.end(), {"-t", ffmpegSeconds(*end - start)});
    options = kept;
    return beforeInput;
}

std::string extensionOf(const std::string& path)
{
    // Only a dot after the last '/' counts, so "dir.v1/file" and "clip." give no extension; the
    // result is lowercased, "Clip.AVI" giving "avi".
    const size_t slash = path.find_last_of('/');
    const size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == path.size())
        return {};
    std::string ext = path.substr(dot + 1);
    for (char& c : ext)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::optional<CommandLine> parseCommandLine(const std::vector<std::string>& args, std::string& error)
{
    CommandLine cl;
    // Exactly two arguments, "-i" and a name, mean describe the file; any other line is a
    // conversion.
    if (args.size() == 2 && args[0] == "-i") {
        cl.probe = true;
        cl.input = args[1];
        if (cl.input.empty()) {
            error = "the input name is empty";
            return std::nullopt;
        }
        return cl;
    }
    if (args.empty()) {
        error = "no arguments; use \"-i SOURCE\" to describe a file, or \"-y [-ss START] [-to END] -i INPUT [options] OUTPUT\" to convert";
        return std::nullopt;
    }
    size_t i = 0;
    bool haveInput = false;
    // Before the input: "-y", and the cut ("-ss", "-to", in the input's own time). After it the
    // same names are ffmpeg output options, as any other.
    auto isCut = [&](size_t k) { return !haveInput && (args[k] == "-ss" || args[k] == "-to"); };
    // Stops at the first other argument, or when one argument is left, which is kept back as the
    // output. "-y" is only skipped here.
    while (i + 1 < args.size() && (args[i] == "-y" || args[i] == "-i" || isCut(i))) {
        if (isCut(i)) {
            const bool start = args[i] == "-ss";
            std::string why;
            const std::optional<int64_t> ms = cut::ParseTime(args[i + 1], &why);
            if (!ms) {
                error = std::string("the cut's ") + (start ? "start: " : "end: ") + why;
                return std::nullopt;
            }
            (start ? cl.cut.startMs : cl.cut.endMs) = *ms;
            i += 2;
        } else if (args[i] == "-i") {
            if (haveInput) {
                error = "only one input (-i) is supported";
                return std::nullopt;
            }
            // "-i" needs its name plus at least one more argument for the output.
            if (i + 2 >= args.size()) {
                error = "no output file given";
                return std::nullopt;
            }
            cl.input = args[i + 1];
            haveInput = true;
            i += 2;
        } else {
            ++i;
        }
    }
    if (!haveInput || cl.input.empty()) {
        error = "no input given (-i INPUT must come before the output options)";
        return std::nullopt;
    }
    // The start must lie strictly before the end, so "-ss 10 -to 10" is refused.
    if (cl.cut.startMs && cl.cut.endMs && *cl.cut.startMs >= *cl.cut.endMs) {
        error = "the cut's start (" + cut::FormatTime(*cl.cut.startMs) + ") must come before its end ("
              + cut::FormatTime(*cl.cut.endMs) + ")";
        return std::nullopt;
    }
    // Everything between the input and the last argument is an output option, and any "-i" here is
    // refused.
    for (; i + 1 < args.size(); ++i) {
        if (args[i] == "-i") {
            error = "only one input (-i) is supported";
            return std::nullopt;
        }
        cl.outputOptions.push_back(args[i]);
    }
    // Example: {"-y", "-i", "in.avi", "out.mp4"} leaves no output options and "out.mp4" as the
    // output.
    cl.output = args.back();
    // The output is the last argument whatever it holds; one that looks like a bare option
    // ("-an") means the output was left out, while "-clip.avi" is a name.
    if (cl.output.empty() || cl.output == "-" || (isOption(cl.output) && extensionOf(cl.output).empty())) {
        error = "no output file given (the output name must be the last argument)";
        return std::nullopt;
    }
    return cl;
}

// Builds the plan with its muxer, encoders, rewritten options and notes.
OutputPlan planOutput(const std::vector<std::string>& outputOptions, const std::string& outputPath)
{
    OutputPlan plan;
    const std::vector<Token> tokens = tokenize(outputOptions);

    int sampleRate = 0;
    int channelCount = 0;
    double frameRate = 0;
    bool haveAspect = false;
    bool haveRateBuffer = false;
    bool haveSampleRate = false;
    bool haveChannels = false;
    for (const Token& t : tokens) {
        const std::string& n = t.name;
        // A later codec option overrides an earlier one; "-c" and "-codec" set both encoders.
        if (n == "-vcodec" || n == "-c:v" || n == "-codec:v")
            plan.videoEncoder = canonicalEncoder(currentEncoderName(t.value));
        else if (n == "-acodec" || n == "-c:a" || n == "-codec:a")
            plan.audioEncoder = canonicalEncoder(currentEncoderName(t.value));
        else if (n == "-c" || n == "-codec")
            plan.videoEncoder = plan.audioEncoder = canonicalEncoder(currentEncoderName(t.value));
        else if (n == "-f") {
            plan.muxer = t.value;
            plan.explicitFormat = true;
        } else if (n == "-target") {
            // As ffmpeg's own -target sets them.
            const std::string& v = t.value;
            plan.explicitFormat = true;
            // "svcd" is tested before "vcd" because "svcd" contains "vcd".
            if (v.find("svcd") != std::string::npos) {
                plan.muxer = "svcd";
                plan.videoEncoder = "mpeg2video";
                plan.audioEncoder = "mp2";
            } else if (v.find("vcd") != std::string::npos) {
                plan.muxer = "vcd";
                plan.videoEncoder = "mpeg1video";
                plan.audioEncoder = "mp2";
            } else if (v.find("dvd") != std::string::npos) {
                plan.muxer = "dvd";
                plan.videoEncoder = "mpeg2video";
                plan.audioEncoder = "ac3";
            }
            // Set for any -target value, 48000 only when it names dvd and 44100 otherwise.
            sampleRate = v.find("dvd") != std::string::npos ? 48000 : 44100;
        } else if (n == "-vn")
            plan.noVideo = true;
        else if (n == "-an")
            plan.noAudio = true;
        else if (n == "-ar") {
            // A non-numeric value gives 0.
            sampleRate = std::atoi(t.value.c_str());
            haveSampleRate = true;
        } else if (n == "-ac") {
            channelCount = std::atoi(t.value.c_str());
            haveChannels = true;
        }
        else if (n == "-r")
            frameRate = parseFrameRate(t.value);
        else if (n == "-bufsize" || n == "-bufsize:v" || n == "-maxrate" || n == "-maxrate:v")
            haveRateBuffer = true;
        else if (n == "-aspect")
            haveAspect = true;
    }
    // "-f" and "-target" take precedence over the output's extension.
    if (plan.muxer.empty())
        plan.muxer = muxerForExtension(extensionOf(outputPath));
    const auto defaults = defaultEncoders(plan.muxer);
    if (plan.videoEncoder.empty())
        plan.videoEncoder = defaults.first;
    if (plan.audioEncoder.empty())
        plan.audioEncoder = defaults.second;
    const int channels = requiredChannels(plan.audioEncoder);
    const int rate = requiredSampleRate(plan.audioEncoder);
    // A fixed rate or channel count of the encoder replaces whatever the line gave, for the
    // bitrate snapping below.
    if (rate)
        sampleRate = rate;
    if (channels)
        channelCount = channels;
    // One RealMedia packet holds one picture and at most 64 kB: the picture area, the video rate
    // and the rate-control buffer are bounded so that no picture comes near it.
    const bool realMediaVideo = plan.muxer == "rm" && !plan.noVideo;
    // The bound is the smaller of the maximum video rate and the buffer's bits times the frame
    // rate, taking 25 when "-r" is absent or does not parse.
    const long long videoCeiling = std::min<long long>(
        RealMediaMaxVideoRate, static_cast<long long>(RealMediaBufferBits * (frameRate > 0 ? frameRate : 25)));

    for (const Token& t : tokens) {
        const std::string& n = t.name;
        std::string name = n;
        std::string value = t.value;
        if (n == "-b" || n == "-b:v" || n == "-vb") {
            name = "-b:v";  // ffmpeg 5.1 reads a bare -b as video, with a warning
            const long long bps = parseRate(t.value);
            // The video rate is lowered only for RealMedia video.
            if (realMediaVideo && bps > videoCeiling) {
                value = std::to_string(videoCeiling);
                plan.notes.push_back("video bitrate " + t.value + " is too high for RealMedia; using " + value);
            }
        } else if (isCodecOption(n) && currentEncoderName(t.value) != t.value) {
            value = currentEncoderName(t.value);
            plan.notes.push_back("encoder " + t.value + " is now called " + value);
        } else if (n == "-sameq" || n == "-same_quant") {
            // Removed from ffmpeg; the nearest is a fixed high quality.
            plan.options.insert(plan.options.end(), {"-q:v", "2"});
            continue;
        } else if (n == "-deinterlace") {
            plan.options.insert(plan.options.end(), {"-vf", "yadif"});
            continue;
        } else if ((n == "-vtag" || n == "-tag:v") && isIsoMuxer(plan.muxer)) {
            plan.notes.push_back("the " + plan.muxer + " container takes no codec tag " + t.value + "; left out");
            continue;
        }
        else if (n == "-ab" || n == "-b:a") {
            name = "-b:a";
            const long long bps = parseRate(t.value);
            // Skipped when audio is off or the rate does not parse; snapping uses the sample rate
            // and channels from the first pass, so a "-ar" later in the line still counts.
            if (bps > 0 && !plan.noAudio) {
                const long long snapped = snapAudioBitrate(plan.audioEncoder, bps, sampleRate, channelCount);
                if (snapped != bps) {
                    value = std::to_string(snapped);
                    plan.notes.push_back("audio bitrate " + t.value + " is not allowed for " + plan.audioEncoder +
                                         "; using " + value);
                }
            }
        } else if (n == "-s" && !plan.noVideo) {
            int w = 0, h = 0;
            if (parseSize(t.value, w, h)) {
                // RealMedia shrinks the area first, and the encoder's size rules then apply to the
                // result.
                const auto [fw, fh] = realMediaVideo ? fitPictureArea(plan.videoEncoder, w, h, RealMediaMaxArea)
                                                     : std::pair(w, h);
                const auto [sw, sh] = snapPictureSize(plan.videoEncoder, fw, fh);
                if (sw != w || sh != h) {
                    value = std::to_string(sw) + "x" + std::to_string(sh);
                    plan.notes.push_back("picture size " + t.value + " is " +
                                         (fw != w || fh != h ? "too large for RealMedia" : "not allowed for " + plan.videoEncoder) +
                                         "; using " + value);
                    plan.options.push_back(name);
                    plan.options.push_back(value);
                    // The requested w:h becomes the display aspect, so a snapped size keeps the
                    // shape asked for, unless the line gives its own "-aspect".
                    if (!haveAspect) {
                        plan.options.push_back("-aspect");
                        plan.options.push_back(std::to_string(w) + ":" + std::to_string(h));
                    }
                    // Name and value are already in options.
                    continue;
                }
            }
        } else if (n == "-ac" && channels && !plan.noAudio && std::atoi(t.value.c_str()) != channels) {
            value = std::to_string(channels);
            plan.notes.push_back(plan.audioEncoder + " takes " + value + " channel only; using -ac " + value);
        } else if (n == "-ar" && rate && !plan.noAudio && std::atoi(t.value.c_str()) != rate) {
            value = std::to_string(rate);
            plan.notes.push_back(plan.audioEncoder + " takes " + value + " Hz only; using -ar " + value);
        }
        // A stray value has no name, so only its value is copied.
        if (!name.empty())
            plan.options.push_back(name);
        if (t.hasValue)
            plan.options.push_back(value);
    }
    // An encoder with one channel count or sample rate gets it even when the line names none:
    // ffmpeg would keep the source's and refuse to start.
    if (!plan.noAudio && channels && !haveChannels)
        plan.options.insert(plan.options.end(), {"-ac", std::to_string(channels)});
    // The second pass rewrote any "-ac" or "-ar" that was given; these add them when the line has
    // none.
    if (!plan.noAudio && rate && !haveSampleRate)
        plan.options.insert(plan.options.end(), {"-ar", std::to_string(rate)});
    // Adds the RealMedia bounds unless the line sets "-maxrate" or "-bufsize" itself.
    if (realMediaVideo && !haveRateBuffer)
        plan.options.insert(plan.options.end(), {"-maxrate", std::to_string(videoCeiling), "-bufsize",
                                                 std::to_string(RealMediaBufferBits)});
    return plan;
}

} // namespace reg
