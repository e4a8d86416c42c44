<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>kx_app::views::CAudioModeWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Switch to video</source>
        <translation>Switch to video</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChangeNameWidget</name>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Enter a new display name</source>
        <translation>Enter a new display name</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Sure</source>
        <translation>Sure</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfGroupingDlg</name>
    <message>
        <source>Grouping</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>PROD_NAME</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfInviteDlg</name>
    <message>
        <source>Invite</source>
        <translation>Invite</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>PROD_NAME</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfMngtDlg</name>
    <message>
        <source>Attendees</source>
        <translation>Attendees</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>PROD_NAME</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConferenceInfoWidget</name>
    <message>
        <source>Meeting ID</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>Copy Message</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>Copied</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInputPasswordWidget</name>
    <message>
        <source>Input meeting password</source>
        <translation>Input meeting password</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>Join</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInviteTipsWidget</name>
    <message>
        <source>Invite more participants.</source>
        <translation>Invite more participants.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMediaStatisticsDlg</name>
    <message>
        <source>Media Statistics</source>
        <translation>Media Statistics</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>Audio In</translation>
    </message>
    <message>
        <source>Audio Out</source>
        <translation>Audio Out</translation>
    </message>
    <message>
        <source>Video In</source>
        <translation>Video In</translation>
    </message>
    <message>
        <source>Video Out</source>
        <translation>Video Out</translation>
    </message>
    <message>
        <source>Content In</source>
        <translation>Content In</translation>
    </message>
    <message>
        <source>Content Out</source>
        <translation>Content Out</translation>
    </message>
    <message>
        <source>White Board In</source>
        <translation>White Board In</translation>
    </message>
    <message>
        <source>White Board Out</source>
        <translation>White Board Out</translation>
    </message>
    <message>
        <source>Media Direction</source>
        <translation>Media Direction</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>Codec</translation>
    </message>
    <message>
        <source>Line Rate
(Kbps)</source>
        <translation>Line Rate
(Kbps)</translation>
    </message>
    <message>
        <source>Actual Line Rate
(Kbps)</source>
        <translation>Actual Line Rate
(Kbps)</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Frame Rate
(Fps)</source>
        <translation>Frame Rate
(Fps)</translation>
    </message>
    <message>
        <source>Packet Lost Rate</source>
        <translation>Packet Lost Rate</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>Encryption</translation>
    </message>
    <message>
        <source>Delay(ms)</source>
        <translation>Delay(ms)</translation>
    </message>
    <message>
        <source>Jitter(ms)</source>
        <translation>Jitter(ms)</translation>
    </message>
    <message>
        <source>Bandwidth
(Kbps)</source>
        <translation>Bandwidth
(Kbps)</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>Encrypted</translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation>Not encrypted</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMenuMoreWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>Show PIP</translation>
    </message>
    <message>
        <source>Speech Request</source>
        <translation>Speech Request</translation>
    </message>
    <message>
        <source>Audio Mode</source>
        <translation>Audio Mode</translation>
    </message>
    <message>
        <source>Switch to video</source>
        <translation>Switch to video</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>Grouping</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>Vote</translation>
    </message>
</context>
<context>
    <name>CNumberButton</name>
    <message>
        <source>Manage</source>
        <translation>Manage</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallInviteWidget</name>
    <message>
        <source>Someone</source>
        <translation>Someone</translation>
    </message>
    <message>
        <source>is inviting you</source>
        <translation>is inviting you</translation>
    </message>
    <message>
        <source>is inviting you to join the meeting %1</source>
        <translation>is inviting you to join the meeting %1</translation>
    </message>
    <message>
        <source>is inviting you to join the meeting</source>
        <translation>is inviting you to join the meeting</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallWaitingRoomWidget</name>
    <message>
        <source>Please hold on, the host is about to permit you to join.</source>
        <translation>Please hold on, the host is about to permit you to join.</translation>
    </message>
    <message>
        <source>Hang Up</source>
        <translation>Hang Up</translation>
    </message>
    <message>
        <source>You are about to transfer to the meeting %1.</source>
        <translation>You are about to transfer to the meeting %1.</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallWaitingWidget</name>
    <message>
        <source>Waiting...# </source>
        <translation>Waiting...# </translation>
    </message>
    <message>
        <source> now</source>
        <translation> now</translation>
    </message>
</context>
<context>
    <name>kx_app::views::menuAudioWidget</name>
    <message>
        <source>Select Microphone</source>
        <translation>Select Microphone</translation>
    </message>
    <message>
        <source>Select Speaker</source>
        <translation>Select Speaker</translation>
    </message>
    <message>
        <source>Audio Setting</source>
        <translation>Audio Setting</translation>
    </message>
    <message>
        <source>System Default</source>
        <translation>System Default</translation>
    </message>
</context>
<context>
    <name>kx_app::views::menuVideoWidget</name>
    <message>
        <source>Select Camera</source>
        <translation>Select Camera</translation>
    </message>
    <message>
        <source>Video Setting</source>
        <translation>Video Setting</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Background</translation>
    </message>
</context>
<context>
    <name>CAudioModeWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Switch to video</source>
        <translation>Switch to video</translation>
    </message>
</context>
<context>
    <name>CConferenceInfoWidget</name>
    <message>
        <source>Meeting ID</source>
        <translation>Meeting ID</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>Link</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>Copy Message</translation>
    </message>
</context>
<context>
    <name>CMediaStatisticsDlg</name>
    <message>
        <source>Media Statistics</source>
        <translation>Media Statistics</translation>
    </message>
</context>
<context>
    <name>CallWaitingRoomWidget</name>
    <message>
        <source>Please hold on, the host is about to permit you to join.</source>
        <translation>Please hold on, the host is about to permit you to join.</translation>
    </message>
    <message>
        <source>Hang Up</source>
        <translation>Hang Up</translation>
    </message>
</context>
</TS>
