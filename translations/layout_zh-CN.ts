<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CLayoutPeopleSettingDlg</name>
    <message>
        <source>In the video with %1</source>
        <translation>视频中的 %1</translation>
    </message>
    <message>
        <source>Participant video</source>
        <translation>参会者视频</translation>
    </message>
    <message>
        <source>Self view</source>
        <translation>本地视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInCallNotices</name>
    <message>
        <source>Not allowed to change layout</source>
        <translation>不允许更改布局</translation>
    </message>
    <message>
        <source>The screen is locked. Click Unlock at the upper left corner to unlock the screen.</source>
        <translation>画面已锁定。点击左上角的“解锁”解除锁定。</translation>
    </message>
    <message>
        <source>The screen is unlocked.</source>
        <translation>画面已解锁。</translation>
    </message>
    <message>
        <source>The request for sending conent is denied due to lack of permission.</source>
        <translation>没有权限，发送内容的请求被拒绝。</translation>
    </message>
    <message>
        <source>You have been muted by meeting host.</source>
        <translation>您已被主持人静音。</translation>
    </message>
    <message>
        <source>You are unmuted, other participants can hear you now.</source>
        <translation>您已解除静音，其他参会者现在可以听到您的声音。</translation>
    </message>
    <message>
        <source>Video is stopped.</source>
        <translation>视频已停止。</translation>
    </message>
    <message>
        <source>Video is enabled.</source>
        <translation>视频已开启。</translation>
    </message>
    <message>
        <source>Microphone Muted</source>
        <translation>麦克风已静音</translation>
    </message>
    <message>
        <source>Speech request has been sent</source>
        <translation>发言申请已发送</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>There is no microphone found and other can not listen to you. Please check microphone device.</source>
        <translation>未找到麦克风，其他人无法听到您的声音。请检查麦克风设备。</translation>
    </message>
    <message>
        <source>Meeting manager is unmuting you, do you agree?</source>
        <translation>会议管理员正在为您解除静音，是否同意？</translation>
    </message>
    <message>
        <source>Check in by clicking OK.</source>
        <translation>请点击“确定”签到。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::layoutlogic::Texts</name>
    <message>
        <source>Network is not stable now, it may impact your conferencing experience.</source>
        <translation>当前网络不稳定，可能影响您的会议体验。</translation>
    </message>
    <message>
        <source>Network is in very poor status, recommend checking network or switching to better network.</source>
        <translation>网络状况很差，建议检查网络或切换到更好的网络。</translation>
    </message>
    <message>
        <source>Network bandwidth is insufficient, it may impact your conferencing experience.</source>
        <translation>网络带宽不足，可能影响您的会议体验。</translation>
    </message>
    <message>
        <source>Network bandwidth is in serious shortage, recommend checking network bandwidth or switching to better network.</source>
        <translation>网络带宽严重不足，建议检查网络带宽或切换到更好的网络。</translation>
    </message>
    <message>
        <source>Not allowed to unmute.</source>
        <translation>不允许解除静音。</translation>
    </message>
    <message>
        <source>No microphone device available.</source>
        <translation>没有可用的麦克风设备。</translation>
    </message>
    <message>
        <source>Current microphone: %1</source>
        <translation>当前麦克风：%1</translation>
    </message>
    <message>
        <source>No speaker device available.</source>
        <translation>没有可用的扬声器设备。</translation>
    </message>
    <message>
        <source>Current speaker: %1</source>
        <translation>当前扬声器：%1</translation>
    </message>
    <message>
        <source>No camera device available.</source>
        <translation>没有可用的摄像头设备。</translation>
    </message>
    <message>
        <source>Current camera: %1</source>
        <translation>当前摄像头：%1</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutCellCoverDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>%1's Screen Sharing</source>
        <translation>%1 的屏幕共享</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLayoutFloatingCellsDlg</name>
    <message>
        <source>Minimize</source>
        <translation>最小化</translation>
    </message>
    <message>
        <source>Video strip</source>
        <translation>视频条</translation>
    </message>
</context>
</TS>
