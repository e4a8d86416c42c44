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
<context>
    <name>kx_app::views::WbTopBarStandIn</name>
    <message>
        <source>Tools</source>
        <translation>工具</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WbToolBarStandIn</name>
    <message>
        <source>pen</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>nitePen</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>ploygon</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>eraser</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>revoke</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>bg</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>关闭</translation>
    </message>
</context>
</TS>
