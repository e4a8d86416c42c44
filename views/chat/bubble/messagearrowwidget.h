#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QTextEdit;

namespace kx_app {
namespace views {

// White speech bubble with a downward arrow that the in-call toolbar shows over
// its chat button with the sender and text of the latest unread message.
class CMessageArrowWidget : public CBaseScaleWgt
{
public:
    explicit CMessageArrowWidget(QWidget *parent = nullptr);
    // Characters of a message the bubble shows.
    static constexpr int kShownChars = 256;
    void setMessage(const QString &sender, const QString &content);
    void updateQss(double scale);
    QLabel *senderLabel() const { return m_label; }
    QTextEdit *textEdit() const { return m_textedit; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    QTextEdit *m_textedit = nullptr;
    const int m_arrowHeight = 10;
    const int m_arrowWidth = 20;
    const int m_radius = 2;
};

} // namespace views
} // namespace kx_app
