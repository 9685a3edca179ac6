// The dialogs: the folder dialog's Ok, Cancel and close box, the after-finish dialog, the about
// box (placement, labels, the web label's colours and links) and nothing clipped in them.
#include "tests/support/ScriptedPrompt.h"
#include "tests/support/TestMain.h"
#include "ui/DeepBlue.h"
#include "ui/Dialogs.h"
#include "ui/WebLinks.h"

#include <QButtonGroup>
#include <QFileSystemModel>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <memory>

namespace {

// The build-time program directory with a slash appended; it goes both to the DeepBlue style sheet
// and into every MainContext the rig builds.
const QString ProgramDir = QStringLiteral(VC_PROGRAM_DIR "/");

// Reads the file named by vctest::shellLog() as UTF-8 and splits it into its non-empty lines. A
// missing or unreadable file gives an empty list, so after the log is removed only later entries
// show.
QStringList shellLog()
{
    QFile f(vctest::shellLog());
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts);
}

// Sets up the frameless, styled main window, points the form at it and stores the exe name before
// the MainContext and the Dialogs are made from them.
struct DialogRig {
    explicit DialogRig(const QString& exe)
    {
        window.setFixedSize(781, 558);
        window.setWindowFlag(Qt::FramelessWindowHint);
        window.setStyleSheet(deepblue::styleSheet(ProgramDir));
        // The about box's expected place is measured from this position, so moving the window
        // shifts that check with it.
        window.move(120, 90);
        window.show();
        form.window = &window;
        state.ExeFileName = exe;
        // The members are declared with window, form, state and prompt ahead of ctx and dialogs,
        // so those four are built first and destroyed last.
        ctx = std::make_unique<MainContext>(MainContext{state, form, prompt, ProgramDir});
        dialogs = std::make_unique<Dialogs>(*ctx);
    }

    // Runs `script` once the modal dialog is on screen; the dialog must end by then.
    void whileShown(QDialog& dialog, const std::function<void()>& show, const std::function<void()>& script)
    {
        // Stays false when a check inside the script fails and returns from the lambda early, so
        // the QVERIFY after show() reports that the script did not finish.
        bool ran = false;
        // A zero-delay timer only fires once show() is running the dialog's modal loop, so the
        // script acts on a dialog that is open. Parenting the timer to the dialog cancels it if
        // the dialog goes away first.
        QTimer::singleShot(0, &dialog, [&] {
            QTRY_VERIFY(dialog.isVisible());
            script();
            ran = true;
            // If the dialog is still open after the script, the test is failed and the dialog
            // rejected, so show() returns instead of waiting forever.
            if (dialog.isVisible()) {
                QTest::qFail("the dialog did not close", __FILE__, __LINE__);
                dialog.done(QDialog::Rejected);
            }
        });
        // Returns when the dialog has ended, either through the script or through the forced
        // rejection above.
        show();
        QVERIFY(ran);
    }

    QWidget window;
    MainForm form;
    AppState state;
    ScriptedPrompt prompt;
    std::unique_ptr<MainContext> ctx;
    std::unique_ptr<Dialogs> dialogs;
};

} // namespace

class TestDialogs : public QObject {
    Q_OBJECT
private slots:
    void folderDialog();
    void folderDialogRoot();
    void finishDialog();
    void aboutBox_data();
    void aboutBox();
    void nothingClipped();
};

