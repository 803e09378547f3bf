#include "app/clockcore.h"

#include "platform/datafile.h"
#include "platform/logindinhibitor.h"
#include "platform/playermodule.h"
#include "platform/timerfdwaketimer.h"

#include <QDir>

namespace {

const Clock* clockOf(const ClockCoreEnvironment& env, std::unique_ptr<Clock>& own) {
    if (env.clock) {
        return env.clock;
    }
    own = std::make_unique<SystemClock>();
    return own.get();
}

RandomSource* randomOf(const ClockCoreEnvironment& env, const Clock& clock,
                       std::unique_ptr<RandomSource>& own) {
    if (env.random) {
        return env.random;
    }
    own = std::make_unique<SeededRandom>(static_cast<std::uint32_t>(clock.nowMs()));
    return own.get();
}

QString dataDirOf(const ClockCoreEnvironment& env) {
    const QString dir = env.dataDir.isEmpty() ? QDir::currentPath() : env.dataDir;
    // A working directory that has been removed has no path. Staying in it keeps every file
    // name relative to it, where nothing can be opened, instead of "/orvik.con".
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

MediaPlayerFactory factoryOf(const ClockCoreEnvironment& env) {
    return env.playerFactory ? env.playerFactory : playerModuleFactory();
}

}  // namespace

ClockCore::ClockCore(ClockCoreEnvironment environment, QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_clock(clockOf(m_env, m_ownClock)),
      m_random(randomOf(m_env, *m_clock, m_ownRandom)),
      m_dataDir(dataDirOf(m_env)),
      m_player(m_playlist, factoryOf(m_env), *m_random),
      m_timer(*m_clock) {
    m_playlist.setDataDir(m_dataDir);
    m_alarms.setDataDir(m_dataDir);
    m_ticker =
        std::make_unique<AlarmTicker>(*m_clock, m_alarms, m_playlist, m_player, factoryOf(m_env));
    m_ticker->setDataDir(m_dataDir);
    if (m_env.makeSoundServer) {
        m_soundServer = m_env.makeSoundServer();
        m_ticker->sound().setSoundServer(m_soundServer.get());
    }
    connect(&m_timer, &TickTimer::tick, m_ticker.get(), &AlarmTicker::tick);
    connect(&m_timer, &TickTimer::tick, this, &ClockCore::ticked);

    loadSettings();
    m_playlist.ReadPlaylistFile();
    m_alarms.ReadAlarmFile();

    m_wakeTimer =
        m_env.makeWakeTimer ? m_env.makeWakeTimer() : std::make_unique<TimerfdWakeTimer>();
    m_sleepInhibitor =
        m_env.makeSleepInhibitor ? m_env.makeSleepInhibitor() : makeLogindInhibitor();
    m_wakeGuard =
        std::make_unique<WakeGuard>(*m_clock, m_alarms, *m_ticker, *m_wakeTimer, *m_sleepInhibitor);
    m_timer.start();
}

ClockCore::~ClockCore() = default;

QString ClockCore::settingsPath() const {
    return m_dataDir + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

void ClockCore::loadSettings() {
    loadSettingsFile(settingsPath(), m_settings, [this](qint32) { m_transparencyChosen = true; });
    takePlayOrder(m_settings);
    m_ticker->setFadeAlarm(m_settings.FADEALARM != 0);
}

void ClockCore::takePlayOrder(Settings& record) {
    m_player.setLoop(record.LOOP);
    m_player.setShuffle(record.SHUFFLE);
    record.LOOP = 0;
    record.SHUFFLE = 0;
}

Settings ClockCore::settings() const {
    Settings s = m_settings;
    s.LOOP = m_player.loop();
    s.SHUFFLE = m_player.shuffle();
    return s;
}

void ClockCore::setSettings(const Settings& settings) {
    m_settings = settings;
    m_transparencyChosen = true;
    takePlayOrder(m_settings);
    m_ticker->setFadeAlarm(settings.FADEALARM != 0);
    saveSettings();
    Q_EMIT settingsChanged(this->settings());
}

bool ClockCore::saveSettings() {
    const SaveResult result = saveSettingsFile(settingsPath(), settings());
    if (!result) {
        warnSaveFailed(settingsPath(), result);
        Q_EMIT settingsSaveFailed(result.reason);
    }
    return result;
}

void ClockCore::stopAlarm() {
    m_ticker->StopAlarm();
}

void ClockCore::snooze() {
    m_ticker->Snooze();
}

bool ClockCore::setShuffle(bool on) {
    m_player.setShuffle(on ? 1 : 0);
    const bool saved = saveSettings();
    Q_EMIT playOrderChanged();
    return saved;
}

bool ClockCore::setLoop(bool on) {
    m_player.setLoop(on ? 1 : 0);
    const bool saved = saveSettings();
    Q_EMIT playOrderChanged();
    return saved;
}

bool ClockCore::addAlarm(const AlarmEntry& entry) {
    return m_alarms.AddStoredAlarm(entry);
}

bool ClockCore::deleteAlarm(int row) {
    return m_alarms.deleteAt(row);
}

void ClockCore::playRow(int row) {
    m_player.PlaySelected(row);
}

void ClockCore::stopPlayback() {
    m_player.StopPlayback();
}
