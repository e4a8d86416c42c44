#pragma once

#include <QWidget>

class QLabel;

// A small framed bubble with a wrapped text.
class CTipsWidget : public QWidget
{
public:
    explicit CTipsWidget(QWidget *parent = nullptr);
    void setTips(const QString &text, double scale);
    QString tips() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    double m_scale = 1.0;
};
