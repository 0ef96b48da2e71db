#pragma once
// Small helpers that build the window's controls the way its form description lays them out:
// a named child at a fixed place, the panel fonts and plain colours.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>
#include <QWidget>

// The classic panel font where present, else a close sans-serif of the same pixel size.
QFont PanelFont(int pixelSize, bool bold);

class QAction;
class QFileDialog;

// An action of `owner` named `name`. A hint reads "short|long": the short part is its tip, the
// long one goes in the status line.
QAction* MakeAction(QObject* owner, const char* name, const QString& caption, bool enabled = true,
                    const QString& hint = {});

// A save dialog named `name` that adds `suffix` to a name given without one.
QFileDialog* MakeSaveDialog(QWidget& parent, const QString& caption, const char* name,
                            const QString& suffix, const QStringList& filters);

// Text and background colours of a control; the background is filled only when given.
void SetColours(QWidget* widget, const QColor& text, const QColor& background = QColor());

// A child of parent named objectName at (left, top) with its caption; width and height when
// positive, else the control's natural size for that caption.
template <class Widget>
Widget* Place(QWidget* parent, const char* objectName, const QString& caption, int left, int top,
              int width = 0, int height = 0) {
    auto* widget = new Widget(parent);
    widget->setObjectName(QString::fromLatin1(objectName));
    if constexpr (requires { widget->setText(caption); }) {
        if (!caption.isEmpty()) widget->setText(caption);
    } else if constexpr (requires { widget->setTitle(caption); }) {
        widget->setTitle(caption);
    }
    widget->move(left, top);
    if (width > 0 && height > 0) {
        widget->resize(width, height);
    } else {
        const QSize natural = widget->sizeHint();
        widget->resize(width > 0 ? width : natural.width(), height > 0 ? height : natural.height());
    }
    return widget;
}
