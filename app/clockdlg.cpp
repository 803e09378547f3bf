#include "app/clockdlg.h"

#include "app/desktopsession.h"
#include "app/timetexts.h"
#include "controls/skin.h"
#include "platform/gstplayer.h"
#include "platform/logindinhibitor.h"
#include "platform/timerfdwaketimer.h"

#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

namespace {
constexpr int kWidth = 369;  // 246 x 89 dialog units
constexpr int kHeight = 145;

std::unique_ptr<RandomSource> seededFromClock(const Clock& clock) {
    return std::make_unique<SeededRandom>(static_cast<std::uint32_t>(clock.nowMs()));
}
}  // namespace

CClockDlg::CClockDlg(ClockDlgEnvironment environment, QWidget* parent)
    : QDialog(parent),
      m_env(std::move(environment)),
      m_ownClock(m_env.clock ? nullptr : std::make_unique<SystemClock>()),
      m_ownRandom(m_env.random ? nullptr
                               : seededFromClock(m_env.clock ? *m_env.clock : *m_ownClock)),
      m_clock(m_env.clock ? m_env.clock : m_ownClock.get()),
      m_random(m_env.random ? m_env.random : m_ownRandom.get()),
      m_timer(*m_clock),
      m_btnClose(this),
      m_btnMin(this),
      m_btnHelp(this),
      m_btnPlayList(QStringLiteral("Play List"), this),
      m_btnAlarmList(QStringLiteral("Alarm List"), this),
      m_btnOptions(QStringLiteral("Options"), this),
      m_btnStopAlarm(QStringLiteral("Stop Alarm"), this),
      m_btnSnooze(QStringLiteral("Snooze"), this),
      m_dlgPlayList(m_env.playerFactory ? m_env.playerFactory : gstPlayerFactory(), *m_random,
                    this),
      m_dlgAlarmList(this),
      m_wndTitle(this),
      m_wndPosTime(this),
      m_tray(m_env.makeTray
                 ? m_env.makeTray()
                 : makeSystemTrayIcon(QIcon(skinImage("icon")), QStringLiteral("Tivora v2"))) {
    m_settings.LOOP = 0;
    m_settings.SHUFFLE = 0;
    m_settings.UPPERRIGHT = 0;
    OnInitDialog();
    m_constructed = true;
}

CClockDlg::~CClockDlg() = default;

QString CClockDlg::settingsPath() const {
    return m_sDataDir + QLatin1Char('/') + QLatin1String(kSettingsFileName);
}

qint64 CClockDlg::nowSeconds() const {
    return m_clock->nowMs() / 1000;
}

void CClockDlg::OnInitDialog() {
    setObjectName(QStringLiteral("ClockDlg"));
    setWindowTitle(QStringLiteral("Tivora"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(skinImage("icon")));
    setFixedSize(kWidth, kHeight);

    m_sDataDir = m_env.dataDir.isEmpty() ? QDir::currentPath() : m_env.dataDir;
    if (m_sDataDir.isEmpty()) {
        // A working directory that has been removed has no path. Staying in it keeps every
        // file name relative to it, where nothing can be opened, instead of "/orvik.con".
        m_sDataDir = QStringLiteral(".");
    }
    RefreshClock();
    m_dlgPlayList.setDataDir(m_sDataDir);
    m_dlgAlarmList.setDataDir(m_sDataDir);
    makeTicker();

    LoadSettings();
    pushColours();
    placeWindow();
    placeButtons();
    m_dlgPlayList.ReadPlaylistFile();
    m_dlgAlarmList.model().ReadAlarmFile();
    makeFonts();
    makeDisplays();
    connectCommands();
    m_tray->setActivationHandler([this] { restoreFromTray(); });
    makeDesktopSession();
    makeTrayMenu();
    m_timer.start();
    update();
}

void CClockDlg::makeTicker() {
    AlarmWindowHooks hooks;
    hooks.isMainWindowVisible = [this] { return isVisible(); };
    hooks.restoreFromTray = [this] { restoreFromTray(); };
    hooks.showRingingButtons = [this](bool ringing) { showRinging(ringing); };
    hooks.refreshClock = [this] { RefreshClock(); };
    hooks.playbackEnded = [this] {
        m_wndTitle.SetText(QString());
        update();
    };
    hooks.deleteAlarm = [this](int row) {
        m_dlgAlarmList.list().setCurrentIndex(m_dlgAlarmList.model().index(row));
        m_dlgAlarmList.DeleteSelectedAlarm();
    };
    hooks.addAlarmEntry = [this](const QString& value) { m_dlgAlarmList.AddAlarmEntry(value); };
    hooks.showTitle = [this](const QString& title) { m_wndTitle.SetText(title); };
    m_ticker = std::make_unique<AlarmTicker>(
        *m_clock, m_dlgAlarmList.model(), m_dlgPlayList.playlist(), m_dlgPlayList.player(),
        m_env.playerFactory ? m_env.playerFactory : gstPlayerFactory(), std::move(hooks));
    m_ticker->setDataDir(m_sDataDir);
    connect(&m_timer, &TickTimer::tick, m_ticker.get(), &AlarmTicker::tick);
    m_wakeTimer =
        m_env.makeWakeTimer ? m_env.makeWakeTimer() : std::make_unique<TimerfdWakeTimer>();
    m_sleepInhibitor =
        m_env.makeSleepInhibitor ? m_env.makeSleepInhibitor() : makeLogindInhibitor();
    m_wakeGuard = std::make_unique<WakeGuard>(*m_clock, m_dlgAlarmList.model(), *m_ticker,
                                              *m_wakeTimer, *m_sleepInhibitor);
}

void CClockDlg::LoadSettings() {
    loadSettingsFile(settingsPath(), m_settings, [this](qint32 trans) {
        SetTransparency(trans);
        m_dlgPlayList.SetTransparency(trans);
        m_dlgAlarmList.SetTransparency(trans);
    });
    m_dlgPlayList.player().setLoop(m_settings.LOOP);
    m_dlgPlayList.player().setShuffle(m_settings.SHUFFLE);
    m_ticker->setFadeAlarm(m_settings.FADEALARM != 0);
}

Settings CClockDlg::settings() {
    Settings s = m_settings;
    s.LOOP = m_dlgPlayList.player().loop();
    s.SHUFFLE = m_dlgPlayList.player().shuffle();
    return s;
}

void CClockDlg::SaveSettings() {
    saveSettingsFile(settingsPath(), settings());
}

void CClockDlg::SetTransparency(qint32 opacity) {
    setWindowOpacity((opacity & 0xFF) / 255.0);
}

void CClockDlg::pushColours() {
    const Colours colours = coloursOf(m_settings);
    m_dlgPlayList.setColours(colours);
    m_dlgAlarmList.setColours(colours);
}

void CClockDlg::placeWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (m_settings.UPPERRIGHT != 0) {
        move(desktop.x() + desktop.width() - width() - 20, desktop.y() + 20);
    } else {
        move(desktop.center() - rect().center());
    }
}

