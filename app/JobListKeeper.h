// JobListKeeper: keeps the job list on disk while the program runs, so a crash, a kill, a power
// cut or a logout loses neither the rows nor the record of what was converted. The list is
// written (atomically) whenever a row comes or goes, a row's status changes or a batch starts or
// ends, one file per edition in the state folder. At the next start after an abnormal end (the
// saved list says the program was still open, or a batch was running) it asks once whether to
// give the rows back; a list that cannot be read is set aside with one message. A second
// window of the same edition leaves the list to the first (a lock beside the file says which).
#pragma once

#include "convert/JobList.h"
#include "ui/base/MainContext.h"

#include <QByteArray>
#include <QLockFile>
#include <QObject>

#include <memory>

class ConversionController;
class DvdController;
class SourceList;

class JobListKeeper : public QObject {
    Q_OBJECT
public:
    JobListKeeper(MainContext& ctx, SourceList& files, DvdController& dvd, ConversionController& conversion);

    // The edition's saved list.
    QString path() const;
    // At the first show, once the settings are read: offers the rows of a run that ended
    // abnormally, then keeps the list saved from here on.
    void Start();
    // The program ends (a close, or a termination signal): the list is saved marked as closed,
    // and as converting when a batch still ran. Nothing is saved after it.
    void Close();

    // The list as the window shows it now.
    joblist::List Current() const;
    // Puts the rows of a saved list into the window, with their statuses.
    void Restore(const joblist::List& list);

private:
    void scheduleSave();
    void save();
    void restoreFiles(const joblist::List& list);
    void restoreDvd(const joblist::List& list);

    MainContext& ctx_;
    SourceList& files_;
    DvdController& dvd_;
    ConversionController& conversion_;
    bool started_ = false;
    bool closed_ = false;
    bool pending_ = false;
    bool saveFailed_ = false;
    std::unique_ptr<QLockFile> lock_;
    QByteArray written_;  // what the file holds, so an unchanged list is not written again
};
