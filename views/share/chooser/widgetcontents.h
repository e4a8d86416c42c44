/*
 * Declares the tile grid, which owns its tiles from newTile until clearTiles. Each setContent
 * starts by clearing them, so tile pointers must not be kept across it.
 */
#pragma once

#include "engine/kxsdk/kxengine.h"

#include <QList>
#include <QWidget>

namespace kx_app::models {
class CMeetingModel;
}

class CWidgetContentSub;

// A grid of share-source tiles, four to a row, holding at most one selected tile.
class CWidgetContents : public QWidget
{
    Q_OBJECT
public:
    // The meeting model is handed on to each tile.
    explicit CWidgetContents(kx_app::models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CWidgetContents() override;

    // A sourceType of 0 takes the screens, a positive one the windows, and a negative one leaves
    // the grid empty.
    void setContent(const kx::engine::KXContentSourceList &list, int sourceType, QWidget *thumbnailContainer);
    void addWhiteBoardTile();
    void showTiles();
    void layoutTiles(bool fetchIcons);
    void selectIndex(int index);
    void selectTile(CWidgetContentSub *tile);
    CWidgetContentSub *selectedTile() const;
    void clearTiles();
    void setScale(double scale);
    double scale() const { return m_scale; }
    // The list is a copy, but its pointers are the grid's own tiles.
    QList<CWidgetContentSub *> tiles() const { return m_tiles; }

    static constexpr int kColumns = 4;
    // Size at scale 1.0, before the gaps that layoutTiles adds.
    static constexpr int kTileWidth = 172;
    static constexpr int kTileHeight = 124;

signals:
    void signal_contentSelected();
    void signal_contentShare();

public slots:
    void slot_subSelected();
    void slot_doubliClicked();

private:
    CWidgetContentSub *newTile(bool whiteboard, QWidget *container);
    void markSelection();

    kx_app::models::CMeetingModel *m_pMeeting = nullptr;
    double m_scale = 1.0;
    QList<CWidgetContentSub *> m_tiles;
    // Either null or a member of m_tiles; the setters check this.
    CWidgetContentSub *m_selected = nullptr;
};
