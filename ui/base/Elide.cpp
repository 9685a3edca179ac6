#include "ui/base/Elide.h"

#include <QFontMetrics>

namespace elide {

QString distinguishingEnd(const QString& text)
{
    if (!text.endsWith(u')'))
        return {};
    const qsizetype open = text.lastIndexOf(u'(');
    // The whole text in brackets has no beginning to give up.
    return open > 0 ? text.mid(open) : QString();
}

QString keepingEnd(const QString& text, const QFontMetrics& metrics, int width)
{
    if (metrics.horizontalAdvance(text) <= width)
        return text;
    const QString end = distinguishingEnd(text);
    const int room = width - metrics.horizontalAdvance(end);
    const QString ellipsis(QChar(0x2026));
    if (!end.isEmpty() && room > metrics.horizontalAdvance(ellipsis)) {
        const QString head = text.left(text.size() - end.size()).trimmed();
        QString shown = metrics.elidedText(head, Qt::ElideRight, room);
        if (!shown.endsWith(ellipsis))  // elidedText keeps a head that fits as it is
            shown += ellipsis;
        if (metrics.horizontalAdvance(shown + end) <= width)
            return shown + end;
    }
    return metrics.elidedText(text, Qt::ElideRight, width);
}

} // namespace elide
