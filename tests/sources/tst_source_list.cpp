// The job list's commands on real controls, probing through the scripted stand-in transcoder.
#include "platform/FileNames.h"
#include "transcoder/Run.h"
#include "sources/Filters.h"
#include "ui/sources/SourceList.h"
#include "tests/convert/StandIn.h"
#include "tests/support/TestMain.h"

#include <QScopeGuard>
#include <QTimer>

#include <cstdio>
#include <sys/stat.h>

using standin::report;

// Builds a SourceList on a test window whose context points back at it, with a scripted program
// answering each probe by file name and logging every call. The slots drive the list's add,
// remove, clear and refresh commands against real list widgets. init writes a default probe report
// and a size profile, then creates the window and the list. cleanup destroys them in reverse
// order, list first, since the list was built on the window's context. Each slot checks rows, the
// SourceInfos records paired with them, the logged probe calls and the messages the prompt
// collected.
class TestSourceList : public QObject {
    Q_OBJECT

    std::unique_ptr<standin::Program> program;
    std::unique_ptr<standin::Window> win;
    std::unique_ptr<SourceList> list;
    QString media;  // a folder of (empty) source files

    // Creates an empty file in media and returns its full path. media ends with a slash, so the
    // name is simply appended, and a name holding a slash lands in a subfolder that must already
    // exist.
    QString touch(const QString& name)
    {
        const QString path = media + name;
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        return path;
    }

    // Replaces the open dialog: every call returns these files, whatever filter and hidden flag
    // the list passes.
    void chooseFiles(const QStringList& files)
    {
        list->setOpenDialogHook([files](const QString&, bool) { return std::optional<QStringList>(files); });
    }

private slots:
    void init()
    {
        program = std::make_unique<standin::Program>();
        // Files without a script of their own get this report: 00:00:10, 1000 kb/s total, 640x480,
        // 800 video and 128 audio.
        program->probeScript(QStringLiteral("default"), report(QStringLiteral("00:00:10"), 1000, QStringLiteral("640x480"), 800, 128));
        win = std::make_unique<standin::Window>(program->programDir());
        // Size choice 0 is 320x240, whose 240 lines the output size estimates use. Index 2 is the
        // source's own size, which refreshFollowsTheChoices selects.
        win->useProfile(7, {QStringLiteral("320x240"), QStringLiteral("640x480"), QStringLiteral("The original width and height")}, 0);
        list = std::make_unique<SourceList>(*win->ctx);
        win->ctx->sources = list.get();
        media = program->root() + QStringLiteral("media/");
        QDir().mkpath(media);
    }

    void cleanup()
    {
        list.reset();
        win.reset();
        program.reset();
    }

    // The replace leaves the Video line with no kb/s figure, so the record derives video as 1000 -
    // 128 = 872. The estimate uses the chosen 320x240 size rather than the probe's figures.
    void addedRowShowsTheProbe()
    {
        program->probeScript(QStringLiteral("a b.avi"), report(QStringLiteral("01:02:03"), 1000, QStringLiteral("640x480"), 0, 128)
                                                              .replace(QStringLiteral("Video: mpeg4, yuv420p, 640x480, 0 kb/s"),
                                                                       QStringLiteral("Video: mpeg4, yuv420p, 640x480")));
        const QString path = touch(QStringLiteral("a b.avi"));
        QVERIFY(list->AddSourceFile(path));
        QCOMPARE(win->rows(), 1);
        QCOMPARE(win->text(0, lvcol::Name), QStringLiteral("a b"));
        QCOMPARE(win->text(0, lvcol::Size), QStringLiteral("640x480"));
        QCOMPARE(win->text(0, lvcol::Time), QStringLiteral("01:02:03"));
        // 240 lines x 3.33 = 799 plus 128 kbit/s for 3723 s.
        QCOMPARE(win->text(0, lvcol::OutputSize), quality::EstimateOutputSize(927, 3723));
        QCOMPARE(win->status(0), QStringLiteral("Status"));
        QCOMPARE(win->state.SourceInfos.size(), 1);
        QCOMPARE(win->state.SourceInfos[0].SourcePath, path);
        QCOMPARE(win->state.SourceInfos[0].VideoKbps, QStringLiteral("872"));  // no video value: total - audio
        QCOMPARE(win->state.SourceInfos[0].AudioKbps, QStringLiteral("128"));

        const QList<standin::Call> calls = program->calls();
        QCOMPARE(calls.size(), 1);
        // The path with a space reaches the probe after -i as one argument, without quotes.
        QCOMPARE(calls[0].args, (QStringList{QStringLiteral("-i"), path}));
    }

