<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CHomeDlg</name>
    <message>
        <source>Are you sure to close app?</source>
        <translation>确定要关闭应用吗？</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>Contacts</source>
        <translation>通讯录</translation>
    </message>
    <message>
        <source>Home</source>
        <translation>首页</translation>
    </message>
    <message>
        <source>Meetings</source>
        <translation>会议</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Settings</source>
        <translation>设置</translation>
    </message>
    <message>
        <source>Vymora - Home</source>
        <translation>Vymora - 首页</translation>
    </message>
    <message>
        <source>Your password has %1 days to expire. Please consider changing it as soon as possible.</source>
        <translation>您的密码将在 %1 天后过期，请尽快修改。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CInitiateConfDlg</name>
    <message>
        <source>Initiate</source>
        <translation>发起</translation>
    </message>
    <message>
        <source>Initiate a Meeting</source>
        <translation>发起会议</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Random number</source>
        <translation>随机会议号</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDisplayNameDlg</name>
    <message>
        <source>Dialog</source>
        <translation>对话框</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinConfDlg</name>
    <message>
        <source>Input meeting ID(plus *password)</source>
        <translation>输入会议号（可加 *密码）</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>会议号无效。</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Video</source>
        <translation>视频</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyHeadpicDlg</name>
    <message>
        <source>Best size 800x800 and within 1MB</source>
        <translation>最佳尺寸 800x800，不超过 1MB</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>取消</translation>
    </message>
    <message>
        <source>Open</source>
        <translation>打开</translation>
    </message>
    <message>
        <source>Photo</source>
        <translation>头像</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The file is not a picture.</source>
        <translation>该文件不是图片。</translation>
    </message>
    <message>
        <source>Upload</source>
        <translation>上传</translation>
    </message>
    <message>
        <source>Upload picture failed.</source>
        <translation>上传图片失败。</translation>
    </message>
    <message>
        <source>Upload picture succeeded.</source>
        <translation>上传图片成功。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CMyInfoDlg</name>
    <message>
        <source>Account:</source>
        <translation>账号：</translation>
    </message>
    <message>
        <source>Change Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>Department</source>
        <translation>部门</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>邮箱</translation>
    </message>
    <message>
        <source>Invalid input format</source>
        <translation>输入格式无效</translation>
    </message>
    <message>
        <source>Logout</source>
        <translation>退出登录</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>手机</translation>
    </message>
    <message>
        <source>My Self-Service</source>
        <translation>我的自助服务</translation>
    </message>
    <message>
        <source>Organization</source>
        <translation>组织</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Telephone</source>
        <translation>电话</translation>
    </message>
    <message>
        <source>Title</source>
        <translation>职务</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CJoinForm</name>
    <message>
        <source>Audio</source>
        <translation>音频</translation>
    </message>
    <message>
        <source>Membership options</source>
        <translation>入会选项</translation>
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
        <source>Username in meeting</source>
        <translation>会中显示名称</translation>
    </message>
</context>
</TS>
