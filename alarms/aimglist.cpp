/*
 * Draws and handles the alarm list box. The delegate paints each row at the list's fixed row
 * height, with the time and, further right, the frequency. The list swallows right-button presses,
 * releases and context menus, treats a double-click as one more press, and passes Delete up to its
 * parent.
 */
#include "alarms/aimglist.h"

#include "alarms/alarmlistmodel.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

QSize CAImgListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), SkinnedList::kRowHeight};
}

void CAImgListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!index.isValid()) {
        return;
    }
    const QRect r = option.rect;
    const QColor text = SkinnedList::beginRow(painter, option, index.row());
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    painter->setPen(text);
    // A zero-sized rectangle with TextDontClip anchors the text at its top left without limiting
    // its extent; the time starts 21 pixels in and the frequency 273.
    painter->drawText(QRect(r.left() + 21, r.top() + 2, 0, 0), flags,
                      index.data(Qt::DisplayRole).toString());
    painter->setPen(SkinnedList::greyText(option));
    painter->drawText(QRect(r.left() + 273, r.top() + 2, 0, 0), flags,
                      index.data(AlarmListModel::FreqRole).toString());
    SkinnedList::drawFocusMark(painter, option, text);
    painter->restore();
}

CAImgList::CAImgList(QWidget* parent) : SkinnedList(parent) {
    setItemDelegate(&m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
}
void CAImgList::mousePressEvent(QMouseEvent* event) {
    // Right presses are taken and dropped, so a right click never moves the selection.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mousePressEvent(event);
}

void CAImgList::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void CAImgList::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double-click selects as a single one does, and nothing more.
    mousePressEvent(event);
}

void CAImgList::contextMenuEvent(QContextMenuEvent* event) {
    event->accept();
}

void CAImgList::keyPressEvent(QKeyEvent* event) {
    // Delete is the window's: it deletes the selected alarm. The list would take it for the
    // first letter of a row to search for.
    if (event->key() == Qt::Key_Delete) {
        // Once ignored, the key event goes on to the parent window.
        event->ignore();
        return;
    }
    SkinnedList::keyPressEvent(event);
}
