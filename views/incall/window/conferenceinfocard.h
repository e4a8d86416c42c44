#pragma once

#include <QWidget>

class QLabel;
class QPlainTextEdit;

namespace kx_app::views {

// The meeting-information card under the title bar's conference button: the
// meeting's name and the full text of its addresses, with a copy button. It
// deletes itself when closed.
class CConferenceInfoCard : public QWidget
{
    Q_OBJECT
public:
    explicit CConferenceInfoCard(QWidget *parent = nullptr);
    void setConferenceInfo(const QString &name, const QString &meetingId, const QString &password,
                           const QString &appUrl, const QString &fullText);
    void updateScale(double scale);
    QString fullText() const { return m_fullText; }
    QString nameText() const;

private:
    QLabel *m_pLblName = nullptr;
    QPlainTextEdit *m_pText = nullptr;
    QString m_fullText;
};

} // namespace kx_app::views
