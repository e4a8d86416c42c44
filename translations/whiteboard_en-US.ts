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
</TS>
