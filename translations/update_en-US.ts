<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CAboutSettingsPage</name>
    <message>
        <source>Checking for updates failed. Please try again later.</source>
        <translation>Checking for updates failed. Please try again later.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="138"/>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="139"/>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="140"/>
        <source>Check for Updates</source>
        <translation>Check for Updates</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="141"/>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="142"/>
        <source>Service Agreement</source>
        <translation>Service Agreement</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="143"/>
        <source>and</source>
        <translation>and</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="144"/>
        <source>Privacy Policy</source>
        <translation>Privacy Policy</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="145"/>
        <source>COPYRIGHT_FULL_STRING</source>
        <translation>© 2026 Vymora. All rights reserved.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="184"/>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/aboutsettingspage.cpp" line="184"/>
        <source>Not found new version.</source>
        <translation>Not found new version.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CNetworkDetectionSettingsPage</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="166"/>
        <source>Line select</source>
        <translation>Line select</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="167"/>
        <source>Network detection</source>
        <translation>Network detection</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="168"/>
        <source>Click to start detection</source>
        <translation>Click to start detection</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="169"/>
        <source>Start detection</source>
        <translation>Start detection</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="170"/>
        <source>Detecting your network</source>
        <translation>Detecting your network</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="173"/>
        <source>It takes a while to detect the network, please be patient</source>
        <translation>It takes a while to detect the network, please be patient</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="174"/>
        <source>Network Detection Failed</source>
        <translation>Network Detection Failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="175"/>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="176"/>
        <source>Redetect</source>
        <translation>Redetect</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="178"/>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="238"/>
        <source>No test route</source>
        <translation>No test route</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="363"/>
        <source>No network or wireless LAN detected, 
please check your network.</source>
        <translation>No network or wireless LAN detected, 
please check your network.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="365"/>
        <source>Error [%1] occurred, please try again later.</source>
        <translation>Error [%1] occurred, please try again later.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="375"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="377"/>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="379"/>
        <source>Poor</source>
        <translation>Poor</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="400"/>
        <source>Network Reception: </source>
        <translation>Network Reception: </translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkdetectionsettingspage.cpp" line="401"/>
        <source>Network Sending: </source>
        <translation>Network Sending: </translation>
    </message>
</context>
<context>
    <name>kx_app::views::CNetworkReportSettingsPage</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="110"/>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="189"/>
        <source>No report currently</source>
        <translation>No report currently</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="111"/>
        <source>Please log in to check report</source>
        <translation>Please log in to check report</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="112"/>
        <source>View Details</source>
        <translation>View Details</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="113"/>
        <source>Please make a call to view more data.</source>
        <translation>Please make a call to view more data.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="165"/>
        <source>Failed to resolve domain, please check if the domain service setting is correct. (Server address: %1)</source>
        <translation>Failed to resolve domain, please check if the domain service setting is correct. (Server address: %1)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="169"/>
        <source>Network connection timeout, please check network connection or firewall setting. (Server address: %1)</source>
        <translation>Network connection timeout, please check network connection or firewall setting. (Server address: %1)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="173"/>
        <source>Can not receive bitstream, please check if the firewall among servers and relevant settings is correct.</source>
        <translation>Can not receive bitstream, please check if the firewall among servers and relevant settings is correct.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="177"/>
        <source>Please refer to the detail information about error content.</source>
        <translation>Please refer to the detail information about error content.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="192"/>
        <source>Network status is normal</source>
        <translation>Network status is normal</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportsettingspage.cpp" line="195"/>
        <source>Network status is abnormal</source>
        <translation>Network status is abnormal</translation>
    </message>
</context>
<context>
    <name>CNetworkreportDataTableWidget</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="93"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="95"/>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="97"/>
        <source>Poor</source>
        <translation>Poor</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="99"/>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Bandwidth</source>
        <translation>Bandwidth</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Packet loss</source>
        <translation>Packet loss</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Jitter</source>
        <translation>Jitter</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="120"/>
        <source>Round-Trip Time</source>
        <translation>Round-Trip Time</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/networkreportdatatablewidget.cpp" line="121"/>
        <source>Out of order</source>
        <translation>Out of order</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CUpdateMessageWidget</name>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="161"/>
        <source>The latest software is found (%1)</source>
        <translation>The latest software is found (%1)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="226"/>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/downloadthread.cpp" line="227"/>
        <source>Failed to execute upgrade.</source>
        <translation>Failed to execute upgrade.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="126"/>
        <source>Software Update</source>
        <translation>Software Update</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="128"/>
        <source>No</source>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="129"/>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="130"/>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="131"/>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="171"/>
        <source>Do you want to install the latest software?</source>
        <translation>Do you want to install the latest software?</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="181"/>
        <source>download failed</source>
        <translation>download failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/updatemessagewidget.cpp" line="195"/>
        <source>Downloading the latest software</source>
        <translation>Downloading the latest software</translation>
    </message>
