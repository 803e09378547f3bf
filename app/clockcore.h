#pragma once

#include "alarms/alarmlistmodel.h"
#include "app/alarmticker.h"
#include "app/clockservices.h"
#include "app/desktopsettings.h"
#include "app/ticktimer.h"
#include "app/wakeguard.h"
#include "playlist/player.h"
#include "playlist/playlist.h"
#include "settings/settings.h"

#include <QObject>
#include <QString>

#include <memory>

// The clock's state for the program's whole life: the settings, the alarms, the playlist and
// its player, the one-second tick with the alarm ticker, and the guard that keeps the machine
// awake for alarms. It reads the data files when it is made, in the order the windows have
// always read them: settings, playlist, alarms. Windows observe it and own only widgets.
class ClockCore : public QObject {
    Q_OBJECT
public:
    explicit ClockCore(ClockServices services = {}, QObject* parent = nullptr);
    ~ClockCore() override;

    const QString& dataDir() const { return m_dataDir; }
    QString settingsPath() const;
    const Clock& clock() const { return *m_clock; }

    // The record as it stands, LOOP and SHUFFLE as the player holds them.
    Settings settings() const;
    // Takes the whole record (the options' OK): the player and the ticker follow it, the file
    // is rewritten, and settingsChanged() tells the windows.
    void setSettings(const Settings& settings);
    // Rewrites the file from the record, as after the playlist's Shuffle and Repeat; false,
    // with settingsSaveFailed(), when it could not be written.
    bool saveSettings();
    // Whether the file gave a transparency at start-up or the options have since: until then
    // no window is made transparent.
    bool transparencyChosen() const { return m_transparencyChosen; }

    // "Unmute for Alarms", kept in tivora.con: the ringing sound unmutes a silenced output.
    bool unmuteForAlarms() const { return m_desktopSettings.unmuteForAlarms; }
    // Saves the choice, with settingsSaveFailed() when it could not be written (it then
    // holds until the program ends), and tells of it through unmuteForAlarmsChanged().
    void setUnmuteForAlarms(bool on);

    AlarmListModel& alarms() { return m_alarms; }
    Playlist& playlist() { return m_playlist; }
    Player& player() { return m_player; }
    AlarmTicker& ticker() { return *m_ticker; }
    WakeGuard& wakeGuard() { return *m_wakeGuard; }

Q_SIGNALS:
    void settingsChanged(const Settings& settings);
    // Once a second, after the ticker has looked at the clock and moved the player on.
    void ticked();
    // The settings file could not be written: the record in memory and the file now differ.
    void settingsSaveFailed(const QString& reason);
    void unmuteForAlarmsChanged(bool on);

private:
    void loadSettings();
    QString desktopSettingsPath() const;

    ClockServices m_services;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<RandomSource> m_ownRandom;
    const Clock* m_clock;
    RandomSource* m_random;
    QString m_dataDir;
    Settings m_settings;
    bool m_transparencyChosen = false;
    DesktopSettings m_desktopSettings;
    Playlist m_playlist;
    Player m_player;
    AlarmListModel m_alarms;
    TickTimer m_timer;
    std::unique_ptr<SoundServer> m_soundServer;
    std::unique_ptr<AlarmTicker> m_ticker;
    std::unique_ptr<WakeTimer> m_wakeTimer;
    std::unique_ptr<SleepInhibitor> m_sleepInhibitor;
    std::unique_ptr<WakeGuard> m_wakeGuard;
};
