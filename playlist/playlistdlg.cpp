/*
 * Builds the playlist window and routes its commands to the Playlist model and the Player it is
 * given. The constructor runs OnInitDialog, which sizes the window, places it under its parent,
 * lays out the controls, connects the buttons and list signals, and shows the list only when the
 * playlist already has entries. Add, Remove and Play act on the shared Playlist, and the window
 * follows the Playlist in turn: inserted rows reveal a hidden list, and an emptied playlist hides
 * it. The Player's playingChanged swaps Play and Stop, which share one place at the bottom right.
 */
#include "playlist/playlistdlg.h"

#include "controls/dialogunits.h"
#include "controls/listplace.h"

#include "controls/skin.h"
#include "controls/translucency.h"

#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace {

// The first filter is the one the dialog selects at first, and it covers every type the later
// entries list, M3U files included. The list is built once and reused by each dialog.
const QStringList& mediaFilters() {
    static const QStringList filters = {
        QStringLiteral("All Media Types (*.mp3 *.wav *.wma *.m3u *.m3u8)"),
        QStringLiteral("M3U Playlist (*.m3u *.m3u8)"),
        QStringLiteral("MP3 (*.mp3)"),
        QStringLiteral("WAV (*.wav)"),
        QStringLiteral("WMA (*.wma)"),
    };
    return filters;
}

}  // namespace

CPlayListDlg::CPlayListDlg(Playlist& playlist, Player& player, QWidget* parent)
    : QDialog(parent),
      m_playlist(playlist),
      m_player(player),
      m_btnClose(this),
      m_btnAdd(QStringLiteral("+ Add"), this),
      m_btnRemove(QStringLiteral("- Remove"), this),
      m_btnPlay(QStringLiteral("Play"), this),
      m_btnStop(QStringLiteral("Stop"), this),
      m_list(this) {
    // Runs after the initializer list has built every member widget with this window as parent, so
    // placeControls can size, name and connect all of them.
    OnInitDialog();
}

CPlayListDlg::~CPlayListDlg() = default;

void CPlayListDlg::OnInitDialog() {
    setObjectName(QStringLiteral("PlayListDlg"));
    setWindowTitle(QStringLiteral("Play List"));
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    QFont layoutFont = font();
    layoutFont.setPointSize(8);
    setFont(layoutFont);
    resize(kWidth, kHeight);
    // Without a parent the window keeps kWidth by kHeight at its default position; with one,
    // placeBelow replaces that size with the main window's width and kHeight.
    if (parentWidget()) {
        placeBelow(*parentWidget());
    }
    placeControls();
    connectCommands();
    // Applies the colours the window already holds to the list background, before any settings are
    // handed over.
    setColours(m_colours);
    // An empty playlist keeps the list hidden; the rowsInserted connection shows it once rows
    // arrive.
    if (m_playlist.count() > 0) {
        showList(true);
    }
}

