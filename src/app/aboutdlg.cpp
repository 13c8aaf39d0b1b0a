/*
 * Builds a frameless dialog from two stacked labels: the picture from a Qt resource, and under it
 * the credits text read from another resource. Both labels let mouse events through, so a
 * left-button release anywhere reaches the dialog and accepts it. Return or Enter also accepts,
 * and every other key goes to QDialog.
 */
#include "app/aboutdlg.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QVBoxLayout>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("aboutBox"));
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("aboutPicture"));
    // A resource that fails to load leaves an empty pixmap, and the fixed size set below still
    // keeps the layout.
    picture->setPixmap(QPixmap(QString::fromLatin1(kPicturePath)));
    // Mouse events pass through to the dialog itself, which closes on a left release.
    picture->setAttribute(Qt::WA_TransparentForMouseEvents);
    // Plain text with no links, so that a click on it closes the box as one on the picture does.
    QFile file(QString::fromLatin1(kCreditsPath));
    auto* credits = new QLabel(this);
    credits->setObjectName(QStringLiteral("aboutCredits"));
    credits->setWordWrap(true);
    credits->setTextFormat(Qt::RichText);
    credits->setAttribute(Qt::WA_TransparentForMouseEvents);
    credits->setContentsMargins(12, 6, 12, 8);
    credits->setStyleSheet(QStringLiteral("QLabel { background: #fbf7ec; color: #2f2a3a; font-size: 9pt; }"));
    // An unreadable credits file leaves the label empty. Level-two headings become bold
    // paragraphs, so they keep the label's 9pt size instead of heading size.
    credits->setText(file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll())
                                                          .replace(QStringLiteral("<h2>"), QStringLiteral("<p><b>"))
                                                          .replace(QStringLiteral("</h2>"), QStringLiteral("</b></p>"))
                                                    : QString());
    credits->setFixedWidth(kPictureWidth);
    // The height of the wrapped text at the picture's width fixes the label, so the dialog's own
    // fixed size below is its exact sum.
    credits->setFixedHeight(credits->heightForWidth(kPictureWidth));
    picture->setFixedSize(kPictureWidth, kPictureHeight);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(picture);
    layout->addWidget(credits);
    setFixedSize(kPictureWidth, kPictureHeight + credits->height());
}

// Both labels ignore the mouse, so a left release over either one lands here. Other buttons keep
// QDialog's handling.
void CAboutDlg::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton)
        accept();
    else
        QDialog::mouseReleaseEvent(event);
}

void CAboutDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        accept();
    else
        QDialog::keyPressEvent(event);  // Esc rejects
}
