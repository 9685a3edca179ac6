// The look of a failed row of the job list: its own ground and text colour, plain and selected,
// so a failed row stands out at a glance whether the selection is on it or not. Rows are marked
// with FailedRole on their first column.
#pragma once

#include <QStyledItemDelegate>

class FailedRows : public QStyledItemDelegate {
public:
    static constexpr int FailedRole = Qt::UserRole + 40;

    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};
