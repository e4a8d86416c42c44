/*
 * Declares the tile, which the grid fills with setSourceInfo and setName and then places by the
 * row and column it stored. Thumbnail state runs through three flags: m_shown, m_updatePending and
 * m_registered. A thumbnail is requested by a paint only while the first two are set, and
 * withdrawn only while the third is.
 */
#pragma once

#include "engine/kxsdk/kxrecords.h"

#include <QFrame>
#include <QImage>

namespace kx_app::models {
class CMeetingModel;
}

class CPreview;
class QHBoxLayout;
class QLabel;
class QSpacerItem;
class QVBoxLayout;

// One share-source tile: a rounded card with a preview area and the source's name.
class CWidgetContentSub : public QFrame
{
    Q_OBJECT
public:
    // The tile asks the meeting model its maker hands in for the source's icon and thumbnail.
    CWidgetContentSub(kx_app::models::CMeetingModel *meeting, QWidget *parent, bool whiteboard,
                      QWidget *thumbnailContainer);
    ~CWidgetContentSub() override;

    const kx::engine::KXContentSourceInfo &sourceInfo() const { return m_source; }
    // Copies the record, so the list it came from need not outlive the call. It triggers no
    // repaint and no icon load.
    void setSourceInfo(const kx::engine::KXContentSourceInfo &info) { m_source = info; }
    bool isWhiteboard() const { return m_whiteboard; }
    void setName(const QString &name);
    QString name() const;
    // Row and column are only stored; the grid turns them into a position in layoutTiles.
    void setRow(int row) { m_row = row; }
    void setColumn(int column) { m_column = column; }
    int row() const { return m_row; }
    int column() const { return m_column; }
    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    void loadSourceIcon();
    void setScale(double scale);
    double scale() const { return m_scale; }
    void registeThumbnail();
    void unregisteThumbnail();

    bool hasIcon() const { return m_hasIcon; }
    QImage icon() const { return m_icon; }
    bool isThumbnailRegistered() const { return m_registered; }
    bool isUpdatePending() const { return m_updatePending; }
    CPreview *preview() const { return m_preview; }
    QLabel *nameLabel() const { return m_name; }

signals:
    void signal_selected();
    void signal_doubliClicked();

public slots:
    // A slot of its own so that it can run queued, after the event that asked for it.
    void setUpdateFlag();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Shows the title in the label, cut with an ellipsis to the label's width.
    void fitName();
    kx_app::models::CMeetingModel *m_pMeeting = nullptr;
    bool m_hovered = false;
    bool m_selected = false;
    int m_row = 0;
    int m_column = 0;
    QSpacerItem *m_topSpacer = nullptr;
    QSpacerItem *m_bottomSpacer = nullptr;
    QSpacerItem *m_previewLeft = nullptr;
    QSpacerItem *m_previewRight = nullptr;
    CPreview *m_preview = nullptr;
    QHBoxLayout *m_previewRow = nullptr;
    QSpacerItem *m_nameLeft = nullptr;
    QSpacerItem *m_nameRight = nullptr;
    QLabel *m_name = nullptr;
    // The uncut title, from which fitName cuts again whenever the scale changes.
    QString m_fullName;
    QHBoxLayout *m_nameRow = nullptr;
    QVBoxLayout *m_layout = nullptr;
    kx::engine::KXContentSourceInfo m_source;
    bool m_whiteboard = false;
    // Window the thumbnail is drawn on. Not owned by the tile; null for the whiteboard tile, which
    // then never registers.
    QWidget *m_container = nullptr;
    double m_scale = 1.0;
    // Filled when the thumbnail is shown and handed back to hide it, so it has meaning only while
    // m_registered is true.
    kx::engine::KXThumbnail m_thumbnail;
    // Holds the result of the last registration; a failed one leaves it false and nothing to
    // withdraw.
    bool m_registered = false;
    bool m_shown = false;
    // Set by setUpdateFlag, cleared by the paint that registers or by hiding.
    bool m_updatePending = false;
    // Stays true once an icon has been loaded; paintEvent draws m_icon only then.
    bool m_hasIcon = false;
    QImage m_icon;
};