    // Six files are chosen. c.avi and a.avi are added in the order given, and each of the other
    // four is left out with its own reason: a failing exit code with a message, empty output, a
    // report without a bitrate, and a failing exit after output full of control bytes.
    void addFilesKeepsOrderAndReportsUnreadableOnes()
    {
        const QStringList files{touch(QStringLiteral("c.avi")), touch(QStringLiteral("bad.avi")), touch(QStringLiteral("a.avi")),
                                touch(QStringLiteral("silent.avi")), touch(QStringLiteral("raw.h264")), touch(QStringLiteral("junk.avi"))};
        // As register.dat says it: the reason names the file, the exit code says the source is unreadable.
        program->probeScript(QStringLiteral("bad.avi"),
                             QStringLiteral("say %1: Invalid data found when processing input\\r\\n\nexit 109\n").arg(files[1]));
        program->probeScript(QStringLiteral("silent.avi"), QString());
        // A healthy-looking report without a bitrate, and garbage.
        program->probeScript(QStringLiteral("raw.h264"),
                             QStringLiteral("say Input #0, h264:\\r\\n  bitrate: N/A\\r\\n"
                                            "  Stream #0:0: Video: 320x240, h264 (High), yuv420p, 25 fps\\r\\n\n"));
        program->probeScript(QStringLiteral("junk.avi"), QStringLiteral("say \x01\x1b\x02 stream error\x7f here\\r\\n\nexit 1\n"));
        QString filter;
        bool hidden = false;
        list->setOpenDialogHook([&](const QString& f, bool h) {
            filter = f;
            hidden = h;
            return std::optional<QStringList>(files);
        });
        // The list widget is hidden beforehand and must be visible again once the files are added.
        win->form.lv->hide();
        list->AddSourceFiles();
        // In the single-format mode the dialog gets OpenDialog1Filter in Qt form and the hidden
        // flag true.
        QCOMPARE(filter, sources::ToQtFilter(sources::OpenDialog1Filter));
        QVERIFY(hidden);
        QVERIFY(!win->form.lv->isHidden());
        QCOMPARE(win->rows(), 2);
        QCOMPARE(win->text(0, lvcol::Name), QStringLiteral("c"));
        QCOMPARE(win->text(1, lvcol::Name), QStringLiteral("a"));
        QCOMPARE(win->state.SourceInfos.size(), 2);
        QCOMPARE(win->state.SourceInfos[1].SourcePath, files[2]);
        QVERIFY(win->form.lv->topLevelItem(0)->isSelected());
        // One message at the end names both files and why.
        QCOMPARE(win->prompt.messages.size(), 1);
        QCOMPARE(win->prompt.messages[0].icon, PromptIcon::Information);
        const QString text = win->prompt.messages[0].text;
        QVERIFY2(text.contains(files[1] + QStringLiteral(" (the source could not be read: Invalid data found when processing input)\n")),
                 qPrintable(text));
        QVERIFY(text.contains(files[3]));
        QVERIFY(text.contains(files[4] + QStringLiteral(" (the converter could not tell its bitrate)\n")));
        QVERIFY(text.endsWith(files[5] + QStringLiteral(" (the conversion failed: stream error here)")));
        QVERIFY(!text.contains(files[0]));
        // The scripted failure line itself starts with the path, yet the path appears only once,
        // because the reason is given without it.
        QCOMPARE(text.count(files[1]), 1);
        QVERIFY(!text.contains(QLatin1String("Stream #0")));
        // No control character from the junk output survives; only the line breaks between entries
        // remain.
        for (const QChar c : text)
            QVERIFY(c == u'\n' || c.category() != QChar::Other_Control);
    }

