#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace kx_app::views {

// "qtWebObj" of the WeChat authorisation page: the page reports the
// authorisation through authInfo. Calls from a page of another origin than the
// authorisation address are dropped.
class CWebJsContextWechat : public QObject
{
    Q_OBJECT
public:
    explicit CWebJsContextWechat(QObject *parent = nullptr);

    void setPageCheck(std::function<bool()> check) { m_pageCheck = std::move(check); }

signals:
    void signal_authInfo(QString qstr);

public slots:
    void authInfo(QString qstr);
    void joinConf(QString confNumber, QString confPassword);

private:
    bool accepts(const char *call) const;

    std::function<bool()> m_pageCheck;
};

} // namespace kx_app::views
