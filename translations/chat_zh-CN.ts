<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>CChatDlgClass</name>
    <message>
        <source>CChatDlg</source>
        <translation>CChatDlg</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>聊天</translation>
    </message>
    <message>
        <source>Network unavailable. Please check and try again.</source>
        <translation>网络不可用，请检查后重试。</translation>
    </message>
    <message>
        <source>Chat history was damaged; it was set aside and a new one started.</source>
        <translation>聊天记录已损坏，已另存并重新开始记录。</translation>
    </message>
    <message>
        <source>Chat history is unavailable: messages of this meeting are kept only until it ends.</source>
        <translation>聊天记录不可用：本次会议的消息仅保留到会议结束。</translation>
    </message>
    <message>
        <source>Send to:</source>
        <translation>发送给：</translation>
    </message>
    <message>
        <source>All</source>
        <translation>所有人</translation>
    </message>
    <message>
        <source>(Private)</source>
        <translation>（私聊）</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>仅允许公开聊天</translation>
    </message>
    <message>
        <source>Send message...</source>
        <translation>发送消息...</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>禁止聊天</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatDlg</name>
    <message>
        <source>Merge into main window</source>
        <translation>合并到主窗口</translation>
    </message>
    <message>
        <source>All</source>
        <translation>所有人</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CDisplayWidget</name>
    <message>
        <source>See more messages</source>
        <translation>查看更多消息</translation>
    </message>
</context>
<context>
    <name>CDisplayItemWidget</name>
    <message>
        <source> (Private)</source>
        <translation>（私聊）</translation>
    </message>
    <message>
        <source>Send to </source>
        <translation>发送给 </translation>
    </message>
    <message>
        <source>Show the whole message (%1 characters)</source>
        <translation>显示完整消息（%1 个字符）</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChatTextViewer</name>
    <message>
        <source>Message from %1</source>
        <translation>来自 %1 的消息</translation>
    </message>
    <message>
        <source>Copy all</source>
        <translation>全部复制</translation>
    </message>
</context>
<context>
    <name>CDisplayItemEdit</name>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Cut</source>
        <translation>剪切</translation>
    </message>
    <message>
        <source>Paste</source>
        <translation>粘贴</translation>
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
        <translation>所有人</translation>
    </message>
</context>
<context>
    <name>CSearchEdit</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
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
        <translation>会议中的消息权限</translation>
    </message>
    <message>
        <source>Publicly and Privately</source>
        <translation>允许公开和私聊</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>仅允许公开聊天</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>禁止聊天</translation>
    </message>
</context>
<context>
    <name>CMenuSendSettingWidget</name>
    <message>
        <source>Press Enter to send message</source>
        <translation>按 Enter 发送消息</translation>
    </message>
    <message>
        <source>Press Ctrl+Enter to send message</source>
        <translation>按 Ctrl+Enter 发送消息</translation>
    </message>
</context>
<context>
    <name>CChatHot</name>
    <message>
        <source>Resend</source>
        <translation>重新发送</translation>
    </message>
    <message>
        <source>Send message...</source>
        <translation>发送消息...</translation>
    </message>
    <message>
        <source>Publicly Only</source>
        <translation>仅允许公开聊天</translation>
    </message>
    <message>
        <source>No Chat</source>
        <translation>禁止聊天</translation>
    </message>
    <message>
        <source>All</source>
        <translation>所有人</translation>
    </message>
    <message>
        <source>You</source>
        <translation>你</translation>
    </message>
    <message>
        <source> (Private) </source>
        <translation> （私聊） </translation>
    </message>
    <message>
        <source>Chat messages</source>
        <translation>聊天消息</translation>
    </message>
</context>
<context>
    <name>CPopUpButton</name>
    <message>
        <source>Chat button</source>
        <translation>聊天按钮</translation>
    </message>
</context>
</TS>
