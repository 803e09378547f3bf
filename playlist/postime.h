#pragma once

#include "playlist/ticker.h"
#include "settings/defaults.h"

#include <QWidget>

// The play position beside the clock face, as minutes and seconds. It changes only when
// fed, so it keeps the last value shown. The font is the widget's own (setFont).
class CPosTime : public QWidget {
    Q_OBJECT
public:
    explicit CPosTime(QWidget* parent = nullptr);

    void SetPosition(float ms);
    QString text() const { return m_sText; }

    void SetTextColour(qint32 r, qint32 g, qint32 b);
    void SetBackgroundColour(qint32 r, qint32 g, qint32 b);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Rgb32 m_text = kDefaultText;
    Rgb32 m_background = kDefaultBackground;
    QString m_sText;
};
