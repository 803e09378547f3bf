#pragma once

#include "controls/orvbutton.h"

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QUrl>

#include <functional>

class QPlainTextEdit;

// The about window: banner, version history and the project's two web pages. Created when
// first shown, and afterwards only shown and hidden. It has no title bar, so a press anywhere on
// its own surface drags it.
class CAboutExDlg : public QDialog {
    Q_OBJECT
public:
    using UrlOpener = std::function<void(const QUrl&)>;

    explicit CAboutExDlg(QWidget* parent = nullptr);

    // Shows the window and fills its text anew, scrolled to the start.
    void showAbout();
    void setAboutText();

    // Tests replace the browser with their own; the default is the desktop's handler.
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }

    COrvButton& donateButton() { return m_btnDonate; }
    COrvButton& okButton() { return m_btnOK; }
    COrvButton& webSiteButton() { return m_btnWebSite; }
    QPlainTextEdit& textBox() { return *m_edit; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void openPage(const char* address);

    COrvButton m_btnDonate;
    COrvButton m_btnOK;
    COrvButton m_btnWebSite;
    QPlainTextEdit* m_edit = nullptr;
    QPixmap m_icon;
    UrlOpener m_openUrl;

    // A drag by hand where the window manager cannot move the window itself.
    bool m_manualDrag = false;
    QPoint m_dragOffset;
};
