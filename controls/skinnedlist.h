#pragma once

#include <QColor>
#include <QListView>

class QPainter;
class QStyleOptionViewItem;

// The list box both list windows share: 16-pixel rows in two pale blue stripes, and a dark
// fill placed at the list's own offset inside its window.
class SkinnedList : public QListView {
    Q_OBJECT
public:
    static constexpr int kRowHeight = 16;
    static constexpr QRgb kEvenRow = 0xFFE1EBF5;    // RGB(225, 235, 245)
    static constexpr QRgb kOddRow = 0xFFD7E1F3;     // RGB(215, 225, 243)
    static constexpr QRgb kEraseFill = 0xFF323232;  // RGB(50, 50, 50)
    // The grey of the second column: 5.2:1 on the even rows, 4.8:1 on the odd ones. The
    // palette's disabled-text grey reads at 1.5:1 there.
    static constexpr QRgb kGreyText = 0xFF606060;  // RGB(96, 96, 96)

    explicit SkinnedList(QWidget* parent = nullptr);

    // Shown where neither rows nor the dark fill reach; with none set, the window beneath
    // shows through.
    void setWindowBackground(const QColor& colour);

    // Fills a row's stripe, or the highlight when it is selected, and returns the colour of
    // its first column's text. The painter's state is saved; the caller restores it.
    static QColor beginRow(QPainter* painter, const QStyleOptionViewItem& option, int row);
    // The second column's text is grey in every state; on the selected row, where the
    // highlight may be too dark for it, black or white instead.
    static QColor greyText(const QStyleOptionViewItem& option);
    // The focus row's mark, once the keyboard has moved the focus; drawn last, in the colour
    // of the row's text.
    static void drawFocusMark(QPainter* painter, const QStyleOptionViewItem& option,
                              const QColor& colour);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_windowBackground;
};
