#pragma once

#include <QStringList>

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTimer;

namespace kx_app {
namespace views {

// A whole chat message that its row shows cut: read-only, laid out a
// paragraph at a time (chatViewerBlocks) and filled a slice per turn of the
// event loop, so a message of megabytes never holds up the program. "Copy
// all" copies the message exactly as it came.
class CChatTextViewer : public CBaseScaleDlg
{
    Q_OBJECT
public:
    CChatTextViewer(const QString &sender, const QString &text, QWidget *parent = nullptr);

    QPlainTextEdit *textView() const { return m_view; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *copyButton() const { return m_copy; }
    // Every paragraph is in the view.
    bool isFilled() const { return m_next >= m_text.size(); }
    const QString &text() const { return m_text; }

    // Paragraphs added per turn of the event loop at most, a piece of
    // kBlocksPerPiece at a time while the turn is shorter than kFillTurnMs.
    static constexpr int kBlocksPerTurn = 64;
    static constexpr int kBlocksPerPiece = 4;
    static constexpr int kFillTurnMs = 8;

signals:
    void sigFilled();

public slots:
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;
    // Escape closes the viewer (the window base keeps other dialogs open).
    void keyPressEvent(QKeyEvent *event) override;

private:
    void fillSome();
    void copyAll();

    QString m_text;
    int m_next = 0;      // where the next paragraph of m_text starts
    bool m_first = true; // no paragraph added yet
    QLabel *m_title = nullptr;
    QPlainTextEdit *m_view = nullptr;
    QPushButton *m_copy = nullptr;
    QTimer *m_fill = nullptr;
    QWidget *m_titleBar = nullptr;
    CWidgetScaleHelper m_scaleHelper;
};

} // namespace views
} // namespace kx_app
