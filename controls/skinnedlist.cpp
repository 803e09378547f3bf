/*
 * SkinnedList is the shared list view: the constructor turns off the frame, editing, horizontal
 * scrolling and background filling, so only its own paintEvent fills. The static helpers are for
 * the code that paints each row, called in order: beginRow(), then greyText() for the second
 * column, then drawFocusMark(), and the painter is restored after.
 */
#include "controls/skinnedlist.h"

#include "controls/contrast.h"
#include "controls/focuscues.h"

#include <QPainter>
#include <QStyleOptionViewItem>

SkinnedList::SkinnedList(QWidget* parent) : QListView(parent) {
    setFrameShape(QFrame::NoFrame);
    // Uniform sizes let the view size every row from the first.
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    FocusCues::instance();
}

void SkinnedList::setWindowBackground(const QColor& colour) {
    m_windowBackground = colour;
    viewport()->update();
}

QColor SkinnedList::beginRow(QPainter* painter, const QStyleOptionViewItem& option, int row) {
    // The colours of an active list whether or not the window has the focus.
    const QPalette& palette = option.palette;
    const bool selected = option.state & QStyle::State_Selected;
    painter->save();
    // Example: rows 0 and 2 take kEvenRow, row 1 kOddRow; a selected row takes the active
    // highlight whatever its index.
    painter->fillRect(option.rect, selected ? palette.color(QPalette::Active, QPalette::Highlight)
                                            : QColor(row % 2 == 0 ? kEvenRow : kOddRow));
    painter->setFont(option.font);
    if (selected) {
        return palette.color(QPalette::Active, QPalette::HighlightedText);
    }
    if (!(option.state & QStyle::State_Enabled)) {
        return greyText(option);
    }
    return palette.color(QPalette::Active, QPalette::Text);
}

QColor SkinnedList::greyText(const QStyleOptionViewItem& option) {
    if (!(option.state & QStyle::State_Selected)) {
        return QColor(kGreyText);
    }
    const QColor highlight = option.palette.color(QPalette::Active, QPalette::Highlight);
    const QColor grey(kGreyText);
    const Rgb text = readableOn({highlight.red(), highlight.green(), highlight.blue()},
                                {grey.red(), grey.green(), grey.blue()});
    return QColor(text.r, text.g, text.b);
}

void SkinnedList::drawFocusMark(QPainter* painter, const QStyleOptionViewItem& option,
                                const QColor& colour) {
    // Both are needed: the row holds the focus, and a focus-moving key has come since the last
    // mouse press.
    if ((option.state & QStyle::State_HasFocus) && FocusCues::instance().shown()) {
        FocusCues::drawMark(*painter, option.rect, colour);
    }
}

void SkinnedList::paintEvent(QPaintEvent* event) {
    {
        // The dark fill is placed by the list's offset inside its window, so it starts that
        // far right of and below the list's own corner.
        QPainter painter(viewport());
        if (m_windowBackground.isValid()) {
            painter.fillRect(viewport()->rect(), m_windowBackground);
        }
        // Example: a list placed at (10, 30) in its window fills from (10, 30) in its viewport,
        // its own width wide and its height less 20 tall.
        const QPoint offset = mapTo(window(), QPoint(0, 0));
        painter.fillRect(QRect(offset, QSize(width(), height() - 20)), QColor(kEraseFill));
    }
    // The base class paints afterwards, so the rows are drawn over both fills.
    QListView::paintEvent(event);
}
