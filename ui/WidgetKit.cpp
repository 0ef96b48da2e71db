/*
 * Small builders for the window's controls, each giving what it makes an object name: a panel font
 * with fallback families, palette colours, a save dialog and an action.
 */
#include "ui/WidgetKit.h"

#include <QAction>
#include <QFileDialog>
#include <QPalette>
#include <QStringList>

QFont PanelFont(int pixelSize, bool bold) {
    QFont font;
    // Qt tries these families in order and uses the first one installed.
    font.setFamilies(QStringList{"MS Sans Serif", "Liberation Sans", "Arial",
                                 "DejaVu Sans Condensed", "DejaVu Sans"});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

void SetColours(QWidget* widget, const QColor& text, const QColor& background) {
    QPalette palette = widget->palette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(role, text);
    if (background.isValid()) {
        palette.setColor(QPalette::Window, background);
        palette.setColor(QPalette::Base, background);
        // Without auto fill the Window colour would not be painted behind the control.
        widget->setAutoFillBackground(true);
    }
    widget->setPalette(palette);
}

QFileDialog* MakeSaveDialog(QWidget& parent, const QString& caption, const char* name,
                            const QString& suffix, const QStringList& filters) {
    // Parented to `parent`, which deletes the dialog with itself.
    auto* dialog = new QFileDialog(&parent, caption);
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setDefaultSuffix(suffix);
    dialog->setNameFilters(filters);
    return dialog;
}

QAction* MakeAction(QObject* owner, const char* name, const QString& caption, bool enabled,
                    const QString& hint) {
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    if (!hint.isEmpty()) {
        // A hint "Save|Saves the record" gives the tip "Save" and the status text "Saves the
        // record"; with no bar both get the whole hint.
        action->setToolTip(hint.section('|', 0, 0));
        action->setStatusTip(hint.section('|', -1));
    }
    return action;
}
