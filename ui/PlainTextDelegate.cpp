/*
 * Draws each cell's display text from a QStaticText laid out once per distinct text and kept in
 * laidOut_. paint fetches it through LaidOut, places it inside the style's text margin, centres it
 * in the cell's height, and sets a clip only when the text is wider than the area.
 */
#include "ui/PlainTextDelegate.h"

#include <QPainter>
#include <QStyle>
#include <QWidget>

namespace {

// Texts kept laid out; past this many they are all let go.
constexpr qsizetype MostLaidOut = 4096;

}  // namespace

const QStaticText& PlainTextDelegate::LaidOut(const QString& text, const QFont& font) const {
    auto found = laidOut_.find(text);
    if (found != laidOut_.end()) return *found;
    // At MostLaidOut entries the whole cache is emptied rather than trimmed, and the text about to
    // be added starts the new set.
    if (laidOut_.size() >= MostLaidOut) laidOut_.clear();
    QStaticText laidOut(text);
    laidOut.setTextFormat(Qt::PlainText);
    laidOut.prepare(QTransform(), font);
    return *laidOut_.insert(text, laidOut);
}

void PlainTextDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const QString text = index.data(Qt::DisplayRole).toString();
    if (text.isEmpty()) return;
    // The margin the style leaves around an item's text.
    const QStyle* style = option.widget != nullptr ? option.widget->style() : nullptr;
    // The margin is the style's focus frame margin plus one, or 3 pixels when there is no widget
    // style.
    const int margin =
        style != nullptr
            ? style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1
            : 3;
    const QRect area = option.rect.adjusted(margin, 0, -margin, 0);
    const QStaticText& laidOut = LaidOut(text, painter->font());
    const QSizeF size = laidOut.size();
    const QPointF at(area.left(), area.top() + (area.height() - size.height()) / 2);
    painter->setPen(option.palette.color(QPalette::Text));
    // Text that fits needs no clip, so save, clip and restore are paid only by cells that
    // overflow.
    if (size.width() <= area.width()) {
        painter->drawStaticText(at, laidOut);
        return;
    }
    painter->save();
    painter->setClipRect(area);
    painter->drawStaticText(at, laidOut);
    painter->restore();
}
