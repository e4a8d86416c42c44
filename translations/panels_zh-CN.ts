<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CAudioModeWidget</name>
    <message>
        <source>Form</source>
        <translation>Form</translation>
    </message>
    <message>
        <source>Switch to video</source>
        <translation>切换到视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CChangeNameWidget</name>
    <message>
        <source>Rename</source>
        <translation>改名</translation>
    </message>
    <message>
        <source>Enter a new display name</source>
        <translation>请输入新的显示名称</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Sure</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfGroupingDlg</name>
    <message>
        <source>Grouping</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfInviteDlg</name>
    <message>
        <source>Invite</source>
        <translation>邀请</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConfMngtDlg</name>
    <message>
        <source>Attendees</source>
        <translation>参会者</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CConferenceInfoWidget</name>
    <message>
        <source>Meeting ID</source>
        <translation>会议号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>复制邀请信息</translation>
    </message>
    <message>
        <source>Copied</source>
        <translation>已复制</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInputPasswordWidget</name>
    <message>
        <source>Input meeting password</source>
        <translation>请输入会议密码</translation>
    </message>
    <message>
        <source>Join</source>
        <translation>加入</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInviteTipsWidget</name>
    <message>
        <source>Invite more participants.</source>
        <translation>邀请更多人参会。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMediaStatisticsDlg</name>
    <message>
        <source>Media Statistics</source>
        <translation>媒体统计</translation>
    </message>
    <message>
        <source>Audio In</source>
        <translation>音频接收</translation>
    </message>
    <message>
        <source>Audio Out</source>
        <translation>音频发送</translation>
    </message>
    <message>
        <source>Video In</source>
        <translation>视频接收</translation>
    </message>
    <message>
        <source>Video Out</source>
        <translation>视频发送</translation>
    </message>
    <message>
        <source>Content In</source>
        <translation>辅流接收</translation>
    </message>
    <message>
        <source>Content Out</source>
        <translation>辅流发送</translation>
    </message>
    <message>
        <source>White Board In</source>
        <translation>白板接收</translation>
    </message>
    <message>
        <source>White Board Out</source>
        <translation>白板发送</translation>
    </message>
    <message>
        <source>Media Direction</source>
        <translation>媒体方向</translation>
    </message>
    <message>
        <source>Codec</source>
        <translation>编解码</translation>
    </message>
    <message>
        <source>Line Rate
(Kbps)</source>
        <translation>线路速率
(Kbps)</translation>
    </message>
    <message>
        <source>Actual Line Rate
(Kbps)</source>
        <translation>实际线路速率
(Kbps)</translation>
    </message>
    <message>
        <source>Resolution</source>
        <translation>分辨率</translation>
    </message>
    <message>
        <source>Frame Rate
(Fps)</source>
        <translation>帧率
(Fps)</translation>
    </message>
    <message>
        <source>Packet Lost Rate</source>
        <translation>丢包率</translation>
    </message>
    <message>
        <source>Encryption</source>
        <translation>加密</translation>
    </message>
    <message>
        <source>Delay(ms)</source>
        <translation>时延(ms)</translation>
    </message>
    <message>
        <source>Jitter(ms)</source>
        <translation>抖动(ms)</translation>
    </message>
    <message>
        <source>Bandwidth
(Kbps)</source>
        <translation>带宽
(Kbps)</translation>
    </message>
    <message>
        <source>Encrypted</source>
        <translation>已加密</translation>
    </message>
    <message>
        <source>Not encrypted</source>
        <translation>未加密</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMenuMoreWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>显示画中画</translation>
    </message>
    <message>
        <source>Speech Request</source>
        <translation>申请发言</translation>
    </message>
    <message>
        <source>Audio Mode</source>
        <translation>语音模式</translation>
    </message>
    <message>
        <source>Switch to video</source>
        <translation>切换到视频</translation>
    </message>
    <message>
        <source>Chat</source>
        <translation>聊天</translation>
    </message>
    <message>
        <source>Grouping</source>
        <translation>分组</translation>
    </message>
    <message>
        <source>Rename</source>
        <translation>改名</translation>
    </message>
    <message>
        <source>Vote</source>
        <translation>投票</translation>
    </message>
</context>
<context>
    <name>CNumberButton</name>
    <message>
        <source>Manage</source>
        <translation>管理</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallInviteWidget</name>
    <message>
        <source>Someone</source>
        <translation>有人</translation>
    </message>
    <message>
        <source>is inviting you</source>
        <translation>邀请您通话</translation>
    </message>
    <message>
        <source>is inviting you to join the meeting %1</source>
        <translation>邀请您加入会议 %1</translation>
    </message>
    <message>
        <source>is inviting you to join the meeting</source>
        <translation>邀请您加入会议</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallWaitingRoomWidget</name>
    <message>
        <source>Please hold on, the host is about to permit you to join.</source>
        <translation>请稍候，主持人即将允许您入会。</translation>
    </message>
    <message>
        <source>Hang Up</source>
        <translation>挂断</translation>
    </message>
    <message>
        <source>You are about to transfer to the meeting %1.</source>
        <translation>您即将转入会议 %1。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CallWaitingWidget</name>
    <message>
        <source>Waiting...# </source>
        <translation>等待中…第 </translation>
    </message>
    <message>
        <source> now</source>
        <translation> 位</translation>
    </message>
</context>
<context>
    <name>kx_app::views::menuAudioWidget</name>
    <message>
        <source>Select Microphone</source>
        <translation>选择麦克风</translation>
    </message>
    <message>
        <source>Select Speaker</source>
        <translation>选择扬声器</translation>
    </message>
    <message>
        <source>Audio Setting</source>
        <translation>音频设置</translation>
    </message>
    <message>
        <source>System Default</source>
        <translation>系统默认</translation>
    </message>
</context>
<context>
    <name>kx_app::views::menuVideoWidget</name>
    <message>
        <source>Select Camera</source>
        <translation>选择摄像头</translation>
    </message>
    <message>
        <source>Video Setting</source>
        <translation>视频设置</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>虚拟背景</translation>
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
        <translation>切换到视频</translation>
    </message>
</context>
<context>
    <name>CConferenceInfoWidget</name>
    <message>
        <source>Meeting ID</source>
        <translation>会议号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Copy</source>
        <translation>复制</translation>
    </message>
    <message>
        <source>Copy Message</source>
        <translation>复制邀请信息</translation>
    </message>
</context>
<context>
    <name>CMediaStatisticsDlg</name>
    <message>
        <source>Media Statistics</source>
        <translation>媒体统计</translation>
    </message>
</context>
<context>
    <name>CallWaitingRoomWidget</name>
    <message>
        <source>Please hold on, the host is about to permit you to join.</source>
        <translation>请稍候，主持人即将允许您入会。</translation>
    </message>
    <message>
        <source>Hang Up</source>
        <translation>挂断</translation>
    </message>
</context>
</TS>