void CPlayListDlg::placeControls() {
    const int w = width();
    const int h = height();
    m_btnClose.SetKind(CSysButton::Close);
    m_btnClose.setGeometry(w - 16, 2, 14, 14);
    m_btnAdd.setGeometry(5, h - 30, 72, 20);
    m_btnRemove.setGeometry(82, h - 30, 72, 20);
    // Play and Stop have the same rectangle; exactly one of them is visible at a time.
    m_btnPlay.setGeometry(w - 77, h - 30, 72, 20);
    m_btnStop.setGeometry(w - 77, h - 30, 72, 20);
    // The window may be made while something plays.
    m_btnPlay.setVisible(!m_player.showsPlaying());
    m_btnStop.setVisible(m_player.showsPlaying());
    m_btnClose.setObjectName(QStringLiteral("closeButton"));
    m_btnAdd.setObjectName(QStringLiteral("addButton"));
    m_btnRemove.setObjectName(QStringLiteral("removeButton"));
    m_btnPlay.setObjectName(QStringLiteral("playButton"));
    m_btnStop.setObjectName(QStringLiteral("stopButton"));
    m_btnClose.setAccessibleDescription(QStringLiteral("Hide the playlist"));
    m_btnAdd.setAccessibleDescription(QStringLiteral("Add a music file or an M3U playlist"));
    m_btnRemove.setAccessibleDescription(QStringLiteral("Remove the selected tracks"));

    m_list.setObjectName(QStringLiteral("playList"));
    m_list.setAccessibleName(QStringLiteral("Playlist"));
    // The view reads the Playlist directly, so rows and statuses set there appear without copying.
    m_list.setModel(&m_playlist);
    m_list.setPlayer(&m_player);
    m_list.setGeometry(duX(0), duY(14), duX(245), duY(99));
    m_list.hide();

    // Parented to the window, so Qt deletes the label together with it.
    m_caption = new QLabel(this);
    m_caption->setPixmap(skinImage("caption_playlist"));
    m_caption->setGeometry(duX(1), duY(1), 70, 15);
    // Clicks on the caption fall through to the window beneath it.
    m_caption->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CPlayListDlg::connectCommands() {
    // reject() hides the window, so reopening it shows the same list.
    connect(&m_btnClose, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(&m_btnAdd, &QAbstractButton::clicked, this, &CPlayListDlg::AddFromDialog);
    connect(&m_btnRemove, &QAbstractButton::clicked, this, &CPlayListDlg::RemoveSelected);
    connect(&m_btnPlay, &QAbstractButton::clicked, this, &CPlayListDlg::PlaySelected);
    connect(&m_btnStop, &QAbstractButton::clicked, this, &CPlayListDlg::StopPlayback);
    // PlaySelected ignores the clicked index and plays the current row.
    connect(&m_list, &QAbstractItemView::doubleClicked, this, &CPlayListDlg::PlaySelected);

    connect(&m_list, &CImgList::playRequested, this, &CPlayListDlg::PlaySelected);
    connect(&m_list, &CImgList::stopRequested, this, &CPlayListDlg::StopPlayback);
    connect(&m_list, &CImgList::removeRequested, this, &CPlayListDlg::RemoveSelected);
    connect(&m_list, &CImgList::addRequested, this, &CPlayListDlg::AddFromDialog);
    connect(&m_playlist, &Playlist::entriesRefused, this, &CPlayListDlg::showRefused);
    // settingsToggled is emitted only after the Player has changed, so listeners read the new
    // value.
    connect(&m_list, &CImgList::shuffleToggled, this, [this] {
        m_player.toggleShuffle();
        Q_EMIT settingsToggled();
    });
    connect(&m_list, &CImgList::repeatToggled, this, [this] {
        m_player.toggleLoop();
        Q_EMIT settingsToggled();
    });

    connect(&m_player, &Player::playingChanged, this, [this](bool playing) {
        m_btnPlay.setVisible(!playing);
        m_btnStop.setVisible(playing);
    });
    // Whatever adds the first entry (start-up, an alarm's default sound) shows the list.
    connect(&m_playlist, &QAbstractItemModel::rowsInserted, this, [this] {
        // Only a hidden list is shown, so later insertions leave the visibility alone.
        if (m_list.isHidden()) {
            showList(true);
        }
    });
}

void CPlayListDlg::showList(bool shown) {
    // update() repaints the panel behind the list as the list appears or disappears.
    m_list.setVisible(shown);
    update();
}

void CPlayListDlg::applySettings(const Settings& settings) {
    SetTransparency(settings.TRANS);
    setColours(coloursOf(settings));
}

void CPlayListDlg::setColours(const Colours& colours) {
    m_colours = colours;
    m_list.setWindowBackground(skinColor(colours.BK_R, colours.BK_G, colours.BK_B));
    update();
}

void CPlayListDlg::SetTransparency(qint32 opacity) {
    setWindowTransparency(*this, opacity);
}

void CPlayListDlg::placeBelow(const QWidget& mainWindow) {
    // The main window is frameless: its frame is its client area.
    const QScreen* screen = mainWindow.screen();
    // listWindowPlace gets the main window's outer rectangle and width, this window's height and
    // the screen's usable area, or an empty rectangle when no screen is known.
    setGeometry(listWindowPlace(mainWindow.frameGeometry(), mainWindow.width(), kHeight,
                                screen ? screen->availableGeometry() : QRect()));
}

void CPlayListDlg::AddFromDialog() {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // ExistingFile allows a single file that already exists, so at most one path comes back.
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(mediaFilters());
    // Files copied from other systems often carry upper-case extensions (Wake.MP3).
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    // A cancelled dialog, or one with nothing chosen, changes nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // Shown before anything is known to be added: an M3U file may hold no usable line.
    if (m_playlist.count() == 0) {
        showList(true);
    }
    // Any refused name reaches showRefused through the entriesRefused connection.
    m_playlist.AddChosenFile(dialog.selectedFiles().constFirst());
}

void CPlayListDlg::showRefused(const QStringList& names) {
    // At most five names are listed: for eight refused files the text names the first five, then
    // "and 3 more".
    QStringList shown = names.mid(0, 5);
    if (names.size() > shown.size()) {
        shown << QStringLiteral("and %1 more").arg(names.size() - shown.size());
    }
    auto* box = new QMessageBox(
        QMessageBox::Warning, QStringLiteral("Tivora"),
        QStringLiteral("Tivora cannot add %1: the file name holds characters the playlist "
                       "cannot keep. Rename the file and add it again.")
            .arg(shown.join(QStringLiteral(", "))),
        QMessageBox::Ok, this);
    // Opened without blocking and deleted when closed, so the playlist window stays usable while
    // the warning shows.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CPlayListDlg::RemoveSelected() {
    QList<int> rows;
    if (m_list.selectionModel()) {
        // Read range by range: selectedRows() compares every row with every range, which
        // for thousands of rows picked one by one takes seconds. The list has one column.
        for (const QItemSelectionRange& range : m_list.selectionModel()->selection()) {
            // An invalid range contributes no rows; the rows come in range order and are not
            // sorted here.
            for (int row = range.top(); range.isValid() && row <= range.bottom(); ++row) {
                rows.append(row);
            }
        }
        // The selection goes with its rows anyway. Dropped first, it is not renumbered at
        // each removal.
        m_list.selectionModel()->clearSelection();
    }
    // Read before the removal, which moves or drops the current index.
    const int current = m_list.currentIndex().row();
    m_playlist.RemoveSelected(rows);
    if (m_playlist.count() == 0) {
        // An emptied playlist hides the list, as at start-up.
        showList(false);
    } else if (current >= 0 && !m_list.currentIndex().isValid()) {
        // The focus row went with the rows picked one by one: it passes to the row that took
        // its place, as it does when a single range goes.
        const auto below =
            std::count_if(rows.cbegin(), rows.cend(), [current](int row) { return row < current; });
        const int row = std::min(current - static_cast<int>(below), m_playlist.count() - 1);
        // NoUpdate moves the focus without selecting the row.
        m_list.selectionModel()->setCurrentIndex(m_playlist.index(row),
                                                 QItemSelectionModel::NoUpdate);
    }
}

void CPlayListDlg::PlaySelected() {
    // The focus row; a list nobody has clicked yet has it on its first row.
    const QModelIndex current = m_list.currentIndex();
    // An empty playlist passes -1.
    m_player.PlaySelected(current.isValid() ? current.row() : (m_playlist.count() > 0 ? 0 : -1));
}

void CPlayListDlg::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Colours& c = m_colours;
    // The whole panel is drawn from m_colours on each paint; setColours and showList call update()
    // to bring it here.
    paintPanel(painter, width(), height(), skinColor(c.BK_R, c.BK_G, c.BK_B),
               skinColor(c.AC_R, c.AC_G, c.AC_B), skinColor(c.AC_R, c.AC_G, c.AC_B, 10),
               skinColor(c.BK_R, c.BK_G, c.BK_B, 25));
}

void CPlayListDlg::keyPressEvent(QKeyEvent* event) {
    // Return and Enter accept the dialog, hiding it, instead of reaching QDialog's handling of a
    // default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPlayListDlg::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // The width follows the main window's, and the controls at the right edge follow it.
    m_btnClose.move(width() - 16, 2);
    // Play and Stop move together so they keep sharing one place.
    m_btnPlay.move(width() - 77, height() - 30);
    m_btnStop.move(width() - 77, height() - 30);
}
