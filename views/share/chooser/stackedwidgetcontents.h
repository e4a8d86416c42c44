/*
 * Declares the paged view of window tiles, which owns its pages and replaces them on each
 * setContent. Pointers got from page or selectedTile therefore last only until the next setContent
 * or removeAllPages.
 */
#pragma once

#include "engine/kxsdk/kxengine.h"

#include <QStackedWidget>

namespace kx_app::models {
class CMeetingModel;
}

class CWidgetContents;
class CWidgetContentSub;

// Pages of share-source tiles, eight a page.
class CStackedWidgetContents : public QStackedWidget
{
    Q_OBJECT
public:
    // The meeting model is handed on to each page's tiles.
    explicit CStackedWidgetContents(kx_app::models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CStackedWidgetContents() override;

    void setContent(const kx::engine::KXContentSourceList &list, int sourceType, QWidget *thumbnailContainer);
    void removeAllPages();
    void prePage();
    void nextPage();
    int pageCount() const { return m_pageCount; }
    int sourceCount() const { return m_sourceCount; }
    CWidgetContentSub *selectedTile() const;
    void clearSelection();
    void setScale(double scale);
    CWidgetContents *page(int index) const;

    // Two full rows of CWidgetContents, which lays out four columns.
    static constexpr int kTilesPerPage = 8;

signals:
    void signal_contentSelected();
    void signal_contentShare();
    void signal_prePage(bool enabled);
    void signal_nextPage(bool enabled);

public slots:
    void slot_childSelected();
    void slot_childdoubliClicked();

private:
    void emitPageButtons();

    kx_app::models::CMeetingModel *m_pMeeting = nullptr;
    int m_pageCount = 0;
    // Counts the windows setContent kept, not the entries it was given.
    int m_sourceCount = 0;
    // Remembered here because pages are made anew and each has to be handed the scale.
    double m_scale = 1.0;
};
