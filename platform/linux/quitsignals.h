#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

// The signals a desktop ends a program with: SIGTERM (a logout, `systemctl --user stop`),
// SIGHUP (the terminal closed) and SIGINT (Ctrl+C). Left to their default, they end the
// program on the spot, with an alarm's raised volume, its notice and the locks left behind.
// Caught here instead and told, through the event loop, to whoever ends the program properly.
class QuitSignals : public QObject {
    Q_OBJECT
public:
    // Catches the signals from now on; what arrives before a QuitSignals object exists waits
    // for it. Needs no application object. False when the handlers could not be set.
    static bool catchSignals();

    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

Q_SIGNALS:
    // Once, for the first of the signals; a second one ends the program at once, as a
    // program that hangs while ending must still end.
    void quitRequested(int signalNumber);

private:
    void readPending();

    std::unique_ptr<QSocketNotifier> m_notifier;
    bool m_told = false;
};
