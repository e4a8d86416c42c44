<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CSelectShareContent</name>
    <message>
        <source>Choose to share content</source>
        <translation>选择共享内容</translation>
    </message>
    <message>
        <source>Desktop</source>
        <translation>桌面</translation>
    </message>
    <message>
        <source>Appwindow</source>
        <translation>应用窗口</translation>
    </message>
    <message>
        <source>Share Computer Sound</source>
        <translation>共享电脑声音</translation>
    </message>
    <message>
        <source>Preferred Fluency</source>
        <translation>流畅度优先</translation>
    </message>
    <message>
        <source>Share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>Other participants will be able to hear the audio being played on your computer</source>
        <translation>其他参会者将能听到您电脑上播放的声音</translation>
    </message>
    <message>
        <source>Ensure shared content fluency first</source>
        <translation>优先保证共享内容的流畅度</translation>
    </message>
    <message>
        <source>Some content sources are restricted by administrator.</source>
        <translation>部分内容源已被管理员限制。</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Service is not connected, please wait...</source>
        <translation>服务未连接，请稍候...</translation>
    </message>
    <message>
        <source>Sharing could not start. Please try again.</source>
        <translation>共享未能开始，请重试。</translation>
    </message>
</context>
<context>
    <name>CWidgetContents</name>
    <message>
        <source>Screen %1</source>
        <translation>屏幕 %1</translation>
    </message>
    <message>
        <source>WhiteBoard</source>
        <translation>白板</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CbackgroundWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>显示画中画</translation>
    </message>
    <message>
        <source>Share Sound</source>
        <translation>共享声音</translation>
    </message>
    <message>
        <source>Stop Sound</source>
        <translation>停止声音</translation>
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
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>暂停</translation>
    </message>
    <message>
        <source>Resume</source>
        <translation>继续</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
    <message>
        <source>Screenshot</source>
        <translation>截图</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Save successfully</source>
        <translation>保存成功</translation>
    </message>
    <message>
        <source>Save failed</source>
        <translation>保存失败</translation>
    </message>
    <message>
        <source>Are you sure to stop?</source>
        <translation>确定要停止吗？</translation>
    </message>
    <message>
        <source> has paused screenshare</source>
        <translation> 已暂停共享屏幕</translation>
    </message>
    <message>
        <source> is sharing screen</source>
        <translation> 正在共享屏幕</translation>
    </message>
</context>
<context>
    <name>kx_app::views::ColorWidget</name>
    <message>
        <source>Thickness</source>
        <translation>粗细</translation>
    </message>
</context>
<context>
    <name>kx_app::views::PaintListWidget</name>
    <message>
        <source>Mouse</source>
        <translation>鼠标</translation>
    </message>
    <message>
        <source>Pen</source>
        <translation>画笔</translation>
    </message>
    <message>
        <source>Marker</source>
        <translation>荧光笔</translation>
    </message>
    <message>
        <source>Shape</source>
        <translation>形状</translation>
    </message>
    <message>
        <source>Eraser</source>
        <translation>橡皮擦</translation>
    </message>
    <message>
        <source>Revoke</source>
        <translation>撤销</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>背景</translation>
    </message>
    <message>
        <source>Clear</source>
        <translation>清空</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>退出</translation>
    </message>
</context>
<context>
    <name>kx_app::views::WhiteBoardTopWidget</name>
    <message>
        <source>Show PIP</source>
        <translation>显示画中画</translation>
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
        <source>Volume</source>
        <translation>音量</translation>
    </message>
    <message>
        <source>Drawing</source>
        <translation>标注</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>停止</translation>
    </message>
</context>
</TS>
