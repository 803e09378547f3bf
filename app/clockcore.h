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

    // The record as it stands. LOOP and SHUFFLE have one owner, the player, which acts on
    // them; the core keeps no copy that could fall out of step.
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

    // The commands: what the windows, the tray and the media keys change goes through these,
    // each saving what it changes and announcing it.
    //
    // The ringing alarm stops; the track it played stops with it.
    void stopAlarm();
    // Stops the ringing and adds a "Once" alarm five minutes ahead, to the list only.
    void snooze();
    // "Shuffle" and "Repeat": the player follows, the settings file is rewritten and
    // playOrderChanged() tells whoever shows them. False, with settingsSaveFailed(), when the
    // file could not be written: the choice holds for this run.
    bool setShuffle(bool on);
    bool setLoop(bool on);
    bool toggleShuffle() { return setShuffle(m_player.shuffle() == 0); }
    bool toggleLoop() { return setLoop(m_player.loop() == 0); }
    // Lists the alarm and appends its line to the file. False, with the list's saveFailed(),
    // when the file could not be written: the alarm rings in this run only.
    bool addAlarm(const AlarmEntry& entry);
    // Removes the row, if there is one, and rewrites the file from the list either way. False,
    // with the list's saveFailed(), when the file keeps its old lines.
    bool deleteAlarm(int row);
    // The user's choice of a playlist row (-1: none, nothing plays); shuffle starts a new
    // cycle over the other rows.
    void playRow(int row);
    // The next track of the playing playlist, as when a track ends.
    void skipTrack();
    void stopPlayback();

    // "Unmute for Alarms", kept in tivora.con: the ringing sound unmutes a silenced output.
    bool unmuteForAlarms() const { return m_desktopSettings.unmuteForAlarms; }
    // Saves the choice, with settingsSaveFailed() when it could not be written (it then
    // holds until the program ends), and tells of it through unmuteForAlarmsChanged().
    void setUnmuteForAlarms(bool on);

    // What the windows observe. The two lists are also the item models their windows edit.
    const AlarmListModel& alarms() const { return m_alarms; }
    const Playlist& playlist() const { return m_playlist; }
    const Player& player() const { return m_player; }
    const AlarmTicker& ticker() const { return *m_ticker; }
    AlarmListModel& alarms() { return m_alarms; }
    Playlist& playlist() { return m_playlist; }

Q_SIGNALS:
    void settingsChanged(const Settings& settings);
    // Once a second, after the ticker has looked at the clock and moved the player on.
    void ticked();
    // The settings file could not be written: the record in memory and the file now differ.
    void settingsSaveFailed(const QString& reason);
    // Shuffle or Repeat was set through the commands, saved or not.
    void playOrderChanged();
    void unmuteForAlarmsChanged(bool on);

private:
    friend struct CoreAccess;  // the tests' hand on the tick

    void loadSettings();
    QString desktopSettingsPath() const;
    // Hands LOOP and SHUFFLE to the player and clears them from `record`.
    void takePlayOrder(Settings& record);

    ClockServices m_services;
    std::unique_ptr<Clock> m_ownClock;
    std::unique_ptr<RandomSource> m_ownRandom;
    const Clock* m_clock;
    RandomSource* m_random;
    QString m_dataDir;
    Settings m_settings;  // LOOP and SHUFFLE always 0: the player holds them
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
