<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CAudioSettingsPage</name>
    <message>
        <source>Microphone</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>Speaker</source>
        <translation>扬声器</translation>
    </message>
    <message>
        <source>Play Test Music</source>
        <translation>播放测试音乐</translation>
    </message>
    <message>
        <source>Play the test music.</source>
        <translation>播放测试音乐。</translation>
    </message>
    <message>
        <source>Intelligent Noise Reduction</source>
        <translation>智能降噪</translation>
    </message>
    <message>
        <source>When enabled, noise other than people voice is reduced intelligently.</source>
        <translation>开启后，将智能降低人声以外的噪声。</translation>
    </message>
    <message>
        <source>System Default</source>
        <translation>系统默认</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CBackgroundSettingsPage</name>
    <message>
        <source>Camera Preview</source>
        <translation>摄像头预览</translation>
    </message>
    <message>
        <source>Beatify</source>
        <translation>美颜</translation>
    </message>
    <message>
        <source>Brightness</source>
        <translation>亮度</translation>
    </message>
    <message>
        <source>Weak</source>
        <translation>弱</translation>
    </message>
    <message>
        <source>Strong</source>
        <translation>强</translation>
    </message>
    <message>
        <source>Virtual Backgrounds</source>
        <translation>虚拟背景</translation>
    </message>
    <message>
        <source>Image</source>
        <translation>图片</translation>
    </message>
    <message>
        <source>Please select the image</source>
        <translation>请选择图片</translation>
    </message>
    <message>
        <source>Image file(*.png *.jpg *.jpeg)</source>
        <translation>图片文件(*.png *.jpg *.jpeg)</translation>
    </message>
    <message>
        <source>Kindly Reminder: These features are primarily used for laboratory evaluation purposes, and may affect the performance. It is not recommended for production environments.</source>
        <translation>温馨提示：这些功能主要用于实验室评估，可能影响性能，不建议在生产环境中使用。</translation>
    </message>
    <message>
        <source>This background cannot be used on this computer. The previous background is kept.</source>
        <translation>此背景无法在本机上使用，已保留之前的背景。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CContainerSettingsFormWidget</name>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CGeneralSettingsPage</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The folder cannot be used for snapshots. Choose another one.</source>
        <translation>该文件夹无法用于保存快照，请选择其他文件夹。</translation>
    </message>
    <message>
        <source>Simplified-Chinese_Language</source>
        <translation>简体中文</translation>
    </message>
    <message>
        <source>English_Language</source>
        <translation>English</translation>
    </message>
    <message>
        <source>DisableTime_undisable</source>
        <translation>不禁用</translation>
    </message>
    <message>
        <source>DisableTime_threeSeconds</source>
        <translation>3 秒</translation>
    </message>
    <message>
        <source>DisableTime_fiveSeconds</source>
        <translation>5 秒</translation>
    </message>
    <message>
        <source>DisableTime_tenSeconds</source>
        <translation>10 秒</translation>
    </message>
    <message>
        <source>Call Rate</source>
        <translation>呼叫速率</translation>
    </message>
    <message>
        <source>Language</source>
        <translation>语言</translation>
    </message>
    <message>
        <source>Snap Path</source>
        <translation>截图路径</translation>
    </message>
    <message>
        <source>Change Path</source>
        <translation>更改路径</translation>
    </message>
    <message>
        <source>Turn off Camera</source>
        <translation>关闭摄像头</translation>
    </message>
    <message>
        <source>Turn off Microphone</source>
        <translation>关闭麦克风</translation>
    </message>
    <message>
        <source>Login automatically when app starts up</source>
        <translation>启动时自动登录</translation>
    </message>
    <message>
        <source>Answer incoming calls automatically</source>
        <translation>自动接听来电</translation>
    </message>
    <message>
        <source>Automatic save a snapshot when close whiteboard</source>
        <translation>关闭白板时自动保存截图</translation>
    </message>
    <message>
        <source>Use a separate window when viewing the video content shared by others</source>
        <translation>观看他人共享的内容时使用单独窗口</translation>
    </message>
    <message>
        <source>Not recommended to turn on with single monitor.</source>
        <translation>单显示器时不建议开启。</translation>
    </message>
    <message>
        <source>Hide participant's names automatically</source>
        <translation>自动隐藏参会者名称</translation>
    </message>
    <message>
        <source>If checked, the site name of participant is hidden automatically.</source>
        <translation>勾选后，参会者的会场名称将自动隐藏。</translation>
    </message>
    <message>
        <source>Disable prompt</source>
        <translation>禁用提示</translation>
    </message>
    <message>
        <source>If checked, prompt information such as network status is not popup after joining conference.</source>
        <translation>勾选后，入会后不再弹出网络状态等提示信息。</translation>
    </message>
    <message>
        <source>Full screen when entering a meeting</source>
        <translation>入会时全屏</translation>
    </message>
    <message>
        <source>Site name size</source>
        <translation>会场名称大小</translation>
    </message>
    <message>
        <source>DisableTime</source>
        <translation>批注禁用时间</translation>
    </message>
    <message>
        <source>Please set the snapshot path</source>
        <translation>请设置截图路径</translation>
    </message>
    <message>
        <source>Look in:</source>
        <translation>查找范围：</translation>
    </message>
    <message>
        <source>Folder:</source>
        <translation>文件夹：</translation>
    </message>
    <message>
        <source>Files of type:</source>
        <translation>文件类型：</translation>
    </message>
    <message>
        <source>Select Folder</source>
        <translation>选择文件夹</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>This call rate cannot be used now. The call rate stays at %1.</source>
        <translation>此呼叫速率当前无法使用，呼叫速率保持为 %1。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CPlaceholderSettingsPage</name>
    <message>
        <source>This page is not available in this version.</source>
        <translation>此版本暂不提供该页面。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CProxySettingsPage</name>
    <message>
        <source>SOCKET 5 proxy settings</source>
        <translation>SOCKS5 代理设置</translation>
    </message>
    <message>
        <source>IP Address</source>
        <translation>IP 地址</translation>
    </message>
    <message>
        <source>Required</source>
        <translation>必填</translation>
    </message>
    <message>
        <source>Port</source>
        <translation>端口</translation>
    </message>
    <message>
        <source>Username</source>
        <translation>用户名</translation>
    </message>
    <message>
        <source>Optional</source>
        <translation>选填</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>After modifying the proxy settings,  please restart the app for changes to take effect.</source>
        <translation>修改代理设置后，请重启应用使更改完全生效。</translation>
    </message>
    <message>
        <source>Activated</source>
        <translation>已启用</translation>
    </message>
    <message>
        <source>Enable Proxy</source>
        <translation>启用代理</translation>
    </message>
    <message>
        <source>Please input IP address.</source>
        <translation>请输入 IP 地址。</translation>
    </message>
    <message>
        <source>Please input port.</source>
        <translation>请输入端口。</translation>
    </message>
    <message>
        <source>Please input a port from 1 to 65535.</source>
        <translation>请输入 1 到 65535 之间的端口。</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsForm</name>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>General</source>
        <translation>常规</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Network Report</source>
        <translation>网络报告</translation>
    </message>
    <message>
        <source>Network Detection</source>
        <translation>网络检测</translation>
    </message>
    <message>
        <source>Proxy</source>
        <translation>代理</translation>
    </message>
    <message>
        <source>Site Name</source>
        <translation>会场名称</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>About</source>
        <translation>关于</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSettingsPreviewWidget</name>
    <message>
        <source>Camera preview</source>
        <translation>摄像头预览</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSiteNameSettingsPage</name>
    <message>
        <source>Display Mode</source>
        <translation>显示模式</translation>
    </message>
    <message>
        <source>Font size</source>
        <translation>字体大小</translation>
    </message>
    <message>
        <source>Display Position</source>
        <translation>显示位置</translation>
    </message>
    <message>
        <source>Fore/Background</source>
        <translation>前景/背景</translation>
    </message>
    <message>
        <source>Transparence</source>
        <translation>透明度</translation>
    </message>
    <message>
        <source>Fixed</source>
        <translation>固定</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>Top Left</source>
        <translation>左上</translation>
    </message>
    <message>
        <source>Top</source>
        <translation>顶部</translation>
    </message>
    <message>
        <source>Top Right</source>
        <translation>右上</translation>
    </message>
    <message>
        <source>Bottom Left</source>
        <translation>左下</translation>
    </message>
    <message>
        <source>Bottom</source>
        <translation>底部</translation>
    </message>
    <message>
        <source>Bottom Right</source>
        <translation>右下</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CVideoSettingsPage</name>
    <message>
        <source>Camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>Video Page</source>
        <translation>视频画面</translation>
    </message>
    <message>
        <source>Render Type</source>
        <translation>渲染方式</translation>
    </message>
    <message>
        <source>Auto</source>
        <translation>自动</translation>
    </message>
    <message>
        <source>The maximum displayed participants in gallery mode</source>
        <translation>画廊模式下最多显示的参会者数</translation>
    </message>
    <message>
        <source>Enable high frame rate video</source>
        <translation>启用高帧率视频</translation>
    </message>
    <message>
        <source>If checked, the high frame rate 25fps is preferred in video tranfer.</source>
        <translation>勾选后，视频传输优先使用 25fps 高帧率。</translation>
    </message>
    <message>
        <source>Support 1080p</source>
        <translation>支持 1080p</translation>
    </message>
    <message>
        <source>Enable hard encode</source>
        <translation>启用硬件编码</translation>
    </message>
    <message>
        <source>Enable hard decode</source>
        <translation>启用硬件解码</translation>
    </message>
</context>
</TS>
