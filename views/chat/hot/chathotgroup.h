#pragma once

#include <QObject>
#include <QPointer>

#include "engine/kxmetatypes.h"
#include "models/mirelmetatypes.h"

class CChatHot;
class CPopUpButton;
class QWidget;
namespace kx_app::views {
class CChatDlg;
}

// Owns one floating chat bar and its folded button, keeps them over a video
// area and relays the chat window's chat options, new messages, send key and
// chosen conversation to the bar (the bar hears the outcome of its sends from
// the chat window itself).
class CChatHotGroup : public QObject
{
    Q_OBJECT
public:
    // `chat`: the chat window the bar works through (may be null).
    explicit CChatHotGroup(QWidget *parent, kx_app::views::CChatDlg *chat = nullptr);
    ~CChatHotGroup() override;

    void show();
    void hide();
    void updateScale(double scale);
    void updatePosition(QWidget *videoArea);
    void setParentWidget(QWidget *parent);

    CChatHot *bar() const { return m_bar; }
    CPopUpButton *popUpButton() const { return m_popUp; }
    bool isExpanded() const { return m_bExpanded; }
    double scale() const { return m_scale; }

signals:
    void signal_ConfChatOptions(kx::engine::KXConfChatOptions options);
    void signal_hotMessageInfo(em::engine::EMMessageBody message);
    void signal_select_atlenterkey(bool flag);

public slots:
    void slot_ConfChatOptions(kx::engine::KXConfChatOptions options);
    void slot_hotMessageInfo(em::engine::EMMessageBody message);
    void slot_select_atlenterkey(bool flag);
    void slot_changdeConversation(QString strName, QString strEMUserId);
    void slot_PopUp_clicked();
    void slot_showFlag(bool flag);

private:
    void placeShown();

    QWidget *m_parent = nullptr;
    QPointer<kx_app::views::CChatDlg> m_chat;
    QWidget *m_videoArea = nullptr;
    bool m_bExpanded = false;
    CChatHot *m_bar = nullptr;
    CPopUpButton *m_popUp = nullptr;
    double m_scale = 1.0;
};
