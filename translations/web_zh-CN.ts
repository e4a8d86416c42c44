<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CWebBrowserLoadingForm</name>
    <message>
        <source>Trying to load...</source>
        <translation>正在加载...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebBrowserLoadFailedForm</name>
    <message>
        <source>Failed to load, please check your network.</source>
        <translation>加载失败，请检查网络。</translation>
    </message>
    <message>
        <source>Reload</source>
        <translation>重新加载</translation>
    </message>
    <message>
        <source>This vote cannot be opened: its ID is not valid.</source>
        <translation>无法打开此投票：投票 ID 无效。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CWebWechatWrapperForm</name>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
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