    void reportThenCrash()
    {
        // The end of the process ends the probe however it ended: a complete report counts; a
        // crash before the "bitrate:" line leaves the file out with the reason.
        program->probeScript(QStringLiteral("done.avi"),
                             report(QStringLiteral("00:00:07"), 1000, QStringLiteral("320x240"), 872, 128) + QStringLiteral("crash\n"));
        // cut.avi prints only the Input line before crashing, so no bitrate was ever read.
        program->probeScript(QStringLiteral("cut.avi"), QStringLiteral("say Input #0, avi, from 'x':\\r\\n\ncrash\n"));
        chooseFiles({touch(QStringLiteral("done.avi")), touch(QStringLiteral("cut.avi"))});
        list->AddSourceFiles();
        QCOMPARE(win->rows(), 1);
        QCOMPARE(win->text(0, lvcol::Name), QStringLiteral("done"));
        QCOMPARE(win->text(0, lvcol::Time), QStringLiteral("00:00:07"));
        QCOMPARE(win->state.SourceInfos[0].VideoKbps, QStringLiteral("872"));
        QCOMPARE(win->prompt.messages.size(), 1);
        QVERIFY(win->prompt.messages[0].text.contains(media + QStringLiteral("cut.avi (the converter engine ended abnormally)")));
    }

    // With SingleFormatMode off, the dialog gets the edition filter in Qt form and the hidden flag
    // false. A cancelled dialog adds nothing and shows no message.
    void otherDirectionUsesTheEditionFilter()
    {
        win->state.SingleFormatMode = false;
        win->state.EditionFilter = QStringLiteral("AVI files (*.avi)|*.avi");
        QString filter;
        bool hidden = true;
        list->setOpenDialogHook([&](const QString& f, bool h) {
            filter = f;
            hidden = h;
            return std::nullopt;
        });
        list->AddSourceFiles();
        QCOMPARE(filter, QStringLiteral("AVI files (*.avi)"));
        QVERIFY(!hidden);
        QCOMPARE(win->rows(), 0);
        QVERIFY(win->prompt.messages.isEmpty());
    }

    // While converting, both add commands refuse with StopConvert before any folder dialog opens.
    // Once the encoder file is removed, adding gives one message naming the encoder path, and no
    // rows.
    void guardsAndMissingTranscoder()
    {
        chooseFiles({touch(QStringLiteral("a.avi"))});
        win->state.IsConverting = true;
        list->AddSourceFiles();
        list->AddSourceFolder();
        QCOMPARE(win->prompt.texts(), (QStringList{refusal::StopConvert, refusal::StopConvert}));
        QVERIFY(win->dialogs.captions.isEmpty());
        win->state.IsConverting = false;

        QFile::remove(program->encoder());
        win->prompt.messages.clear();
        list->AddSourceFiles();
        QCOMPARE(win->prompt.messages.size(), 1);
        QCOMPARE(win->prompt.messages[0].text, transcoder::EncoderUnavailableText(program->encoder()));
        QCOMPARE(win->rows(), 0);
    }

    // slow.avi's probe sleeps before it reports, and the timer fires 100 ms in while the first
    // AddSourceFile is still waiting. tried being true afterwards shows that the event loop ran
    // during that wait. Both calls inside the timer are refused, so the program logs one call and
    // one row appears.
    void noSecondProbeWhileOneRuns()
    {
        program->probeScript(QStringLiteral("slow.avi"),
                             QStringLiteral("sleep 400\n") + report(QStringLiteral("00:00:10"), 1000, QStringLiteral("64x48"), 800, 128));
        const QString slow = touch(QStringLiteral("slow.avi"));
        chooseFiles({touch(QStringLiteral("other.avi"))});
        bool tried = false;
        QTimer::singleShot(100, this, [&] {
            QVERIFY(list->ProbeRunning());
            list->AddSourceFiles();
            QVERIFY(!list->AddSourceFile(slow));
            tried = true;
        });
        QVERIFY(list->AddSourceFile(slow));
        QVERIFY(tried);
        QCOMPARE(win->rows(), 1);
        QCOMPARE(program->calls().size(), 1);
    }

