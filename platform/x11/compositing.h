#pragma once

#include <QObject>

#include <memory>

class SelectionWatch;

// Whether something composites the windows on the screen, so the alpha of their pixels shows,
// told again whenever that changes: every Wayland compositor does, and on X11 a compositing
// manager owns _NET_WM_CM_S<n>, followed through the XFixes extension as the tray's selection
// is (one may start or end while this program runs).
class CompositingWatch final : public QObject {
    Q_OBJECT
public:
    static CompositingWatch& instance();
    ~CompositingWatch() override;
    bool isRunning() const { return m_running; }

Q_SIGNALS:
    void runningChanged(bool running);

private:
    CompositingWatch();
    void setRunning(bool running);

    std::unique_ptr<SelectionWatch> m_selection;
    bool m_running = false;
};