void TestDialogs::folderDialog()
{
    DialogRig rig("Video Converter");
    // The same dialog object is reused by all four runs below, so a selection left over from one
    // run is still there in the next.
    Tfm_dir& dir = rig.dialogs->dirDialog();
    QCOMPARE(dir.size(), QSize(287, 248));
    QCOMPARE(dir.ShellTreeView1->geometry(), QRect(14, 13, 259, 192));
    QCOMPARE(dir.btn_ok->text(), QString("Ok"));
    QCOMPARE(dir.btn_cancel->text(), QString("Cancel"));
    QTemporaryDir tmp;
    QDir(tmp.path()).mkpath("Films/2024");
    // A plain file beside Films lets the folders-only filter check have something to hide.
    QFile(tmp.path() + "/file.avi").open(QIODevice::WriteOnly);
    // Canonical so that the expected string matches a path with every symbolic link resolved.
    const QString folder = QDir(tmp.path()).canonicalPath() + "/Films";

    // "Ok" with nothing selected keeps the dialog open; with a folder it hands the folder out.
    std::optional<QString> answer;
    // The first Ok with no selection must leave the dialog visible. After selectFolder, the second
    // Ok ends the dialog and hands out the folder.
    rig.whileShown(dir, [&] { answer = rig.dialogs->ChooseFolder("File Directory"); }, [&] {
        QCOMPARE(dir.windowTitle(), QString("File Directory"));
        dir.btn_ok->click();
        QVERIFY(dir.isVisible());
        dir.selectFolder(folder);
        dir.btn_ok->click();
    });
    QCOMPARE(answer, std::optional<QString>(folder));  // no trailing separator
    QVERIFY(!dir.model->filter().testFlag(QDir::Files));  // folders only

    // Cancel after an earlier choice gives nothing.
    rig.whileShown(dir, [&] { answer = rig.dialogs->ChooseFolder("Output Directory"); }, [&] { dir.btn_cancel->click(); });
    QCOMPARE(answer, std::nullopt);

    // Mend: the close box and Escape act as Cancel, so the folder still selected from an
    // earlier choice is never handed out again.
    answer = folder;
    rig.whileShown(dir, [&] { answer = rig.dialogs->ChooseFolder("Select DVD Directory"); }, [&] { dir.close(); });
    QCOMPARE(answer, std::nullopt);
    answer = folder;
    rig.whileShown(dir, [&] { answer = rig.dialogs->ChooseFolder("Output Directory"); },
                   [&] { QTest::keyClick(dir.ShellTreeView1, Qt::Key_Escape); });
    QCOMPARE(answer, std::nullopt);
}

void TestDialogs::folderDialogRoot()
{
    DialogRig rig("Video Converter");
    Tfm_dir& dir = rig.dialogs->dirDialog();
    std::optional<QString> answer;
    rig.whileShown(dir, [&] { answer = rig.dialogs->ChooseFolder("Output Directory"); }, [&] {
        // The root is chosen to check that dropping the trailing separator stops at "/" itself.
        dir.selectFolder("/");
        dir.btn_ok->click();
    });
    QCOMPARE(answer, std::optional<QString>("/"));  // the root keeps its separator
}

void TestDialogs::finishDialog()
{
    DialogRig rig("Video Converter");
    Tfm_set& set = rig.dialogs->setDialog();
    QCOMPARE(set.windowTitle(), QString("Settings"));
    QCOMPARE(set.rg_finish->title(), QString("Settings"));
    QStringList texts;
    for (QAbstractButton* b : set.items->buttons())
        texts << b->text();
    QCOMPARE(texts, QStringList({"Do nothing after converting finished", "Open the target folder after converting finished",
                                 "Automatically shutdown after converting finished"}));
    // The flags must leave out the close button, and every run below ends through Button1 or
    // Button2.
    QVERIFY(!(set.windowFlags() & Qt::WindowCloseButtonHint));

    // The stored value 1 must appear as checked id 1 when the dialog opens. Clicking id 2 and then
    // Button1 must store 2.
    rig.state.FinishAction = 1;  // as read from the settings file
    rig.whileShown(set, [&] { rig.dialogs->ShowFinishDialog(); }, [&] {
        QCOMPARE(set.items->checkedId(), 1);
        set.items->button(2)->click();
        set.Button1->click();
    });
    QCOMPARE(rig.state.FinishAction, 2);
    // Cancel changes nothing, and the next opening shows the confirmed value.
    rig.whileShown(set, [&] { rig.dialogs->ShowFinishDialog(); }, [&] {
        QCOMPARE(set.items->checkedId(), 2);
        set.items->button(0)->click();
        set.Button2->click();
    });
    QCOMPARE(rig.state.FinishAction, 2);
    // A third opening only confirms that 2 is still shown, then closes with Button2.
    rig.whileShown(set, [&] { rig.dialogs->ShowFinishDialog(); }, [&] {
        QCOMPARE(set.items->checkedId(), 2);
        set.Button2->click();
    });
}

void TestDialogs::aboutBox_data()
{
    QTest::addColumn<QString>("exe");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("maker");
    QTest::addColumn<QString>("site");
    QTest::addColumn<QString>("contact");
    // Each row ties an exe name to a title, a maker line and addresses. Names with vemra in either
    // case use the vemra site and Contact.html; the default row drops ".exe" from its title.
    QTest::newRow("default") << "AVI Converter.exe" << "AVI Converter" << web::MakerLine("x") << web::DefaultSite
                             << web::DefaultSite + "/contact.php";
    QTest::newRow("vemra") << "vemra DVD Ripper" << "vemra DVD Ripper" << web::MakerLine("vemra") << web::VemraSite
                           << web::VemraSite + "/Contact.html";
    QTest::newRow("VEMRA upper case") << "VEMRA Video Converter" << "VEMRA Video Converter" << web::MakerLine("vemra")
                                      << web::VemraSite << web::VemraSite + "/Contact.html";
}

