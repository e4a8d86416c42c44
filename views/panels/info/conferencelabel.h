#pragma once

#include <QLabel>

class QHBoxLayout;
class QSpacerItem;

// The in-call title-bar label: either the meeting's title (centred inner
// label) or a content text such as the meeting number while joining.
class CConferenceLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CConferenceLabel(QWidget *parent = nullptr);

    void setTitleText(const QString &text);
    void setContentText(const QString &text);
    void clearInfo();
    void showInfo();
    void updateScale(double scale);

    QLabel *innerTitle() const { return m_labelTitle; }
    int displayMode() const { return m_mode; }
    bool isShowing() const { return m_bShowing; }

private:
    void refreshText();
    void hideTitle();

    QLabel *m_labelTitle = nullptr;
    QSpacerItem *m_leftSpacer = nullptr;
    QSpacerItem *m_rightSpacer = nullptr;
    QHBoxLayout *m_layout = nullptr;
    int m_mode = 0;
    bool m_bShowing = true;
    QString m_text;
};
