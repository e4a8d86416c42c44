#pragma once

#include <QLabel>

namespace kx_app::views {

// The centre of the in-call window's title strip: one text kept either as the
// meeting's title (inner label) or as plain content (the label's own text),
// shown only while showing is allowed.
class CConferenceTitleLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CConferenceTitleLabel(QWidget *parent = nullptr);
    void setTitleText(const QString &text);
    void setContentText(const QString &text);
    void clearInfo();
    void showInfo();
    void updateScale(double scale);
    QString titleText() const;
    QString contentText() const { return text(); }
    bool isShowing() const { return m_bShowing; }

private:
    void refresh();
    QLabel *m_pLblTitle = nullptr;
    QString m_kept;
    bool m_bTitle = false;
    bool m_bShowing = true;
};

} // namespace kx_app::views
