#pragma once

#include "controls/buttonstate.h"

#include <QAbstractButton>

// A push button drawn from skin images. It keeps its own press state, so a click is reported
// only when the mouse is released over the button (edges included) after pressing it there.
class SkinnedButton : public QAbstractButton {
    Q_OBJECT
public:
    explicit SkinnedButton(QWidget* parent = nullptr);

    const ButtonState& look() const { return m_look; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

    // Draws `face` centred, the divisions truncating as integer ones do.
    void drawCentred(QPainter& painter, const QPixmap& face) const;

private:
    bool inside(const QPoint& pos) const;

    ButtonState m_look;
    bool m_captured = false;
};

// The labelled command button: grey at rest, amber under the mouse, green while held.
class COrvButton : public SkinnedButton {
    Q_OBJECT
public:
    explicit COrvButton(const QString& text, QWidget* parent = nullptr);
    QSize sizeHint() const override { return {72, 20}; }

protected:
    void paintEvent(QPaintEvent* event) override;
};
