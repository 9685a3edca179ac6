#include "ui/convert/FailedRows.h"

#include "face/Theme.h"

#include <QPainter>

void FailedRows::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!index.siblingAtColumn(0).data(FailedRole).toBool()) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The ground is ours; the style then draws the cell's text (and check box) on it, in the
    // failed colour, without its own selection or hover ground.
    const bool selected = option.state & QStyle::State_Selected;
    painter->fillRect(option.rect, selected ? theme::FailedSelected : theme::FailedRow);
    QStyleOptionViewItem o(option);
    o.state &= ~(QStyle::State_Selected | QStyle::State_MouseOver);
    const QColor text = selected ? QColor(Qt::white) : theme::Failed;
    o.palette.setColor(QPalette::Text, text);
    o.palette.setColor(QPalette::HighlightedText, text);
    QStyledItemDelegate::paint(painter, o, index);
}
