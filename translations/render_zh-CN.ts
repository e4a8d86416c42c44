<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CLayoutManageDlg</name>
    <message>
        <source>%1 is speaking</source>
        <translation>%1 正在讲话</translation>
    </message>
    <message>
        <source>Meeting video</source>
        <translation>会议视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutFloatingDisplayDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Self view</source>
        <translation>本地视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::VideoOffFace</name>
    <message>
        <source>Camera off</source>
        <translation>摄像头已关闭</translation>
    </message>
</context>
</TS>
