// The DVD list in the window's controls: opening the authored disc (and the optical-drive wait
// through a fake mount table), "Add IFO" with good and bad files, check boxes and both check
// memories across mode switches, stream choices reaching the "vts://" text, removed rows
// keeping every table paired, the guards, and the checked rows' jobs run by the conversion
// engine with the scripted stand-in transcoder.
#include "ui/convert/ConversionController.h"
#include "dvd/DvdReference.h"
#include "dvd/FakeIfoReader.h"
#include "ui/dvd/DvdController.h"
#include "profiles/Quality.h"
#include "tests/convert/StandInProgram.h"
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/DiscCopy.h"
#include "tests/support/TestMain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QTreeWidget>

#include <thread>

using namespace dvd;

namespace {

QString disc()
{
    return QStringLiteral(VC_BINARY_DIR "/fixtures/dvd");
}

// Stands in for the folder dialog: it records each caption it is asked with and answers with a
// preset folder, so a test can count how often the dialog was reached.
class FakeDialogs : public DialogsPort {
public:
    std::optional<QString> ChooseFolder(const QString& caption) override
    {
        captions << caption;
        // An empty answer makes ChooseFolder return no value, the same result a cancelled dialog
        // gives.
        if (answer.isEmpty())
            return std::nullopt;
        return answer;
    }
    void ShowFinishDialog() override {}
    void ShowAbout() override {}
    QString answer;  // empty: "Cancel"
    QStringList captions;
};

// Reads the shell log as one action per line and drops blank lines; a missing log gives an empty
// list, so a batch that ran no finish action reads as zero actions.
QStringList shellActions()
{
    QFile f(vctest::shellLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Builds the main form and the DVD and conversion controllers around one shared AppState, without
// a real window. The members are built in their declared order, so window, state, form and prompt
// exist before ctx takes references to them.
struct Rig {
    explicit Rig(const QString& exe = "DVD Ripper")
        : form(buildMainForm(&window)), ctx{state, form, prompt, VC_PROGRAM_DIR "/"}
    {
        state.ExeFileName = exe;
        state.ProfileId = 2;
        state.ProfileDisplayName = "AVI-DivX Movie(*.avi)";
        // Only the DVD edition gets check boxes in the list; otherEditionsIgnoreClicks relies on
        // this to find rows with no check state.
        form.lvCheckBoxes = edition::IsDvdEdition(exe);
        form.cb_size->addItems({"640x480", "320x240"});
        form.cb_size->setCurrentIndex(0);
        form.cb_videobitrate->addItems({"Higher Quality", "High Quality", "Normal", "Low Quality", "Lower Quality"});
        form.cb_videobitrate->setCurrentIndex(2);
        form.cb_audiobitrate->addItems({"Higher Quality", "High Quality", "Normal", "Low Quality", "Lower Quality"});
        form.cb_audiobitrate->setCurrentIndex(2);
        ctx.dialogs = &dialogs;
        state.CurrentJob.EncoderPath = program.encoder();
        state.CurrentJob.WorkDir = program.programDir();
        state.ProfileArgs = "-vcodec mpeg4";
        // The DVD controller is published in ctx before the conversion controller is built, so the
        // conversion controller can find the DVD rows through ctx.
        dvd = std::make_unique<DvdController>(ctx);
        ctx.dvd = dvd.get();
        ctx.dvdRows = dvd.get();
        // An empty mount table matches no mount point, so opening a folder never waits for an
        // optical drive unless a test installs its own table.
        dvd->setMountTable([] { return QVector<drives::MountEntry>{}; });
        conversion = std::make_unique<ConversionController>(ctx);
        ctx.conversion = conversion.get();
        // Records every job the batch starts, in order, so tests can compare the exact input,
        // output and argument strings.
        QObject::connect(&conversion->batch(), &convert::Batch::jobStarted,
                         [this](int, const intputrec& job) { jobs.append(job); });
    }

    // Runs the checked rows' jobs to the end of the batch.
    bool convert()
    {
        // Clearing the shell log first makes shellActions report only the finish action of this
        // batch.
        QFile::remove(vctest::shellLog());
        conversion->StartConversion();
        QElapsedTimer t;
        t.start();
        while (state.IsConverting && t.elapsed() < 20000)
            QTest::qWait(10);
        // True only if the batch ended within the time limit.
        return !state.IsConverting;
    }
    QString status(int row) const { return form.lv->topLevelItem(row)->text(lvcol::Status); }

    QStringList captions() const
    {
        QStringList c;
        for (int i = 0; i < form.lv->topLevelItemCount(); ++i)
            c << form.lv->topLevelItem(i)->text(0);
        return c;
    }
    QVector<bool> checks() const
    {
        QVector<bool> c;
        for (int i = 0; i < form.lv->topLevelItemCount(); ++i)
            c << (form.lv->topLevelItem(i)->checkState(0) == Qt::Checked);
        return c;
    }
    void setCheck(int row, bool on)
    {
        form.lv->topLevelItem(row)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
    }
    void select(int row)
    {
        // The selection is cleared and set by hand, then lvClick runs, so the controller refreshes
        // the audio and subtitle boxes for exactly this one row.
        form.lv->clearSelection();
        form.lv->setCurrentItem(form.lv->topLevelItem(row));
        form.lv->topLevelItem(row)->setSelected(true);
        dvd->lvClick();
    }
    void chooseAudio(int index)
    {
        form.cb_audio->setCurrentIndex(index);
        // QComboBox emits activated only on user interaction, not on setCurrentIndex, so the
        // signal is emitted here to reach the controller's handler.
        emit form.cb_audio->activated(index);
    }
    void chooseSubtitle(int index)
    {
        form.cb_subtitle->setCurrentIndex(index);
        emit form.cb_subtitle->activated(index);
    }
    void openDisc(const QString& folder = disc())
    {
        // The answer is handed to FakeDialogs first, so OpenDvdFolder gets it from its folder
        // dialog; an empty folder string plays a cancelled dialog.
        dialogs.answer = folder;
        dvd->OpenDvdFolder();
    }
    // The remove command's order: rows leave lv first, then the tables hear of it.
    void removeRows(const QList<int>& rows)
    {
        QList<int> sorted = rows;
        // Rows are taken from the highest index down, so each removal leaves the lower indices
        // still valid; for {1, 2} row 2 goes first, then row 1. SourceInfos loses the same index
        // in the same step, keeping it aligned with lv.
        std::sort(sorted.rbegin(), sorted.rend());
        for (int r : sorted) {
            delete form.lv->takeTopLevelItem(r);
            state.SourceInfos.removeAt(r);
        }
        // The controller gets the rows as the caller gave them, after lv and SourceInfos have
        // already shrunk.
        dvd->RowsRemoved(rows);
    }

    QWidget window;
    AppState state;
    MainForm form;
    ScriptedPrompt prompt;
    FakeDialogs dialogs;
    // Declared after state, form, prompt and dialogs, which its initialiser and the constructor
    // body reference.
    MainContext ctx;
    standin::Program program;
    std::unique_ptr<DvdController> dvd;
    std::unique_ptr<ConversionController> conversion;
    // Holds copies of the jobs, so they stay readable after the batch moves on.
    QList<intputrec> jobs;  // as the engine started them
};

// Lists every entry text of a combo box, in order, for comparing whole stream lists.
QStringList items(const QComboBox* box)
{
    QStringList l;
    for (int i = 0; i < box->count(); ++i)
        l << box->itemText(i);
    return l;
}

// Two IFO files of the fake reader: the first holds two titles (cells 4 s + 6 s, and 9 s),
// the second cannot be opened.
const QString GoodIfo = "/fake/VIDEO_TS/VTS_01_0.IFO";
const QString BadIfo = "/fake/VIDEO_TS/VTS_02_0.IFO";

// Each call of the returned factory builds a fresh reader holding GoodIfo; BadIfo is left out of
// the files it holds.
DvdController::ReaderFactory fakeReader(QStringList* opened = nullptr)
{
    return [opened] {
        // Used only to fill the file table, which the recording reader then copies.
        auto r = std::make_unique<FakeIfoReader>();
        FakeIfoFile f;
        f.audio = QStringList{"English AC3 6ch (0x80)"};
        f.chains.append(MakeChain({4, 6}, 2000, 0));
        f.chains.append(MakeChain({9}, 5000, 4000));
        r->files.insert(GoodIfo, f);
        // Logs each path before opening it, so a test can see which files were read and where
        // AddIfoFiles stopped.
        struct Recording : FakeIfoReader {
            QStringList* log = nullptr;
            int ifoOpen(const QString& p) override
            {
                if (log)
                    log->append(p);
                return FakeIfoReader::ifoOpen(p);
            }
        };
        auto rec = std::make_unique<Recording>();
        rec->files = r->files;
        // A null log pointer turns the logging off.
        rec->log = opened;
        return std::unique_ptr<IfoReader>(std::move(rec));
    };
}

} // namespace

class TestDvdController : public QObject {
    Q_OBJECT
private slots:
    // A title set whose chain table counts 8 chains where it holds 2 crashed the window while
    // listing (libdvdread dies on it); it is left out with a message naming it, the rest lists.
    void damagedTitleSetIsLeftOut()
    {
        // The damaged title set is made on a copy, so the shared fixture disc stays intact for the
        // other tests.
        QTemporaryDir copy;
        QVERIFY(disccopy::CopyDisc(copy.path()));
        const qint64 table = disccopy::ChainTableOffset(disccopy::ReadTitleSetIfo(copy.path(), 2));
        // Writes two bytes at title set 2's chain table offset; the expected warning reports these
        // as 8 chains against room for 2.
        QVERIFY(disccopy::PatchTitleSet(copy.path(), 2, table, QByteArray::fromHex("0008")));
        Rig rig;
        rig.dvd->OpenFolderAsDvd(copy.path());
        QCOMPARE(rig.captions(), QStringList({"Title_01"}));
        QCOMPARE(rig.prompt.texts(),
                 QStringList{"These title sets cannot be read and were left out:\n\n"
                             "VTS_02_0.IFO: the program chain table lists 8 chains but has room for 2"});
        QCOMPARE(rig.prompt.messages[0].icon, PromptIcon::Warning);
        // The mode switch lists the same title sets again, quietly.
        rig.dvd->ToggleTitleMode();
        QCOMPARE(rig.captions(), QStringList({"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03"}));
        // Still one message: the relisting in chapter mode leaves the damaged set out without
        // warning again.
        QCOMPARE(rig.prompt.messages.size(), 1);
    }

    void opensTheDisc()
    {
        Rig rig;
        // Hiding the list first shows that opening a disc makes it visible again.
        rig.form.lv->hide();
        rig.openDisc();
        QCOMPARE(rig.dialogs.captions, QStringList{"Select DVD Directory"});
        QVERIFY(rig.prompt.messages.isEmpty());
        QVERIFY(!rig.form.lv->isHidden());
        QCOMPARE(rig.captions(), QStringList({"Title_01", "Title_02"}));
        QCOMPARE(rig.checks(), QVector<bool>({true, true}));
        // The title-mode check memory is filled as the rows are listed, not only when the boxes
        // are clicked.
        QCOMPARE(rig.dvd->list().TitleChecks, QVector<bool>({true, true}));
        QTreeWidgetItem* t1 = rig.form.lv->topLevelItem(0);
        QCOMPARE(t1->text(lvcol::Size), "720x576");
        QCOMPARE(t1->text(lvcol::Time), "00:00:12");
        // 480 lines x 3.33 + 128 kbit/s for 12 s.
        QCOMPARE(t1->text(lvcol::OutputSize), quality::EstimateOutputSize(1598 + 128, 12));
        QCOMPARE(t1->text(lvcol::Status), "Ready");
        QCOMPARE(rig.state.SourceInfos.size(), 2);
        QCOMPARE(rig.state.SourceInfos[1].DurationText, "00:00:05");
        QCOMPARE(rig.state.SourceInfos[1].FrameSize, "720x576");
        // The longest row is selected and its streams shown.
        QCOMPARE(firstSelectedRow(rig.form), 0);
        QCOMPARE(items(rig.form.cb_audio), QStringList({"English AC3 2ch (0x80)", "German AC3 2ch (0x81)"}));
        QCOMPARE(items(rig.form.cb_subtitle), QStringList({"No Subtitle", "English (0x20)"}));
        QCOMPARE(rig.form.cb_subtitle->currentIndex(), 0);
        // Selecting the second title refills both boxes from its own title set's streams.
        rig.select(1);
        QCOMPARE(items(rig.form.cb_audio), QStringList({"Spanish MPEG1 2ch (0xC0)"}));
        QCOMPARE(items(rig.form.cb_subtitle), QStringList({"No Subtitle"}));
    }

    void cancelAndFailures()
    {
        Rig rig;
        rig.openDisc();
        // A cancelled dialog changes nothing: both rows and both title sets stay.
        rig.openDisc("");  // cancelled: the list stays
        QCOMPARE(rig.captions().size(), 2);
        QCOMPARE(rig.dvd->list().TitleSets.size(), 2);

        QTemporaryDir empty;
        QDir(empty.path()).mkpath("VIDEO_TS");
        // A VIDEO_TS folder with an empty VIDEO_TS.IFO holds no titles; the failed open still
        // empties the earlier list, as the row count of 0 shows.
        QFile(empty.path() + "/VIDEO_TS/VIDEO_TS.IFO").open(QIODevice::WriteOnly);
        rig.openDisc(empty.path());
        QCOMPARE(rig.prompt.texts(), QStringList{"Can't find DVD disc."});
        QCOMPARE(rig.prompt.messages[0].icon, PromptIcon::Information);
        QCOMPARE(rig.form.lv->topLevelItemCount(), 0);
    }

    void guards_data()
    {
        QTest::addColumn<bool>("converting");
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("openMessage");
        QTest::addColumn<QString>("toggleMessage");
        // Each data row expects the message for the same guard from the two listing commands and a
        // message from the mode switch.
        QTest::newRow("converting") << true << false << "Please first stop convert!" << "Please first stop convert!";
        QTest::newRow("playing") << false << true << "Please first stop play!" << "Please first stop play!";
        // The listing commands ask about converting first, the mode switch about playing.
        QTest::newRow("both") << true << true << "Please first stop convert!" << "Please first stop play!";
    }
    void guards()
    {
        QFETCH(bool, converting);
        QFETCH(bool, playing);
        QFETCH(QString, openMessage);
        QFETCH(QString, toggleMessage);
        Rig rig;
        rig.openDisc();
        rig.state.IsConverting = converting;
        rig.state.IsPlaying = playing;
        // The IFO dialog hook would add GoodIfo, so a listing that got past its guard would change
        // the captions checked below.
        rig.dvd->setIfoDialogHook([](const QString&) { return QStringList{GoodIfo}; });
        rig.openDisc();
        rig.dvd->AddIfoFiles();
        rig.dvd->ToggleTitleMode();
        QCOMPARE(rig.prompt.texts(), QStringList({openMessage, openMessage, toggleMessage}));
        for (const auto& m : rig.prompt.messages)
            QCOMPARE(m.icon, PromptIcon::Warning);
        // Only the unguarded first openDisc reached the folder dialog; each guarded command
        // returns before asking.
        QVERIFY(rig.dialogs.captions.size() == 1);
        // The refused switch leaves the list in title mode.
        QVERIFY(rig.state.TitleMode);
        QCOMPARE(rig.captions(), QStringList({"Title_01", "Title_02"}));
    }

    void checkMemoriesAcrossModeSwitches()
    {
        Rig rig;
        rig.openDisc();
        rig.setCheck(1, false);
        // lvClick copies the cleared box of Title_05 into the title-mode memory before the mode
        // switch.
        rig.dvd->lvClick();
        rig.dvd->ToggleTitleMode();
        QVERIFY(!rig.state.TitleMode);
        QCOMPARE(rig.captions(), QStringList({"Title_01", "  Chapter_01", "  Chapter_02", "  Chapter_03", "Title_05",
                                              "  Chapter_01"}));
        QCOMPARE(rig.checks(), QVector<bool>(6, true));  // chapter mode had no marks yet
        rig.setCheck(2, false);  // a click on the box reaches the memory at once
        rig.dvd->ToggleTitleMode();
        // Back in title mode, the mark cleared on Title_05 is restored from the title memory.
        QCOMPARE(rig.checks(), QVector<bool>({true, false}));
        rig.dvd->ToggleTitleMode();
        // Chapter mode restores its own memory, where only Chapter_02 at row 2 was unchecked.
        QCOMPARE(rig.checks(), QVector<bool>({true, true, false, true, true, true}));
        QCOMPARE(rig.dvd->list().CellTimeTable.size(), 6);
        QCOMPARE(rig.state.SourceInfos.size(), 6);

        // Select All / Unselect ALL touch the current mode's memory only.
        rig.dvd->SetAllChecks(false);
        QCOMPARE(rig.checks(), QVector<bool>(6, false));
        rig.dvd->ToggleTitleMode();
        // The title memory keeps {true, false} while chapter mode sets all its rows to unchecked.
        QCOMPARE(rig.checks(), QVector<bool>({true, false}));
        rig.dvd->ToggleTitleMode();
        QCOMPARE(rig.checks(), QVector<bool>(6, false));
        rig.dvd->SetAllChecks(true);
        QCOMPARE(rig.dvd->list().ChapterChecks, QVector<bool>(6, true));
    }

    void streamChoicesReachTheReference()
    {
        Rig rig;
        rig.openDisc();
        rig.dvd->ToggleTitleMode();
        // Rows in chapter mode: 0 Title_01, 1 to 3 its chapters, 4 Title_05, 5 its chapter.
        rig.select(2);  // Chapter_02 of title set 1
        rig.chooseAudio(1);
        rig.chooseSubtitle(1);
        const TConvertInfo& row = rig.dvd->list().DvdRowInfos[2];
        QCOMPARE(row.AudioId, "0x81");
        QCOMPARE(row.SubtitleId, "0x20");
        // The reference joins the title set number, the row's start and end sectors, the audio id,
        // the subtitle id and the disc folder, separated by '*'.
        QCOMPARE(rig.dvd->PreviewReference(2),
                 QString("vts://01*%1*%2*0x81*0x20*/%3").arg(row.StartSector).arg(row.EndSector).arg(disc()));
        // Other rows keep their own choices; coming back shows the choice made.
        rig.select(1);
        QCOMPARE(rig.form.cb_audio->currentIndex(), 0);
        QCOMPARE(rig.form.cb_subtitle->currentText(), "No Subtitle");
        rig.select(2);
        QCOMPARE(rig.form.cb_audio->currentIndex(), 1);
        QCOMPARE(rig.form.cb_subtitle->currentIndex(), 1);
        rig.chooseSubtitle(0);
        // No subtitle is stored as the id "0".
        QCOMPARE(rig.dvd->list().DvdRowInfos[2].SubtitleId, "0");
        // A mode switch starts every row on the first stream and no subtitle.
        rig.chooseSubtitle(1);
        rig.dvd->ToggleTitleMode();
        rig.dvd->ToggleTitleMode();
        rig.select(2);
        QCOMPARE(rig.form.cb_audio->currentIndex(), 0);
        QCOMPARE(rig.form.cb_subtitle->currentIndex(), 0);
        QCOMPARE(rig.dvd->list().DvdRowInfos[2].AudioId, "0x80");
        QCOMPARE(rig.dvd->list().DvdRowInfos[2].SubtitleId, "0");
        // A row index past the list gives an empty reference.
        QCOMPARE(rig.dvd->PreviewReference(99), QString());
    }

    void comboChangeWithoutSelection()
    {
        Rig rig;
        rig.openDisc();
        // With no row selected, the choice in the box has no row to reach: row 0 keeps its first
        // audio id and AudioChoice stays at {0, 0}.
        rig.form.lv->clearSelection();
        rig.chooseAudio(1);
        QCOMPARE(rig.dvd->list().DvdRowInfos[0].AudioId, "0x80");
        QCOMPARE(rig.dvd->list().AudioChoice, QVector<int>({0, 0}));
    }

    void removedRowsStayPaired()
    {
        Rig rig;
        rig.openDisc();
        rig.dvd->ToggleTitleMode();
        // Row 5 is Chapter_01 of Title_05; its cleared mark must move to index 3 after two rows
        // above it are removed.
        rig.setCheck(5, false);
        rig.select(5);
        rig.removeRows({1, 2});  // Chapter_01 and Chapter_02 of title set 1
        const DvdList& l = rig.dvd->list();
        QCOMPARE(l.rowCount(), 4);
        QCOMPARE(l.DvdRowInfos.size(), 4);
        QCOMPARE(l.CellTimeTable.size(), 4);
        QCOMPARE(l.AudioChoice.size(), 4);
        QCOMPARE(l.ChapterChecks, QVector<bool>({true, true, true, false}));
        // The first title set now covers rows 0 and 1 and ends where the second set's rows begin.
        QCOMPARE(l.TitleSets[0].EndRow, 2);
        QCOMPARE(l.TitleSets[1].FirstRow, 2);
        QCOMPARE(l.DvdRowInfos[1].StartSecond, 8);  // Chapter_03 moved up
        rig.select(3);
        // Row 3 still belongs to the second title set, so it lists that set's single Spanish
        // stream.
        QCOMPARE(items(rig.form.cb_audio), QStringList({"Spanish MPEG1 2ch (0xC0)"}));
        rig.select(1);
        rig.chooseAudio(1);
        // Field 3 of the reference is the audio id.
        QCOMPARE(rig.dvd->PreviewReference(1).section('*', 3, 3), "0x81");
        QVERIFY(rig.dvd->PreviewReference(1).startsWith("vts://01*3208*"));

        // Title mode lists every title again; back in chapter mode the remembered marks are
        // shorter than the list and the rows past them count as checked.
        rig.dvd->ToggleTitleMode();
        rig.dvd->ToggleTitleMode();
        // The remembered four marks fill rows 0 to 3 of the six listed rows, and rows 4 and 5 take
        // the checked default.
        QCOMPARE(rig.checks(), QVector<bool>({true, true, true, false, true, true}));

        // Clearing the list (all rows removed) leaves nothing behind.
        rig.removeRows({0, 1, 2, 3, 4, 5});
        QCOMPARE(rig.dvd->list().rowCount(), 0);
        // Removing every row also pulls the last title set's end row down to 0.
        QCOMPARE(rig.dvd->list().TitleSets[1].EndRow, 0);
    }

    void addIfoFiles()
    {
        Rig rig;
        QStringList opened;
        rig.dvd->setReaderFactory(fakeReader(&opened));
        QString filter;
        // The filter is in "description|patterns" form; the assertion below expects the dialog to
        // receive "IFO Files (*.ifo)".
        rig.form.OpenDialog2Filter = "IFO Files(*.ifo)|*.ifo;";
        rig.dvd->setIfoDialogHook([&filter](const QString& f) {
            filter = f;
            return QStringList{GoodIfo, BadIfo};
        });
        rig.dvd->AddIfoFiles();
        QCOMPARE(filter, "IFO Files (*.ifo)");
        QVERIFY(rig.prompt.messages.isEmpty());
        QCOMPARE(rig.captions(), QStringList({"Title_01", "Title_02"}));
        QCOMPARE(rig.checks(), QVector<bool>({true, true}));
        // Row 0 lasts 10 s against 9 s for row 1, yet row 1 is selected, so the choice goes by
        // sector span rather than play time.
        QCOMPARE(firstSelectedRow(rig.form), 1);  // 4999 sectors against 3999
        QCOMPARE(rig.dvd->list().TitleSets.size(), 2);

        opened.clear();
        rig.dvd->setIfoDialogHook([](const QString&) { return QStringList{BadIfo, GoodIfo}; });
        rig.dvd->AddIfoFiles();
        // With BadIfo first, the invalid-file message comes and the list ends empty even though
        // GoodIfo was also chosen.
        QCOMPARE(rig.prompt.texts(), QStringList{"The selected IFO File is invalid, please choose another one."});
        QCOMPARE(rig.prompt.messages[0].icon, PromptIcon::Information);
        QCOMPARE(opened, QStringList{BadIfo});  // the rest is not processed
        QCOMPARE(rig.form.lv->topLevelItemCount(), 0);

        // A dialog that returns no files adds no message.
        rig.dvd->setIfoDialogHook([](const QString&) { return std::nullopt; });
        rig.dvd->AddIfoFiles();
        QCOMPARE(rig.prompt.messages.size(), 1);
    }

    void zeroTimesAndMissingCells()
    {
        Rig rig;
        rig.dvd->setReaderFactory([] {
            auto r = std::make_unique<FakeIfoReader>();
            FakeIfoFile f;
            FakeChain noCells;
            // A chain with a play time but no cells.
            noCells.time = {1, 0, 0};
            f.chains.append(noCells);
            f.chains.append(MakeChain({0, 7}, 2000, 0));  // a cell of no time
            FakeChain zero = MakeChain({5}, 2000, 9000);
            // A chain that has cells but an empty play time.
            zero.time = {};
            f.chains.append(zero);
            r->files.insert(GoodIfo, f);
            return std::unique_ptr<IfoReader>(std::move(r));
        });
        rig.state.TitleMode = false;
        rig.dvd->setIfoDialogHook([](const QString&) { return QStringList{GoodIfo}; });
        rig.dvd->AddIfoFiles();
        // Of the three chains only one title row and one chapter are listed; the chapter row of
        // the zero-time cell is left out.
        QCOMPARE(rig.captions(), QStringList({"Title_01", "  Chapter_02"}));
        // The 0 s cell before Chapter_02 moves its start by nothing.
        QCOMPARE(rig.dvd->list().DvdRowInfos[1].StartSecond, 0);
        QCOMPARE(rig.dvd->list().ChapterChecks, QVector<bool>({true, true}));
        // No audio stream: the box is empty and the row's id is "0".
        QCOMPARE(rig.form.cb_audio->count(), 0);
        QCOMPARE(rig.dvd->list().DvdRowInfos[0].AudioId, "0");
    }

    // Stream choices are kept for every row, also far past the 501 rows of a fixed table.
    void streamChoicesForHundredsOfRows()
    {
        Rig rig;
        rig.dvd->setReaderFactory([] {
            auto r = std::make_unique<FakeIfoReader>();
            FakeIfoFile f;
            f.audio = QStringList{"English AC3 2ch (0x80)", "French AC3 2ch (0x81)"};
            for (int i = 0; i < 700; ++i)
                f.chains.append(MakeChain({3}, 1500, quint32(i) * 2000));
            r->files.insert(GoodIfo, f);
            return std::unique_ptr<IfoReader>(std::move(r));
        });
        rig.dvd->setIfoDialogHook([](const QString&) { return QStringList{GoodIfo}; });
        rig.dvd->AddIfoFiles();
        QCOMPARE(rig.form.lv->topLevelItemCount(), 700);
        QCOMPARE(rig.form.lv->topLevelItem(699)->text(0), "Title_700");
        // Rows 650 and 10 are apart, so keeping the choice of 650 after selecting 10 shows each
        // row has its own stored choice.
        rig.select(650);
        rig.chooseAudio(1);
        rig.select(10);
        QCOMPARE(rig.form.cb_audio->currentIndex(), 0);
        rig.select(650);
        QCOMPARE(rig.form.cb_audio->currentIndex(), 1);
        QCOMPARE(rig.dvd->list().DvdRowInfos[650].AudioId, "0x81");
    }

    // The optical-drive wait: the folder's mount (from a fake table) is an optical drive, so
    // the volume query runs first, on another thread, while the window keeps its events going.
    void waitsForAnOpticalDrive_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("fileSystem");
        QTest::addColumn<bool>("waits");
        // A device name, a udf file system and an iso9660 file system each mark a drive as
        // optical; an ext4 hard disk partition does not.
        QTest::newRow("/dev/sr0") << "/dev/sr0" << "ext4" << true;
        QTest::newRow("udf image") << "/dev/loop0" << "udf" << true;
        QTest::newRow("iso9660") << "/dev/sdc" << "iso9660" << true;
        QTest::newRow("hard disk") << "/dev/sda1" << "ext4" << false;
    }
    void waitsForAnOpticalDrive()
    {
        QFETCH(QString, device);
        QFETCH(QString, fileSystem);
        QFETCH(bool, waits);
        Rig rig;
        // The mount point is the canonical path of the disc folder, so the folder opened below
        // lies under it.
        const QString mountPoint = QFileInfo(disc()).canonicalFilePath();
        rig.dvd->setMountTable([=] {
            return QVector<drives::MountEntry>{{"/dev/sda1", "/", "ext4"}, {device, mountPoint, fileSystem}};
        });
        QStringList queried;
        bool waitingSeen = false;
        rig.dvd->setVolumeQuery([&](const QString& mp) {
            queried << mp;
            // Reads the waiting flag from inside the query, that is while the wait is under way.
            waitingSeen = rig.dvd->WaitingForDrive();
            // The 300 ms sleep leaves time for the 20 ms timer to fire on the window's thread if
            // the event loop keeps running.
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        });
        int ticks = 0;
        QTimer timer;
        connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start(20);
        rig.openDisc(disc() + "/VIDEO_TS");
        QCOMPARE(queried, waits ? QStringList{mountPoint} : QStringList{});
        QCOMPARE(waitingSeen, waits);
        if (waits)
            QVERIFY2(ticks >= 4, qPrintable(QString::number(ticks)));
        // The waiting flag is cleared once the disc is listed.
        QVERIFY(!rig.dvd->WaitingForDrive());
        QCOMPARE(rig.captions(), QStringList({"Title_01", "Title_02"}));
    }

    // Unchecked rows are skipped, a checked row converts its own sectors for its own length
    // into a file named after its caption, and the finish action runs once at the end.
    void jobsOfCheckedRows()
    {
        Rig rig;
        QTemporaryDir out;
        rig.form.ed_output->setText(out.path());
        // Finish action 1 opens the output folder, written to the shell log once at the end.
        rig.state.FinishAction = 1;
        rig.openDisc();
        rig.dvd->ToggleTitleMode();  // Title_01, Chapter_01..03, Title_05, Chapter_01
        rig.dvd->SetAllChecks(false);
        rig.setCheck(2, true);
        rig.setCheck(3, true);
        rig.select(2);
        rig.chooseAudio(1);
        rig.chooseSubtitle(1);
        // An existing Chapter_02.avi makes the job write to a numbered name instead.
        QFile(out.path() + "/Chapter_02.avi").open(QIODevice::WriteOnly);  // taken: numbered name
        rig.program.jobScript("default", "sleep 200\noutput\n");
        // Every job gets the default script except Chapter_03.avi, which exits with code 1 to fail
        // that row.
        rig.program.jobScript("Chapter_03.avi", "sleep 200\nexit 1\n");

        rig.conversion->StartConversion();
        // The first job has started by the time StartConversion returns.
        QCOMPARE(rig.jobs.size(), 1);
        const TConvertInfo& ch2 = rig.dvd->list().DvdRowInfos[2];
        const intputrec& job = rig.jobs[0];
        QCOMPARE(job.InputPath, QString("vts://01*%1*%2*0x81*0x20*/%3").arg(ch2.StartSector).arg(ch2.EndSector).arg(disc()));
        QVERIFY(ch2.StartSector > 0);
        // Chapter_02 is 4 s long, so the job is limited to 4 s.
        QCOMPARE(job.DurationLimitArg, " -t 00:00:04");
        QCOMPARE(job.DurationSec, 4);
        // The numbered name keeps the two-space indent of the chapter caption.
        QCOMPARE(job.OutputPath, out.path() + "/  Chapter_02_1.avi");
        QCOMPARE(job.EncoderPath, rig.program.encoder());
        QCOMPARE(job.SizeArg, " -s 640x480");
        QCOMPARE(job.ChannelsArg, " -ac 2 ");
        QCOMPARE(job.ProfileArgs, "-vcodec mpeg4");
        QVERIFY(rig.form.Timer2->isActive());  // the pre-roll until the first progress line
        QCOMPARE(rig.conversion->batch().currentRow(), 2);
        // Rows the batch has not processed keep their status.
        QCOMPARE(rig.status(0), "Ready");
        // Check marks are read as the batch reaches a row.
        rig.setCheck(5, true);

        QTRY_VERIFY_WITH_TIMEOUT(!rig.state.IsConverting, 20000);
        // Three jobs: Chapter_02, Chapter_03, and Chapter_01 of Title_05, checked after the batch
        // began.
        QCOMPARE(rig.jobs.size(), 3);
        QCOMPARE(rig.jobs[1].OutputPath, out.path() + "/Chapter_03.avi");
        QVERIFY(rig.jobs[1].InputPath.startsWith("vts://01*3208*"));
        QCOMPARE(rig.jobs[2].OutputPath, out.path() + "/Chapter_01.avi");
        QCOMPARE(rig.status(2), "Finish");
        // Chapter_03 failed; Title_05 was passed over and leaves that as it is.
        QCOMPARE(rig.status(3), "Failed");
        QVERIFY(!rig.form.lv->topLevelItem(3)->toolTip(lvcol::Status).isEmpty());
        QCOMPARE(rig.status(4), "Ready");
        QCOMPARE(rig.status(5), "Finish");
        // One finish action, opening the output folder with a trailing slash.
        QCOMPARE(shellActions(), QStringList{"open-folder\t" + out.path() + "/"});
        QVERIFY(rig.form.ProgressBar1->isHidden());
        QVERIFY(!rig.form.Timer2->isActive());
    }

    void nothingChecked()
    {
        Rig rig;
        rig.state.FinishAction = 1;
        rig.openDisc();
        rig.dvd->SetAllChecks(false);
        // The bar is shown first, so its hiding proves the empty batch ran its ending.
        rig.form.ProgressBar1->show();
        QFile::remove(vctest::shellLog());
        rig.conversion->StartConversion();  // ends before it returns
        QVERIFY(rig.jobs.isEmpty());
        QVERIFY(!rig.state.IsConverting);
        QVERIFY(rig.form.ProgressBar1->isHidden());
        // With no checked row the batch still ends normally and runs the finish action once.
        QCOMPARE(shellActions().size(), 1);
        QCOMPARE(rig.form.lv->topLevelItem(1)->text(lvcol::Status), "Ready");
        QVERIFY(rig.program.calls().isEmpty());
    }

    void jobThatCannotStartFails()
    {
        Rig rig;
        QTemporaryDir out;
        // A plain file named "file" blocks making "file/sub" as a folder.
        QFile blocker(out.path() + "/file");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        rig.form.ed_output->setText(out.path() + "/file/sub");  // cannot be made
        rig.openDisc();
        QVERIFY(rig.convert());
        QVERIFY(rig.jobs.isEmpty());
        QCOMPARE(rig.status(0), "Failed");
        // The job fails before the transcoder is started, and the tooltip says why.
        QVERIFY(rig.form.lv->topLevelItem(0)->toolTip(lvcol::Status).startsWith("Cannot create the output folder"));
        QCOMPARE(rig.status(1), "Failed");
        QVERIFY(rig.program.calls().isEmpty());
        // The default finish action 0 writes nothing to the shell log.
        QCOMPARE(shellActions().size(), 0);  // FinishAction 0
    }

    void otherEditionsIgnoreClicks()
    {
        Rig rig("Video Converter");
        rig.dvd->OpenFolderAsDvd(disc());
        QCOMPARE(rig.form.lv->topLevelItemCount(), 2);
        // Without check boxes the rows hold no check state at all.
        QCOMPARE(rig.form.lv->topLevelItem(0)->data(0, Qt::CheckStateRole), QVariant());
        rig.form.cb_audio->clear();
        rig.select(1);
        // In this edition a row click leaves the audio box as it was, here empty.
        QCOMPARE(rig.form.cb_audio->count(), 0);
    }
};

VC_TEST_MAIN(TestDvdController)
#include "tst_dvd_controller.moc"
