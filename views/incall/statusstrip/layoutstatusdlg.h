#pragma once

#include "views/common/basescaledlg.h"

class QLabel;

namespace kx_app::custom_controls {
class CClickedLabel;
}

class RecAnimationLabel;

namespace kx_app::views {


// The translucent strip over the top-left of the video area: recording, live,
// "%1 is speaking" and "Cancel pinned video". It shows what its manager tells
// it; the manager shows the whole strip only while hasContent() holds.
class CLayoutStatusDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CLayoutStatusDlg(QWidget *parent = nullptr);
    ~CLayoutStatusDlg() override;

    void setRecordingVisible(bool visible);
    void setLiveVisible(bool visible);
    void setCancelPinnedVideoVisible(bool visible);
    void setSpeakerName(const QString &name);
    bool hasContent() const;

    void applyScale(double scale);

    // For tests.
    bool isRecordingAreaShown() const;
    bool isLiveAreaShown() const;
    bool isSpeakerAreaShown() const;
    bool isCancelPinnedAreaShown() const;
    QString speakerLine() const;
    QString speakerName() const { return m_strSpeakerName; }
    custom_controls::CClickedLabel *cancelPinnedLabel() const { return m_pLblCancelPinnedVideo; }

signals:
    void sigCancelPinnedVideoClicked();

public slots:
    void slotOnCancelPinnedVideoClicked();
    void slotOnLanguageChanged();
    void onScreenChanged() override;

private:
    void retranslateUi();
    void refreshSpeakerLine();

    bool m_bScaleFromOwner = false;
    double m_dOwnerScale = 1.0;
    bool m_bRecording = false;
    bool m_bLive = false;
    bool m_bCancelPinnedVideo = false;
    QString m_strSpeakerName;

    QWidget *m_pWgtRecordArea = nullptr;
    ::RecAnimationLabel *m_pLblRecordImage = nullptr;
    QLabel *m_pLblRecordText = nullptr;
    QWidget *m_pWgtLiveArea = nullptr;
    QLabel *m_pLblLiveImage = nullptr;
    QLabel *m_pLblLiveText = nullptr;
    QWidget *m_pWgtSpeakerPromptArea = nullptr;
    QLabel *m_pLblSpeakerImage = nullptr;
    QLabel *m_pLblSpeaker = nullptr;
    QWidget *m_pWgtCancelPinnedVideoArea = nullptr;
    custom_controls::CClickedLabel *m_pLblCancelPinnedVideo = nullptr;
};

} // namespace kx_app::views
