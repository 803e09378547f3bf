#include "app/clockdlg.h"

#include "app/timetexts.h"
#include "controls/accessibletext.h"
#include "controls/skin.h"
#include "controls/translucency.h"
#include "platform/x11/windowcoverage.h"
#include "platform/x11/x11connection.h"

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include <utility>

namespace {
constexpr int kWidth = 369;  // 246 x 89 dialog units
constexpr int kHeight = 145;
}  // namespace

CClockDlg::CClockDlg(ClockCore& core, QWidget* parent)
    : QDialog(parent),
      m_core(core),
      m_btnClose(this),
      m_btnMin(this),
      m_btnHelp(this),
      m_btnPlayList(QStringLiteral("Play List"), this),
      m_btnAlarmList(QStringLiteral("Alarm List"), this),
      m_btnOptions(QStringLiteral("Options"), this),
      m_btnStopAlarm(QStringLiteral("Stop Alarm"), this),
      m_btnSnooze(QStringLiteral("Snooze"), this),
      m_wndTitle(this),
      m_wndPosTime(this),
      m_clockText(this) {
    OnInitDialog();
}

CClockDlg::~CClockDlg() = default;

void CClockDlg::OnInitDialog() {
    setObjectName(QStringLiteral("ClockDlg"));
    setWindowTitle(QStringLiteral("Tivora"));
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setWindowIcon(QIcon(skinImage("icon")));
    setFixedSize(kWidth, kHeight);

    m_face = faceTextsNow();
    const Settings settings = m_core.settings();
    applyColours(coloursOf(settings));
    if (m_core.transparencyChosen()) {
        SetTransparency(settings.TRANS);
    }
    placeWindow(settings);
    placeButtons();
    makeDisplays();
    UpdatePosition();
    connectCommands();
    connectCore();
    update();
}

void CClockDlg::setVisible(bool visible) {
    QDialog::setVisible(visible);
    Q_EMIT shownChanged(isVisible());
    if (visible && !m_fontsMade) {
        // Looking the fonts up and measuring them takes milliseconds, and so does the window
        // manager's mapping of the window: let it map while they are made. Nothing is drawn
        // before the event loop runs again, so nothing is drawn without them.
        flushDisplayConnection();
        makeFonts();
    }
}

void CClockDlg::applySettings(const Settings& settings) {
    SetTransparency(settings.TRANS);
    applyColours(coloursOf(settings));
}

void CClockDlg::applyColours(const Colours& colours) {
    m_colours = colours;
    m_wndTitle.SetBackgroundColour(colours.BK_R, colours.BK_G, colours.BK_B);
    m_wndTitle.SetTargetColour(colours.TC_R, colours.TC_G, colours.TC_B);
    m_wndPosTime.SetBackgroundColour(colours.BK_R, colours.BK_G, colours.BK_B);
    m_wndPosTime.SetTextColour(colours.TC_R, colours.TC_G, colours.TC_B);
    update();
    m_wndTitle.update();
    m_wndPosTime.update();
}

void CClockDlg::SetTransparency(qint32 opacity) {
    setWindowTransparency(*this, opacity);
}

void CClockDlg::placeWindow(const Settings& settings) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect desktop = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    if (settings.UPPERRIGHT != 0) {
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
    // What the pictures and short captions do not say.
    m_btnClose.setAccessibleDescription(QStringLiteral("Close Tivora"));
    m_btnMin.setAccessibleDescription(QStringLiteral("Minimize Tivora"));
    m_btnHelp.setAccessibleDescription(QStringLiteral("About Tivora"));
    m_btnSnooze.setAccessibleDescription(QStringLiteral("Ring again in five minutes"));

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
    // The face the clock was designed with, else the Arial-metric face the windows already
    // use (what a Swiss-family request maps to where the clock was drawn; one font file
    // open, not two), else any sans serif, all at the same cell height.
    m_fontClock.setFamilies({QStringLiteral("aston-f1"), QStringLiteral("Liberation Sans")});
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
    m_wndTitle.setFont(m_hStatusFontBold);
    m_wndPosTime.setFont(m_hStatusFont);
    m_fontsMade = true;
    update();
}

