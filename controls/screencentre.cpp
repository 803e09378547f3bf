/*
 * Centres the dialog's current size on the chosen screen's available area; with no screen at all
 * the dialog stays where it is.
 */
#include "controls/screencentre.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void centreOnScreen(QWidget& dialog) {
    const QWidget* parent = dialog.parentWidget();
    const QScreen* screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    QRect centred(QPoint(), dialog.size());
    centred.moveCenter(screen->availableGeometry().center());
    dialog.move(centred.topLeft());
}
