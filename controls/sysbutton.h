#pragma once

#include "controls/orvbutton.h"

// The small round caption button: close, minimise or help. It has no pressed picture and
// draws no caption.
class CSysButton : public SkinnedButton {
    Q_OBJECT
public:
    enum Kind { Close = 0, Minimise = 1, Help = 2 };

    explicit CSysButton(QWidget* parent = nullptr);
    void SetKind(int kind);
    int kind() const { return m_kind; }
    QSize sizeHint() const override { return {14, 14}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int m_kind = -1;
    QPixmap m_bmpNormal;
    QPixmap m_bmpHover;
};
