/*
 * Records every notification as a Notice and keeps the set of handles still open; the test reads
 * shown() and isOpen(), and invoke() calls actionInvoked with a handle and key as a desktop would.
 */
#pragma once

#include "platform/notifier.h"

#include <QList>
#include <QSet>

// Notifications the test reads, and whose actions it invokes.
class FakeNotifier final : public Notifier {
public:
    struct Notice {
        quint32 handle;
        QString summary;
        QStringList actions;
        bool critical;
        QString body;
    };

    quint32 notify(const QString& summary, const QStringList& actions, bool critical,
                   const QString& body) override {
        // Handles count up from 1 and are never reused, so a closed notice stays in shown() under
        // a handle no later one takes.
        const quint32 handle = ++m_last;
        m_shown << Notice{handle, summary, actions, critical, body};
        m_open << handle;
        return handle;
    }
    void close(quint32 handle) override { m_open.remove(handle); }

    const QList<Notice>& shown() const { return m_shown; }
    bool isOpen(quint32 handle) const { return m_open.contains(handle); }
    void invoke(quint32 handle, const QString& key) { actionInvoked(handle, key); }

private:
    quint32 m_last = 0;
    QList<Notice> m_shown;
    QSet<quint32> m_open;
};
