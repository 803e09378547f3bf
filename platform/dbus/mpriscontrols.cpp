/*
 * Publishes the clock's media state on the session bus as an MPRIS player and turns the calls that
 * panels make into MediaControls request signals. MprisControls owns two adaptors, MprisRoot and
 * MprisPlayer, which are exported with it at kPath. Both read the last state handed to show() and
 * emit their owner's signals when a panel asks for something. show() keeps each new state and,
 * once a bus name is held, sends one PropertiesChanged signal naming only what differs from the
 * state before. The bus is reached from the event loop after construction, so a show() before then
 * only stores the state.
 */
#include "platform/mediacontrols.h"

#include <QCoreApplication>
#include <QDBusAbstractAdaptor>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <QVariantMap>

namespace {

const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");

class MprisControls final : public MediaControls {
    Q_OBJECT
public:
    MprisControls(const QString& busSuffix, const QString& desktopEntry);
    void show(const MediaControlsState& state) override;
    const MediaControlsState& state() const { return m_state; }
    const QString& desktopEntry() const { return m_desktopEntry; }

private:
    void connectBus();

    QString m_busName;
    QString m_desktopEntry;
    MediaControlsState m_state;
    // Set only once a bus name is taken; until then show() keeps the state but signals nothing.
    bool m_onBus = false;
};

// The interfaces read the state from their object, and hand requests to it.
class MprisRoot final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ no)
    Q_PROPERTY(bool CanRaise READ yes)
    Q_PROPERTY(bool HasTrackList READ no)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ none)
    Q_PROPERTY(QStringList SupportedMimeTypes READ none)
public:
    // The controls are the adaptor's parent, which is what lets ExportAdaptors find it and deletes
    // it along with them.
    explicit MprisRoot(MprisControls& controls) : QDBusAbstractAdaptor(&controls), m_c(controls) {}
    bool no() const { return false; }
    bool yes() const { return true; }
    QString identity() const { return QStringLiteral("Tivora"); }
    QString desktopEntry() const { return m_c.desktopEntry(); }
    QStringList none() const { return {}; }

public Q_SLOTS:
    void Raise() { Q_EMIT m_c.raiseRequested(); }
    void Quit() {}  // CanQuit is false: an alarm clock is not ended from a media panel

private:
    MprisControls& m_c;
};

class MprisPlayer final : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ one WRITE ignore)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ one WRITE ignore)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ one)
    Q_PROPERTY(double MaximumRate READ one)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ no)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ no)
    Q_PROPERTY(bool CanControl READ yes)
public:
    explicit MprisPlayer(MprisControls& controls)
        : QDBusAbstractAdaptor(&controls), m_c(controls) {}

    QString playbackStatus() const { return statusText(m_c.state()); }
    QString loopStatus() const { return loopText(m_c.state()); }
    // "Track" and "Playlist" both ask for looping, and only "None" turns it off; the property
    // itself changes only when a later show() brings the new state.
    void setLoopStatus(const QString& status) {
        Q_EMIT m_c.loopRequested(status != QLatin1String("None"));
    }
    bool shuffle() const { return m_c.state().shuffle; }
    void setShuffle(bool on) { Q_EMIT m_c.shuffleRequested(on); }
    QVariantMap metadata() const { return metadataOf(m_c.state()); }
    // Rate, MinimumRate, MaximumRate and Volume all read 1.0, and writes to Rate or Volume are
    // dropped by ignore().
    double one() const { return 1.0; }
    void ignore(double) {}
    // Always 0, which goes with CanSeek reading false.
    qlonglong position() const { return 0; }
    bool canGoNext() const { return m_c.state().canGoNext; }
    bool canPlay() const { return m_c.state().canPlay; }
    bool canPause() const { return m_c.state().canPause; }
    bool no() const { return false; }
    bool yes() const { return true; }

    // Any status other than Playing reads as Stopped.
    static QString statusText(const MediaControlsState& state) {
        return state.status == MediaControlsState::Status::Playing ? QStringLiteral("Playing")
                                                                   : QStringLiteral("Stopped");
    }
    static QString loopText(const MediaControlsState& state) {
        return state.loop ? QStringLiteral("Playlist") : QStringLiteral("None");
    }
    // A negative track gets MPRIS's NoTrack path; track 3, for example, gives
    // /org/tivora_clock/Tivora/Track/3. An empty title or an empty artist list is left out of the
    // map rather than sent empty.
    static QVariantMap metadataOf(const MediaControlsState& state) {
        QVariantMap map;
        map.insert(
            QStringLiteral("mpris:trackid"),
            QVariant::fromValue(QDBusObjectPath(
                state.track < 0
                    ? QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack")
                    : QStringLiteral("/org/tivora_clock/Tivora/Track/%1").arg(state.track))));
        if (!state.title.isEmpty()) {
            map.insert(QStringLiteral("xesam:title"), state.title);
        }
        if (!state.artists.isEmpty()) {
            map.insert(QStringLiteral("xesam:artist"), state.artists);
        }
        return map;
    }

