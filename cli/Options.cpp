/*
 * Reads the argument list into an Options in one pass. Bare words become inputs, flags are set
 * through member pointers, and valued options are looked up in ValuedNames and stored by setValue,
 * which checks the job count, the folders and the title list. After the pass the combination is
 * checked: --dvd excludes other inputs, and the DVD-only options need --dvd. The first fault sets
 * `error` and ends the parse with nullopt, and UsageText and HelpText are fixed texts.
 */
#include "cli/Options.h"

namespace cli {
namespace {

// Options that take a value, as "--name VALUE" or "--name=VALUE".
enum class Valued { Profile, Size, Video, Audio, Output, Jobs, Dvd, Titles, AudioStream, Subtitle };

// Pairs one spelling with the field it fills; a short and a long spelling share one kind, so "-p 2
// --profile 3" keeps 3, because setValue overwrites and the last one given wins.
struct ValuedName {
    const char* name;
    Valued what;
};

// Searched in order, and the first spelling equal to the option's name is used; only the "--"
// spellings can carry their value after "=".
constexpr ValuedName ValuedNames[] = {
    {"--profile", Valued::Profile},   {"-p", Valued::Profile},          {"--size", Valued::Size},
    {"--video-quality", Valued::Video}, {"--audio-quality", Valued::Audio}, {"--output", Valued::Output},
    {"-o", Valued::Output},           {"--jobs", Valued::Jobs},         {"-j", Valued::Jobs},
    {"--dvd", Valued::Dvd},           {"--titles", Valued::Titles},     {"--audio", Valued::AudioStream},
    {"--subtitle", Valued::Subtitle},
};

// Splits on commas, trims each part and accepts only whole numbers from 1; duplicates are dropped
// with the first place kept, so " 3, 1,3" gives [3, 1]. An empty text, "1,,2" or a trailing comma
// holds an empty part that toInt rejects, so the whole list is nullopt.
std::optional<QList<int>> parseTitles(const QString& text)
{
    QList<int> rows;
    for (const QString& part : text.split(u',')) {
        bool ok = false;
        const int n = part.trimmed().toInt(&ok);
        if (!ok || n < 1)
            return std::nullopt;
        if (!rows.contains(n))
            rows.append(n);
    }
    return rows;
}

// Stores one option's value in its field and returns false with `error` set when it is refused.
// Only the output folder, the job count, the DVD folder and the titles are checked here; the
// profile, the sizes, the qualities and the stream IDs are kept as the text given.
bool setValue(Options& o, Valued what, const QString& name, const QString& value, QString* error)
{
    switch (what) {
    case Valued::Profile: o.profile = value; break;
    case Valued::Size: o.size = value; break;
    case Valued::Video: o.videoQuality = value; break;
    case Valued::Audio: o.audioQuality = value; break;
    case Valued::Output:
        // An empty value comes from "--output=" or from an empty next argument.
        if (value.isEmpty()) {
            *error = QStringLiteral("%1 needs a folder").arg(name);
            return false;
        }
        o.outputFolder = value;
        break;
    case Valued::Jobs: {
        bool ok = false;
        o.jobs = value.toInt(&ok);
        // toInt fails on anything that is not a whole number ("4x", "2.5"), and the range is 1 to
        // 64. A refused count is still written to o.jobs, but the parse then ends with nullopt.
        if (!ok || o.jobs < 1 || o.jobs > 64) {
            *error = QStringLiteral("%1 takes a number of jobs from 1 to 64, not \"%2\"").arg(name, value);
            return false;
        }
        break;
    }
    case Valued::Dvd:
        if (value.isEmpty()) {
            *error = QStringLiteral("--dvd needs a folder");
            return false;
        }
        o.dvdFolder = value;
        break;
    case Valued::Titles:
        o.titles = parseTitles(value);
        if (!o.titles) {
            *error = QStringLiteral("--titles takes row numbers from 1 separated by commas (1,3), not \"%1\"").arg(value);
            return false;
        }
        break;
    case Valued::AudioStream: o.audioStream = value; break;
    case Valued::Subtitle: o.subtitleStream = value; break;
    }
    return true;
}

} // namespace

std::optional<Options> ParseOptions(const QStringList& args, QString* error)
{
    Options o;
    bool optionsEnd = false;
    for (int i = 0; i < args.size(); ++i) {
        const QString& a = args[i];
        // After "--" every word is an input, so "-- -clip.mp4" adds a file whose name starts with
        // a dash. A lone "-" starts with '-' too and needs its own test to count as an input.
        if (optionsEnd || a == QLatin1String("-") || !a.startsWith(u'-')) {
            o.inputs.append(a);
            continue;
        }
        if (a == QLatin1String("--")) {
            optionsEnd = true;
            continue;
        }
        if (a == QLatin1String("--help") || a == QLatin1String("-h")) {
            o.help = true;
            continue;
        }
        if (a == QLatin1String("--version")) {
            o.version = true;
            continue;
        }
        // Flags take no value. Naming one twice leaves it true, and "-0" and "--null" set the same
        // field.
        static const std::pair<const char*, bool Options::*> flags[] = {
            {"--list-profiles", &Options::listProfiles}, {"--list-titles", &Options::listTitles},
            {"--json", &Options::json},                  {"--dry-run", &Options::dryRun},
            {"--chapters", &Options::chapters},          {"--null", &Options::nullEnded},
            {"-0", &Options::nullEnded},                 {"--no-wait", &Options::noWait},
        };
        bool matched = false;
        // Every entry is compared, with no early exit; at most one spelling can be equal to `a`.
        for (const auto& [name, field] : flags) {
            if (a == QLatin1String(name)) {
                o.*field = true;
                matched = true;
            }
        }
        if (matched)
            continue;
        // The "=" form is split only for words starting with "--", at the first '=':
        // "--output=a=b" gives name "--output" and value "a=b". "-p=3" stays whole, matches no
        // name and is an unknown option.
        const qsizetype eq = a.startsWith(QLatin1String("--")) ? a.indexOf(u'=') : -1;
        const QString name = eq > 0 ? a.left(eq) : a;
        for (const ValuedName& v : ValuedNames) {
            if (name != QLatin1String(v.name))
                continue;
            QString value;
            if (eq > 0) {
                value = a.mid(eq + 1);
            } else if (i + 1 < args.size()) {
                value = args[++i];
            } else {
                *error = QStringLiteral("%1 needs a value").arg(name);
                return std::nullopt;
            }
            if (!setValue(o, v.what, name, value, error))
                return std::nullopt;
            matched = true;
            break;
        }
        // The error quotes the whole word, with any "=value" still attached.
        if (!matched) {
            *error = QStringLiteral("unknown option \"%1\"").arg(a);
            return std::nullopt;
        }
    }
    // These three need no inputs and skip the checks below, so "videoconverter-cli --help" alone
    // is accepted.
    if (o.help || o.version || o.listProfiles)
        return o;
    if (o.dvdFolder && !o.inputs.isEmpty()) {
        *error = QStringLiteral("--dvd converts a DVD's rows; give files and folders in another run");
        return std::nullopt;
    }
    // Without --dvd, the first DVD-only option present, in the order of this table, is named in
    // the error. Only then is at least one input required; with --dvd no inputs are needed.
    if (!o.dvdFolder) {
        const std::pair<const char*, bool> dvdOnly[] = {
            {"--titles", o.titles.has_value()},       {"--audio", o.audioStream.has_value()},
            {"--subtitle", o.subtitleStream.has_value()}, {"--chapters", o.chapters},
            {"--list-titles", o.listTitles},
        };
        for (const auto& [name, given] : dvdOnly) {
            if (given) {
                *error = QStringLiteral("%1 goes with --dvd").arg(QLatin1String(name));
                return std::nullopt;
            }
        }
        if (o.inputs.isEmpty()) {
            *error = QStringLiteral("no inputs: name files or folders to convert, or a DVD with --dvd");
            return std::nullopt;
        }
    }
    return o;
}

// Ends with a line end, so the caller can print it as it is after the error.
QString UsageText()
{
    return QStringLiteral(
        "Usage: videoconverter-cli [--profile N|NAME] [--size S] [--video-quality Q] [--audio-quality Q]\n"
        "                          [-o DIR] [--jobs N] [--no-wait] [--json] [--dry-run] FILE|FOLDER...\n"
        "       videoconverter-cli --dvd FOLDER [--chapters] [--titles 1,3] [--audio ID] [--subtitle ID] ...\n"
        "       videoconverter-cli --list-profiles [--json]\n"
        "Try \"videoconverter-cli --help\" for more.\n");
}

QString HelpText()
{
    return QStringLiteral(
        "Usage: videoconverter-cli [OPTION]... FILE|FOLDER...\n"
        "       videoconverter-cli --dvd FOLDER [OPTION]...\n"
        "Convert video and audio files, or the titles and chapters of a DVD folder, with the\n"
        "profiles, engine and transcoder (register.dat) of the Video Converter window.\n"
        "\n"
        "Profile and options:\n"
        "  -p, --profile N|NAME     the profile: its number, or a name that matches one profile\n"
        "                           (case does not matter); default: profile 1\n"
        "      --size S             picture size: an item's text or its index\n"
        "      --video-quality Q    video quality: an item's text or its index\n"
        "      --audio-quality Q    audio quality: an item's text or its index\n"
        "                           each defaults to what the window selects on a first start\n"
        "      --list-profiles      print every profile: number, name, extension, category and\n"
        "                           the items of its three boxes (with --json as JSON)\n"
        "\n"
        "Inputs and output:\n"
        "  FILE|FOLDER              files, and folders as \"Add Folder\" takes them, in this order\n"
        "      --dvd FOLDER         a DVD folder (its mount point, the folder holding VIDEO_TS, or\n"
        "                           VIDEO_TS): its titles are converted\n"
        "      --chapters           list the DVD's titles each followed by its chapters\n"
        "      --list-titles        print the DVD's rows (number, name, size, length, streams)\n"
        "      --titles 1,3         convert only these rows of that list\n"
        "      --audio ID           the audio stream (as 0x80) of every DVD row\n"
        "      --subtitle ID        the subtitle (as 0x20, or \"none\") of every DVD row\n"
        "  -o, --output DIR         output folder (default ~/My Video/); made when its parent\n"
        "                           exists; an existing file is never replaced: name_1.ext, ...\n"
        "\n"
        "Running:\n"
        "  -j, --jobs N             run N jobs at once (default 1)\n"
        "      --no-wait            a job short of free space fails; by default the batch holds,\n"
        "                           says so, and goes on by itself once there is room (a job\n"
        "                           needs twice its estimated size free, and 32 MiB)\n"
        "      --json               one JSON event per line on standard output (started,\n"
        "                           progress, batch, held, resumed, finished, failed, stopped,\n"
        "                           notAdded, done)\n"
        "      --dry-run            probe the sources and print each job's command line, quoted\n"
        "                           for a POSIX shell, one per line; convert nothing (with\n"
        "                           --json: one JSON array of arguments per line)\n"
        "  -0, --null               end each --dry-run command with a NUL byte instead of a line\n"
        "                           end (for file names holding line ends: parallel -0)\n"
        "  -h, --help               this text\n"
        "      --version            the program's version\n"
        "\n"
        "Progress goes to standard output: on a terminal one line per running job and one for\n"
        "the batch (percentage and remaining time), redrawn in place; otherwise plain lines.\n"
        "Failures and files that could not be added are named on standard error with the reason.\n"
        "\n"
        "Exit status: 0 every job finished; 1 some job failed or some input was not added;\n"
        "2 usage error; 130 stopped by Ctrl+C (143 by SIGTERM). A stop ends every running job,\n"
        "removes its partial output and leaves no transcoder process.\n");
}

} // namespace cli
