<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CLayoutStatusDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Live On</source>
        <translation>Live On</translation>
    </message>
    <message>
        <source>Cancel pinned video</source>
        <translation>Cancel pinned video</translation>
    </message>
    <message>
        <source>%1 is speaking</source>
        <translation>%1 is speaking</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutBackgroundDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - Meeting</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>Time:</translation>
    </message>
    <message>
        <source>Meeting ID:</source>
        <translation>Meeting ID:</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>Password:</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description:</translation>
    </message>
    <message>
        <source>Meeting URL for App:</source>
        <translation>Meeting URL for App:</translation>
    </message>
    <message>
        <source>For Endpoints:</source>
        <translation>For Endpoints:</translation>
    </message>
    <message>
        <source>For H.323 Endpoints:</source>
        <translation>For H.323 Endpoints:</translation>
    </message>
    <message>
        <source>For SIP Endpoints:</source>
        <translation>For SIP Endpoints:</translation>
    </message>
    <message>
        <source>For Web Links:</source>
        <translation>For Web Links:</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutDrawingToolbarDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutToolbarDlg</name>
    <message>
        <source>Hang Up</source>
        <translation>Hang Up</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>Unmute</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>Mute</translation>
    </message>
    <message>
        <source>Enable Video</source>
        <translation>Enable Video</translation>
    </message>
    <message>
        <source>Stop Video</source>
        <translation>Stop Video</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>Enable Drawing</source>
        <translation>Enable Drawing</translation>
    </message>
    <message>
        <source>Stop Drawing</source>
        <translation>Stop Drawing</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>Layout</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>More</source>
        <translation>More</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>Leave</translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation>Terminate</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>You are the meeting host. Please consider to designate another host before leaving the meeting.</source>
        <translation>You are the meeting host. Please consider to designate another host before leaving the meeting.</translation>
    </message>
    <message>
        <source>Are you sure to leave the meeting?</source>
        <translation>Are you sure to leave the meeting?</translation>
    </message>
</context>
<context>
    <name>CLayoutStatusDlg</name>
    <message>
        <source>Dialog</source>
        <translation>Dialog</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>Recording</translation>
    </message>
    <message>
        <source>Live On</source>
        <translation>Live On</translation>
    </message>
    <message>
        <source>Cancel pinned video</source>
        <translation>Cancel pinned video</translation>
    </message>
</context>
</TS>
