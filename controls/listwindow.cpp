/*
 * The common base of the list windows. The constructor sets the font and size, places the window
 * under its parent and wires the close button to reject(), which hides the dialog. applySettings()
 * passes the transparency to the shared translucency code and the colours to setColours(), which
 * stores them, tells a subclass through coloursChanged() and repaints. paintEvent() draws the skin
 * panel from the stored colours.
 */
#include "controls/listwindow.h"

#include "controls/dialogunits.h"
#include "controls/listplace.h"
#include "controls/skin.h"
#include "controls/translucency.h"

#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

ListWindow::ListWindow(const QString& name, const QString& title, const QString& closeDescription,
                       QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint), m_btnClose(this) {
    setObjectName(name);
    setWindowTitle(title);
    QFont listFont = font();
    listFont.setPointSize(8);
    setFont(listFont);
    resize(kWidth, kHeight);
    // Placement needs the main window, so a window made without a parent keeps its default
    // position.
    if (parentWidget()) {
        placeBelow(*parentWidget());
    }
    m_btnClose.SetKind(CSysButton::Close);
    // 16 is the 14-pixel button plus a 2-pixel margin, the same as the top margin; at kWidth 369
    // the button sits at x 353.
    m_btnClose.setGeometry(width() - 16, 2, 14, 14);
    m_btnClose.setObjectName(QStringLiteral("closeButton"));
    m_btnClose.setAccessibleDescription(closeDescription);
    connect(&m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
}

void ListWindow::addCaption(const char* image, int width) {
    auto* caption = new QLabel(this);
    caption->setPixmap(skinImage(image));
    caption->setGeometry(duX(1), duY(1), width, 15);
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ListWindow::applySettings(const Settings& settings) {
    SetTransparency(settings.TRANS);
    setColours(coloursOf(settings));
}

void ListWindow::setColours(const Colours& colours) {
    m_colours = colours;
    coloursChanged(colours);
    update();
}

void ListWindow::SetTransparency(qint32 opacity) {
    setWindowTransparency(*this, opacity);
}

void ListWindow::placeBelow(const QWidget& mainWindow) {
    // The main window is frameless: its frame is its client area.
    const QScreen* screen = mainWindow.screen();
    setGeometry(listWindowPlace(mainWindow.frameGeometry(), mainWindow.width(), kHeight,
                                screen ? screen->availableGeometry() : QRect()));
}

void ListWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Colours& c = m_colours;
    // The outline and frame are the colours less 10 and 25, which wrap for dark components: a
    // background component of 20 less 25 gives -5, kept as 251.
    paintPanel(painter, width(), height(), skinColor(c.BK_R, c.BK_G, c.BK_B),
               skinColor(c.AC_R, c.AC_G, c.AC_B), skinColor(c.AC_R, c.AC_G, c.AC_B, 10),
               skinColor(c.BK_R, c.BK_G, c.BK_B, 25));
}

void ListWindow::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The width follows the main window's, and the close button at the right edge follows it.
    m_btnClose.move(width() - 16, 2);
}
