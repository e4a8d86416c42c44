/*
 * Splits the application windows of a source list into pages of tiles and keeps a single selection
 * across them. setContent rebuilds the pages from nothing, and nextPage and prePage move between
 * them and report through two signals which direction is still open. A selection in one page comes
 * back through slot_childSelected, which clears the other pages before passing it on.
 */
#include "views/share/chooser/stackedwidgetcontents.h"

#include "views/share/chooser/widgetcontents.h"
#include "views/share/chooser/widgetcontentsub.h"

#include <QDebug>

CStackedWidgetContents::CStackedWidgetContents(kx_app::models::CMeetingModel *meeting, QWidget *parent)
    : QStackedWidget(parent), m_pMeeting(meeting)
{
}

CStackedWidgetContents::~CStackedWidgetContents()
{
    removeAllPages();
    qInfo() << "CStackedWidgetContents::~CStackedWidgetContents";
}

// Null for an index outside the stack, which the loops below test for.
CWidgetContents *CStackedWidgetContents::page(int index) const
{
    return qobject_cast<CWidgetContents *>(widget(index));
}

void CStackedWidgetContents::removeAllPages()
{
    // removeWidget only takes a page out of the stack and leaves it alive, so each page is deleted
    // here as well.
    while (count() > 0) {
        QWidget *w = widget(0);
        removeWidget(w);
        delete w;
    }
    m_pageCount = 0;
    m_sourceCount = 0;
}

void CStackedWidgetContents::setContent(const kx::engine::KXContentSourceList &list, int sourceType,
                                        QWidget *thumbnailContainer)
{
    removeAllPages();
    kx::engine::KXContentSourceList windows;
    // Only type 1 entries count; null entries and screens are dropped before the pages are worked
    // out.
    for (kx::engine::KXContentSourceInfo *info : list)
        if (info && info->type == 1)
            windows.push_back(info);
    const int n = int(windows.size());
    if (n >= 1) {
        m_sourceCount = n;
        // Rounds up: 8 windows give 15 / 8 = 1 page, 9 give 16 / 8 = 2.
        m_pageCount = (n + kTilesPerPage - 1) / kTilesPerPage;
        for (int p = 0; p < m_pageCount; ++p) {
            auto *grid = new CWidgetContents(m_pMeeting, this);
            connect(grid, &CWidgetContents::signal_contentSelected, this, &CStackedWidgetContents::slot_childSelected);
            connect(grid, &CWidgetContents::signal_contentShare, this, &CStackedWidgetContents::slot_childdoubliClicked);
            const auto first = windows.begin() + p * kTilesPerPage;
            // The last page takes what is left, since a full step could run past the end. With 9
            // windows page 1 covers index 8 alone.
            const auto last = p == m_pageCount - 1 ? windows.end() : first + kTilesPerPage;
            // Set before the content, so the tiles are laid out at the current scale from the
            // start.
            grid->setScale(m_scale);
            grid->setContent(kx::engine::KXContentSourceList(first, last), sourceType, thumbnailContainer);
            addWidget(grid);
        }
    }
    // The first page added becomes the current one, so there is nothing before it.
    emit signal_prePage(false);
    emit signal_nextPage(m_pageCount >= 2);
}

void CStackedWidgetContents::emitPageButtons()
{
    if (m_pageCount < 2) {
        emit signal_prePage(false);
        emit signal_nextPage(false);
        return;
    }
    emit signal_prePage(currentIndex() > 0);
    emit signal_nextPage(currentIndex() < m_pageCount - 1);
}

void CStackedWidgetContents::nextPage()
{
    // With no pages currentIndex() and m_pageCount - 1 are both -1, so this returns as well.
    if (currentIndex() >= m_pageCount - 1)
        return;
    setCurrentIndex(currentIndex() + 1);
    emitPageButtons();
}

void CStackedWidgetContents::prePage()
{
    if (currentIndex() <= 0)
        return;
    setCurrentIndex(currentIndex() - 1);
    emitPageButtons();
}

CWidgetContentSub *CStackedWidgetContents::selectedTile() const
{
    for (int i = 0; i < count(); ++i)
        if (CWidgetContents *grid = page(i))
            if (CWidgetContentSub *tile = grid->selectedTile())
                return tile;
    return nullptr;
}

void CStackedWidgetContents::clearSelection()
{
    for (int i = 0; i < count(); ++i)
        if (CWidgetContents *grid = page(i))
            grid->selectTile(nullptr);
}

void CStackedWidgetContents::setScale(double scale)
{
    if (scale != m_scale)
        m_scale = scale;
    for (int i = 0; i < count(); ++i)
        if (CWidgetContents *grid = page(i))
            grid->setScale(m_scale);
}

void CStackedWidgetContents::slot_childSelected()
{
    for (int i = 0; i < count(); ++i) {
        CWidgetContents *grid = page(i);
        // The page that sent the signal keeps its tile. A direct call has no sender and clears all
        // pages.
        if (grid && grid != sender())
            grid->selectTile(nullptr);
    }
    emit signal_contentSelected();
}

void CStackedWidgetContents::slot_childdoubliClicked()
{
    emit signal_contentShare();
}
