<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::models::CCallController</name>
    <message>
        <source>%1&apos;s instant meeting</source>
        <translation>%1的即时会议</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInputPasswordWidget</name>
    <message>
        <source>Meeting password</source>
        <translation>会议密码</translation>
    </message>
    <message>
        <source>Please enter the meeting password</source>
        <translation>请输入会议密码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSelectShareContent</name>
    <message>
        <source>Select the content to share</source>
        <translation>选择共享内容</translation>
    </message>
</context>
</TS>
