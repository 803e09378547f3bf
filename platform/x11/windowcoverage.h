#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>

class QWidget;

// Tells when other windows cover the whole of a top-level window, so that it can leave off
// drawing frames nobody would see. Qt reports a minimised or hidden window as unexposed but
// says nothing of one under others: on X11 the server's VisibilityNotify tells it, and this
// asks the server for it. Elsewhere the window never reads as covered.
class WindowCoverage : public QObject, public QAbstractNativeEventFilter {
    Q_OBJECT
public:
    explicit WindowCoverage(QWidget& window);
    ~WindowCoverage() override;

Q_SIGNALS:
    void coveredChanged(bool covered);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // The server sends the events only to a client that asked for them on that window, and a
    // window made anew by Qt must be asked for again.
    void watchNativeWindow();
    void setCovered(bool covered);

    QWidget& m_window;
    quint32 m_watched = 0;
    bool m_covered = false;
};