</context>
<context>
    <name>CWebreportDataTableWidget</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="37"/>
        <source>Network quality(Audio)</source>
        <translation>Network quality(Audio)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="38"/>
        <source>Network quality(Audio download packet lost)</source>
        <translation>Network quality(Audio download packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="39"/>
        <source>Network quality(Audio upload packet lost)</source>
        <translation>Network quality(Audio upload packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="40"/>
        <source>Network quality(Audio download jitter)</source>
        <translation>Network quality(Audio download jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="41"/>
        <source>Network quality(Audio upload jitter)</source>
        <translation>Network quality(Audio upload jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="42"/>
        <source>Network quality(Audio delay)</source>
        <translation>Network quality(Audio delay)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="43"/>
        <source>Network quality(Video)</source>
        <translation>Network quality(Video)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="44"/>
        <source>Network quality(Video download packet lost)</source>
        <translation>Network quality(Video download packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="45"/>
        <source>Network quality(Video upload packet lost)</source>
        <translation>Network quality(Video upload packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="46"/>
        <source>Network quality(Video download jitter)</source>
        <translation>Network quality(Video download jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="47"/>
        <source>Network quality(Video upload jitter)</source>
        <translation>Network quality(Video upload jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="48"/>
        <source>Network quality(Video delay)</source>
        <translation>Network quality(Video delay)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="49"/>
        <source>Network quality(Content)</source>
        <translation>Network quality(Content)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="50"/>
        <source>Network quality(Content download packet lost)</source>
        <translation>Network quality(Content download packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="51"/>
        <source>Network quality(Content upload packet lost)</source>
        <translation>Network quality(Content upload packet lost)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="52"/>
        <source>Network quality(Content download jitter)</source>
        <translation>Network quality(Content download jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="53"/>
        <source>Network quality(Content upload jitter)</source>
        <translation>Network quality(Content upload jitter)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="54"/>
        <source>Network quality(Content delay)</source>
        <translation>Network quality(Content delay)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="68"/>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="70"/>
        <source>Available</source>
        <translation>Available</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="72"/>
        <source>Poor</source>
        <translation>Poor</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="74"/>
        <source>Timeout</source>
        <translation>Timeout</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="74"/>
        <source>Unreachable</source>
        <translation>Unreachable</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="78"/>
        <source>Login failed</source>
        <translation>Login failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="80"/>
        <source>Register failed</source>
        <translation>Register failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="82"/>
        <source>Call failed</source>
        <translation>Call failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="84"/>
        <source>Failed</source>
        <translation>Failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="139"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="244"/>
        <source>Login service connection status</source>
        <translation>Login service connection status</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="141"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="247"/>
        <source>Registration service connection status</source>
        <translation>Registration service connection status</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="144"/>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="251"/>
        <source>Call status</source>
        <translation>Call status</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="148"/>
        <source>Call rate</source>
        <translation>Call rate</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="238"/>
        <source>Network status</source>
        <translation>Network status</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="239"/>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="240"/>
        <source>Status</source>
        <translation>Status</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="242"/>
        <source>Service address</source>
        <translation>Service address</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="252"/>
        <source>Duration</source>
        <translation>Duration</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="255"/>
        <source>Call rate(Download)</source>
        <translation>Call rate(Download)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="255"/>
        <source>Download</source>
        <translation>Download</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="258"/>
        <source>Call rate(Upload)</source>
        <translation>Call rate(Upload)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="258"/>
        <source>Upload</source>
        <translation>Upload</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="281"/>
        <source>Download packet lost</source>
        <translation>Download packet lost</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="282"/>
        <source>Upload packet lost</source>
        <translation>Upload packet lost</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="283"/>
        <source>Download jitter</source>
        <translation>Download jitter</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="284"/>
        <source>Upload jitter</source>
        <translation>Upload jitter</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdatatablewidget.cpp" line="285"/>
        <source>Delay</source>
        <translation>Delay</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebreportDetailsDlg</name>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="43"/>
        <source>Details</source>
        <translation>Details</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="68"/>
        <source>CopyResults</source>
        <translation>CopyResults</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="121"/>
        <source>Prompt</source>
        <translation>Prompt</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/settings/pages/webreportdetailsdlg.cpp" line="121"/>
        <source>Details have been copied to the system clipboard</source>
        <translation>Details have been copied to the system clipboard</translation>
    </message>
</context>
<context>
    <name>kx_app::views::FeedBackDlg</name>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="160"/>
        <source>Feedback</source>
        <translation>Feedback</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="161"/>
        <source>Problem/Suggestion</source>
        <translation>Problem/Suggestion</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="162"/>
        <source>Picture</source>
        <translation>Picture</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="163"/>
        <source>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Contact info(mandatory&lt;span style=&quot;color:red;&quot;&gt;*&lt;/span&gt;)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</source>
        <translation>&lt;html&gt;&lt;head/&gt;&lt;body&gt;&lt;p&gt;Contact info(mandatory&lt;span style="color:red;"&gt;*&lt;/span&gt;)&lt;/p&gt;&lt;/body&gt;&lt;/html&gt;</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="164"/>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="165"/>
        <source>Submit</source>
        <translation>Submit</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="185"/>
        <source>Please fill in the problem description of more than 10 words, so that we can help you solve the problem more precisely.</source>
        <translation>Please fill in the problem description of more than 10 words, so that we can help you solve the problem more precisely.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="187"/>
        <source>Phone number or email address.</source>
        <translation>Phone number or email address.</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="252"/>
        <source>Please choose an image file</source>
        <translation>Please choose an image file</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="253"/>
        <source>Image Files(*.jpg *.png *.bmp *.pgm *.pbm);;All(*.*)</source>
        <translation>Image Files(*.jpg *.png *.bmp *.pgm *.pbm);;All(*.*)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="347"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="364"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="368"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="385"/>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="387"/>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="347"/>
        <source>Failed to compress</source>
        <translation>Failed to compress</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="364"/>
        <source>Uploaded failed</source>
        <translation>Uploaded failed</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="368"/>
        <source>Uploaded successfully</source>
        <translation>Uploaded successfully</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="381"/>
        <source>Save Log</source>
        <translation>Save Log</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="381"/>
        <source>(*.zip)</source>
        <translation>(*.zip)</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="385"/>
        <source>Save successfully</source>
        <translation>Save successfully</translation>
    </message>
    <message>
        <location filename="../work/wt/i28/views/update/feedbackdlg.cpp" line="387"/>
        <source>Save failed</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Saved to %1</source>
        <translation>Saved to %1</translation>
    </message>
</context>
</TS>
