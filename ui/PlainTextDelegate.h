#pragma once
// Draws a cell's text alone: left-aligned, centred in its height, in the view's font and text
// colour, cut off at the cell's edge; no style background, focus frame or selection. For cells
// that are only read and are drawn again for every record shown, where the style's full item
// drawing would cost several times more. Each text is laid out once and kept (a few thousand
// are), since most texts come back: a value that stays, a count or a level seen before.

#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

class PlainTextDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    const QStaticText& LaidOut(const QString& text, const QFont& font) const;

    mutable QHash<QString, QStaticText> laidOut_;
};