    // The folder command takes CLIP.AVI despite its case and refuses clip.avi.txt. The subfolder
    // named x.avi passes the extension rule, so it is probed and then reported with its reason.
    // Probes run in name order without regard to case: b.mpg, CLIP.AVI, then x.avi.
    void folderTakesListedExtensions()
    {
        touch(QStringLiteral("CLIP.AVI"));
        touch(QStringLiteral("clip.avi.txt"));
        touch(QStringLiteral("b.mpg"));
        QDir().mkpath(media + QStringLiteral("x.avi"));
        program->probeScript(QStringLiteral("x.avi"), QStringLiteral("say %1x.avi: Is a directory\\r\\n\nexit 109\n").arg(media));
        win->dialogs.folder = media.chopped(1);
        list->AddSourceFolder();
        QCOMPARE(win->dialogs.captions, QStringList{QStringLiteral("File Directory")});
        QCOMPARE(win->rows(), 2);
        QCOMPARE(win->text(0, lvcol::Name), QStringLiteral("b"));
        QCOMPARE(win->text(1, lvcol::Name), QStringLiteral("CLIP"));
        QStringList probed;
        for (const standin::Call& c : program->calls())
            probed.append(c.args.value(1));
        QCOMPARE(probed, (QStringList{media + QStringLiteral("b.mpg"), media + QStringLiteral("CLIP.AVI"), media + QStringLiteral("x.avi")}));
        QCOMPARE(win->prompt.messages.size(), 1);
        QVERIFY(win->prompt.messages[0].text.contains(media + QStringLiteral("x.avi (the source could not be read: Is a directory)")));

        // Cancelled folder dialog: nothing happens.
        win->dialogs.folder.clear();
        list->AddSourceFolder();
        QCOMPARE(win->rows(), 2);
    }

    // The file's name holds one byte that is not valid UTF-8. The expected report line shows that
    // byte as U+FFFD, the replacement character.
    void namesThatAreNotUtf8AreReported()
    {
        // A name is bytes: one that is not UTF-8 cannot be handed on, and is named in the report.
        const QByteArray raw = QFile::encodeName(media) + "caf\xe9.avi";
        FILE* f = std::fopen(raw.constData(), "w");
        QVERIFY(f);
        std::fclose(f);
        // The temporary folder cannot remove what Qt's listing does not show.
        const auto removeIt = qScopeGuard([&] { std::remove(raw.constData()); });
        const QString good = touch(QStringLiteral("good.avi"));
        const QString line = media + QString::fromUtf8("caf\xef\xbf\xbd.avi (the file name is not valid UTF-8)");

        win->dialogs.folder = media.chopped(1);
        list->AddSourceFolder();
        QCOMPARE(win->rows(), 1);
        QCOMPARE(win->state.SourceInfos[0].SourcePath, good);
        QCOMPARE(win->prompt.messages.size(), 1);
        QVERIFY2(win->prompt.messages[0].text.contains(line), qPrintable(win->prompt.messages[0].text));

        // The same file on the command line: a path, a path in the working folder, a file URL.
        const QString url = QStringLiteral("file://") + QString::fromLatin1(raw.toPercentEncoding("/"));
        QDir::setCurrent(media);
        // All three forms name the same bad file. None is added, and the second report names it
        // only once.
        list->AddPaths({filenames::fromBytes(raw), filenames::fromBytes("caf\xe9.avi"), url});
        QCOMPARE(win->rows(), 1);
        QCOMPARE(win->prompt.messages.size(), 2);
        QCOMPARE(win->prompt.messages[1].text.count(line), 1);  // the same file, named once
        QCOMPARE(program->calls().size(), 1);  // only the good file was probed
    }

