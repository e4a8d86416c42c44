#pragma once

#include <QWidget>

class QLabel;

namespace kx_app::views {

// A page whose content is not offered yet: its title and a short note.
class CPlaceholderSettingsPage : public QWidget
{
    Q_OBJECT
public:
    CPlaceholderSettingsPage(const QString &objectName, QWidget *parent = nullptr);
    void setTitle(const QString &title);
    void retranslate();

private:
    QLabel *m_pLblTitle = nullptr;
    QLabel *m_pLblText = nullptr;
};

} // namespace kx_app::views
