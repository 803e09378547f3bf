#include "app/savefailure.h"

#include <QApplication>
#include <QMessageBox>

void showSaveFailure(QWidget& fallback, const QString& what, const QString& reason) {
    QWidget* parent = QApplication::activeWindow();
    // A menu closes as its command runs; the box would go with it.
    if (!parent || parent->windowType() == Qt::Popup) {
        parent = &fallback;
    }
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Tivora"),
        QStringLiteral(
            "Tivora could not save the %1: %2. The change will be lost when Tivora ends.")
            .arg(what, reason),
        QMessageBox::Ok, parent);
    box->setObjectName(QStringLiteral("saveFailure"));
    box->setAttribute(Qt::WA_DeleteOnClose);
    // Not a nested loop: the clock goes on ticking and ringing behind the box.
    box->open();
    // The keyboard goes to the box, also when the window it comes from has just asked for
    // the keyboard itself (as a list window does when its Add Alarm dialog closes).
    box->activateWindow();
}
