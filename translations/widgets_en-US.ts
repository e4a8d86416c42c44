<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CClickedTitlebuttonLabel</name>
    <message>
        <source>Verification Code</source>
        <translation>Verification Code</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
</context>
<context>
    <name>CellDrawing</name>
    <message>
        <source>%1&apos;s Screen Sharing</source>
        <translation>%1&apos;s Screen Sharing</translation>
    </message>
</context>
<context>
    <name>kx_app::custom_controls::CImageShowWidget</name>
    <message>
        <source>None</source>
        <translation>None</translation>
    </message>
    <message>
        <source>Blur</source>
        <translation>Blur</translation>
    </message>
</context>
<context>
    <name>kx_app::custom_controls::CVerificationCodeLineEdit</name>
    <message>
        <source>Send Code</source>
        <translation>Send Code</translation>
    </message>
    <message>
        <source>Resend in %1s</source>
        <translation>Resend in %1s</translation>
    </message>
</context>
<context>
    <name>kx_app::views::AlertDlg</name>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Yes</source>
        <translation>Yes</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>No</source>
        <translation>No</translation>
    </message>
</context>
</TS>
