<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CAboutSettingsPage</name>
    <message>
        <source>Checking for updates failed. Please try again later.</source>
        <translation>检查更新失败，请稍后再试。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="138"/>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="139"/>
        <source>Version: %1</source>
        <translation>版本：%1</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="140"/>
        <source>Check for Updates</source>
        <translation>检查更新</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="141"/>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="142"/>
        <source>Service Agreement</source>
        <translation>服务协议</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="143"/>
        <source>and</source>
        <translation>和</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="144"/>
        <source>Privacy Policy</source>
        <translation>隐私政策</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="145"/>
        <source>COPYRIGHT_FULL_STRING</source>
        <translation>© 2026 Vymora 版权所有</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="184"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="184"/>
        <source>Not found new version.</source>
        <translation>未发现新版本。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CNetworkDetectionSettingsPage</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="166"/>
        <source>Line select</source>
        <translation>线路选择</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="167"/>
        <source>Network detection</source>
        <translation>网络检测</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="168"/>
        <source>Click to start detection</source>
        <translation>点击开始检测</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="169"/>
        <source>Start detection</source>
        <translation>开始检测</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="170"/>
        <source>Detecting your network</source>
        <translation>正在检测您的网络</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="173"/>
        <source>It takes a while to detect the network, please be patient</source>
        <translation>网络检测需要一些时间，请耐心等待</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="174"/>
        <source>Network Detection Failed</source>
        <translation>网络检测失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="175"/>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="176"/>
        <source>Redetect</source>
        <translation>重新检测</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="178"/>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="238"/>
        <source>No test route</source>
        <translation>无测试线路</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="363"/>
        <source>No network or wireless LAN detected, 
please check your network.</source>
        <translation>未检测到网络或无线局域网，
请检查您的网络。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="365"/>
        <source>Error [%1] occurred, please try again later.</source>
        <translation>发生错误 [%1]，请稍后重试。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="375"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="377"/>
        <source>Available</source>
        <translation>可用</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="379"/>
        <source>Poor</source>
        <translation>差</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="400"/>
        <source>Network Reception: </source>
        <translation>网络接收：</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="401"/>
        <source>Network Sending: </source>
        <translation>网络发送：</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CNetworkReportSettingsPage</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="110"/>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="189"/>
        <source>No report currently</source>
        <translation>暂无报告</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="111"/>
        <source>Please log in to check report</source>
        <translation>请登录后查看报告</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="112"/>
        <source>View Details</source>
        <translation>查看详情</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="113"/>
        <source>Please make a call to view more data.</source>
        <translation>请发起呼叫以查看更多数据。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="165"/>
        <source>Failed to resolve domain, please check if the domain service setting is correct. (Server address: %1)</source>
        <translation>域名解析失败，请检查域名服务设置是否正确。（服务器地址：%1）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="169"/>
        <source>Network connection timeout, please check network connection or firewall setting. (Server address: %1)</source>
        <translation>网络连接超时，请检查网络连接或防火墙设置。（服务器地址：%1）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="173"/>
        <source>Can not receive bitstream, please check if the firewall among servers and relevant settings is correct.</source>
        <translation>无法接收码流，请检查服务器之间的防火墙及相关设置是否正确。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="177"/>
        <source>Please refer to the detail information about error content.</source>
        <translation>错误内容请参考详细信息。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="192"/>
        <source>Network status is normal</source>
        <translation>网络状态正常</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="195"/>
        <source>Network status is abnormal</source>
        <translation>网络状态异常</translation>
    </message>
</context>
<context>
    <name>CNetworkreportDataTableWidget</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="93"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="95"/>
        <source>Available</source>
        <translation>可用</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="97"/>
        <source>Poor</source>
        <translation>差</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="99"/>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Bandwidth</source>
        <translation>带宽</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Packet loss</source>
        <translation>丢包</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Jitter</source>
        <translation>抖动</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Round-Trip Time</source>
        <translation>往返时延</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="121"/>
        <source>Out of order</source>
        <translation>乱序</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CUpdateMessageWidget</name>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="161"/>
        <source>The latest software is found (%1)</source>
        <translation>发现最新软件（%1）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="226"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="227"/>
        <source>Failed to execute upgrade.</source>
        <translation>升级执行失败。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="126"/>
        <source>Software Update</source>
        <translation>软件更新</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="128"/>
        <source>No</source>
        <translation>否</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="129"/>
        <source>Yes</source>
        <translation>是</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="130"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="131"/>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="171"/>
        <source>Do you want to install the latest software?</source>
        <translation>是否安装最新软件？</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="181"/>
        <source>download failed</source>
        <translation>下载失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="195"/>
        <source>Downloading the latest software</source>
        <translation>正在下载最新软件</translation>
    </message>
