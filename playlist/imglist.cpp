/*
 * Draws the playlist rows and handles the list's mouse clicks and context menu. Each row is
 * painted from the model's display and status roles, with colours from SkinnedList. A right press
 * is replayed to QListView as a left press and release, so it selects the same way. The matching
 * right release is swallowed. The context menu is built fresh on each opening and only emits
 * signals; it changes nothing itself.
 */
#include "playlist/imglist.h"

#include "controls/skin.h"
#include "playlist/player.h"
#include "playlist/playlist.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

CImgListDelegate::CImgListDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

const QPixmap& CImgListDelegate::icon() const {
    // Looked up when the first row is drawn: searching the icon theme takes longer than
    // anything else the main window does before it shows, and the list starts hidden.
    if (!m_iconLoaded) {
        // Set before the lookup, so that when both the theme and the skin give nothing, the lookup
        // is not repeated on every paint.
        m_iconLoaded = true;
        m_icon = QIcon::fromTheme(QStringLiteral("audio-x-generic")).pixmap(16, 16);
        if (m_icon.isNull()) {
            m_icon = skinImage("media_16");
        }
    }
    return m_icon;
}

QString CImgListDelegate::shortName(const QString& name) {
    // A 50-character name becomes its first 42 characters plus "...", 45 in all. A name of exactly
    // 45 characters stays whole.
    return name.size() > 45 ? name.left(42) + QStringLiteral("...") : name;
}

QSize CImgListDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), SkinnedList::kRowHeight};
}

void CImgListDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (!index.isValid()) {
        return;
    }
    const QRect r = option.rect;
    const QColor text = SkinnedList::beginRow(painter, option, index.row());
    // The text rects below start inside the row but are as wide as the whole row, so they reach
    // past its right edge; the clip cuts them at the row.
    painter->setClipRect(r);
    painter->drawPixmap(r.left() + 1, r.top() + 2, icon());
    painter->setPen(text);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine;
    painter->drawText(QRect(r.left() + 21, r.top() + 2, r.width(), r.height()), flags,
                      shortName(index.data(Qt::DisplayRole).toString()));
    painter->setPen(SkinnedList::greyText(option));
    painter->drawText(QRect(r.left() + 313, r.top() + 2, r.width(), r.height()), flags,
                      index.data(Playlist::StatusRole).toString());
    SkinnedList::drawFocusMark(painter, option, text);
    painter->restore();
}

CImgList::CImgList(QWidget* parent) : SkinnedList(parent) {
    setItemDelegate(&m_delegate);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setWindowBackground(QColor(kEraseFill));
}

void CImgList::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::RightButton) {
        QListView::mousePressEvent(event);
        return;
    }
    // A right click selects the row under it exactly as a left click does; the context
    // menu follows.
    QMouseEvent press(QEvent::MouseButtonPress, event->position(), event->scenePosition(),
                      event->globalPosition(), Qt::LeftButton, Qt::LeftButton, event->modifiers());
    // Both halves go through QListView, so the view finishes the click and applies Ctrl and Shift
    // with ExtendedSelection exactly as for a left click.
    QListView::mousePressEvent(&press);
    QMouseEvent release(QEvent::MouseButtonRelease, event->position(), event->scenePosition(),
                        event->globalPosition(), Qt::LeftButton, Qt::NoButton, event->modifiers());
    QListView::mouseReleaseEvent(&release);
    // The context menu arrives as a separate contextMenuEvent.
    event->accept();
}

void CImgList::mouseReleaseEvent(QMouseEvent* event) {
    // The release of this click was already replayed as a left release at press time.
    if (event->button() == Qt::RightButton) {
        event->accept();
        return;
    }
    QListView::mouseReleaseEvent(event);
}

void CImgList::mouseDoubleClickEvent(QMouseEvent* event) {
    // Only a left double-click plays; a quick second right click is just another click.
    if (event->button() == Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    QListView::mouseDoubleClickEvent(event);
}

std::unique_ptr<QMenu> CImgList::buildContextMenu() {
    // The unique_ptr deletes the menu. A deleted QObject takes itself out of its parent's
    // children.
    auto menu = std::make_unique<QMenu>(this);
    QAction* play = menu->addAction(QStringLiteral("Play"));
    QFont bold = play->font();
    bold.setBold(true);
    play->setFont(bold);
    menu->setDefaultAction(play);
    connect(play, &QAction::triggered, this, &CImgList::playRequested);
    connect(menu->addAction(QStringLiteral("Stop")), &QAction::triggered, this,
            &CImgList::stopRequested);
    connect(menu->addAction(QStringLiteral("Remove")), &QAction::triggered, this,
            &CImgList::removeRequested);
    menu->addSeparator();
    QMenu* playlist = menu->addMenu(QStringLiteral("Playlist"));
    QAction* shuffle = playlist->addAction(QStringLiteral("Shuffle"));
    shuffle->setCheckable(true);
    // With no player set, both check marks show off. The marks are read once, when the menu is
    // built, and the toggle signals carry no value.
    shuffle->setChecked(m_player && m_player->shuffle() != 0);
    connect(shuffle, &QAction::triggered, this, &CImgList::shuffleToggled);
    QAction* repeat = playlist->addAction(QStringLiteral("Repeat"));
    repeat->setCheckable(true);
    repeat->setChecked(m_player && m_player->loop() != 0);
    connect(repeat, &QAction::triggered, this, &CImgList::repeatToggled);
    playlist->addSeparator();
    connect(playlist->addAction(QStringLiteral("Add...")), &QAction::triggered, this,
            &CImgList::addRequested);
    return menu;
}

void CImgList::contextMenuEvent(QContextMenuEvent* event) {
    const std::unique_ptr<QMenu> menu = buildContextMenu();
    // exec blocks until the menu closes, so any triggered signal is emitted while the menu still
    // exists.
    menu->exec(event->globalPos());
    event->accept();
}
