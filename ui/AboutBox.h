#pragma once
// The About box: program name and version, the maker's notice and web address. Made once at
// start-up, after the main window; making it writes the program's banner into Memo1.

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;
class TOrdelscope;

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(TOrdelscope& mainWindow);

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QLabel* Comments;
    QPushButton* OKButton;

    // The five banner lines in Memo1.
    void FormCreate();

private:
    TOrdelscope& mainWindow_;
};
