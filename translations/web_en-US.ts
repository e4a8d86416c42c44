<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CWebBrowserLoadingForm</name>
    <message>
        <source>Trying to load...</source>
        <translation>Trying to load...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebBrowserLoadFailedForm</name>
    <message>
        <source>Failed to load, please check your network.</source>
        <translation>Failed to load, please check your network.</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>Reload</translation>
    </message>
    <message>
        <source>This vote cannot be opened: its ID is not valid.</source>
        <translation>This vote cannot be opened: its ID is not valid.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebWechatWrapperForm</name>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>kx_app::views::VoteWidget</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
</context>
</TS>
