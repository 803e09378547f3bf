#pragma once

#include "controls/skinnedlist.h"

#include <QPixmap>
#include <QStyledItemDelegate>

#include <memory>

class QMenu;
class Player;

// Paints one playlist row: the light blue stripes, the item icon, the name and the status.
class CImgListDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit CImgListDelegate(QObject* parent = nullptr);

    // Names over 45 characters are drawn as their first 42 and "...".
    static QString shortName(const QString& name);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    const QPixmap& icon() const;

    mutable QPixmap m_icon;
    mutable bool m_iconLoaded = false;
};

// The playlist's list box. A right click selects like a left click and then opens the
// context menu, whose commands go out as signals.
class CImgList : public SkinnedList {
    Q_OBJECT
public:
    explicit CImgList(QWidget* parent = nullptr);

    // Where the menu reads the Shuffle and Repeat check marks from.
    void setPlayer(const Player* player) { m_player = player; }
    // The context menu as it opens now; the caller owns it.
    std::unique_ptr<QMenu> buildContextMenu();

Q_SIGNALS:
    void playRequested();
    void stopRequested();
    void removeRequested();
    void shuffleToggled();
    void repeatToggled();
    void addRequested();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    CImgListDelegate m_delegate;
    const Player* m_player = nullptr;
};
