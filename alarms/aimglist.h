#pragma once

#include "controls/skinnedlist.h"

#include <QStyledItemDelegate>

// Paints one alarm row: the pale blue stripes, the time and, in grey, the frequency.
class CAImgListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The alarm list box of the alarm list window. Rows come from an AlarmListModel; the list
// offers no menu and does nothing on a double-click.
class CAImgList : public SkinnedList {
    Q_OBJECT
public:
    explicit CAImgList(QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CAImgListDelegate m_delegate;
};
