<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CLayoutManageDlg</name>
    <message>
        <source>%1 is speaking</source>
        <translation>%1 is speaking</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutFloatingDisplayDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>kx_app::views::VideoOffFace</name>
    <message>
        <source>Camera off</source>
        <translation>Camera off</translation>
    </message>
</context>
</TS>