    // A named pipe in media and /dev/null given as a path are both refused before any probe runs.
    // Each is reported in its own message under the same heading.
    void onlyRegularFilesAreProbed()
    {
        // A named pipe would keep the probe waiting for a writer; a device is no video.
        const QString pipe = media + QStringLiteral("pipe.avi");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        win->dialogs.folder = media.chopped(1);
        list->AddSourceFolder();
        list->AddPaths({QStringLiteral("/dev/null")});
        QCOMPARE(win->rows(), 0);
        QVERIFY(program->calls().isEmpty());
        QCOMPARE(win->prompt.texts(),
                 (QStringList{QStringLiteral("These files could not be added:\n%1 (it is a named pipe, not a file)").arg(pipe),
                              QStringLiteral("These files could not be added:\n/dev/null (it is a device, not a file)")}));
    }

    // Five rows named 0 to 4. Removing rows 1 and 3 leaves 0, 2 and 4, each still paired with the
    // record whose path carries its name. The selection moves to row 2, which now holds the row
    // that followed the last one removed.
    void removeKeepsRowsAndRecordsPaired()
    {
        for (int i = 0; i < 5; ++i)
            win->addRow({QStringLiteral("/s/%1.avi").arg(i), QStringLiteral("8x8"), QString(), QStringLiteral("1"), QStringLiteral("1")},
                        QString::number(i));
        win->form.lv->topLevelItem(1)->setSelected(true);
        win->form.lv->topLevelItem(3)->setSelected(true);
        list->RemoveSelectedSources();
        QCOMPARE(win->rows(), 3);
        QCOMPARE(win->state.SourceInfos.size(), 3);
        for (int r = 0; r < 3; ++r)
            QCOMPARE(win->state.SourceInfos[r].SourcePath, QStringLiteral("/s/%1.avi").arg(win->text(r, lvcol::Name)));
        QCOMPARE(win->text(2, lvcol::Name), QStringLiteral("4"));
        QCOMPARE(firstSelectedRow(win->form), 2);
        QVERIFY(win->dvd.removed.isEmpty());  // not the DVD edition

        // Guards: playing first, then converting.
        win->state.IsPlaying = true;
        win->state.IsConverting = true;
        list->RemoveSelectedSources();
        list->ClearSources();
        QCOMPARE(win->prompt.texts(), (QStringList{refusal::StopPlay, refusal::StopPlay}));
        QCOMPARE(win->rows(), 3);
    }

    // In the DVD edition, removal also reports the selected rows 0 and 2 to the DVD lists as one
    // list of indices. Clearing after a yes then reports the two remaining rows as 0 and 1.
    void removeInTheDvdEditionTellsTheDvdLists()
    {
        standin::Window dvdWin(program->programDir(), QStringLiteral("DVD Ripper"));
        SourceList dvdList(*dvdWin.ctx);
        for (int i = 0; i < 4; ++i)
            dvdWin.addRow({QString(), QStringLiteral("720x576"), QStringLiteral("00:01:00"), QString(), QString()}, QString::number(i));
        dvdWin.form.lv->topLevelItem(0)->setSelected(true);
        dvdWin.form.lv->topLevelItem(2)->setSelected(true);
        dvdList.RemoveSelectedSources();
        QCOMPARE(dvdWin.dvd.removed, QList<QList<int>>{(QList<int>{0, 2})});
        dvdWin.prompt.answers = {true};
        dvdList.ClearSources();
        QCOMPARE(dvdWin.dvd.removed.last(), (QList<int>{0, 1}));
        QCOMPARE(dvdWin.rows(), 0);

        // The folder and the IFO file inside it each open that folder as a DVD, while the plain
        // clip is reported as not added.
        dvdList.AddPaths({media.chopped(1), touch(QStringLiteral("VTS_01_0.IFO")), touch(QStringLiteral("clip.avi"))});
        QCOMPARE(dvdWin.dvd.openedFolders, (QStringList{media.chopped(1), media.chopped(1)}));
        QCOMPARE(dvdWin.prompt.messages.size(), 2);  // the clear question, then the report
        QVERIFY(dvdWin.prompt.messages[1].text.contains(media + QStringLiteral("clip.avi")));
    }

