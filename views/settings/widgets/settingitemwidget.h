#pragma once

#include <QWidget>

class QLabel;

// One entry of the settings navigation: an icon and a text, sized by the scale.
class CSettingItemWidget : public QWidget
{
    Q_OBJECT
public:
    CSettingItemWidget(QWidget *parent, double scale);

    void setText(const QString &text);
    QString text() const;
    void setIcon(const QString &path);
    void updateScale(double scale);

private:
    void restyle();

    QLabel *m_pLblIcon = nullptr;
    QLabel *m_pLblText = nullptr;
    QString m_iconPath;
    double m_scale = 1.0;
};
