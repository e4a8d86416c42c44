<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::models::CCallController</name>
    <message>
        <source>%1&apos;s instant meeting</source>
        <translation>%1&apos;s instant meeting</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInputPasswordWidget</name>
    <message>
        <source>Meeting password</source>
        <translation>Meeting password</translation>
    </message>
    <message>
        <source>Please enter the meeting password</source>
        <translation>Please enter the meeting password</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSelectShareContent</name>
    <message>
        <source>Select the content to share</source>
        <translation>Select the content to share</translation>
    </message>
</context>
</TS>
