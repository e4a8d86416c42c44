<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>CChatDlgClass</name>
    <message>
        <source>CChatDlg</source>
        <translation>CChatDlg</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>Chat</translation>
    </message>
    <message>
        <source>Network unavailable. Please check and try again.</source>
        <translation>Network unavailable. Please check and try again.</translation>
    </message>
    <message>
        <source>Chat history was damaged; it was set aside and a new one started.</source>
        <translation>Chat history was damaged; it was set aside and a new one started.</translation>
    </message>
    <message>
        <source>Chat history is unavailable: messages of this meeting are kept only until it ends.</source>
        <translation>Chat history is unavailable: messages of this meeting are kept only until it ends.</translation>
    </message>
    <message>
        <source>Send to:</source>
        <translation>Send to:</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>(Private)</source>
        <translation>(Private)</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>Publicly Only</translation>
    </message>
    <message>
        <source>Send message...</source>
        <translation>Send message...</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>No Chat</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Send</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatDlg</name>
    <message>
        <source>Merge into main window</source>
        <translation>Merge into main window</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CDisplayWidget</name>
    <message>
        <source>See more messages</source>
        <translation>See more messages</translation>
    </message>
</context>
<context>
    <name>CDisplayItemWidget</name>
    <message>
        <source> (Private)</source>
        <translation> (Private)</translation>
    </message>
    <message>
        <source>Send to </source>
        <translation>Send to </translation>
    </message>
    <message>
        <source>Show the whole message (%1 characters)</source>
        <translation>Show the whole message (%1 characters)</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatTextViewer</name>
    <message>
        <source>Message from %1</source>
        <translation>Message from %1</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>Copy all</translation>
    </message>
</context>
<context>
    <name>CDisplayItemEdit</name>
    <message>
        <source>Copy</source>
        <translation>Copy</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>Cut</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>Paste</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSearchNameDlg</name>
    <message>
        <source>CSearchNameDlg</source>
        <translation>CSearchNameDlg</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
</context>
<context>
    <name>CSearchEdit</name>
    <message>
        <source>Search</source>
        <translation>Search</translation>
    </message>
</context>
<context>
    <name>CEmojidlg</name>
    <message>
        <source>CEmojidlg</source>
        <translation>CEmojidlg</translation>
    </message>
</context>
<context>
    <name>CMenuSendPermissionsWidget</name>
    <message>
        <source>Message permissions in the meeting</source>
        <translation>Message permissions in the meeting</translation>
    </message>
    <message>
        <source>Publicly and Privately</source>
        <translation>Publicly and Privately</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>Publicly Only</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>No Chat</translation>
    </message>
</context>
<context>
    <name>CMenuSendSettingWidget</name>
    <message>
        <source>Press Enter to send message</source>
        <translation>Press Enter to send message</translation>
    </message>
    <message>
        <source>Press Ctrl+Enter to send message</source>
        <translation>Press Ctrl+Enter to send message</translation>
    </message>
</context>
<context>
    <name>CChatHot</name>
    <message>
        <source>Resend</source>
        <translation>Resend</translation>
    </message>
    <message>
        <source>Send message...</source>
        <translation>Send message...</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>Publicly Only</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>No Chat</translation>
    </message>
    <message>
        <source>All</source>
        <translation>All</translation>
    </message>
    <message>
        <source>You</source>
        <translation>You</translation>
    </message>
    <message>
        <source> (Private) </source>
        <translation> (Private) </translation>
    </message>
</context>
</TS>
