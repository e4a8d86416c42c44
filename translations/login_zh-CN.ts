<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>kx_app::views::CChangePassWordDlg</name>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Your password has %1 days to expire. Please consider changing it as soon as possible.</source>
        <translation>您的密码将在 %1 天后过期，请尽快修改。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Update Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>For your account security, please change the password.</source>
        <translation>为了您的账号安全，请修改密码。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginAdvancedSettingForm</name>
    <message>
        <source>Server</source>
        <translation>服务器</translation>
    </message>
    <message>
        <source>Port(Optional)</source>
        <translation>端口(可选)</translation>
    </message>
    <message>
        <source>HTTPS</source>
        <translation>HTTPS</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>The value of port can only be number from 1 to 65535.</source>
        <translation>端口只能是 1 到 65535 之间的数字。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginChangePassWordForm</name>
    <message>
        <source>Enter the old password</source>
        <translation>请输入旧密码</translation>
    </message>
    <message>
        <source>Enter a new password</source>
        <translation>请输入新密码</translation>
    </message>
    <message>
        <source>Enter again</source>
        <translation>请再次输入</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
    <message>
        <source>Original password is wrong!</source>
        <translation>原密码错误！</translation>
    </message>
    <message>
        <source>The new and old password is the same.</source>
        <translation>新密码与旧密码相同。</translation>
    </message>
    <message>
        <source>Your new password and confirmation password do not match.</source>
        <translation>新密码与确认密码不一致。</translation>
    </message>
    <message>
        <source>Change new password failed.</source>
        <translation>修改新密码失败。</translation>
    </message>
    <message>
        <source>Invalid, </source>
        <translation>无效，</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Password changed successfully.</source>
        <translation>密码修改成功。</translation>
    </message>
    <message>
        <source>Password length %1-%2 bits</source>
        <translation>密码长度 %1-%2 位</translation>
    </message>
    <message>
        <source> lowercase letter</source>
        <translation> 小写字母</translation>
    </message>
    <message>
        <source> uppercase letter</source>
        <translation> 大写字母</translation>
    </message>
    <message>
        <source> digit</source>
        <translation> 数字</translation>
    </message>
    <message>
        <source> special character </source>
        <translation> 特殊字符 </translation>
    </message>
    <message>
        <source>, must contain</source>
        <translation>，必须包含</translation>
    </message>
    <message>
        <source>.</source>
        <translation>。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginDlg</name>
    <message>
        <source>Password changed successfully. Log in with the new password.</source>
        <translation>密码修改成功，请使用新密码登录。</translation>
    </message>
    <message>
        <source>PROD_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Please set valid server settings</source>
        <translation>请设置有效的服务器</translation>
    </message>
    <message>
        <source>Private Cloud User</source>
        <translation>私有云用户</translation>
    </message>
    <message>
        <source>Cloud User</source>
        <translation>公有云用户</translation>
    </message>
    <message>
        <source>Password Login</source>
        <translation>密码登录</translation>
    </message>
    <message>
        <source>Verification Login</source>
        <translation>验证码登录</translation>
    </message>
    <message>
        <source>Join a Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>SSO Domain Name</source>
        <translation>SSO 域名</translation>
    </message>
    <message>
        <source>Advanced Settings</source>
        <translation>高级设置</translation>
    </message>
    <message>
        <source>Bind Account</source>
        <translation>绑定账号</translation>
    </message>
    <message>
        <source>Two-Factor Authentication</source>
        <translation>双因素认证</translation>
    </message>
    <message>
        <source>Update Password</source>
        <translation>修改密码</translation>
    </message>
    <message>
        <source>For your account security, please change the password.</source>
        <translation>为了您的账号安全，请修改密码。</translation>
    </message>
    <message>
        <source>Graphic Code Authentication</source>
        <translation>图形验证码认证</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Your password has expired, please change it.</source>
        <translation>您的密码已过期，请修改。</translation>
    </message>
    <message>
        <source>Change</source>
        <translation>修改</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginInfoForm</name>
    <message>
        <source>No server is set up. Click &quot;Go to set&quot; and enter the server address.</source>
        <translation>未设置服务器。请点击“去设置”并输入服务器地址。</translation>
    </message>
    <message>
        <source>This installation has no public cloud server. Go back and choose the private cloud to use your own server.</source>
        <translation>本安装未配置公有云服务器。请返回并选择私有云，使用您自己的服务器。</translation>
    </message>
    <message>
        <source>Account/Mobile/Email</source>
        <translation>账号/手机号/邮箱</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Mobile Number</source>
        <translation>手机号</translation>
    </message>
    <message>
        <source>Verification Code</source>
        <translation>验证码</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>发送</translation>
    </message>
    <message>
        <source>No Server Set up?</source>
        <translation>未设置服务器？</translation>
    </message>
    <message>
        <source>Go to set</source>
        <translation>去设置</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
    <message>
        <source>Server: </source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Go to modify</source>
        <translation>去修改</translation>
    </message>
    <message>
        <source>WeChat</source>
        <translation>微信</translation>
    </message>
    <message>
        <source>%1s to resend</source>
        <translation>%1秒后重发</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginJoinConfForm</name>
    <message>
        <source>Input meeting ID(plus *password)</source>
        <translation>输入会议号(加 *密码)</translation>
    </message>
    <message>
        <source>Username in meeting</source>
        <translation>会中名称</translation>
    </message>
    <message>
        <source>No Server Set up?</source>
        <translation>未设置服务器？</translation>
    </message>
    <message>
        <source>Go to set</source>
        <translation>去设置</translation>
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
        <source>Video</source>
        <translation>视频入会</translation>
    </message>
    <message>
        <source>Audio</source>
        <translation>音频入会</translation>
    </message>
    <message>
        <source>Server: </source>
        <translation>服务器：</translation>
    </message>
    <message>
        <source>Go to modify</source>
        <translation>去修改</translation>
    </message>
    <message>
        <source>Prompt</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Invalid meeting ID.</source>
        <translation>会议号无效。</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginOptionsForm</name>
    <message>
        <source>Join a Meeting</source>
        <translation>加入会议</translation>
    </message>
    <message>
        <source>Log In</source>
        <translation>登录</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginSSOForm</name>
    <message>
        <source>Input the domain name</source>
        <translation>请输入域名</translation>
    </message>
    <message>
        <source>Save</source>
        <translation>保存</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTwoFactorAuthenticationForm</name>
    <message>
        <source>For your account security, two-factor authentication is required. </source>
        <translation>为了您的账号安全，需要进行双因素认证。</translation>
    </message>
    <message>
        <source>Verification Code</source>
        <translation>验证码</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
    <message>
        <source>Authentication Code will be sent to %1</source>
        <translation>验证码将发送至 %1</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTwoFactorGraphicAuthenticationForm</name>
    <message>
        <source>Please input verification code.</source>
        <translation>请输入验证码。</translation>
    </message>
    <message>
        <source>Change One</source>
        <translation>换一张</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>确定</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginTypeForm</name>
    <message>
        <source>COMPANY_SHORT_NAME</source>
        <translation>Vymora</translation>
    </message>
    <message>
        <source>Private Cloud User</source>
        <translation>私有云用户</translation>
    </message>
    <message>
        <source>Cloud User</source>
        <translation>公有云用户</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CLoginWechatBindForm</name>
    <message>
        <source>Account</source>
        <translation>账号</translation>
    </message>
    <message>
        <source>Password</source>
        <translation>密码</translation>
    </message>
    <message>
        <source>Bind</source>
        <translation>绑定</translation>
    </message>
</context>
<context>
    <name>kx_app::views::CSafeSecretPromptDlg</name>
    <message>
        <source>I got it</source>
        <translation>我知道了</translation>
    </message>
    <message>
        <source>Security notice</source>
        <translation>安全提示</translation>
    </message>
</context>
</TS>