void CClockDlg::makeDisplays() {
    // Their colours are the settings' (applySettings); the pulse starts from the background
    // the title had when it was made.
    const Colours& c = m_colours;
    const int w = width();
    m_wndTitle.SetPulseColour(c.BK_R, c.BK_G, c.BK_B);
    m_wndTitle.setGeometry(1, kTitleTop, w - 2, kTitleHeight);
    m_wndTitle.show();
    m_coverage = std::make_unique<WindowCoverage>(*this);
    connect(m_coverage.get(), &WindowCoverage::coveredChanged, &m_wndTitle, &CTitle::SetCovered);
    m_wndPosTime.setGeometry(w - 70, 65, 60, 20);
    m_wndPosTime.show();
    // Over the face's texts, first among the window's parts for a screen reader.
    m_clockText.setObjectName(QStringLiteral("ClockFace"));
    m_clockText.setGeometry(0, kFaceTop, w, kTitleTop - kFaceTop);
    m_clockText.setAttribute(Qt::WA_TransparentForMouseEvents);
    exposeAsStaticText(m_clockText);
    m_clockText.setAccessibleDescription(QStringLiteral("Time and date"));
    m_clockText.lower();
    m_clockText.show();
    sayFace();
}

CClockDlg::FaceTexts CClockDlg::faceTextsNow() const {
    const LocalTime now = localTimeAt(m_core.clock().nowMs() / 1000);
    return {faceTimeText(now), amPmText(now), faceDateText(now)};
}

void CClockDlg::RefreshClock() {
    // Only the band of the face's texts changes, once a minute. A whole-window update would
    // repaint every button and caption with it; below the band the title covers the face.
    update(QRect(0, kFaceTop, width(), kTitleTop - kFaceTop));
    sayFace();
    UpdatePosition();
}

void CClockDlg::sayFace() {
    // The time as the face shows it: "7:30 AM, 12/14/26".
    m_clockText.setAccessibleName(m_face.time + QLatin1Char(' ') + m_face.amPm +
                                  QStringLiteral(", ") + m_face.date);
}

void CClockDlg::onTick() {
    // The face changes when its texts do: at each new minute, and whenever the clock was set
    // or the machine slept.
    const FaceTexts face = faceTextsNow();
    if (face != m_face) {
        m_face = face;
        RefreshClock();
    } else if (std::as_const(m_core).ticker().fallbackPlayer()) {
        UpdatePosition();  // the player does this for its own tracks
    }
}

void CClockDlg::showRinging(bool ringing) {
    const QWidget* focus = focusWidget();
    const bool onAlarmButton = focus == &m_btnStopAlarm || focus == &m_btnSnooze;
    m_btnStopAlarm.setVisible(ringing);
    m_btnSnooze.setVisible(ringing);
    m_btnOptions.setVisible(!ringing);
    if (!ringing) {
        m_btnStopAlarm.setAccessibleDescription(QString());
        // The keyboard would pass on to "x", where the next Space ends the program: it goes
        // to the button that takes the alarm buttons' place.
        if (onAlarmButton) {
            m_btnOptions.setFocus(Qt::OtherFocusReason);
        }
    }
}

void CClockDlg::announceAlarm(const QString& time) {
    const QString text = QStringLiteral("Alarm ") + time;
    // Read with the button as the focus reaches it: "Stop Alarm, push button, Alarm 7:30 AM".
    m_btnStopAlarm.setAccessibleDescription(text);
    m_btnStopAlarm.setFocus(Qt::OtherFocusReason);
    // The window is taken to the front only from Tivora's own windows (or from the
    // notification area, which has done so already): a user typing elsewhere would otherwise
    // give the clock an Enter meant for another program, and Enter ends the clock.
    if (QApplication::activeWindow() && !isMinimized()) {
        activateWindow();
    }
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    QAccessibleAnnouncementEvent announcement(this, text);
    announcement.setPoliteness(QAccessible::AnnouncementPoliteness::Assertive);
    QAccessible::updateAccessibility(&announcement);
#endif
}

bool CClockDlg::inDragZone(const QPoint& pos) const {
    return ButtonState::IsInside(width() - 32, 19, pos.x(), pos.y());
}
