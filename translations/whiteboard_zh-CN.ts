<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::WhiteBoardDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - 白板</translation>
    </message>
    <message>
        <source>WhiteBoardshot</source>
        <translation>WhiteBoardshot</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Choose to upload picture</source>
        <translation>选择要上传的图片</translation>
    </message>
    <message>
        <source>Image files(*.jpg *.png *.jpeg);;All files (*.*)</source>
        <translation>图片文件(*.jpg *.png *.jpeg);;所有文件 (*.*)</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WhiteBoardInteractiveWidget</name>
    <message>
        <source>Loading...</source>
        <translation>加载中...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CRemoteContentDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - 共享内容</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CRemoteDisplayDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - 共享内容</translation>
    </message>
</context>
</TS>
