#pragma once

#include "platform/soundserver.h"

#include <QMap>
#include <QObject>
#include <QString>

// Makes a ringing alarm heard: the output the alarm's stream plays to, if it is muted or below
// half volume, is unmuted and raised to half for the ringing. The rule follows the stream:
// it is applied again whenever the server shows the stream anew (moved to another output, a
// server come back), and every output raised is put back exactly as the user had it, as
// first seen, when the ringing ends.
class AlarmAudibility : public QObject {
    Q_OBJECT
public:
    explicit AlarmAudibility(SoundServer& server, QObject* parent = nullptr);
    ~AlarmAudibility() override { ringingEnded(); }

    void setEnabled(bool on);
    bool isEnabled() const { return m_enabled; }

    void ringingStarted();
    void ringingEnded();

private:
    void follow();

    SoundServer& m_server;
    bool m_enabled = true;
    bool m_ringing = false;
    QMap<QString, OutputLevel> m_saved;  // outputs raised, as the user had them
};
