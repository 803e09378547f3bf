#include "app/clockdlg.h"

#include "app/timetexts.h"
#include "controls/skin.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QWindow>

namespace {
constexpr int kWidth = 369;  // 246 x 89 dialog units
constexpr int kHeight = 145;
}  // namespace

CClockDlg::CClockDlg(ClockDlgEnvironment environment, QWidget* parent)
    : QDialog(parent),
      m_env(std::move(environment)),
      m_ownClock(m_env.clock ? nullptr : std::make_unique<SystemClock>()),
      m_clock(m_env.clock ? m_env.clock : m_ownClock.get()),
      m_timer(*m_clock),
      m_btnClose(this),
      m_btnMin(this),
      m_btnHelp(this),
      m_btnPlayList(QStringLiteral("Play List"), this),
      m_btnAlarmList(QStringLiteral("Alarm List"), this),
      m_btnOptions(QStringLiteral("Options"), this),
      m_btnStopAlarm(QStringLiteral("Stop Alarm"), this),
      m_btnSnooze(QStringLiteral("Snooze"), this) {
    m_settings.LOOP = 0;
    m_settings.SHUFFLE = 0;
    m_settings.UPPERRIGHT = 0;
    OnInitDialog();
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
    RefreshClock();
    connect(&m_timer, &TickTimer::tick, this, &CClockDlg::onTick);
    m_timer.start();

    LoadSettings();
    placeWindow();
    placeButtons();
    makeFonts();
    update();
}

void CClockDlg::LoadSettings() {
    loadSettingsFile(settingsPath(), m_settings, [this](qint32 trans) { SetTransparency(trans); });
}

void CClockDlg::SaveSettings() {
    saveSettingsFile(settingsPath(), m_settings);
}

void CClockDlg::SetTransparency(qint32 opacity) {
    setWindowOpacity((opacity & 0xFF) / 255.0);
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
    caption->resize(caption->pixmap().isNull() ? QSize(106, 15) : caption->pixmap().size());
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_caption = caption;

    connect(&m_btnClose, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(&m_btnMin, &QAbstractButton::clicked, this, &CClockDlg::onMin);
    connect(&m_btnHelp, &QAbstractButton::clicked, this, &CClockDlg::onAbout);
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

qint64 CClockDlg::RefreshClock() {
    update();
    return nowSeconds();
}

void CClockDlg::onTick() {
    const qint64 now = nowSeconds();
    if (m_lastMinuteSeconds < 0) {
        m_lastMinuteSeconds = now;
        return;
    }
    if (localTimeAt(now).minute != localTimeAt(m_lastMinuteSeconds).minute) {
        m_lastMinuteSeconds = RefreshClock();
    }
}

void CClockDlg::onMin() {
    showMinimized();
}

void CClockDlg::onAbout() {}

bool CClockDlg::inDragZone(const QPoint& pos) const {
    return ButtonState::IsInside(width() - 32, 19, pos.x(), pos.y());
}

void CClockDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CClockDlg::mousePressEvent(QMouseEvent* event) {
    const QPoint pos = event->position().toPoint();
    if (event->button() == Qt::LeftButton && inDragZone(pos)) {
        QWindow* window = windowHandle();
        m_manualDrag = !(window && window->startSystemMove());
        m_dragOffset = pos;
        event->accept();
        return;
    }
    QDialog::mousePressEvent(event);
}

void CClockDlg::mouseMoveEvent(QMouseEvent* event) {
    if (m_manualDrag && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    QDialog::mouseMoveEvent(event);
}

void CClockDlg::mouseReleaseEvent(QMouseEvent* event) {
    m_manualDrag = false;
    QDialog::mouseReleaseEvent(event);
}

void CClockDlg::contextMenuEvent(QContextMenuEvent* event) {
    // A frameless window has no system menu; this one stands in for it.
    QMenu menu(this);
    menu.addAction(QStringLiteral("&About Tivora v2..."), this, &CClockDlg::onAbout);
    menu.addSeparator();
    menu.addAction(QStringLiteral("&Close"), this, &QDialog::reject);
    menu.exec(event->globalPos());
}
