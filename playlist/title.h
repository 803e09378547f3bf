#pragma once

#include "controls/contrast.h"
#include "playlist/ticker.h"
#include "playlist/titleline.h"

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
    // Whether other windows cover the whole of the window: then, as when it is hidden or
    // minimised, the motion goes on but no frame is drawn.
    void SetCovered(bool covered);

    const TickerMotion& motion() const { return m_motion; }
    bool isTicking() const { return m_timer.isActive(); }

    // One step of the motion, as the timer takes it every kTickMs.
    void advance();

    static constexpr int kTickMs = 50;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Whether a frame drawn now would reach the screen.
    bool framesShow() const;
    QColor backgroundColour() const;
    QColor pulseColour() const;
    void updateReadable();
    QRect box() const;
    // Whether the cache can draw the line: on a screen scaled by a fraction, a move by whole
    // pixels of the widget is not one by whole pixels of the screen.
    bool prepareCache();
    // Where the text can draw now; only this part changes from one step to the next.
    QRect textArea();

    QString m_sText;
    TickerMotion m_motion;
    // The pulse as drawn: never fainter than reads on the background.
    ReadablePulse m_readable;
    // Twenty frames a second: the line is drawn once for each pulse colour and then only
    // copied into place.
    TitleLineCache m_cache;
    QTimer m_timer;
    bool m_covered = false;
    // Steps were taken without drawing: what the window holds is an older frame.
    bool m_framesMissed = false;
};
