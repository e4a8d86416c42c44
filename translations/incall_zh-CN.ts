<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CLayoutStatusDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录制中</translation>
    </message>
    <message>
        <source>Live On</source>
        <translation>直播中</translation>
    </message>
    <message>
        <source>Cancel pinned video</source>
        <translation>取消锁定视频</translation>
    </message>
    <message>
        <source>%1 is speaking</source>
        <translation>%1 正在发言</translation>
    </message>
    <message>
        <source>Meeting status</source>
        <translation>会议状态</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutBackgroundDlg</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora - 会议</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名称：</translation>
    </message>
    <message>
        <source>Time:</source>
        <translation>时间：</translation>
    </message>
    <message>
        <source>Meeting ID:</source>
        <translation>会议号：</translation>
    </message>
    <message>
        <source>Password:</source>
        <translation>密码：</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>描述：</translation>
    </message>
    <message>
        <source>Meeting URL for App:</source>
        <translation>App 入会链接：</translation>
    </message>
    <message>
        <source>For Endpoints:</source>
        <translation>终端入会：</translation>
    </message>
    <message>
        <source>For H.323 Endpoints:</source>
        <translation>H.323 终端入会：</translation>
    </message>
    <message>
        <source>For SIP Endpoints:</source>
        <translation>SIP 终端入会：</translation>
    </message>
    <message>
        <source>For Web Links:</source>
        <translation>网页链接：</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutDrawingToolbarDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutToolbarDlg</name>
    <message>
        <source>Hang Up</source>
        <translation>挂断</translation>
    </message>
    <message>
        <source>Unmute</source>
        <translation>解除静音</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>静音</translation>
    </message>
    <message>
        <source>Enable Video</source>
        <translation>开启视频</translation>
    </message>
    <message>
        <source>Stop Video</source>
        <translation>停止视频</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>Invite</source>
        <translation>邀请</translation>
    </message>
    <message>
        <source>Enable Drawing</source>
        <translation>开启标注</translation>
    </message>
    <message>
        <source>Stop Drawing</source>
        <translation>停止标注</translation>
    </message>
    <message>
        <source>Layout</source>
        <translation>布局</translation>
    </message>
    <message>
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Leave</source>
        <translation>离开</translation>
    </message>
    <message>
        <source>Terminate</source>
        <translation>结束会议</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>You are the meeting host. Please consider to designate another host before leaving the meeting.</source>
        <translation>您是会议主持人，离开会议前请考虑指定其他主持人。</translation>
    </message>
    <message>
        <source>Are you sure to leave the meeting?</source>
        <translation>确定要离开会议吗？</translation>
    </message>
    <message>
        <source>Meeting toolbar</source>
        <translation>会议工具栏</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutTitlebarDlg</name>
    <message>
        <source>Meeting information</source>
        <translation>会议信息</translation>
    </message>
</context>
<context>
    <name>CLayoutStatusDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Recording</source>
        <translation>录制中</translation>
    </message>
    <message>
        <source>Live On</source>
        <translation>直播中</translation>
    </message>
    <message>
        <source>Cancel pinned video</source>
        <translation>取消锁定视频</translation>
    </message>
</context>
</TS>
