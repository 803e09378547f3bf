#include "playlist/playlistdlg.h"

#include "controls/dialogunits.h"
#include "controls/skin.h"

#include <QFileDialog>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMessageBox>
#include <QResizeEvent>

#include <algorithm>

namespace {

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

CPlayListDlg::CPlayListDlg(ClockCore& core, QWidget* parent)
    : ListWindow(QStringLiteral("PlayListDlg"), QStringLiteral("Play List"),
                 QStringLiteral("Hide the playlist"), parent),
      m_core(core),
      m_playlist(core.playlist()),
      m_btnAdd(QStringLiteral("+ Add"), this),
      m_btnRemove(QStringLiteral("- Remove"), this),
      m_btnPlay(QStringLiteral("Play"), this),
      m_btnStop(QStringLiteral("Stop"), this),
      m_list(this) {
    OnInitDialog();
}

CPlayListDlg::~CPlayListDlg() = default;

void CPlayListDlg::OnInitDialog() {
    placeControls();
    connectCommands();
    setColours(colours());
    if (m_playlist.count() > 0) {
        showList(true);
    }
}

void CPlayListDlg::placeControls() {
    const int w = width();
    const int h = height();
    m_btnAdd.setGeometry(5, h - 30, 72, 20);
    m_btnRemove.setGeometry(82, h - 30, 72, 20);
    m_btnPlay.setGeometry(w - 77, h - 30, 72, 20);
    m_btnStop.setGeometry(w - 77, h - 30, 72, 20);
    // The window may be made while something plays.
    m_btnPlay.setVisible(!player().showsPlaying());
    m_btnStop.setVisible(player().showsPlaying());
    m_btnAdd.setObjectName(QStringLiteral("addButton"));
    m_btnRemove.setObjectName(QStringLiteral("removeButton"));
    m_btnPlay.setObjectName(QStringLiteral("playButton"));
    m_btnStop.setObjectName(QStringLiteral("stopButton"));
    m_btnAdd.setAccessibleDescription(QStringLiteral("Add a music file or an M3U playlist"));
    m_btnRemove.setAccessibleDescription(QStringLiteral("Remove the selected tracks"));

    m_list.setObjectName(QStringLiteral("playList"));
    m_list.setAccessibleName(QStringLiteral("Playlist"));
    m_list.setModel(&m_playlist);
    m_list.setPlayer(&player());
    m_list.setGeometry(duX(0), duY(14), duX(245), duY(99));
    m_list.hide();
    addCaption("caption_playlist", 70);
}

void CPlayListDlg::connectCommands() {
    connect(&m_btnAdd, &QAbstractButton::clicked, this, &CPlayListDlg::AddFromDialog);
    connect(&m_btnRemove, &QAbstractButton::clicked, this, &CPlayListDlg::RemoveSelected);
    connect(&m_btnPlay, &QAbstractButton::clicked, this, &CPlayListDlg::PlaySelected);
    connect(&m_btnStop, &QAbstractButton::clicked, this, &CPlayListDlg::StopPlayback);
    connect(&m_list, &QAbstractItemView::doubleClicked, this, &CPlayListDlg::PlaySelected);

    connect(&m_list, &CImgList::playRequested, this, &CPlayListDlg::PlaySelected);
    connect(&m_list, &CImgList::stopRequested, this, &CPlayListDlg::StopPlayback);
    connect(&m_list, &CImgList::removeRequested, this, &CPlayListDlg::RemoveSelected);
    connect(&m_list, &CImgList::addRequested, this, &CPlayListDlg::AddFromDialog);
    connect(&m_playlist, &Playlist::entriesRefused, this, &CPlayListDlg::showRefused);
    connect(&m_list, &CImgList::shuffleToggled, &m_core, &ClockCore::toggleShuffle);
    connect(&m_list, &CImgList::repeatToggled, &m_core, &ClockCore::toggleLoop);

    connect(&player(), &Player::playingChanged, this, [this](bool playing) {
        m_btnPlay.setVisible(!playing);
        m_btnStop.setVisible(playing);
    });
    // Whatever adds the first entry (start-up, an alarm's default sound) shows the list.
    connect(&m_playlist, &QAbstractItemModel::rowsInserted, this, [this] {
        if (m_list.isHidden()) {
            showList(true);
        }
    });
}

void CPlayListDlg::showList(bool shown) {
    m_list.setVisible(shown);
    update();
}

void CPlayListDlg::coloursChanged(const Colours& colours) {
    m_list.setWindowBackground(skinColor(colours.BK_R, colours.BK_G, colours.BK_B));
}

void CPlayListDlg::AddFromDialog() {
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setNameFilters(mediaFilters());
    // Files copied from other systems often carry upper-case extensions (Wake.MP3).
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return;
    }
    // Shown before anything is known to be added: an M3U file may hold no usable line.
    if (m_playlist.count() == 0) {
        showList(true);
    }
    m_playlist.AddChosenFile(dialog.selectedFiles().constFirst());
}

void CPlayListDlg::showRefused(const QStringList& names) {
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
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

void CPlayListDlg::RemoveSelected() {
    QList<int> rows;
    if (m_list.selectionModel()) {
        // Read range by range: selectedRows() compares every row with every range, which
        // for thousands of rows picked one by one takes seconds. The list has one column.
        for (const QItemSelectionRange& range : m_list.selectionModel()->selection()) {
            for (int row = range.top(); range.isValid() && row <= range.bottom(); ++row) {
                rows.append(row);
            }
        }
        // The selection goes with its rows anyway. Dropped first, it is not renumbered at
        // each removal.
        m_list.selectionModel()->clearSelection();
    }
    const int current = m_list.currentIndex().row();
    m_playlist.RemoveSelected(rows);
    if (m_playlist.count() == 0) {
        showList(false);
    } else if (current >= 0 && !m_list.currentIndex().isValid()) {
        // The focus row went with the rows picked one by one: it passes to the row that took
        // its place, as it does when a single range goes.
        const auto below =
            std::count_if(rows.cbegin(), rows.cend(), [current](int row) { return row < current; });
        const int row = std::min(current - static_cast<int>(below), m_playlist.count() - 1);
        m_list.selectionModel()->setCurrentIndex(m_playlist.index(row),
                                                 QItemSelectionModel::NoUpdate);
    }
}

void CPlayListDlg::PlaySelected() {
    // The focus row; a list nobody has clicked yet has it on its first row.
    const QModelIndex current = m_list.currentIndex();
    m_core.playRow(current.isValid() ? current.row() : (m_playlist.count() > 0 ? 0 : -1));
}

void CPlayListDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CPlayListDlg::resizeEvent(QResizeEvent* event) {
    ListWindow::resizeEvent(event);
    // "Play" and "Stop" keep to the right edge as the close button does.
    m_btnPlay.move(width() - 77, height() - 30);
    m_btnStop.move(width() - 77, height() - 30);
}
