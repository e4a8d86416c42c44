<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CSelectShareContent</name>
    <message>
        <source>Choose to share content</source>
        <translation>Choose to share content</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>Desktop</translation>
    </message>
    <message>
        <source>Appwindow</source>
        <translation>Appwindow</translation>
    </message>
    <message>
        <source>Share Computer Sound</source>
        <translation>Share Computer Sound</translation>
    </message>
    <message>
        <source>Preferred Fluency</source>
        <translation>Preferred Fluency</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>Share</translation>
    </message>
    <message>
        <source>Other participants will be able to hear the audio being played on your computer</source>
        <translation>Other participants will be able to hear the audio being played on your computer</translation>
    </message>
    <message>
        <source>Ensure shared content fluency first</source>
        <translation>Ensure shared content fluency first</translation>
    </message>
    <message>
        <source>Some content sources are restricted by administrator.</source>
        <translation>Some content sources are restricted by administrator.</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Service is not connected, please wait...</source>
        <translation>Service is not connected, please wait...</translation>
    </message>
    <message>
        <source>Sharing could not start. Please try again.</source>
        <translation>Sharing could not start. Please try again.</translation>
    </message>
</context>
<context>
    <name>CWidgetContents</name>
    <message>
        <source>Screen %1</source>
        <translation>Screen %1</translation>
    </message>
    <message>
        <source>WhiteBoard</source>
        <translation>WhiteBoard</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CbackgroundWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>Show PIP</translation>
    </message>
    <message>
        <source>Share Sound</source>
        <translation>Share Sound</translation>
    </message>
    <message>
        <source>Stop Sound</source>
        <translation>Stop Sound</translation>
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
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>Resume</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>Screenshot</translation>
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
        <source>Are you sure to stop?</source>
        <translation>Are you sure to stop?</translation>
    </message>
    <message>
        <source> has paused screenshare</source>
        <translation> has paused screenshare</translation>
    </message>
    <message>
        <source> is sharing screen</source>
        <translation> is sharing screen</translation>
    </message>
</context>
<context>
    <name>kx_app::views::ColorWidget</name>
    <message>
        <source>Thickness</source>
        <translation>Thickness</translation>
    </message>
</context>
<context>
    <name>kx_app::views::PaintListWidget</name>
    <message>
        <source>Mouse</source>
        <translation>Mouse</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>Pen</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>Marker</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>Shape</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>Eraser</translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation>Revoke</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>Clear</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Exit</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WhiteBoardTopWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>Show PIP</translation>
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
        <source>Volume</source>
        <translation>Volume</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>Drawing</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
</context>
</TS>
