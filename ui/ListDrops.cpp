#include "ui/ListDrops.h"

#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTreeWidget>

ListDrops::ListDrops(MainContext& ctx) : ctx_(ctx)
{
    ctx_.form.window->setAcceptDrops(true);
    ctx_.form.window->installEventFilter(this);
}

bool ListDrops::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != ctx_.form.window)
        return false;
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* e = static_cast<QDragMoveEvent*>(event);
        // Only on the list's place: the rest of the face takes no drop.
        const bool onList = ctx_.form.lv->geometry().contains(e->position().toPoint());
        if (e->mimeData()->hasUrls() && onList)
            e->acceptProposedAction();
        else
            e->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* e = static_cast<QDropEvent*>(event);
        if (!e->mimeData()->hasUrls() || !ctx_.form.lv->geometry().contains(e->position().toPoint())) {
            e->ignore();
            return true;
        }
        e->acceptProposedAction();
        // The source's drag ends before the list is filled (probes take a while, messages wait
        // for the user).
        const QList<QUrl> urls = e->mimeData()->urls();
        QMetaObject::invokeMethod(this, [this, urls] { drop(urls); }, Qt::QueuedConnection);
        return true;
    }
    default:
        return false;
    }
}

void ListDrops::drop(const QList<QUrl>& urls)
{
    if (RefusedWhileBusy(ctx_, {Busy::Converting, Busy::Playing}))
        return;
    QStringList paths;
    bool foreign = false;
    for (const QUrl& url : urls) {
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
        else
            foreign = true;
    }
    if (foreign)
        ctx_.prompt.inform(NotLocal);
    if (paths.isEmpty())
        return;
    if (!ctx_.isDvdEdition()) {
        ctx_.sources->AddPaths(paths);
        return;
    }
    // One disc at a time, as the add commands: the first folder dropped, or else the files.
    for (const QString& p : std::as_const(paths))
        if (QFileInfo(p).isDir()) {
            ctx_.dvd->OpenFolderAsDvd(QFileInfo(p).absoluteFilePath());
            return;
        }
    ctx_.dvd->OpenIfoFiles(paths);
}
