// CAboutDlg: the About box: a borderless picture of 500 by 350 pixels with the
// program's title and version, and under it the credits of the default
// collection's texts and the data the program carries, with their licences;
// closed by a click anywhere on it, Enter or Esc.
#pragma once

#include <QDialog>

class CAboutDlg : public QDialog {
public:
    static constexpr const char* kPicturePath = ":/res/about.png";
    static constexpr const char* kCreditsPath = ":/res/credits.html";
    static constexpr int kPictureWidth = 500;
    static constexpr int kPictureHeight = 350;

    explicit CAboutDlg(QWidget* parent = nullptr);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
