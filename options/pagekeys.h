#pragma once

#include <QKeyEvent>

// Enter and Escape on an options page neither hide it nor end the dialog that hosts it, so
// the page takes them before they reach the dialog's default and cancel handling.
inline bool swallowPageKey(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Escape:
            event->accept();
            return true;
        default:
            return false;
    }
}
