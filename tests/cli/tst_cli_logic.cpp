// The command line's own logic without a transcoder: the options read from the arguments (and
// their usage errors), a profile and a box item named by text or number, the first start's
// choices the window would make, the shell quoting of --dry-run taken back by a real sh, and
// names shown on a terminal: escaped, read back by bash, cut by screen columns.
#include "cli/Choices.h"
#include "cli/Options.h"
#include "cli/ShellQuote.h"
#include "cli/Shown.h"
#include "platform/FileNames.h"
#include "tests/support/CoreTestMain.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// The profile catalogue that FirstStartChoices and ProfileListing read, at a path fixed at build
// time by pasting VC_PROGRAM_DIR into the literal; ResolveProfile is called without it.
const QString ProfileFile = QStringLiteral(VC_PROGRAM_DIR "/profiles.pop");

} // namespace

// Each data-driven check is a pair of slots: the *_data slot declares columns and adds rows, then
// QtTest runs the slot of the same name once per row, and that slot pulls the row's values with
// QFETCH; the slots share no state beyond ProfileFile.
class TestCliLogic : public QObject {
    Q_OBJECT
private slots:
    void options_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("error");  // a part of the usage error; empty when valid
        QTest::addColumn<QString>("read");   // what was read, when valid

        // Inputs keep the order given, "-" and names with spaces are ordinary inputs, and jobs
        // reads 1 when no -j is given.
        QTest::newRow("files in order") << QStringList{"b.avi", "-", "a dir"} << "" << "jobs=1 inputs=b.avi|-|a dir";
        // A value may follow its option after "=" or as the next argument, and the short forms -o
        // and -j read the same as the long ones.
        QTest::newRow("values both ways") << QStringList{"--profile=7", "--size", "2", "-o", "out", "-j", "3", "x"} << ""
                                          << "profile=7 size=2 output=out jobs=3 inputs=x";
        // "--" ends option reading, so every later word, even one starting with a dash, becomes an
        // input.
        QTest::newRow("after --, options are names") << QStringList{"--", "--json", "-o"} << "" << "jobs=1 inputs=--json|-o";
        // "3,1,3" reads as 3,1: a repeated title is dropped and the first order is kept.
        QTest::newRow("dvd with its options") << QStringList{"--dvd", "/m", "--chapters", "--titles", "3,1,3", "--audio", "0x81"}
                                              << "" << "dvd=/m chapters titles=3,1 audio=0x81 jobs=1";
        QTest::newRow("NUL-ended dry run") << QStringList{"--dry-run", "-0", "a"} << "" << "dry null jobs=1 inputs=a";
        QTest::newRow("list profiles needs no input") << QStringList{"--list-profiles", "--json"} << "" << "list json jobs=1";
        QTest::newRow("unknown option") << QStringList{"--fast", "a.avi"} << "unknown option \"--fast\"" << "";
        // An option that is the last argument has no value to take, so the whole line is refused.
        QTest::newRow("value missing") << QStringList{"a.avi", "--profile"} << "--profile needs a value" << "";
        QTest::newRow("no inputs") << QStringList{"--profile", "7"} << "no inputs" << "";
        // Both 0 and text fail the same range check, whose message names the bounds 1 and 64.
        QTest::newRow("jobs zero") << QStringList{"-j", "0", "a"} << "from 1 to 64" << "";
        QTest::newRow("jobs text") << QStringList{"--jobs=two", "a"} << "from 1 to 64" << "";
        QTest::newRow("titles malformed") << QStringList{"--dvd", "/m", "--titles", "1,x"} << "--titles takes" << "";
        QTest::newRow("titles zero") << QStringList{"--dvd", "/m", "--titles", "0"} << "--titles takes" << "";
        QTest::newRow("dvd option without dvd") << QStringList{"--audio", "0x80", "a.avi"} << "--audio goes with --dvd" << "";
        // --dvd and file inputs cannot be mixed.
        QTest::newRow("dvd and files") << QStringList{"--dvd", "/m", "a.avi"} << "--dvd converts" << "";
        QTest::newRow("empty output folder") << QStringList{"-o", "", "a"} << "-o needs a folder" << "";
    }

    // The read options become one line: set flags and values are added in a fixed order, jobs is
    // always added, and inputs are joined with "|", so "files in order" gives "jobs=1
    // inputs=b.avi|-|a dir".
    void options()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, error);
        QFETCH(QString, read);
        QString why;
        // A usage error gives no Options and leaves its message in why.
        const std::optional<cli::Options> o = cli::ParseOptions(args, &why);
        if (!error.isEmpty()) {
            QVERIFY(!o);
            // Only part of the message is matched, so wording around that part may change without
            // breaking the row.
            QVERIFY2(why.contains(error), qPrintable(why));
            return;
        }
        QVERIFY2(o, qPrintable(why));
        QStringList seen;
        if (o->listProfiles)
            seen << "list";
        if (o->json)
            seen << "json";
        if (o->dryRun)
            seen << "dry";
        if (o->nullEnded)
            seen << "null";
        if (o->profile)
            seen << "profile=" + *o->profile;
        if (o->size)
            seen << "size=" + *o->size;
        if (o->outputFolder)
            seen << "output=" + *o->outputFolder;
        if (o->dvdFolder)
            seen << "dvd=" + *o->dvdFolder;
        if (o->chapters)
            seen << "chapters";
        if (o->titles) {
            QStringList t;
            for (int n : *o->titles)
                t << QString::number(n);
            seen << "titles=" + t.join(u',');
        }
        if (o->audioStream)
            seen << "audio=" + *o->audioStream;
        // jobs is always added because it holds a value even when no -j is given.
        seen << "jobs=" + QString::number(o->jobs);
        if (!o->inputs.isEmpty())
            seen << "inputs=" + o->inputs.join(u'|');
        QCOMPARE(seen.join(u' '), read);
    }

    // The rows set out the order of matching: a number first, then a whole name in any case with
    // "x" standing for "×", a whole name before names that start with it, then a part of a single
    // name; a name that two profiles share is refused.
    void profilesByNumberOrName_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("profile");   // 0: refused
        QTest::addColumn<QString>("error");

        QTest::newRow("number") << "7" << 7 << "";
        QTest::newRow("whole name, any case") << "avi-divx movie(*.avi)" << 2 << "";
        QTest::newRow("part of one name") << "layer-3audio" << 17 << "";
        // 26 lies inside the numbers but names no profile, while 0 lies outside them, so its
        // refusal lists the valid ranges.
        QTest::newRow("unnamed number") << "26" << 0 << "there is no profile 26";
        QTest::newRow("outside the catalogue") << "0" << 0 << "the profiles are 1-25, 27-32, ";
        QTest::newRow("\"x\" for \"×\"") << "iPod(320x240)MPEG-4 Codec(*.mp4)" << 27 << "";
        QTest::newRow("whole name before a longer one") << "iPod(320×240)MPEG-4 Codec(*.mp4)" << 27 << "";
        QTest::newRow("name without its extension") << "MP4-MPEG-4 Video" << 4 << "";
        QTest::newRow("start of one name") << "mp4-mpeg-4 avc" << 5 << "";
        // Even an exact name is refused when two profiles carry it; the message lists both numbers
        // so the user can give one.
        QTest::newRow("two profiles, one name") << "RM-Real Video(*.rm)" << 0 << "6 \"RM-Real Video(*.rm)\", 13 \"RM-Real Video(*.rm)\"; give the number";
        QTest::newRow("several names") << "avi" << 0 << "2 \"AVI-DivX Movie(*.avi)\"";
        QTest::newRow("no name") << "betamax" << 0 << "no profile is named \"betamax\"";
    }

    void profilesByNumberOrName()
    {
        QFETCH(QString, text);
        QFETCH(int, profile);
        QFETCH(QString, error);
        QString why;
        const std::optional<int> p = cli::ResolveProfile(text, &why);
        // value_or(0) turns a refusal into 0, matching the column's mark for refused rows.
        QCOMPARE(p.value_or(0), profile);
        // For accepted rows error is empty, and contains("") is always true, so why is not checked
        // there.
        QVERIFY2(why.contains(error), qPrintable(why));
    }

    // Items by text or index over a first start's boxes; a box the profile disables takes no
    // value, and a refusal lists what is valid.
    void itemsOfTheBoxes_data()
    {
        QTest::addColumn<int>("profile");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("audio");
        QTest::addColumn<QString>("expected");  // "size index/audio index", or a part of the error

        // With no item texts, ApplyItems leaves profile 2's first-start selections, size 4 and
        // audio 5, in place.
        QTest::newRow("defaults") << 2 << "" << "" << "4/5";
        // Text matches an item regardless of case: "352X288" picks size 1 and "normal" picks audio
        // 2.
        QTest::newRow("by text, any case") << 2 << "352X288" << "normal" << "1/2";
        QTest::newRow("by index") << 2 << "7" << "0" << "7/0";
        // Together with the row above, this shows that profile 2's size box has items 0 to 7: 7 is
        // taken, 8 is refused with a list of the valid items.
        QTest::newRow("index past the end") << 2 << "8" << "" << "give one of 0 \"320x240\"";
        QTest::newRow("unknown text") << 2 << "huge" << "" << "no size item \"huge\"";
        QTest::newRow("audio profile: no size box") << 17 << "0" << "" << "no choice of size";
    }

    void itemsOfTheBoxes()
    {
        QFETCH(int, profile);
        QFETCH(QString, size);
        QFETCH(QString, audio);
        QFETCH(QString, expected);
        QString why;
        // c is not const because ApplyItems changes the box indices in it.
        std::optional<optionlists::ProfileChoices> c = optionlists::FirstStartChoices(ProfileFile, profile, false, &why);
        QVERIFY2(c, qPrintable(why));
        cli::ItemTexts items;
        if (!size.isEmpty())
            items.size = size;
        if (!audio.isEmpty())
            items.audio = audio;
        // On success the chosen indices are compared as "size/audio"; on refusal only the message
        // part is checked.
        if (cli::ApplyItems(*c, items, &why))
            QCOMPARE(QStringLiteral("%1/%2").arg(c->boxes.size.index).arg(c->boxes.audio.index), expected);
        else
            QVERIFY2(why.contains(expected), qPrintable(why));
    }

    // The listing shows the defaults the window selects: every default is one of its box's
    // items, a quality box without a remembered choice shows "Normal", and the text marks it.
    void listingShowsTheWindowsDefaults()
    {
        QString why;
        // The fourth argument picks the form: true here gives the JSON array parsed below, and
        // false at the later call gives text.
        const std::optional<QByteArray> json = cli::ProfileListing(ProfileFile, false, true, &why);
        QVERIFY2(json, qPrintable(why));
        const QJsonArray all = QJsonDocument::fromJson(*json).array();
        // More than 100 entries shows that the whole catalogue was listed, not only the profiles
        // named in the other tests.
        QVERIFY(all.size() > 100);
        for (const QJsonValue& v : all) {
            const QJsonObject p = v.toObject();
            for (const char* box : {"size", "videoQuality", "audioQuality"}) {
                const QJsonObject b = p[QLatin1String(box)].toObject();
                const int d = b[QStringLiteral("default")].toInt(-1);
                // A disabled box or an empty one passes; otherwise its default must index one of
                // its items, and a missing "default" reads as -1 and fails.
                QVERIFY2(!b[QStringLiteral("enabled")].toBool() || b[QStringLiteral("items")].toArray().isEmpty()
                             || (d >= 0 && d < b[QStringLiteral("items")].toArray().size()),
                         qPrintable(QStringLiteral("profile %1 %2: default %3").arg(p[QStringLiteral("number")].toInt()).arg(box).arg(d)));
            }
            // Profiles 4 and 5 have no remembered video quality, so the listing must show the
            // window's fallback, item 2.
            if (p[QStringLiteral("number")].toInt() == 4 || p[QStringLiteral("number")].toInt() == 5)
                QCOMPARE(p[QStringLiteral("videoQuality")].toObject()[QStringLiteral("default")].toInt(), 2);
        }
        const std::optional<QByteArray> text = cli::ProfileListing(ProfileFile, false, false, &why);
        QVERIFY(text);
        const qsizetype at = text->indexOf("\n4\t");
        // The text for profile 4 runs from its line starting "4\t" up to the line starting "5\t".
        const QByteArray block = text->mid(at, text->indexOf("\n5\t") - at);
        QVERIFY2(block.contains("video quality: ") && block.contains("2 Normal (default)"), block.constData());
    }

    // Each word comes back from sh as it went in.
    void shellQuotingSurvivesSh()
    {
        // The words include an empty one, a newline, a tab, bytes that are not UTF-8, glob and
        // tilde characters, and two words that would create PWNED if sh ran them unquoted.
        const QList<QByteArray> words{
            "plain/path.avi", "-leading dash", "$(touch PWNED)", "`touch PWNED`", "it's \"quoted\"", "two\nlines",
            "back\\slash", "", "tab\there", "*?[glob]", "~home", "a'b'c", "semi;colon&amp|pipe", "\xff\xfe not utf-8"};
        // printf ends each argument with a NUL, so empty words and words containing newlines still
        // come back as separate items.
        QByteArray script = "printf '%s\\0'";
        for (const QByteArray& w : words)
            script += ' ' + cli::ShellQuote(w);
        // The temporary folder is removed when dir goes out of scope, and it is also sh's working
        // folder, so a run touch would leave PWNED inside it.
        QTemporaryDir dir;
        // From a file: the script's bytes reach sh as they are, not UTF-8 or not.
        QFile file(dir.path() + QStringLiteral("/s.sh"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script + '\n');
        file.close();
        QProcess sh2;
        sh2.setWorkingDirectory(dir.path());
        sh2.start(QStringLiteral("sh"), {file.fileName()});
        QVERIFY(sh2.waitForFinished());
        QList<QByteArray> back = sh2.readAllStandardOutput().split('\0');
        // The NUL after the last word leaves an empty piece at the end of the split, and that
        // piece is not a word.
        back.removeLast();
        QCOMPARE(back, words);
        // The absence of PWNED shows that neither $(...) nor backquotes were run by sh.
        QVERIFY(!QFile::exists(dir.path() + QStringLiteral("/PWNED")));
        // A word made only of these characters is left unquoted.
        QCOMPARE(cli::ShellQuote("/a/b_c-1.avi"), QByteArray("/a/b_c-1.avi"));  // plain words stay readable
    }

    // A name with a control character is shown whole in $'...' (bash reads it back byte for
    // byte); anything else is shown as it is. Free text gets "?" for each control character.
    void namesShownOnATerminal_data()
    {
        QTest::addColumn<QByteArray>("name");   // as the system gives it
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("printable");

        // A backslash and quotes without control characters do not trigger $'...' quoting.
        QTest::newRow("plain, with spaces and quotes") << QByteArray("it's a \\ clip.avi") << "it's a \\ clip.avi"
                                                       << "it's a \\ clip.avi";
        QTest::newRow("CJK and emoji stay") << QByteArray("日本語 🎬.mp4") << "日本語 🎬.mp4" << "日本語 🎬.mp4";
        // A newline makes the whole name $'...' with \n, and in free text it becomes a single "?".
        QTest::newRow("line end") << QByteArray("x\ntouch PWNED #.mp4") << "$'x\\ntouch PWNED #.mp4'" << "x?touch PWNED #.mp4";
        QTest::newRow("colour escape") << QByteArray("\x1b[31mred.avi") << "$'\\e[31mred.avi'" << "?[31mred.avi";
        QTest::newRow("retitle, bell, quote") << QByteArray("\x1b]0;owned\x07'.avi") << "$'\\e]0;owned\\x07\\'.avi'"
                                              << "?]0;owned?'.avi";
        QTest::newRow("C1 introducer") << QByteArray("a\xc2\x9b" "2Jb.avi") << "$'a\\u009b2Jb.avi'" << "a?2Jb.avi";
        // The byte that is not UTF-8 is shown as \xe9 and the tab as \t; Printable replaces each
        // of them with "?", giving two in a row.
        QTest::newRow("not UTF-8") << QByteArray("caf\xe9\tb.avi") << "$'caf\\xe9\\tb.avi'" << "caf??b.avi";
    }

    void namesShownOnATerminal()
    {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QFETCH(QString, printable);
        // fromBytes must keep bytes that are not UTF-8 recoverable, because the bash check below
        // compares the output with the raw name.
        const QString text = filenames::fromBytes(name);
        QCOMPARE(cli::ShownName(text), shown);
        QCOMPARE(cli::Printable(text), printable);
        if (shown.startsWith(QLatin1String("$'"))) {
            QProcess bash;
            // shown is appended to the -c script unquoted, so bash itself undoes the $'...'
            // quoting; printf %s adds no newline, so the output can equal the name byte for byte.
            bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), QStringLiteral("printf %s ") + shown});
            QVERIFY(bash.waitForFinished());
            QCOMPARE(bash.readAllStandardOutput(), name);
        }
    }

    // Widths in screen columns: a cut line never takes more columns than the terminal has.
    void screenColumns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("fitTo");
        QTest::addColumn<QString>("fitted");

        // Three letters plus the one-column "…" make 4 columns.
        QTest::newRow("ASCII") << "abcdef" << 6 << 4 << "abc…";
        QTest::newRow("fits") << "abc" << 3 << 3 << "abc";
        // Each CJK character takes two columns: three of them plus "…" make 7, while a fourth
        // would need 9.
        QTest::newRow("CJK takes two") << "日本語の映像" << 12 << 7 << "日本語…";
        // Two Hangul syllables take 4 columns, and with "…" they fill the 5 allowed.
        QTest::newRow("Hangul") << "한국어" << 6 << 5 << "한국…";
        // Five code units take 3 columns because each combining accent takes none, so the text
        // fits and is kept whole.
        QTest::newRow("combining accent takes none") << QString::fromUtf8("e\xcc\x81te\xcc\x81") << 3 << 3
                                                     << QString::fromUtf8("e\xcc\x81te\xcc\x81");
        // Each emoji takes two columns and two QChars: one emoji plus "…" makes 3, a second would
        // make 5, and the cut does not split the pair.
        QTest::newRow("emoji beyond the basic plane") << "🎬🎬x" << 5 << 4 << "🎬…";
        // Full-width letters take two columns each, so 6 fit exactly and no "…" is added.
        QTest::newRow("full-width forms") << "ＡＢＣ" << 6 << 6 << "ＡＢＣ";
    }

    void screenColumns()
    {
        QFETCH(QString, text);
        QFETCH(int, columns);
        QFETCH(int, fitTo);
        QFETCH(QString, fitted);
        QCOMPARE(cli::Columns(text), columns);
        QCOMPARE(cli::FitColumns(text, fitTo), fitted);
        // Whatever the row, the cut text never takes more columns than fitTo.
        QVERIFY(cli::Columns(cli::FitColumns(text, fitTo)) <= fitTo);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is declared in this .cpp, so
// its moc output must be compiled here.
VC_CORE_TEST_MAIN(TestCliLogic)
#include "tst_cli_logic.moc"
