#include "app/clockcore.h"

#include "platform/datafile.h"
#include "platform/nullservices.h"

#include <QDir>

namespace {

const Clock* clockOf(const ClockServices& env, std::unique_ptr<Clock>& own) {
    if (env.clock) {
        return env.clock;
    }
    own = std::make_unique<SystemClock>();
    return own.get();
}

RandomSource* randomOf(const ClockServices& env, const Clock& clock,
                       std::unique_ptr<RandomSource>& own) {
    if (env.random) {
        return env.random;
    }
    own = std::make_unique<SeededRandom>(static_cast<std::uint32_t>(clock.nowMs()));
    return own.get();
}

QString dataDirOf(const ClockServices& env) {
    const QString dir = env.dataDir.isEmpty() ? QDir::currentPath() : env.dataDir;
    // A working directory that has been removed has no path. Staying in it keeps every file
    // name relative to it, where nothing can be opened, instead of "/orvik.con".
    return dir.isEmpty() ? QStringLiteral(".") : dir;
}

MediaPlayerFactory factoryOf(const ClockServices& env) {
    if (env.playerFactory) {
        return env.playerFactory;
    }
    return [](const QString&) { return std::unique_ptr<MediaPlayer>(); };
}

template <class Service, class Null>
std::unique_ptr<Service> make(const std::function<std::unique_ptr<Service>()>& maker) {
    std::unique_ptr<Service> made = maker ? maker() : nullptr;
    return made ? std::move(made) : std::make_unique<Null>();
}

}  // namespace

ClockCore::ClockCore(ClockServices services, QObject* parent)
    : QObject(parent),
      m_services(std::move(services)),
      m_clock(clockOf(m_services, m_ownClock)),
      m_random(randomOf(m_services, *m_clock, m_ownRandom)),
      m_dataDir(dataDirOf(m_services)),
      m_player(m_playlist, factoryOf(m_services), *m_random),
      m_timer(*m_clock) {
    m_playlist.setDataDir(m_dataDir);
    m_alarms.setDataDir(m_dataDir);
    m_ticker = std::make_unique<AlarmTicker>(*m_clock, m_alarms, m_playlist, m_player,
                                             factoryOf(m_services));
    m_ticker->setDataDir(m_dataDir);
    if (m_services.makeSoundServer) {
        m_soundServer = m_services.makeSoundServer();
        m_ticker->sound().setSoundServer(m_soundServer.get());
    }
    connect(&m_timer, &TickTimer::tick, m_ticker.get(), &AlarmTicker::tick);
    connect(&m_timer, &TickTimer::tick, this, &ClockCore::ticked);

    loadSettings();
    m_desktopSettings = DesktopSettings::load(desktopSettingsPath());
    m_ticker->sound().setUnmuteForAlarms(m_desktopSettings.unmuteForAlarms);
    m_playlist.ReadPlaylistFile();
    m_alarms.ReadAlarmFile();

    m_wakeTimer = make<WakeTimer, NullWakeTimer>(m_services.makeWakeTimer);
    m_sleepInhibitor = make<SleepInhibitor, NullSleepInhibitor>(m_services.makeSleepInhibitor);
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

void ClockCore::skipTrack() {
    m_player.SkipTrack();
}

void ClockCore::stopPlayback() {
    m_player.StopPlayback();
}

QString ClockCore::desktopSettingsPath() const {
    return m_dataDir + QLatin1Char('/') + QLatin1String(DesktopSettings::kFileName);
}

void ClockCore::setUnmuteForAlarms(bool on) {
    const bool changed = on != m_desktopSettings.unmuteForAlarms;
    m_desktopSettings.unmuteForAlarms = on;
    m_ticker->sound().setUnmuteForAlarms(on);
    const SaveResult saved = m_desktopSettings.save(desktopSettingsPath());
    if (!saved) {
        warnSaveFailed(desktopSettingsPath(), saved);
        Q_EMIT settingsSaveFailed(saved.reason);
    }
    if (changed) {
        Q_EMIT unmuteForAlarmsChanged(on);
    }
}