void TestDialogs::aboutBox()
{
    QFETCH(QString, exe);
    QFETCH(QString, title);
    QFETCH(QString, maker);
    QFETCH(QString, site);
    QFETCH(QString, contact);
    // Removing the log first leaves only the links opened by this run for the final comparison.
    QFile::remove(vctest::shellLog());
    // Makes sure the maker lines differ, so that the rows really tell the two brands apart.
    QVERIFY(web::MakerLine("vemra") != web::MakerLine("x"));

    DialogRig rig(exe);
    Tfm_about& about = rig.dialogs->aboutDialog();
    rig.whileShown(about, [&] { rig.dialogs->ShowAbout(); }, [&] {
        // With the window moved to (120, 90), the about box must stand at (280, 190).
        QCOMPARE(about.pos(), rig.window.pos() + QPoint(160, 100));
        QCOMPARE(about.windowTitle(), QString("About"));
        QCOMPARE(about.Label1->text(), title);
        QVERIFY(about.Label1->font().bold());
        QCOMPARE(about.Label4->text(), maker);
        QVERIFY(!about.Image1->pixmap().isNull());
        QCOMPARE(about.lbl_web->text(), QString("Visit our web"));
        QCOMPARE(about.lbl_web->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(about.btn_contact->text(), QString("Contact us "));

        // Red while the mouse is over the label, blue again when it leaves.
        auto colour = [&] { return about.lbl_web->palette().color(about.lbl_web->foregroundRole()); };
        // ensurePolished comes before each colour read so that the sheet's rules for the label's
        // current state have been applied.
        about.lbl_web->ensurePolished();
        QCOMPARE(colour(), Tfm_about::WebColor);
        QVERIFY(Tfm_about::WebColor.blue() > Tfm_about::WebColor.red());
        // Enter and Leave events are sent straight to the label, so the hover colour is tested
        // without moving the real cursor.
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), about.lbl_web->mapToGlobal(QPointF(5, 5)));
        QApplication::sendEvent(about.lbl_web, &enter);
        about.lbl_web->ensurePolished();
        QCOMPARE(colour(), Tfm_about::WebHoverColor);
        QVERIFY(Tfm_about::WebHoverColor.red() > Tfm_about::WebHoverColor.blue());
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(about.lbl_web, &leave);
        about.lbl_web->ensurePolished();
        QCOMPARE(colour(), Tfm_about::WebColor);

        QTest::mouseClick(about.lbl_web, Qt::LeftButton);
        about.btn_contact->click();
        // Opening the links leaves the about box up; only btn_close ends it.
        QVERIFY(about.isVisible());
        about.btn_close->click();
    });
    // Exactly two lines in click order: the web label opens the site, then the button opens the
    // contact page.
    QCOMPARE(shellLog(), QStringList({"open-url\t" + site, "open-url\t" + contact}));
}

// Every label and button must be at least as wide as its size hint and lie inside its container,
// so that no text is cut.
void TestDialogs::nothingClipped()
{
    DialogRig rig("vemra Video Converter");
    rig.state.FinishAction = 0;
    Tfm_set& set = rig.dialogs->setDialog();
    Tfm_about& about = rig.dialogs->aboutDialog();
    rig.whileShown(set, [&] { rig.dialogs->ShowFinishDialog(); }, [&] {
        for (QAbstractButton* b : set.items->buttons()) {
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
            QVERIFY(set.rg_finish->contentsRect().contains(b->geometry()));
        }
        QVERIFY(set.rect().contains(set.rg_finish->geometry()));
        set.Button2->click();
    });
    rig.whileShown(about, [&] { rig.dialogs->ShowAbout(); }, [&] {
        for (QLabel* l : {about.Label1, about.Label4, about.lbl_web}) {
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            QVERIFY(about.rect().contains(l->geometry()));
        }
        for (QPushButton* b : {about.btn_contact, about.btn_close})
            QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->text()));
        about.btn_close->click();
    });
}

VC_TEST_MAIN(TestDialogs)
#include "tst_dialogs.moc"
