// Files and folders dropped on the job list. In the file editions they are added as "Add Files"
// and "Add Folder" add them, in the dropped order; in the DVD editions a dropped folder (a disc's
// folder or its VIDEO_TS) is opened as "Add DVD" opens one, and dropped files as "Add IFO" opens
// the files chosen. During a conversion or a preview a drop is refused with the add commands'
// message; addresses that are not local files are left out with one message. The drop target is
// the list's place on the window, whether the list shows yet or not.
#pragma once

#include "ui/base/MainContext.h"

#include <QList>
#include <QObject>
#include <QUrl>

class ListDrops : public QObject {
    Q_OBJECT
public:
    explicit ListDrops(MainContext& ctx);

    static inline const QString NotLocal =
        QStringLiteral("Only files and folders on this computer can be added; the other items dropped were left out.");

    // What a drop of these addresses does.
    void drop(const QList<QUrl>& urls);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainContext& ctx_;
};
