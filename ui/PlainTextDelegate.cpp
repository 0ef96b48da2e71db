#include "ui/PlainTextDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    // The margin the style leaves around an item's text.
    const QStyle* style = option.widget != nullptr ? option.widget->style() : nullptr;
    const int margin =
        style != nullptr
            ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1
            : 3;
    painter->setPen(option.palette.color(QPalette::Text));
    painter->drawText(option.rect.adjusted(margin, 0, -margin, 0), Qt::AlignLeft | Qt::AlignVCenter,
                      text);
}