void CClockDlg::placeButtons() {
    const int w = width();
    const int h = height();
    struct Caption {
        CSysButton& button;
        int kind;
        int left;
        const char* name;
    };
    for (const Caption& c : {Caption{m_btnClose, CSysButton::Close, w - 16, "closeButton"},
                             Caption{m_btnMin, CSysButton::Minimise, w - 32, "minButton"},
                             Caption{m_btnHelp, CSysButton::Help, w - 48, "helpButton"}}) {
        c.button.SetKind(c.kind);
        c.button.setGeometry(c.left, 2, 14, 14);
        c.button.setObjectName(QLatin1String(c.name));
    }
    struct Command {
        COrvButton& button;
        int left;
        const char* name;
    };
    for (const Command& c : {Command{m_btnAlarmList, 5, "alarmListButton"},
                             Command{m_btnPlayList, 82, "playListButton"},
                             Command{m_btnOptions, w - 77, "optionsButton"},
                             Command{m_btnStopAlarm, 159, "stopAlarmButton"},
                             Command{m_btnSnooze, 236, "snoozeButton"}}) {
        c.button.setGeometry(c.left, h - 30, 72, 20);
        c.button.setObjectName(QLatin1String(c.name));
    }
    m_btnStopAlarm.hide();
    m_btnSnooze.hide();

    // The caption image lets presses through, so the window can be dragged by it.
    auto* caption = new QLabel(this);
    caption->setPixmap(skinImage("caption_main"));
    caption->move(1, 2);
    caption->resize(caption->pixmap().isNull()
                        ? QSize(106, 15)
                        : caption->pixmap().deviceIndependentSize().toSize());
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CClockDlg::makeFonts() {
    // The face the clock was designed with, else any sans serif at the same cell height.
    m_fontClock = QFont(QStringLiteral("aston-f1"));
    m_fontClock.setStyleHint(QFont::SansSerif, QFont::PreferDefault);
    m_fontClock.setPixelSize(58);
    const int cell = QFontMetrics(m_fontClock).height();
    if (cell > 0 && cell != 58) {
        m_fontClock.setPixelSize(std::max(1, 58 * 58 / cell));
    }
    // The status-bar font of the desktop the layout was drawn for is small: AM and PM fill
    // their 15-pixel box. Take the largest size of the default face that still fits it.
    m_hStatusFont = font();
    for (int px = 12; px >= 8; --px) {
        m_hStatusFont.setPixelSize(px);
        const QFontMetrics metrics(m_hStatusFont);
        if (metrics.horizontalAdvance(QStringLiteral("AM")) <= 15 &&
            metrics.horizontalAdvance(QStringLiteral("PM")) <= 15) {
            break;
        }
    }
    m_hStatusFontBold = m_hStatusFont;
    m_hStatusFontBold.setWeight(QFont::Bold);
}

void CClockDlg::makeDisplays() {
    const Settings& s = m_settings;
    const int w = width();
    m_wndTitle.setFont(m_hStatusFontBold);
    m_wndTitle.SetTargetColour(s.TC_R, s.TC_G, s.TC_B);
    m_wndTitle.SetBackgroundColour(s.BK_R, s.BK_G, s.BK_B);
    m_wndTitle.SetPulseColour(s.BK_R, s.BK_G, s.BK_B);
    m_wndTitle.setGeometry(1, 85, w - 2, 15);
    m_wndTitle.show();
    m_wndPosTime.setFont(m_hStatusFont);
    m_wndPosTime.SetTextColour(s.TC_R, s.TC_G, s.TC_B);
    m_wndPosTime.SetBackgroundColour(s.BK_R, s.BK_G, s.BK_B);
    m_wndPosTime.setGeometry(w - 70, 65, 60, 20);
    m_wndPosTime.show();
}

qint64 CClockDlg::RefreshClock() {
    // Only the band of the face's texts changes from one second to the next. A whole-window
    // update would repaint every button and caption with it, once a second all day long;
    // below the band the title covers the face.
    update(QRect(0, 30, width(), 55));
    return nowSeconds();
}

void CClockDlg::showRinging(bool ringing) {
    m_btnStopAlarm.setVisible(ringing);
    m_btnSnooze.setVisible(ringing);
    m_btnOptions.setVisible(!ringing);
}

bool CClockDlg::inDragZone(const QPoint& pos) const {
    return ButtonState::IsInside(width() - 32, 19, pos.x(), pos.y());
}
