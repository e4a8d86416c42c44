#pragma once

#include <QLabel>

class QTimer;

namespace kx_app::views {

// The blinking recording mark of the status strip. It blinks only while shown.
class CRecordingMarkLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CRecordingMarkLabel(QWidget *parent = nullptr);
    bool isLit() const { return m_bLit; }
    bool isBlinking() const;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QTimer *m_pTimer = nullptr;
    bool m_bLit = true;
};

} // namespace kx_app::views
