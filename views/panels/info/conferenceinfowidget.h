#pragma once

#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::views {

// The card that drops from the in-call title bar: the meeting's name, ID,
// password (only when there is one) and link, each with a copy button, and a
// button copying the whole invitation.
class CConferenceInfoWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CConferenceInfoWidget(QWidget *parent = nullptr);
    ~CConferenceInfoWidget() override;

    void setConferenceInfo(const QString &title, const QString &meetingId, const QString &password,
                           const QString &link, const QString &message);

    QLabel *titleLabel() const { return m_title; }
    // The whole invitation text the last button copies.
    QString message() const { return m_message; }
    QLabel *idValue() const { return m_idValue; }
    QLabel *passwordValue() const { return m_passwordValue; }
    QLabel *linkValue() const { return m_linkValue; }
    QWidget *passwordRow() const { return m_passwordRow; }
    QPushButton *copyIdButton() const { return m_copyId; }
    QPushButton *copyPasswordButton() const { return m_copyPassword; }
    QPushButton *copyLinkButton() const { return m_copyLink; }
    QPushButton *copyMessageButton() const { return m_copyMessage; }

protected slots:
    void slot_pBt_ConNumber_clicked();
    void slot_pBt_Password_clicked();
    void slot_pBt_Linker_clicked();
    void slot_pBt_CopyInfo_clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    void copied(QPushButton *button, const QString &value);

    CWidgetScaleHelper m_scaleHelper;
    QString m_titleText;
    QString m_meetingId;
    QString m_password;
    QString m_link;
    QString m_message;
    QLabel *m_title = nullptr;
    QLabel *m_idValue = nullptr;
    QLabel *m_passwordValue = nullptr;
    QLabel *m_linkValue = nullptr;
    QWidget *m_passwordRow = nullptr;
    QPushButton *m_copyId = nullptr;
    QPushButton *m_copyPassword = nullptr;
    QPushButton *m_copyLink = nullptr;
    QPushButton *m_copyMessage = nullptr;
};

} // namespace kx_app::views
