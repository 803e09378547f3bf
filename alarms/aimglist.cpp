#include "alarms/aimglist.h"

#include "alarms/alarmlistmodel.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPainter>

QSize CAImgListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

void CAImgListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (!index.isValid()) {
        return;
    }
    // The colours of an active list whether or not the window has the focus. Text on the
    // list is what the platform calls the window text.
    const QRect r = option.rect;
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    const QColor grey = palette.color(QPalette::Disabled, QPalette::Text);
    QColor text = palette.color(QPalette::Active, QPalette::Text);
    if (selected) {
        text = palette.color(QPalette::Active, QPalette::HighlightedText);
    } else if (!(option.state & QStyle::State_Enabled)) {
        text = grey;
    }
    painter->save();
    painter->fillRect(r, selected ? palette.color(QPalette::Active, QPalette::Highlight)
                                  : QColor(index.row() % 2 == 0 ? kEvenRow : kOddRow));
    painter->setFont(option.font);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip;
    painter->setPen(text);
    painter->drawText(QRect(r.left() + 21, r.top() + 2, 0, 0), flags,
                      index.data(Qt::DisplayRole).toString());
    painter->setPen(grey);
    painter->drawText(QRect(r.left() + 273, r.top() + 2, 0, 0), flags,
                      index.data(AlarmListModel::FreqRole).toString());
    painter->restore();
}

CAImgList::CAImgList(QWidget* parent) : QListView(parent) {
    setItemDelegate(&m_delegate);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Where neither rows nor the dark fill reach, the window beneath shows through.
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
}

void CAImgList::paintEvent(QPaintEvent* event) {
    {
        // The dark fill is placed by the list's offset inside its window, so it starts that
        // far right of and below the list's own corner.
        QPainter painter(viewport());
        const QPoint offset = mapTo(window(), QPoint(0, 0));
        painter.fillRect(QRect(offset, QSize(width(), height() - 20)), QColor(kEraseFill));
    }
    QListView::paintEvent(event);
}

void CAImgList::mousePressEvent(QMouseEvent* event) {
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
