#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace kx_app::views {

class CLayoutBackgroundDlg;

// Shared by the in-call window, its overlays and the layout manager's windows:
// Esc leaves full screen (and never reaches the window), and the whiteboard and
// received-content windows stay above the in-call windows.
class CEventFilter : public QObject
{
public:
    explicit CEventFilter(CLayoutBackgroundDlg *dlg);

    QObject *activeWhiteBoard() const { return m_pActiveWhiteBoard; }
    QObject *activeRemoteContent() const { return m_pActiveRemoteContent; }

    static constexpr const char *kWhiteBoardClass = "kx_app::views::WhiteBoardDlg";
    static constexpr const char *kRemoteContentClass = "kx_app::views::CRemoteContentDlg";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CLayoutBackgroundDlg *m_pDlg = nullptr;
    // Guarded: a remembered window may be closed and deleted meanwhile.
    QPointer<QWidget> m_pActiveWhiteBoard;
    QPointer<QWidget> m_pActiveRemoteContent;
};

} // namespace kx_app::views
