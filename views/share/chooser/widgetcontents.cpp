/*
 * Builds a grid of tiles from a source list, places them by row and column at the current scale,
 * and tracks which one is selected. Tiles are made in newTile, which wires their signals to this
 * grid, and are placed and shown only by layoutTiles. A press on a tile arrives in
 * slot_subSelected, which moves the mark and then informs the owner, while selectIndex and
 * selectTile change the mark without a signal.
 */
#include "views/share/chooser/widgetcontents.h"

#include "views/share/chooser/widgetcontentsub.h"

#include <QDebug>

CWidgetContents::CWidgetContents(kx_app::models::CMeetingModel *meeting, QWidget *parent)
    : QWidget(parent), m_pMeeting(meeting)
{
}

CWidgetContents::~CWidgetContents()
{
    clearTiles();
    qInfo() << "CWidgetContents::~CWidgetContents";
}

CWidgetContentSub *CWidgetContents::newTile(bool whiteboard, QWidget *container)
{
    auto *tile = new CWidgetContentSub(m_pMeeting, this, whiteboard, container);
    connect(tile, &CWidgetContentSub::signal_selected, this, &CWidgetContents::slot_subSelected);
    connect(tile, &CWidgetContentSub::signal_doubliClicked, this, &CWidgetContents::slot_doubliClicked);
    return tile;
}

void CWidgetContents::setContent(const kx::engine::KXContentSourceList &list, int sourceType,
                                 QWidget *thumbnailContainer)
{
    clearTiles();
    int index = 0;
    int screenNumber = 0;
    for (const kx::engine::KXContentSourceInfo *info : list) {
        if (!info)
            continue;
        // Type 0 keeps the screens, a positive type the application windows.
        if (sourceType < 0 || info->type != (sourceType == 0 ? 0 : 1))
            continue;
        CWidgetContentSub *tile = newTile(false, thumbnailContainer);
        // Screens are named by their order, "Screen 1", "Screen 2"; windows carry their own title.
        if (sourceType == 0 && info->type == 0)
            tile->setName(tr("Screen %1").arg(++screenNumber));
        else
            tile->setName(QString::fromStdString(info->windowTitle));
        // Must come before layoutTiles, because loadSourceIcon chooses by the source's type.
        tile->setSourceInfo(*info);
        // Index 5 lands in row 1, column 1. The index counts only accepted entries, so skipped
        // ones leave no gap.
        tile->setRow(index / kColumns);
        tile->setColumn(index % kColumns);
        tile->setFixedSize(kTileWidth, kTileHeight);
        m_tiles.append(tile);
        ++index;
    }
    layoutTiles(true);
}

// Adds the tile after those already there: with four tiles it gets row 1, column 0. It is not
// placed until showTiles runs.
void CWidgetContents::addWhiteBoardTile()
{
    CWidgetContentSub *tile = newTile(true, nullptr);
    tile->setName(tr("WhiteBoard"));
    const int index = m_tiles.size();
    tile->setRow(index / kColumns);
    tile->setColumn(index % kColumns);
    tile->setFixedSize(kTileWidth, kTileHeight);
    m_tiles.append(tile);
}

void CWidgetContents::showTiles()
{
    layoutTiles(true);
}

void CWidgetContents::layoutTiles(bool fetchIcons)
{
    for (CWidgetContentSub *tile : m_tiles) {
        tile->setFixedSize(int(kTileWidth * m_scale), int(kTileHeight * m_scale));
        // The gaps scale with the tiles. At scale 1.5 the tile in row 1, column 1 goes to x = 182
        // * 1.5 = 273 and y = 130 * 1.5 = 195.
        tile->move(int(tile->column() * (kTileWidth + 10) * m_scale), int(tile->row() * (kTileHeight + 6) * m_scale));
        tile->show();
        // A change of scale passes false, so the model is not asked for the icons again.
        if (fetchIcons)
            tile->loadSourceIcon();
        else
            tile->setScale(m_scale);
    }
}

void CWidgetContents::markSelection()
{
    for (CWidgetContentSub *tile : m_tiles)
        tile->setSelected(tile == m_selected);
}

void CWidgetContents::selectIndex(int index)
{
    if (index < 0 || index >= m_tiles.size())
        return;
    if (m_tiles.at(index) == m_selected)
        return;
    m_selected = m_tiles.at(index);
    markSelection();
}

// Null clears the selection; a tile from another grid is ignored.
void CWidgetContents::selectTile(CWidgetContentSub *tile)
{
    if (tile && !m_tiles.contains(tile))
        return;
    m_selected = tile;
    markSelection();
}

CWidgetContentSub *CWidgetContents::selectedTile() const
{
    return m_tiles.contains(m_selected) ? m_selected : nullptr;
}

void CWidgetContents::clearTiles()
{
    // Reset first, so no pointer to a deleted tile is left behind.
    m_selected = nullptr;
    for (CWidgetContentSub *tile : m_tiles) {
        // Detaching hides a visible tile, so its hideEvent withdraws the thumbnail while the
        // object is still whole. The tile's destructor does not do this itself.
        tile->setParent(nullptr);
        delete tile;
    }
    m_tiles.clear();
}

void CWidgetContents::setScale(double scale)
{
    if (scale == m_scale)
        return;
    m_scale = scale;
    layoutTiles(false);
}

void CWidgetContents::slot_subSelected()
{
    // The tile is known only from the sender, so a direct call changes nothing and emits nothing.
    auto *tile = qobject_cast<CWidgetContentSub *>(sender());
    if (!tile || !m_tiles.contains(tile))
        return;
    m_selected = tile;
    markSelection();
    emit signal_contentSelected();
}

void CWidgetContents::slot_doubliClicked()
{
    emit signal_contentShare();
}
