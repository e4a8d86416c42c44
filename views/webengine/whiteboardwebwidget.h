/*
 * Declares the web version of the board widget and the state it keeps while pages come and go. The
 * did... overrides turn into scripts that run at once or, for pen settings, wait for the
 * connection. Three flags steer the cycle of load, connection and start, and the public getters
 * expose that state without changing it.
 */
#pragma once

#include <QList>
#include <QPair>
#include <QStringList>

#include "views/web/webpageform.h"
#include "views/whiteboard/window/whiteboardbasewidget.h"

class QFrame;
class QWebChannel;
class QWebEngineView;
class CWebPageEngineCustomization;

namespace kx_app::views {

class WebWhiteBoardJSContext;

// The web board: the whiteboard server's page in an embedded browser, driven by
// one script call per board operation; the page answers through "qtWebObj".
class WhiteBoardWebWidget : public WhiteBoardBaseWidget
{
    Q_OBJECT
public:
    explicit WhiteBoardWebWidget(const CWebPageModels &models, QWidget *parent = nullptr);
    ~WhiteBoardWebWidget() override;

    void didStartWhiteBoard() override;
    void didHideWhiteboard() override;
    void didDisconnectWhiteboard() override;
    void didUsePencil() override;
    void didChangePencilLineWight(int level) override;
    void didChangePencilColor(int r, int g, int b) override;
    void didUseNitePen() override;
    void didChangeNitePenLineWight(int level) override;
    void didChangeNitePenColor(int r, int g, int b) override;
    void didUseEraser() override;
    void didChangeWhiteBackGround() override;
    void didChangeBlackBackGround() override;
    void didChangeBackGround() override;
    void didChangeCustomBackGround(QString name) override;
    void didRevokeOperation() override;
    void didClearUp() override;
    void setIsSendWhiteBoard(bool sending) override;
    void updatePage() override;
    void releaseCurrentPage() override;
    void didChangeCircle() override;
    void didChangeRectangle() override;
    void updateScale(double scale) override;
    void donotWait(bool ready) override;

    QWebEngineView *webView() const { return m_pWebView; }
    WebWhiteBoardJSContext *bridge() const { return m_pBridge; }
    // The channel is made and released together with the page, so it answers for both.
    bool hasPage() const { return m_pWebChannel != nullptr; }
    bool isBoardConnected() const { return m_bIsBoardConnected; }
    bool isStartSet() const { return m_bIsSetStartBoard; }
    // Every script run, in order (tests read it).
    const QStringList &scriptsRun() const { return m_scripts; }

public slots:
    void slotBoardConnected();
    void slotOnLoadStarted();
    void slotOnLoadProgress(int progress);
    void slotOnLoadFinished(bool ok);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Held settings of the same kind replace one another; different kinds are kept side by side.
    enum PenSetting { PenTool, PenWidth, PenColour };
    void run(const QString &script);
    void runWhenReady(PenSetting kind, const QString &script);
    void makePage();
    void createNewPage();
    void loadStart();
    void loadUrl();

    bool m_bIsSendWhiteBoard = false;
    // True once the start scripts went out; only setIsSendWhiteBoard clears it, not a change of
    // page.
    bool m_bIsSetStartBoard = false;
    bool m_bIsBoardConnected = false;
    // True from the moment the current page is given an address, whether or not the load succeeds.
    bool m_bPageUsed = false;
    QFrame *m_pFrame = nullptr;
    QWebEngineView *m_pWebView = nullptr;
    // Null between releaseCurrentPage and the next makePage.
    CWebPageEngineCustomization *m_pPage = nullptr;
    QWebChannel *m_pWebChannel = nullptr;
    // A copy of the struct; the login and call models it points to must outlive their use here.
    const CWebPageModels m_models;
    WebWhiteBoardJSContext *m_pBridge = nullptr;
    // Grows over the widget's whole life, across page changes.
    QStringList m_scripts;
    // At most one entry for each kind, oldest first.
    QList<QPair<PenSetting, QString>> m_heldPenScripts;
};

} // namespace kx_app::views