    void clearAsksFirst()
    {
        list->ClearSources();  // empty list: no question
        QVERIFY(win->prompt.messages.isEmpty());
        win->addRow({QStringLiteral("/s/a.avi"), QStringLiteral("8x8"), QString(), QStringLiteral("1"), QStringLiteral("1")}, QStringLiteral("a"));
        // The first question is answered no, which keeps the row; the second yes, which empties
        // both rows and records.
        win->prompt.answers = {false, true};
        list->ClearSources();
        QCOMPARE(win->rows(), 1);
        QCOMPARE(win->prompt.messages[0].icon, PromptIcon::Question);
        QCOMPARE(win->prompt.messages[0].buttons, PromptButtons::YesNo);
        QCOMPARE(win->prompt.messages[0].text,
                 QStringLiteral("Are you sure to remove all the files from filelist?\nNot delete from your computer."));
        list->ClearSources();
        QCOMPARE(win->rows(), 0);
        QVERIFY(win->state.SourceInfos.isEmpty());
        QVERIFY(QFileInfo::exists(program->encoder()));
    }

    // Output sizes follow the chosen size and the duration, not the source's bitrates. Row a, 60 s
    // long, gets 799 + 128 at 320x240 despite its own 2000 and 192.
    void refreshFollowsTheChoices()
    {
        win->addRow({QStringLiteral("/s/a.avi"), QStringLiteral("1280x720"), QStringLiteral("00:01:00"), QStringLiteral("2000"),
                     QStringLiteral("192")}, QStringLiteral("a"));
        win->addRow({QStringLiteral("/s/b.avi"), QStringLiteral("640x480"), QString(), QStringLiteral("900"), QStringLiteral("96")},
                    QStringLiteral("b"));
        list->RefreshOutputSizes();
        QCOMPARE(win->text(0, lvcol::OutputSize), quality::EstimateOutputSize(799 + 128, 60));
        QCOMPARE(win->text(1, lvcol::OutputSize), QStringLiteral("0.00MB"));  // no duration
        // 720 * 3.33 = 2397.6, which rounds to 2398, plus 128 for audio.
        win->form.cb_size->setCurrentIndex(2);  // the source's own size: 720 lines
        list->RefreshOutputSizes();
        QCOMPARE(win->text(0, lvcol::OutputSize), quality::EstimateOutputSize(qRound(720 * 3.33) + 128, 60));

        // A record the arithmetic cannot read: one error message, as the conversion error.
        win->state.SourceInfos[0].FrameSize = QStringLiteral("1280xabc");
        list->RefreshOutputSizes();
        QCOMPARE(win->prompt.texts(), QStringList{quality::NotAnIntegerMessage(QStringLiteral("abc"))});
    }

    // Five entries in order: a relative name resolved against the working folder, a folder whose
    // in.mpg is taken while skip.txt is left out, a file URL, a name that merely starts with
    // file:, and a localhost URL to the first file, which is added a second time.
    void commandLinePaths()
    {
        const QString first = touch(QStringLiteral("z first.avi"));
        QDir().mkpath(media + QStringLiteral("folder"));
        const QString inFolder = touch(QStringLiteral("folder/in.mpg"));
        touch(QStringLiteral("folder/skip.txt"));
        const QString last = touch(QStringLiteral("a last.avi"));
        const QString colon = touch(QStringLiteral("file:x.avi"));
        QDir::setCurrent(media);
        list->AddPaths({QStringLiteral("z first.avi"), media + QStringLiteral("folder"), QUrl::fromLocalFile(last).toString(),
                        QStringLiteral("file:x.avi"), QStringLiteral("file://localhost") + first});
        QCOMPARE(win->rows(), 5);
        QCOMPARE(win->state.SourceInfos[0].SourcePath, first);  // made absolute
        QCOMPARE(win->state.SourceInfos[1].SourcePath, inFolder);
        QCOMPARE(win->state.SourceInfos[2].SourcePath, last);
        QCOMPARE(win->state.SourceInfos[3].SourcePath, colon);  // a path, not a URL
        QCOMPARE(win->state.SourceInfos[4].SourcePath, first);
        QVERIFY(win->prompt.messages.isEmpty());
    }
};

VC_TEST_MAIN(TestSourceList)
#include "tst_source_list.moc"
