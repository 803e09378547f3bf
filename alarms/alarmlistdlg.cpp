#include "alarms/alarmlistdlg.h"

#include "alarms/addalarmdlg.h"
#include "controls/dialogunits.h"
#include "controls/listplace.h"
#include "controls/skin.h"
#include "controls/translucency.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

CAlarmListDlg::CAlarmListDlg(AlarmListModel& model, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::FramelessWindowHint),
      m_model(model),
      m_btnClose(this),
      m_lstAlarms(this),
      m_btnAdd(QStringLiteral("+ Add Alarm"), this),
      m_btnDel(QStringLiteral("- Del Alarm"), this) {
    OnInitDialog();
}

void CAlarmListDlg::OnInitDialog() {
    setObjectName(QStringLiteral("AlarmListDlg"));
    setWindowTitle(QStringLiteral("Alarm List"));
    QFont dialogFont = font();
    dialogFont.setPointSize(8);
    setFont(dialogFont);
    resize(kWidth, kHeight);
    if (parentWidget()) {
        placeBelow(*parentWidget());
    }
    placeControls();

    connect(&m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(&m_btnAdd, &QAbstractButton::clicked, this, &CAlarmListDlg::AddAlarmFromDialog);
    connect(&m_btnDel, &QAbstractButton::clicked, this, &CAlarmListDlg::DeleteSelectedAlarm);
    // Whoever changes the alarms (start-up, a snooze, a fired "Once" alarm), the list box is
    // shown exactly while it has rows.
    connect(&m_model, &QAbstractItemModel::rowsInserted, this, &CAlarmListDlg::syncListShown);
    connect(&m_model, &QAbstractItemModel::rowsRemoved, this, &CAlarmListDlg::syncListShown);
    connect(&m_model, &QAbstractItemModel::modelReset, this, &CAlarmListDlg::syncListShown);
    syncListShown();
}

void CAlarmListDlg::placeControls() {
    const int w = width();
    m_btnClose.SetKind(CSysButton::Close);
    m_btnClose.setGeometry(w - 16, 2, 14, 14);
    m_btnAdd.setGeometry(5, 198, 72, 20);
    m_btnDel.setGeometry(82, 198, 72, 20);
    m_btnClose.setObjectName(QStringLiteral("closeButton"));
    m_btnAdd.setObjectName(QStringLiteral("addButton"));
    m_btnDel.setObjectName(QStringLiteral("delButton"));
    m_btnClose.setAccessibleDescription(QStringLiteral("Hide the alarm list"));
    m_btnDel.setAccessibleDescription(QStringLiteral("Delete the selected alarm"));

    m_lstAlarms.setObjectName(QStringLiteral("alarmList"));
    m_lstAlarms.setAccessibleName(QStringLiteral("Alarms"));
    m_lstAlarms.setModel(&m_model);
    m_lstAlarms.setGeometry(duRect(0, 14, 245, 99));
    m_lstAlarms.hide();

    m_caption = new QLabel(this);
    m_caption->setPixmap(skinImage("caption_alarmlist"));
    m_caption->setGeometry(duX(1), duY(1), 90, 15);
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CAlarmListDlg::syncListShown() {
    const bool shown = m_model.count() > 0;
    if (m_lstAlarms.isHidden() == shown) {
        m_lstAlarms.setVisible(shown);
        update();
    }
}

void CAlarmListDlg::applySettings(const Settings& settings) {
    SetTransparency(settings.TRANS);
    setColours(coloursOf(settings));
}

void CAlarmListDlg::setColours(const Colours& colours) {
    m_colours = colours;
    update();
}

void CAlarmListDlg::SetTransparency(qint32 opacity) {
    setWindowTransparency(*this, opacity);
}

void CAlarmListDlg::placeBelow(const QWidget& mainWindow) {
    // The main window is frameless: its frame is its client area.
    const QScreen* screen = mainWindow.screen();
    setGeometry(listWindowPlace(mainWindow.frameGeometry(), mainWindow.width(), kHeight,
                                screen ? screen->availableGeometry() : QRect()));
}

void CAlarmListDlg::paintEvent(QPaintEvent*) {
    const Colours& c = m_colours;
    QPainter painter(this);
    paintPanel(painter, width(), height(), skinColor(c.BK_R, c.BK_G, c.BK_B),
               skinColor(c.AC_R, c.AC_G, c.AC_B), skinColor(c.AC_R, c.AC_G, c.AC_B, 10),
               skinColor(c.BK_R, c.BK_G, c.BK_B, 25));
}

void CAlarmListDlg::AddAlarmFromDialog() {
    QString sRawTime;
    QString sDate;
    AlarmFrequency dSel = AlarmFrequency::Once;
    bool accepted = false;
    {
        CAddAlarmDlg dlg(this, sRawTime, sDate, dSel);
        accepted = dlg.exec() == QDialog::Accepted;
    }
    if (accepted) {
        // A file that cannot be written keeps the alarm for this run only, and says so in a
        // message box of its own.
        m_model.AddStoredAlarm(ComposeAlarmEntry(sRawTime, dSel, sDate));
    }
    // The keyboard comes back to this window, which opened the dialog, and not to the main
    // window, where the next Escape would end the program; a message box about the change
    // keeps it until it is closed, and gives it back here.
    if (isVisible() && !QApplication::activeModalWidget()) {
        activateWindow();
    }
}

void CAlarmListDlg::DeleteSelectedAlarm() {
    int row = -1;
    if (const QItemSelectionModel* selection = m_lstAlarms.selectionModel()) {
        const QModelIndexList rows = selection->selectedRows();
        if (!rows.isEmpty()) {
            row = rows.constFirst().row();
        }
    }
    m_model.deleteAt(row);
    m_lstAlarms.clearSelection();
}

void CAlarmListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier)) {
        DeleteSelectedAlarm();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CAlarmListDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The width follows the main window's, and the close button at the right edge follows it.
    m_btnClose.move(width() - 16, 2);
}
