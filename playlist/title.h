#pragma once

#include "playlist/ticker.h"

#include <QStaticText>
#include <QTimer>
#include <QWidget>

// The track title ticker below the clock face: the name of the entry now playing, pulsing
// and now and then scrolling out and back in. Its timer runs only while there is a text.
// The font is the widget's own (setFont); the main window hands it the bold status font.
class CTitle : public QWidget {
    Q_OBJECT
public:
    explicit CTitle(QWidget* parent = nullptr);

    void SetText(const QString& text);
    QString text() const { return m_sText; }

    void SetTargetColour(qint32 r, qint32 g, qint32 b);
    void SetBackgroundColour(qint32 r, qint32 g, qint32 b);
    void SetPulseColour(qint32 r, qint32 g, qint32 b);

    const TickerMotion& motion() const { return m_motion; }
    bool isTicking() const { return m_timer.isActive(); }

    static constexpr int kTickMs = 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void onTick();

    QString m_sText;
    // The text laid out once: the ticker repaints it twenty times a second, and shaping it
    // anew each time was most of what a playing track cost.
    QStaticText m_staticText;
    QFont m_staticFont;
    TickerMotion m_motion;
    QTimer m_timer;
};
