<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::CSingleApplication</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Another process of the application is running.</source>
        <translation>Vymora 已在运行。</translation>
    </message>
    <message>
        <source>Another process of the application is logging in.</source>
        <translation>Vymora 正在登录，请稍候。</translation>
    </message>
    <message>
        <source>Another meeting is running on the application.</source>
        <translation>Vymora 中有另一个会议正在进行。</translation>
    </message>
</context>
</TS>