</context>
<context>
    <name>CWebreportDataTableWidget</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="37"/>
        <source>Network quality(Audio)</source>
        <translation>网络质量（音频）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="38"/>
        <source>Network quality(Audio download packet lost)</source>
        <translation>网络质量（音频下行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="39"/>
        <source>Network quality(Audio upload packet lost)</source>
        <translation>网络质量（音频上行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="40"/>
        <source>Network quality(Audio download jitter)</source>
        <translation>网络质量（音频下行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="41"/>
        <source>Network quality(Audio upload jitter)</source>
        <translation>网络质量（音频上行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="42"/>
        <source>Network quality(Audio delay)</source>
        <translation>网络质量（音频时延）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="43"/>
        <source>Network quality(Video)</source>
        <translation>网络质量（视频）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="44"/>
        <source>Network quality(Video download packet lost)</source>
        <translation>网络质量（视频下行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="45"/>
        <source>Network quality(Video upload packet lost)</source>
        <translation>网络质量（视频上行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="46"/>
        <source>Network quality(Video download jitter)</source>
        <translation>网络质量（视频下行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="47"/>
        <source>Network quality(Video upload jitter)</source>
        <translation>网络质量（视频上行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="48"/>
        <source>Network quality(Video delay)</source>
        <translation>网络质量（视频时延）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="49"/>
        <source>Network quality(Content)</source>
        <translation>网络质量（辅流）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="50"/>
        <source>Network quality(Content download packet lost)</source>
        <translation>网络质量（辅流下行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="51"/>
        <source>Network quality(Content upload packet lost)</source>
        <translation>网络质量（辅流上行丢包）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="52"/>
        <source>Network quality(Content download jitter)</source>
        <translation>网络质量（辅流下行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="53"/>
        <source>Network quality(Content upload jitter)</source>
        <translation>网络质量（辅流上行抖动）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="54"/>
        <source>Network quality(Content delay)</source>
        <translation>网络质量（辅流时延）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="68"/>
        <source>Normal</source>
        <translation>正常</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="70"/>
        <source>Available</source>
        <translation>可用</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="72"/>
        <source>Poor</source>
        <translation>差</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="74"/>
        <source>Timeout</source>
        <translation>超时</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="74"/>
        <source>Unreachable</source>
        <translation>不可达</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="78"/>
        <source>Login failed</source>
        <translation>登录失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="80"/>
        <source>Register failed</source>
        <translation>注册失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="82"/>
        <source>Call failed</source>
        <translation>呼叫失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="84"/>
        <source>Failed</source>
        <translation>失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="139"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="244"/>
        <source>Login service connection status</source>
        <translation>登录服务连接状态</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="141"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="247"/>
        <source>Registration service connection status</source>
        <translation>注册服务连接状态</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="144"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="251"/>
        <source>Call status</source>
        <translation>呼叫状态</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="148"/>
        <source>Call rate</source>
        <translation>呼叫速率</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="238"/>
        <source>Network status</source>
        <translation>网络状态</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="239"/>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="240"/>
        <source>Status</source>
        <translation>状态</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="242"/>
        <source>Service address</source>
        <translation>服务地址</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="252"/>
        <source>Duration</source>
        <translation>时长</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="255"/>
        <source>Call rate(Download)</source>
        <translation>呼叫速率（下行）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="255"/>
        <source>Download</source>
        <translation>下载</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="258"/>
        <source>Call rate(Upload)</source>
        <translation>呼叫速率（上行）</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="258"/>
        <source>Upload</source>
        <translation>上行</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="281"/>
        <source>Download packet lost</source>
        <translation>下行丢包</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="282"/>
        <source>Upload packet lost</source>
        <translation>上行丢包</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="283"/>
        <source>Download jitter</source>
        <translation>下行抖动</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="284"/>
        <source>Upload jitter</source>
        <translation>上行抖动</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="285"/>
        <source>Delay</source>
        <translation>时延</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebreportDetailsDlg</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="43"/>
        <source>Details</source>
        <translation>详情</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="68"/>
        <source>CopyResults</source>
        <translation>复制结果</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="121"/>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="121"/>
        <source>Details have been copied to the system clipboard</source>
        <translation>详情已复制到系统剪贴板</translation>
    </message>
</context>
<context>
    <name>kx_app::views::FeedBackDlg</name>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="160"/>
        <source>Feedback</source>
        <translation>意见反馈</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="161"/>
        <source>Problem/Suggestion</source>
        <translation>问题/建议</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="162"/>
        <source>Picture</source>
        <translation>图片</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="163"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Contact info(mandatory&lt;span style=&quot;color:red;&quot;&gt;*&lt;/span&gt;)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;联系方式(必填&lt;span style=&quot;color:red;&quot;&gt;*&lt;/span&gt;)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="164"/>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="165"/>
        <source>Submit</source>
        <translation>提交</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="185"/>
        <source>Please fill in the problem description of more than 10 words, so that we can help you solve the problem more precisely.</source>
        <translation>请填写10个字以上的问题描述，以便我们更准确地帮您解决问题。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="187"/>
        <source>Phone number or email address.</source>
        <translation>手机号码或电子邮箱。</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="252"/>
        <source>Please choose an image file</source>
        <translation>请选择图片文件</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="253"/>
        <source>Image Files(*.jpg *.png *.bmp *.pgm *.pbm);;All(*.*)</source>
        <translation>图片文件(*.jpg *.png *.bmp *.pgm *.pbm);;所有文件(*.*)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="347"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="364"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="368"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="385"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="387"/>
        <source>Note</source>
        <translation>提示</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="347"/>
        <source>Failed to compress</source>
        <translation>压缩失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="364"/>
        <source>Uploaded failed</source>
        <translation>上传失败</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="368"/>
        <source>Uploaded successfully</source>
        <translation>上传成功</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="381"/>
        <source>Save Log</source>
        <translation>保存日志</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="381"/>
        <source>(*.zip)</source>
        <translation>ZIP 压缩包(*.zip)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="385"/>
        <source>Save successfully</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="387"/>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>已保存到 %1</translation>
    </message>
</context>
</TS>
