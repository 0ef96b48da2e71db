/*
 * Builds the About dialog: a drawn icon and fixed-position labels inside a sunken frame, plus an
 * OK button that accepts the dialog. The constructor ends by calling FormCreate, which copies the
 * label texts into the main window's log as a banner. So building the dialog also writes that
 * banner.
 */
#include "ui/AboutBox.h"

#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "core/ProgramVersion.h"
#include "ui/OrdelscopeMain.h"
#include "ui/WidgetKit.h"

namespace {

// The program icon: a small scope screen with a trace.
QPixmap ProgramIconPicture() {
    // The 41 by 33 pixmap matches the ProgramIcon label's size, so the label's scaled contents
    // show it unchanged.
    QPixmap icon(41, 33);
    icon.fill(QColor(0x40, 0x40, 0x40));
    QPainter painter(&icon);
    painter.setPen(QColor(0x33, 0x33, 0x33));
    // Grid lines every 8 pixels: columns 4, 12, 20, 28 and 36, rows 5, 13, 21 and 29, all inside
    // the border drawn last.
    for (int x = 4; x < 41; x += 8) painter.drawLine(x, 3, x, 29);
    for (int y = 5; y < 33; y += 8) painter.drawLine(3, y, 37, y);
    painter.setPen(QPen(QColor(0xFF, 0xFF, 0x00), 2));
    // A two-pixel zig-zag between rows 8 and 22 stands for the trace.
    painter.drawPolyline(QPolygon({{3, 22}, {10, 8}, {17, 22}, {24, 8}, {31, 22}, {37, 8}}));
    painter.setPen(QColor(0xC0, 0xC0, 0xC0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(2, 2, 36, 28);
    return icon;
}

}  // namespace

// The main window is both the Qt parent, which owns the dialog, and the target that FormCreate
// writes to.
TAboutBox::TAboutBox(TOrdelscope& mainWindow) : QDialog(&mainWindow), mainWindow_(mainWindow) {
    setObjectName("AboutBox");
    setWindowTitle("About ordelLab");
    setFixedSize(298, 213);
    setFont(PanelFont(11, false));

    Panel1 = Place<QFrame>(this, "Panel1", {}, 8, 8, 281, 161);
    Panel1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    Panel1->setLineWidth(2);

    ProgramIcon = Place<QLabel>(Panel1, "ProgramIcon", {}, 24, 16, 41, 33);
    ProgramIcon->setPixmap(ProgramIconPicture());
    ProgramIcon->setAlignment(Qt::AlignCenter);
    ProgramIcon->setScaledContents(true);

    ProductName = Place<QLabel>(Panel1, "ProductName", "ordelLab", 88, 16);
    ProductName->setFont(PanelFont(15, true));
    // adjustSize comes after setFont so the label is sized for the larger bold text.
    ProductName->adjustSize();
    Version = Place<QLabel>(Panel1, "Version", ProgramVersion, 88, 40);
    Copyright = Place<QLabel>(Panel1, "Copyright", "Copyright (C) 2026 Ordel Tech Ltd.", 88, 64);
    // This label gets a fixed 185 by 60 area with word wrap, so long text breaks inside the panel.
    Comments = Place<QLabel>(Panel1, "Comments", "https://ordel.example/ordellab", 88, 88, 185, 60);
    Comments->setFont(PanelFont(13, true));
    Comments->setWordWrap(true);
    Comments->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    OKButton = Place<QPushButton>(this, "OKButton", "OK", 111, 180, 75, 25);
    OKButton->setDefault(true);
    connect(OKButton, &QPushButton::clicked, this, &QDialog::accept);

    // This runs last because FormCreate reads the label texts set above.
    FormCreate();
}

void TAboutBox::FormCreate() {
    mainWindow_.AddLine(ProductName->text() + "  " + Version->text());
    mainWindow_.AddLine(Copyright->text());
    mainWindow_.AddLine(Comments->text());
    // The banner ends with a rule of 41 dashes and a line holding one space.
    mainWindow_.AddLine(QString(41, '-'));
    mainWindow_.AddLine(" ");
}
