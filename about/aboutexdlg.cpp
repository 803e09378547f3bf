/*
 * Builds the frameless about window and lets it be dragged by its own surface. The constructor
 * lays out the banner line, text box and three buttons in dialog units and centres the window on
 * the primary screen. OK accepts, and the other two buttons pass a fixed address to openPage,
 * which hands it to the replaceable opener. showAbout raises the window and refills its text on
 * every call. The mouse handlers share m_manualDrag and m_dragOffset: a left press sets them,
 * moves use them, and a release clears the flag.
 */
#include "about/aboutexdlg.h"

#include "controls/dialogunits.h"

#include "about/abouttext.h"
#include "about/links.h"
#include "controls/skin.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QWindow>

#include <algorithm>

namespace {

// The window is built 268 x 193 dialog units and then narrowed by two pixels.
constexpr int kTemplateWidth = 268;
constexpr int kTemplateHeight = 193;
constexpr int kNarrowedBy = 2;

// The etched line across the window below the banner, in dialog units; paintEvent splits its
// height into shadow and highlight.
const QRect kLine = duRect(0, 73, 268, 1);
const QPoint kIconPos(duX(7), duY(166));
constexpr int kIconSize = 32;

QPixmap smallIcon() {
    // Scaled in device pixels, so a 2x icon stays 2x at the same logical size.
    const QPixmap icon = skinImage("icon");
    const qreal ratio = icon.devicePixelRatio();
    QPixmap scaled = icon.scaled(QSize(kIconSize, kIconSize) * ratio, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
    scaled.setDevicePixelRatio(ratio);
    return scaled;
}

}  // namespace

CAboutExDlg::CAboutExDlg(QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_btnDonate(QStringLiteral("Donate!"), this),
      m_btnOK(QStringLiteral("OK"), this),
      m_btnWebSite(QStringLiteral("Web Site..."), this),
      m_icon(smallIcon()),
      m_openUrl([](const QUrl& url) { QDesktopServices::openUrl(url); }) {
    setObjectName(QStringLiteral("AboutExDlg"));
    setWindowTitle(QStringLiteral("About Tivora"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);

    // The rectangle being centred is the full template size, so the narrower window's own centre
    // lands one pixel left of the screen's.
    const QSize templateSize(duX(kTemplateWidth), duY(kTemplateHeight));
    setFixedSize(templateSize.width() - kNarrowedBy, templateSize.height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect centred(QPoint(), templateSize);
        centred.moveCenter(screen->geometry().center());
        move(centred.topLeft());
    }

    m_edit = new QPlainTextEdit(this);
    m_edit->setGeometry(duRect(7, 79, 254, 84));
    m_edit->setReadOnly(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_edit->setFocusPolicy(Qt::StrongFocus);

    m_btnDonate.setObjectName(QStringLiteral("Donate"));
    m_btnOK.setObjectName(QStringLiteral("OK"));
    m_btnWebSite.setObjectName(QStringLiteral("WebSite"));
    m_btnDonate.setGeometry(duRect(158, 172, 50, 14));
    m_btnOK.setGeometry(duRect(211, 172, 50, 14));
    m_btnWebSite.setGeometry(duRect(104, 172, 50, 14));
    setTabOrder(&m_btnDonate, &m_btnOK);
    setTabOrder(&m_btnOK, m_edit);
    setTabOrder(m_edit, &m_btnWebSite);

    connect(&m_btnOK, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(&m_btnDonate, &QAbstractButton::clicked, this, [this] { openPage(kDonationUrl); });
    connect(&m_btnWebSite, &QAbstractButton::clicked, this,
            [this] { openPage(kProjectWebSiteUrl); });
}

void CAboutExDlg::showAbout() {
    showNormal();
    raise();
    activateWindow();
    setAboutText();
}

void CAboutExDlg::setAboutText() {
    // The whole text is replaced on each call, so repeated shows never pile up lines; the cursor
    // and both scroll bars then go back to the top left.
    m_edit->setPlainText(aboutLines().join(QLatin1Char('\n')));
    m_edit->moveCursor(QTextCursor::Start);
    m_edit->verticalScrollBar()->setValue(0);
    m_edit->horizontalScrollBar()->setValue(0);
}

void CAboutExDlg::openPage(const char* address) {
    // Whether a browser came up is the desktop's business; the window stays as it is.
    if (m_openUrl) {
        // The address is read as Latin-1, which covers the ASCII constants the buttons pass in.
        m_openUrl(QUrl(QString::fromLatin1(address)));
    }
}

void CAboutExDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Window));
    painter.drawPixmap(0, 0, skinImage("about_banner"));
    // An etched line: shadow above, highlight below.
    const int half = std::max(1, kLine.height() / 2);
    painter.fillRect(kLine.x(), kLine.y(), kLine.width(), half, palette().color(QPalette::Dark));
    painter.fillRect(kLine.x(), kLine.y() + half, kLine.width(), kLine.height() - half,
                     palette().color(QPalette::Light));
    painter.drawPixmap(kIconPos, m_icon);
}

void CAboutExDlg::mousePressEvent(QMouseEvent* event) {
    // Presses on the controls never get here: they take their own.
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    QWindow* window = windowHandle();
    // startSystemMove hands the drag to the window manager; when there is no native window or it
    // refuses, mouseMoveEvent moves the window by hand.
    m_manualDrag = !(window && window->startSystemMove());
    // The offset from the window's top left to the cursor, so the same point of the window stays
    // under the cursor while it is dragged by hand.
    m_dragOffset = event->globalPosition().toPoint() - pos();
    event->accept();
}

void CAboutExDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_manualDrag && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CAboutExDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_manualDrag = false;
    QDialog::mouseReleaseEvent(event);
}
