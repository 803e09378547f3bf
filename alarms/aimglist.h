#pragma once

#include <QListView>
#include <QStyledItemDelegate>

// Paints one alarm row: the pale blue stripes, the time and, in grey, the frequency.
class CAImgListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;
    static constexpr QRgb kEvenRow = 0xFFE1EBF5;  // RGB(225, 235, 245)
    static constexpr QRgb kOddRow = 0xFFD7E1F3;   // RGB(215, 225, 243)

    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

// The alarm list box of the alarm list window. Rows come from an AlarmListModel; the list
// offers no menu and does nothing on a double-click.
class CAImgList : public QListView {
    Q_OBJECT
public:
    static constexpr QRgb kEraseFill = 0xFF323232;  // RGB(50, 50, 50)

    explicit CAImgList(QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CAImgListDelegate m_delegate;
};
