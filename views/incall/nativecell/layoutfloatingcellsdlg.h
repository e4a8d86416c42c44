#pragma once

#include <vector>

#include "engine/kxmetatypes.h"
#include "views/common/basescaledlg.h"

class QLabel;
class QPushButton;

namespace kx_app::models {
class CCallController;
class CMeetingModel;
}

namespace kx_app::views {

class CLayoutCellDlg;
class CLayoutCoverDlg;

// The small draggable strip of native cells beside one large picture: a title
// bar with page controls and a minimise button, the local cell in the first row
// and up to four remote cells below. The cells stay the layout manager's; the
// strip keeps them glued to its own position.
class CLayoutFloatingCellsDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // call: the call model asked to draw the video again and whose status decides
    // whether the cells are placed anew; meeting: the meeting model whose pages
    // the controls show and turn. Both handed in by the maker.
    CLayoutFloatingCellsDlg(models::CCallController *call, models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CLayoutFloatingCellsDlg() override;

    void setLocalVideoCell(CLayoutCellDlg *cell);
    void setRemoteVideoCells(std::vector<CLayoutCellDlg *> cells);
    void clearLocalVideoCell();
    void clearRemoteVideoCells();
    void setLayoutMode(int mode);
    void setTopWindow();
    void setNonTopWindow();
    bool containsCell(QWidget *cell) const;
    bool getHideFlag() const { return m_hideFlag; }
    void clearHideFlag() { m_hideFlag = false; }

    CLayoutCellDlg *localCell() const { return m_pLocalCell; }
    const std::vector<CLayoutCellDlg *> &remoteCells() const { return m_remoteCells; }
    CLayoutCoverDlg *layoutCover() const { return m_pLayoutCoverDlg; }
    int titleBarHeight() const { return m_titleHeight; }
    int cellWidth() const { return m_cellWidth; }
    int cellHeight() const { return m_cellHeight; }
    int expectedHeight() const;
    QPushButton *previousButton() const { return m_pBtnPreviousPage; }
    QPushButton *nextButton() const { return m_pBtnNextPage; }
    QLabel *pageLabel() const { return m_pLblPageInfo; }
    // For tests and the manager: the scale the strip uses (normally its screen's).
    void applyScale(double scale);
    // The most height the strip may take: its owner window's part of the
    // screen (0: no limit). When all rows would not fit at the scale's cell
    // size the cells shrink, keeping their shape, so that no row is cut off.
    void setRoomHeight(int height);
    // The strip, then its cells above it (they are not owned by the strip, so
    // raising or activating the strip alone would put its frame over them).
    void raiseWithCells();
    int roomHeight() const { return m_roomHeight; }

signals:
    void sigWinHide();
    void sigWinShow();

public slots:
    void slotOnHideWin();
    void slotOnShowWin();
    void slotOnBtnPreviousPage();
    void slotOnBtnNextPage();
    void slotOnPageInfo(kx::engine::KXPageInfo info);
    void slotDragPosChanged(QWidget *sender, int relativeX, int relativeY);
    void onScreenChanged() override;

protected:
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    void placeCell(CLayoutCellDlg *cell, int row);
    void setLayoutCoverSize();
    void restack();
    void setLayoutCoverPos();
    void updatePageCtrls();
    void repaintVideo();
    void adoptCell(CLayoutCellDlg *cell);
    bool fitCells();
    void replaceCells();

    QWidget *m_pWgtTopTitleBar = nullptr;
    QPushButton *m_pBtnPreviousPage = nullptr;
    QLabel *m_pLblPageInfo = nullptr;
    QPushButton *m_pBtnNextPage = nullptr;
    QPushButton *m_pBtMin = nullptr;
    CLayoutCoverDlg *m_pLayoutCoverDlg = nullptr;
    CLayoutCellDlg *m_pLocalCell = nullptr;
    std::vector<CLayoutCellDlg *> m_remoteCells;
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    kx::engine::KXPageInfo m_pageInfo;
    bool m_hideFlag = false;
    int m_layoutMode = -1; // unset: no paging
    int m_titleHeight = 28;
    int m_cellWidth = 256;
    int m_cellHeight = 144;
    int m_roomHeight = 0;
    static constexpr int kCellLeftOffset = 2;
};

} // namespace kx_app::views