public Q_SLOTS:
    void Next() { Q_EMIT m_c.nextRequested(); }
    // Previous, Seek, SetPosition and OpenUri accept the call and do nothing, matching
    // CanGoPrevious and CanSeek reading false.
    void Previous() {}
    void Pause() { Q_EMIT m_c.pauseRequested(); }
    void PlayPause() { Q_EMIT m_c.playPauseRequested(); }
    void Stop() { Q_EMIT m_c.stopRequested(); }
    void Play() { Q_EMIT m_c.playRequested(); }
    void Seek(qlonglong) {}
    void SetPosition(const QDBusObjectPath&, qlonglong) {}
    void OpenUri(const QString&) {}

Q_SIGNALS:
    void Seeked(qlonglong position);

private:
    MprisControls& m_c;
};

// What changed between two states, by property name.
QVariantMap changes(const MediaControlsState& was, const MediaControlsState& now) {
    QVariantMap changed;
    const auto note = [&changed](bool differs, const char* name, const QVariant& value) {
        if (differs) {
            changed.insert(QLatin1String(name), value);
        }
    };
    note(was.status != now.status, "PlaybackStatus", MprisPlayer::statusText(now));
    note(was.title != now.title || was.artists != now.artists || was.track != now.track, "Metadata",
         MprisPlayer::metadataOf(now));
    note(was.canPlay != now.canPlay, "CanPlay", now.canPlay);
    note(was.canPause != now.canPause, "CanPause", now.canPause);
    note(was.canGoNext != now.canGoNext, "CanGoNext", now.canGoNext);
    note(was.shuffle != now.shuffle, "Shuffle", now.shuffle);
    note(was.loop != now.loop, "LoopStatus", MprisPlayer::loopText(now));
    return changed;
}

MprisControls::MprisControls(const QString& busSuffix, const QString& desktopEntry)
    : m_busName(QStringLiteral("org.mpris.MediaPlayer2.") + busSuffix),
      m_desktopEntry(desktopEntry) {
    new MprisRoot(*this);
    new MprisPlayer(*this);
    // Off the start-up path: the bus is reached once the event loop runs.
    QTimer::singleShot(0, this, &MprisControls::connectBus);
}

void MprisControls::connectBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    // If the object cannot be registered, no name is asked for and m_onBus stays false, so show()
    // never signals.
    if (!bus.isConnected() || !bus.registerObject(kPath, this, QDBusConnection::ExportAdaptors)) {
        return;
    }
    // A second clock, of another data directory, takes a name of its own, as MPRIS has it.
    QDBusConnectionInterface* names = bus.interface();
    // With a process id of 4242 this gives the plain name followed by ".instance4242".
    const QString instance = m_busName + QStringLiteral(".instance") +
                             QString::number(QCoreApplication::applicationPid());
    // The plain name is tried first; DontQueueService makes an owned name fail at once instead of
    // waiting in line, so the loop moves on to the instance name, and if both fail the controls
    // stay off the bus.
    for (const QString& name : {m_busName, instance}) {
        if (names
                ->registerService(name, QDBusConnectionInterface::DontQueueService,
                                  QDBusConnectionInterface::DontAllowReplacement)
                .value() == QDBusConnectionInterface::ServiceRegistered) {
            m_onBus = true;
            return;
        }
    }
}

void MprisControls::show(const MediaControlsState& state) {
    // The state is stored even while off the bus or unchanged, so later property reads and diffs
    // start from the latest one.
    const QVariantMap changed = changes(m_state, state);
    m_state = state;
    if (!m_onBus || changed.isEmpty()) {
        return;
    }
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    // The arguments are the interface name, the changed properties with their new values, and an
    // empty list of invalidated properties.
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

}  // namespace

std::unique_ptr<MediaControls> makeMprisControls(const QString& busSuffix,
                                                 const QString& desktopEntry) {
    return std::make_unique<MprisControls>(busSuffix, desktopEntry);
}

#include "mpriscontrols.moc"
