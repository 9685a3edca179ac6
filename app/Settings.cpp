/*
 * Reads the main settings file into the shared state and the window at first show, and writes it
 * back when the window closes or the program is told to end. LoadSettings opens both ini files for
 * the edition under the settings folder and fills AppState, the output box, the direction box and
 * the selected profile. SaveSettings writes the same values back key by key and then drops
 * MainIni, so a later call writes nothing and returns true. Both functions choose the profile key
 * by SingleFormatMode, so the key names in the two must stay in step.
 */
#include "app/Settings.h"

#include "platform/ProgramPaths.h"
#include "platform/ReportedWrite.h"
#include "ui/Dialogs.h"
#include "ui/base/MainContext.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>

#include <algorithm>

namespace {
// Section names shared by LoadSettings and SaveSettings, so a value is read from the same section
// it is written to.
const QString Plane = QStringLiteral("plane");
const QString Output = QStringLiteral("output");
const QString Profiles = QStringLiteral("profiles");
const QString Convert = QStringLiteral("convert");
} // namespace

void LoadSettings(MainContext& ctx)
{
    AppState& s = ctx.state;
    const QString dir = paths::settingsDir();
    QDir().mkpath(dir);
    // emplace replaces any ini object left from an earlier call, so each load starts from the
    // files as they are on disk.
    s.ProfileIni.emplace(dir + paths::profileIniName(s.ExeFileName));
    s.MainIni.emplace(dir + paths::mainIniName(s.ExeFileName));
    const IniFile& ini = *s.MainIni;

    s.VideoPageFirst = ini.readBool(Plane, QStringLiteral("video"), true);
    s.AudioPageFirst = ini.readBool(Plane, QStringLiteral("audio"), true);
    s.OutputFolder = ini.readString(Output, QStringLiteral("path"), paths::defaultOutputFolder());
    ctx.form.ed_output->setText(s.OutputFolder);
    s.LastOpenFolder = ini.readString(Output, QStringLiteral("lastopen"), QString());
    s.CategoryId = ini.readInt(Profiles, QStringLiteral("selcetindex"), 1);
    s.SingleFormatMode = ini.readBool(Profiles, QStringLiteral("BisSingle"), true);
    // Direction box index 0 is single-format mode and index 1 the other mode, the same mapping
    // ChangeDirection uses.
    if (s.SingleFormatMode) {
        s.ProfileId = ini.readInt(Profiles, QStringLiteral("selcetsubindex"), edition::EditionProfile(s.ExeFileName));
        ctx.form.cb_channel->setCurrentIndex(0);
    } else {
        s.ProfileId = ini.readInt(Profiles, QStringLiteral("mainselcetsubindex"), 1);
        ctx.form.cb_channel->setCurrentIndex(1);
    }
    ctx.profiles->SelectProfile(s.ProfileId);
    s.FinishAction = ini.readInt(Profiles, QStringLiteral("FinishSelcet"), 0);
    // A stored value outside the allowed range is pulled into it: 0 or a negative number becomes
    // 1, and anything above MaxJobsAtOnce becomes MaxJobsAtOnce.
    s.JobsAtOnce = std::clamp(ini.readInt(Convert, QStringLiteral("jobs"), 1), 1, Tfm_set::MaxJobsAtOnce());
}

bool SaveSettings(MainContext& ctx)
{
    AppState& s = ctx.state;
    if (!s.MainIni)
        return true;
    const IniFile& ini = *s.MainIni;
    // Booleans are stored as "1" or "0".
    auto b = [](bool v) { return v ? QStringLiteral("1") : QStringLiteral("0"); };
    // keys[i] is written with values[i], so a new setting must go into both arrays at the same
    // position.
    const std::pair<QString, QString> keys[] = {
        {Profiles, QStringLiteral("BisSingle")},
        {Profiles, s.SingleFormatMode ? QStringLiteral("selcetsubindex") : QStringLiteral("mainselcetsubindex")},
        {Output, QStringLiteral("path")},
        {Profiles, QStringLiteral("selcetindex")},
        {Profiles, QStringLiteral("FinishSelcet")},
        {Plane, QStringLiteral("video")},
        {Plane, QStringLiteral("audio")},
        {Output, QStringLiteral("lastopen")},
        {Convert, QStringLiteral("jobs")},
    };
    const QString values[] = {
        b(s.SingleFormatMode), QString::number(s.ProfileId), s.OutputFolder, QString::number(s.CategoryId),
        QString::number(s.FinishAction), b(s.VideoPageFirst), b(s.AudioPageFirst), s.LastOpenFolder,
        QString::number(s.JobsAtOnce),
    };
    // Stops at the first refused write and returns false, keeping MainIni open so a second close
    // can try the whole list again.
    for (std::size_t i = 0; i < std::size(keys); ++i)
        if (!writeOrReport(ini, ctx.prompt, keys[i].first, keys[i].second, values[i]))
            return false;
    s.MainIni.reset();
    return true;
}
