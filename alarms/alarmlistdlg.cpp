#include "alarms/alarmlistdlg.h"

#include "alarms/addalarmdlg.h"
#include "controls/dialogunits.h"

#include <QApplication>
#include <QKeyEvent>

CAlarmListDlg::CAlarmListDlg(ClockCore& core, QWidget* parent)
    : ListWindow(QStringLiteral("AlarmListDlg"), QStringLiteral("Alarm List"),
                 QStringLiteral("Hide the alarm list"), parent),
      m_core(core),
      m_model(core.alarms()),
      m_lstAlarms(this),
      m_btnAdd(QStringLiteral("+ Add Alarm"), this),
      m_btnDel(QStringLiteral("- Del Alarm"), this) {
    OnInitDialog();
}

void CAlarmListDlg::OnInitDialog() {
    placeControls();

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
    m_btnAdd.setGeometry(5, 198, 72, 20);
    m_btnDel.setGeometry(82, 198, 72, 20);
    m_btnAdd.setObjectName(QStringLiteral("addButton"));
    m_btnDel.setObjectName(QStringLiteral("delButton"));
    m_btnDel.setAccessibleDescription(QStringLiteral("Delete the selected alarm"));

    m_lstAlarms.setObjectName(QStringLiteral("alarmList"));
    m_lstAlarms.setAccessibleName(QStringLiteral("Alarms"));
    m_lstAlarms.setModel(&m_model);
    m_lstAlarms.setGeometry(duRect(0, 14, 245, 99));
    m_lstAlarms.hide();
    addCaption("caption_alarmlist", 90);
}

void CAlarmListDlg::syncListShown() {
    const bool shown = m_model.count() > 0;
    if (m_lstAlarms.isHidden() == shown) {
        m_lstAlarms.setVisible(shown);
        update();
    }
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
        m_core.addAlarm(ComposeAlarmEntry(sRawTime, dSel, sDate));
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
    m_core.deleteAlarm(row);
    m_lstAlarms.clearSelection();
}

void CAlarmListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Delete && !(event->modifiers() & ~Qt::KeypadModifier)) {
        DeleteSelectedAlarm();
        return;
    }
    QDialog::keyPressEvent(event);
}
