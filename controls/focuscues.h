#pragma once

#include <QObject>

class QPainter;
class QRect;
class QWidget;

// Whether the focus is marked on the skinned buttons and list rows. The mark shows only
// after the keyboard moved the focus (Tab, Shift+Tab, the arrows and their kin) and goes with
// the next mouse press, as toolkits mark keyboard focus: a mouse user never sees it.
class FocusCues : public QObject {
public:
    // The one watcher of the application's input, made when first asked for.
    static FocusCues& instance();

    bool shown() const { return m_shown; }
    // Whether `widget` has the focus and the mark is to be drawn on it.
    static bool marks(const QWidget& widget);
    // A one-pixel dotted frame just inside `rect`.
    static void drawMark(QPainter& painter, const QRect& rect, const QColor& colour);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    FocusCues();
    void setShown(bool shown);

    bool m_shown = false;
};
