#pragma once

#include <QObject>

// Whether one kind of notification area is on the desktop now, told again whenever that
// changes: a panel may start after this program, and restart while it runs.
class TrayWatch : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool isPresent() const { return m_present; }

Q_SIGNALS:
    void presenceChanged(bool present);

protected:
    void setPresent(bool present) {
        if (present != m_present) {
            m_present = present;
            Q_EMIT presenceChanged(present);
        }
    }

private:
    bool m_present = false;
};
