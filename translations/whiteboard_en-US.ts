<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::WhiteBoardDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - Whiteboard</translation>
    </message>
    <message>
        <source>WhiteBoardshot</source>
        <translation>WhiteBoardshot</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>Save successfully</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>Save failed</translation>
    </message>
    <message>
        <source>Choose to upload picture</source>
        <translation>Choose to upload picture</translation>
    </message>
    <message>
        <source>Image files(*.jpg *.png *.jpeg);;All files (*.*)</source>
        <translation>Image files(*.jpg *.png *.jpeg);;All files (*.*)</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WhiteBoardInteractiveWidget</name>
    <message>
        <source>Loading...</source>
        <translation>Loading...</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CRemoteContentDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - Shared content</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CRemoteDisplayDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - Shared content</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WbTopBarStandIn</name>
    <message>
        <source>Tools</source>
        <translation>Tools</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WbToolBarStandIn</name>
    <message>
        <source>pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>nitePen</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>ploygon</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>revoke</source>
        <translation>Undo</translation>
    </message>
    <message>
        <source>bg</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>exit</source>
        <translation>Close</translation>
    </message>
</context>
</TS>
